#include "tables/ui/TablesUiLibrary.h"

#include "framework/ui/MonitorClasses.h"
#include "group/VnRowDrawing.h"
#include "tables/VnTableDoc.h"
#include "group/CompanyList.h"
#include "group/VnAvsIndDoc.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/NoTableMonitorForm.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {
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
    if (layout->Kind() == 1)
        return host ? new TvnBalansAvsIndMonitor(owner, layout, host) : new TvnBalansAvsIndMonitor(owner, layout);
    return host ? new TvnResultatAvsIndMonitor(owner, layout, host) : new TvnResultatAvsIndMonitor(owner, layout);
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

// A tree-view item of the application's style in the state of a list item.
bool DrawTreeItem(QPainter* canvas, const QRect& rect, TTreeItemState state)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (state == tisHot || state == tisHotSelected)
        option.state |= QStyle::State_MouseOver;
    if (state == tisSelected || state == tisHotSelected || state == tisSelectedNotFocus)
        option.state |= QStyle::State_Selected;
    if (state == tisSelectedNotFocus)
        option.state &= ~QStyle::State_Active;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, canvas);
    return true;
}
} // namespace

void RegisterTablesUi()
{
    RegisterMonitorClass(kDocTypeBalanceTable, {CreateTableMonitor});
    RegisterMonitorClass(kDocTypeIncomeTable, {CreateTableMonitor});
    RegisterMonitorClass(TCompanyList::kDocType, {CreateCompanyListMonitor});
    RegisterMonitorClass(kDocTypeBalanceLayout, {CreateLayoutMonitor});
    RegisterMonitorClass(kDocTypeResultLayout, {CreateLayoutMonitor});
    TRowTheme theme;
    theme.DrawTreeItem = DrawTreeItem;
    theme.Window = QApplication::palette().color(QPalette::Base);
    theme.ButtonText = QApplication::palette().color(QPalette::ButtonText);
    SetRowTheme(std::move(theme));
}
