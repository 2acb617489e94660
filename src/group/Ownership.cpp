/*
 * Loads, saves and edits the tree of who owns which company. ReadNode reads the kind, creates the
 * matching node and lets it load itself; a group calls ReadNode again for each child, so the tree
 * is built from the root down. Companies are looked up through the resolver, so the company list
 * must be loaded before the tree.
 */
#include "group/Ownership.h"

#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"

#include <cmath>

// ---------------------------------------------------------------------------------------------

bool TOwnership::Equals(const TOwnership& other) const
{
    // Compares the figures exactly, without a tolerance; the company takes no part.
    return Figure1 == other.Figure1 && Figure2 == other.Figure2 && Figure3 == other.Figure3;
}

void TOwnership::LoadFromStream(TGroupReader& r, const TCompanyResolver& resolve)
{
    Figure1 = r.ReadDouble();
    Figure2 = r.ReadDouble();
    Figure3 = Real48ToDouble(r.ReadBytes(6));
    const QString id = r.ReadShortString();
    Company = nullptr;
    if (id.isEmpty())
        return;
    // Without a resolver, every node that names a company fails to load.
    Company = resolve ? resolve(id) : nullptr;
    if (!Company)
        r.Fail(QStringLiteral("the ownership tree names the company %1, which the company list does not hold").arg(id));
    // Counts nodes, not companies: a company named by two nodes ends up 2 higher.
    ++Company->UseCount;
}

void TOwnership::SaveToStream(TGroupWriter& w) const
{
    w.WriteInt16(Kind());
    w.WriteDouble(Figure1);
    w.WriteDouble(Figure2);
    w.WriteBytes(DoubleToReal48(Figure3));
    w.WriteShortString(Company ? Company->CompanyId() : QString());
}

std::unique_ptr<TOwnership> TOwnership::ReadNode(TGroupReader& r, const TCompanyResolver& resolve)
{
    // Holds one nesting level until this call returns, so the depth along one branch counts, not
    // the number of nodes.
    const TGroupNesting level(r, kMaxOwnershipDepth);
    const int16_t kind = r.ReadInt16();
    std::unique_ptr<TOwnership> node;
    switch (kind) {
    case kOwnershipLeaf:
    // Kind 3 becomes a plain leaf and does not remember its kind, so it is saved again as kind 1.
    case kOwnershipOther: node = std::make_unique<TOwnershipLeaf>(); break;
    case kOwnershipGroup: node = std::make_unique<TGroup>(); break;
    default: r.Fail(QStringLiteral("unknown ownership node kind %1").arg(kind));
    }
    node->LoadFromStream(r, resolve);
    return node;
}

void TOwnership::SaveToStream(QIODevice& stream) const
{
    SaveThroughGroupWriter(*this, stream);
}

std::unique_ptr<TOwnership> TOwnership::ReadNode(QIODevice& stream, const TCompanyResolver& resolve)
{
    TGroupReader r(stream, QStringLiteral("TOwnership.LoadFromStream"));
    return ReadNode(r, resolve);
}

// ---------------------------------------------------------------------------------------------

bool TOwnershipLeaf::Equals(const TOwnership& other) const
{
    // A group with the same three figures is not equal to a leaf.
    const auto* leaf = dynamic_cast<const TOwnershipLeaf*>(&other);
    return leaf && TOwnership::Equals(other) && LeafValue == leaf->LeafValue;
}

void TOwnershipLeaf::LoadFromStream(TGroupReader& r, const TCompanyResolver& resolve)
{
    TOwnership::LoadFromStream(r, resolve);
    LeafValue = r.ReadInt32();
}

void TOwnershipLeaf::SaveToStream(TGroupWriter& w) const
{
    TOwnership::SaveToStream(w);
    w.WriteInt32(LeafValue);
}

// ---------------------------------------------------------------------------------------------

void TGroup::LoadFromStream(TGroupReader& r, const TCompanyResolver& resolve)
{
    TOwnership::LoadFromStream(r, resolve);
    m_children.clear();
    const int32_t count = r.ReadInt32();
    // The smallest child: kind, two doubles, the real, an empty id and a 32-bit value.
    constexpr qint64 kMinNodeBytes = 2 + 8 + 8 + 6 + 1 + 4;
    // Checked before the loop, so a damaged count is refused at once. A child takes at least 29
    // bytes: with 100 bytes left, 3 children (87) pass and 4 (116) do not. The product is 64-bit
    // and cannot overflow.
    if (count < 0 || count * kMinNodeBytes > r.BytesLeft())
        r.Fail(QStringLiteral("child count %1 exceeds the data").arg(count));
    for (int32_t i = 0; i < count; ++i)
        m_children.push_back(ReadNode(r, resolve));
}

void TGroup::SaveToStream(TGroupWriter& w) const
{
    TOwnership::SaveToStream(w);
    w.WriteInt32(int32_t(m_children.size()));
    for (const auto& child : m_children) {
        // The root is saved without taking a level, whereas ReadNode counts it as level 1. The
        // limit is therefore one lower here, so that saving and reading accept the same depth.
        const TGroupNesting level(w, kMaxOwnershipDepth - 1);
        child->SaveToStream(w);
    }
}

int TGroup::RemoveChild(const TOwnership* node)
{
    // Looks among the direct children only; once a node is found and erased, the caller's pointer
    // to it is no longer valid.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == node) {
            m_children.erase(m_children.begin() + qsizetype(i));
            return int(i);
        }
    }
    return -1;
}

TOwnership* TGroup::GetChild(int index) const
{
    return index >= 0 && index < ChildCount() ? m_children[size_t(index)].get() : nullptr;
}

void TGroup::MoveChild(int from, int to)
{
    if (from < 0 || from >= ChildCount() || to < 0 || to >= ChildCount() || from == to)
        return;
    // The target is the index the node has afterwards. With A, B, C, D, moving 0 to 2 first leaves
    // B, C, D and then gives B, C, A, D; moving 3 to 1 gives A, D, B, C.
    auto node = std::move(m_children[size_t(from)]);
    m_children.erase(m_children.begin() + from);
    m_children.insert(m_children.begin() + to, std::move(node));
}
