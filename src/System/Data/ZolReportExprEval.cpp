/*
 * Evaluates report expressions whose identifiers stand for data addresses, and moves such
 * expressions through component streams. The constructor wires the inner evaluator's callbacks to
 * this object; during a parse they look the identifier up in the sorted bindings and ask the data
 * provider for the value. Changing bindings or the provider does not drop a result the inner
 * evaluator keeps, so fresh values need a call of Evaluate. For streaming, the text travels as a
 * published property and the bindings as one XML text, and TCB_Component wraps a copy of the whole
 * expression for binary transport.
 */
#include "System/Data/ZolReportExprEval.h"

#include "platform/XmlDom.h"
#include "System/Data/ZolAddressManager.h"

namespace {

const QString kAddressListProperty = QStringLiteral("AddressList");
const QString kAddressListElement = QStringLiteral("address-list");
const QString kBindingElement = QStringLiteral("id-addr");
const QString kIdElement = QStringLiteral("id");
const QString kAddressElement = QStringLiteral("addr");

// Sorting, searching and the test for duplicates all rest on this one comparison; a different one
// in any of them would break the binary search. "a1" and "A1" are the same identifier.
int CompareIds(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

// ---- TZolReportExprEval ----

const vn::ClassInfo& TZolReportExprEval::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TZolReportExprEval"), nullptr, vn::MakeFactory<TZolReportExprEval>());
        // The bindings are not published here: they pass through WriteDefinedProperties and
        // ReadDefinedProperty.
        c.Add(vn::MakeProperty(QStringLiteral("Expr"), vn::PropKind::String, &TZolReportExprEval::GetExpr,
                               &TZolReportExprEval::SetExpr));
        return c;
    }();
    return info;
}

// The callbacks capture this object and read its bindings and provider at the time of the parse,
// so both may be set after construction. The captured pointer also ties the evaluator to this
// instance, which is why Assign copies the text and not the evaluator.
TZolReportExprEval::TZolReportExprEval(const QString& text, TDataProviderRef dataProvider)
    : m_evaluator(text), m_dataProvider(std::move(dataProvider))
{
    m_evaluator.SetOnGetBooleanData([this](const QString& id, bool defaultValue) {
        return BoundValue(id, defaultValue, dvtBoolean, &IDataProvider::GetBoolean);
    });
    m_evaluator.SetOnGetIntegerData([this](const QString& id, int defaultValue) {
        return BoundValue(id, defaultValue, dvtInteger, &IDataProvider::GetInteger);
    });
    m_evaluator.SetOnGetFloatData([this](const QString& id, double defaultValue) {
        return BoundValue(id, defaultValue, dvtFloat, &IDataProvider::GetFloat);
    });
    m_evaluator.SetOnGetStringData([this](const QString& id, const QString& defaultValue) {
        return BoundValue(id, defaultValue, dvtString, &IDataProvider::GetString);
    });
    m_evaluator.SetOnUnknownFunction([this](const QString& name, TParameterListRef parameters) {
        return ResolveFunction(name, std::move(parameters));
    });
}

TZolReportExprEval::~TZolReportExprEval() = default;

template <class T>
T TZolReportExprEval::BoundValue(const QString& id, T defaultValue, TDataValueType type,
                                 T (IDataProvider::*read)(const TZolAddressRef&)) const
{
    const TZolAddressRef address = FindAddress(id);
    // The tests run from left to right, so the provider is asked for a type only with an address
    // at hand. With integer data behind A1, GetFloatData('A1', 2.5) gives 2.5.
    if (!address || !m_dataProvider || m_dataProvider->GetDataType(address) != type)
        return defaultValue;
    return (m_dataProvider.get()->*read)(address);
}

TExpressionRef TZolReportExprEval::ResolveFunction(const QString& name, TParameterListRef parameters) const
{
    const bool anythingIn = name.compare(QLatin1String("ANYTHINGIN"), Qt::CaseInsensitive) == 0;
    const bool isEmpty = name.compare(QLatin1String("ISEMPTY"), Qt::CaseInsensitive) == 0;
    // Both functions take exactly one string parameter. Any other name or shape raises with the
    // text of the inner evaluator, and the code below can rely on the parameter.
    if ((!anythingIn && !isEmpty) || !parameters || parameters->Count() != 1 ||
        parameters->Param(0)->ExprType() != ttString)
        m_evaluator.RaiseCannotEvaluate(name);
    const TZolAddressRef address = FindAddress(EvalAsString(*parameters->Param(0)));
    const bool defined = address && m_dataProvider && m_dataProvider->IsDefined(address, false);
    // An unbound identifier, a binding without an address and a missing provider all count as
    // undefined: ANYTHINGIN gives false and ISEMPTY true.
    return std::make_unique<TBooleanLiteral>(anythingIn ? defined : !defined);
}

// Binary search for the first identifier not below the given one. With A1, B1, C1 and "b1", middle
// is 1 and high becomes 1, then middle is 0 and low becomes 1, so the result is 1. For "D1" the
// result is 3, the size of the list, so callers test the index before they read the binding.
std::size_t TZolReportExprEval::LowerBound(const QString& id) const
{
    std::size_t low = 0;
    std::size_t high = m_bindings.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (CompareIds(m_bindings[middle]->Id(), id) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void TZolReportExprEval::RaiseIndex(int index) const
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TZolReportExprEval::AddAddress(const QString& id, const TZolAddressRef& address)
{
    const std::size_t index = LowerBound(id);
    if (index < m_bindings.size() && CompareIds(m_bindings[index]->Id(), id) == 0)
        return;
    // Inserting at the lower bound keeps the list sorted without a separate sort. The address is
    // bound as given, not cloned.
    m_bindings.insert(m_bindings.begin() + qsizetype(index), std::make_unique<TIdAddress>(id, address));
}

// The old binding goes first, so its own identifier can be used again; a bad index raises before
// anything changes. The new binding may land elsewhere: replacing index 0 of A1, B1 with C1 leaves
// B1, C1, with the new one at index 1. If another binding already has the identifier, AddAddress
// keeps that one.
void TZolReportExprEval::ReplaceAddress(int index, const QString& id, const TZolAddressRef& address)
{
    DeleteAddress(index);
    AddAddress(id, address);
}

void TZolReportExprEval::DeleteAddress(int index)
{
    if (index < 0 || index >= GetAddressCount())
        RaiseIndex(index);
    m_bindings.erase(m_bindings.begin() + index);
}

QString TZolReportExprEval::GetAddressId(int index) const
{
    if (index < 0 || index >= GetAddressCount())
        RaiseIndex(index);
    return m_bindings[std::size_t(index)]->Id();
}

TZolAddressRef TZolReportExprEval::GetAddress(int index) const
{
    if (index < 0 || index >= GetAddressCount())
        RaiseIndex(index);
    return m_bindings[std::size_t(index)]->Address();
}

// None has two meanings here: the identifier is unbound, or it is bound without an address.
TZolAddressRef TZolReportExprEval::FindAddress(const QString& id) const
{
    const std::size_t index = LowerBound(id);
    if (index < m_bindings.size() && CompareIds(m_bindings[index]->Id(), id) == 0)
        return m_bindings[index]->Address();
    return nullptr;
}

// The data provider stays set.
void TZolReportExprEval::Clear()
{
    SetExpr(QString());
    ClearBindings();
}

void TZolReportExprEval::Assign(const TZolReportExprEval& source)
{
    // Without this test, assigning an expression to itself would clear the bindings before they
    // are copied.
    if (&source == this)
        return;
    ClearBindings();
    SetExpr(source.GetExpr());
    m_dataProvider = source.m_dataProvider;
    // Cloning keeps later changes to an address of one expression out of the other; a binding
    // without an address is carried over as such.
    for (const auto& binding : source.m_bindings)
        AddAddress(binding->Id(), binding->Address() ? binding->Address()->Clone() : nullptr);
}

std::unique_ptr<TZolReportExprEval> TZolReportExprEval::Clone() const
{
    auto copy = std::make_unique<TZolReportExprEval>();
    copy->Assign(*this);
    return copy;
}

QString TZolReportExprEval::AddressListText() const
{
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(kAddressListElement);
    for (const auto& binding : m_bindings) {
        vn::XmlNode element = root.AppendElement(kBindingElement);
        element.AppendElement(kIdElement).SetText(binding->Id());
        // The element is written even without an address. It then has no kind for a factory to
        // answer, so the identifier comes back bound to none.
        vn::XmlNode address = element.AppendElement(kAddressElement);
        if (binding->Address())
            binding->Address()->WriteAddressXml(address);
    }
    return AddressXmlText(root);
}

void TZolReportExprEval::ReadAddressList(const QString& text)
{
    if (text.isEmpty())
        return;
    vn::XmlDocument document;
    document.LoadString(text);
    const vn::XmlNode root = document.DocumentElement();
    if (root.Name() != kAddressListElement)
        return;
    for (const vn::XmlNode& element : root.ChildElements(kBindingElement)) {
        // AddAddress skips identifiers already bound, so present bindings win over those in the
        // text, and the first of two equal identifiers in the text wins.
        AddAddress(element.ChildElement(kIdElement).Text(),
                   GetZolAddressManager().AddressFromNode(element.ChildElement(kAddressElement)));
    }
}

void TZolReportExprEval::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    if (!m_bindings.empty())
        out.push_back({kAddressListProperty, vn::StreamValue::Str(AddressListText())});
}

bool TZolReportExprEval::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    // False tells the caller that the property is not one of ours; nothing has been changed then.
    if (name.compare(kAddressListProperty, Qt::CaseInsensitive) != 0)
        return false;
    ReadAddressList(value.ToString());
    return true;
}

vn::Reflectable* TZolReportExprEval::AddStreamChild(std::unique_ptr<vn::Reflectable> child)
{
    // The child is owned by the parameter, so it is freed when the exception leaves.
    throw vn::EReadError(QStringLiteral("TZolReportExprEval cannot hold a %1").arg(child->ClassName()));
}

// ---- TZolReportExprEval::TCB_Component ----

const vn::ClassInfo& TZolReportExprEval::TCB_Component::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TCB_Component"), nullptr, vn::MakeFactory<TCB_Component>());
        c.Add(vn::MakeObjectProperty(QStringLiteral("Expression"), &TCB_Component::Expression,
                                     TZolReportExprEval::StaticClassInfo()));
        return c;
    }();
    return info;
}

// Created here and not replaced by this class, so Read can use Expression without a null test.
TZolReportExprEval::TCB_Component::TCB_Component() : m_expression(std::make_unique<TZolReportExprEval>())
{
}

TZolReportExprEval::TCB_Component::~TCB_Component() = default;

QByteArray TZolReportExprEval::TCB_Component::Write(const TZolReportExprEval& expression)
{
    // The carrier gets its own copy, which leaves the caller's expression untouched and lets it be
    // const.
    TCB_Component carrier;
    carrier.m_expression->Assign(expression);
    return vn::ComponentWriter().WriteBinary(carrier);
}

void TZolReportExprEval::TCB_Component::Read(const QByteArray& stream, TZolReportExprEval& target)
{
    const std::unique_ptr<vn::Reflectable> object = vn::ComponentReader().ReadNew(vn::ReadComponentBinary(stream));
    const auto* carrier = dynamic_cast<const TCB_Component*>(object.get());
    if (!carrier)
        throw vn::EReadError(QStringLiteral("%1 is no expression carrier").arg(object->ClassName()));
    // Reached after the whole stream has been read and its class checked, so an earlier failure
    // cannot leave the target half changed.
    target.Assign(*carrier->Expression());
}
