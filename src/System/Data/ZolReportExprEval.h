#pragma once

#include "platform/ComponentStreamObjects.h"
#include "platform/Reflect.h"
#include "System/Data/DataProvider.h"
#include "System/Data/ZolExprEval.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// One binding of a report expression: an identifier and the address it stands for (may be none).
class TIdAddress : public TObject
{
public:
    TIdAddress(QString id, TZolAddressRef address) : m_id(std::move(id)), m_address(std::move(address)) {}

    const QString& Id() const { return m_id; }
    const TZolAddressRef& Address() const { return m_address; }

private:
    QString m_id;
    TZolAddressRef m_address;
};

// The report expression of layouts and document templates: the expression text (published as
// Expr) and the bindings of identifiers to data addresses (streamed as AddressList), evaluated
// against a data provider. In the text a bound value is read with the data functions of the inner
// evaluator, GetFloatData('A1', 0.0) say; ANYTHINGIN('A1') and ISEMPTY('A1') tell whether the
// address holds anything. Missing data is never an error: an unbound id, an empty address, no
// provider or a value of another type gives the default, and a value is never converted.
class TZolReportExprEval : public vn::Reflectable, public vn::IStreamComponent
{
    VN_REFLECTABLE
public:
    explicit TZolReportExprEval(const QString& text = QString(), TDataProviderRef dataProvider = nullptr);
    ~TZolReportExprEval() override;
    TZolReportExprEval(const TZolReportExprEval&) = delete;
    TZolReportExprEval& operator=(const TZolReportExprEval&) = delete;

    QString GetExpr() const { return m_evaluator.GetExpr(); }
    void SetExpr(const QString& text) { m_evaluator.SetExpr(text); }
    const TDataProviderRef& DataProvider() const { return m_dataProvider; }
    void SetDataProvider(TDataProviderRef dataProvider) { m_dataProvider = std::move(dataProvider); }

    // Bindings, sorted by identifier without case. An identifier already bound keeps its earlier
    // binding.
    void AddAddress(const QString& id, const TZolAddressRef& address);
    // Removes the binding at the index, then adds the new one in its sorted place.
    void ReplaceAddress(int index, const QString& id, const TZolAddressRef& address);
    void DeleteAddress(int index);
    int GetAddressCount() const { return int(m_bindings.size()); }
    QString GetAddressId(int index) const;
    TZolAddressRef GetAddress(int index) const;
    // The address bound to the identifier (compared without case); none when unbound.
    TZolAddressRef FindAddress(const QString& id) const;
    // Empties the text and removes every binding.
    void Clear();
    void ClearBindings() { m_bindings.clear(); }

    // The inner evaluator, answering from the bindings: what a report section hands its data
    // provider to sort or filter a loop by.
    TZolExprEval* Evaluator() { return &m_evaluator; }

    // Through the inner evaluator: Evaluate always evaluates, the others keep its result.
    void Evaluate() { m_evaluator.Evaluate(); }
    TExprType GetResultType() { return m_evaluator.GetResultType(); }
    QString AsString() { return m_evaluator.AsString(); }
    int AsInteger() { return m_evaluator.AsInteger(); }
    double AsFloat() { return m_evaluator.AsFloat(); }
    bool AsBoolean() { return m_evaluator.AsBoolean(); }

    // Takes the other's text and provider, and clones of its bound addresses in place of its own
    // bindings.
    void Assign(const TZolReportExprEval& source);
    std::unique_ptr<TZolReportExprEval> Clone() const;

    // The AddressList text: an XML document with the root "address-list" holding one "id-addr"
    // per binding (its "id" and its "addr" in the address element form), in sorted order.
    QString AddressListText() const;
    // Adds the bindings of an AddressList text to those present. A text whose root is not
    // "address-list" adds nothing; an address of a kind no factory serves is bound as none.
    void ReadAddressList(const QString& text);

    // AddressList is stored only when there are bindings.
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    // An expression holds no child objects; a stream that gives it one is refused.
    vn::Reflectable* AddStreamChild(std::unique_ptr<vn::Reflectable> child) override;

    // What the clipboard carries: a component whose one published property, Expression, holds a
    // copy of the expression with its bindings, in the binary component stream.
    class TCB_Component : public vn::Reflectable
    {
        VN_REFLECTABLE
    public:
        TCB_Component();
        ~TCB_Component() override;

        TZolReportExprEval* Expression() const { return m_expression.get(); }

        // The stream of a carrier holding a copy of the expression.
        static QByteArray Write(const TZolReportExprEval& expression);
        // Assigns the expression of a carrier stream to the target; a damaged stream or one of
        // another class raises vn::EReadError and leaves the target as it was.
        static void Read(const QByteArray& stream, TZolReportExprEval& target);

    private:
        std::unique_ptr<TZolReportExprEval> m_expression;
    };

private:
    // The index of the binding of the identifier, or where it would be inserted.
    std::size_t LowerBound(const QString& id) const;
    [[noreturn]] void RaiseIndex(int index) const;
    template <class T>
    T BoundValue(const QString& id, T defaultValue, TDataValueType type,
                 T (IDataProvider::*read)(const TZolAddressRef&)) const;
    TExpressionRef ResolveFunction(const QString& name, TParameterListRef parameters) const;

    TZolExprEval m_evaluator;
    std::vector<std::unique_ptr<TIdAddress>> m_bindings;
    TDataProviderRef m_dataProvider;
};
