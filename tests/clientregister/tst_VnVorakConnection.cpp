/*
 * Checks the link between a group document and the client register: importing a client into the
 * parent company, registering a saved group as a work item, and keeping the program's launch path
 * in the registry. A server double holds the register in memory, a small root supplies the company
 * list, and hooks record what would otherwise open windows. A test fills the store and the list,
 * calls the connection and compares the parent, the log entries and what the store received. The
 * client id in GetVnGlo ties the open group to its client, so init clears it each time.
 */
#include "System/Base/DateRules.h"
#include "System/Base/ZolSettings.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/VnVorakConnection.h"
#include "clientregister/VorakBureauConnection.h"
#include "common/BureauServerDouble.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "common/VorakBackEndDouble.h"
#include "framework/GloClass.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

namespace F = BureauField;

namespace {

const QString kLinkClientId = QStringLiteral("{33333333-0000-0000-0000-000000000001}");

// A group document with a company list and nothing else.
class LinkTestRoot : public IGroupRoot
{
public:
    // The list gets a pointer to this object while it is still being built. That works because
    // List is declared last: Hub, Table and Bureau already exist by then, and on destruction the
    // list goes before them.
    LinkTestRoot() : Table(TCurrencyTranslationForm::NoStandardFile{}), List(std::make_unique<TCompanyList>(this)) {}
    TBroadcast* Broadcast() override { return &Hub; }
    TCurrencyTranslationForm* CurrencyTable() override { return &Table; }
    int RootId() const override { return 7; }
    TCompanyList* CompanyList() const override { return List.get(); }
    bool IsBureauDocument() const override { return Bureau; }
    void SetBureauDocument(bool value) override { Bureau = value; }
    // The remaining overrides give empty answers or do nothing, since no test here reads balance
    // rows.
    bool HasBalanceLayout() const override { return false; }
    QString CurrencyDiffRowGuid() const override { return {}; }
    QString CurrencyDiffRowText() const override { return {}; }
    void SetCurrencyDiffRowGuid(const QString&) override {}
    void CollectSaldoRows(const QString&, TAvsIndSaldoRowInfoList&) override {}

    TBroadcast Hub;
    TCurrencyTranslationForm Table;
    bool Bureau = true;
    std::unique_ptr<TCompanyList> List;
};

// Builds the register's record of the client. The type code is the one value that varies, because
// it decides whether ImportClient copies the data into the parent or just stores the id.
TBureauObject LinkPerson(int typeCode)
{
    return {BureauKind::Person,
            {{F::PersonId, kLinkClientId}, {F::TypeCode, typeCode}, {F::LegalName, QStringLiteral("Nordlys Eiendom AS")},
             {F::Number, QStringLiteral("912345688")}, {F::CustomerNumber, QStringLiteral("K1001")},
             {F::IsCustomer, 1}, {F::IsClient, 1}}};
}

} // namespace

class TstVnVorakConnection : public QObject
{
    Q_OBJECT

    vntest::BureauTestBed m_bed;
    // Held by pointer, so that init can build these anew for each test and cleanup can release
    // them in a chosen order.
    std::unique_ptr<vntest::TvMessageLog> m_log;
    std::unique_ptr<TVnVorakConnection> m_connection;
    std::unique_ptr<LinkTestRoot> m_root;
    // Gets an entry each time a group hook runs, in call order, so a test can tell a work area
    // that stayed open from one that was closed again.
    QStringList m_shell;
    int m_dialogs = 0;

    TCompanyList& List() { return *m_root->List; }

    // The worked example: a Norwegian company with its address and a work phone.
    void AddWorkedExampleClient(int typeCode)
    {
        m_bed.Store().personRecords[kLinkClientId] = LinkPerson(typeCode);
        // The store keys addresses and phone numbers by client id and type id, joined by a bar.
        // Type -1 is where the parent's address and work phone come from.
        m_bed.Store().addresses[kLinkClientId + QStringLiteral("|-1")] = {
            BureauKind::Address,
            {{F::Id, QStringLiteral("{A1}")}, {F::Street, QStringLiteral("Storgata 1")},
             {F::PostCode, QStringLiteral("0155")}, {F::Location, QStringLiteral("Oslo")}}};
        m_bed.Store().phoneNumbers[kLinkClientId + QStringLiteral("|-1")] = {
            BureauKind::PhoneNumber, {{F::Id, QStringLiteral("{P1}")}, {F::Number, QStringLiteral("22-123456")}}};
        // The register writes the year first and puts dashes inside the dates; the parent holds
        // the same period as 01012021-31122021.
        m_bed.Store().clientPeriodId = QStringLiteral("2021-01-01-2021-12-31");
    }

    // Puts a parent in the list without an import, so that a test can start from a filled group.
    // An empty customer number gives the case in which registering has to stop. The list owns the
    // company, so the reference must not outlive it.
    TJuridicalPerson& AddParent(const QString& customerNumber)
    {
        auto parent = std::make_unique<TJuridicalPerson>(m_root.get());
        parent->SetCompanyId(QStringLiteral("912345688"));
        parent->SetCompanyName(QStringLiteral("Nordlys Eiendom AS"));
        parent->ClientNumber = customerNumber;
        parent->Period = QStringLiteral("01012021-31122021");
        return *List().AddGroupCompany(std::move(parent));
    }

private slots:
    // The periods in this class have the Norwegian form, so the rules of locale 1044 are loaded
    // once, before the first test.
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void init()
    {
        // Shared objects from an earlier test go first. saveStageAndFolderUseTheGroupsPeriod
        // counts on the client id being empty at the start.
        FreeGloClass();
        FreeVnGlo();
        m_bed.Start();
        m_log = std::make_unique<vntest::TvMessageLog>();
        m_root = std::make_unique<LinkTestRoot>();
        // The lambda reads m_root at each call, so it hands out the root of the running test.
        SetVnRootProvider([this](bool) -> IGroupRoot* { return m_root.get(); });
        m_shell.clear();
        m_dialogs = 0;
        // Answers in place of the company data dialog: it counts the call and returns true, as if
        // the user had accepted.
        SetShowCompanyDataDialogHook([this](TJuridicalPerson&, IGroupRoot*) {
            ++m_dialogs;
            return true;
        });
        // The hooks are static and hold this test object, so cleanup must take them away again.
        TVnVorakConnection::SetGroupHooks({[this] { m_shell << QStringLiteral("work area"); },
                                           [this] { m_shell << QStringLiteral("closed"); }});
        m_connection = std::make_unique<TVnVorakConnection>();
        // The same name and password go into the store before Connect, so that a logon finds the
        // user there.
        m_connection->SetLogin(QStringLiteral("ANNA"), QStringLiteral("pw"));
        m_bed.Store().users[QStringLiteral("ANNA")] = QStringLiteral("pw");
        m_connection->Connect(3);
    }
    void cleanup()
    {
        // The connection goes first, while the server double and the root still exist. The root
        // provider is emptied before m_root is reset, so nobody can ask it for a root that is
        // going away.
        m_connection.reset();
        TVnVorakConnection::SetGroupHooks({});
        SetShowCompanyDataDialogHook({});
        SetVnRootProvider({});
        m_root.reset();
        m_log.reset();
        m_bed.Stop();
    }

    // Stage -25 under service -8 is the one a group needs. With just -4 there, connecting logs one
    // entry; with -25 there, it logs nothing.
    void connectAddsTheMissingGroupStage_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QStringList>("expectEntries");
        QTest::newRow("stage missing") << -4 << QStringList{QStringLiteral("I7847 218")};
        QTest::newRow("stage there") << -25 << QStringList{};
    }
    void connectAddsTheMissingGroupStage()
    {
        QFETCH(int, stage);
        QFETCH(QStringList, expectEntries);
        // The next Connect gets this back end in place of the one init used. The stage is captured
        // by value, so the creator does not depend on this slot's variable.
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, [stage] {
            auto backEnd = std::make_unique<vntest::VorakBackEndDouble>();
            TVorakService& service = backEnd->AdministrationAreas().Services.Add();
            service.Id = -8;
            service.Text = QStringLiteral("Vantrol");
            service.Stages.Add().Id = stage;
            return backEnd;
        });
        // init has already connected once and may have logged, so its entries are removed before
        // the connect under test.
        m_log->entries.clear();
        m_connection->Connect(3);
        QCOMPARE(m_log->entries, expectEntries);
    }

    void importIntoEmptyGroupFillsTheParent()
    {
        // Type code 10 is a Norwegian company, a form that fits this group, so the record is
        // copied and not merely linked.
        AddWorkedExampleClient(10);
        m_connection->ImportClient(kLinkClientId);
        const TJuridicalPerson* parent = List().GetParentCompany();
        QVERIFY(parent);
        QCOMPARE(parent->Relation, QStringLiteral("MS"));
        QCOMPARE(parent->Name(), QStringLiteral("Nordlys Eiendom AS"));
        QCOMPARE(parent->CompanyId(), QStringLiteral("912345688"));
        QCOMPARE(parent->ClientNumber, QStringLiteral("K1001"));
        QCOMPARE(parent->Address, QStringLiteral("Storgata 1"));
        QCOMPARE(parent->ZipCode, QStringLiteral("0155"));
        QCOMPARE(parent->City, QStringLiteral("Oslo"));
        QCOMPARE(parent->AddressRecordId, QStringLiteral("{A1}"));
        QCOMPARE(parent->Period, QStringLiteral("01012021-31122021"));
        QCOMPARE(parent->Telephone, QStringLiteral("22-123456"));
        // The record ids come along with the texts. In registeredGroupRecordsItsWorkItem the phone
        // id arrives the other way, from a record made while registering.
        QCOMPARE(parent->PhoneRecordId1, QStringLiteral("{P1}"));
        // The store has a number of type -1 and none of type -5, so there is no mobile number to
        // copy.
        QVERIFY(parent->MobilePhone.isEmpty());
        QCOMPARE(GetVnGlo().ClientId, kLinkClientId);
        QCOMPARE(m_shell, QStringList{QStringLiteral("work area")});
        QCOMPARE(m_dialogs, 1);
    }

    void cancelledParentDialogClosesTheGroup()
    {
        AddWorkedExampleClient(10);
        // Replaces the accepting hook from init; false is a cancelled dialog. The work area opens
        // before the dialog, so cancelling has to drop the new parent and also close the group
        // again.
        SetShowCompanyDataDialogHook([](TJuridicalPerson&, IGroupRoot*) { return false; });
        m_connection->ImportClient(kLinkClientId);
        QVERIFY(!List().HasParentCompany());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(m_shell, (QStringList{QStringLiteral("work area"), QStringLiteral("closed")}));
    }

    void clientOfAnotherLegalFormOnlyStoresItsId()
    {
        // Person type 4, a Swedish corporation, is -1 on the server.
        AddWorkedExampleClient(BureauTypeCodeOfPersonType(4));
        // Name and customer number differ from the register's and the address is empty, so a
        // copied name, number or street would show below.
        TJuridicalPerson& parent = AddParent(QStringLiteral("K9"));
        parent.SetCompanyName(QStringLiteral("Moder AS"));
        m_connection->ImportClient(kLinkClientId);
        QCOMPARE(m_log->entries, QStringList{QStringLiteral("I4655 102")});
        QCOMPARE(parent.Name(), QStringLiteral("Moder AS"));
        QCOMPARE(parent.ClientNumber, QStringLiteral("K9"));
        QVERIFY(parent.Address.isEmpty());
        // The client is linked although nothing was copied, and neither the work area hook nor the
        // closing hook runs.
        QCOMPARE(GetVnGlo().ClientId, kLinkClientId);
        QVERIFY(m_shell.isEmpty());
    }

    void registeringWithoutCustomerNumberNeverLogsOn()
    {
        AddParent(QString());
        // Earlier calls may already have been counted, so the number is taken before registering
        // and compared afterwards.
        const int logons = m_bed.Store().CallCount(QStringLiteral("IBureauBasicFacade.3"));
        QVERIFY(!m_connection->RegisterGroup(QStringLiteral("/srv/kund/Nordlys.vtr")));
        QCOMPARE(m_log->entries, QStringList{QStringLiteral("I4534 99")});
        QCOMPARE(m_bed.Store().CallCount(QStringLiteral("IBureauBasicFacade.3")), logons);
        QVERIFY(m_bed.Store().savedOperations.isEmpty());
    }

    void registeredGroupRecordsItsWorkItem()
    {
        AddWorkedExampleClient(10);
        // The store finds the operation by service id and stage id: -8,-25 gives 77, which returns
        // as the third field of the saved operation.
        m_bed.Store().operationIds[QStringLiteral("-8,-25")] = 77;
        // The register has no phone number yet, so the parent's is the client's work number.
        m_bed.Store().phoneNumbers.clear();
        TJuridicalPerson& parent = AddParent(QStringLiteral("K1001"));
        parent.Telephone = QStringLiteral("22123456");
        // RegisterGroup works on the client this id names. The parent was added by hand, without
        // the import that would have set it.
        GetVnGlo().ClientId = kLinkClientId;
        QVERIFY(m_connection->RegisterGroup(QStringLiteral("/srv/kund/Nordlys.vtr")));
        // The fields are client id, file, operation, period, note and user; the company name fills
        // the note.
        QCOMPARE(m_bed.Store().savedOperations,
                 QStringList{QStringLiteral("%1|/srv/kund/Nordlys.vtr|77|2021-01-01-2021-12-31|Nordlys Eiendom AS|user-ANNA")
                                 .arg(kLinkClientId)});
        // A work phone without "-" has no area; the whole text is the number.
        const TBureauObject work = m_bed.Store().phoneNumbers.value(kLinkClientId + QStringLiteral("|-1"));
        QCOMPARE(work.Text(F::Area), QString());
        QCOMPARE(work.Text(F::Number), QStringLiteral("22123456"));
        QCOMPARE(parent.PhoneRecordId1, work.Text(F::Id));
        // A parent without a street leaves the register's address as it was.
        QCOMPARE(m_bed.Store().addresses.value(kLinkClientId + QStringLiteral("|-1")).Text(F::Street),
                 QStringLiteral("Storgata 1"));
    }

    void saveStageAndFolderUseTheGroupsPeriod()
    {
        AddWorkedExampleClient(10);
        m_bed.Store().operationIds[QStringLiteral("-8,-25")] = 77;
        m_bed.Store().clientFolder = QStringLiteral("/srv/kund");
        AddParent(QStringLiteral("K1001"));
        // No client is linked yet, so the folder is empty text and not a lone delimiter.
        QVERIFY(m_connection->GetGroupFolder().isEmpty());
        GetVnGlo().ClientId = kLinkClientId;
        QCOMPARE(m_connection->GetGroupPeriodId(), QStringLiteral("2021-01-01-2021-12-31"));
        // The server's folder has no delimiter at its end; it is added, so that a file name can
        // follow directly.
        QCOMPARE(m_connection->GetGroupFolder(), QStringLiteral("/srv/kund/"));
        m_connection->SaveGroupStage(QStringLiteral("/srv/kund/Nordlys.vtr"));
        QCOMPARE(m_bed.Store().savedOperations.size(), 1);
        // Comparing the start is enough here: saving the stage writes one operation with id 77, as
        // registering does.
        QVERIFY(m_bed.Store().savedOperations.first().startsWith(kLinkClientId + QStringLiteral("|/srv/kund/Nordlys.vtr|77|")));
    }

    // Answer 6 is Yes and 7 is No. The first row answers No and the path is written all the same,
    // so the answer was not used. The last row answers Yes and the old path stays, so the setting
    // stops the check before the question.
    void launchPath_data()
    {
        QTest::addColumn<bool>("programKey");
        QTest::addColumn<QString>("storedPath");
        QTest::addColumn<bool>("checkSetting");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expectEntries");
        QTest::addColumn<bool>("expectCurrent");
        QTest::newRow("register key only: written without asking") << false << QString() << true << 7 << QStringList{} << true;
        QTest::newRow("path differs, Yes") << true << QStringLiteral("/old/vantrel") << true << 6 << QStringList{"?422"} << true;
        QTest::newRow("path differs, No") << true << QStringLiteral("/old/vantrel") << true << 7 << QStringList{"?422"} << false;
        QTest::newRow("path differs, check off") << true << QStringLiteral("/old/vantrel") << false << 6 << QStringList{} << false;
    }
    void launchPath()
    {
        QFETCH(bool, programKey);
        QFETCH(QString, storedPath);
        QFETCH(bool, checkSetting);
        QFETCH(int, answer);
        QFETCH(QStringList, expectEntries);
        QFETCH(bool, expectCurrent);
        // Init has to come before GetInstance. The setting is written in each row, because it
        // decides whether a differing path is asked about.
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QStringLiteral("ANNA"));
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("RoderuZodurido"), QStringLiteral("CheckLaunchPath"), false,
                                              checkSetting);
        const QString base = QStringLiteral("SOFTWARE\\Tormelund Lavrenk\\Roderuzodurido\\");
        // The program's key is named after the running executable without its extension, so the
        // test does not depend on what the test binary is called.
        const QString key = base + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        {
            // The block closes this registry object before the connection opens the keys itself.
            // With programKey false just the base key is made, the case in which the path is
            // written unasked.
            vn::Registry registry(vn::RegistryHive::CurrentUser);
            registry.OpenKey(programKey ? key : base, true);
            if (programKey)
                registry.WriteString(QStringLiteral("ExecPath"), storedPath);
        }
        m_log->answer = answer;
        m_connection->CheckLaunchPath();
        QCOMPARE(m_log->entries, expectEntries);
        vn::Registry registry(vn::RegistryHive::CurrentUser, true);
        // Must succeed in the first row too, where the program key did not exist before, so
        // CheckLaunchPath has created it there.
        QVERIFY(registry.OpenKeyReadOnly(key));
        QCOMPARE(registry.ReadString(QStringLiteral("ExecPath")) == QCoreApplication::applicationFilePath(), expectCurrent);
        // Removes the keys and the settings object, so that the next row starts from the registry
        // state it sets up itself.
        vn::Registry cleanup(vn::RegistryHive::CurrentUser);
        cleanup.DeleteKey(base);
        TZOLSettings::FreeInstance();
    }
};

VN_TEST_CLASS(TstVnVorakConnection);
#include "tst_VnVorakConnection.moc"
