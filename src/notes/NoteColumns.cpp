/*
 * Converts column definitions and option masks of note tables to XML and back, and offers small
 * helpers on value nodes. Options live in a 32-bit mask whose bit number is the index into an
 * attribute name table, so writer and reader stay in step through the same two tables. Reading a
 * column goes through a strict integer conversion for its type and report width and a lenient one
 * for its width. The node helpers pick their behaviour from the dynamic class of the node: text,
 * amount or check mark.
 */
#include "notes/NoteColumns.h"

#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/MvValueNodes.h"

#include <QUuid>
#include <typeinfo>

namespace {

// The XML attributes of the column options and of the list options, in bit order.
const char* const kColumnOptionAttributes[kColumnOptionCount] = {
    "ub", "ib", "has-sum", "has-sub-total-sum", "has-total-sum", "disabled", "left-justified",
    "right-justified", "clone", "no-empty-check", "sum-equal", "percent", "note-sum", "currency",
    "twoDecimals", "inParenthesis", "styleBold", "styleSmall", "styleSmallBold"};
// An entry's index must equal its TListOption value: "clear-totalsum" at index 3 is stored in bit
// 3, mask 8. A new option needs its name at the matching place here.
const char* const kListOptionAttributes[kListOptionCount] = {"use-header", "fixed-row-count", "clear-subtotalsum",
                                                             "clear-totalsum", "empty-line"};

// The options whose attribute reads "1", the first attribute of a name counting, found in one pass
// over the element's attributes: it holds only the options that are set, of the many it may hold.
template <size_t Count>
quint32 ReadOptionAttributes(const vn::XmlNode& element, const char* const (&names)[Count])
{
    quint32 options = 0;
    // Kept apart from the result so that a first attribute reading "0" also settles its bit; a
    // later one of the same name reading "1" then changes nothing.
    quint32 seen = 0;
    for (vn::XmlAttribute attribute = element.FirstAttribute(); attribute; attribute = attribute.Next()) {
        const QString name = attribute.Name();
        for (int bit = 0; bit < int(Count); ++bit) {
            if ((seen & OptionBit(bit)) || name != QLatin1StringView(names[bit]))
                continue;
            seen |= OptionBit(bit);
            // The comparison is exact: "true" or " 1" leaves the option off. For a column,
            // percent="1" matches index 11 and sets 2048.
            if (attribute.Value() == u"1")
                options |= OptionBit(bit);
            break;
        }
    }
    return options;
}

// The integer a column needs: the class library's conversion error when the text is none.
int StrictColumnInteger(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are accepted, so " 2 " gives 2, while empty text, "1.5" or a number
    // beyond the int range clears ok and throws.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

TColumn ReadColumnXml(const vn::XmlNode& element)
{
    TColumn column;
    // XML reading turns line breaks into LF; the program keeps CR LF.
    column.Header = TXml::NormalizeLineBreaks(element.ChildElement("header").Text());
    column.FieldType = quint8(StrictColumnInteger(element.ChildElement("fieldtype").Text()));
    // A bad display width falls back to 0, whereas a bad type or report width abandons the column
    // with an exception.
    column.Width = LenientInteger(element.ChildElement("width").Text());
    column.Options |= ReadOptionAttributes(element, kColumnOptionAttributes);
    column.ReportWidth = StrictColumnInteger(element.ChildElement("report-width").Text());
    column.ReportHeader = TXml::NormalizeLineBreaks(element.ChildElement("report-header").Text());
    return column;
}

} // namespace

// nskTotSum with column 3 gives "TotSum3". The index is part of the name, so moving a column means
// its sum nodes need other names. A kind outside the enum gives an empty string.
QString SumNodeName(TNoteSumKind kind, int column)
{
    switch (kind) {
    case nskSum:
        return QStringLiteral("Sum%1").arg(column);
    case nskSubTotSum:
        return QStringLiteral("SubTotSum%1").arg(column);
    case nskTotSum:
        return QStringLiteral("TotSum%1").arg(column);
    }
    return {};
}

QString NewNoteId()
{
    // QUuid writes its hex digits in lower case; they are raised here because string comparisons
    // of ids are case-sensitive.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Looks at direct children and does not descend. A null node gives null, so the result of one
// lookup can be passed straight to the next.
TMd* ChildNamed(const TMd* node, const QString& name)
{
    if (!node)
        return nullptr;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        if (node->GetChild(i)->Name() == name)
            return node->GetChild(i);
    }
    return nullptr;
}

bool IsEmptyValue(const TMd* node)
{
    // A cast of a null pointer gives null, so a null node passes all three tests and counts as not
    // empty. Amounts are compared with exactly 0: 0.001 is a value.
    if (auto* text = dynamic_cast<const TStrMd*>(node))
        return text->GetValue().isEmpty();
    if (auto* amount = dynamic_cast<const TFloatMd*>(node))
        return amount->GetValue() == 0;
    if (auto* check = dynamic_cast<const TBoolMd*>(node))
        return !check->GetValue();
    return false;
}

void CopyValue(const TMd* source, TMd* target)
{
    // The exact dynamic classes must agree, not merely share a base; the static casts below rely
    // on this. On a mismatch the target keeps its value.
    if (!source || !target || typeid(*source) != typeid(*target))
        return;
    if (auto* text = dynamic_cast<TStrMd*>(target))
        text->SetValue(static_cast<const TStrMd*>(source)->GetValue());
    else if (auto* amount = dynamic_cast<TFloatMd*>(target))
        amount->SetValue(static_cast<const TFloatMd*>(source)->GetValue());
    else if (auto* check = dynamic_cast<TBoolMd*>(target))
        check->SetValue(static_cast<const TBoolMd*>(source)->GetValue());
}

std::unique_ptr<TFldMd> NewColumnTemplate(quint8 fieldType)
{
    switch (fieldType) {
    case nftAmount:
        return std::make_unique<TFloatMd>();
    case nftCheck:
        return std::make_unique<TBoolMd>();
    // Reading does not restrict the type number, so an unknown one such as 7 lands here and gets a
    // text node.
    default:
        return std::make_unique<TStrMd>();
    }
}

void WriteColumnsXml(vn::XmlNode md, const TColumns& columns)
{
    vn::XmlNode list = md.AppendElement(QStringLiteral("column-list"));
    for (const TColumn& column : columns) {
        vn::XmlNode element = list.AppendElement(QStringLiteral("column"));
        AppendNoteTextElement(element, QStringLiteral("header"), column.Header);
        AppendNoteTextElement(element, QStringLiteral("fieldtype"), QString::number(column.FieldType));
        AppendNoteTextElement(element, QStringLiteral("width"), QString::number(column.Width));
        for (int bit = 0; bit < kColumnOptionCount; ++bit) {
            // Only set options are written; a missing attribute reads back as off.
            if (column.Options & OptionBit(bit))
                element.SetAttribute(QString::fromLatin1(kColumnOptionAttributes[bit]), QStringLiteral("1"));
        }
        AppendNoteTextElement(element, QStringLiteral("report-width"), QString::number(column.ReportWidth));
        AppendNoteTextElement(element, QStringLiteral("report-header"), column.ReportHeader);
    }
}

TColumns ReadColumnsXml(const vn::XmlNode& columnList)
{
    TColumns columns;
    // Document order becomes the column index. The exception for one bad column passes through, so
    // no partial list is returned.
    for (const vn::XmlNode& element : columnList.ChildElements(QStringLiteral("column")))
        columns.push_back(ReadColumnXml(element));
    return columns;
}

void WriteListOptionsXml(vn::XmlNode data, TListOptions options)
{
    for (int bit = 0; bit < kListOptionCount; ++bit) {
        if (options & OptionBit(bit))
            data.SetAttribute(QString::fromLatin1(kListOptionAttributes[bit]), QStringLiteral("1"));
    }
}

TListOptions ReadListOptionsXml(const vn::XmlNode& data)
{
    return ReadOptionAttributes(data, kListOptionAttributes);
}

vn::XmlNode RequiredElement(const vn::XmlNode& element, const char* name, const TObject& reader)
{
    const vn::XmlNode found = element.ChildElement(name);
    // The reader's class name is worked out only for the message: every group of a large file
    // asks for its elements.
    if (!found)
        throw EMvModelException(QStringLiteral("%1.ReadXml: the element \"%2\" is missing; the group cannot be read.")
                                    .arg(reader.ClassName(), QString::fromUtf8(name)));
    return found;
}

// Text such as "abc", "1.5" or "3000000000" gives 0, so a caller cannot tell bad text from a real
// zero. Use StrictColumnInteger where that matters.
int LenientInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void AppendNoteTextElement(vn::XmlNode parent, const QString& name, const QString& text)
{
    parent.AppendElement(name).SetText(text);
}
