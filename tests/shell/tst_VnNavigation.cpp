/*
 * Drives the main window's navigation: the link bar, the popup menu, the tabs that pair a
 * worksheet with its layout, browsing back and forth, and the field-help box with its links and
 * printing. NavigationRun starts the application with the shell registered and undoes both when it
 * goes out of scope. The slots act through commands, clicks and keys, then read back documents,
 * captions or pixels. Choosing a tab or pressing a browse key only queues a command, so what it
 * does shows after RunQueue has emptied the queue. Two slots need no window and check a pure
 * function from a table: the colour arithmetic and the finding of links in text.
 */
#include "GroupFileTestSupport.h"
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"
#include "reports/ReportsLibrary.h"
#include "reports/PrinterOption.h"
#include "reports/ZolPrinter.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"
#include "common/DialogTesting.h"

#include "framework/SeRoot.h"
#include "group/VnAvsIndDoc.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "shell/InfoMonitor.h"
#include "shell/StartPageColors.h"
#include "shell/VnActionLinks.h"
#include "shell/VnMainForm.h"
#include "shell/VnOutlookForm.h"
#include "shell/VnPopupMenu.h"
#include "shell/VnResourceDataModule.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/TableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>

using namespace shelltest;

namespace {

// The program with its real action queue and shell hooks, the main window shown and active.
struct NavigationRun
{
    // Owns the window manager and the main window; the two raw pointers below are valid only until
    // the destructor resets it.
    std::unique_ptr<GroupFileApp> app;
    TWindowManager* wm = nullptr;
    TVnMainForm* form = nullptr;

    // The layouts' questions before a worksheet opens are answered No: show the worksheet.
    TGroupQuestionHandler previousQuestions =
        SetGroupQuestionHandler([](const TGroupQuestion&) { return kGroupAnswerNo; });

    // The member initialisers have run by now, so the answer No is in place before the application
    // starts.
    NavigationRun()
    {
        app = TProtoPlatForm::Create<GroupFileApp>();
        RegisterShell();
        wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        form = dynamic_cast<TVnMainForm*>(wm->MainForm());
        form->show();
        // Key presses for shortcuts are only matched in the active window.
        QApplication::setActiveWindow(form);
    }
    ~NavigationRun()
    {
        // The application goes first, while the shell hooks are still registered and the question
        // handler still answers. The other way round, closing documents could run into hooks that
        // are gone.
        app.reset();
        UnregisterShell();
        SetGroupQuestionHandler(previousQuestions);
    }
    TVnResourceDataModule& Module() const { return VnResourceDataModule(); }
    // Runs idle passes until one leaves done at true. The flag is set again before each pass,
    // because a pass clears it to ask for another one; with the old value kept, the loop would not
    // end.
    void RunQueue() const
    {
        for (bool done = false; !done;) {
            done = true;
            Module().ApplicationEventsIdle(done);
        }
    }
    // Returns what Execute reports; work that the command puts on the queue still waits for
    // RunQueue.
    bool Run(const char* action) const { return Module().Action(QLatin1String(action))->Execute(); }
    // A group with the worked example's layouts and worksheets, made current.
    TVnRoot* OpenExampleGroup() const
    {
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        // Activated before it is filled, so the layouts and worksheets are made in the current
        // group. The application keeps the root; callers only borrow the pointer.
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        return root;
    }
    QStringList TabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < form->DockTabs()->count(); ++i)
            captions << form->DockTabs()->tabText(i);
        return captions;
    }
    // Null when no view is in front or the one in front is no worksheet, so a comparison with an
    // expected table then fails in the ordinary way.
    TVnTableDoc* ShownTable() const
    {
        auto* monitor = dynamic_cast<TTableMonitorForm*>(wm->ActiveMonitor());
        return monitor ? monitor->Document() : nullptr;
    }
};

// grab() paints the widget into an image of its own, so windows lying over it do not matter.
// Widget and image coordinates agree at a device pixel ratio of 1.
QColor PixelAt(QWidget& widget, const QPoint& point)
{
    return widget.grab().toImage().pixelColor(point);
}

// A left click on the widget at the point, as pressing and releasing the mouse there.
void Click(QWidget* widget, const QPoint& point)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

// The viewport point in the middle of the text's first occurrence in the browser.
QPoint TextPoint(QTextBrowser& browser, const QString& text)
{
    // The text must occur in the document, as a search without a match gives a null cursor. Half
    // the length is added to land well inside the link: 8 characters into "example.no/hjelp",
    // which has 16.
    QTextCursor cursor = browser.document()->find(text);
    cursor.setPosition(cursor.selectionStart() + int(text.size()) / 2);
    return browser.cursorRect(cursor).center();
}

} // namespace

// The navigation bar, the linked view tabs, browsing back and forth and the field-help monitor,
// as the program's main window shows them.
class TstVnNavigation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
    }
    void cleanupTestCase()
    {
        // Taken down in the opposite order to the set-up: first the monitor classes, then the
        // libraries.
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void adjustColor_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("expected");
        // The change is a share of each channel's own value: 0xF5 is 245, a fifth of it is 49, and
        // 196 is 0xC4. At 40 per cent 98 goes off, which leaves 147 or 0x93. navigationBar expects
        // this last shade at the edge of a group.
        QTest::newRow("background darker by a fifth") << QColor(0xF5, 0xF5, 0xF5) << -20 << QColor(0xC4, 0xC4, 0xC4);
        QTest::newRow("background darker by 40") << QColor(0xF5, 0xF5, 0xF5) << -40 << QColor(0x93, 0x93, 0x93);
        QTest::newRow("dark blue outline") << ThemeColor(TStartPageThemeColor::tcDarkBlue) << -20
                                           << QColor(0x00, 0x45, 0x6E);
        // 231 - 23.1 truncates toward zero to 208.
        QTest::newRow("highlight darker by 10") << QColor(0xCE, 0xE7, 0xF7) << -10 << QColor(0xBA, 0xD0, 0xDF);
        // The channels are worked out separately: 200 + 100 is capped at 255, 100 + 50 gives 150,
        // and 0 stays 0 because half of nothing is added.
        QTest::newRow("lighter stops at white") << QColor(200, 100, 0) << 50 << QColor(255, 150, 0);
    }
    void adjustColor()
    {
        QFETCH(QColor, colour);
        QFETCH(int, percent);
        QFETCH(QColor, expected);
        QCOMPARE(AdjustColor(colour, percent), expected);
    }

    // The bar on a group opened from its file: groups, links, clicks, menus, drawing and the
    // stored group state.
    void navigationBar()
    {
        GroupFileMessages messages;
        QTemporaryDir folder;
        WriteGroup(folder.filePath(QStringLiteral("Bar.vtr")), false);
        {
            // The inner scope ends this run before the second one starts, so what the second shows
            // has come through the store.
            NavigationRun run;
            // File name and folder are passed separately, and the slash is added because
            // QTemporaryDir::path() ends without one.
            QVERIFY(run.app->OpenGroupFile(QStringLiteral("Bar.vtr"), folder.path() + u'/', QString()));
            run.RunQueue();
            TVnOutlookForm* bar = run.form->OutlookForm();
            QVERIFY(bar->isVisible());
            // The bar lives in the workflow box, so hiding that box hides the bar as well.
            QVERIFY(run.form->findChild<QWidget*>(QStringLiteral("WorkflowGroupBox"))->isAncestorOf(bar));
            QCOMPARE(bar->GroupCount(), 3);
            QCOMPARE((QStringList{bar->GroupCaption(0), bar->GroupCaption(1), bar->GroupCaption(2)}),
                     (QStringList{"Forberedelse", QString::fromUtf8("Vantreltablå"), "Ferdigstillelse"}));
            // Without a stored state only the first group is open.
            QCOMPARE((QList<bool>{bar->GroupExpanded(0), bar->GroupExpanded(1), bar->GroupExpanded(2)}),
                     (QList<bool>{true, false, false}));
            QCOMPARE(bar->LinkCaptions(0),
                     (QStringList{QString::fromUtf8("Basuppgifter för vantrolen..."), QString::fromUtf8("Företagslista"),
                                  "Import", QString::fromUtf8("Nytt räkenskapsår / Ny period..."), "Linjeinndelinger"}));
            // A link in a closed group has an empty rectangle; the positions used further down are
            // therefore read after all groups are opened.
            QVERIFY(bar->LinkRect(QStringLiteral("TableIncomeItem")).isEmpty());
            bar->SetGroupExpanded(1, true);
            bar->SetGroupExpanded(2, true);
            // Laid out as the user sees it: the scroll bar the open groups bring narrows the links,
            // whose captions wrap to it.
            QApplication::processEvents();
            QCOMPARE(bar->LinkCaptions(1),
                     (QStringList{QString::fromUtf8("Vantroltablå resultaträkning"),
                                  QString::fromUtf8("Vantroltablå balansräkning"),
                                  QString::fromUtf8("Vantroltablå kassaflöde"), "Notetablå"}));
            // "Summera noter" is hidden by its own command's update.
            QCOMPARE(bar->LinkCaptions(2), (QStringList{"Starta Tormelund Harvelin", "Skriv ut...", "Send til"}));

            // Pixels: the caption band, the group background and a hot link.
            const QRect caption = bar->GroupCaptionRect(0);
            // Four pixels in lies the band itself, while the corner pixel belongs to its outline,
            // a fifth darker: 0x56 is 86 and becomes 69 or 0x45, 0x89 is 137 and becomes 110 or
            // 0x6E.
            QCOMPARE(PixelAt(*bar, caption.topLeft() + QPoint(4, 4)), QColor(0x00, 0x56, 0x89));
            QCOMPARE(PixelAt(*bar, caption.topLeft()), QColor(0x00, 0x45, 0x6E));
            const QRect list = bar->LinkRect(QStringLiteral("ShowBasicInfoItem"));
            // Column 0 is the group's border and column 3 its background, the two shades worked
            // out in adjustColor_data.
            QCOMPARE(PixelAt(*bar, QPoint(0, list.top())), QColor(0x93, 0x93, 0x93));
            QCOMPARE(PixelAt(*bar, QPoint(3, list.top())), QColor(0xF5, 0xF5, 0xF5));
            const QRect companies = bar->LinkRect(QStringLiteral("ShowCompanyListItem"));
            // The move is sent straight to the bar, so the link turns hot without depending on
            // where the real pointer is.
            QMouseEvent move(QEvent::MouseMove, companies.center(), bar->mapToGlobal(companies.center()), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
            // The first point is on the hot link's outline, the highlight darkened by 10 per cent;
            // the second is inside it and has the highlight colour itself.
            QCOMPARE(PixelAt(*bar, QPoint(8, companies.top())), QColor(0xBA, 0xD0, 0xDF));
            QCOMPARE(PixelAt(*bar, QPoint(12, companies.top() + 3)), QColor(0xCE, 0xE7, 0xF7));

            // The new-year link follows its command, which a group document enables.
            QVERIFY(bar->LinkEnabled(QStringLiteral("NewYearItem")));

            // "Import" opens its menu where the mouse is.
            QMenu* import = bar->LinkMenu(QStringLiteral("ImportItem"));
            const QRect importLink = bar->LinkRect(QStringLiteral("ImportItem"));
            Click(bar, importLink.center());
            QTRY_VERIFY(import->isVisible());
            // QMenu shifts itself when it does not fit on the screen, so this holds as long as
            // there is room for it beside and below the link.
            QCOMPARE(import->pos(), bar->mapToGlobal(importLink.center()));
            QCOMPARE(import->actions().at(0)->text(), QStringLiteral("Import"));
            // The first item is only a heading, disabled so that it cannot be chosen.
            QVERIFY(!import->actions().at(0)->isEnabled());
            QAction* sie = run.Module().Action(QStringLiteral("ImportSIEAction"));
            QVERIFY(import->actions().contains(sie));
            QVERIFY(sie->isEnabled());
            QVERIFY(!run.Module().Action(QStringLiteral("ImportHarvelinWithNotesAction"))->isVisible());
            import->hide();

            // "Send til" rows are 21 pixels high, its heading a dark-blue band.
            QMenu* sendTo = bar->LinkMenu(QStringLiteral("SendToItem"));
            sendTo->popup(bar->mapToGlobal(QPoint(0, 0)));
            QTRY_VERIFY(sendTo->isVisible());
            // The heading and any separators are included, so the fixed height has to hold for all
            // kinds of rows.
            for (QAction* action : sendTo->actions())
                QCOMPARE(sendTo->actionGeometry(action).height(), 21);
            const QRect heading = sendTo->actionGeometry(sendTo->actions().at(0));
            QCOMPARE(PixelAt(*sendTo, heading.center()), QColor(0x00, 0x56, 0x89));
            sendTo->hide();

            // The company list link runs its command: the work area shows the list.
            run.wm->CloseAllMonitors();
            run.app->ShowStartPage(true);
            QVERIFY(!run.wm->ActiveMonitor());
            Click(bar, companies.center());
            // Checked without RunQueue: a click on a link runs its command at once.
            QCOMPARE(run.app->ShownPage(), 1);
            QCOMPARE(run.Module().ActiveDocument(), run.app->Group()->GetCompanyList());

            // The groups now stand exactly opposite to the state they first had, closed, open,
            // open, so the second run cannot pass with the defaults.
            bar->SetGroupExpanded(0, false);
            run.form->close();
        }
        NavigationRun again;
        // No group is opened in this run: the stored state alone decides how the bar looks.
        again.form->ShowPage(false);
        TVnOutlookForm* bar = again.form->OutlookForm();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE((QList<bool>{bar->GroupExpanded(0), bar->GroupExpanded(1), bar->GroupExpanded(2)}),
                 (QList<bool>{false, true, true}));
    }

    void popupMenu_data()
    {
        QTest::addColumn<bool>("fieldNotesOnly");
        QTest::addColumn<QStringList>("items");
        // The part both forms of the menu share; the full menu puts the clipboard commands before
        // it and the module commands after it.
        const QStringList notes{"FieldNoteAction", "ShowAllFieldNotesAction", "-", "PrintAction", "PreviewAction"};
        QTest::newRow("field notes") << true << notes;
        QTest::newRow("all") << false
                             << QStringList{"CutAction", "CopyAction", "PasteAction", "-"} + notes +
                                    QStringList{"-", "ModuleCreateAction", "ModuleDestroyAction"};
    }
    void popupMenu()
    {
        QFETCH(bool, fieldNotesOnly);
        QFETCH(QStringList, items);
        NavigationRun run;
        TVnPopupMenu* menu = run.form->PopupMenu();
        // The menu is first opened in the other form. The second call must then replace its items,
        // since any left over would show up in the list.
        menu->PopupAt(!fieldNotesOnly);
        menu->PopupAt(fieldNotesOnly);
        QTRY_VERIFY(menu->isVisible());
        QStringList names;
        for (QAction* action : menu->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        QCOMPARE(names, items);
        menu->hide();
    }

    // The worksheet and its layout as two tabs; pairs that lack a member show none.
    void linkedTabs()
    {
        GroupFileMessages messages;
        tabletest::MessageTexts texts;
        NavigationRun run;
        TVnRoot* root = run.OpenExampleGroup();
        // The layout comes first in the pair and the worksheet second, so showing the worksheet
        // gives two tabs with the second one current.
        QVERIFY(run.Run("ShowTableBalanceRowManagerAction"));
        run.RunQueue();
        QCOMPARE(run.TabCaptions(),
                 (QStringList{"Linjeinndeling balanse", QString::fromUtf8("Vantreltablå balanse")}));
        QCOMPARE(run.form->DockTabs()->currentIndex(), 1);
        // The tab holds the command object itself, not a copy of its caption, so its enabled state
        // and its work are those of the command.
        QCOMPARE(run.form->Tabs().at(0).Action, run.Module().Action(QStringLiteral("ShowBalanceRowmanagerAction")));

        // The cash-flow layout and table make a pair of tabs too; the company list has none.
        TVnActionLinks* links = GetVnGlo().ActionLinks;
        QVERIFY(links);
        // Receives the place of the asked command within its pair, here 1 for the table after its
        // layout. It has no meaning when the result is null, as for the company list.
        int index = 0;
        const auto cashFlow = links->GetVisibleLinks(run.Module().Action(QStringLiteral("ShowTableCashFlowAction")), index);
        QVERIFY(cashFlow);
        QCOMPARE(cashFlow->Count(), 2);
        QCOMPARE(index, 1);
        QVERIFY(!links->GetVisibleLinks(run.Module().Action(QStringLiteral("ShowCompanyListAction")), index));
        // The same pair is found from its other member.
        QCOMPARE(links->FindLinks(run.Module().Action(QStringLiteral("ShowCashflowAction")))->Count(), 2);

        // With the layout's command disabled the tabs go.
        TVnAction* layout = run.Module().Action(QStringLiteral("ShowBalanceRowmanagerAction"));
        const TVnAction::THandler update = layout->OnUpdate();
        // Disabled through its Update handler, because a plain setEnabled(false) would be undone
        // the next time the original handler runs. That handler is kept and put back below.
        layout->SetOnUpdate([](TVnAction& sender) { sender.setEnabled(false); });
        // The row is worked out during this call, so it has to be made again after each change of
        // the handler.
        run.app->UpdateActiveDocumentStatus(run.Module().ActiveDocument());
        QVERIFY(run.TabCaptions().isEmpty());
        layout->SetOnUpdate(update);
        run.app->UpdateActiveDocumentStatus(run.Module().ActiveDocument());
        QCOMPARE(run.TabCaptions().size(), 2);

        // Choosing the layout's tab shows the layout on the next idle pass; the tabs stay.
        run.form->DockTabs()->setCurrentIndex(0);
        // The choice has only queued the layout's command, so the worksheet is still in front
        // until the queue runs.
        QCOMPARE(run.Module().PendingCount(), 1);
        QCOMPARE(run.ShownTable(), root->FindTableDoc(kTableBalance));
        run.RunQueue();
        QCOMPARE(run.Module().ActiveDocument(), root->GetBalanceLayoutDoc());
        QCOMPARE(run.TabCaptions(),
                 (QStringList{"Linjeinndeling balanse", QString::fromUtf8("Vantreltablå balanse")}));
        // The pair is the same, but the current tab has followed the view to the layout.
        QCOMPARE(run.form->DockTabs()->currentIndex(), 0);

        // The company list has no linked view.
        QVERIFY(run.Run("ShowCompanyListAction"));
        run.RunQueue();
        QCOMPARE(run.Module().ActiveDocument(), root->GetCompanyList());
        QVERIFY(run.TabCaptions().isEmpty());
    }

    // Back and forward between the two worksheets; a closed group leaves nothing to go back to.
    void history()
    {
        GroupFileMessages messages;
        tabletest::MessageTexts texts;
        NavigationRun run;
        TVnRoot* root = run.OpenExampleGroup();
        QVERIFY(run.Run("ShowTableIncomeRowmanagerAction"));
        // Both commands are run before the queue is emptied once; the balance worksheet ends up in
        // front, with the income worksheet one step back.
        QVERIFY(run.Run("ShowTableBalanceRowManagerAction"));
        run.RunQueue();
        QCOMPARE(run.ShownTable(), root->FindTableDoc(kTableBalance));
        QVERIFY(run.Module().Action(QStringLiteral("BrowseBackAction"))->isEnabled());

        QVERIFY(QTest::qWaitForWindowActive(run.form));
        QTest::keyClick(run.form, Qt::Key_Left, Qt::AltModifier);
        // The key has only queued the step back, so nothing has moved yet.
        QCOMPARE(run.ShownTable(), root->FindTableDoc(kTableBalance));
        run.RunQueue();
        QCOMPARE(run.ShownTable(), root->FindTableDoc(kTableIncome));
        QTest::keyClick(run.form, Qt::Key_Right, Qt::AltModifier);
        run.RunQueue();
        QCOMPARE(run.ShownTable(), root->FindTableDoc(kTableBalance));

        QVERIFY(run.Run("CloseAction"));
        run.RunQueue();
        // With the group closed the way back must be off, as it would lead to documents that no
        // longer exist.
        QVERIFY(!run.app->CurrentRoot());
        QVERIFY(!run.Module().Action(QStringLiteral("BrowseBackAction"))->isEnabled());
    }

    // The group's information text in the field-help box: links open through the launcher, and
    // only web addresses leave the program.
    void infoMonitor()
    {
        GroupFileMessages messages;
        // Stands in for the launcher and notes each call, so a clicked link opens nothing. It is
        // declared before the run and so outlives the window that uses it.
        vntest::RecordingLauncher launcher;
        NavigationRun run;
        TVnRoot* root = run.OpenExampleGroup();
        run.app->ShowStartPage(false);
        run.form->SetAcqHelpVisible(true);
        TInfoMonitor* monitor = run.form->FieldHelpMonitor();
        QVERIFY(monitor);
        // The box shows the group's own document object, so text set through the window can be
        // checked in both places.
        QCOMPARE(monitor->Document(), root->GetInfoDocument(2));
        QCOMPARE(monitor->windowTitle(), QStringLiteral("Informasjon"));
        QVERIFY(run.form->findChild<QWidget*>(QStringLiteral("AcqHelpGroupBox"))->isAncestorOf(monitor));

        // Sends one request as the program's parts do. The record lives on the stack and points to
        // the caller's text, which works because the message is handled before SendToMainWindow
        // returns; its result is the answer, 1 or 0 for kInfoHasText. A null text clears the box.
        const auto notify = [&run](std::uint16_t code, const QString* text) {
            TRequestRecord record;
            record.Kind = kRequestKindText;
            record.Text = text;
            return run.wm->SendToMainWindow(run.wm, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record),
                                            code);
        };
        // One web address and one file address in the same text. Both are recognised as links, as
        // detectedLinks shows, but a click on the second must not reach the launcher.
        const QString text =
            QStringLiteral("Se https://example.no/hjelp for mer.\nLokal kopi: file:///etc/passwd her.");
        notify(kInfoSetText, &text);
        QTextBrowser* browser = monitor->TextControl();
        QCOMPARE(browser->toPlainText(), QStringLiteral("Se https://example.no/hjelp for mer.\nLokal kopi: file:///etc/passwd her."));
        QCOMPARE(notify(kInfoHasText, nullptr), 1);
        QVERIFY(root->GetInfoDocument(2)->HasText());
        QVERIFY(monitor->PrintMenu()->isEnabled());

        // The positions of the text are only settled once the browser is laid out and visible, so
        // the clicks wait for that.
        QTRY_VERIFY(browser->isVisible());
        Click(browser->viewport(), TextPoint(*browser, QStringLiteral("example.no/hjelp")));
        QCOMPARE(launcher.calls, QStringList{"open https://example.no/hjelp"});
        Click(browser->viewport(), TextPoint(*browser, QStringLiteral("etc/passwd")));
        // The list is unchanged after the second click: the file address was not passed on.
        QCOMPARE(launcher.calls, QStringList{"open https://example.no/hjelp"});

        // "&Copy" follows the selection when the menu opens; "&Mark all" selects everything.
        browser->moveCursor(QTextCursor::Start);
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), browser->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(browser->viewport(), &press);
        QTRY_VERIFY(monitor->ContextMenu()->isVisible());
        QVERIFY(!monitor->CopyMenu()->isEnabled());
        monitor->SelectAllMenu()->trigger();
        monitor->ContextMenu()->hide();
        // The lengths are compared, not the texts: selectedText() has U+2029 where toPlainText()
        // has a line feed, one character in either case.
        QCOMPARE(browser->textCursor().selectedText().size(), browser->toPlainText().size());
        // The menu is opened anew because its items take their state on opening; the selection
        // made in the meantime shows only now.
        monitor->ShowContextMenu(QPoint(5, 5));
        QVERIFY(monitor->CopyMenu()->isEnabled());
        monitor->ContextMenu()->hide();

        notify(kInfoSetText, nullptr);
        QVERIFY(browser->toPlainText().isEmpty());
        QCOMPARE(notify(kInfoHasText, nullptr), 0);
        QVERIFY(!root->GetInfoDocument(2)->HasText());
    }

    // "&Print" of the field-help box and of a message box print on the chosen printer, here a
    // printer that writes PDF files.
    void fieldHelpAndMessageBoxPrint()
    {
        GroupFileMessages messages;
        FilePrinterFixture files;
        files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        files.Catalog->Default = QStringLiteral("Office");
        TZOLSettings& store = TZOLSettings::GetInstance();
        // With the default printer switched off, the device, driver and port stored below decide
        // where the output goes.
        store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        // Created after the catalogue and the preferences are filled in, so that the printer
        // objects find both.
        QVERIFY(CreatePrinterObjects());
        RegisterReports();
        const QString output = files.Catalog->OutputFile(QStringLiteral("Office"), 1);
        {
            // This scope ends the run before the report and printer objects are released at the
            // end of the slot.
            NavigationRun run;
            TVnRoot* root = run.OpenExampleGroup();
            run.app->ShowStartPage(false);
            run.form->SetAcqHelpVisible(true);
            TInfoMonitor* monitor = run.form->FieldHelpMonitor();
            QVERIFY(monitor);
            TRequestRecord record;
            record.Kind = kRequestKindText;
            const QString text = QStringLiteral("Feltet viser summen av alle selskapenes driftsinntekter.");
            record.Text = &text;
            run.wm->SendToMainWindow(run.wm, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record),
                                     kInfoSetText);
            QVERIFY(root->GetInfoDocument(2)->HasText());
            monitor->PrintMenu()->trigger();
            const QString printed = PdfText(output);
            QVERIFY2(printed.contains(TvGetMsgText(10315)), qPrintable(printed));
            // Any string contains the empty string, so the check before this one says something
            // only if the message text is not empty.
            QVERIFY(!TvGetMsgText(10315).isEmpty());
            QVERIFY(printed.contains(QStringLiteral("summen av alle selskapenes driftsinntekter")));
            // Removed because the message box prints to the same path: what is read there
            // afterwards can only come from the box.
            QFile::remove(output);

            // A message box of the program's own message dialogs, over the main window.
            TBaseUiMessageDialogs dialogs;
            // The dialogs object is local to this block, so the previous one is kept and must be
            // put back before the block ends.
            IMessageDialogs* previousDialogs = GetMessageDialogs();
            SetMessageDialogs(&dialogs);
            SetMessageHandler(dialogs.CreateMessageInterface());
            QString caption;
            // Set up before ShowMsg, which does not return while the box is open. The callback
            // prints and then rejects the form; without that last step the call would wait for a
            // user.
            vntest::WhenModal<TMsgDlgForm>([&caption](TMsgDlgForm& form) {
                caption = form.windowTitle();
                QVERIFY(form.PrintButton()->isEnabled());
                form.PrintButton()->click();
                form.reject();
            });
            ShowMsg(TZOLMessageKind::Information, 4711, QStringLiteral("Konsernet er lagret uten feil."));
            // Put back before the checks below, because a failing QVERIFY leaves the slot at once
            // and would leave the handlers tied to a local object.
            SetMessageHandler(files.Messages);
            SetMessageDialogs(previousDialogs);
            QVERIFY(!caption.isEmpty());
            const QString box = PdfText(output);
            QVERIFY2(box.contains(caption), qPrintable(box));
            QVERIFY(box.contains(QStringLiteral("Konsernet er lagret uten feil.")));
        }
        // Released in the opposite order to the set-up, after the run that printed through them is
        // gone.
        UnregisterReports();
        FreePrinterObjects();
    }

    void detectedLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("sentence end") << "Se https://a.no/x." << QStringList{"https://a.no/x"};
        QTest::newRow("www reads as http") << "(www.b.no)" << QStringList{"http://www.b.no"};
        QTest::newRow("mail and file") << "mailto:c@d.no file:///tmp/x" << QStringList{"mailto:c@d.no", "file:///tmp/x"};
        QTest::newRow("no address") << "a.no og http:" << QStringList{};
    }
    void detectedLinks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QStringList found;
        // DetectLinks is static and works on plain text, so no window is needed. Target is the
        // address to open, which can differ from the words in the text, as in the "www" row.
        for (const TInfoMonitor::TTextLink& link : TInfoMonitor::DetectLinks(text))
            found << link.Target;
        QCOMPARE(found, links);
    }
};

VN_TEST_CLASS(TstVnNavigation);
#include "tst_VnNavigation.moc"
