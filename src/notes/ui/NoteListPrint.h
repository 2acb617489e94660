#pragma once

#include "reports/group/VnPrnPageBase.h"

#include <QStringList>
#include <memory>
#include <vector>

class TConsolidatedDataVantrolNoteXml;
class TNoNoteManager;
class TNoteListPrint;
class TZolRowFrame;
class TXmlObject;

// One column of a printed note: its title and a text per row (a row without one reads empty).
class TNoteListPrintColumn
{
public:
    explicit TNoteListPrintColumn(QString title) : m_title(std::move(title)) {}
    const QString& Title() const { return m_title; }
    QString Cell(int row) const { return m_cells.value(row); }
    void SetCell(int row, const QString& text);

private:
    QString m_title;
    QStringList m_cells;
};

// A group note as printed: its title, the names of its rows and the amount columns (the parent,
// each directly owned company, the elimination and the sum).
class TPrintNote
{
public:
    TPrintNote(TNoteListPrint& owner, TNoNoteManager& manager, const TConsolidatedDataVantrolNoteXml& note);

    const QString& Title() const { return m_title; }
    const TNoteListPrintColumn& NameColumn() const { return m_nameColumn; }
    int ColumnCount() const { return int(m_columns.size()); }
    const TNoteListPrintColumn& Column(int index) const { return *m_columns[size_t(index)]; }
    int EliminationIndex() const { return m_eliminationIndex; }
    int SumIndex() const { return m_sumIndex; }
    int RowCount() const { return m_rowCount; }

private:
    void AddRows(const TXmlObject& container, int level);

    TNoteListPrint& m_owner;
    TNoNoteManager& m_manager;
    QString m_title;
    TNoteListPrintColumn m_nameColumn{QStringLiteral("Navn")};
    std::vector<std::unique_ptr<TNoteListPrintColumn>> m_columns;
    int m_eliminationIndex = 0;
    int m_sumIndex = 0;
    int m_rowCount = 0;
};

// "Noter" or "Kontantstrøm" on landscape pages: every note the mode shows as a table of its
// groups and fields, the amount columns in slices that fit the page width, then the field notes.
class TNoteListPrint : public TVnPrnPageBase
{
public:
    TNoteListPrint(TDataProviderRef dataProvider, TNoNoteManager& manager);
    ~TNoteListPrint() override;

    void PrintPageHeader(int page) override;
    void PrintBody() override;

    const QString& Title() const { return m_title; }
    const std::vector<std::unique_ptr<TPrintNote>>& Notes() const { return m_notes; }
    // How many amount columns a slice holds on this printable width (mm).
    static int ColumnsPerSlice(int printableWidth);

private:
    void PrintNoteSlice(const TPrintNote& note, int first, int count, bool firstOfSlice);
    void PrintNoteHeader(const TPrintNote& note, int first, int count, bool continued);
    std::unique_ptr<TZolRowFrame> SliceFrame(int count, bool shaded, bool framedName) const;
    double ColumnLeft(int index, int count) const;
    int RemainingHeight();

    TNoNoteManager& m_manager;
    QString m_title;
    std::vector<std::unique_ptr<TPrintNote>> m_notes;
};

// Prints (mode 1) or previews (any other mode) the manager's note list.
void PrintNoteListPages(TNoNoteManager& manager, int copies, int mode);
