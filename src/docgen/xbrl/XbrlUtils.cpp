/*
 * Holds the helpers the taxonomy code shares: splitting names and hrefs, turning hrefs into file
 * paths and paths into comparison keys, reading XML nodes, comparing names and telling numeric
 * types from others. Apart from a collator kept per thread and constant tables they hold no state.
 * Paths pass through ResolveXbrlFile first, and XbrlFileKey then decides whether two of them are
 * the same file.
 */
#include "docgen/xbrl/XbrlUtils.h"

#include "docgen/xbrl/XbrlSchema.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcXbrlTrace, "vantrel.xbrl", QtWarningMsg)

void SplitQName(const QString& text, QString& prefix, QString& localPart)
{
    // Only the first colon splits: "abc:Cash" gives "abc" and "Cash", while "a:b:c" gives "a" and
    // "b:c".
    const qsizetype colon = text.indexOf(u':');
    prefix = colon < 0 ? QString() : text.left(colon);
    localPart = colon < 0 ? text : text.mid(colon + 1);
}

void SplitHref(const QString& href, QString& filePart, QString& fragment)
{
    // "s.xsd#abc_Cash" gives "s.xsd" and "abc_Cash". A bare "s.xsd" ends up in the fragment, so
    // callers must expect a file name there when the "#" is missing.
    const qsizetype hash = href.indexOf(u'#');
    filePart = hash < 0 ? QString() : href.left(hash);
    fragment = hash < 0 ? href : href.mid(hash + 1);
}

namespace {

// Whether the path lies below the folder once "..", "." and links are resolved.
bool XbrlWithinFolder(const QString& path, const QString& folder)
{
    const auto resolved = [](const QString& name) {
        const QString canonical = QFileInfo(name).canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist, so such a path is only
        // cleaned of "." and "..".
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(name).absoluteFilePath()) : canonical;
    };
    const QString base = resolved(folder);
    // The closing slash makes the prefix end at a folder name; without it "/pkg2/s.xsd" would pass
    // as lying below "/pkg".
    return resolved(path).startsWith(base.endsWith(u'/') ? base : base + u'/');
}

} // namespace

QString ResolveXbrlFile(const QString& href, const QString& folder, const QString& root)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A drive letter matches the pattern as well, so "C:/s.xsd" gives an empty result just as a
    // web address does.
    if (href.isEmpty() || scheme.match(href).hasMatch())
        return {};
    QString relative = href;
    relative.replace(u'\\', u'/');
    // The href is appended even if it starts with a slash, so it stays relative to the folder.
    // From "/pkg/a/", the href "..\b\s.xsd" becomes "/pkg/b/s.xsd". A fragment must be split off
    // beforehand, or it would count as part of the file name.
    const QString path = QDir::cleanPath(QFileInfo(folder + u'/' + relative).absoluteFilePath());
    // Tested before existence, so an href leading outside raises the error even when no such file
    // exists.
    if (!root.isEmpty() && !XbrlWithinFolder(path, root))
        throw EXbrlError(QStringLiteral("ResolveXbrlFile: %1 leads outside the folder %2").arg(href, root));
    return QFileInfo(path).isFile() ? path : QString();
}

QString XbrlFileKey(const QString& path)
{
    const QFileInfo info(path);
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(info.absoluteFilePath());
    return key.toLower();
}

bool SameXbrlFile(const QString& a, const QString& b)
{
    return XbrlFileKey(a) == XbrlFileKey(b);
}

QString XbrlFolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath() + u'/';
}

QString GetXbrlAttribute(const vn::XmlNode& element, const QString& localName)
{
    // A missing attribute and an empty one give the same result.
    for (vn::XmlAttribute attribute = element.FirstAttribute(); attribute; attribute = attribute.Next()) {
        if (attribute.LocalName() == localName)
            return attribute.Value();
    }
    return {};
}

vn::XmlNode XbrlFindNode(const vn::XmlNode& parent, const QString& name)
{
    // Looks at direct children only; when none fits, the result is a null node that tests as
    // false.
    for (vn::XmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
        if (child.IsElement() && (child.Name() == name || child.LocalName() == name))
            return child;
    }
    return {};
}

QString XbrlChildText(const vn::XmlNode& parent, const QString& name)
{
    const vn::XmlNode child = XbrlFindNode(parent, name);
    return child ? child.Text() : QString();
}

int XbrlLocaleCompare(const QString& a, const QString& b)
{
    // Loading compares many thousand names, so the collator is made once per message language.
    static thread_local int collatorLcid = -1;
    static thread_local QCollator collator;
    const int lcid = vn::FormatSettings::Current().Lcid;
    // The thread's first call and each change of message language build the collator anew; other
    // calls reuse it.
    if (lcid != collatorLcid) {
        collator = QCollator(QLocale(vn::LcidName(lcid)));
        collator.setCaseSensitivity(Qt::CaseSensitive);
        collatorLcid = lcid;
    }
    // The result is brought to -1, 0 or 1, and 0 is returned only for texts equal in every code
    // unit.
    const int result = collator.compare(a, b);
    if (result != 0)
        return result < 0 ? -1 : 1;
    // Texts the collator holds equal but that differ in their code units are still two names.
    const int exact = QString::compare(a, b, Qt::CaseSensitive);
    return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

void XbrlTrace(const char* format, const QString& argument)
{
    // The format is read in printf style and must take exactly one string, which is passed as
    // UTF-8.
    qCDebug(lcXbrlTrace, format, qUtf8Printable(argument));
}

namespace {

struct XbrlTypeFlag
{
    const char* Name;
    bool Numeric;
};

// The item types of XBRL 2.1 and a few of the types of the data-type registry, with whether
// values of that type take a unit and decimals.
const XbrlTypeFlag kXbrlTypeFlags[] = {
    {"byteItemType", true}, {"contextEntityType", true}, {"contextPeriodType", true},
    {"contextScenarioType", true}, {"decimalItemType", true}, {"doubleItemType", true},
    {"floatItemType", true}, {"fractionItemType", true}, {"intItemType", true},
    {"integerItemType", true}, {"longItemType", true}, {"measuresType", true},
    {"monetaryItemType", true}, {"negativeIntegerItemType", true}, {"nonNegativeIntegerItemType", true},
    {"nonPositiveIntegerItemType", true}, {"positiveIntegerItemType", true}, {"pureItemType", true},
    {"sharesItemType", true}, {"shortItemType", true}, {"unsignedByteItemType", true},
    {"unsignedIntItemType", true}, {"unsignedLongItemType", true}, {"unsignedShortItemType", true},
    {"monetary", true}, {"nonZeroDecimal", true}, {"pure", true}, {"shares", true},
    {"percentItemType", true},
    {"string", false}, {"NCNameItemType", false}, {"NameItemType", false}, {"QNameItemType", false},
    {"anyURIItemType", false}, {"base64BinaryItemType", false}, {"booleanItemType", false},
    {"dateItemType", false}, {"dateTimeItemType", false}, {"durationItemType", false},
    {"gDayItemType", false}, {"gMonthDayItemType", false}, {"gMonthItemType", false},
    {"gYearItemType", false}, {"gYearMonthItemType", false}, {"hexBinaryItemType", false},
    {"languageItemType", false}, {"normalizedStringItemType", false}, {"stringItemType", false},
    {"timeItemType", false}, {"tokenItemType", false}, {"dateUnion", false}, {"decimalsType", false},
    {"precisionType", false},
};

} // namespace

// Returns the Numeric flag of the table, so true means numeric. The table is asked first and by
// local part alone: "abc:monetaryItemType" is numeric whatever its prefix stands for, and a
// taxonomy's own type of that name is not consulted.
bool TXbrlUtils::IsTypeNonNumericItem(const QString& typeQName, IXbrlTaxonomy* taxonomy)
{
    QString prefix;
    QString localPart;
    SplitQName(typeQName, prefix, localPart);
    for (const XbrlTypeFlag& type : kXbrlTypeFlags) {
        if (localPart == QLatin1String(type.Name))
            return type.Numeric;
    }
    // Here the full QName counts, prefix included. Without a taxonomy, a type missing from the
    // table leads straight to the error.
    if (taxonomy) {
        if (TXbrlComplexType* complexType = taxonomy->FindComplexType(typeQName))
            return complexType->IsNumeric();
    }
    throw EXbrlError(QStringLiteral("TXbrlUtils.IsTypeNonNumericItem: type \"") + typeQName +
                     QStringLiteral("\" not found."));
}
