/*
 * Links field notes to worksheet cells and gathers them into one list. A note keeps no amount
 * itself: reads and writes of its field value go straight to its cell. GetTableFieldNotes visits
 * the income table and then the balance table, and CollectFromGrid adds the cells' own note
 * pointers, not clones.
 */
#include "tables/TableFieldNote.h"

#include "group/VnRoot.h"
#include "platform/Currency.h"
#include "tables/GridManager.h"
#include "tables/VnColumn.h"
#include "tables/VnTableDoc.h"

void TTableFieldNote::SetFieldValue(double value)
{
    if (m_cell)
        m_cell->SetValue(value);
}

double TTableFieldNote::GetFieldValue()
{
    return m_cell ? m_cell->GetValue() : 0;
}

IFieldNotePtr TTableFieldNote::Clone() const
{
    // The copy points at the same cell, so setting its field value changes the worksheet just as
    // the original would.
    auto copy = std::make_shared<TTableFieldNote>(m_cell);
    copy->Assign(*this);
    copy->m_gridManager = m_gridManager;
    copy->m_valueLocked = m_valueLocked;
    return copy;
}

std::unique_ptr<TFieldNoteShowOptions> TTableFieldNotesList::CreateShowOptions(const IFieldNotePtr& note,
                                                                               const TFieldNotePrintEvent& onPrint,
                                                                               const TPrintFieldNoteHeader& onPrintHeader)
{
    // The amount is passed as a scaled integer: 2.5 becomes 25000.
    const qint64 value = vn::Currency::FromDouble(note->GetFieldValue()).Scaled();
    return std::make_unique<TFieldNoteShowOptions>(true, onPrint, onPrintHeader, value, TTransferType::ttAlwaysAsk);
}

void TTableFieldNotesList::CollectFromGrid(TGridManager& grid)
{
    for (int part = TGridManager::kPartCompany; part <= TGridManager::kPartTotal; ++part) {
        if (!grid.GetCell(part, 0, 0))
            return;
        // No column count is asked for; the first column without a cell in row 0 ends the part.
        for (int column = 0;; ++column) {
            // The company-sum part has a single column.
            if (column > 0 && part == TGridManager::kPartCompanySum)
                break;
            TVnCell* cell = grid.GetCell(part, column, 0);
            if (!cell)
                break;
            // Starts with the cell of row 0 already fetched and stops at the first row without
            // one.
            for (int row = 0; cell; cell = grid.GetCell(part, column, ++row)) {
                if (cell->HasFieldNote())
                    Add(cell->FieldNotePtr());
            }
        }
    }
}

std::unique_ptr<TTableFieldNotesList> GetTableFieldNotes(TVnRoot* root)
{
    if (!root)
        return nullptr;
    auto list = std::make_unique<TTableFieldNotesList>();
    // A missing document or one of another class fails the cast and is skipped, so one table alone
    // can still give a list.
    for (TProtoEngine* doc : {root->GetResultTableDoc(), root->GetBalanceTableDoc()}) {
        auto* table = dynamic_cast<TVnTableDoc*>(doc);
        if (TGridManager* grid = table ? table->GridManager() : nullptr)
            list->CollectFromGrid(*grid);
    }
    if (list->Count() == 0)
        return nullptr;
    return list;
}
