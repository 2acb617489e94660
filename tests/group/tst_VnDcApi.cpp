/*
 * Drives the group data API against an in-process document and checks what reaches the group root,
 * the shell and the external-function dispatcher. init() builds the document, a recording root and
 * the API, and hooks the recorders into global providers; cleanup() takes them down again. A test
 * then creates forms, sets values or deletes a form, and the recorders note what arrives as short
 * texts. Those texts are mostly compared as whole lists, so the order of the calls and the absence
 * of extra ones are tested too.
 */
#include "common/TestSupport.h"
#include "Engines/DuzoApi/DataApiTestSupport.h"
#include "GroupTestSupport.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "group/VnDcApi.h"
#include "group/VnGlo.h"
#include "group/VnShellHooks.h"

#include <QTest>

namespace {

// The group document of the open root: notes what the data API hands it; the step named in
// `accepts` takes a changed value.
class HookRoot : public grouptest::TestRoot
{
public:
    explicit HookRoot(int rootId) : m_rootId(rootId) {}
    int RootId() const override { return m_rootId; }

    bool IsLoading() const override { return loading; }
    bool AcquisitionBusy() const override { return busy; }
    bool TablePathChanged(const TDcFieldChange& c) override { return Offer("table", c); }
    bool AcquisitionWatchedPathChanged(const TDcFieldChange& c) override { return Offer("watched", c); }
    bool CompanyListFieldChanged(const TDcFieldChange& c) override { return Offer("companies", c); }
    bool AcquisitionValueChanged(const TDcFieldChange& c) override { return Offer("value", c); }
    // Returns nothing, so unlike the offered steps it cannot stop the change. The first word of
    // the text path is cut off, which leaves a text such as "BA 1 sid2 fmRows F21 value".
    void AcquisitionRowChanged(const TValuePath&, int32_t value, const QString& textPath) override
    {
        calls << QStringLiteral("row %1 %2").arg(value).arg(textPath.section(u' ', 1));
    }
    void ValuationFormCreated(const TValuePath& path) override { calls << QStringLiteral("valuation %1").arg(path.Instance()); }
    void FormInstanceDeleted(const TValuePath& path) override { calls << QStringLiteral("deleted %1").arg(path.Instance()); }
    void ApplyExportFields() override { calls << QStringLiteral("apply"); }

    bool loading = false;
    bool busy = false;
    QString accepts;
    QStringList calls;
    // Holds the latest offer and is filled by Offer() alone, so it means something only after a
    // step has been called.
    TDcFieldChange last;

private:
    // Notes the step before answering, so a step that refuses the change still shows in `calls`.
    // With `accepts` empty no step name matches and all four refuse.
    bool Offer(const char* step, const TDcFieldChange& change)
    {
        calls << QLatin1String(step);
        last = change;
        return accepts == QLatin1String(step);
    }
    int m_rootId;
};

} // namespace

// The group program's data API over the in-process core, with an open group document.
class TstVnDcApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<dcapitest::EngineDocument> m_doc;
    std::unique_ptr<HookRoot> m_group;
    std::unique_ptr<TVnDcApi> m_api;
    grouptest::RecordingShell m_shell;
    QStringList m_functions; // the external functions the dispatcher got

    // Throws instead of using QVERIFY, whose plain return does not fit a function that returns a
    // path. Tests also call it just to bring a form into being, as that creation is what the API
    // reacts to.
    TValuePath Form(const QString& formId, int instance)
    {
        TValuePath path;
        if (!DcLocateForm(m_doc->rootId, formId, instance, path))
            throw Exception(QStringLiteral("form %1(%2) not created").arg(formId).arg(instance));
        return path;
    }
    void Inject(const TValuePath& path, const QString& event)
    {
        QVERIFY(m_api->SetValueArray(path, event));
    }

private slots:
    void initTestCase() { vntest::UseBuildProgramDir(); }
    // The document comes first because the root takes its id. The provider reads m_group at the
    // time of the call, so it follows whatever root the member holds. The shell recorder and
    // m_functions belong to the test object, which Qt Test reuses for all tests, so both are
    // emptied here.
    void init()
    {
        m_doc = std::make_unique<dcapitest::EngineDocument>();
        m_group = std::make_unique<HookRoot>(m_doc->rootId);
        SetVnRootProvider([this](bool) { return m_group.get(); });
        m_api = std::make_unique<TVnDcApi>();
        SetVnShellHooks(&m_shell);
        m_shell.calls.clear();
        m_functions.clear();
        GetDuzoInterface().OnExternalFunction = [this](TBinMsgArgObj& message) {
            m_functions << QStringLiteral("%1 at %2").arg(message.Params().Item(0).AsText(), message.Path().GetAsText().section(u' ', 1));
        };
    }
    // Undoes init() with the API going before the root and the document it works on. FreeVnGlo()
    // keeps flags a test has set, such as TrackFieldChanges, out of the next one.
    void cleanup()
    {
        SetVnShellHooks(nullptr);
        m_api.reset();
        SetVnRootProvider({});
        m_group.reset();
        m_doc.reset();
        FreeVnGlo();
    }

    void aChangedValueIsOfferedInOrder_data()
    {
        QTest::addColumn<QString>("accepts");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("state"); // "loading", "busy", "not tracked" or empty
        QTest::addColumn<QStringList>("calls");
        // The order in which the steps are asked. A step that takes the change ends the round, so
        // the expected list is the part up to and including the taker: all.mid(0, 2) is "table"
        // and "watched".
        const QStringList all{"table", "watched", "companies", "value"};
        QTest::newRow("table rows take it") << "table" << 20 << "" << QStringList{"table"};
        QTest::newRow("watched fields take it") << "watched" << 20 << "" << all.mid(0, 2);
        QTest::newRow("company list takes it") << "companies" << 20 << "" << all.mid(0, 3);
        QTest::newRow("export fields take it") << "value" << 20 << "" << all;
        QTest::newRow("nobody takes it") << "" << 20 << "" << all;
        // Field 21 gets one more call after the four refusals, while field 20 in the row above
        // does not. The 7 in the text is the value the test sets.
        QTest::newRow("nobody takes an acquisition row")
            << "" << 21 << "" << (all + QStringList{"row 7 BA 1 sid2 fmRows F21 value"});
        QTest::newRow("an acquisition row taken early") << "watched" << 21 << "" << all.mid(0, 2);
        // The three blocked cases use field 21 because it otherwise gives the longest list; an
        // empty one shows that both the offers and the row call are held back.
        QTest::newRow("while the root loads: none") << "" << 21 << "loading" << QStringList{};
        QTest::newRow("while the acquisition module is busy: none") << "" << 21 << "busy" << QStringList{};
        QTest::newRow("while changes are not tracked: none") << "" << 21 << "not tracked" << QStringList{};
    }
    void aChangedValueIsOfferedInOrder()
    {
        QFETCH(QString, accepts);
        QFETCH(int, field);
        QFETCH(QString, state);
        QFETCH(QStringList, calls);
        Form("A", 1);
        // Cleared after the form is made, so that calls caused by creating it are not counted.
        m_group->calls.clear();
        m_group->accepts = accepts;
        m_group->loading = state == "loading";
        m_group->busy = state == "busy";
        GetVnGlo().TrackFieldChanges = state != "not tracked";
        TValuePath path;
        QVERIFY(DcLocateField(m_doc->rootId, "A", 1, 2, field, path));
        QVERIFY(m_api->SetInteger(path, 7));
        QCOMPARE(m_group->calls, calls);
        // In the blocked cases no step was offered and `last` was never filled, so there is
        // nothing to compare.
        if (!calls.isEmpty()) {
            QCOMPARE(m_group->last.Path, path);
            QCOMPARE(m_group->last.ValueType, 3);
            QCOMPARE(m_group->last.Integer, 7);
        }
    }

    void functionNamesReachTheApplication()
    {
        const TValuePath form = Form("A", 1);
        // Leaves "apply" in the list below to come from the injected events and not from creating
        // the form.
        m_group->calls.clear();
        Inject(form, "evPrint");
        Inject(form, "evCalc");
        Inject(form, "evTable");
        Inject(form, "evOther");
        // The first three events each cause one action: a page print, a posted command and an
        // applying of the export fields. The fourth, which carries GetRate, adds nothing here and
        // shows up just in the dispatcher's list.
        QCOMPARE(m_shell.calls, (QStringList{"page 1", "post 5236"}));
        QCOMPARE(m_group->calls, QStringList{"apply"});
        // The external-function dispatcher still runs after the data API, for every name.
        QCOMPARE(m_functions, (QStringList{"PrintPageExternal at BA 1", "ShowCalcExternal at BA 1",
                                           "UpdateTable at BA 1", "GetRate at BA 1"}));
    }

    void convertFormInstancesInjectsAtEveryPage()
    {
        Form("A", 1);
        Form("B", 1); // its "ConvertYear" is false
        Form("A", 3);
        QVERIFY(m_api->ConvertFormInstances(m_doc->rootId, TVnDcApi::kConvertYear));
        // Two instances of A with two pages each give four calls, ordered by instance and then by
        // page. B adds none, since its condition is false.
        QCOMPARE(m_functions, (QStringList{"Mark at BA 1 sid1", "Mark at BA 1 sid2", "Mark at BA 3 sid1",
                                           "Mark at BA 3 sid2"}));
        m_functions.clear();
        // Finding nothing to convert still counts as success; a root id that is not open is what
        // gives false.
        QVERIFY(m_api->ConvertFormInstances(m_doc->rootId, TVnDcApi::kConvertPeriod)); // no form has it
        QVERIFY(!m_api->ConvertFormInstances(m_doc->rootId + 100, TVnDcApi::kConvertYear));
        QVERIFY(m_functions.isEmpty());
    }

    void valuationFormsAndDeletionUpdateTheExportFields()
    {
        Form("VARDE", 2); // no first valuation form yet
        Form("VARDE", 1);
        Form("VARDE", 3);
        // Instance 2 is reported because it was made while instance 1 was missing. Making 1, and
        // then 3 with 1 in place, adds no calls.
        QCOMPARE(m_group->calls, (QStringList{"valuation 2", "apply"}));
        m_group->calls.clear();
        TValuePath third;
        QVERIFY(DcFindFormPath(m_doc->rootId, "VARDE", 3, third));
        QVERIFY(DcDeleteFormAtPath(third));
        QVERIFY(!DcFormExists(m_doc->rootId, "VARDE", 3));
        QCOMPARE(m_group->calls, (QStringList{"deleted 3", "apply"}));
        QVERIFY(GetVnGlo().RefreshAcquisition);
    }

    void gotoPageQueuesThePage()
    {
        QVERIFY(GotoPageHandler());
        // The page number is joined to the form name and the instance comes last: form B10, page
        // 3, instance 4 gives "show B10-3 4".
        GotoPageHandler()("B10", 4, true, 3);
        QCOMPARE(m_shell.calls, QStringList{"show B10-3 4"});
        QCOMPARE(VnDcApi(), m_api.get());
        // The handler and the global pointer live as long as the API object, so destroying it must
        // clear both. The reset in cleanup() then finds an empty pointer and does nothing.
        m_api.reset();
        QVERIFY(!GotoPageHandler());
        QCOMPARE(VnDcApi(), nullptr);
    }
};

VN_TEST_CLASS(TstVnDcApi);
#include "tst_VnDcApi.moc"
