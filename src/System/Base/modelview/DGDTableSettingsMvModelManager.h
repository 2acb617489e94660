#pragma once

#include "System/Base/modelview/MvModel.h"

// The settings of one table of the document generator while the table guide and the
// advanced-header guide edit them: rows, columns with their headers, widths, styles and
// alignment, the plain or the advanced (multi-row) header and the cells of each advanced header
// row. The guides bind their controls to the addresses below; three observers inside the manager
// keep the derived values (column numbers, display headers, total widths, cell counts) in step.
//
//   base/rowCount, base/useHeader, base/useAdvancedHeader, base/totalWidth
//   base/columns: colNo, displayHeader, type, width, header, headerFontStyle, headerCellStyle,
//                 headerRightAligned, columnFontStyle, columnCellStyle, columnRightAligned
//   base/advancedRows: row, columns, width
//   base/rowColumns[n]: columnCount, columnData (col, width, text, fontStyle, cellStyle,
//                       rightAligned)
//
// Every index the operations take counts from 0. The operations expect the default tree: a node
// that is missing or of another kind raises EMvModelException.

class TDGDTableSettingsMvModelManager;

// Renumbers the columns, follows the header texts and sums the widths of "base/columns".
class TColumnsObserver : public IObserver
{
public:
    explicit TColumnsObserver(TDGDTableSettingsMvModelManager* manager) : m_manager(manager) {}
    void Update(const std::shared_ptr<IObserverMessage>& message) override;
    QString GetName() const override { return QStringLiteral("TColumnsObserver"); }

private:
    TDGDTableSettingsMvModelManager* m_manager;
};

// Keeps the cells, their numbers and the width sum of an advanced header row in step.
class TAdvancedHeaderObserver : public IObserver
{
public:
    explicit TAdvancedHeaderObserver(TDGDTableSettingsMvModelManager* manager) : m_manager(manager) {}
    void Update(const std::shared_ptr<IObserverMessage>& message) override;
    QString GetName() const override { return QStringLiteral("TAdvancedHeaderObserver"); }

private:
    TDGDTableSettingsMvModelManager* m_manager;
};

// The plain header and the advanced header exclude each other.
class THeaderCheckBoxObserver : public IObserver
{
public:
    explicit THeaderCheckBoxObserver(TDGDTableSettingsMvModelManager* manager) : m_manager(manager) {}
    void Update(const std::shared_ptr<IObserverMessage>& message) override;
    QString GetName() const override { return QStringLiteral("THeaderCheckBoxObserver"); }

private:
    TDGDTableSettingsMvModelManager* m_manager;
};

class TDGDTableSettingsMvModelManager : public TModelManager
{
public:
    // The style file's default style name and default cell style name, the defaults of every
    // style field.
    TDGDTableSettingsMvModelManager(const QString& defaultStyleName, const QString& defaultCellStyleName);
    ~TDGDTableSettingsMvModelManager() override;

    const QString& DefaultStyleName() const { return m_defaultStyleName; }
    const QString& DefaultCellStyleName() const { return m_defaultCellStyleName; }

    // The default tree with one column and one advanced row; all observers are dropped and the
    // manager's own registered again.
    void CreateDefaultModel();
    // The advanced-header observer at every element of "base/rowColumns" (with the subtree), the
    // columns observer at "base/columns" (with the subtree) and the header check-box observer at
    // "base/useHeader" and "base/useAdvancedHeader".
    void RegisterObservers();
    void UnregisterObservers();

    int GetRowCount() const;
    void SetRowCount(int count);
    bool GetUseHeader() const;
    void SetUseHeader(bool use);
    bool GetUseAdvancedHeader() const;
    void SetUseAdvancedHeader(bool use);
    double GetTotalWidth() const;

    int GetColumnCount() const;
    void SetColumnCount(int count);
    // A new last column with the defaults (type "Editing", width 5, the default styles); answers
    // its index.
    int AppendColumn();
    void DeleteColumn(int column);

    QString GetColumnType(int column) const;
    // An empty type stores "Editing".
    void SetColumnType(int column, const QString& type);
    double GetColumnWidth(int column) const;
    void SetColumnWidth(int column, double width);
    QString GetColumnHeader(int column) const;
    void SetColumnHeader(int column, const QString& header);
    QString GetHeaderFontStyle(int column) const;
    void SetHeaderFontStyle(int column, const QString& style);
    QString GetHeaderCellStyle(int column) const;
    void SetHeaderCellStyle(int column, const QString& style);
    bool GetHeaderRightAligned(int column) const;
    void SetHeaderRightAligned(int column, bool rightAligned);
    QString GetColumnFontStyle(int column) const;
    void SetColumnFontStyle(int column, const QString& style);
    QString GetColumnCellStyle(int column) const;
    void SetColumnCellStyle(int column, const QString& style);
    bool GetColumnRightAligned(int column) const;
    void SetColumnRightAligned(int column, bool rightAligned);
    void SetColumn(int column, const QString& type, bool cellsRightAligned, bool headerRightAligned, double width,
                   const QString& columnCellStyle, const QString& columnStyle, const QString& headerCellStyle,
                   const QString& headerStyle, const QString& header);

    int GetAdvancedRowCount() const;
    void SetAdvancedRowCount(int count);
    void AppendAdvancedRow();
    // A new advanced row at `row` with one cell; its element is observed afterwards. A failure is
    // logged and undone, never passed on.
    void InsertAdvancedRow(int row);
    // Nothing outside 0 to the number of rows - 1.
    void DeleteAdvancedRow(int row);

    QString GetRowCellText(int row, int cell) const;
    void SetRowCellText(int row, int cell, const QString& text);
    QString GetRowCellFontStyle(int row, int cell) const;
    void SetRowCellFontStyle(int row, int cell, const QString& style);
    QString GetRowCellCellStyle(int row, int cell) const;
    void SetRowCellCellStyle(int row, int cell, const QString& style);
    bool GetRowCellRightAligned(int row, int cell) const;
    void SetRowCellRightAligned(int row, int cell, bool rightAligned);
    double GetRowCellWidth(int row, int cell) const;
    void SetRowCellWidth(int row, int cell, double width);
    void SetRowCell(int row, int cell, double width, const QString& cellStyle, const QString& style,
                    const QString& text);

    int GetRowColumnCount(int row) const;
    // Stores the count, then SyncRowColumns.
    void SetRowColumnCount(int row, int count);

    // The derived values the observers keep.
    // The row's "columns" := its columnCount; cells are deleted from the end or appended, each
    // appended cell after the first taking the width and styles of the one before it.
    void SyncRowColumns(int row);
    void SumRowWidth(int row);
    void NumberRowCells(int row);
    void NumberAdvancedRows();
    void NumberColumns();
    void SumColumnWidths();
    // The header without characters below 32.
    void UpdateDisplayHeader(int column);

private:
    template <class T>
    T& At(const QString& path) const;
    // The cell of a column of "base/columns", of "base/advancedRows", and of an advanced row.
    QString ColumnPath(const QString& name, int column) const;
    QString AdvancedRowPath(const QString& name, int row) const;
    QString CellPath(int row, const QString& name, int cell) const;
    QString ElementPath(int row) const;
    void NumberCells(const QString& columnPath);
    double SumCells(const QString& columnPath) const;
    std::unique_ptr<TMd> NewAdvancedRowElement() const;

    QString m_defaultStyleName;
    QString m_defaultCellStyleName;
    std::shared_ptr<TColumnsObserver> m_columnsObserver;
    std::shared_ptr<TAdvancedHeaderObserver> m_advancedHeaderObserver;
    std::shared_ptr<THeaderCheckBoxObserver> m_headerCheckBoxObserver;
};
