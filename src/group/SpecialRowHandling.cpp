/*
 * Keeps a year-result account and two short lists of pseudo accounts, one for retained earnings
 * and one for reserves, on behalf of one company. The constructor builds them and then calls
 * Reset, which tells the company of a K3 group that its accounts were replaced. Saving and loading
 * pass the same four parts in the same order; the QIODevice overloads only wrap the device and
 * hand on to the others.
 */
#include "group/SpecialRowHandling.h"

#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"

const QString kYearResultAccountId = QStringLiteral("SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}");
const QString kRetainedEarningsRowId = QStringLiteral("{3f374f33-baf4-4699-92b8-ab30d67ab525}");
const QString kReservesRowId = QStringLiteral("{63400dc7-c679-4357-a084-9b5debe26c01}");
const QString kFixedK3RowGuid = QStringLiteral("{E9110CAA-CAF3-48D6-9020-AB6DD6EB46CB}");
const QString kSpecialRowGuid = QStringLiteral("{216608B4-BFAC-4581-8440-D423400AAE12}");
const QString kTranslationDifferenceText = QStringLiteral("Omregningsdifferanse");

namespace {
const QString kYearResultText = QStringLiteral("Årets resultat");
}

// The comparison is exact, so a GUID in another letter case counts as ordinary. The
// retained-earnings and reserves rows are ordinary too.
bool IsOrdinaryRow(const QString& RowGuid)
{
    return RowGuid != kSpecialRowGuid && RowGuid != kFixedK3RowGuid;
}

TSpecialRowHandling::TSpecialRowHandling(IGroupRoot* Root, TJuridicalPerson* Company)
    : m_root(Root), m_company(Company)
{
    m_yearResultAccount = std::make_unique<TAccountClass>(Root);
    m_yearResultAccount->Name = kYearResultText;
    m_yearResultAccount->AccountClass = kAccountNeither;
    m_yearResultAccount->Id = kYearResultAccountId;

    m_retainedEarnings = std::make_unique<TSortedAccountList>(Root);
    // Switched off before the rows go in, so that they keep the order in which they are added.
    m_retainedEarnings->SetSorted(false);
    m_retainedEarnings->AddPseudoAccount(kRetainedEarningsRowId,
                                         QStringLiteral("Balanserade vinstmedel exklusive årets resultat"), 0,
                                         kAccountNeither);
    m_retainedEarnings->AddPseudoAccount(QString(), kYearResultText, 0, kAccountNeither);

    m_reserves = std::make_unique<TSortedAccountList>(Root);
    m_reserves->SetSorted(false);
    m_reserves->AddPseudoAccount(kReservesRowId, QStringLiteral("Reserver exklusive Omräkningsreserv"), 0,
                                 kAccountNeither);
    m_reserves->AddPseudoAccount(kTranslationReserveRowGuid, QStringLiteral("Omräkningsreserv"), 0,
                                 kAccountNeither);
    Reset();
}

void TSpecialRowHandling::Reset()
{
    // Balances and lists stay as they are; without a root or company nothing happens.
    if (m_root && m_company && m_root->IsK3Group())
        m_company->NotifyAccountsReplaced();
}

double TSpecialRowHandling::TranslationReserve() const
{
    if (!m_company || !m_company->Accounts().RowMode() || m_reserves->Count() == 0)
        return 0;
    return m_reserves->Items(0)->GetTranslatedBalance(m_company->GetCurrency());
}

void TSpecialRowHandling::SaveToStream(TGroupWriter& w) const
{
    m_yearResultAccount->SaveToStream(w);
    const QByteArray intervals = ToText8(m_yearResultIntervals);
    // The length counts the encoded bytes, so it is taken after the conversion and not from the
    // string.
    w.WriteInt32(int32_t(intervals.size()));
    w.WriteBytes(intervals);
    m_retainedEarnings->SaveToStream(w);
    m_reserves->SaveToStream(w);
}

void TSpecialRowHandling::LoadFromStream(TGroupReader& r)
{
    m_yearResultAccount->LoadFromStream(r);
    m_yearResultIntervals = r.ReadString();
    // Drops the rows the constructor added before the stored ones are read. Clear leaves the sort
    // setting alone, so the lists remain unsorted.
    m_retainedEarnings->Clear();
    m_reserves->Clear();
    m_retainedEarnings->LoadFromStream(r);
    m_reserves->LoadFromStream(r);
}

void TSpecialRowHandling::SaveToStream(QIODevice& Stream) const
{
    TGroupWriter w(Stream);
    SaveToStream(w);
}

void TSpecialRowHandling::LoadFromStream(QIODevice& Stream)
{
    TGroupReader r(Stream, QStringLiteral("TSpecialRowHandling.LoadFromStream"));
    LoadFromStream(r);
}
