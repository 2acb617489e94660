#pragma once

#include "System/Base/modelview/MvModel.h"

#include <typeinfo>

// Value nodes of the Mv model: text, integer, float, date and Boolean. Each holds one value and
// whether it is defined; handlers may replace reading and writing the value (and the defined
// flag), so that a node can show and edit data kept elsewhere. Few nodes have handlers: theirs are
// held apart, made when the first is set, and a cell without them is its value and a few words.

using TGetDefinedEvent = std::function<bool(const TFldMd& node)>;
using TSetDefinedEvent = std::function<void(TFldMd& node, bool defined)>;

// Field type codes of the value kinds.
enum TMvFieldType : int { mftNone = 0, mftBoolean = 1, mftInteger = 2, mftFloat = 3, mftString = 4, mftDate = 5 };

class TFldMd : public TMd
{
public:
    using TMd::TMd;

    // Resets the stored value (not the defined flag).
    virtual void Clear() = 0;
    // The value as shown.
    virtual QString GetValueText() const = 0;
    // A new node of the same class with the same name, stored value, defined flag and value
    // handlers.
    virtual std::unique_ptr<TFldMd> Clone() const = 0;
    // False for another class; otherwise whether the other's value (through its get handler)
    // equals this node's stored value and both are defined alike.
    virtual bool SameValue(const TFldMd& other) const = 0;
    // The value of the "md" element: read when "v" is there (the node is then defined).
    virtual void ReadValueXml(const vn::XmlNode& element);
    virtual void WriteValueXml(vn::XmlNode& element) const;

    bool GetDefined() const
    {
        return m_handlers && m_handlers->GetDefined ? m_handlers->GetDefined(*this) : m_defined;
    }
    // A different flag goes to the set-defined handler, or is stored (false clears the value
    // first); the observers hear of it and the node is marked changed.
    void SetDefined(bool defined);

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

    // The handlers of the defined flag; empty ones until set.
    const TGetDefinedEvent& OnGetDefined() const;
    const TSetDefinedEvent& OnSetDefined() const;
    void SetOnGetDefined(TGetDefinedEvent handler);
    void SetOnSetDefined(TSetDefinedEvent handler);
    // Whether any handler of the flag or of the value is set.
    bool HasHandlers() const;

protected:
    friend class TPlainCellReader;
    friend class TPlainCellWriter;

    // A kind's handlers; each kind with handlers of its value holds them in a class of its own.
    struct THandlers
    {
        static void* operator new(size_t size) { return MdAllocate(size); }
        static void operator delete(void* block, size_t size) noexcept { MdFree(block, size); }
        virtual ~THandlers() = default;
        // Whether every handler is empty.
        virtual bool Empty() const { return !GetDefined && !SetDefined; }
        // The size the holder was made with, which a budget counted.
        virtual size_t Size() const { return sizeof(THandlers); }
        TGetDefinedEvent GetDefined;
        TSetDefinedEvent SetDefined;
    };
    // A new holder of this kind's handlers.
    virtual std::unique_ptr<THandlers> NewHandlers() const { return std::make_unique<THandlers>(); }
    // The holder, made on first use; none until then.
    THandlers& Handlers();
    const THandlers* HandlersIfAny() const { return m_handlers.get(); }
    qint64 MemoryApart() const override;

    // A change notice for this node, and for its column and grid when it is a cell.
    void NotifyValueChange();

    // Right after the node's flags, in the room they leave.
    bool m_defined = false;

private:
    std::unique_ptr<THandlers> m_handlers;
};

// What the single-value kinds share. A set handler takes the new value in place of the
// node: the observers hear of it, but the node is not marked changed. Otherwise a different value
// is stored, makes the node defined (DefinedAfterSet), is told and marks the node changed; an
// equal value changes nothing.
template <class Self, class T>
class TValueMd : public TFldMd
{
public:
    using TGetValueEvent = std::function<T(const Self& node)>;
    using TSetValueEvent = std::function<void(Self& node, const T& value)>;

    // Defined when the value is not the empty one.
    TValueMd(const QString& name, const T& value) : TFldMd(name), m_value(value) { m_defined = !(value == T{}); }

    T GetValue() const
    {
        const TValueHandlers* handlers = ValueHandlers();
        return handlers && handlers->GetValue ? handlers->GetValue(static_cast<const Self&>(*this)) : m_value;
    }
    const T& StoredValue() const { return m_value; }

    virtual void SetValue(const T& value)
    {
        if (const TValueHandlers* handlers = ValueHandlers(); handlers && handlers->SetValue) {
            handlers->SetValue(static_cast<Self&>(*this), value);
            NotifyValueChange();
            return;
        }
        if (value == m_value)
            return;
        m_value = value;
        m_defined = DefinedAfterSet(value);
        NotifyValueChange();
        MarkChanged();
    }

    void Clear() override { m_value = T{}; }

    std::unique_ptr<TFldMd> Clone() const override
    {
        auto copy = std::make_unique<Self>(Name(), m_value);
        copy->m_defined = m_defined;
        if (const TValueHandlers* handlers = ValueHandlers()) {
            copy->SetOnGetValue(handlers->GetValue);
            copy->SetOnSetValue(handlers->SetValue);
        }
        return copy;
    }

    bool SameValue(const TFldMd& other) const override
    {
        if (typeid(other) != typeid(*this))
            return false;
        const auto& same = static_cast<const Self&>(other);
        return same.GetValue() == m_value && same.GetDefined() == GetDefined();
    }

    // The handlers of the value; empty ones until set.
    const TGetValueEvent& OnGetValue() const
    {
        static const TGetValueEvent none;
        const TValueHandlers* handlers = ValueHandlers();
        return handlers ? handlers->GetValue : none;
    }
    const TSetValueEvent& OnSetValue() const
    {
        static const TSetValueEvent none;
        const TValueHandlers* handlers = ValueHandlers();
        return handlers ? handlers->SetValue : none;
    }
    void SetOnGetValue(TGetValueEvent handler)
    {
        if (handler || ValueHandlers())
            static_cast<TValueHandlers&>(Handlers()).GetValue = std::move(handler);
    }
    void SetOnSetValue(TSetValueEvent handler)
    {
        if (handler || ValueHandlers())
            static_cast<TValueHandlers&>(Handlers()).SetValue = std::move(handler);
    }

protected:
    friend class TPlainCellReader;
    friend class TPlainCellWriter;

    struct TValueHandlers : THandlers
    {
        bool Empty() const override { return THandlers::Empty() && !GetValue && !SetValue; }
        size_t Size() const override { return sizeof(TValueHandlers); }
        TGetValueEvent GetValue;
        TSetValueEvent SetValue;
    };
    std::unique_ptr<THandlers> NewHandlers() const override { return std::make_unique<TValueHandlers>(); }
    // Every holder of this kind is made by its NewHandlers.
    const TValueHandlers* ValueHandlers() const { return static_cast<const TValueHandlers*>(HandlersIfAny()); }

    virtual bool DefinedAfterSet(const T&) const { return true; }
    // Reading and writing bypass handlers and notices.
    void StoreValue(const T& value) { m_value = value; }

    T m_value;
};

class TStrMd : public TValueMd<TStrMd, QString>
{
public:
    explicit TStrMd(const QString& name = {}, const QString& value = {}) : TValueMd(name, value) {}
    int GetFieldType() const override { return mftString; }
    QString GetValueText() const override { return GetValue(); }
    QString AsString() const override { return GetValue(); }
    void ReadValueXml(const vn::XmlNode& element) override;
    void WriteValueXml(vn::XmlNode& element) const override;

protected:
    qint64 MemoryApart() const override { return TValueMd::MemoryApart() + MdTextMemory(StoredValue()); }
};

class TIntMd : public TValueMd<TIntMd, qint32>
{
public:
    explicit TIntMd(const QString& name = {}, qint32 value = 0) : TValueMd(name, value) {}
    int GetFieldType() const override { return mftInteger; }
    QString GetValueText() const override { return QString::number(GetValue()); }
    QString AsString() const override { return QString::number(GetValue()); }
    int AsInteger() const override { return GetValue(); }
    void ReadValueXml(const vn::XmlNode& element) override;
    void WriteValueXml(vn::XmlNode& element) const override;
};

class TFloatMd : public TValueMd<TFloatMd, double>
{
public:
    explicit TFloatMd(const QString& name = {}, double value = 0) : TValueMd(name, value) {}
    int GetFieldType() const override { return mftFloat; }
    // Up to 15 significant digits with the decimal separator of the format settings.
    QString GetValueText() const override;
    double AsFloat() const override { return GetValue(); }
    void ReadValueXml(const vn::XmlNode& element) override;
    void WriteValueXml(vn::XmlNode& element) const override;
};

class TDateMd : public TValueMd<TDateMd, TDateTime>
{
public:
    explicit TDateMd(const QString& name = {}, TDateTime value = 0) : TValueMd(name, value) {}
    int GetFieldType() const override { return mftDate; }
    // The short date of the format settings; empty when undefined or 0.
    QString GetValueText() const override;
    TDateTime AsDate() const override { return GetValue(); }
    void ReadValueXml(const vn::XmlNode& element) override;
    void WriteValueXml(vn::XmlNode& element) const override;

protected:
    // Date 0 is no date.
    bool DefinedAfterSet(const TDateTime& value) const override { return value != 0; }
};

// Check-box states of a Boolean.
enum TMvBoolState : int { mbsClear = 0, mbsSet = 1, mbsGrey = 2 };

// A Boolean with a three-state state; the grey state has the value false.
class TBoolMd : public TFldMd
{
public:
    using TGetValueEvent = std::function<bool(const TBoolMd& node)>;
    using TGetStateEvent = std::function<int(const TBoolMd& node)>;
    using TSetEvent = std::function<void(TBoolMd& node, bool value, int state)>;

    explicit TBoolMd(const QString& name = {}, bool value = false, bool defined = true);

    bool GetValue() const;
    int GetState() const;
    // Set(value, 1 when true, else 0).
    void SetValue(bool value);
    // Nothing for the stored state; otherwise Set(true unless the state is 0 or 2, state).
    void SetState(int state);
    // As the single-value kinds' SetValue, comparing value and state.
    void Set(bool value, int state);

    int GetFieldType() const override { return mftBoolean; }
    void Clear() override;
    // "X" when the value is true.
    QString GetValueText() const override;
    // Takes the value, with the state following it (never grey), and the get-value and set
    // handlers; not the get-state handler.
    std::unique_ptr<TFldMd> Clone() const override;
    bool SameValue(const TFldMd& other) const override;
    bool AsBoolean() const override { return GetValue(); }
    void ReadValueXml(const vn::XmlNode& element) override;
    void WriteValueXml(vn::XmlNode& element) const override;

    // The handlers of the value and the state; empty ones until set.
    const TGetValueEvent& OnGetValue() const;
    const TGetStateEvent& OnGetState() const;
    const TSetEvent& OnSet() const;
    void SetOnGetValue(TGetValueEvent handler);
    void SetOnGetState(TGetStateEvent handler);
    void SetOnSet(TSetEvent handler);

protected:
    struct TBoolHandlers;
    std::unique_ptr<THandlers> NewHandlers() const override;

private:
    const TBoolHandlers* BoolHandlers() const;
    TBoolHandlers& EnsureBoolHandlers();

    bool m_value = false;
    qint8 m_state = mbsClear;
};
