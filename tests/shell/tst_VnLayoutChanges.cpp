#include "ImportedGroup.h"
#include "LayoutWindowKeys.h"
#include "ShellTesting.h"

#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/BalansAvsInd.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/CfLayoutDialogs.h"
#include "tables/ui/CfRowList.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace shelltest;

namespace {

// A group as a user finds it on opening it: imported, saved and opened again with nothing
// changed, in the main window shown and active. Without Written, the two fixture companies.
struct OpenedGroup
{
    explicit OpenedGroup(const std::vector<SieText>& written = {})
        : Group(written.empty() ? QStringList{u"Sie1.se"_qs, u"Test1.SE"_qs} : QStringList{}, written)
    {
        Ready = Group.Imported && Group.SaveCloseAndReopen(Folder.filePath(u"Konsern.vtr"_qs))
                && !Group.Root()->GetModified();
        Main = Ready ? ActiveMainWindow(Group) : nullptr;
        Ready = Ready && Main;
    }
    void Press(const char* key) const { PressInMainWindow(Main, QKeySequence(QLatin1String(key))); }
    bool ClickMenu(const QString& menu, const QString& caption) const
    {
        auto* main = qobject_cast<QMainWindow*>(Main);
        return main && vntest::ClickMenuItem(*main, menu, caption);
    }

    // The group's file outlives the group.
    QTemporaryDir Folder;
    ImportedGroup Group;
    QWidget* Main = nullptr;
    bool Ready = false;
};

// The visible index of the first row of the layout with that caption; -1 when none shows.
int VisibleIndex(const TRowManager& layout, const QString& caption)
{
    for (int i = 0; i < layout.VisibleRowCount(); ++i) {
        if (layout.GetVisibleRow(i)->Caption() == caption)
            return i;
    }
    return -1;
}

// The row of the open group's cash-flow layout with that caption; nullptr when none.
TVnImportCfRow* CashFlowRow(ImportedGroup& group, const QString& caption)
{
    auto* layout = group.Root() ? dynamic_cast<TVnCashflowRowManager*>(group.Root()->CashFlowLayout()) : nullptr;
    const int index = layout ? VisibleIndex(*layout, caption) : -1;
    return index >= 0 ? dynamic_cast<TVnImportCfRow*>(layout->GetVisibleRow(index)) : nullptr;
}

// The import row the cash-flow steps work on, the first row of its group "Resultat før
// skattekostnad".
const QString kCfResultRow = QString::fromUtf8("Ordinært resultat før skattekostnad");

// The cash-flow layout editor as the menu "&Vantrol" opens it, with the import row clicked.
struct CashFlowEditor
{
    explicit CashFlowEditor(OpenedGroup& opened) : Opened(opened)
    {
        if (opened.ClickMenu(u"&Vantrol"_qs, QString::fromUtf8("Avsnittsindelning &kassaflöde")))
            Form = MonitorInFront<TCashFlowRMForm>(opened.Group);
        Ready = Form && ClickRow(kCfResultRow);
    }
    int Index(const QString& caption) const { return VisibleIndex(Form->Document()->Layout(), caption); }
    bool ClickRow(const QString& caption) const { return ClickListRow(Form->RowList(), Index(caption)); }
    QAbstractButton* Button(const char* name) const
    {
        return qobject_cast<QAbstractButton*>(Form->Control(QLatin1String(name)));
    }
    // "&Verkställ", which is enabled only after an edit of the details.
    bool Apply() const
    {
        QAbstractButton* apply = Button("ApplyButton");
        if (!apply->isEnabled())
            return false;
        QTest::mouseClick(apply, Qt::LeftButton);
        return !apply->isEnabled();
    }
    // The import row moved by the key (Ctrl+Up, Ctrl+Down) on the row with that caption; whether
    // the row moved.
    bool MoveByKey(const char* key, const QString& caption) const
    {
        if (!ClickRow(caption))
            return false;
        const int before = Form->CurrentIndex();
        Opened.Press(key);
        return Form->CurrentIndex() != before;
    }
    // Ctrl+Ins, the add-row dialog answered by the key (Return: "&Skapa", Escape: "Avbryt");
    // whether the dialog came.
    bool AddRow(Qt::Key answer) const
    {
        bool shown = false;
        vntest::WhenModal<TCfAddRowForm>([&shown, answer](TCfAddRowForm& form) {
            shown = true;
            QTest::keyClick(&form, answer);
        });
        Opened.Press("Ctrl+Ins");
        return shown;
    }
    // "Byt tecken" clicked Times, then "&Verkställ".
    bool ToggleSignAndApply(int times) const
    {
        for (int i = 0; i < times; ++i)
            ClickMark(Button("ImportSignCheck"));
        return Apply();
    }
    // Text typed at the end of the import row's caption in the details; whether it took it.
    bool TypeCaption(const QString& text) const
    {
        auto* caption = qobject_cast<QLineEdit*>(Form->Control(u"ImportCaption"_qs));
        QTest::mouseClick(caption, Qt::LeftButton);
        QTest::keyClick(caption, Qt::Key_End);
        QTest::keyClicks(caption, text);
        return caption->text().endsWith(text) && Button("ApplyButton")->isEnabled();
    }
    // "Koppla" on the import row's page, its dialog left with "Avbryt"; whether the dialog came.
    bool CancelKoppla() const
    {
        bool shown = false;
        vntest::WhenModal<TGetRmRowForm>([&shown](TGetRmRowForm& dialog) {
            shown = true;
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(Button("ImportKopplaButton"), Qt::LeftButton);
        return shown;
    }
    // The import row dropped in the middle of the row with that caption (as its first child);
    // whether the list took the drop. A drag cannot run on the offscreen screen, so the drop is
    // handed to the list where its drop event hands it.
    bool DropOn(const QString& caption) const
    {
        TCfRowListView* list = Form->RowList();
        const QModelIndex target = list->model()->index(Index(caption), 0);
        list->scrollTo(target);
        return list->DropAt(list->visualRect(target).center(), Index(kCfResultRow)) >= 0;
    }
    // Clicks a value-scale button on the page "Inställningar"; whether it is then chosen.
    bool ChooseScale(int scale) const
    {
        QTabBar* tabs = Form->findChild<QTabWidget*>()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        ClickMark(Form->ScaleButton(scale));
        return Form->ScaleButton(scale)->isChecked();
    }

    OpenedGroup& Opened;
    TCashFlowRMForm* Form = nullptr;
    bool Ready = false;
};

// A step of the user in the cash-flow layout editor; false when it could not be done as the user
// does it.
bool DoCashFlowStep(const CashFlowEditor& editor, const QString& step)
{
    const QString firstRow = QString::fromUtf8("Kontantstrømmer fra operasjonelle aktiviteter");
    const QList<std::pair<QString, std::function<bool()>>> steps{
        {u"Ctrl+Down"_qs, [&] { return editor.MoveByKey("Ctrl+Down", kCfResultRow); }},
        // The first row goes nowhere.
        {u"Ctrl+Up on the first row"_qs,
         [&] { return editor.ClickRow(firstRow) && !editor.MoveByKey("Ctrl+Up", firstRow); }},
        {u"Ctrl+Ins, Skapa"_qs, [&] { return editor.AddRow(Qt::Key_Return); }},
        {u"Ctrl+Ins, Avbryt"_qs, [&] { return editor.AddRow(Qt::Key_Escape); }},
        {u"Ctrl+Del"_qs, [&] {
             editor.Opened.Press("Ctrl+Del");
             return editor.Index(kCfResultRow) < 0;
         }},
        {u"Byt tecken, Verkställ"_qs, [&] { return editor.ToggleSignAndApply(1); }},
        {u"Byt tecken twice, Verkställ"_qs, [&] { return editor.ToggleSignAndApply(2); }},
        {u"caption typed, Verkställ"_qs, [&] { return editor.TypeCaption(u" i år"_qs) && editor.Apply(); }},
        // Leaving the details applies the edit to the row it was made on, not to the row clicked.
        {u"caption typed, another row clicked"_qs, [&] {
             return editor.TypeCaption(u" i år"_qs) && editor.ClickRow(firstRow)
                 && editor.Form->CurrentIndex() == editor.Index(firstRow)
                 && editor.Index(kCfResultRow + u" i år"_qs) >= 0 && !editor.Button("ApplyButton")->isEnabled();
         }},
        // Its own dialog is no leaving: the edit waits for "&Verkställ".
        {u"caption typed, Koppla cancelled"_qs, [&] {
             return editor.TypeCaption(u" i år"_qs) && editor.CancelKoppla() && editor.Index(kCfResultRow) >= 0
                 && editor.Button("ApplyButton")->isEnabled();
         }},
        {u"dropped on another group"_qs, [&] { return editor.DropOn(QString::fromUtf8("Ekstraordinære poster")); }},
        {u"dropped on a row that takes none"_qs, [&] { return !editor.DropOn(u"Skattekostnad før oppkjøp"_qs); }},
        {u"Saldon i tusental kronor"_qs, [&] { return editor.ChooseScale(1); }},
        {u"Saldon i kronor, chosen already"_qs, [&] { return editor.ChooseScale(0); }},
    };
    for (const auto& [name, run] : steps) {
        if (name == step)
            return run();
    }
    return false;
}

// The balance-sheet layout as Ctrl+W opens it.
TvnBalansAvsIndMonitor* OpenBalanceLayout(OpenedGroup& opened)
{
    opened.Press("Ctrl+W");
    return MonitorInFront<TvnBalansAvsIndMonitor>(opened.Group);
}

} // namespace

// Every change a user makes in the layout windows (the cash-flow layout's too), and the standard
// intervals of the "&Debug" menu, is a change of the group that closing asks about; a command
// that changes nothing (refused, cancelled, or the same place or setting) leaves the group as it
// was.
class TstVnLayoutChanges : public QObject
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
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        // A group saved with its forms is read back through the form document.
        RegisterQovDocument();
    }

    void cashFlowEditorStepsAsk_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("asks");
        for (const char* step : {"Ctrl+Down", "Ctrl+Ins, Skapa", "Ctrl+Del", "Byt tecken, Verkställ",
                                 "caption typed, Verkställ", "caption typed, another row clicked", "dropped on another group",
                                 "Saldon i tusental kronor"})
            QTest::newRow(step) << QString::fromUtf8(step) << true;
        for (const char* step : {"Ctrl+Up on the first row", "Ctrl+Ins, Avbryt", "Byt tecken twice, Verkställ",
                                 "caption typed, Koppla cancelled",
                                 "dropped on a row that takes none", "Saldon i kronor, chosen already"})
            QTest::newRow(step) << QString::fromUtf8(step) << false;
    }
    void cashFlowEditorStepsAsk()
    {
        QFETCH(QString, step);
        OpenedGroup opened;
        QVERIFY(opened.Ready);
        CashFlowEditor editor(opened);
        QVERIFY(editor.Ready);
        QVERIFY(DoCashFlowStep(editor, step));
        const QString look = QString(step).replace(QRegularExpression(u"\\W+"_qs), u"-"_qs);
        SaveLook(opened.Main, u"cash-flow-step-%1.png"_qs.arg(look));
        QTEST(CloseAsksToSave(opened.Group, opened.Main), "asks");
    }

    // "Byt tecken" applied on a row of the cash-flow layout: No on closing leaves the file as it
    // was, Yes keeps the sign changed, as the group opened again shows.
    void cashFlowSignKeptOnlyByYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("changed");
        QTest::newRow("No") << kNo << false;
        QTest::newRow("Yes") << kYes << true;
    }
    void cashFlowSignKeptOnlyByYes()
    {
        QFETCH(int, answer);
        OpenedGroup opened;
        QVERIFY(opened.Ready);
        const bool before = CashFlowRow(opened.Group, kCfResultRow)->ChangeSign();
        CashFlowEditor editor(opened);
        QVERIFY(editor.Ready);
        QVERIFY(DoCashFlowStep(editor, u"Byt tecken, Verkställ"_qs));
        QCOMPARE(CashFlowRow(opened.Group, kCfResultRow)->ChangeSign(), !before);
        SaveLook(opened.Main, u"cash-flow-sign-applied.png"_qs);
        QVERIFY(CloseAsksToSave(opened.Group, opened.Main, answer));
        QVERIFY(ReopenLastGroup(opened.Group));
        QFETCH(bool, changed);
        QCOMPARE(CashFlowRow(opened.Group, kCfResultRow)->ChangeSign(), changed != before);
    }

    // The special rows of the balance sheet (Ctrl+U, Ctrl+Y) change the group when the user says
    // yes to another row than the one they are on; fewer levels shown (Ctrl+Left) change it too.
    void balanceLayoutCommandsAsk_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        const QString goodwill = u"Goodwill"_qs;
        QTest::newRow("Ctrl+U, Yes") << goodwill << u"Ctrl+U"_qs << kGroupAnswerYes << true;
        QTest::newRow("Ctrl+U, No") << goodwill << u"Ctrl+U"_qs << kGroupAnswerNo << false;
        const QString currencyDiff = u"Omregningsdifferanser"_qs;
        const QString yearResult = QString::fromUtf8("Årets resultat");
        QTest::newRow("Ctrl+U on the row it is") << currencyDiff << u"Ctrl+U"_qs << kGroupAnswerYes << false;
        QTest::newRow("Ctrl+Y, Yes") << goodwill << u"Ctrl+Y"_qs << kGroupAnswerYes << true;
        QTest::newRow("Ctrl+Y on the row it is") << yearResult << u"Ctrl+Y"_qs << kGroupAnswerYes << false;
        QTest::newRow("Ctrl+Left") << goodwill << u"Ctrl+Left"_qs << kGroupAnswerYes << true;
        QTest::newRow("Ctrl+Right, all shown already") << goodwill << u"Ctrl+Right"_qs << kGroupAnswerYes << false;
    }
    void balanceLayoutCommandsAsk()
    {
        QFETCH(QString, row);
        QFETCH(QString, key);
        QFETCH(int, answer);
        OpenedGroup opened;
        QVERIFY(opened.Ready);
        TvnBalansAvsIndMonitor* view = OpenBalanceLayout(opened);
        QVERIFY(view);
        QVERIFY(ClickListRow(view->RowList(), VisibleIndex(*view->Layout(), row)));
        opened.Group.Recorder.Questions.Asked.clear();
        opened.Group.Recorder.Questions.Answers = {answer};
        opened.Press(qPrintable(key));
        // The special rows are chosen only after the question.
        QCOMPARE(int(opened.Group.Recorder.Questions.Asked.size()), key == u"Ctrl+U" || key == u"Ctrl+Y" ? 1 : 0);
        QTEST(CloseAsksToSave(opened.Group, opened.Main), "asks");
    }

    // The levels a layout shows are kept with the group: fewer levels and Yes on closing come back
    // with the group; all levels again and No leave them so.
    void levelsShownKeptOnlyByYes()
    {
        OpenedGroup opened;
        QVERIFY(opened.Ready);
        QVERIFY(OpenBalanceLayout(opened));
        const int all = opened.Group.Root()->GetBalanceLayout()->ShowLevelState();
        opened.Press("Ctrl+Left");
        const int fewer = opened.Group.Root()->GetBalanceLayout()->ShowLevelState();
        QVERIFY(fewer < all);
        QVERIFY(CloseAsksToSave(opened.Group, opened.Main, kYes));
        QVERIFY(ReopenLastGroup(opened.Group));
        QCOMPARE(opened.Group.Root()->GetBalanceLayout()->ShowLevelState(), fewer);

        QVERIFY(OpenBalanceLayout(opened));
        opened.Press("Ctrl+Right");
        QCOMPARE(opened.Group.Root()->GetBalanceLayout()->ShowLevelState(), all);
        QVERIFY(CloseAsksToSave(opened.Group, opened.Main, kNo));
        QVERIFY(ReopenLastGroup(opened.Group));
        QCOMPARE(opened.Group.Root()->GetBalanceLayout()->ShowLevelState(), fewer);
    }

    // "Koble standard kontointervall" replaces the intervals of the rows: where they are the
    // standard ones already, or the user says no, nothing changes; an account moved off its
    // standard row and saved goes back, and closing asks, Yes keeping it.
    void standardIntervalsAsk_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::newRow("the standard ones already, Yes") << false << int(TZOLAnswer::Yes) << false;
        QTest::newRow("an account moved, No") << true << int(TZOLAnswer::No) << false;
        QTest::newRow("an account moved, Yes") << true << int(TZOLAnswer::Yes) << true;
    }
    void standardIntervalsAsk()
    {
        QFETCH(bool, moved);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        OpenedGroup opened({CompanyWithStrayAccount(u"556000-0001"_qs, u"Mor AB"_qs, 100000, 8482)});
        QVERIFY(opened.Ready);
        const QString standard = IncomeRowOf(opened.Group, 6110);
        QCOMPARE(standard, u"Annen driftskostnad"_qs);
        if (moved) {
            QVERIFY(MoveIncomeAccountUp(opened.Group, opened.Main, 6110));
            opened.Press("Ctrl+S");
            opened.Group.RunQueue();
            QVERIFY(!opened.Group.Root()->GetModified());
        }
        const QString before = IncomeRowOf(opened.Group, 6110);
        QCOMPARE(before == standard, !moved);

        vntest::RecordingMessages& questions = *opened.Group.Recorder.Service;
        questions.asked.clear();
        questions.answer = TZOLAnswer(answer);
        QVERIFY(opened.ClickMenu(u"&Debug"_qs, u"Koble standard kontointervall"_qs));
        opened.Group.RunQueue();
        // One question for each statement.
        QCOMPARE(int(questions.asked.size()), 2);
        QCOMPARE(IncomeRowOf(opened.Group, 6110), answer == int(TZOLAnswer::Yes) ? standard : before);
        QCOMPARE(CloseAsksToSave(opened.Group, opened.Main, kYes), asks);
        QVERIFY(ReopenLastGroup(opened.Group));
        QCOMPARE(IncomeRowOf(opened.Group, 6110), asks ? standard : before);
    }
};

VN_TEST_CLASS(TstVnLayoutChanges);
#include "tst_VnLayoutChanges.moc"
