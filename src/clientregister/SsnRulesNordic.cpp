// Number rules of Norway, Denmark and Sweden.
#include "clientregister/SsnRulesImpl.h"

#include "platform/Exception.h"

#include <QDate>
#include <array>

namespace {

QString WithoutChars(QString text, const QString& chars)
{
    for (const QChar c : chars)
        text.remove(c);
    return text;
}

// True for an empty text, so callers test the length as well. Only 0 to 9 pass, not the digits of
// other scripts, which keeps the subtraction in DigitAt correct.
bool SsnAllDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Checks neither the index nor the character; callers first make sure that the text is long enough
// and holds digits.
int DigitAt(const QString& text, int index)
{
    return text.at(index).unicode() - u'0';
}

// Weighted sum of the leading digits, checked against the digit that follows them: the rest r of
// the sum by 11 must not be 1, and the check digit is 11 - r (0 when r is 0).
template <std::size_t N>
bool Mod11Valid(const QString& digits, const std::array<int, N>& weights)
{
    // With the Norwegian organisation weights, 80000000 gives 8 * 3 = 24 and rest 2, so the check
    // digit must be 9 and 800000009 passes.
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += DigitAt(digits, int(i)) * weights[i];
    const int rest = sum % 11;
    // A rest of 1 would call for the check digit 10, which one digit cannot hold.
    if (rest == 1)
        return false;
    const int check = rest == 0 ? 0 : 11 - rest;
    return DigitAt(digits, int(N)) == check;
}

// Reads a run of digits; raises as the platform's integer conversion does for anything else.
int ReadSsnInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt alone would also take a sign or surrounding blanks, such as "+5"; the digit test
    // refuses those.
    if (!ok || !SsnAllDigits(text))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

// ---- Norway and Denmark ---------------------------------------------------------------------

bool TSsnRulesMod11Base::IsKindCompatible(int kindA, int kindB) const
{
    // Only person against organisation is refused. Kind 3, and even an unknown kind, goes with
    // everything.
    return !((kindA == 1 && kindB == 2) || (kindA == 2 && kindB == 1));
}

bool TSsnRulesMod11Base::Normalize(QString& text, int maxLength, int kind) const
{
    QString candidate = text;
    bool valid = false;
    if (kind == 1) {
        valid = CheckPerson(candidate);
    } else if (kind == 2) {
        valid = CheckOrganisation(candidate);
    } else {
        valid = CheckPerson(candidate);
        if (!valid) {
            candidate = text;
            valid = CheckOrganisation(candidate);
        }
    }
    // An invalid number empties the caller's text. A valid one is cut after the check, so a small
    // maxLength can return true with a shortened number.
    text = valid ? candidate.left(maxLength) : QString();
    return valid;
}

namespace {
// The number read as the first kind of the country it is valid for; text cleared when none is.
bool NormalizeAsFirstKind(const ISsnRules& rules, QString& text, int maxLength, int& kind)
{
    // Each kind starts from the original text, because a failed Normalize may have rewritten its
    // copy. On failure the caller's kind keeps its old value.
    for (int k = 1; k <= rules.GetKindCount(); ++k) {
        QString candidate = text;
        if (rules.Normalize(candidate, maxLength, k)) {
            text = candidate;
            kind = k;
            return true;
        }
    }
    text.clear();
    return false;
}

} // namespace

bool TSsnRulesMod11Base::NormalizeAny(QString& text, int maxLength, int& kind) const
{
    return NormalizeAsFirstKind(*this, text, maxLength, kind);
}

bool TSsnRulesMod11Base::IsOrganisationNumber(const QString& text, int kind) const
{
    QString normalised = text;
    if (!Normalize(normalised, 255, kind))
        return false;
    if (kind == 2)
        return true;
    if (kind == 1)
        return false;
    // Reached for kinds such as 3, where either check may have succeeded: a Norwegian organisation
    // has 9 characters, a person 12.
    return normalised.length() == OrganisationLength();
}

bool TSsnRulesMod11Base::IsMale(const QString& text, int kind) const
{
    QString normalised = text;
    // False also covers invalid and organisation numbers, so it must not be read as female.
    if (!Normalize(normalised, 255, kind) || IsOrganisationNumber(text, kind))
        return false;
    const int index = SexDigitIndex();
    return normalised.length() > index && DigitAt(normalised, index) % 2 == 1;
}

bool TSsnRulesMod11Base::GetBirthDate(const QString& text, int kind, TZolDate& date) const
{
    const QString person = BirthDateText(text, kind);
    // For Norway this is where an organisation number ends up, since converting kind 2 to kind 1
    // gives an empty text.
    if (person.isEmpty()) {
        date.Clear();
        return false;
    }
    const int day = ReadSsnInt(person.mid(0, 2));
    const int month = ReadSsnInt(person.mid(2, 2));
    const int twoDigitYear = ReadSsnInt(person.mid(4, 2));
    // The value is dropped; the call is there to raise EConvertError when these three characters
    // are not digits. Denmark's FullYear reads only the first of them.
    ReadSsnInt(person.mid(7, 3));
    return date.SetDate(FullYear(twoDigitYear, person), month, day);
}

QString TSsnRulesNORImpl::GetFormatMask(int kind) const
{
    switch (kind) {
    case 1: return QStringLiteral("DDMMYY NNNNN");
    case 2: return QStringLiteral("NNNNNNNNN");
    case 3: return QStringLiteral("Organ/Person");
    default: return {};
    }
}

bool TSsnRulesNORImpl::CheckPerson(QString& text) const
{
    const QString compact = WithoutChars(text, QStringLiteral(" "));
    QString digits;
    QString normalised;
    // Both accepted layouts end up 12 characters long with the separator at index 6, so later
    // reads by position work for either. A hyphen is kept, while plain digits get a space.
    if (compact.length() == 11) {
        digits = compact;
        normalised = compact.left(6) + u' ' + compact.mid(6);
    } else if (compact.length() == 12 && compact.at(6) == u'-') {
        digits = compact.left(6) + compact.mid(7);
        normalised = compact;
    } else {
        return false;
    }
    if (!SsnAllDigits(digits))
        return false;
    static constexpr std::array<int, 9> kFirstWeights{3, 7, 6, 1, 8, 9, 4, 5, 2};
    static constexpr std::array<int, 10> kSecondWeights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    // The first weights check the tenth digit from the nine before it; the second include that
    // tenth digit and check the eleventh. The date itself is not tested here.
    if (!Mod11Valid(digits, kFirstWeights) || !Mod11Valid(digits, kSecondWeights))
        return false;
    text = normalised;
    return true;
}

bool TSsnRulesNORImpl::CheckOrganisation(QString& text) const
{
    const QString compact = WithoutChars(text, QStringLiteral(" "));
    // An organisation number must begin with 8 or 9, whatever its check digit says.
    if (compact.length() != 9 || !SsnAllDigits(compact) || (compact.at(0) != u'8' && compact.at(0) != u'9'))
        return false;
    static constexpr std::array<int, 8> kWeights{3, 2, 7, 6, 5, 4, 3, 2};
    if (!Mod11Valid(compact, kWeights))
        return false;
    text = compact;
    return true;
}

void TSsnRulesNORImpl::ConvertKind(int fromKind, const QString& text, int toKind, QString& result) const
{
    // Kinds 1 and 2 pass unchanged to a compatible kind. From kind 3 the length decides: a
    // 12-character person number does not fit the 9 characters of kind 2 and gives an empty
    // result.
    if (!IsKindCompatible(fromKind, toKind))
        result.clear();
    else if (fromKind == toKind || fromKind == 1 || fromKind == 2)
        result = text;
    else
        result = text.length() <= GetMaxLength(toKind) ? text : QString();
}

QString TSsnRulesNORImpl::BirthDateText(const QString& text, int kind) const
{
    QString person;
    ConvertKind(kind, text, 1, person);
    return person;
}

// The century follows the individual number (digits 7-9) as the population register assigns it.
int TSsnRulesNORImpl::FullYear(int twoDigitYear, const QString& text) const
{
    const int individual = ReadSsnInt(text.mid(7, 3));
    // Individual numbers up to 499 mean the 1900s for any year. Above that the year matters too:
    // 600 with year 60 gives 1860, but 600 with year 05 gives 2005.
    if (individual <= 499)
        return 1900 + twoDigitYear;
    if (individual <= 749 && twoDigitYear >= 54)
        return 1800 + twoDigitYear;
    // Has to come before the test for 900 and up: 950 with year 05 is 2005, while 950 with year 45
    // falls through and becomes 1945.
    if (twoDigitYear <= 39)
        return 2000 + twoDigitYear;
    if (individual >= 900)
        return 1900 + twoDigitYear;
    // Left here are numbers 500 to 899 with years from 40: 800 with year 70 gives 1870.
    return (twoDigitYear < 55 ? 2000 : 1800) + twoDigitYear;
}

QString TSsnRulesDANImpl::GetFormatMask(int kind) const
{
    switch (kind) {
    case 1: return QStringLiteral("DDMMYY NNNN");
    case 2: return QStringLiteral("NNNNNNNN");
    default: return {};
    }
}

bool TSsnRulesDANImpl::CheckPerson(QString& text) const
{
    // Blanks and hyphens are dropped wherever they stand, so "DDMMYY-NNNN" and ten plain digits
    // normalise to the same text.
    const QString compact = WithoutChars(text, QStringLiteral(" -"));
    if (compact.length() != 10 || !SsnAllDigits(compact))
        return false;
    // Two-digit years fall in the hundred years around today, as the platform's date conversion
    // places them; only the validity of the day matters here.
    const int yy = DigitAt(compact, 4) * 10 + DigitAt(compact, 5);
    // With 2025 as this year the pivot is 1975: year 80 stays 1980, while year 10 starts as 1910,
    // lies below the pivot and becomes 2010.
    const int pivot = SsnCurrentYear() - 50;
    int year = pivot / 100 * 100 + yy;
    if (year < pivot)
        year += 100;
    // A person number is accepted on its date alone, with no modulus-11 test. This year only
    // serves the date check; the birth year comes from FullYear.
    if (!QDate::isValid(year, DigitAt(compact, 2) * 10 + DigitAt(compact, 3), DigitAt(compact, 0) * 10 + DigitAt(compact, 1)))
        return false;
    // The space at index 6 puts the serial digits at 7 to 10, where FullYear and SexDigitIndex
    // expect them.
    text = compact.left(6) + u' ' + compact.mid(6);
    return true;
}

bool TSsnRulesDANImpl::CheckOrganisation(QString& text) const
{
    const QString compact = WithoutChars(text, QStringLiteral(" "));
    if (compact.length() != 8 || !SsnAllDigits(compact))
        return false;
    // Seven weights, with the eighth digit as the check digit. Unlike in Norway, the first digit
    // is free.
    static constexpr std::array<int, 7> kWeights{2, 7, 6, 5, 4, 3, 2};
    if (!Mod11Valid(compact, kWeights))
        return false;
    text = compact;
    return true;
}

// The century follows the seventh digit (the first serial digit) by the register's table.
int TSsnRulesDANImpl::FullYear(int twoDigitYear, const QString& text) const
{
    // Index 7 is the seventh digit, because the separator sits at index 6.
    const int seventh = ReadSsnInt(text.mid(7, 1));
    if (seventh <= 3)
        return 1900 + twoDigitYear;
    // With 4 or 9, year 36 gives 2036 and year 37 gives 1937. With 5 to 8 the limit is 57: year 57
    // gives 2057 and year 58 gives 1858.
    if (seventh == 4 || seventh == 9)
        return (twoDigitYear <= 36 ? 2000 : 1900) + twoDigitYear;
    return (twoDigitYear <= 57 ? 2000 : 1800) + twoDigitYear;
}

// ---- Sweden ---------------------------------------------------------------------------------

namespace {

// The century of a two-digit year: the hundred years ending with this year.
int SwedishCenturyBase(int twoDigitYear)
{
    // In 2025, year 25 belongs to 2000 and year 26 to 1900, so the result never lies in the
    // future.
    const int thisYear = SsnCurrentYear();
    int base = thisYear / 100 * 100;
    if (thisYear % 100 < twoDigitYear)
        base -= 100;
    return base;
}

// Luhn over the ten digits of "YYMMDD-NNNN".
bool SwedishLuhnValid(const QString& digits)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        int value = DigitAt(digits, i);
        // Every other digit is doubled, starting with the first; taking 9 from a two-digit product
        // equals adding its digits. For 811228-9874 the sum is 46, so the check digit is 10 - 6 =
        // 4.
        if (i % 2 == 0) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
    }
    const int check = DigitAt(digits, 9);
    // When the sum ends in 0 the right side is 10, so a check digit of 0 has to count as 10.
    return (check == 0 ? 10 : check) == 10 - sum % 10;
}

} // namespace

bool TSsnRulesSVEImpl::IsKindCompatible(int kindA, int kindB) const
{
    // Stricter than the Norwegian and Danish rule: kind 0, which marks an invalid number, is
    // compatible with nothing.
    return (kindA == 1 || kindA == 2) && (kindB == 1 || kindB == 2);
}

QString TSsnRulesSVEImpl::GetFormatMask(int kind) const
{
    switch (kind) {
    case 1: return QStringLiteral("ÅÅMMDD-XXXX");
    case 2: return QStringLiteral("SSÅÅMMDDXXXX");
    default: return {};
    }
}

bool TSsnRulesSVEImpl::NormalizeSteps(QString& text, int kind) const
{
    QString t = WithoutChars(text, QStringLiteral(" "));
    if (t.length() == 12) {
        // The prefix 16 marks an organisation, not a birth year, and always gives a hyphen; read
        // as a year it would give a plus.
        if (t.startsWith(QStringLiteral("16"))) {
            t = t.mid(2, 6) + u'-' + t.mid(8, 4);
        } else {
            bool ok = false;
            const int year = t.left(4).toInt(&ok);
            if (!ok || !SsnAllDigits(t.left(4))) {
                text.clear();
                return false;
            }
            // The short form has no century, so the separator carries it: in 2025, 1926 gives a
            // hyphen and 1925 a plus.
            t = t.mid(2, 6) + (SsnCurrentYear() - year < 100 ? u'-' : u'+') + t.mid(8, 4);
        }
    }
    if (!t.contains(u'-') && !t.contains(u'+')) {
        if (t.length() == 10 && SsnAllDigits(t)) {
            // Ten bare digits say nothing about the century and are taken as the hyphen form.
            t.insert(6, u'-');
        } else if (!t.isEmpty()) {
            text = t;
            return false;
        }
    }
    // An empty text counts as valid, so an empty field brings up no message in NormalizeSsn.
    // Methods that index the result must therefore check its length.
    if (t.isEmpty()) {
        text = t;
        return true;
    }
    const qsizetype minus = t.indexOf(u'-');
    const qsizetype plus = t.indexOf(u'+');
    // indexOf gives -1 for a missing separator, so the smaller index is used only when both are
    // present. A second separator further on fails the digit test below.
    const qsizetype first = minus < 0 ? plus : (plus < 0 ? minus : std::min(minus, plus));
    if (t.length() != 11 || first != 6) {
        text = t;
        return false;
    }
    const QString digits = t.left(6) + t.mid(7, 4);
    if (!SsnAllDigits(digits)) {
        text.clear();
        return false;
    }
    const bool valid = SwedishLuhnValid(digits);
    if (kind == 2) {
        QString twelve;
        // ConvertKind checks for an organisation by normalising as kind 1, which skips this branch
        // and so ends the recursion. The long form is written even when the check digit is wrong.
        ConvertKind(1, t, 2, twelve);
        t = twelve;
    }
    text = t;
    return valid;
}

bool TSsnRulesSVEImpl::Normalize(QString& text, int maxLength, int kind) const
{
    const bool valid = NormalizeSteps(text, kind);
    // The text is cut after failure too, and is not always emptied, unlike in the Norwegian and
    // Danish Normalize.
    text = text.left(maxLength);
    return valid;
}

bool TSsnRulesSVEImpl::NormalizeAny(QString& text, int maxLength, int& kind) const
{
    // Validity does not depend on the kind here, so a valid number is reported as kind 1 in the
    // short form, even when it was given with twelve digits.
    return NormalizeAsFirstKind(*this, text, maxLength, kind);
}

bool TSsnRulesSVEImpl::IsOrganisationNumber(const QString& text, int kind) const
{
    QString normalised = text;
    if (!Normalize(normalised, 255, kind))
        return false;
    // The month position holds 20 or more in an organisation number.
    if (kind == 1)
        return normalised.length() > 2 && normalised.at(2) > u'1';
    if (kind == 2)
        return normalised.length() > 4 && normalised.at(4) > u'1';
    return false;
}

bool TSsnRulesSVEImpl::IsMale(const QString& text, int kind) const
{
    QString normalised = text;
    if (!Normalize(normalised, 255, kind) || IsOrganisationNumber(text, kind))
        return false;
    // Both indexes point at the third of the last four digits: in 811228-9874 and 198112289874 it
    // is 7, which is odd and so male.
    const int index = normalised.length() == 12 ? 10 : 9;
    return normalised.length() > index && DigitAt(normalised, index) % 2 == 1;
}

bool TSsnRulesSVEImpl::GetBirthDate(const QString& text, int kind, TZolDate& date) const
{
    QString twelve = text;
    if (kind == 1)
        ConvertKind(1, text, 2, twelve);
    bool okYear = false, okMonth = false, okDay = false;
    const int year = twelve.left(4).toInt(&okYear);
    const int month = twelve.mid(4, 2).toInt(&okMonth);
    const int day = twelve.mid(6, 2).toInt(&okDay);
    // A failed conversion leaves an empty text and ends here. Bad characters give false and a
    // cleared date, where the Norwegian and Danish method raises EConvertError. The check digit is
    // not tested.
    if (twelve.length() < 8 || !SsnAllDigits(twelve.left(8)) || !okYear || !okMonth || !okDay ||
        !date.SetDate(year, month, day)) {
        date.Clear();
        return false;
    }
    return true;
}

void TSsnRulesSVEImpl::ConvertKind(int fromKind, const QString& source, int toKind, QString& result) const
{
    // A copy, because callers may pass one text as source and result.
    const QString text = source;
    result.clear();
    if (!IsKindCompatible(fromKind, toKind))
        return;
    if (fromKind == toKind) {
        result = text;
        return;
    }
    if (fromKind == 1) {
        // Eleven characters are needed for the separator at index 6 and the four digits after it.
        if (text.length() < 11 || !SsnAllDigits(text.left(2)))
            return;
        const int yy = text.left(2).toInt();
        // In 2025, "250101+" gives 2000 - 100 + 25 = 1925 and "250101-" gives 2025. An
        // organisation with a hyphen gets 1600 added, which produces the prefix 16 that the way
        // back looks for.
        const QChar separator = text.at(6);
        int year = 0;
        if (separator == u'+')
            year = yy + SwedishCenturyBase(yy) - 100;
        else if (separator == u'-')
            year = IsOrganisationNumber(text, 1) ? yy + 1600 : yy + SwedishCenturyBase(yy);
        else
            return;
        result = QString::number(year) + text.mid(2, 4) + text.mid(7, 4);
        return;
    }
    if (text.isEmpty())
        return;
    if (text.startsWith(QStringLiteral("16"))) {
        result = text.mid(2, 6) + u'-' + text.mid(8, 4);
        return;
    }
    bool ok = false;
    const int year = text.left(4).toInt(&ok);
    // Uses the same limit of 100 years as NormalizeSteps, so a person number keeps its separator
    // when converted to the long form and back within the same year.
    const bool recent = !ok || SsnCurrentYear() - year < 100;
    result = text.mid(2, 6) + (recent ? u'-' : u'+') + text.mid(8, 4);
}

bool TSsnRulesSVEImpl::GetPersonType(const QString& text, int, int& personType) const
{
    personType = 0;
    QString t = text;
    int kind = 0;
    // NormalizeAny accepts an empty text, so emptiness is tested separately before characters are
    // read by position. The caller's kind is ignored, as the text is normalised afresh.
    if (!NormalizeAny(t, 255, kind) || t.isEmpty())
        return false;
    if (t.length() == 12)
        ConvertKind(2, t, 1, t);
    const QString lead = t.left(4);
    // The order matters: 8844 must be caught before the test for a leading 8, and the month test
    // must precede those on the first digit. 811228-9874 has month 12 and gives 2, although it
    // starts with 8.
    if (lead.startsWith(QStringLiteral("516")) || lead == QStringLiteral("8844"))
        personType = 1;
    else if (t.at(2) < u'1' || (t.at(2) == u'1' && t.at(3) <= u'2'))
        personType = 2;
    else if (lead.startsWith(QStringLiteral("55")))
        personType = 3;
    else if (t.at(0) == u'6')
        personType = 12;
    else if (t.at(0) == u'7')
        personType = 5;
    else if (t.at(0) == u'8')
        personType = 6;
    else if (lead.startsWith(QStringLiteral("91")) || lead.startsWith(QStringLiteral("96")))
        personType = 4;
    else
        personType = 1;
    return true;
}
