/*
 * Keeps the special equity entries of one company: the year's result, retained earnings and
 * reserves. The constructor builds them with fixed ids and texts, and the result is then read in
 * one of two ways, from a single entry when the company's accounts are in row mode or by summing
 * the accounts that match the result intervals. The stream methods write and read the parts in one
 * fixed order, so a change to one side needs the same change in the other.
 */
#include "group/EquityRowHandling.h"

#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "platform/Text8.h"

const QString kYearResultAccountId = QStringLiteral("SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}");
const QString kRetainedEarningsRowId = QStringLiteral("{3f374f33-baf4-4699-92b8-ab30d67ab525}");
const QString kReservesRowId = QStringLiteral("{63400dc7-c679-4357-a084-9b5debe26c01}");
const QString kFixedK3RowGuid = QStringLiteral("{E9110CAA-CAF3-48D6-9020-AB6DD6EB46CB}");
const QString kSpecialRowGuid = QStringLiteral("{216608B4-BFAC-4581-8440-D423400AAE12}");
const QString kTranslationDifferenceText = QStringLiteral("Omregningsdifferanse");

namespace {
const QString kYearResultText = QStringLiteral("Årets resultat");
}

bool IsOrdinaryRow(const QString& rowGuid)
{
    return rowGuid != kSpecialRowGuid && rowGuid != kFixedK3RowGuid;
}

TSpecialRowHandling::TSpecialRowHandling(IGroupRoot* root, TJuridicalPerson* company)
    : m_root(root), m_company(company)
{
    m_yearResultAccount = std::make_unique<TAccountClass>(root);
    m_yearResultAccount->Name = kYearResultText;
    m_yearResultAccount->AccountClass = kAccountNeither;
    m_yearResultAccount->Id = kYearResultAccountId;
    m_yearResultIntervals = std::make_unique<TIntervalInfoList>();
    m_yearResultIntervals->ParseIntervals(QStringLiteral("2099"), false);

    m_retainedEarnings = std::make_unique<TSortedAccountList>(root);
    // Sorting is switched off before the entries are added, so the list keeps them in the order of
    // these calls.
    m_retainedEarnings->SetSorted(false);
    m_retainedEarnings->AddPseudoAccount(kRetainedEarningsRowId,
                                         QStringLiteral("Balanserade vinstmedel exklusive årets resultat"), 0,
                                         kAccountNeither);
    m_retainedEarnings->AddPseudoAccount(QString(), kYearResultText, 0, kAccountNeither);

    m_reserves = std::make_unique<TSortedAccountList>(root);
    m_reserves->SetSorted(false);
    m_reserves->AddPseudoAccount(kReservesRowId, QStringLiteral("Reserver exklusive Omräkningsreserv"), 0,
                                 kAccountNeither);
    m_reserves->AddPseudoAccount(kTranslationReserveRowGuid, QStringLiteral("Omräkningsreserv"), 0,
                                 kAccountNeither);
    // Reset comes last because it notifies the company, and by then the account, the intervals and
    // both lists exist.
    Reset();
}

void TSpecialRowHandling::Reset()
{
    if (m_root && m_company && m_root->IsK3Group())
        m_company->NotifyAccountsReplaced();
}

double TSpecialRowHandling::TranslationReserve() const
{
    if (!m_company || !m_company->Accounts().RowMode() || m_reserves->Count() == 0)
        return 0;
    return m_reserves->Items(0)->GetTranslatedBalance(m_company->GetCurrency());
}

QString TSpecialRowHandling::YearResultIntervalsText() const
{
    return m_yearResultIntervals->IntervalsText();
}

// The old intervals are gone even when the new text fails to parse, so a caller that may need them
// back must take YearResultIntervalsText() first.
bool TSpecialRowHandling::SetYearResultIntervals(const QString& text)
{
    m_yearResultIntervals->Clear(false);
    return m_yearResultIntervals->ParseIntervals(text, false);
}

double TSpecialRowHandling::YearResult() const
{
    if (!m_company)
        return 0;
    const TSortedAccountList& accounts = m_company->Accounts();
    // In row mode the result stands in one entry, so the intervals play no part.
    if (accounts.RowMode())
        return m_yearResultAccount->GetTranslatedBalance(m_company->GetCurrency());
    double sum = 0;
    for (int i = 0; i < accounts.Count(); ++i) {
        const TAccountClass* account = accounts.Items(i);
        // With the default interval 2099, account 2099 is added to the sum and account 2098 is
        // passed over.
        if (m_yearResultIntervals->Matches(QString::number(account->Number), true))
            sum += account->GetTranslatedBalance(accounts.Currency());
    }
    return sum;
}

void TSpecialRowHandling::SaveToStream(TGroupWriter& w) const
{
    m_yearResultAccount->SaveToStream(w);
    const QByteArray intervals = vn::ToText8(m_yearResultIntervals->IntervalsText());
    // The length counts the encoded bytes and not the characters of the QString, so the text has
    // to be encoded before its length is written.
    w.WriteInt32(int32_t(intervals.size()));
    w.WriteBytes(intervals);
    m_retainedEarnings->SaveToStream(w);
    m_reserves->SaveToStream(w);
}

void TSpecialRowHandling::LoadFromStream(TGroupReader& r)
{
    m_yearResultAccount->LoadFromStream(r);
    const QString intervals = r.ReadString();
    m_yearResultIntervals->Clear(false);
    // An empty text is accepted and leaves no intervals, while a text that does not parse fails
    // the load.
    if (!intervals.isEmpty() && !m_yearResultIntervals->ParseIntervals(intervals, false))
        r.Fail(QStringLiteral("the year's result intervals \"%1\" do not read").arg(intervals));
    // The constructor has already put two entries in each list, so both are emptied before the
    // saved entries are read.
    m_retainedEarnings->Clear();
    m_reserves->Clear();
    m_retainedEarnings->LoadFromStream(r);
    m_reserves->LoadFromStream(r);
}

void TSpecialRowHandling::SaveToStream(QIODevice& stream) const
{
    TGroupWriter w(stream);
    SaveToStream(w);
}

void TSpecialRowHandling::LoadFromStream(QIODevice& stream)
{
    TGroupReader r(stream, QStringLiteral("TSpecialRowHandling.LoadFromStream"));
    LoadFromStream(r);
}
