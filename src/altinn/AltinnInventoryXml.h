/*
 * Models message-box content as XML elements: an inventory element holds the facts of one form and
 * accepts only schema elements as children. The schema elements are leaves that keep their form
 * data in a separate object they own. The values are plain fields behind setters that neither
 * check nor convert, and the property tables in the .cpp make them reachable by name.
 */
#pragma once

#include "altinn/AltinnXmlBase.h"
#include "System/Base/DateTimeValue.h"

#include <QString>
#include <memory>

class TAltinnDataSchemaXml;
class TAltinnInventorySchemaXml;

// One element of a reportee's Altinn message box (a form pending or archived) with its schemas,
// for the user to choose from in the message-box dialog.

enum TAltinnInventoryState { isPending, isArchived };
// The order matters: the property table in the .cpp lists the names by position, dsDownloadFailed
// being 2.
enum TAltinnInventoryDownloadStatus { dsNotDownloaded, dsDownloaded, dsDownloadFailed };

class TAltinnInventoryElementXml : public TAltinnXmlBase
{
    // Declares StaticClassInfo(), which the .cpp has to define for the class.
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("AltinnInventoryElement"); }
    bool CanContain(const TXmlObject& child) const override;

    TAltinnInventorySchemaXml* AddSchema();
    int SchemaCount() const;
    // A const element still hands out a schema that can be changed.
    TAltinnInventorySchemaXml* Schema(int index) const;

    int ArchiveId() const { return m_archiveId; }
    void SetArchiveId(int value) { m_archiveId = value; }
    const QString& ArchiveReference() const { return m_archiveReference; }
    void SetArchiveReference(const QString& value) { m_archiveReference = value; }
    const QString& ChangedBy() const { return m_changedBy; }
    void SetChangedBy(const QString& value) { m_changedBy = value; }
    TDateTime ChangedDate() const { return m_changedDate; }
    void SetChangedDate(TDateTime value) { m_changedDate = value; }
    TDateTime DueDate() const { return m_dueDate; }
    void SetDueDate(TDateTime value) { m_dueDate = value; }
    const QString& OrgName() const { return m_orgName; }
    void SetOrgName(const QString& value) { m_orgName = value; }
    const QString& OrgNo() const { return m_orgNo; }
    void SetOrgNo(const QString& value) { m_orgNo = value; }
    const QString& ServiceCode() const { return m_serviceCode; }
    void SetServiceCode(const QString& value) { m_serviceCode = value; }
    TAltinnInventoryState State() const { return m_state; }
    void SetState(TAltinnInventoryState value) { m_state = value; }
    TAltinnInventoryDownloadStatus Status() const { return m_status; }
    void SetStatus(TAltinnInventoryDownloadStatus value) { m_status = value; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }

private:
    int m_archiveId = 0;
    QString m_archiveReference, m_changedBy;
    TDateTime m_changedDate = 0;
    TDateTime m_dueDate = 0;
    QString m_orgName, m_orgNo, m_serviceCode;
    // A new element counts as pending and not downloaded until it is set otherwise.
    TAltinnInventoryState m_state = isPending;
    TAltinnInventoryDownloadStatus m_status = dsNotDownloaded;
    QString m_title;
};

// A schema of an inventory element. Its form data live beside the XML tree, made and freed with
// the schema; their form number is written as "SchemaId" but not read back.
class TAltinnInventorySchemaXml : public TAltinnXmlBase
{
    VN_REFLECTABLE
    TAltinnInventorySchemaXml();
    ~TAltinnInventorySchemaXml() override;
    QString DefaultTagName() const override { return QStringLiteral("AltinnInventorySchema"); }
    // The form data are held outside the tree, so this refusal does not concern them.
    bool CanContain(const TXmlObject&) const override { return false; }
    QString GetAttributesText() const override;

    // Needs no null test, as the constructor makes the object. The reference lasts as long as the
    // schema and can change the data even through a const schema.
    TAltinnDataSchemaXml& FormData() const { return *m_formData; }
    int SchemaNo() const { return m_schemaNo; }
    void SetSchemaNo(int value) { m_schemaNo = value; }
    int SchemaVersion() const { return m_schemaVersion; }
    void SetSchemaVersion(int value) { m_schemaVersion = value; }

private:
    int m_schemaNo = 0;
    int m_schemaVersion = 0;
    // Sole owner of the form data, which also rules out copying a schema.
    std::unique_ptr<TAltinnDataSchemaXml> m_formData;
};

void RegisterAltinnInventoryXmlClasses();
