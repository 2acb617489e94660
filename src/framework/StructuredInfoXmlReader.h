#pragma once

#include "framework/StructuredInfo.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QXmlStreamReader;

// A list from an XML text: read whole into memory, rows kept in file order, each column's
// sorted order built when first asked for and kept.
class TXmlStructuredInfoReader : public TStructuredInfoReader
{
public:
    // archiveName empty: the file itself (a relative name in the program folder).
    TXmlStructuredInfoReader(TStructuredInfo& info, const QString& fileName, const QString& archiveName);
    ~TXmlStructuredInfoReader() override;

    int RowCount() const override { return int(m_rows.size()); }
    TStructuredInfoRow* GetRow(int index) override;
    TStructuredInfoRow* GetFileRow(int index) const override;
    void Sort(TStructuredInfoColumn& column, bool ascending) override;
    // Raises TStructuredInfoReaderException naming the list when it cannot be opened or read
    // (XML errors, a row with more cells than columns, an impossible date).
    void Load() override;
    void GetMetaData(QString& text) const override { text = m_metaData; }
    // An XML list is never filtered.
    bool Filter(const QString&) override { return false; }
    TStructuredInfoRow* FindRowInColumn(const QString& text, TStructuredInfoColumn& column, int& index) override;

private:
    QByteArray OpenStream() const;
    void Parse(QXmlStreamReader& xml);
    void StartElement(QXmlStreamReader& xml);
    void EndElement(const QString& name);
    void SetColumnProperty(const QString& name, const QString& text);
    void AddCell(const QString& name, const QString& text);
    void FillDefaultCells(int upTo);
    void ReadMetaData(QXmlStreamReader& xml);

    std::vector<std::unique_ptr<TStructuredInfoRow>> m_rows;
    QString m_archiveName;
    std::vector<QString> m_stack;
    std::unique_ptr<TStructuredInfoColumn> m_column;
    std::unique_ptr<TStructuredInfoRow> m_row;
    // The depth of the open column or row element, and the column of the row's last cell.
    int m_openDepth = 0;
    int m_cellColumn = -1;
    QString m_text;
    QString m_metaData;
};
