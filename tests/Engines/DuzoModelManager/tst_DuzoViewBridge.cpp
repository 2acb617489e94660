/*
 * Drives view bridges over the K3 fixture form and checks what they answer and what they leave in
 * the model. A test builds a K3Page, which takes the model from a manager and opens a bridge on
 * it, calls the bridge, then reads nodes back through text paths. Host callbacks are set on the
 * options after the bridge exists and still take effect, because the bridge was given a pointer to
 * them. Further bridges on the same model play modal pages, second users or views without options.
 * The forms engine is set up before each test and dropped after it.
 */
#include "FormsTestSupport.h"

#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoEvents.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "common/RecordingLauncher.h"

#include <QDate>
#include <QTest>

namespace {

class BridgePlatform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject*) override {}
};

// Form K3 of the fixture forms opened in a bridge on page 1.
struct K3Page
{
    // Each step needs the one before: the manager comes from the unit, the model from the manager,
    // the bridge from the model. Page 1 is selected last, so tests start with a current page.
    K3Page()
    {
        manager = GetDuzoModelManager(unit, true);
        model = manager->GetModel(QStringLiteral("K3"), 1);
        bridge = CreateDuzoViewBridge(model, &options);
        bridge->SetPage(1);
    }
    // The node of instance 1 named by the rest of a text path.
    IDuzoAddressPtr At(const QString& path) const
    {
        // The path is completed with the root and instance 1 of the form: "sid1 F1 value" becomes
        // the root, then "BK3 1 sid1 F1 value".
        auto binPath = TBinPathObj::CreateFromText(QStringLiteral("%1 BK3 1 %2").arg(manager->Root()).arg(path));
        return NewDuzoAddressFromBinPath(*binPath, false);
    }
    int Integer(const QString& path) const { return GetDuzoInteger(*At(path)); }
    QString Text(const QString& path) const { return GetDuzoString(*At(path)); }

    // Member order matters: the unit takes the address of the platform, so the platform comes
    // first. Destruction runs backwards, so the bridge goes before the options it points to, and
    // the model and manager go before the unit.
    BridgePlatform platform;
    TZOLStorageUnit unit{&platform};
    std::shared_ptr<TDuzoModelManager> manager;
    std::shared_ptr<TDuzoModel> model;
    TDuzoViewOptions options;
    IDuzoViewBridgePtr bridge;
};

} // namespace

class TstDuzoViewBridge : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row, and cleanup after each, so
    // no row sees models or active pages left in an earlier engine.
    void init() { m_engine = std::make_unique<formstest::FormsEngine>(); }
    void cleanup() { m_engine.reset(); }

    void stepsSkipModalAndHiddenPages()
    {
        K3Page k3;
        QStringList captions;
        k3.bridge->GetPageCaptions(captions);
        // The modal page is listed with a leading "#" and is counted too; only stepping passes
        // over it.
        QCOMPARE(captions, QStringList({"Start", "#Modal", "End"}));
        QCOMPARE(k3.bridge->GetPageCount(), 3);

        // The modal page 2 is stepped over both ways.
        QCOMPARE(k3.bridge->GetAdjacentPage(0, true), 3);
        // A page argument of 0 stands for the current page, so the same call answers differently
        // after SetPage: forward from 1 gives 3, back from 3 gives 1.
        k3.bridge->SetPage(3);
        QCOMPARE(k3.bridge->GetAdjacentPage(0, false), 1);
        // Both flags start as the opposite of what is expected, so a call that wrote nothing would
        // fail the checks below.
        bool back = false;
        bool forward = true;
        k3.bridge->GetPageButtonsState(back, forward);
        QVERIFY(back);
        QVERIFY(!forward);
        // Past the last page, or to a page that does not exist, the view stays where it is.
        QCOMPARE(k3.bridge->GetAdjacentPage(0, true), 3);
        QCOMPARE(k3.bridge->GetAdjacentPage(4, true), 3);
        // On page 3 the last page is answered with 0, not 3, whereas GetAdjacentPage answers with
        // the current page when it cannot move. Callers have to tell the two conventions apart.
        QCOMPARE(k3.bridge->GetLastPage(), 0);
        QCOMPARE(k3.bridge->GetFirstPage(), 1);

        // A page the host hides is stepped over too.
        k3.options.OnIsPageHidden = [](TDuzoModel&, int page) { return page == 1; };
        // With page 1 hidden and page 2 modal nothing is left before page 3, so the step back
        // answers 3.
        QCOMPARE(k3.bridge->GetAdjacentPage(0, false), 3);
        QCOMPARE(k3.bridge->GetPageKey(), QStringLiteral("K3-3"));
        bool showInstanceNo = false;
        QString caption;
        k3.bridge->GetPageTitle(showInstanceNo, caption);
        QCOMPARE(caption, QStringLiteral("End"));
        QVERIFY(showInstanceNo);
    }

    void activePagesKeepTheFocusedAttribute()
    {
        K3Page k3;
        // The attributes are handed over before the page is activated. The modal page below passes
        // 0 as its second one, and only its PageIsFocused is read.
        k3.bridge->SetPageAttributes(13, 12);
        k3.bridge->SetActivePage(true);
        // Activating an active page again must not list it twice.
        k3.bridge->SetActivePage(true);
        QCOMPARE(ActivePageList().size(), size_t(1));
        QVERIFY(k3.bridge->IsActivePage());
        QVERIFY(IsDuzoTrue(*k3.At("sid1 PageIsFocused")));

        // A modal page over it takes the focus and gives it back when it goes.
        auto modal = CreateDuzoViewBridge(k3.model, &k3.options);
        modal->SetPage(2);
        modal->SetPageAttributes(31, 0);
        modal->SetActivePage(true);
        QVERIFY(!k3.bridge->IsActivePage());
        QVERIFY(!IsDuzoTrue(*k3.At("sid1 PageIsFocused")));
        QVERIFY(IsDuzoTrue(*k3.At("sid2 PageIsFocused")));
        // Taking the modal page out is enough: page 1 becomes active again and gets its focus
        // attribute back without a call on its own bridge.
        modal->SetActivePage(false);
        QVERIFY(k3.bridge->IsActivePage());
        QVERIFY(IsDuzoTrue(*k3.At("sid1 PageIsFocused")));
        QVERIFY(!IsDuzoTrue(*k3.At("sid2 PageIsFocused")));

        k3.bridge->ShowPage();
        QVERIFY(IsDuzoTrue(*k3.At("sid1 PageIsVisible")));
        k3.bridge->HidePage();
        QVERIFY(!IsDuzoTrue(*k3.At("sid1 PageIsVisible")));
    }

    // Bridges count as users of a model, not shared pointers: k3.model still holds the model at
    // the end, yet the manager no longer finds it once the second bridge is gone. A bridge without
    // options counts as well.
    void lastUserReleasesTheModel()
    {
        K3Page k3;
        auto second = CreateDuzoViewBridge(k3.model, nullptr);
        k3.bridge->SetPageAttributes(13, 12);
        k3.bridge->SetActivePage(true);
        // Destroying an active bridge also takes it off the list of active pages, with no
        // SetActivePage(false) before it.
        k3.bridge.reset();
        QVERIFY(ActivePageList().empty());
        QCOMPARE(k3.manager->FindModel(QStringLiteral("K3"), 1), k3.model);
        second.reset();
        QCOMPARE(k3.manager->FindModel(QStringLiteral("K3"), 1), nullptr);
    }

    void deleteRowCommand_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("currentRowAfter");

        // Rows count from 0. Of three rows the current one is 2; after the deletion only 0 and 1
        // exist, so the current row has to move to 1.
        QTest::newRow("last of three: current on the new last row") << 3 << 2 << 2 << 1;
        QTest::newRow("middle of three: current stays") << 3 << 1 << 2 << 1;
        // Here the current row stays 0 although no row is left, so a CurrRow of 0 does not prove
        // that a row exists.
        QTest::newRow("the only row: current as it was") << 1 << 0 << 0 << 0;
    }

    void deleteRowCommand()
    {
        QFETCH(int, rows);
        QFETCH(int, currentRow);
        QFETCH(int, rowsAfter);
        QFETCH(int, currentRowAfter);

        K3Page k3;
        SetDuzoInteger(*k3.At("sid1 Rows RowCount"), rows);
        SetDuzoInteger(*k3.At("sid1 Rows CurrRow"), currentRow);
        // The current field has to be known before the command, because the form is told its
        // number and row: for rows 3 and current row 2 DeletedAt reads "21,2".
        const TControlDataHandle current(k3.At(QStringLiteral("sid1 Rows %1 F20 value").arg(currentRow)), 21);
        k3.bridge->SetCurrentField(&current, 21);

        // The address names the rows node without a row, so which row goes follows from the
        // current state set above.
        QVERIFY(k3.bridge->HandleCommand(0x7007, QString(), k3.At("sid1 Rows")));
        QCOMPARE(k3.Integer("sid1 Rows RowCount"), rowsAfter);
        QCOMPARE(k3.Integer("sid1 Rows CurrRow"), currentRowAfter);
        // The form heard which field and row were deleted.
        QCOMPARE(k3.Text("DeletedAt"), QStringLiteral("21,%1").arg(currentRow));
    }

    void deleteRowNeedsOptionsAndConsent()
    {
        K3Page k3;
        SetDuzoInteger(*k3.At("sid1 Rows RowCount"), 2);
        // Refuses only for page 1, flags 0 and a non-null address. Any other arguments would give
        // consent and the row would go, so the unchanged count also checks what the callback
        // receives.
        k3.options.OnBeforeDeleteRow = [](TDuzoModel&, int page, int flags, const IDuzoAddressPtr& address) {
            return !(page == 1 && flags == 0 && address);
        };
        // A refused deletion still counts as a handled command; only the row count tells the
        // difference.
        QVERIFY(k3.bridge->HandleCommand(0x7007, QString(), k3.At("sid1 Rows")));
        QCOMPARE(k3.Integer("sid1 Rows RowCount"), 2);

        // Without options there is nobody to ask, and the row stays as well. Inserting asks for no
        // consent, so the same bridge may do that below.
        auto bare = CreateDuzoViewBridge(k3.model, nullptr);
        bare->SetPage(1);
        QVERIFY(bare->HandleCommand(0x7007, QString(), k3.At("sid1 Rows")));
        QCOMPARE(k3.Integer("sid1 Rows RowCount"), 2);

        // Insert puts an empty row before the current one.
        QVERIFY(bare->HandleCommand(0x7005, QString(), k3.At("sid1 Rows")));
        QCOMPARE(k3.Integer("sid1 Rows RowCount"), 3);
    }

    void cancelledModalPageRestoresEverything()
    {
        K3Page k3;
        SetDuzoInteger(*k3.At("sid1 F1 value"), 7);
        // The state to return to is the one at this call, so F1 is set to 7 before it and all
        // edits follow. They go through the modal bridge, while beginning and ending belong to the
        // bridge of the page beneath.
        k3.bridge->BeginModal();
        auto modal = CreateDuzoViewBridge(k3.model, &k3.options);
        modal->SetPage(2);
        const TControlDataHandle f1(k3.At("sid1 F1 value"), 15);
        const TControlDataHandle f2(k3.At("sid1 F2 value"), 17);
        const TControlDataHandle f3(k3.At("sid2 F3 value"), 33);
        modal->SetIntegerText(&f1, QStringLiteral("12"));
        modal->SetString(&f2, QStringLiteral("changed"));
        modal->SetIntegerText(&f3, QStringLiteral("3"));
        // Not const, unlike the other handles: AddEndlessRow changes its address to the new row,
        // here row 0 because there was none before.
        TControlDataHandle row(k3.At("sid1 Rows"), 20);
        QVERIFY(modal->AddEndlessRow(&row));
        QCOMPARE(row.GetAddress()->GetBinPath().Row, 0);
        QCOMPARE(k3.Integer("sid1 Rows RowCount"), 1);

        // Result 2 takes back changes on both pages and the added row too; result 1 below keeps
        // them. The handles made before the restore are used again afterwards.
        k3.bridge->EndModal(2, true);
        QCOMPARE(k3.Integer("sid1 F1 value"), 7);
        QCOMPARE(k3.Text("sid1 F2 value"), QString());
        QCOMPARE(k3.Integer("sid2 F3 value"), 0);
        QCOMPARE(k3.Integer("sid1 Rows RowCount"), 0);

        // Closed with OK the values stay.
        k3.bridge->BeginModal();
        modal->SetIntegerText(&f1, QStringLiteral("12"));
        k3.bridge->EndModal(1, true);
        QCOMPARE(k3.Integer("sid1 F1 value"), 12);
    }

    void commandNames_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("event");

        // The parameter is filled in on purpose, to show that the fixed name of this command wins
        // over it.
        QTest::newRow("0x7000") << 0x7000 << "ignored" << "evPrint";
        QTest::newRow("0x7001") << 0x7001 << "" << "PF4";
        QTest::newRow("0x7002") << 0x7002 << "" << "PF5";
        QTest::newRow("0x7003") << 0x7003 << "" << "PF8";
        QTest::newRow("0x7004") << 0x7004 << "" << "evCtrlI";
        QTest::newRow("other: its parameter") << 0x700D << "MyEvent" << "MyEvent";
        // The same command inserts a row when it is sent to a rows node; here it is sent to the
        // page.
        QTest::newRow("row command outside rows: its parameter") << 0x7005 << "MyEvent" << "MyEvent";
    }

    void commandNames()
    {
        QFETCH(int, command);
        QFETCH(QString, name);
        QFETCH(QString, event);

        K3Page k3;
        IDuzoAddressPtr page;
        QString key;
        k3.bridge->GetPageAddress(page, key);
        QCOMPARE(key, QStringLiteral("K3-1"));
        QVERIFY(k3.bridge->HandleCommand(quint16(command), name, page));
        QCOMPARE(k3.Text("LastEvent"), event);
    }

    void hostTakesCommandsFirst()
    {
        K3Page k3;
        QString seen;
        // Runs before the bridge acts. The name is recorded before it is overwritten, and the
        // command in hexadecimal, hence "1 7000 " with nothing after the last space.
        k3.options.OnCommand = [&seen](TDuzoModel&, int page, quint16 command, QString& name, const IDuzoAddressPtr&,
                                       bool& handled) {
            seen = QStringLiteral("%1 %2 %3").arg(page).arg(command, 0, 16).arg(name);
            handled = command == 0x7000;
            name = QStringLiteral("MyEvent");
        };
        // HandleCommand answers false when the host has taken the command, and the form gets no
        // event, even though the host changed the name.
        QVERIFY(!k3.bridge->HandleCommand(0x7000, QString(), k3.At("sid1")));
        QCOMPARE(seen, QStringLiteral("1 7000 "));
        QCOMPARE(k3.Text("LastEvent"), QString());
        // The host may rename the event it leaves to the bridge.
        QVERIFY(k3.bridge->HandleCommand(0x7100, QStringLiteral("Other"), k3.At("sid1")));
        QCOMPARE(k3.Text("LastEvent"), QStringLiteral("MyEvent"));
    }

    void linkCommandOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("https") << "https://example.com/help" << QStringList{"open https://example.com/help"};
        QTest::newRow("mailto") << "mailto:support@example.com" << QStringList{"open mailto:support@example.com"};
        QTest::newRow("program") << "/bin/sh" << QStringList();
        QTest::newRow("file address") << "file:///etc/passwd" << QStringList();
        QTest::newRow("command line") << "calc.exe /c" << QStringList();
    }

    void linkCommandOpensOnlyWebAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, calls);

        K3Page k3;
        vntest::RecordingLauncher launcher;
        // The command counts as handled for refused texts too, so only the recorded calls show
        // whether something was opened.
        QVERIFY(k3.bridge->HandleCommand(0x700C, text, k3.At("sid1")));
        QCOMPARE(launcher.calls, calls);
    }

    void integerTextMustBeAnInteger()
    {
        K3Page k3;
        const TControlDataHandle f1(k3.At("sid1 F1 value"), 15);
        // Blanks and tabs around the number are accepted. Text that is not a number raises, and
        // the value stays 42.
        k3.bridge->SetIntegerText(&f1, QStringLiteral(" 42\t"));
        QCOMPARE(k3.Integer("sid1 F1 value"), 42);
        QCOMPARE(vntest::RaisedText([&] { k3.bridge->SetIntegerText(&f1, QStringLiteral("4x2")); }),
                 QStringLiteral("'4x2' is not a valid integer value"));
        QCOMPARE(k3.Integer("sid1 F1 value"), 42);

        QString handed;
        // Once the host takes integer texts they reach it unparsed: the text that raised above now
        // passes through without an error.
        k3.options.OnSetIntegerText = [&handed](TDuzoModel&, const IDuzoAddressPtr&, const QString& text) { handed = text; };
        k3.bridge->SetIntegerText(&f1, QStringLiteral("4x2"));
        QCOMPARE(handed, QStringLiteral("4x2"));
        // No handle: nothing happens.
        k3.bridge->SetIntegerText(nullptr, QStringLiteral("x"));
        QCOMPARE(k3.bridge->GetInteger(nullptr), 0);
    }

    void enclosureTexts()
    {
        K3Page k3;
        TBinParamObj range;
        // The list comes out sorted and merged: 2 already lies within 1-3, so only 5 remains
        // beside it.
        range.SetAsEncoded(QStringLiteral("[5,1-3,2]"));
        QCOMPARE(k3.bridge->GetEnclCon(range), QStringLiteral("1-3,5"));
        TBinParamObj number;
        number.SetAsInteger(7);
        QCOMPARE(k3.bridge->GetEnclNo(number), QStringLiteral("7"));
        // A range is not a single number and gives an empty text rather than an error.
        QCOMPARE(k3.bridge->GetEnclNo(range), QString());
        QCOMPARE(k3.bridge->GetNumericChars(), QStringLiteral("0123456789,-"));
    }

    void eventArgumentsOfKnownTypesOnly()
    {
        K3Page k3;
        const IDuzoAddressPtr form = k3.At("sid1");
        // One argument of an unknown type stops the whole call before anything is sent, so
        // LastEvent stays empty. The first element is the event name, the rest its arguments.
        QCOMPARE(vntest::RaisedText([&] {
                     TDuzoEvents::InjectEventWithParams(form.get(), {QStringLiteral("MyEvent"), QDate(2024, 1, 1)});
                 }),
                 QStringLiteral("Invalid type in TDuzoEvents.InjectEventWithParams"));
        QCOMPARE(k3.Text("LastEvent"), QString());
        QVERIFY(!TDuzoEvents::InjectEvent(nullptr, QStringLiteral("MyEvent")));
        QVERIFY(TDuzoEvents::InjectEventWithParams(form.get(), {QStringLiteral("MyEvent"), 1, 2.5, true, QStringLiteral("x")}));
        QCOMPARE(k3.Text("LastEvent"), QStringLiteral("MyEvent"));
    }

private:
    std::unique_ptr<formstest::FormsEngine> m_engine;
};

VN_TEST_CLASS(TstDuzoViewBridge);
#include "tst_DuzoViewBridge.moc"
