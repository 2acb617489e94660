#include "System/Base/modelview/MvModel.h"

#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/MvValueNodes.h"

#include <utility>

namespace {

EListError IndexError(qsizetype index)
{
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

// --- TMd ---------------------------------------------------------------------------------------

TMd::TMd(const QString& name) : m_name(name)
{
}

TMd::TMd(const QString& name, const QString& caption) : m_name(name), m_caption(caption)
{
}

TMd::~TMd() = default;

void TMd::DoChange()
{
    if (OnChange)
        OnChange(this);
}

QString TMd::GetCaption() const
{
    return m_caption;
}

void TMd::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    MarkChanged();
}

int TMd::GetChildCount() const
{
    return int(m_children.size());
}

TMd* TMd::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        throw IndexError(index);
    return m_children[size_t(index)].get();
}

int TMd::IndexOfChild(const TMd* child) const
{
    if (!child)
        return -1;
    const int hint = child->m_indexHint;
    if (hint >= 0 && size_t(hint) < m_children.size() && m_children[size_t(hint)].get() == child)
        return hint;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            child->m_indexHint = int(i);
            return int(i);
        }
    }
    return -1;
}

TMvExtenderList& TMd::EnsureExtenders()
{
    if (!m_extenders)
        m_extenders = std::make_unique<TMvExtenderList>();
    return *m_extenders;
}

TMd* TMd::JoinChild(qsizetype position, std::unique_ptr<TMd> child, bool notify)
{
    if (!child)
        throw EMvModelException(QStringLiteral("TMd.AddChild: no node to add to \"%1\".").arg(m_name));
    TMd* joined = child.get();
    joined->m_parent = this;
    joined->m_indexHint = int(position);
    m_children.insert(m_children.begin() + position, std::move(child));
    joined->SetManagerTree(m_manager);
    if (notify)
        joined->NotifySubtree(omkChanged);
    return joined;
}

TMd* TMd::AddChild(std::unique_ptr<TMd> child, bool notify)
{
    TMd* added = JoinChild(qsizetype(m_children.size()), std::move(child), notify);
    // Reading a file builds the tree as it was saved: that changes nothing.
    if (!m_building)
        MarkChanged();
    return added;
}

TMd* TMd::InsertChild(int index, std::unique_ptr<TMd> child, bool notify)
{
    if (index < 0 || index > GetChildCount())
        throw IndexError(index);
    TMd* inserted = JoinChild(index, std::move(child), notify);
    MarkChanged();
    return inserted;
}

std::unique_ptr<TMd> TMd::RemoveChild(TMd* child, QString& addressText)
{
    const int index = IndexOfChild(child);
    if (index < 0)
        throw EListError(QStringLiteral("TMd.DeleteChild: \"%1\" is no child of \"%2\".")
                             .arg(child ? child->m_name : QString(), m_name));
    child->SetManagerTree(nullptr);
    addressText = child->AddressText();
    std::unique_ptr<TMd> removed = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    removed->m_parent = nullptr;
    return removed;
}

void TMd::DeleteChild(TMd* child)
{
    QString addressText;
    RemoveChild(child, addressText).reset();
    NotifyPrefix(addressText, omkChanged);
    NotifyChange(omkChanged);
    MarkChanged();
}

void TMd::DeleteChildAt(int index, bool notify)
{
    QString addressText;
    RemoveChild(GetChild(index), addressText).reset();
    if (notify) {
        NotifyPrefix(addressText, omkChanged);
        NotifyChange(omkChanged);
    }
    MarkChanged();
}

std::unique_ptr<TMd> TMd::ExtractChild(TMd* child)
{
    QString addressText;
    std::unique_ptr<TMd> extracted = RemoveChild(child, addressText);
    NotifyPrefix(addressText, omkChanged);
    MarkChanged();
    return extracted;
}

void TMd::ClearChildren(bool notify)
{
    if (m_children.empty())
        return;
    for (const auto& child : m_children)
        child->SetManagerTree(nullptr);
    m_children.clear();
    if (notify)
        NotifyPrefix(AddressText(), omkChanged);
    MarkChanged();
}

void TMd::Exchange(int index1, int index2)
{
    GetChild(index1);
    GetChild(index2);
    std::swap(m_children[size_t(index1)], m_children[size_t(index2)]);
    // Elements of a list are addressed by position, so the observers of both positions must hear
    // that another node stands there now.
    if (dynamic_cast<TIndLstMd*>(this)) {
        NotifyPrefix(GetChild(index1)->AddressText(), omkChanged);
        NotifyPrefix(GetChild(index2)->AddressText(), omkChanged);
    }
    NotifyChange(omkChanged);
    MarkChanged();
}

std::shared_ptr<IAddress> TMd::GetAddress(const TMd* node, int row)
{
    auto address = std::make_shared<TAddress>();
    QString suffix = row >= 0 ? QStringLiteral("[%1]").arg(row + 1) : QString();
    for (const TMd* step = node; step; step = step->m_parent) {
        if (dynamic_cast<const TIndLstMd*>(step->m_parent))
            address->Prepend(QStringLiteral("[%1]").arg(step->m_parent->IndexOfChild(step) + 1) + suffix);
        else
            address->Prepend(step->m_name + suffix);
        suffix.clear();
    }
    return address;
}

TMd* FollowIndices(TMd* node, const QList<int>& indices)
{
    for (int number : indices) {
        if (!node || number < 1 || number > node->GetChildCount())
            return nullptr;
        node = node->GetChild(number - 1);
    }
    return node;
}

TMd* TMd::FindStep(const QString& step) const
{
    const QString name = StepName(step);
    QList<int> indices;
    if (!ParseIndices(step.mid(name.size()), indices))
        return nullptr;
    for (const auto& child : m_children) {
        if (child->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return FollowIndices(child.get(), indices);
    }
    return nullptr;
}

TMd* TMd::FindByAddress(const IAddress& address) const
{
    const TMd* node = this;
    for (int i = 0; node && i < address.Count(); ++i)
        node = node->FindStep(address.Step(i));
    return const_cast<TMd*>(node);
}

TMd* TMd::FindByPath(const QString& path) const
{
    return FindByAddress(TAddress(path));
}

void TMd::MarkChanged()
{
    for (TMd* node = this; node; node = node->m_parent) {
        node->m_changed = true;
        node->DoChange();
    }
}

void TMd::ClearChangedTree()
{
    m_changed = false;
    for (const auto& child : m_children)
        child->ClearChangedTree();
}

void TMd::SetManagerTree(TModelManager* manager)
{
    // Every node of a tree has its root's manager (only this routine gives one), so a subtree that
    // has it already is left alone: a file is read bottom up, and each node joining its parent
    // would otherwise walk everything below it again.
    if (m_manager == manager)
        return;
    m_manager = manager;
    for (const auto& child : m_children)
        child->SetManagerTree(manager);
}

void TMd::NotifyChange(std::uint8_t kind, const TMd* target, int row) const
{
    if (!m_manager)
        return;
    auto message = std::make_shared<TObserverMessage>(kind, GetAddress(target ? target : this, row));
    m_manager->Observers().Deliver(*GetAddress(this), message);
}

void TMd::NotifySubtree(std::uint8_t kind) const
{
    if (!m_manager)
        return;
    const std::shared_ptr<IAddress> address = GetAddress(this);
    // A tree just read or added has thousands of nodes that nobody observes.
    if (!m_manager->Observers().AnyWithin(*address))
        return;
    auto message = std::make_shared<TObserverMessage>(kind, address);
    m_manager->Observers().Deliver(*address, message);
    for (const auto& child : m_children)
        child->NotifySubtree(kind);
}

void TMd::NotifyPrefix(const QString& text, std::uint8_t kind) const
{
    if (m_manager)
        m_manager->Observers().NotifyPrefix(text, kind);
}

// --- grids -------------------------------------------------------------------------------------

TColMd* TCustomGridMd::Column(int index) const
{
    return dynamic_cast<TColMd*>(GetChild(index));
}

void TCustomGridMd::AddRow()
{
    for (int c = 0; c < GetChildCount(); ++c) {
        if (TColMd* column = Column(c))
            column->AddChild(column->NewCell(), false);
    }
    for (int c = 0; c < GetChildCount(); ++c)
        GetChild(c)->NotifyChange(omkRowAppended);
    NotifyChange(omkRowAppended);
}

void TCustomGridMd::InsertRow(int row)
{
    for (int c = 0; c < GetChildCount(); ++c) {
        if (TColMd* column = Column(c))
            column->InsertChild(row, column->NewCell(), false);
    }
    for (int c = 0; c < GetChildCount(); ++c)
        GetChild(c)->NotifyChange(omkRowInserted, nullptr, row);
    NotifyChange(omkRowInserted);
}

void TCustomGridMd::DeleteRow(int row)
{
    for (int c = 0; c < GetChildCount(); ++c) {
        if (TColMd* column = Column(c))
            column->DeleteChildAt(row, false);
    }
    for (int c = 0; c < GetChildCount(); ++c)
        GetChild(c)->NotifyChange(omkRowDeleted, nullptr, row);
    NotifyChange(omkRowDeleted);
}

TFldMd* TCustomGridMd::GetCell(int column, int row) const
{
    TColMd* col = Column(column);
    return col ? col->Cell(row) : nullptr;
}

int TGridMd::GetModelRowCount() const
{
    return GetChildCount() > 0 ? GetChild(0)->GetChildCount() : 0;
}

TColMd::TColMd(const QString& name, std::unique_ptr<TFldMd> templ) : TIndLstMd(name), m_template(std::move(templ))
{
}

TColMd::~TColMd() = default;

void TColMd::SetTemplate(std::unique_ptr<TFldMd> templ)
{
    m_template = std::move(templ);
}

std::unique_ptr<TFldMd> TColMd::NewCell() const
{
    if (!m_template)
        throw EMvModelException(QStringLiteral("TColMd.NewCell: column \"%1\" has no template.").arg(Name()));
    return m_template->Clone();
}

TFldMd* TColMd::Cell(int row) const
{
    return dynamic_cast<TFldMd*>(GetChild(row));
}

// --- TModelManager -----------------------------------------------------------------------------

TModelManager::TModelManager() = default;

TModelManager::~TModelManager()
{
    m_lifetime.reset();
    m_observers.Clear();
    DetachRoot();
}

void TModelManager::SetChanged(bool changed)
{
    m_changed = changed;
    if (!changed && m_root)
        m_root->ClearChangedTree();
}

void TModelManager::AttachRoot(std::unique_ptr<TMd> root)
{
    m_root = std::move(root);
    if (!m_root)
        return;
    m_root->SetManagerTree(this);
    m_root->OnChange = [this](TMd*) {
        m_changed = true;
        DoChanged();
    };
}

std::unique_ptr<TMd> TModelManager::DetachRoot()
{
    if (m_root) {
        m_root->OnChange = nullptr;
        m_root->SetManagerTree(nullptr);
    }
    return std::move(m_root);
}

void TModelManager::SetRootModel(std::unique_ptr<TMd> root)
{
    DetachRoot().reset();
    AttachRoot(std::move(root));
    m_observers.NotifyPrefix(QString(), omkChanged);
}

void TModelManager::Reset(bool dropObservers)
{
    std::unique_ptr<TMd> old = DetachRoot();
    if (dropObservers)
        m_observers.Clear();
    else
        m_observers.NotifyPrefix(QStringLiteral("/"), omkChanged);
    old.reset();
    DoInit();
}

TMd* TModelManager::FindByAddress(const IAddress& address) const
{
    if (address.Count() == 0 || !m_root)
        return nullptr;
    const QString first = address.Step(0);
    const QString& rootName = m_root->Name();
    if (!first.startsWith(rootName, Qt::CaseInsensitive))
        return nullptr;
    QList<int> indices;
    if (!ParseIndices(first.mid(rootName.size()), indices))
        return nullptr;
    TMd* node = FollowIndices(m_root.get(), indices);
    for (int i = 1; node && i < address.Count(); ++i) {
        TAddress step(address.Step(i));
        node = node->FindByAddress(step);
    }
    return node;
}

TMd* TModelManager::FindByPath(const QString& path) const
{
    return FindByAddress(TAddress(path));
}

void TModelManager::AddObserver(const std::shared_ptr<IAddress>& address, const std::shared_ptr<IObserver>& observer,
                                bool subtree)
{
    m_observers.Add(address, observer, subtree);
}

void TModelManager::AddObserver(const QString& path, const std::shared_ptr<IObserver>& observer, bool subtree)
{
    m_observers.Add(NewAddress(path), observer, subtree);
}

void TModelManager::RemoveObserver(const IAddress& address, const IObserver* observer)
{
    m_observers.Remove(address, observer);
}

void TModelManager::DoInit()
{
    if (OnInit)
        OnInit(*this);
}

bool TModelManager::DoAddressDidNotExist(const std::shared_ptr<IAddress>& address)
{
    return OnAddressDidNotExist ? OnAddressDidNotExist(*this, address) : false;
}

void TModelManager::DoManagerLoaded(const QString& version, const QString& fileAppVersion)
{
    if (OnManagerLoaded)
        OnManagerLoaded(*this, version, fileAppVersion);
}

void TModelManager::DoChanged()
{
    if (OnChanged)
        OnChanged(*this);
}
