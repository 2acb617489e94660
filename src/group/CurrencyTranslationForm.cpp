/*
 * Keeps a currency table as parallel text lists and uses it to translate amounts into the group
 * currency. PrepareRate checks and parses the texts, and TPreparedRate::Apply does the arithmetic;
 * the other translation methods build on these two. All rates lie in one list of three blocks, a
 * layout that RatePosition, AddCurrency and ReadTable must share. Edits change the working lists,
 * while CommitTable and RevertTable copy them to and from the saved ones. A failed load leaves a
 * table marked as not valid that holds one placeholder currency.
 */
#include "group/CurrencyTranslationForm.h"

#include "group/GroupMessages.h"
#include "group/GroupStream.h"
#include "System/Base/ZolGlobal.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {

const QString kStandardFile = QStringLiteral("Curry.dat");
// The edition's group currency: the Norwegian edition reports in kroner, which is also the
// currency a new account list starts with.
const QString kDefaultGroupCurrency = QStringLiteral("NOK");

} // namespace

// The return after the switch serves values outside the enum, which give an empty text just as
// None does.
QString CurrencyProblemText(TCurrencyProblem problem)
{
    switch (problem) {
    case TCurrencyProblem::None: return {};
    case TCurrencyProblem::UnknownCurrency: return QStringLiteral("the currency is not in the currency table");
    case TCurrencyProblem::BadUnits: return QStringLiteral("the units of the currency cannot be read");
    case TCurrencyProblem::BadRate: return QStringLiteral("the rate of the currency cannot be read");
    case TCurrencyProblem::NoRate: return QStringLiteral("the currency has no rate (0 or less)");
    case TCurrencyProblem::BadRateKind: return QStringLiteral("unknown rate kind");
    }
    return {};
}

// Cleans the text first and then parses it: "1 234,5" becomes "1234.5". Since either sign counts
// as a decimal separator, "1.234,5" has two of them and is refused rather than guessed at. The
// value means something only when the result is true.
bool ReadRateText(const QString& text, double& value)
{
    QString t;
    t.reserve(text.size());
    int separators = 0;
    for (QChar c : text) {
        if (c.isSpace() || c == QChar(0x00A0))
            continue;
        if (c == u',' || c == u'.') {
            ++separators;
            c = u'.';
        }
        t.append(c);
    }
    if (t.isEmpty() || separators > 1)
        return false;
    for (QChar c : t) {
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+'))
            return false;
    }
    bool ok = false;
    value = t.toDouble(&ok); // QString::toDouble reads the C locale, whatever LANG says
    return ok && std::isfinite(value);
}

// Both ends are included. A NaN fails both comparisons and is therefore refused.
bool IsHeldRate(double ratePerUnit)
{
    constexpr double kSmallest = 1e-9, kLargest = 1e9;
    return ratePerUnit >= kSmallest && ratePerUnit <= kLargest;
}

// ---------------------------------------------------------------------------------------------

TCurrencyTranslationForm::TCurrencyTranslationForm(NoStandardFile)
    : m_groupCurrency(kDefaultGroupCurrency)
{
    const vn::FormatSettings& fs = vn::FormatSettings::Current();
    // These characters are only handed out through StripChars. ReadRateText does not use them and
    // still takes "." as a decimal separator.
    m_stripChars = QString(fs.ThousandSeparator) + u'.';
}

// When the standard file does not load, the placeholder from DisableTable stays in the working
// lists and nothing is committed.
TCurrencyTranslationForm::TCurrencyTranslationForm() : TCurrencyTranslationForm(NoStandardFile{})
{
    if (LoadStandardFile()) {
        // The committed state is the standard table; the first currency is current unless "USD"
        // is listed (the dialog's preselection).
        CommitTable();
        const int usd = IndexOf(QStringLiteral("USD"));
        m_currentIndex = usd >= 0 ? usd : 0;
    }
}

bool TCurrencyTranslationForm::IsGroupCurrency(const QString& currency) const
{
    return currency.trimmed().compare(m_groupCurrency, Qt::CaseInsensitive) == 0;
}

// Ignores case and blanks around the argument. The first match wins, and -1 means not listed.
int TCurrencyTranslationForm::IndexOf(const QString& abbreviation) const
{
    const QString key = abbreviation.trimmed();
    for (int i = 0; i < m_abbreviations.size(); ++i) {
        if (m_abbreviations[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The blocks lie in the order closing, average, own, which is not the numeric order of the rate
// kinds (average is 0, closing is 1). With 3 currencies, the one at index 1 has its closing rate
// at 1, its average rate at 4 and its own rate at 7. Stored tables use the same positions, so a
// new order would misread them.
int TCurrencyTranslationForm::RatePosition(int index, uint8_t rateKind) const
{
    const int n = Count();
    if (index < 0 || index >= n)
        return -1;
    switch (rateKind) {
    case kRateClosing: return index;
    case kRateAverage: return n + index;
    case kRateOwn: return 2 * n + index;
    default: return -1;
    }
}

QString TCurrencyTranslationForm::RateText(int index, uint8_t rateKind) const
{
    const int pos = RatePosition(index, rateKind);
    return pos >= 0 && pos < m_rates.size() ? m_rates[pos] : QString();
}

// An index or kind out of range is ignored without notice. The text is stored unchecked;
// PrepareRate judges it when it is used.
void TCurrencyTranslationForm::SetRateText(int index, uint8_t rateKind, const QString& text)
{
    const int pos = RatePosition(index, rateKind);
    if (pos >= 0 && pos < m_rates.size())
        m_rates[pos] = text;
}

// An unusable rate returns the prepared failure, so the reason reaches the caller with each
// amount.
TTranslationResult TPreparedRate::Apply(double amount) const
{
    if (!Usable)
        return Failure;
    TTranslationResult r;
    r.Ok = true;
    if (Identity) {
        r.Value = amount;
        return r;
    }
    // The rate applies to a whole number of units, and the sign is put back afterwards: rate 85.5
    // per 100 units turns -200 into -171.
    r.Value = Rate * std::fabs(amount) / Units;
    if (amount < 0)
        r.Value = -r.Value;
    return r;
}

// The checks run in a fixed order and the first that fails names the problem: currency, units,
// rate kind, rate text, rate size. A result can be applied to many amounts without parsing again,
// but it does not follow later changes to the table.
TPreparedRate TCurrencyTranslationForm::PrepareRate(const QString& abbreviation, uint8_t rateKind) const
{
    TPreparedRate p;
    auto fail = [&p](TCurrencyProblem problem) {
        p.Failure.Ok = false;
        p.Failure.Value = -1.0;
        p.Failure.Problem = problem;
        return p;
    };
    // Comes before the lookup, so the group currency needs no row in the table and its rate kind
    // is not checked.
    if (IsGroupCurrency(abbreviation)) {
        p.Usable = true;
        p.Identity = true;
        return p;
    }
    const int i = IndexOf(abbreviation);
    if (i < 0)
        return fail(TCurrencyProblem::UnknownCurrency);
    double units = 0;
    // Units must be a whole number above 0, which also rules out a division by zero in Apply.
    // "100,0" passes; "0,5" does not.
    if (!ReadRateText(m_units.value(i), units) || units <= 0 || units != std::floor(units))
        return fail(TCurrencyProblem::BadUnits);
    // Without this check an unknown kind would give an empty rate text and be reported as BadRate.
    if (rateKind > kRateOwn)
        return fail(TCurrencyProblem::BadRateKind);
    double rate = 0;
    if (!ReadRateText(RateText(i, rateKind), rate))
        return fail(TCurrencyProblem::BadRate);
    if (rate <= 0)
        return fail(TCurrencyProblem::NoRate);
    p.Usable = true;
    p.Rate = rate;
    p.Units = units;
    return p;
}

TTranslationResult TCurrencyTranslationForm::TranslateChecked(const QString& abbreviation, uint8_t rateKind,
                                                              double amount) const
{
    return PrepareRate(abbreviation, rateKind).Apply(amount);
}

bool TCurrencyTranslationForm::Translate(const QString& abbreviation, uint8_t rateKind, double amount,
                                         double& value) const
{
    const TTranslationResult r = TranslateChecked(abbreviation, rateKind, amount);
    value = r.Value;
    return r.Ok;
}

// Translating 1.0 gives rate / units, so 850 per 100 units is 8.5, and the group currency gives 1.
// Usable rates are above 0, so -1.0 cannot be mistaken for one.
double TCurrencyTranslationForm::GetRatePerUnit(const QString& abbreviation, uint8_t rateKind) const
{
    const TTranslationResult r = TranslateChecked(abbreviation, rateKind, 1.0);
    return r.Ok ? r.Value : -1.0;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The table starts with the version of the program that wrote it: a length byte and the version in
// at least six zero-filled bytes. A version of six characters or fewer takes the six bytes every
// earlier build wrote; a longer one ("2021.11") takes as many as it has, which its length byte
// tells, so that it is kept whole rather than cut to "2021.1".
constexpr int kVersionFieldWidth = 6;

// The text is cut to 255 bytes because its length has to fit in one byte.
void WriteVersionField(TGroupWriter& w, const QString& version)
{
    const QByteArray bytes = vn::ToText8(version).left(255);
    w.WriteByte(uint8_t(bytes.size()));
    w.WriteBytes(bytes + QByteArray(std::max<qsizetype>(0, kVersionFieldWidth - bytes.size()), '\0'));
}

// Must consume the same width as WriteVersionField wrote, padding included, or the fields after it
// would be read from the wrong place. For length 4 it takes six bytes and keeps four.
QString ReadVersionField(TGroupReader& r)
{
    const int length = r.ReadByte();
    return vn::FromText8(r.ReadBytes(std::max(length, kVersionFieldWidth)).left(length));
}

} // namespace

// A failure halfway leaves the bytes already written in the stream; the caller has to discard
// them, as SaveStandardFile does.
bool TCurrencyTranslationForm::SaveToStream(QIODevice& stream) const
{
    try {
        TGroupWriter w(stream);
        WriteVersionField(w, GetZOLGlobal().ShortVersion());
        // A table that could not be read holds only its placeholder, which is no currency. It is
        // written as an empty table, which the next open reads as it is: a table marked as not
        // valid would be refused at every open to come, whatever the user did since.
        w.WriteInt32(1);
        const int count = m_valid ? Count() : 0;
        w.WriteInt32(int32_t(count));
        for (int i = 0; i < count; ++i) {
            w.WriteString(m_names.value(i));
            w.WriteString(m_abbreviations.value(i));
            w.WriteString(m_units.value(i));
        }
        const QStringList rates = m_valid ? m_rates : QStringList();
        w.WriteInt32(int32_t(rates.size()));
        for (const QString& rate : rates)
            w.WriteString(rate);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Fills only the working lists and the stored version. The valid mark, the current index and the
// saved lists are left to the callers. Each failure leaves the four lists empty, so no half-read
// table remains.
bool TCurrencyTranslationForm::ReadTable(QIODevice& stream)
{
    m_names.clear();
    m_abbreviations.clear();
    m_units.clear();
    m_rates.clear();
    try {
        TGroupReader r(stream, QStringLiteral("TCurrencyTranslationForm.LoadFromStream"));
        m_storedVersion = ReadVersionField(r);
        if (r.ReadInt32() != 1)
            return false;
        // Every currency takes at least three 4-byte lengths, every rate one.
        const int32_t n = r.ReadInt32();
        // The count is checked against the remaining data before the loop, and the product is
        // formed in 64 bits because a damaged count times 12 can exceed 32 bits.
        if (n < 0 || qint64(n) * 12 > r.BytesLeft())
            r.Fail(QStringLiteral("currency count %1 exceeds the data").arg(n));
        for (int32_t i = 0; i < n; ++i) {
            m_names << r.ReadString();
            m_abbreviations << r.ReadString();
            m_units << r.ReadString();
        }
        const int32_t m = r.ReadInt32();
        // Rates are found by position (currency, then kind block): any other count would hand
        // every currency the wrong rates.
        if (m != 3 * n || qint64(m) * 4 > r.BytesLeft())
            r.Fail(QStringLiteral("rate count %1 does not fit %2 currencies").arg(m).arg(n));
        for (int32_t i = 0; i < m; ++i)
            m_rates << r.ReadString();
        return true;
    } catch (const Exception&) {
        m_names.clear();
        m_abbreviations.clear();
        m_units.clear();
        m_rates.clear();
        return false;
    }
}

// Success also commits, so a freshly loaded table does not count as modified. Failure replaces the
// working lists with the placeholder but leaves the saved lists as they were.
bool TCurrencyTranslationForm::LoadFromStream(QIODevice& stream)
{
    if (!ReadTable(stream)) {
        DisableTable();
        ShowGroupMessage(QStringLiteral("F3612"), 10014);
        return false;
    }
    EnableTable();
    CommitTable();
    return true;
}

QString TCurrencyTranslationForm::StandardFileName()
{
    return QDir(vn::ProgramDir()).filePath(kStandardFile);
}

// QSaveFile puts the new contents in place only on commit, so a failed write keeps the previous
// file.
bool TCurrencyTranslationForm::SaveStandardFile() const
{
    QSaveFile file(StandardFileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!SaveToStream(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Shows F3610 when the file cannot be opened and F3613 when its contents do not read. Unlike
// LoadFromStream it does not commit; the constructor does that itself.
bool TCurrencyTranslationForm::LoadStandardFile()
{
    QFile file(StandardFileName());
    if (!file.open(QIODevice::ReadOnly)) {
        DisableTable();
        ShowGroupMessage(QStringLiteral("F3610"), 31, kStandardFile);
        return false;
    }
    if (!ReadTable(file)) {
        DisableTable();
        ShowGroupMessage(QStringLiteral("F3613"), 31, kStandardFile);
        return false;
    }
    EnableTable();
    return true;
}

// ---------------------------------------------------------------------------------------------

void TCurrencyTranslationForm::Assign(const TCurrencyTranslationForm& source)
{
    m_names = source.m_names;
    m_abbreviations = source.m_abbreviations;
    m_units = source.m_units;
    m_rates = source.m_rates;
    m_savedNames = source.m_savedNames;
    m_savedAbbreviations = source.m_savedAbbreviations;
    m_savedUnits = source.m_savedUnits;
    m_savedRates = source.m_savedRates;
    m_stripChars = source.m_stripChars;
    m_groupCurrency = source.m_groupCurrency;
    HelpTopic = source.HelpTopic;
    AddHelpTopic = source.AddHelpTopic;
    m_valid = source.m_valid;
    m_currentIndex = source.m_currentIndex;
    // The test settings go back to their defaults instead of following the source.
    TestAmount = 0;
    ShowHints = true;
    TestRateKind = kRateClosing;
}

void TCurrencyTranslationForm::CommitTable()
{
    m_savedNames = m_names;
    m_savedAbbreviations = m_abbreviations;
    m_savedUnits = m_units;
    m_savedRates = m_rates;
}

// Restores the four lists only; the valid mark and the current index keep their values.
void TCurrencyTranslationForm::RevertTable()
{
    m_names = m_savedNames;
    m_abbreviations = m_savedAbbreviations;
    m_units = m_savedUnits;
    m_rates = m_savedRates;
}

// Compares texts, not numbers, so changing "1.0" to "1,0" counts as a modification.
bool TCurrencyTranslationForm::IsModified() const
{
    return m_names != m_savedNames || m_abbreviations != m_savedAbbreviations || m_units != m_savedUnits
           || m_rates != m_savedRates;
}

// The name is cut to 25 characters, the abbreviation is stored in capitals, and the new currency
// becomes the current one.
bool TCurrencyTranslationForm::AddCurrency(const QString& name, const QString& abbreviation, int units)
{
    const QString upper = abbreviation.toUpper();
    if (IndexOf(upper) >= 0)
        return false;
    m_names << name.left(25);
    m_abbreviations << upper;
    m_units << QString::number(units);
    const int n = Count();
    const int i = n - 1;
    // One "1" into each block, keeping the blocks (closing, average, own) in currency order.
    m_rates.insert(qMin<qsizetype>(i, m_rates.size()), QStringLiteral("1"));
    // Each position allows for the insertions before it. Going from 2 to 3 currencies, the new
    // entries land at 2, 5 and 8, the end of each block.
    m_rates.insert(qMin<qsizetype>(n + i, m_rates.size()), QStringLiteral("1"));
    m_rates.insert(qMin<qsizetype>(2 * n + i, m_rates.size()), QStringLiteral("1"));
    m_currentIndex = i;
    return true;
}

// Keeps the current index if it still fits the table; otherwise the first currency is chosen, or
// -1 for an empty table.
void TCurrencyTranslationForm::EnableTable()
{
    m_valid = true;
    if (m_currentIndex < 0 || m_currentIndex >= Count())
        m_currentIndex = Count() > 0 ? 0 : -1;
}

// Count is 1 afterwards, so callers must ask Valid to tell the placeholder from a real table.
void TCurrencyTranslationForm::DisableTable()
{
    m_valid = false;
    m_names.clear();
    m_abbreviations.clear();
    m_units.clear();
    m_rates.clear();
    // The lists have just been emptied, so the placeholder cannot be refused as a duplicate and
    // gets index 0.
    AddCurrency(QStringLiteral("Valutor saknas"), QStringLiteral("ERR"), 999);
}
