/*
 * Plugs this library's windows and dialogs into the code that works without them. RegisterTablesUi
 * hands over an ITableDialogs object, a few hooks, one factory per document type and the row
 * theme; the rest of the file is mainly what it hands over. When a document is to be shown, its
 * type picks the factory, which casts the document to the class it expects and builds the matching
 * window, with or without a host widget. Until RegisterTablesUi has run, none of these links has
 * been made by this file.
 */
#include "tables/ui/TablesUiLibrary.h"

#include "Engines/DuzoApi/ShowGraphicsFunction.h"
#include "framework/ui/MonitorClasses.h"
#include "group/CompanyList.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnRowDrawing.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/CfColumnDialogs.h"
#include "tables/ui/CfLayoutDialogs.h"
#include "tables/ui/ColumnDialogs.h"
#include "tables/ui/GraphView.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/SyncElimColForm.h"

#include <QApplication>
#include <QPainter>

namespace {

// The worksheet operations' dialogs as windows of this library.
class TTableDialogs : public ITableDialogs
{
public:
    // The leading :: in these overrides is needed: inside the class the bare name finds the member
    // itself, and the call would recurse without end instead of opening the dialog.
    bool NewColumnDialog(TGridManager& manager, std::vector<std::unique_ptr<TVnColumn>>& columns,
                         int preselected) override
    {
        return ::NewColumnDialog(manager, columns, preselected);
    }
    bool EditColumnDialog(TVnColumn& column, TGridManager& manager) override
    {
        return ::EditColumnDialog(column, manager);
    }
    bool EditGroupColumnDialog(IGroupRoot* root, TVnGroupColumn& column) override
    {
        return ::EditGroupColumnDialog(root, column);
    }
    bool EditColumnCommentDialog(TVnGroupColumn& column) override { return ::EditColumnCommentDialog(column); }
    bool EditGeneralColumnDialog(TVnColumn& column) override { return ::EditGeneralColumnDialog(column); }
    bool EditTotalColumn(TbcEditTableRefPeriod& record) override { return ::EditTotalColumn(record); }
    bool SyncColumnsDialog(TSyncColumnGroup& group) override { return ::SyncColumnsDialog(group); }
};

// The cast guards against a registration that does not match the document: a null document or one
// of another class gives nullptr and no window. The other factories keep the same rule, and all of
// them ignore the view parameter.
TProtoMonitor* CreateTableMonitor(TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
{
    auto* table = dynamic_cast<TVnTableDoc*>(document);
    if (!table)
        return nullptr;
    if (host)
        return new TNoTableMonitorForm(owner, table, nullptr, host);
    return new TNoTableMonitorForm(owner, table);
}

TProtoMonitor* CreateLayoutMonitor(TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
{
    auto* layout = dynamic_cast<TVnAvsIndDoc*>(document);
    if (!layout)
        return nullptr;
    // The document decides here, not the type it was registered under: kind 1 gets the Balans
    // window and any other value the Resultat window, so both layout types can share this factory.
    if (layout->Kind() == 1)
        return host ? new TvnBalansAvsIndMonitor(owner, layout, host) : new TvnBalansAvsIndMonitor(owner, layout);
    return host ? new TvnResultatAvsIndMonitor(owner, layout, host) : new TvnResultatAvsIndMonitor(owner, layout);
}

TProtoMonitor* CreateCashFlowLayoutMonitor(TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
{
    auto* layout = dynamic_cast<TVnCashFlowRMDoc*>(document);
    if (!layout)
        return nullptr;
    return host ? new TCashFlowRMForm(owner, layout, host) : new TCashFlowRMForm(owner, layout);
}

TProtoMonitor* CreateCashFlowTableMonitor(TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
{
    auto* table = dynamic_cast<TVnCashFlowTableDoc*>(document);
    if (!table)
        return nullptr;
    return host ? new TCashFlowTableForm(owner, table, host) : new TCashFlowTableForm(owner, table);
}

// The add-row dialog of the cash-flow layout editor.
std::unique_ptr<TVnCashflowRow> CashFlowAddRowDialog(TVnCashflowRow* selected)
{
    TCfAddRowForm form(selected, QApplication::activeWindow());
    // exec blocks until the user closes the dialog. Anything but Accepted gives a null row, which
    // the caller must take as "add nothing".
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    // Fetched while the form still lives; it is a local and goes when the function returns.
    return form.NewRow();
}

TProtoMonitor* CreateCompanyListMonitor(TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
{
    auto* list = dynamic_cast<TCompanyList*>(document);
    if (!list)
        return nullptr;
    if (host)
        return new TNoCompanyListMonitorForm(owner, list, nullptr, host);
    return new TNoCompanyListMonitorForm(owner, list);
}

} // namespace

// Paints the background of a row in the given state and answers whether it drew anything. The
// row's text is not drawn here.
bool DrawTreeItem(QPainter* canvas, const QRect& rect, TTreeItemState state)
{
    // The colours of the desktop's file explorer: the styles' own item panel draws nothing for an
    // item painted on its own, so the selected row would not show.
    QColor fill;
    QColor frame;
    switch (state) {
    case tisHot: fill = frame = QColor(0xE5, 0xF3, 0xFF); break;
    case tisHotSelected:
    case tisSelected:
        fill = QColor(0xCC, 0xE8, 0xFF);
        frame = QColor(0x99, 0xD1, 0xFF);
        break;
    case tisSelectedNotFocus: fill = frame = QColor(0xD9, 0xD9, 0xD9); break;
    // Leaves before save(), so the painter is untouched and its save and restore stay paired.
    case tisNormal: return false;
    }
    canvas->save();
    canvas->fillRect(rect, fill);
    canvas->setPen(frame);
    // Without this, drawRect would also fill the inside with whatever brush the caller had set,
    // over the colour just laid down.
    canvas->setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height. For a 100 by
    // 20 row, 99 by 19 is passed, and the frame lands on the outermost filled pixels.
    canvas->drawRect(rect.adjusted(0, 0, -1, -1));
    canvas->restore();
    return true;
}

void RegisterTablesUi()
{
    // Static because only its address is handed over: the object must outlive this call.
    static TTableDialogs dialogs;
    SetTableDialogs(&dialogs);
    // The comment of a cash-flow adjustment column is written in the worksheets' comment dialog;
    // its other column dialogs belong to the cash-flow table view.
    SetCfColumnDialog([](TVnColumn& column, TCfColumnDialogKind kind) {
        if (kind == TCfColumnDialogKind::EditComment)
            return EditColumnCommentDialog(column);
        return CfColumnDialog(column, kind == TCfColumnDialogKind::NewColumn);
    });
    SetCfAddRowDialog(CashFlowAddRowDialog);
    SetShowGraphicsHook(ShowGraphicsRequest);
    // Qt stacks override cursors, so each call of the first hook needs one of the second; a missed
    // one leaves the wait cursor showing.
    SetBusyCursorHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                       [] { QApplication::restoreOverrideCursor(); });
    RegisterMonitorClass(kDocTypeBalanceTable, {CreateTableMonitor});
    RegisterMonitorClass(kDocTypeIncomeTable, {CreateTableMonitor});
    RegisterMonitorClass(TCompanyList::kDocType, {CreateCompanyListMonitor});
    RegisterMonitorClass(kDocTypeBalanceLayout, {CreateLayoutMonitor});
    RegisterMonitorClass(kDocTypeResultLayout, {CreateLayoutMonitor});
    RegisterMonitorClass(kDocTypeCashFlowLayout, {CreateCashFlowLayoutMonitor});
    RegisterMonitorClass(kDocTypeCashFlowTable, {CreateCashFlowTableMonitor});
    // The palette is read once, now: a later change of the application's colours does not reach
    // this theme unless it is set again.
    TRowTheme theme;
    theme.DrawTreeItem = DrawTreeItem;
    theme.Window = QApplication::palette().color(QPalette::Base);
    theme.ButtonText = QApplication::palette().color(QPalette::ButtonText);
    SetRowTheme(std::move(theme));
}
