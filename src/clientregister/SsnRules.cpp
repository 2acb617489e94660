/*
 * Selects which country's number rules apply and gives the rest of the program short calls that
 * normalise, convert and classify a number by them. A manager built on first use holds one shared
 * rule set per locale, and a single selector object keeps the one in force, starting with Swedish.
 * A text is normalised first, which also settles its kind, and conversion and person type then
 * work from that pair. The locale and the year source are shared by the whole process, so changing
 * either alters later answers everywhere.
 */
#include "clientregister/SsnRules.h"

#include "clientregister/SsnRulesImpl.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "platform/Exception.h"

#include <QDate>

namespace {
// Well above the twelve characters of the longest normalised number, so the cut to this length
// never shortens one.
constexpr int kSsnTextLength = 255;
constexpr int kBadSsnMessage = 1714;

std::function<int()>& CurrentYearSource()
{
    static std::function<int()> source;
    return source;
}
} // namespace

void SetSsnCurrentYearSource(std::function<int()> source)
{
    // An empty function restores the calendar year, because SsnCurrentYear tests the source before
    // calling it.
    CurrentYearSource() = std::move(source);
}

int SsnCurrentYear()
{
    return CurrentYearSource() ? CurrentYearSource()() : QDate::currentDate().year();
}

// FindByLocale returns the first match, so the order here would decide if two rule sets ever
// shared a locale.
TSsnRuleManager::TSsnRuleManager()
{
    m_rules.push_back(std::make_shared<TSsnRulesSVEImpl>());
    m_rules.push_back(std::make_shared<TSsnRulesNORImpl>());
    m_rules.push_back(std::make_shared<TSsnRulesNoneImpl>(QStringLiteral("English US"), 1033));
    m_rules.push_back(std::make_shared<TSsnRulesDANImpl>());
    m_rules.push_back(std::make_shared<TSsnRulesNoneImpl>(QStringLiteral("Dutch"), 1043));
}

std::shared_ptr<ISsnRules> TSsnRuleManager::FindByLocale(int lcid) const
{
    for (const auto& rules : m_rules) {
        if (rules->GetLocaleId() == lcid)
            return rules;
    }
    return nullptr;
}

TSsnRuleManager& SsnRuleManager()
{
    static TSsnRuleManager manager;
    return manager;
}

void TSsnNumber::SetText(const QString& text)
{
    QString normalised = text;
    int kind = 0;
    if (SsnRules().Current().NormalizeAny(normalised, kSsnTextLength, kind)) {
        Text = normalised;
        Kind = kind;
    } else {
        Text.clear();
        Kind = 0;
    }
}

TSsnRules::TSsnRules()
{
    // Going through SetLocale fills both the rules and the allowed characters, so m_current is
    // never null once the object exists.
    SetLocale(1053);
}

void TSsnRules::SetLocale(int lcid)
{
    // An unknown locale keeps the rules in force, so no later check meets rules without an
    // implementation.
    auto rules = SsnRuleManager().FindByLocale(lcid);
    if (!rules)
        throw Exception(QStringLiteral("No SsnRules implementation matching locale: was found."));
    m_current = std::move(rules);
    AllowedCharacters = m_current->GetAllowedCharacters();
}

int TSsnRules::GetKindCount() const
{
    return m_current->GetKindCount();
}

QString TSsnRules::GetFormatMask(int kind) const
{
    if (kind < 1 || kind > GetKindCount())
        return {};
    return m_current->GetFormatMask(kind);
}

bool TSsnRules::Parse(TSsnNumber& number, const QString& text) const
{
    number.SetText(text);
    return number.IsValid();
}

// Changes the number as well as returning the text: an empty conversion result leaves the number
// invalid with kind 0.
QString TSsnRules::ConvertNumber(TSsnNumber& number, int toKind) const
{
    QString result;
    m_current->ConvertKind(number.Kind, number.Text, toKind, result);
    if (!result.isEmpty()) {
        number.Text = result;
        number.Kind = toKind;
    } else {
        number.Text.clear();
        number.Kind = 0;
    }
    return result;
}

bool TSsnRules::GetPersonType(const TSsnNumber& number, int& personType) const
{
    return m_current->GetPersonType(number.Text, number.Kind, personType);
}

TSsnRules& SsnRules()
{
    static TSsnRules rules;
    return rules;
}

bool NormalizeSsn(QString& text, bool report)
{
    int kind = 0;
    const bool valid = SsnRules().Current().NormalizeAny(text, kSsnTextLength, kind);
    if (!valid) {
        // Needed for countries without number rules, whose NormalizeAny refuses the text but
        // leaves it as it was.
        text.clear();
        if (report)
            ShowMsg(TZOLMessageKind::Information, kBadSsnMessage, GetMessageText(kBadSsnMessage));
    }
    return valid;
}

bool NormalizeSsnOfCountry(QString& text, int lcid, bool report)
{
    if (const std::shared_ptr<ISsnRules> rules = SsnRuleManager().FindByLocale(lcid)) {
        // The first attempt works on a copy, since a failed NormalizeAny may empty its text and
        // the rules in force must still see the original. No message is shown until those rules
        // have refused it too.
        QString normalised = text;
        int kind = 0;
        if (rules->NormalizeAny(normalised, kSsnTextLength, kind)) {
            text = normalised;
            return true;
        }
    }
    return NormalizeSsn(text, report);
}

QString ConvertSsn(const QString& text, int toKind)
{
    TSsnNumber number;
    // An invalid text reaches the conversion as an empty text of kind 0, which gives an empty
    // result under each of the rule sets.
    number.SetText(text);
    return SsnRules().ConvertNumber(number, toKind);
}

int GetSsnPersonType(const QString& text)
{
    TSsnNumber number;
    number.SetText(text);
    int personType = 0;
    return SsnRules().GetPersonType(number, personType) ? personType : 0;
}
