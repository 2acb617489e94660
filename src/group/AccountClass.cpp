/*
 * Translates account balances by the rate that applies, and writes and reads accounts as a text
 * block followed by binary fields. A rate on the account itself goes before the root's currency
 * table, whose rates can be prepared once and reused for many accounts. The class of an account
 * without a stored letter follows from its number.
 */
#include "group/AccountClass.h"

#include "group/GroupRoot.h"
#include "group/GroupStream.h"

namespace {

QString ClassLetter(uint8_t accountClass)
{
    switch (accountClass) {
    case kAccountIncome: return QStringLiteral("R");
    case kAccountBalance: return QStringLiteral("B");
    default: return QStringLiteral("N");
    }
}

} // namespace

// For three to six digits the first digit decides: 1 or 2 means balance, 3 to 9 income. 2999 falls
// in 1000 to 2999 and is a balance account, 3000 an income account; 99 and 1000000 match no scale
// and are neither.
uint8_t DefaultAccountClass(int32_t number)
{
    for (int32_t scale = 100; scale <= 100000; scale *= 10) {
        if (number >= scale && number < 3 * scale)
            return kAccountBalance;
        if (number >= 3 * scale && number < 10 * scale)
            return kAccountIncome;
    }
    return kAccountNeither;
}

// Takes 64 bits so that a number can be checked before it is narrowed; the upper limit fits the
// 32-bit Number.
bool IsValidAccountNumber(int64_t number)
{
    return number >= 100 && number <= 999999999;
}

TAccountClass::TAccountClass(IGroupRoot* root) : Root(root) {}

std::unique_ptr<TAccountClass> TAccountClass::CreateCopy(const TAccountClass& source)
{
    return std::make_unique<TAccountClass>(source);
}

// The rates hold for this one currency, yet TranslateBalance compares only the table, so the
// caller must pass it the same currency. With a null table ByKind stays as it was, and
// TranslateBalance does not use it.
void TPreparedRates::Prepare(const TCurrencyTranslationForm* table, const QString& currency)
{
    Table = table;
    if (!table)
        return;
    for (size_t kind = 0; kind < ByKind.size(); ++kind)
        ByKind[kind] = table->PrepareRate(currency, uint8_t(kind));
}

TTranslationResult TAccountClass::TranslateBalance(const QString& currency) const
{
    return TranslateBalance(currency, TPreparedRates{});
}

TTranslationResult TAccountClass::TranslateBalance(const QString& currency, const TPreparedRates& rates) const
{
    TTranslationResult r;
    r.Ok = true;
    r.Value = Balance;
    // A typed rate beats all others: 1.5 on a balance of 200 gives 300, without a look at the
    // table.
    if (ExplicitRate != 0) {
        r.Value = ExplicitRate * Balance;
        return r;
    }
    // The table's own rate (EK) is the user's choice for the account, as a rate typed is.
    if (CarriedRate > 0 && RateKind != kRateOwn) {
        r.Value = CarriedRate * Balance;
        return r;
    }
    TCurrencyTranslationForm* table = Root ? Root->CurrencyTable() : nullptr;
    // An account without a root keeps its balance untranslated, and that counts as success.
    if (!Root)
        return r;
    if (!table) {
        // A document without a currency table can translate only its own currency.
        r.Ok = false;
        r.Problem = TCurrencyProblem::UnknownCurrency;
        return r;
    }
    // Prepared rates serve only the table they came from; the size check sends a kind beyond the
    // array to the table itself.
    if (rates.Table == table && RateKind < rates.ByKind.size())
        r = rates.ByKind[RateKind].Apply(Balance);
    else
        r = table->TranslateChecked(currency, RateKind, Balance);
    // A failed translation still carries the untranslated balance, so callers must look at Ok.
    if (!r.Ok)
        r.Value = Balance;
    return r;
}

void TAccountClass::SaveToStream(QIODevice& stream) const
{
    SaveThroughGroupWriter(*this, stream);
}

void TAccountClass::LoadFromStream(QIODevice& stream)
{
    LoadThroughGroupReader(*this, stream, QStringLiteral("TAccountClass.LoadFromStream"));
}

void TAccountClass::SaveToStream(TGroupWriter& w) const
{
    // The field order here is the file format, and the reading side must match it step by step.
    w.WriteTextBlock({Name.left(255), Id, ClassLetter(AccountClass)});
    w.WriteDouble(ExplicitRate);
    w.WriteByte(RateKind);
    w.WriteInt32(Number);
    w.WriteDouble(Balance);
    w.WriteInt32(Order);
}

void TAccountClass::LoadFromStream(TGroupReader& r)
{
    const QStringList lines = r.ReadTextBlock();
    ExplicitRate = r.ReadDouble();
    RateKind = r.ReadByte();
    Number = r.ReadInt32();
    Balance = r.ReadDouble();
    Order = r.ReadInt32();
    // The stored name holds at most 255 characters, as the writer cuts it.
    Name = lines.value(0).left(255);
    Id = lines.value(1);
    // A letter other than R, B or N leaves the class as it was.
    if (lines.size() == 3) {
        const QString letter = lines[2];
        if (letter == u"R")
            AccountClass = kAccountIncome;
        else if (letter == u"B")
            AccountClass = kAccountBalance;
        else if (letter == u"N")
            AccountClass = kAccountNeither;
    } else {
        // Older files have two lines and no class letter.
        AccountClass = DefaultAccountClass(Number);
    }
}

// Makes equal names share one string buffer: the first one seen is kept, and a later equal name
// with its own buffer is replaced by the kept copy. The text itself does not change.
void TAccountNames::Share(QString& name)
{
    if (name.isEmpty())
        return;
    const auto kept = m_names.constFind(name);
    if (kept == m_names.constEnd())
        m_names.insert(name);
    else if (kept->constData() != name.constData())
        name = *kept;
}
