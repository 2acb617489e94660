/*
 * Drives the query-field interface TDcIdInterFace against instance 1 of the QEXP form in a running
 * application. Before each test a new environment and application are built, and the form gets
 * document id 77 and VLM id 12, the keys by which the tests select it. After a selection the tests
 * call Prepare where texts or sections are wanted, then ask by ids such as [SUM] or #ROWS. Results
 * are read through the interface and, for the scopes, from the child values of the same form. The
 * last test swaps in an application whose root can name a VLM.
 */
#include "DcTestSupport.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "dc/DcIdInterFace.h"
#include "platform/FormatSettings.h"

#include <QTest>

using namespace dctest;

namespace {

// The export form of tests/fixtures/qfforms in the program folder, and an application over it.
struct QfEnvironment
{
    // The engine member is initialized before this body runs, so the code, the version and the
    // registrations are set with the engine already in place.
    QfEnvironment()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        RegisterQovDocument();
        RegisterFrameworkDc();
    }
    ~QfEnvironment()
    {
        // Undone in the reverse order of the constructor. The engine is destroyed only after this
        // body, so it still exists while both are unregistered.
        UnregisterFrameworkDc();
        UnregisterQovDocument();
    }
    formstest::FormsEngine engine{vntest::FixturesDir() + QStringLiteral("/qfforms"), vn::ProgramDir()};
};

TValuePath QfChild(const TValuePath& form, const QString& name)
{
    // The result of DcChildPath is not checked here; a failed lookup has to show in what the
    // caller does with the returned path.
    TValuePath child;
    DcChildPath(form, name, child);
    return child;
}

// Knows one VLM name: "Hoved", id 9.
class VlmNamingRoot : public TFeRoot
{
public:
    // The comparison is exact, including case. For other names -1 is returned, the same value the
    // forms below hold when they have no VLM id.
    int NamedVlmId(std::uint8_t, const QString& name) override { return name == QLatin1String("Hoved") ? 9 : -1; }
};

} // namespace

// QTest runs init() before and cleanup() after each test slot, so no test sees values another one
// stored. Q_OBJECT in a .cpp file is also why the .moc file is included at the end.
class TstDcIdInterFace : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QfEnvironment> m_env;
    std::unique_ptr<TestBaseApp> m_app;
    TValuePath m_form;
    int m_root = -1;

private slots:
    void init()
    {
        // Set before anything is formatted: the decimal comma in the "0,00" expected by fieldTexts
        // comes with this locale.
        vn::FormatSettings::SetCurrentLcid(1044);
        m_env = std::make_unique<QfEnvironment>();
        m_app = TProtoPlatForm::Create<TestBaseApp>(true);
        QVERIFY(m_app);
        TProtoRoot* root = m_app->OpenNewRoot();
        QVERIFY(root);
        m_root = root->RootId();
        QVERIFY(DcLocateForm(m_root, QStringLiteral("QEXP"), 1, m_form));
        QVERIFY(DcSetInteger(QfChild(m_form, QStringLiteral("QDocumentID")), 77));
        QVERIFY(DcSetInteger(QfChild(m_form, QStringLiteral("QVLMID")), 12));
    }
    void cleanup()
    {
        // The application goes first, while the engine and the registrations it was started over
        // still exist.
        m_app.reset();
        m_env.reset();
    }

    void theFormatRecord()
    {
        std::array<std::uint8_t, 20> bytes{};
        // The 40 hex digits fill all 20 bytes, hence the result 20. The expected width 12 and kind
        // 21 are the bytes 0C and 15.
        QCOMPARE(HexToPathBytes(QStringLiteral("00000102020000000C0000001500000000000000"), bytes), 20);
        const TFieldFormatRecord record = TFieldFormatRecord::FromBytes(bytes);
        QCOMPARE(record.Decimals, 2);
        QCOMPARE(record.MinimumDecimals, 2);
        QVERIFY(record.KeepTrailingZeros);
        QCOMPARE(record.Width, 12);
        QCOMPARE(record.Kind, 21);
        std::array<std::uint8_t, 20> partial{};
        partial.fill(0xEE);
        // Reading stops at the first pair that is not hex: "0A" is stored and counted, "1g" is
        // not. The 0xEE filling proves that the bytes after the stored one are left alone.
        QCOMPARE(HexToPathBytes(QStringLiteral("0A1g"), partial), 1);
        QCOMPARE(partial[0], std::uint8_t(0x0A));
        QCOMPARE(partial[1], std::uint8_t(0xEE));
    }

    void theApplicationMakesTheInterface()
    {
        std::unique_ptr<TProtoQfIdInterFace> qf = m_app->CreateQueryFieldIdInterface(false);
        QVERIFY(dynamic_cast<TDcIdInterFace*>(qf.get()));
        // No form has document id 99, so nothing is selected and the base path remains invalid
        // until the first hit.
        QVERIFY(!qf->SelectByDocumentId(m_root, 99));
        QVERIFY(!qf->BasePath().IsValid());
        QVERIFY(qf->SelectByVlmId(m_root, 12));
        QCOMPARE(qf->BasePath(), m_form);
        QVERIFY(qf->SelectByDocumentId(m_root, 77));
        QCOMPARE(qf->BasePath(), m_form);
        // Document id 77 exists, but not under root 4711: the search is bound to the root it is
        // given.
        QVERIFY(!qf->SelectByDocumentId(4711, 77));
    }

    // An answer can be a text, an empty text or nullopt. [EMPTY] answers with an empty text and no
    // message, while [NOFORMAT] gives nullopt and one message. The padded id is 40 characters
    // long; cut to 30 it ends in a blank instead of its bracket and gives nullopt.
    void fieldTexts()
    {
        MessageRecorder messages;
        TDcIdInterFace qf(false);
        QVERIFY(qf.SelectByDocumentId(m_root, 77));
        QVERIFY(qf.Prepare());
        QCOMPARE(qf.FieldText(nullptr, QStringLiteral("[SUM]"), 0), std::optional<QString>(QStringLiteral("0,00")));
        QCOMPARE(qf.FieldTextAt(0, QStringLiteral("[SUM]"), 1), std::optional<QString>(QString()));
        QCOMPARE(qf.FieldText(nullptr, QStringLiteral("[FLAG]"), 0), std::optional<QString>(QStringLiteral("X")));
        QCOMPARE(qf.FieldText(nullptr, QStringLiteral("[EMPTY]"), 0), std::optional<QString>(QString()));
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(qf.FieldText(nullptr, QStringLiteral("[NOFORMAT]"), 0), std::nullopt);
        QCOMPARE(messages.shown, QStringList{QStringLiteral("F2198 10406")});
        // Ids are cut to 30 characters before the brackets go.
        QCOMPARE(qf.FieldText(nullptr, QStringLiteral("[SUM]") + QString(35, u' '), 0), std::nullopt);
        QCOMPARE(qf.FieldWidth(QStringLiteral("[SUM]")), 12);
        QCOMPARE(qf.FieldWidth(QStringLiteral("[NOFORMAT]")), 0);
        QVERIFY(qf.DataKindIs21(QStringLiteral("[SUM]")));
        QVERIFY(!qf.DataKindIs21(QStringLiteral("[EMPTY]")));
    }

    void theScopesReachTheForm()
    {
        TDcIdInterFace qf(true);
        QVERIFY(qf.SelectByDocumentId(m_root, 77));
        QVERIFY(qf.Prepare());
        // The scope numbers reach the form in list order, outermost first, so outer 2 and inner 1
        // become "[2,1]". The names are not written.
        const TSectionScopeList scopes{TSectionScope(QStringLiteral("outer"), 2), TSectionScope(QStringLiteral("inner"), 1)};
        qf.SetScopes(&scopes);
        QCOMPARE(DcGetText(QfChild(m_form, QStringLiteral("QExportMult"))), QStringLiteral("[2,1]"));
        qf.SetScopes(nullptr);
        QCOMPARE(DcGetText(QfChild(m_form, QStringLiteral("QExportMult"))), QStringLiteral("[]"));
        // With no scopes set, the index given to FieldTextAt becomes the only entry, "[3]", and it
        // stays in the form after the call.
        QCOMPARE(qf.FieldTextAt(0, QStringLiteral("[SUM]"), 3), std::optional<QString>(QString()));
        QCOMPARE(DcGetText(QfChild(m_form, QStringLiteral("QExportMult"))), QStringLiteral("[3]"));
    }

    void sections()
    {
        TDcIdInterFace qf(false);
        QVERIFY(qf.SelectByDocumentId(m_root, 77));
        QVERIFY(qf.Prepare());
        QVERIFY(qf.IsSectionField(QStringLiteral("#ROWS")));
        QVERIFY(!qf.IsSectionField(QStringLiteral("#FLAG")));
        QVERIFY(!qf.IsSectionField(QStringLiteral("#MISSING")));
        // Counting does not require a section field: #FLAG fails IsSectionField above and still
        // counts 1. An id the form lacks counts 0 instead of failing.
        QCOMPARE(qf.SectionCount(nullptr, QStringLiteral("#ROWS")), 3);
        QCOMPARE(qf.SectionCount(nullptr, QStringLiteral("#FLAG")), 1);
        QCOMPARE(qf.SectionCount(nullptr, QStringLiteral("#SHOWN")), 0);
        QCOMPARE(qf.SectionCount(nullptr, QStringLiteral("#NAME")), 0);
        QCOMPARE(qf.SectionCount(nullptr, QStringLiteral("#MISSING")), 0);
        QVERIFY(qf.HasSection(nullptr, QStringLiteral("#ROWS"), 0));
        QVERIFY(!qf.HasSection(nullptr, QStringLiteral("#SHOWN"), 0));
    }

    void listItems()
    {
        TDcIdInterFace qf(false);
        QVERIFY(qf.SelectByDocumentId(m_root, 77));
        // Selecting the form is enough here, Prepare is not called. The count is 1 before a list
        // is stored and also for a missing field, so 1 does not prove that a list exists.
        QCOMPARE(qf.ListItemCount(QStringLiteral("[LINES]")), 1);
        QVERIFY(DcSetString(QfChild(m_form, QStringLiteral("LINES")), QStringLiteral("[\"a\",\"b\",\"c\"]")));
        QCOMPARE(qf.ListItemCount(QStringLiteral("[LINES]")), 3);
        QCOMPARE(qf.ListItemCount(QStringLiteral("[MISSING]")), 1);
    }

    // Forms without a VLM id take the id of the VLM they name; an id a form holds stays.
    void resetVlmIdsNamesTheFormsVlms()
    {
        // Assigning alone would create the second application while the first still lived, so the
        // first is dropped beforehand. m_root and m_form belong to the dropped one and must not be
        // used below.
        m_app.reset();
        m_app = TProtoPlatForm::Create<TestBaseApp>(true);
        // Has to be set before OpenNewRoot, which takes the root from it.
        m_app->rootMaker = [] { return std::make_unique<VlmNamingRoot>(); };
        auto* root = dynamic_cast<TDcRoot*>(m_app->OpenNewRoot());
        QVERIFY(root);
        struct Case
        {
            const char* name;
            int id;
            int expected;
        };
        // Only the first case changes: it has a known name and no id (-1), so it gets 9. The
        // second keeps its 12, and an empty or unknown name leaves -1.
        const Case cases[] = {{"Hoved", -1, 9}, {"Hoved", 12, 12}, {"", -1, -1}, {"Ukjent", -1, -1}};
        std::vector<TValuePath> forms;
        for (const Case& c : cases) {
            TValuePath form;
            // The instance comes from the number of forms made so far, so the four cases become
            // instances 1 to 4 of the same form.
            QVERIFY(DcLocateForm(root->RootId(), QStringLiteral("QEXP"), int(forms.size()) + 1, form));
            QVERIFY(DcSetString(QfChild(form, QStringLiteral("QVLMName")), QLatin1String(c.name)));
            QVERIFY(DcSetInteger(QfChild(form, QStringLiteral("QVLMID")), c.id));
            forms.push_back(form);
        }
        root->ResetVlmIds();
        for (size_t i = 0; i < forms.size(); ++i)
            QCOMPARE(DcGetInteger(QfChild(forms[i], QStringLiteral("QVLMID"))), cases[i].expected);
    }
};

VN_TEST_CLASS(TstDcIdInterFace);
#include "tst_DcIdInterFace.moc"
