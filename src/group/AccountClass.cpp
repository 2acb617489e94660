#include "group/AccountClass.h"

#include "group/GroupRoot.h"
#include "group/GroupStream.h"

namespace {

QString ClassLetter(uint8_t AccountClass)
{
    switch (AccountClass) {
    case kAccountIncome: return QStringLiteral("R");
    case kAccountBalance: return QStringLiteral("B");
    default: return QStringLiteral("N");
    }
}

} // namespace

uint8_t DefaultAccountClass(int32_t Number)
{
    for (int32_t scale = 100; scale <= 100000; scale *= 10) {
        if (Number >= scale && Number < 3 * scale)
            return kAccountBalance;
        if (Number >= 3 * scale && Number < 10 * scale)
            return kAccountIncome;
    }
    return kAccountNeither;
}

bool IsValidAccountNumber(int64_t Number)
{
    return Number >= 100 && Number <= 999999999;
}

TAccountClass::TAccountClass(IGroupRoot* Root_) : Root(Root_) {}

std::unique_ptr<TAccountClass> TAccountClass::CreateCopy(const TAccountClass& Source)
{
    return std::make_unique<TAccountClass>(Source);
}

void TPreparedRates::Prepare(const TCurrencyTranslationForm* table, const QString& currency)
{
    Table = table;
    if (!table)
        return;
    for (size_t kind = 0; kind < ByKind.size(); ++kind)
        ByKind[kind] = table->PrepareRate(currency, uint8_t(kind));
}

TTranslationResult TAccountClass::TranslateBalance(const QString& Currency) const
{
    return TranslateBalance(Currency, TPreparedRates{});
}

TTranslationResult TAccountClass::TranslateBalance(const QString& Currency, const TPreparedRates& Rates) const
{
    TTranslationResult r;
    r.Ok = true;
    r.Value = Balance;
    if (ExplicitRate != 0) {
        r.Value = ExplicitRate * Balance;
        return r;
    }
    TCurrencyTranslationForm* table = Root ? Root->CurrencyTable() : nullptr;
    if (!Root)
        return r;
    if (!table) {
        // A document without a currency table can translate only its own currency.
        r.Ok = false;
        r.Problem = TCurrencyProblem::UnknownCurrency;
        return r;
    }
    if (Rates.Table == table && RateKind < Rates.ByKind.size())
        r = Rates.ByKind[RateKind].Apply(Balance);
    else
        r = table->TranslateChecked(Currency, RateKind, Balance);
    if (!r.Ok)
        r.Value = Balance;
    return r;
}

void TAccountClass::SaveToStream(QIODevice& Stream) const
{
    SaveThroughGroupWriter(*this, Stream);
}

void TAccountClass::LoadFromStream(QIODevice& Stream)
{
    LoadThroughGroupReader(*this, Stream, QStringLiteral("TAccountClass.LoadFromStream"));
}

void TAccountClass::SaveToStream(TGroupWriter& w) const
{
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
