#pragma once

// The layout windows worked as a user works them, by keys and clicks on the main window, and the
// close that asks about what they changed; a group of companies whose costs include an account
// no row takes.

#include "ImportedGroup.h"

#include "common/DialogTesting.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"
#include "shell/VnMainForm.h"
#include "tables/ui/AvsIndMonitor.h"

#include <QAbstractButton>
#include <QListView>
#include <QTest>

namespace shelltest {

// A company on the newer Swedish chart whose costs include an account (8610, a number BAS leaves
// unused) that no row of the shipped income statement takes, beside one (6110) that "Annen
// driftskostnad" takes. Its accounts are placed through the rows' BAS intervals (set 0).
inline SieText CompanyWithStrayAccount(const QString& orgNo, const QString& name, int sales, int stray)
{
    const auto amount = [](int value) { return QString::number(value) + u".00"_qs; };
    // The year's result stands in the equity, so that the file balances.
    const int equity = -(50000 + stray + 1500 - sales);
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs,
            {u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"', u"#RAR 0 20210101 20211231"_qs,
             u"#KPTYP EUBAS97"_qs, u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Aktiekapital\""_qs,
             u"#KONTO 3010 \"Försäljning\""_qs, u"#KONTO 8610 \"Legoarbeten\""_qs,
             u"#KONTO 6110 \"Kontorsmaterial\""_qs, u"#UB 0 1930 50000.00"_qs, u"#UB 0 2081 "_qs + amount(equity),
             u"#RES 0 3010 "_qs + amount(-sales), u"#RES 0 8610 "_qs + amount(stray), u"#RES 0 6110 1500.00"_qs}};
}

// The main window shown and active, at a size that shows the layout window beside the menus.
inline QWidget* ActiveMainWindow(ImportedGroup& group)
{
    QWidget* main = group.Windows()->MainForm();
    main->resize(1000, 700);
    main->show();
    main->activateWindow();
    return QTest::qWaitForWindowActive(main) ? main : nullptr;
}

// Presses Key where the user's keys go: the widget with the focus in the main window, else the
// main window itself.
inline void PressInMainWindow(QWidget* main, const QKeySequence& key)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus && focus->window() == main ? focus : main, key);
}

// The monitor in front once the queued actions and the events they leave have run, as the
// program's loop runs them; nullptr when it is not a Monitor.
template <class Monitor>
Monitor* MonitorInFront(ImportedGroup& group)
{
    group.RunQueue();
    QApplication::processEvents();
    return dynamic_cast<Monitor*>(group.Windows()->ActiveMonitor());
}

// Clicks item Index of the list, scrolled into view first; whether it is then the current item.
inline bool ClickListRow(QListView* list, int index)
{
    const QModelIndex item = list->model()->index(index, 0);
    if (!item.isValid())
        return false;
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(item).center());
    return list->currentIndex() == item;
}

// Clicks a check box or radio button on its mark, which stands at its left edge however wide the
// layout makes the button.
inline void ClickMark(QAbstractButton* button)
{
    const int middle = button->height() / 2;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(middle, middle));
}

// Closes the group by Ctrl+F4 as a user does: whether the program asked to save its changes
// (question 29). Asked, the user answers Answer, and Cancel keeps the group open; not asked, the
// group closes.
inline bool CloseAsksToSave(ImportedGroup& group, QWidget* main, int answer = kCancel)
{
    group.Messages.entries.clear();
    group.Messages.answers = {answer};
    // The question comes through the message hooks; a dialog in its place fails the step at once.
    vntest::WithoutModal([&] {
        PressInMainWindow(main, QKeySequence(u"Ctrl+F4"_qs));
        group.RunQueue();
    });
    return group.Messages.entries.contains(u"?29"_qs);
}

// Opens the group saved last again from the recent-files list; false when it did not open.
inline bool ReopenLastGroup(ImportedGroup& group)
{
    if (group.Root() || !group.Run("MRUAction1"))
        return false;
    group.RunQueue();
    return group.Root() != nullptr;
}

// The caption of the row of the open group's income statement on which the account stands;
// empty when it stands on none.
inline QString IncomeRowOf(ImportedGroup& group, qint32 account)
{
    QString caption;
    TVnRowManager* layout = group.Root() ? group.Root()->ResultLayout() : nullptr;
    if (layout) {
        layout->ForEachRowButCompanyRows([&caption, account](TRMRow* row) {
            const auto* placed = dynamic_cast<const TVnAccountRow*>(row);
            if (placed && placed->AccountNo() == account)
                caption = row->GetParentRow()->Caption();
        });
    }
    return caption;
}

// Opens the income-statement layout (Ctrl+Q), shows all its levels ("Visa mer", Ctrl+Right),
// clicks the account's row and moves it up (Ctrl+Up). The layout window; nullptr when a step
// failed.
inline TvnAvsIndMonitor* MoveIncomeAccountUp(ImportedGroup& group, QWidget* main, qint32 account)
{
    PressInMainWindow(main, QKeySequence(u"Ctrl+Q"_qs));
    auto* view = MonitorInFront<TvnResultatAvsIndMonitor>(group);
    if (!view)
        return nullptr;
    TVnRowManager& layout = *view->Layout();
    while (layout.CanShowMoreLevels())
        PressInMainWindow(main, QKeySequence(u"Ctrl+Right"_qs));
    int index = -1;
    for (int i = 0; i < layout.VisibleRowCount() && index < 0; ++i) {
        const auto* row = dynamic_cast<const TVnAccountRow*>(layout.GetVisibleRow(i));
        index = row && row->AccountNo() == account ? i : -1;
    }
    if (index < 0 || !ClickListRow(view->RowList(), index))
        return nullptr;
    PressInMainWindow(main, QKeySequence(u"Ctrl+Up"_qs));
    return view;
}

} // namespace shelltest
