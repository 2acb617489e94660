/*
 * Checks the debug window against a real engine, storage unit and schema: its tree of form values,
 * the memos that collect log lines, and the buttons and tabs around them. OpenDocument builds one
 * form instance with known values, and the window reads it when its first sheet is shown.
 * Messages, external calls and exception stacks reach the window by process-wide hooks that exist
 * only as long as it does. For that reason cleanup frees the window before the document and the
 * engine.
 */
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/ui/DebugWindowForm.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "framework/DebugWindowLog.h"
#include "platform/ExceptionStack.h"
#include "platform/FolderRoles.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace vn::duzo;

namespace {

// The storage unit is created for a platform object that can initialise model managers. The tests
// need no settings, so the method does nothing.
class DebugPlatform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject*) override {}
};

// Turns debug mode on for the test that installs it. Cleanup puts plain installation data back, so
// the next test starts without it.
class DebugModeData : public TZOLInstallationData
{
public:
    bool IsDebugMode() const override { return true; }
};

// The items of the tree, one line each, indented by one blank per level.
void OutlineLines(QTreeWidgetItem* item, int depth, QStringList& lines)
{
    // A parent comes before its children, so the list reads like the expanded tree. The blanks for
    // the level are put in front of the item's own text.
    lines << QString(depth, u' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        OutlineLines(item->child(i), depth + 1, lines);
}

QStringList OutlineLines(QTreeWidget& tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        OutlineLines(tree.topLevelItem(i), 0, lines);
    return lines;
}

// Sends one engine command to the given path and returns false if the path cannot be read. The
// fill function adds the parameters before the command is executed.
bool Send(int command, const QString& path, const std::function<void(TBinMsgArgObj&)>& fill = {})
{
    TBinMsgArgObj message;
    if (!message.Path().SetFromText(path))
        return false;
    if (fill)
        fill(message);
    return GetDuzoInterface().Execute(command, message);
}

// The memo's lines without their times.
QStringList MemoTexts(const QPlainTextEdit& memo)
{
    QStringList texts;
    // Empty parts are skipped, so an empty memo gives an empty list. Each remaining line is cut
    // behind its first separator, whose length is the 4 added here.
    for (const QString& line : memo.toPlainText().split(u'\n', Qt::SkipEmptyParts))
        texts << line.mid(line.indexOf(QStringLiteral(" >> ")) + 4);
    return texts;
}

} // namespace

class TstDebugWindowForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<DebugPlatform> m_platform;
    // The storage unit manager holds the unit and this is only a pointer to it. It stays null in
    // tests that open no document, and cleanup relies on that.
    TZOLStorageUnit* m_unit = nullptr;
    int m_root = -1;

    // One open document: a storage unit whose model manager holds instance 1 of form D, with three
    // rows, a date and a locked percent.
    void OpenDocument()
    {
        // The unit is built on the platform object, so this member has to live until cleanup has
        // removed the unit.
        m_platform = std::make_unique<DebugPlatform>();
        m_unit = GetZOLStorageUnitManager().AddStorageUnit(m_platform.get());
        m_root = GetDuzoModelManager(*m_unit, true)->Root();
        TBinMsgArgObj create;
        create.Path().SetFromText(QStringLiteral("%1 BD").arg(m_root));
        create.Path().Inst = 1;
        QVERIFY(GetDuzoInterface().Execute(cmdCreateForm, create));
        // Ends with a blank so that the rest of a path can be appended directly.
        const QString instance = QStringLiteral("%1 BD 1 ").arg(m_root);
        for (int row = 0; row < 3; ++row)
            QVERIFY(Send(cmdEndlessAddRow, instance + "sid2 Rows"));
        // Rows count from 0, so this fills the middle one of three and leaves rows 0 and 2 without
        // a value. Setting a value also locks it, which the tree shows later as ^LOCK = TRUE.
        QVERIFY(Send(cmdSetData, instance + "sid2 Rows 1 F20 value", [](TBinMsgArgObj& m) { m.Params().Add().SetAsString("mid"); }));
        QVERIFY(Send(cmdSetData, instance + "sid1 F2 value", [](TBinMsgArgObj& m) { m.Params().Add().SetAsEncoded("<<2024-2-9>>"); }));
        QVERIFY(Send(cmdSetData, instance + "sid1 F1 value", [](TBinMsgArgObj& m) { m.Params().Add().SetAsDouble(0.125); }));
    }

private slots:
    // The model view classes stay registered between tests and are added only if missing. The
    // model manager and the engine are dropped by cleanup, so they are set up again each time,
    // with the schema loaded last.
    void init()
    {
        if (!FindFactoryInfo(QStringLiteral("ZOLStorageUnit")))
            RegisterModelView();
        RegisterDuzoModelManager();
        TRootIdManager::Reset();
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(vntest::FixtureText("duzo/debugwindow.dzs"));
    }
    // The order matters: the window goes first because it looks at the document, then the unit,
    // then the platform object the unit was built on, and the engine last. Root numbers start
    // afresh so that tests do not depend on each other.
    void cleanup()
    {
        FreeDebugWindow();
        if (m_unit)
            GetZOLStorageUnitManager().RemoveStorageUnit(m_unit->Id());
        m_unit = nullptr;
        m_platform.reset();
        UnregisterDuzoModelManager();
        FreeDuzoInterface();
        TRootIdManager::Reset();
        GetZOLGlobal().SetInstallationData(std::make_unique<TZOLInstallationData>());
    }

    void withoutADocumentTheTreeIsEmpty()
    {
        CreateDebugWindow(dwfAllTabs);
        TDebugWindowForm& window = *DebugWindow();
        // The tree is built when its sheet comes to the front, so the sheet must be selected
        // before the tree is read.
        window.PageControl()->setCurrentIndex(0);
        QCOMPARE(window.Outline()->topLevelItemCount(), 0);
        CreateDebugWindow(dwfAllTabs); // one window only
        QCOMPARE(DebugWindow(), &window);
    }

    // Reads the same tree in its three views: values, types and addresses. The expected lines show
    // the value formats: 0.125 in a percent field reads 12,50, the date 2024-2-9 reads 240209, and
    // a field can also be UNDEFINED or NOTHING, which are different states.
    void theTreeShowsValuesTypesAndAddresses()
    {
        OpenDocument();
        CreateDebugWindow(dwfAllTabs);
        TDebugWindowForm& window = *DebugWindow();
        window.PageControl()->setCurrentIndex(0); // showing the sheet builds the tree
        const QStringList values = OutlineLines(*window.Outline());
        QVERIFY(!values.isEmpty());
        const QString r = QString::number(m_root);
        QCOMPARE(values.first(), "RootId " + r);
        // Each level cuts one more word off the front of the path.
        const QStringList expected{" " + r + " BD:> ",
                                   "  BD 1:> ",
                                   "   1 sid1:> ",
                                   "    sid1 F1:> ",
                                   "     F1 value:> 12,50 (^LOCK = TRUE)",
                                   "    sid1 F2:> ",
                                   "     F2 value:> 240209 (^LOCK = TRUE)",
                                   "    sid1 F3:> ",
                                   "     F3 value:> 1\u00A0234,5 (^LOCK = FALSE)",
                                   "    sid1 F4:> ",
                                   "     F4 value:>  UNDEFINED (^LOCK = FALSE)",
                                   "    sid1 F5:> ",
                                   "     F5 value:>  NOTHING (^LOCK = FALSE)"};
        // Skips the root line, which was compared above.
        QCOMPARE(values.mid(1, expected.size()), expected);
        // The endless block gives one subtree per row, rows 0 to 2.
        const qsizetype rows = values.indexOf("     Lines Rows 0:> ");
        // Prints the whole tree on failure, since a missing line says little by itself.
        QVERIFY2(rows > 0, qPrintable(values.join(u'\n')));
        // Three rows of three lines each make the 9. Only row 1 was given a value, so only it
        // shows text and a lock.
        QCOMPARE(values.mid(rows, 9), (QStringList{"     Lines Rows 0:> ", "      Rows 0 F20:> ",
                                                  "       0 F20 value:>  NOTHING (^LOCK = FALSE)",
                                                  "     Lines Rows 1:> ", "      Rows 1 F20:> ",
                                                  "       1 F20 value:> mid (^LOCK = TRUE)",
                                                  "     Lines Rows 2:> ", "      Rows 2 F20:> ",
                                                  "       2 F20 value:>  NOTHING (^LOCK = FALSE)"}));
        // Lists just the undefined field, with its full path. The one that holds NOTHING does not
        // count as undefined.
        QCOMPARE(window.UndefMemo()->toPlainText(), r + " BD 1 sid1 F4 value");

        // Changing the tab refills the same tree widget, so its lines have to be read again after
        // each change.
        window.DcMonitorTabSet()->setCurrentIndex(1);
        const QStringList types = OutlineLines(*window.Outline());
        QVERIFY(types.contains("     " + r + " BD 1 sid1 F1 value Percent"));
        window.DcMonitorTabSet()->setCurrentIndex(2);
        // Both %1 marks are replaced by the one arg call, as the root number occurs twice in the
        // line.
        QVERIFY(OutlineLines(*window.Outline()).contains(QStringLiteral("     %1 BD 1 sid1 F1 value Attr %1 1 13 1 -1").arg(r)));
        QCOMPARE(window.ExportText(), OutlineLines(*window.Outline()).join(u'\n'));
    }

    // The sheets are given by object name. Saving and refreshing go with the two sheets drawn from
    // the document, and clearing with the memos, so the undefined attributes sheet allows all
    // three.
    void buttonStatesFollowTheSheet_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("refresh");
        QTest::newRow("metadata") << "DcMonitorTabSheet" << false << true << true;
        QTest::newRow("undefined attributes") << "UndefinedTabSheet" << true << true << true;
        QTest::newRow("messages") << "MessagesTabSheet" << true << false << false;
        QTest::newRow("stack list") << "StackListTabSheet" << true << false << false;
        QTest::newRow("external calls") << "DuzoExtFuncTabSheet" << true << false << false;
    }
    // The window opens on the messages sheet. In that row selecting the sheet changes nothing, so
    // the buttons must already be right when the window is created.
    void buttonStatesFollowTheSheet()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, clear);
        QFETCH(bool, save);
        QFETCH(bool, refresh);
        CreateDebugWindow(dwfAllTabs);
        TDebugWindowForm& window = *DebugWindow();
        QCOMPARE(window.PageControl()->currentWidget()->objectName(), QString("MessagesTabSheet"));
        window.PageControl()->setCurrentWidget(window.PageControl()->findChild<QWidget*>(sheet));
        QCOMPARE(window.ClearButton()->isEnabled(), clear);
        QCOMPARE(window.TextfileExportButton()->isEnabled(), save);
        QCOMPARE(window.RefreshButton()->isEnabled(), refresh);
    }

    // With only the net flag the sheets at 0 and 3 are hidden but keep their places, so the net
    // sheet is still found at index 2.
    void optionalTabsFollowTheFlags()
    {
        CreateDebugWindow(dwfNetInfo);
        TDebugWindowForm& window = *DebugWindow();
        QTabWidget& pages = *window.PageControl();
        QVERIFY(!pages.isTabVisible(0));
        QVERIFY(pages.isTabVisible(2));
        QVERIFY(!pages.isTabVisible(3));
        NetInfoLog("net line");
        QCOMPARE(MemoTexts(*window.NetMemo()), QStringList{"net line"});
    }

    // Ordinary lines go to the memo and to the program log. Conversion lines reach the memo only
    // while their box is ticked, and one that was skipped is not added later.
    void logLinesReachTheMemos()
    {
        CreateDebugWindow(dwfAllTabs);
        TDebugWindowForm& window = *DebugWindow();
        DebugWindowLog("first");
        ConversionLog("conversion skipped");
        window.ConversionLogCheckBox()->setChecked(true);
        ConversionLog("conversion shown");
        QCOMPARE(MemoTexts(*window.Memo()), (QStringList{"first", "conversion shown"}));
        QVERIFY(vntest::LogTexts().contains("first"));
        QVERIFY(window.Memo()->toPlainText().contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d >> first")));
        // The state of the clear button follows the sheet in front, so the memo's sheet is
        // selected before the button is pressed.
        window.PageControl()->setCurrentWidget(window.Memo()->parentWidget());
        QTest::mouseClick(window.ClearButton(), Qt::LeftButton);
        QVERIFY(window.Memo()->toPlainText().isEmpty());
        FreeDebugWindow();
        DebugWindowLog("after the window"); // goes to the program log only
        QVERIFY(vntest::LogTexts().contains("after the window"));
    }

    // The first call is made with the box unticked and must leave no trace. The second writes two
    // lines, one before the handler runs and one after it.
    void externalCallsAreLoggedOnlyWhileActivated()
    {
        CreateDebugWindow(dwfAllTabs);
        TDebugWindowForm& window = *DebugWindow();
        GetDuzoExternalFunctionManager().RegisterHandler("Probe", [](const QString&, TDuzoExternalParamAndResult& call) {
            call.SetResultInteger(1);
        });
        // Builds a fresh message each time, so the second call does not see a result left by the
        // first. The first number of the path is the root named in the log lines.
        auto call = [] {
            TBinMsgArgObj message;
            message.Path().SetPathRec({4, 1, -1, 1, -1});
            message.Params().Add().SetAsString("Probe");
            GetDuzoExternalFunctionManager().HandleCall(message, true);
        };
        call();
        QVERIFY(window.ExtFuncMemo()->toPlainText().isEmpty());
        window.ExternalCallLogCheckBox()->setChecked(true);
        call();
        // The manager is shared by the process, so the test's handler is taken out again.
        GetDuzoExternalFunctionManager().Unregister("Probe");
        const QStringList lines = MemoTexts(*window.ExtFuncMemo());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString("Probe called from root 4"));
        // The duration differs from run to run, so only its form is checked: seconds with three
        // decimals.
        QVERIFY(QRegularExpression("^Probe returned to root 4 \\(\\d+\\.\\d\\d\\d seconds\\)$").match(lines[1]).hasMatch());
        // A call that lasted 1234 ms.
        QVERIFY(TDebugWindowForm::ReturnedLineText("PROBE", 4, 1234).endsWith(" >> PROBE returned to root 4 (1.234 seconds)"));
        FreeDebugWindow();
        // The hook leads into the window, so a call made after the window is freed would reach a
        // dead object if the hook stayed set.
        QVERIFY(!GetDuzoExternalFunctionManager().OnAfterCall);
    }

    // The set column is a function because each row fills the parameter in its own way. A percent
    // is multiplied by 100, so 0.0725 gives 7,25, and a share is rounded to four decimals, so
    // 2.123456 gives 2,1235. The 30th of February is no date and gives EncodeError.
    void valuesByFieldType_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<std::function<void(TBinParamObj&)>>("set");
        QTest::addColumn<QString>("text");
        QTest::newRow("percent x 100") << int(ftPercent) << std::function<void(TBinParamObj&)>([](TBinParamObj& p) { p.SetAsDouble(0.0725); }) << "7,25";
        QTest::newRow("share, 4 decimals") << int(ftShare) << std::function<void(TBinParamObj&)>([](TBinParamObj& p) { p.SetAsDouble(2.123456); }) << "2,1235";
        QTest::newRow("date") << int(ftDate) << std::function<void(TBinParamObj&)>([](TBinParamObj& p) { p.SetAsEncoded("<<2031-12-1>>"); }) << "311201";
        QTest::newRow("no date") << int(ftDate) << std::function<void(TBinParamObj&)>([](TBinParamObj& p) { p.SetAsEncoded("<<2021-2-30>>"); }) << "EncodeError";
        QTest::newRow("other: own text") << int(ftInt) << std::function<void(TBinParamObj&)>([](TBinParamObj& p) { p.SetAsInteger(-3); }) << "-3";
    }
    void valuesByFieldType()
    {
        QFETCH(int, fieldType);
        QFETCH(std::function<void(TBinParamObj&)>, set);
        QFETCH(QString, text);
        TBinParamObj value;
        set(value);
        QCOMPARE(TDebugWindowForm::FieldValueText(value, fieldType), text);
    }

    // The value after a secret switch is replaced by five stars whatever its length, so three and
    // four characters look the same. The longer /USR is recognised before /U. A /PE parameter
    // stays readable when a separate /P is present, but alone it is read as /P with a value
    // starting with E, and is masked.
    void parametersAreLoggedWithoutSecrets()
    {
        GetZOLGlobal().SetInstallationData(std::make_unique<DebugModeData>());
        QCOMPARE(TDebugWindowForm::ParameterLines({"vantrel", "/Ppass", "/USRole", "/Uole", "/PE2021", "/DC:/a.vtr"}),
                 (QStringList{"param(0): vantrel", "param(1): /P*****", "param(2): /USR*****", "param(3): /U*****",
                              "param(4): /PE2021", "param(5): /DC:/a.vtr"}));
        // A lone "/PE" parameter is the password.
        QCOMPARE(TDebugWindowForm::ParameterLines({"vantrel", "/PEsecret"}), (QStringList{"param(0): vantrel", "param(1): /P*****"}));
        CreateDebugWindow(dwfAllTabs);
        // In debug mode a new window starts its memo with the masked parameters of the running
        // program, which is why the installation data is replaced before the window is created.
        QCOMPARE(MemoTexts(*DebugWindow()->Memo()), TDebugWindowForm::ParameterLines(QCoreApplication::arguments()));
    }

    // Stacks are tracked only while the window exists, so the call before it is made without
    // tracking. After the second call the fetch button copies the noted stack into the memo, one
    // frame to a line with its address and offset.
    void theLastExceptionsStackIsFetched()
    {
        vn::NoteExceptionStack(); // not tracked without the window
        CreateDebugWindow(dwfAllTabs);
        TDebugWindowForm& window = *DebugWindow();
        QVERIFY(vn::ExceptionStackTracking());
        vn::NoteExceptionStack();
        window.PageControl()->setCurrentWidget(window.StackListMemo()->parentWidget());
        QTest::mouseClick(window.StackListMemo()->parentWidget()->findChild<QPushButton*>("FetchButton"), Qt::LeftButton);
        const QStringList frames = window.StackListMemo()->toPlainText().split(u'\n');
        QVERIFY(frames.size() > 2);
        QVERIFY(frames[0].startsWith("[0x"));
        QVERIFY(frames[0].contains("(+0x"));
        FreeDebugWindow();
        QVERIFY(!vn::ExceptionStackTracking());
    }

    // Three buttons and the record box each show the same message, which makes four. The box must
    // also end up unticked, although a click would normally tick it.
    void theMacroControlsSayTheyAreRemoved()
    {
        vntest::RecordingDialogs dialogs;
        IMessageDialogs* previous = GetMessageDialogs();
        SetMessageDialogs(&dialogs);
        CreateDebugWindow(dwfAllTabs);
        QWidget* sheet = DebugWindow()->PageControl()->findChild<QWidget*>("DcMacroTabSheet");
        for (const char* name : {"PlayMacroButton", "OpenButton", "SaveButton"})
            QTest::mouseClick(sheet->findChild<QPushButton*>(name), Qt::LeftButton);
        QCheckBox* record = sheet->findChild<QCheckBox*>();
        record->click();
        // Restored before the comparisons, since a failing QCOMPARE leaves the function at once
        // and the global pointer would still lead to the local dialogs object.
        SetMessageDialogs(previous);
        QCOMPARE(dialogs.shown, QStringList(4, "Macro handling has been temporary removed."));
        QVERIFY(!record->isChecked());
    }

    // Renders the window with a full tree and saves a picture to look at. The hide button only
    // hides the window: the object is still there to be asked afterwards, and cleanup frees it.
    void aLookAtTheWindow()
    {
        OpenDocument();
        CreateDebugWindow(dwfAllTabs);
        TDebugWindowForm& window = *DebugWindow();
        window.PageControl()->setCurrentIndex(0);
        window.Outline()->expandAll();
        ShowDebugWindow();
        QVERIFY(window.isVisible());
        QVERIFY(window.grab().save(vn::TempRootDir() + "/debugwindow.png"));
        QTest::mouseClick(window.findChild<QPushButton*>("HideButton"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
};

VN_TEST_CLASS(TstDebugWindowForm);
#include "tst_DebugWindowForm.moc"
