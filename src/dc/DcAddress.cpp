/*
 * Answers a report field's questions about type, value and rows from the forms engine. An address
 * is filled by Init or, through the factory, from an XML element. Value and type queries then
 * build an engine path with Locate, which takes its root from LookupRoot; the path is built anew
 * on each call, so a change of root or row takes effect at the next query. Type tests compare the
 * low 7 bits of the engine's type number.
 */
#include "dc/DcAddress.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "framework/legacy/LegacyDate.h"

namespace {

// Engine data types of values.
constexpr int kDcTypeBoolean = 4;
constexpr int kDcTypePercent = 7;
constexpr int kDcTypeDate = 10;

bool DcAddressIsBlank(QChar c)
{
    return c.unicode() <= 32;
}

// Strips characters up to code 32 only, so a non-breaking space stays, unlike with
// QString::trimmed. For two blanks first ends at 2 and last at 1, which gives length 0 and an
// empty text.
QString DcAddressTrimmed(const QString& text)
{
    int first = 0;
    int last = int(text.size()) - 1;
    while (first <= last && DcAddressIsBlank(text.at(first)))
        ++first;
    while (last >= first && DcAddressIsBlank(text.at(last)))
        --last;
    return text.mid(first, last - first + 1);
}

} // namespace

// Leaves the endless flag as it was; SetEndlessField or ReadElement sets it. Row 1 is stored as 0.
void TDCAddress::Init(int root, const QString& form, const QString& page, int instance, bool useInstance, int row,
                      int attribute, const QString& field)
{
    m_root = root;
    m_form = form;
    m_page = page;
    m_instance = instance;
    m_useInstance = useInstance;
    SetRow(row);
    m_attribute = attribute;
    m_field = field;
}

void TDCAddress::ReadElement(const vn::XmlNode& element)
{
    m_root = AddressPartNumber(element, QStringLiteral("root"));
    m_form = AddressPartText(element, QStringLiteral("form"));
    m_page = AddressPartText(element, QStringLiteral("page"));
    m_instance = AddressPartNumber(element, QStringLiteral("instance"));
    // Only the exact text "true" switches a flag on; any other spelling counts as false.
    m_useInstance = AddressPartText(element, QStringLiteral("use-instance")) == u"true";
    SetRow(AddressPartNumber(element, QStringLiteral("row")));
    m_attribute = AddressPartNumber(element, QStringLiteral("attribute"));
    m_field = AddressPartText(element, QStringLiteral("field"));
    m_endlessField = AddressPartText(element, QStringLiteral("is-endless-field")) == u"true";
}

int TDCAddress::LookupRoot() const
{
    // A negative stored root is not looked up at all, and a negative answer for a stored one falls
    // back to the current root.
    const int stored = m_root >= 0 ? RootIdOrNone(m_root) : -1;
    return stored >= 0 ? stored : CurrentRootIdOrNone();
}

bool TDCAddress::Locate(TValuePath& path, bool withRow) const
{
    // The lookup names only the form instance; the field and, if asked for, the row are then
    // written straight into the path's words. An address without a row writes -1.
    if (!DcLocatePath(LookupRoot(), m_form, m_instance, QString(), -1, QString(), QString(), path))
        return false;
    path.Words[2] = m_attribute;
    if (withRow)
        path.Words[4] = m_row;
    return true;
}

int TDCAddress::ValueTypeOfPath() const
{
    TValuePath path;
    // The -1 for a missing instance matches none of the type tests, so they all answer false.
    return Locate(path, false) ? DcValueType(path) & 0x7F : -1;
}

bool TDCAddress::HasValue()
{
    TValuePath path;
    return Locate(path, true) && !DcIsEmptyValue(path);
}

bool TDCAddress::IsBoolean()
{
    return ValueTypeOfPath() == kDcTypeBoolean;
}

bool TDCAddress::IsText()
{
    const int type = ValueTypeOfPath();
    return type == 9 || type == 11;
}

bool TDCAddress::IsNumber()
{
    const int type = ValueTypeOfPath();
    // Percent, type 7, counts as a number; the lower bound keeps out the -1 of a missing instance.
    return type >= 0 && type <= 8 && type != kDcTypeBoolean;
}

bool TDCAddress::IsUndefined()
{
    TValuePath path;
    // A missing instance counts as undefined too. The row is left out of the question.
    return !Locate(path, false) || DcIsUnset(path);
}

bool TDCAddress::IsDate()
{
    return ValueTypeOfPath() == kDcTypeDate;
}

double TDCAddress::AsFloat()
{
    TValuePath path;
    if (!Locate(path, true))
        return 0;
    const int type = DcValueType(path) & 0x7F;
    if (type >= 0 && type <= 3)
        return double(DcGetInteger(path));
    if (type == 5 || type == 6 || type == 8)
        return DcGetNumber(path);
    // A percent is held as a fraction and returned in whole percent: 0.25 becomes 25. Types not
    // handled above give 0.
    return type == kDcTypePercent ? DcGetNumber(path) * 100 : 0;
}

QString TDCAddress::AsText()
{
    TValuePath path;
    return Locate(path, true) ? DcAddressTrimmed(DcGetDisplayText(path)) : QString();
}

QString TDCAddress::AsMemo()
{
    TValuePath path;
    // Unlike AsText, this keeps surrounding blanks and ignores the row.
    return Locate(path, false) ? DcGetDisplayText(path) : QString();
}

QString TDCAddress::AsDateText(const QString& format)
{
    TValuePath path;
    if (!Locate(path, true) || DcIsEmptyValue(path))
        return QString();
    const TLegacyDate date = ParseDashDate(DcGetDisplayText(path));
    return FormatMacroDate(format, date.Year, date.Month, date.Day);
}

bool TDCAddress::AsBoolean()
{
    TValuePath path;
    return Locate(path, true) && (DcValueType(path) & 0x7F) == kDcTypeBoolean && DcGetBool(path);
}

QString TDCAddress::BoolText(const QString& text)
{
    if (!text.isEmpty())
        return text;
    TValuePath path;
    // Asked only when the caller has no text of its own. A result of another type than 9 is
    // ignored, and the empty text goes back.
    if (DcLocatePath(LookupRoot(), m_form, m_instance, m_page, m_row, m_field, QStringLiteral("booltext"), path)
        && (DcValueType(path) & 0x7F) == 9)
        return DcGetText(path);
    return text;
}

int TDCAddress::RowCount()
{
    TValuePath path;
    if (!IsEndless() || !Locate(path, false))
        return 0;
    // The count belongs to the endless part, not to the field, so the field's path is cut down
    // before "RowCount" is looked up on it.
    const QString endless = EndlessPartOfPath(DcGetPathText(path));
    TValuePath count;
    if (!DcLocatePath(LookupRoot(), m_form, m_instance, m_page, -1, endless, QStringLiteral("RowCount"), count))
        return 0;
    return DcGetInteger(count);
}

std::vector<int> TDCAddress::InstanceList()
{
    const int root = LookupRoot();
    TDuzoInstanceList instances;
    DcListInstances(root, m_form, instances);
    std::vector<int> list;
    // The engine's list is filtered, so only instances whose form exists are returned.
    for (int i = 0; i < instances.Count(); ++i)
        if (DcFormExists(root, m_form, instances.Item(i)))
            list.push_back(instances.Item(i));
    return list;
}

std::unique_ptr<TBaseAddress> TDCAddress::Clone() const
{
    // The copy keeps the root, so that it prints the same group as the original.
    return std::make_unique<TDCAddress>(*this);
}

QString EndlessPartOfPath(const QString& path)
{
    QString text = path;
    // Each pass drops one leading part: "1 F 2 P G E X A" becomes "G E X A", and the cut below
    // leaves "G E". Without a space indexOf gives -1 and the text stays whole. With only two parts
    // left, such as "X A", nothing is cut from the end.
    for (int i = 0; i < 4; ++i) {
        text = text.mid(int(text.indexOf(u' ')) + 1);
    }
    const int last = int(text.lastIndexOf(u' '));
    const int secondLast = last > 0 ? int(text.lastIndexOf(u' ', last - 1)) : -1;
    return secondLast >= 0 ? text.left(secondLast) : text;
}

std::unique_ptr<TBaseAddress> TDcAddressFactory::CreateFromElement(const vn::XmlNode& element)
{
    // Null tells the caller that the element is of another kind; otherwise the caller owns the new
    // address.
    if (element.AttributeValue(QStringLiteral("kind")) != u"DC")
        return nullptr;
    auto address = std::make_unique<TDCAddress>();
    address->ReadElement(element);
    return address;
}
