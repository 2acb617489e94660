#pragma once

#include "notes/NoteGroups.h"

class TGridMd;
class TColMd;
class TFloatMd;

// A note table: typed columns, a grid "GridModel" with one column node per column ("0", "1", …),
// and for each column the sum value nodes its options ask for ("Sum", "SubTotSum" or "TotSum"
// followed by the column index): an amount for an amount column, a text the user writes for a
// text column, none for a check column.
class TListGroup : public TBaseGroup
{
public:
    using TBaseGroup::TBaseGroup;
    ~TListGroup() override;
    static std::unique_ptr<TListGroup> Create(const TColumns& columns, TListOptions options, int rowCount);

    const TColumns& Columns() const { return m_columns; }
    int ColumnCount() const { return int(m_columns.size()); }
    TListOptions Options() const { return m_options; }
    void SetOptions(TListOptions options) { m_options = options; }
    bool HasOption(TListOption option) const { return HasListOption(m_options, option); }
    int ExtraRows() const { return m_extraRows; }
    void SetExtraRows(int rows) { m_extraRows = rows; }

    TGridMd* Grid() const;
    TColMd* ColumnNode(int column) const;
    int RowCount() const;
    // The grid's rows less the extra rows.
    int FixedRowCount() const { return RowCount() - m_extraRows; }
    // The sum node of the kind when the column has that option and the node is of the class.
    template <class T>
    T* SumNode(int column, TNoteSumKind kind) const
    {
        if (column < 0 || column >= ColumnCount() || !m_columns[size_t(column)].Has(TColumnOption(kind)))
            return nullptr;
        return dynamic_cast<T*>(ChildNamed(this, SumNodeName(kind, column)));
    }

    // Restructures the table for new columns; with FixedRowCount the grid gets exactly rowCount
    // rows, without it at least one.
    void SetColumns(const TColumns& columns, int rowCount);
    void AddExtraRow();
    void RemoveExtraRow();
    // The largest number of lines of a column header, at least 1.
    int HeaderLineCount() const;
    // The nearest header group before the table, unless a text group stands between or the
    // header group has printed its headings already.
    TListHeaderGroup* FindHeaderGroup() const;
    // Whether every column without NoEmptyCheck holds an empty value in the row.
    bool IsEmptyRow(int row) const;

    // The table's own column sums (sub-totals and totals), made by the note.
    std::vector<std::shared_ptr<INoteSum>>& Sums() { return m_sums; }
    void ReleaseColumnSums(TModelManager& manager);

    QString KindText() const override;
    std::unique_ptr<TBaseGroup> CreateSumGroup() const override;
    std::unique_ptr<TBaseGroup> Clone(bool copyValues) const override;
    bool AddNoteTotal(double& total) const override;
    void StartNewPeriod() override;
    void AssignSettings(const TBaseGroup& source) override;
    void Print(TReportCallbacks& callbacks) const override;
    void ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                          TReportCallbacks& callbacks) const override;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

protected:
    void CheckXml(const vn::XmlNode& element) const override;
    void CopyTableTo(TListGroup& target, bool copyValues) const;

private:
    // Takes the sum nodes of the current columns out: amounts are freed, texts held.
    std::vector<std::unique_ptr<TMd>> TakeSumNodes();
    // Whether the grid must be rebuilt for the new columns.
    bool NeedsNewGrid(const TColumns& columns) const;
    void AddSumNodes(std::vector<std::unique_ptr<TMd>>& held);
    void SetGridRows(int rowCount);

    TColumns m_columns;
    TListOptions m_options = 0;
    int m_extraRows = 0;
    std::vector<std::shared_ptr<INoteSum>> m_sums;
};

// The user's instruction that the member row with the key text OriginalRow goes into the sum row
// with the key text JoinedWithRow.
struct TJoinRow
{
    QString OriginalRow;
    QString JoinedWithRow;
};

class TSumListGroup : public TListGroup
{
public:
    using TListGroup::TListGroup;
    ~TSumListGroup() override;
    // A sum table with "FetchValues" on and, without fixed rows, an "Adjust" value node per
    // column that is not Disabled.
    static std::unique_ptr<TSumListGroup> Create(const TColumns& columns, TListOptions options, int rowCount);

    TBoolMd* FetchValues() { return EnsureFetchValues(*this); }
    std::vector<TJoinRow>& JoinRows() { return m_joinRows; }
    const std::vector<TJoinRow>& JoinRows() const { return m_joinRows; }
    // The first column with SumEqual, or -1.
    int KeyColumn() const;

    // Joins act only while the grid has the row and the key column holds text.
    void JoinTargets(int row, QStringList& list) const;
    void JoinRow(int row, const QString& target);
    void JoinedRows(int row, QStringList& list) const;
    // Text "??$$!!" splits every row joined into this one.
    void SplitRow(int row, const QString& text);

    void ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members) override;
    void ReleaseSums(TModelManager& manager) override;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

private:
    // The key text of a row; false when there is none to join by.
    bool KeyText(int row, QString& text) const;

    std::vector<std::shared_ptr<INoteSum>> m_sumLinks;
    std::vector<TJoinRow> m_joinRows;
};
