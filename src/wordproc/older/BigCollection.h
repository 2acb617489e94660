#pragma once

#include "wordproc/older/WpFileInfo.h"
#include "wordproc/older/WpRawObjects.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class IWpFieldDataSource;
class TWordProcessorModel;
struct TWpFieldRequest;

// One entry of the instance stack: the group, list field, instance and line a section is at.
struct TStackObj
{
    QByteArray GroupName;
    QByteArray FieldName;
    qint16 Instance = 1;
    qint16 Line = 0;
};

// A field-data template in memory for one update: loaded from the document and its info file,
// evaluated against the host's field data, and saved back with collapsed sections moved to the
// info file's hidden copies.
class TBigCollection
{
public:
    // The paths are the document and its info file.
    TBigCollection(const QString& documentPath, const QString& infoPath, bool strip,
                   std::shared_ptr<IWpFieldDataSource> source);
    // The model's older file and source file, with the manager's data source.
    TBigCollection(TWordProcessorModel& model, bool strip);
    ~TBigCollection();

    void Load();
    bool Evaluate();
    void Save();
    void ReadInfoFile(bool withRest);
    void WriteInfoFile();

    TFieldsInfo& Fields() { return m_fields; }
    TSectionsInfo& Sections() { return m_sections; }
    TIDWPRawCollection& Objects() { return m_objects; }
    TIDWPRawCollection& HiddenCopies() { return m_hidden; }
    bool Strip() const { return m_strip; }
    int FieldNameCount() const { return m_fieldNameCount; }
    int SectionNameCount() const { return m_sectionNameCount; }

    // Shared operations of the objects.
    bool IsVisible(int section);
    // The action of the section: the one for a holding condition or the other.
    quint8 Decide(int section);
    std::optional<QByteArray> GetFieldText(int field, qint16 instance, qint16 line, bool fileName);
    std::unique_ptr<TBlockObj> IncludeDocument(const QString& fileName);
    void StoreHidden(std::unique_ptr<TIDWPRawObj> copy, int& hidden);
    int FindHiddenFor(int section) const;
    TIDWPRawObj* HiddenAt(int position) const;
    qint32 NextRunningNumber() { return ++m_runningNumber; }

    // The instance stack of the data source.
    void Push(const TStackObj& entry) { m_stack.push_back(entry); }
    void Pop() { m_stack.pop_back(); }
    qint16 StackInstance(const QByteArray& name) const;
    qint16 StackLine(const QByteArray& name) const;
    IWpFieldDataSource* Source() const { return m_source.get(); }

private:
    void PruneHidden();
    void PackHidden();
    void RemapAll(const TWpHiddenMoves& moves);
    std::optional<bool> EvaluateCondition(const QByteArray& condition);
    QByteArray OperandValue(const QByteArray& token);

    QString m_documentPath;
    QString m_infoPath;
    bool m_strip;
    std::shared_ptr<IWpFieldDataSource> m_source;
    TWordProcessorModel* m_model = nullptr;
    quint16 m_resolution = 0;
    std::unique_ptr<THighEditFileInfo> m_fileInfo;
    TFieldsInfo m_fields;
    TSectionsInfo m_sections;
    TIDWPRawCollection m_hidden;
    TIDWPRawCollection m_objects;
    std::vector<TStackObj> m_stack;
    qint32 m_runningNumber = 0;
    int m_fieldNameCount = 0;
    int m_sectionNameCount = 0;
};

// The tokens of a section condition in postfix order.
QList<QByteArray> WpConditionPostfix(const QByteArray& condition);
