#pragma once

#include "notes/NotePrint.h"
#include "reports/ZolReport.h"

class TNote;
class TVnRoot;

// One note printed through the note callbacks into a report page: the year headings of the
// group's period (the balance date alone for a note of the balance sheet) and the unit of the
// income statement.
class TExportReport : public TZolReport
{
public:
    TExportReport(TDataProviderRef dataProvider, TVnRoot& root, bool balance, const TNote& note);

    void PrintBody() override;
    const TReportCallbacks& Callbacks() const { return m_callbacks; }

private:
    QString AliasOf(quint8 style) const;

    const TNote& m_note;
    TReportCallbacks m_callbacks;
};

// The note-info document of an exported sum note.
QByteArray YearbookNoteInfoXml(const QString& name, const QString& bugFixId, const QStringList& rowGuids);
// The file base: the id when it is a GUID in braces, else a new GUID, so that an id from another
// file can never name a path.
QString YearbookExportFileBase(const QString& id);
