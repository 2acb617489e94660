/*
 * Implements the change path, the handler storage and the shown text of the value nodes, with the
 * Boolean kind in full. A getter asks its handler first and falls back on the stored member.
 * Setters pass the new value to a handler if there is one, otherwise store it, and then send the
 * change from the node outward to its column and grid. All handlers of a node sit in one holder,
 * whose class the node's kind decides through a virtual factory.
 */
#include "System/Base/modelview/MvValueNodes.h"

#include "platform/FormatSettings.h"

void TFldMd::SetDefined(bool defined)
{
    // Compares with the effective flag, so a get-defined handler's answer counts here, not the
    // stored flag.
    if (defined == GetDefined())
        return;
    if (m_handlers && m_handlers->SetDefined) {
        m_handlers->SetDefined(*this, defined);
    } else {
        // Clear resets only the value, so the flag still has to be stored after it.
        if (!defined)
            Clear();
        m_defined = defined;
    }
    NotifyValueChange();
    MarkChanged();
}

const TGetDefinedEvent& TFldMd::OnGetDefined() const
{
    // The result is a reference, so the empty handler has to outlive the call.
    static const TGetDefinedEvent none;
    return m_handlers ? m_handlers->GetDefined : none;
}

const TSetDefinedEvent& TFldMd::OnSetDefined() const
{
    static const TSetDefinedEvent none;
    return m_handlers ? m_handlers->SetDefined : none;
}

void TFldMd::SetOnGetDefined(TGetDefinedEvent handler)
{
    // An empty handler makes no holder, but it does reach an existing one, which is how a handler
    // is removed.
    if (handler || m_handlers)
        Handlers().GetDefined = std::move(handler);
}

void TFldMd::SetOnSetDefined(TSetDefinedEvent handler)
{
    if (handler || m_handlers)
        Handlers().SetDefined = std::move(handler);
}

bool TFldMd::HasHandlers() const
{
    // A holder stays after its last handler is removed, so its presence alone proves nothing.
    return m_handlers && !m_handlers->Empty();
}

TFldMd::THandlers& TFldMd::Handlers()
{
    if (!m_handlers)
        m_handlers = NewHandlers();
    return *m_handlers;
}

qint64 TFldMd::MemoryApart() const
{
    return m_handlers ? MdSizeMemory(m_handlers->Size()) : 0;
}

void TFldMd::NotifyValueChange()
{
    NotifyChange(omkChanged);
    auto* column = dynamic_cast<TColMd*>(Parent());
    if (!column)
        return;
    // Column and grid get the node as argument, so their observers can tell which cell changed.
    column->NotifyChange(omkChanged, this);
    if (auto* grid = dynamic_cast<TGridMd*>(column->Parent()))
        grid->NotifyChange(omkChanged, this);
}

QString TFloatMd::GetValueText() const
{
    // QString::number always writes a point, which is then replaced: with a comma as separator,
    // 1234.5 shows as "1234,5". From 1e15 on, the 15 digits no longer suffice and the exponent
    // form appears, "1e+15".
    return QString::number(GetValue(), 'g', 15).replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
}

QString TDateMd::GetValueText() const
{
    const TDateTime value = GetValue();
    if (!GetDefined() || value == 0)
        return {};
    return vn::DateOf(value).toString(vn::FormatSettings::Current().ShortDateFormat);
}

// --- TBoolMd -----------------------------------------------------------------------------------

struct TBoolMd::TBoolHandlers : THandlers
{
    bool Empty() const override { return THandlers::Empty() && !GetValue && !GetState && !Set; }
    size_t Size() const override { return sizeof(TBoolHandlers); }
    TGetValueEvent GetValue;
    TGetStateEvent GetState;
    TSetEvent Set;
};

TBoolMd::TBoolMd(const QString& name, bool value, bool defined)
    : TFldMd(name), m_value(value), m_state(value ? mbsSet : mbsClear)
{
    // The flag comes from the argument and not from the value, so a node made with false is
    // defined by default.
    m_defined = defined;
}

// Handlers() calls this even when the first handler set is one for the defined flag, so the casts
// to TBoolHandlers hold in whatever order handlers are set.
std::unique_ptr<TFldMd::THandlers> TBoolMd::NewHandlers() const
{
    return std::make_unique<TBoolHandlers>();
}

const TBoolMd::TBoolHandlers* TBoolMd::BoolHandlers() const
{
    // Every holder of this kind is made by its NewHandlers.
    return static_cast<const TBoolHandlers*>(HandlersIfAny());
}

TBoolMd::TBoolHandlers& TBoolMd::EnsureBoolHandlers()
{
    return static_cast<TBoolHandlers&>(Handlers());
}

bool TBoolMd::GetValue() const
{
    const TBoolHandlers* handlers = BoolHandlers();
    return handlers && handlers->GetValue ? handlers->GetValue(*this) : m_value;
}

int TBoolMd::GetState() const
{
    const TBoolHandlers* handlers = BoolHandlers();
    return handlers && handlers->GetState ? handlers->GetState(*this) : m_state;
}

const TBoolMd::TGetValueEvent& TBoolMd::OnGetValue() const
{
    static const TGetValueEvent none;
    return BoolHandlers() ? BoolHandlers()->GetValue : none;
}

const TBoolMd::TGetStateEvent& TBoolMd::OnGetState() const
{
    static const TGetStateEvent none;
    return BoolHandlers() ? BoolHandlers()->GetState : none;
}

const TBoolMd::TSetEvent& TBoolMd::OnSet() const
{
    static const TSetEvent none;
    return BoolHandlers() ? BoolHandlers()->Set : none;
}

void TBoolMd::SetOnGetValue(TGetValueEvent handler)
{
    if (handler || BoolHandlers())
        EnsureBoolHandlers().GetValue = std::move(handler);
}

void TBoolMd::SetOnGetState(TGetStateEvent handler)
{
    if (handler || BoolHandlers())
        EnsureBoolHandlers().GetState = std::move(handler);
}

void TBoolMd::SetOnSet(TSetEvent handler)
{
    if (handler || BoolHandlers())
        EnsureBoolHandlers().Set = std::move(handler);
}

void TBoolMd::SetValue(bool value)
{
    Set(value, value ? mbsSet : mbsClear);
}

void TBoolMd::SetState(int state)
{
    if (state == m_state)
        return;
    // State 2 on a checked node becomes Set(false, 2), and state 1 becomes Set(true, 1).
    Set(state != mbsClear && state != mbsGrey, state);
}

void TBoolMd::Set(bool value, int state)
{
    if (const TBoolHandlers* handlers = BoolHandlers(); handlers && handlers->Set) {
        // The stored value, state and defined flag stay untouched here, and the handler is called
        // even for an equal value.
        handlers->Set(*this, value, state);
        NotifyValueChange();
        return;
    }
    // Both must match: SetValue(false) on a grey node keeps the value but moves the state from 2
    // to 0, so it counts as a change.
    if (value == m_value && state == m_state)
        return;
    m_value = value;
    m_state = qint8(state);
    m_defined = true;
    // Sent after all three members are stored, so observers that read the node see the new state.
    NotifyValueChange();
    MarkChanged();
}

// Resets the state along with the value, so grey is lost too; sends no notice itself.
void TBoolMd::Clear()
{
    m_value = false;
    m_state = mbsClear;
}

QString TBoolMd::GetValueText() const
{
    return GetValue() ? QStringLiteral("X") : QString();
}

std::unique_ptr<TFldMd> TBoolMd::Clone() const
{
    auto copy = std::make_unique<TBoolMd>(Name(), m_value, m_defined);
    if (const TBoolHandlers* handlers = BoolHandlers()) {
        // Where the source has only handlers of the defined flag, both calls pass empty ones and
        // the copy gets no holder.
        copy->SetOnGetValue(handlers->GetValue);
        copy->SetOnSet(handlers->Set);
    }
    return copy;
}

bool TBoolMd::SameValue(const TFldMd& other) const
{
    // Demands exactly the same class, which makes the cast below valid.
    if (typeid(other) != typeid(*this))
        return false;
    const auto& same = static_cast<const TBoolMd&>(other);
    return same.GetValue() == m_value && same.GetDefined() == GetDefined();
}
