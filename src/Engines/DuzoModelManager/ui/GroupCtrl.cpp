/*
 * Keeps, streams and copies the string lists of a page control that holds design data. Lines enter
 * a list through SetLines, whether they come from the stream or from another control, so a sorted
 * list is in order whichever way it was filled. The control publishes five such lists and an
 * identifier on top of the common control properties, and starts out hidden.
 */
#include "Engines/DuzoModelManager/ui/GroupCtrl.h"

#include "Engines/DuzoModelManager/CtlType.h"

namespace {

const QString kStringsName = QStringLiteral("Strings");

} // namespace

const vn::ClassInfo& TPageStrings::StaticClassInfo()
{
    static const vn::ClassInfo info("TStrings", nullptr, vn::MakeFactory<TPageStrings>());
    return info;
}

void TPageStrings::SetLines(QStringList lines)
{
    // The list is taken by value, so the caller's own copy is not reordered. A sorted list ignores
    // case: "b", "A", "c" is kept as "A", "b", "c".
    m_lines = std::move(lines);
    if (m_sorted)
        m_lines.sort(Qt::CaseInsensitive);
}

void TPageStrings::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    // An empty list writes no property at all, not an empty one.
    if (m_lines.isEmpty())
        return;
    std::vector<vn::StreamValue> items;
    items.reserve(std::size_t(m_lines.size()));
    for (const QString& line : m_lines)
        items.push_back(vn::StreamValue::Str(line));
    out.push_back({kStringsName, vn::StreamValue::ListOf(std::move(items))});
}

bool TPageStrings::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    if (name.compare(kStringsName, Qt::CaseInsensitive) != 0)
        return false;
    if (value.Type != vn::ValueType::List)
        throw vn::EReadError(QStringLiteral("Error reading TStrings.Strings: Invalid property value"));
    // Collected in a local list first, so an exception while converting an item leaves the old
    // lines in place.
    QStringList lines;
    for (const vn::StreamValue& item : value.List)
        lines.append(item.ToString());
    SetLines(std::move(lines));
    return true;
}

vn::Reflectable* TPageStrings::AddStreamChild(std::unique_ptr<Reflectable> child)
{
    // Every child is refused; the unique_ptr frees it as the exception leaves.
    throw vn::EReadError(QStringLiteral("TStrings cannot hold a %1").arg(child->ClassName()));
}

const vn::ClassInfo& TGroupCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TGroupCtrl;
        const vn::ClassInfo& strings = TPageStrings::StaticClassInfo();
        vn::ClassInfo c("TGroupCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        // Visibility is published under the lower-case name "visible".
        AddControlProperties(c, ckGroup, false, "visible");
        c.Add(vn::MakeObjectProperty("Comment", &T::Comment, strings));
        c.Add(vn::MakeObjectProperty("Fields", &T::Fields, strings));
        c.Add(vn::MakeObjectProperty("Handler", &T::Handler, strings));
        c.Add(vn::MakeObjectProperty("Attributes", &T::Attributes, strings));
        c.Add(vn::MakeProperty("Ident", vn::PropKind::String, &T::Ident, &T::SetIdent));
        c.Add(vn::MakeObjectProperty("Restrictions", &T::Restrictions, strings));
        return c;
    }();
    return info;
}

TGroupCtrl::TGroupCtrl(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckGroup);
    SetVisible(false);
}

void TGroupCtrl::Assign(const TGroupCtrl& source)
{
    // Copies the lines, not the list objects, so each control still owns its own lists. Bounds and
    // visibility are not touched here.
    m_comment->SetLines(source.m_comment->Lines());
    m_fields->SetLines(source.m_fields->Lines());
    m_handler->SetLines(source.m_handler->Lines());
    m_attributes->SetLines(source.m_attributes->Lines());
    m_restrictions->SetLines(source.m_restrictions->Lines());
    m_ident = source.m_ident;
}

#include "moc_GroupCtrl.cpp"
