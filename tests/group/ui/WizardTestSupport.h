#pragma once

// The new-group wizard's surroundings for the tests: a fixed clock, SIE reading with recorded
// messages and questions, a folder of SIE fixtures, and K3 prompts answered from a script.

#include "import/ImportTestSupport.h"
#include "group/PlacementTestSupport.h"

#include "System/Base/DateTimeValue.h"
#include "group/Broadcast.h"
#include "group/CompanyListHooks.h"
#include "group/VnSettings.h"

#include <QTemporaryDir>

namespace wizardtest {

// The K3 prompts and checks as a script: dates to give, and what was asked.
class K3Script : public IGroupK3Handler
{
public:
    K3Script() { SetGroupK3Handler(this); }
    ~K3Script() override { SetGroupK3Handler(nullptr); }

    QString AskAcquisitionDate(const QString& caption, const QString& defaultDate) override
    {
        Asked << caption + u'|' + defaultDate;
        return Dates.isEmpty() ? QString() : Dates.takeFirst();
    }
    bool RequireAcquisitionDate(const QString& caption, QString& date) override
    {
        Required << caption;
        date = Dates.isEmpty() ? QString() : Dates.takeFirst();
        return !date.isEmpty();
    }
    bool CheckK3Dates(TCompanyList&, TJuridicalPerson*, bool) override { return true; }
    bool CheckGroupK3Dates(TCompanyList&, bool interactive) override
    {
        GroupChecks += interactive ? 1 : 0;
        return true;
    }
    bool SwitchGroupToK3(TCompanyList&, const QString&) override { return true; }
    bool CheckWizardK3Dates(const std::vector<TK3DateEntry>&, bool) override
    {
        WizardChecks += 1;
        return WizardCheckAnswer;
    }
    void ApplyK3ToCompany(IGroupRoot&, TJuridicalPerson&) override {}
    void SynchronizeAcquisition(IGroupRoot&) override {}

    QStringList Dates;
    QStringList Asked;
    QStringList Required;
    int GroupChecks = 0;
    int WizardChecks = 0;
    bool WizardCheckAnswer = true;
};

// A group document with a company list and the two statement layouts, each with one row that
// takes the accounts of both interval sets (the Norwegian chart and BAS): balance accounts
// 1000-2999, result accounts 3000-8999.
class LayoutRoot : public grouptest::ListRoot
{
public:
    LayoutRoot()
    {
        BalanceRow = Balance.AddTextRow(QStringLiteral("B"), QStringLiteral("1000-2999"));
        IncomeRow = Income.AddTextRow(QStringLiteral("R"), QStringLiteral("3000-8999"));
        grouptest::TestLayout::SetIntervals(BalanceRow, QStringLiteral("1000-2999"), 0);
        grouptest::TestLayout::SetIntervals(IncomeRow, QStringLiteral("3000-8999"), 0);
    }
    TVnRowManager* IncomeLayout() override { return &Income; }
    TVnRowManager* BalanceLayout() override { return &Balance; }

    grouptest::TestLayout Income{this, kLayoutIncome};
    grouptest::TestLayout Balance{this, kLayoutBalance};
    TRMRow* BalanceRow = nullptr;
    TRMRow* IncomeRow = nullptr;
};

// A test's world: 15 June 2026, the SIE fixtures in the SIE import folder, Norwegian rules.
class WizardWorld
{
public:
    WizardWorld()
    {
        m_previousClock = vn::SetClock([] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
        for (const QString& name : QDir(importtest::SieFixturesDir()).entryList(QDir::Files))
            QFile::copy(importtest::SieFixturesDir() + u'/' + name, Sie.path() + u'/' + name);
        SetSieImportFolder(Sie.path() + u'/');
        SetSaveFolder(Empty.path() + u'/');
        SetYearEndFilesFolder(Empty.path() + u'/');
        Root.Hub.AddListener(this, QByteArray("events"), [this](int event, void*) { Events << event; });
    }
    ~WizardWorld()
    {
        Root.Hub.RemoveListener(this, QByteArray("events"));
        vn::SetClock(std::move(m_previousClock));
    }
    int EventCount(int event) const { return int(Events.count(event)); }

    importtest::ImportRecorder Recorder;
    K3Script K3;
    QTemporaryDir Sie;
    QTemporaryDir Empty;
    LayoutRoot Root;
    QList<int> Events;

private:
    std::function<QDateTime()> m_previousClock;
};

} // namespace wizardtest
