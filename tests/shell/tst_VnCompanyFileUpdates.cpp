#include "GroupFileTestSupport.h"
#include "common/TestSupport.h"

#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"

#include <QTemporaryDir>
#include <QTest>

namespace companyfileupdates {

using namespace shelltest;

const QString kSubGroupId = QStringLiteral("911111111");

// Answers the group model's questions from a list (No when it runs out) and records their texts.
class GroupQuestions
{
public:
    GroupQuestions()
    {
        m_previous = SetGroupQuestionHandler([this](const TGroupQuestion& question) {
            texts << question.Parameter;
            return answers.isEmpty() ? kGroupAnswerNo : answers.takeFirst();
        });
    }
    ~GroupQuestions() { SetGroupQuestionHandler(std::move(m_previous)); }
    QStringList texts;
    QList<int> answers;

private:
    TGroupQuestionHandler m_previous;
};

TJuridicalPerson* AddCompany(TVnRoot& root, const QString& id, bool parent)
{
    auto company = std::make_unique<TJuridicalPerson>(&root);
    company->SetCompanyId(id);
    company->SetCompanyName(QStringLiteral("Firma ") + id);
    company->Period = QStringLiteral("01012021-31122021");
    return root.GetCompanyList()->AddCompany(std::move(company), parent, false);
}

// A sub-group file, and a group file whose company "977777777" was read from it before it
// changed; with IdTaken another company of the group has the sub-group's organisation number.
void WriteGroups(const QString& folder, bool idTaken)
{
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    auto* subGroup = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
    QVERIFY(subGroup);
    AddCompany(*subGroup, kSubGroupId, true);
    QVERIFY(TDefaultStorageManager::SaveDocument(subGroup, folder + QStringLiteral("sub.vtr")));
    auto* group = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
    QVERIFY(group);
    AddCompany(*group, QStringLiteral("556000-0001"), true);
    TJuridicalPerson* company = AddCompany(*group, QStringLiteral("977777777"), false);
    company->ConsolidatedFile = folder + QStringLiteral("sub.vtr");
    company->ConsolidatedFileTime = QStringLiteral("2000-01-01 00:00:00");
    if (idTaken)
        AddCompany(*group, kSubGroupId, false);
    QVERIFY(TDefaultStorageManager::SaveDocument(group, folder + QStringLiteral("g.vtr")));
}

// The two files opened by the application, the questions answered from a list.
struct OpenedGroup
{
    OpenedGroup(bool idTaken, QList<int> answers, bool checkOn = true)
    {
        WriteGroups(dir.path() + u'/', idTaken);
        questions.answers = std::move(answers);
        app = TProtoPlatForm::Create<GroupFileApp>();
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("More"), QStringLiteral("CheckFileUpdatesOnStartup"), false,
                                              checkOn);
        root = app ? app->OpenGroupFile(QStringLiteral("g.vtr"), dir.path(), QString()) : nullptr;
    }
    ~OpenedGroup()
    {
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("More"), QStringLiteral("CheckFileUpdatesOnStartup"), false,
                                              true);
    }

    QTemporaryDir dir;
    GroupFileMessages messages;
    GroupQuestions questions;
    std::unique_ptr<GroupFileApp> app;
    TProtoRoot* root = nullptr;
};

// Opening a group file ends with the offer to update the companies whose files changed.
class TstVnCompanyFileUpdates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterGroupFileLibraries(); }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init() { ResetGroupFileGlobals(); }

    // Yes to the offer: the company takes the file's identity and its rows as accounts.
    void changedCompanyFileIsOfferedOnce()
    {
        OpenedGroup opened(false, {kGroupAnswerYes});
        QVERIFY(opened.root);
        QCOMPARE(opened.questions.texts.size(), 1);
        QVERIFY(opened.questions.texts[0].startsWith(QStringLiteral("Noen selskapsfiler i Harvedål er endret")));
        TJuridicalPerson* updated = opened.app->Group()->GetCompanyList()->FindCompany(kSubGroupId);
        QVERIFY(updated);
        // The new group's layouts come from the standard template: one account per value row.
        QVERIFY(updated->Accounts().Count() > 0);
        QVERIFY(updated->Accounts().RowMode());
        QVERIFY(!opened.app->Group()->GetCompanyList()->FindCompany(QStringLiteral("977777777")));
        QVERIFY(opened.messages.entries.isEmpty());
    }

    // With the setting off nothing is asked.
    void settingOffAsksNothing()
    {
        OpenedGroup opened(false, {kGroupAnswerYes}, false);
        QVERIFY(opened.root);
        QVERIFY(opened.questions.texts.isEmpty());
        QVERIFY(opened.app->Group()->GetCompanyList()->FindCompany(QStringLiteral("977777777")));
    }

    // A file that cannot be taken is reported with message 125; the group stays open, unchanged.
    void unusableCompanyFileLeavesTheGroupOpen()
    {
        OpenedGroup opened(true, {kGroupAnswerYes});
        QVERIFY(opened.root);
        QCOMPARE(opened.app->Count(), 1);
        QCOMPARE(opened.messages.entries,
                 QStringList{"F2503 125 sub.vtr har organisasjonsnummer 911111111, som et annet selskap i konsernet "
                             "allerede har."});
        QVERIFY(opened.app->Group()->GetCompanyList()->FindCompany(QStringLiteral("977777777")));
    }
};

VN_TEST_CLASS(TstVnCompanyFileUpdates);

} // namespace companyfileupdates

#include "tst_VnCompanyFileUpdates.moc"
