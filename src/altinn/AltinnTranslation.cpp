/*
 * Maps the translation table to and from XML and applies it to texts from Altinn. The class infos
 * describe the entries to the XML mapper, and one process-wide pointer holds the table in use. A
 * translation walks the entries in order, splits each pattern into parts, matches them against the
 * text and passes the captures, kept as "[Name]=value" lines, to the template. Until a table has
 * been set, both translate calls return false and hand the text back unchanged.
 */
#include "altinn/AltinnTranslation.h"

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnZip.h"

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

namespace {

const QString kTranslationUnit = QStringLiteral("AltinnTranslationXml");
const QString kTranslationExtension = QStringLiteral(".dat");
const QString kTranslationMember = QStringLiteral("AltinnTranslations.xml");

// Returns a reference to the pointer itself, so that the getter and the setter below work on the
// same slot.
TAltinnTranslationsXml*& HeldTranslations()
{
    static TAltinnTranslationsXml* translations = nullptr;
    return translations;
}

// One piece of a pattern; the text of a placeholder keeps its brackets, because captures and
// templates use it in that form.
struct TPatternPart
{
    QString text;
    bool literal = true;
};

// Literal runs, "*" and "[...]" placeholders, left to right. A "[" without a later "]" is
// literal text, so no pattern can keep the scan from ending.
std::vector<TPatternPart> SplitPattern(const QString& pattern)
{
    std::vector<TPatternPart> parts;
    QString literal;
    // Ends the current literal run. Empty runs are not stored, and a placeholder always separates
    // two literals, which the matching loop counts on.
    const auto flush = [&] {
        if (!literal.isEmpty())
            parts.push_back({std::exchange(literal, {}), true});
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Example: "Felt [Navn] *" gives the literal "Felt ", the placeholder "[Navn]", the
        // literal " " and the placeholder "*".
        const qsizetype close = c == u'[' ? pattern.indexOf(u']', i + 1) : -1;
        if (c == u'*') {
            flush();
            parts.push_back({QStringLiteral("*"), false});
        } else if (close >= 0) {
            flush();
            parts.push_back({pattern.mid(i, close - i + 1), false});
            // Jumps to the "]"; the loop's own increment then steps past it.
            i = close;
        } else {
            literal += c;
        }
    }
    flush();
    return parts;
}

// Only ASCII letters fold, as the messages are compared.
QString AsciiUpper(const QString& text)
{
    // The length must stay the same, since positions found in the folded text are used to cut
    // values out of the original one.
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return upper;
}

// The first line for the name wins. A placeholder that was not captured and one that captured
// nothing both give an empty string.
QString CapturedValue(const QStringList& captures, const QString& name)
{
    for (const QString& line : captures) {
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1);
    }
    return {};
}

} // namespace

TAltinnTranslationsXml* AltinnTranslations()
{
    return HeldTranslations();
}

// Nothing here deletes the old or the new table, so whoever frees the table in use must first set
// another one or null.
void SetAltinnTranslations(TAltinnTranslationsXml* translations)
{
    HeldTranslations() = translations;
}

const ClassInfo& TAltinnTranslationBaseMessageXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnTranslationBaseMessageXml;
        // The base class gets no factory, unlike the two entry classes derived from it; they
        // inherit these three properties through their parent class info.
        ClassInfo c("TAltinnTranslationBaseMessageXml", &TXmlObject::StaticClassInfo(), {}, kTranslationUnit);
        c.Add(MakeProperty("Msg", PropKind::String, &T::Msg, &T::SetMsg));
        c.Add(MakeProperty("Trans", PropKind::String, &T::Trans, &T::SetTrans));
        c.Add(MakeProperty("Solution", PropKind::String, &T::Solution, &T::SetSolution));
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnTranslationExceptionXml::StaticClassInfo()
{
    static const ClassInfo info("TAltinnTranslationExceptionXml", &TAltinnTranslationBaseMessageXml::StaticClassInfo(),
                                MakeFactory<TAltinnTranslationExceptionXml>(), kTranslationUnit);
    return info;
}

const ClassInfo& TAltinnTranslationMessageXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TAltinnTranslationMessageXml;
        ClassInfo c("TAltinnTranslationMessageXml", &TAltinnTranslationBaseMessageXml::StaticClassInfo(), MakeFactory<T>(),
                    kTranslationUnit);
        // The names stand in the order of the enum's values; keep the two in step.
        c.Add(MakeProperty("Kind", PropKind::Enumeration, &T::Kind, &T::SetKind)).WithNames({"tekPlain", "tekFieldRef"});
        return c;
    }();
    return info;
}

const ClassInfo& TAltinnTranslationsXml::StaticClassInfo()
{
    static const ClassInfo info("TAltinnTranslationsXml", &TXmlObject::StaticClassInfo(),
                                MakeFactory<TAltinnTranslationsXml>(), kTranslationUnit);
    return info;
}

void RegisterAltinnTranslationXmlClasses()
{
    RegisterXmlClasses({&TAltinnTranslationExceptionXml::StaticClassInfo(), &TAltinnTranslationMessageXml::StaticClassInfo()});
}

bool TAltinnTranslationsXml::CanContain(const TXmlObject& child) const
{
    return child.InheritsFrom(TAltinnTranslationExceptionXml::StaticClassInfo())
           || child.InheritsFrom(TAltinnTranslationMessageXml::StaticClassInfo());
}

void TAltinnTranslationsXml::LoadFromFile(const QString& fileName)
{
    // The test is case-sensitive, so a file ending in ".DAT" is read as plain XML.
    if (vn::altinn::HasPackedExtension(fileName, kTranslationExtension))
        vn::altinn::LoadFromZipMember(*this, fileName, kTranslationMember);
    else
        TXmlObject::LoadFromFile(fileName);
}

void TAltinnTranslationsXml::SaveToFile(const QString& fileName)
{
    if (vn::altinn::HasPackedExtension(fileName, kTranslationExtension))
        vn::altinn::SaveToZipMember(*this, fileName, kTranslationMember);
    else
        TXmlObject::SaveToFile(fileName);
}

int TAltinnTranslationsXml::ExceptionCount() const
{
    return CountChildrenOfClass(TAltinnTranslationExceptionXml::StaticClassInfo());
}

// The index counts exception entries only, from 0 to ExceptionCount() - 1. The cast relies on the
// lookup being limited to that class.
TAltinnTranslationExceptionXml* TAltinnTranslationsXml::Exception(int index) const
{
    return static_cast<TAltinnTranslationExceptionXml*>(
        FindChildOfClass(TAltinnTranslationExceptionXml::StaticClassInfo(), index));
}

int TAltinnTranslationsXml::MessageCount() const
{
    return CountChildrenOfClass(TAltinnTranslationMessageXml::StaticClassInfo());
}

TAltinnTranslationMessageXml* TAltinnTranslationsXml::Message(int index) const
{
    return static_cast<TAltinnTranslationMessageXml*>(FindChildOfClass(TAltinnTranslationMessageXml::StaticClassInfo(), index));
}

// --- matching ----------------------------------------------------------------------------------

bool TAltinnTranslation::MatchPattern(const QString& text, const QString& pattern, QStringList* captures)
{
    const std::vector<TPatternPart> parts = SplitPattern(pattern);
    const QString upperText = AsciiUpper(text);
    std::vector<qsizetype> positions;
    // The end of the last literal matched; the next part is looked for from here.
    qsizetype p = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].literal) {
            // A placeholder starts where the literal before it ended. How far it reaches is known
            // only once the next part has been placed.
            positions.push_back(p);
            continue;
        }
        // The earliest occurrence is taken and never reconsidered, so a placeholder gets the
        // shortest text that fits. With "Felt [Navn] mangler" and "Felt Sum mangler i skjema", the
        // literals are found at 0 and 8, and "[Navn]" gets the three characters from 5, "Sum".
        const qsizetype found = upperText.indexOf(AsciiUpper(parts[i].text), p);
        // Only a pattern that begins with a literal is tied to the start of the text; one that
        // begins with a placeholder may find its first literal further on.
        if (found < 0 || (i == 0 && found != 0))
            return false;
        positions.push_back(found);
        p = found + parts[i].text.size();
    }
    // Reached only on a full match, so a failed one leaves the caller's list as it was. An empty
    // pattern has no parts and matches every text.
    if (captures) {
        captures->clear();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].literal || parts[i].text == u"*")
                continue;
            // A value ends where the next part starts, or at the end of the text for the last
            // part. Of two placeholders side by side, both start at the same place, so the first
            // gets nothing and the second the text.
            const qsizetype end = i + 1 < parts.size() ? positions[i + 1] : text.size();
            captures->append(parts[i].text + u'=' + text.mid(positions[i], std::max<qsizetype>(0, end - positions[i])));
        }
    }
    return true;
}

QString TAltinnTranslation::FillTemplate(const QString& templ, const QStringList& captures)
{
    QString result = templ;
    for (const QString& line : captures) {
        // The first "]=" closes the placeholder, whose name cannot hold a "]", so a value
        // containing "]=" stays whole. For "[Navn]=Sum" the split is at 5, giving "[Navn]" and
        // "Sum".
        const qsizetype split = line.indexOf(QLatin1String("]="));
        if (split < 0)
            continue;
        result.replace(line.left(split + 1), line.mid(split + 2), Qt::CaseSensitive);
    }
    return result;
}

bool TAltinnTranslation::TranslateException(const QString& text, QString& result)
{
    // Set first, so that the caller has a text to show even when false is returned.
    result = text;
    const TAltinnTranslationsXml* table = AltinnTranslations();
    if (!table)
        return false;
    QStringList captures;
    for (int i = 0; i < table->ExceptionCount(); ++i) {
        const TAltinnTranslationExceptionXml* entry = table->Exception(i);
        if (MatchPattern(text, entry->Msg(), &captures)) {
            result = FillTemplate(entry->Trans(), captures);
            return true;
        }
    }
    return false;
}

bool TAltinnTranslation::TranslateMessage(const QString& text, QString& result, QString& path)
{
    result = text;
    const TAltinnTranslationsXml* table = AltinnTranslations();
    if (!table)
        return false;
    QStringList captures;
    for (int i = 0; i < table->MessageCount(); ++i) {
        const TAltinnTranslationMessageXml* entry = table->Message(i);
        if (!MatchPattern(text, entry->Msg(), &captures))
            continue;
        result = FillTemplate(entry->Trans(), captures);
        const TAltinnDefXml* definitions = AltinnDefinitions();
        // Without loaded definitions the message is still translated; only the path is not looked
        // up.
        if (entry->Kind() == tekFieldRef && definitions) {
            const QString fieldName = CapturedValue(captures, QStringLiteral("[FieldName]"));
            // A missing or non-numeric capture becomes 0, which skips the lookup by Orid.
            const int orid = CapturedValue(captures, QStringLiteral("[Orid]")).trimmed().toInt();
            const int schemaNo = CapturedValue(captures, QStringLiteral("[SchemaNo]")).trimmed().toInt();
            const TAltinnDefFieldXml* field = orid > 0 ? definitions->FindFieldByOrid(orid, schemaNo) : nullptr;
            // A captured name takes precedence: its lookup replaces the field found by Orid, even
            // when it finds none.
            if (!fieldName.isEmpty())
                field = definitions->FindFieldByName(fieldName, schemaNo);
            // With no field found the path keeps the value the caller gave it.
            if (field)
                path = field->GetPath();
        }
        return true;
    }
    return false;
}
