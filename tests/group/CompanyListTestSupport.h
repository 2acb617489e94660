#pragma once

// A group document that holds a company list, a company-file reader for the tests, and the
// recorders of what the list sends and asks.

#include "GroupTestSupport.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"

#include <QFile>
#include <memory>

namespace grouptest {

// A group root whose company facts answer from its company list.
class ListRoot : public IGroupRoot
{
public:
    ListRoot() : Table(TCurrencyTranslationForm::NoStandardFile{}), List(std::make_unique<TCompanyList>(this)) {}

    TBroadcast* Broadcast() override { return &Hub; }
    TCurrencyTranslationForm* CurrencyTable() override { return &Table; }
    int RootId() const override { return 7; }
    TCompanyList* CompanyList() const override { return List.get(); }
    bool IsBureauDocument() const override { return Bureau; }
    void SetBureauDocument(bool Value) override { Bureau = Value; }
    bool HasBalanceLayout() const override { return false; }
    QString CurrencyDiffRowGuid() const override { return DiffRowGuid; }
    QString CurrencyDiffRowText() const override { return {}; }
    void SetCurrencyDiffRowGuid(const QString& Guid) override { DiffRowGuid = Guid; }
    void CollectSaldoRows(const QString&, TAvsIndSaldoRowInfoList&) override {}

    TBroadcast Hub;
    TCurrencyTranslationForm Table;
    bool Bureau = false;
    QString DiffRowGuid;
    // Last, so that it goes before the hub it is subscribed to.
    std::unique_ptr<TCompanyList> List;
};

// A company of the root, made as the company-file readers make them: id, name and period, and
// accounts by number (account mode) with their balances.
inline std::unique_ptr<TJuridicalPerson> MakeCompany(IGroupRoot* Root, const QString& Id, const QString& Name,
                                                     const std::vector<std::pair<int32_t, double>>& Accounts = {},
                                                     const QString& Period = QStringLiteral("01072009-30062010"))
{
    auto company = std::make_unique<TJuridicalPerson>(Root);
    company->SetCompanyId(Id);
    company->SetCompanyName(Name);
    company->Period = Period;
    TSortedAccountList list(Root);
    list.SetRowMode(false);
    list.SetSorted(true);
    for (auto [number, balance] : Accounts) {
        auto account = std::make_unique<TAccountClass>(Root);
        account->Number = number;
        account->Balance = balance;
        account->AccountClass = DefaultAccountClass(number);
        list.Insert(std::move(account));
    }
    company->SetAccounts(list);
    return company;
}

// Answers the group model's questions from a script and records them as "number parameter".
class QuestionScript
{
public:
    explicit QuestionScript(int Answer = kGroupAnswerNo) : DefaultAnswer(Answer)
    {
        m_previous = SetGroupQuestionHandler([this](const TGroupQuestion& q) {
            Asked << QStringLiteral("%1 %2").arg(q.Number).arg(q.Parameter);
            return Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
        });
    }
    ~QuestionScript() { SetGroupQuestionHandler(std::move(m_previous)); }
    QList<int> Answers;
    int DefaultAnswer;
    QStringList Asked;

private:
    TGroupQuestionHandler m_previous;
};

// The company-file reader of the tests: the identity from "#ORGNR" and "#FNAMN" and one account
// per "#UB 0" and "#RES 0" line. Records the files it read with their bytes.
class ReaderDouble
{
public:
    ReaderDouble()
    {
        m_previous = SetReadCompanyFileHook([this](const QString& fileName, TJuridicalPerson& company, uint8_t) {
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QByteArray bytes = file.readAll();
            Read << fileName;
            ReadBytes << bytes;
            TSortedAccountList accounts(company.Root());
            accounts.SetRowMode(false);
            accounts.SetSorted(true);
            for (const QByteArray& raw : bytes.split('\n')) {
                const QStringList f = QString::fromLatin1(raw).simplified().split(u' ');
                if (f.value(0) == u"#ORGNR")
                    company.SetCompanyId(f.value(1));
                else if (f.value(0) == u"#FNAMN")
                    company.SetCompanyName(f.mid(1).join(u' ').remove(u'"'));
                else if ((f.value(0) == u"#UB" || f.value(0) == u"#RES") && f.value(1) == u"0") {
                    auto account = std::make_unique<TAccountClass>(company.Root());
                    account->Number = f.value(2).toInt();
                    account->Balance = f.value(3).toDouble();
                    accounts.Insert(std::move(account));
                }
            }
            company.SetAccounts(accounts);
            return !company.CompanyId().isEmpty();
        });
    }
    ~ReaderDouble() { SetReadCompanyFileHook(std::move(m_previous)); }
    QStringList Read;
    QList<QByteArray> ReadBytes;

private:
    TReadCompanyFileHook m_previous;
};

// Records the companies the company data dialog was shown for and answers with Result.
class DialogDouble
{
public:
    explicit DialogDouble(bool Result_ = true) : Result(Result_)
    {
        m_previous = SetShowCompanyDataDialogHook([this](TJuridicalPerson& company, IGroupRoot*) {
            Shown << company.CompanyId();
            if (Edit)
                Edit(company);
            return Result;
        });
    }
    ~DialogDouble() { SetShowCompanyDataDialogHook(std::move(m_previous)); }
    bool Result;
    std::function<void(TJuridicalPerson&)> Edit;
    QStringList Shown;

private:
    TShowCompanyDataDialogHook m_previous;
};

} // namespace grouptest
