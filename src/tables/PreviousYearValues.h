#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TVnGrid;
class TVnRowManager;

// The reference-period amounts of one layout row, kept as fixed-point amounts (x 10000).
class TPreviuosYearValues
{
public:
    std::vector<qint64> Values;
    QString RowId;
};

// Keeps the reference-period columns of a table (total columns from position 2 on) while its
// layout is made again from a template: the column headers, and per row (by its GUID) the
// amounts, so rows that moved keep theirs and rows that no longer exist drop them.
class TPreviuosYearValuesList
{
public:
    void Collect(TVnRowManager& rowManager, TVnGrid& totalGrid);
    void Restore(TVnRowManager& rowManager, TVnGrid& totalGrid);
    // The first entry with that GUID; nullptr when none.
    TPreviuosYearValues* FindEntry(const QString& rowId) const;

    int Count() const { return int(m_entries.size()); }
    const std::vector<QByteArray>& HeaderStreams() const { return m_headers; }

private:
    std::vector<std::unique_ptr<TPreviuosYearValues>> m_entries;
    std::vector<QByteArray> m_headers;
};
