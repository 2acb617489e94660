#include "System/Base/modelview/MvValueNodes.h"

#include "platform/FormatSettings.h"

void TFldMd::SetDefined(bool defined)
{
    if (defined == GetDefined())
        return;
    if (OnSetDefined) {
        OnSetDefined(*this, defined);
    } else {
        if (!defined)
            Clear();
        m_defined = defined;
    }
    NotifyValueChange();
    MarkChanged();
}

void TFldMd::NotifyValueChange()
{
    NotifyChange(omkChanged);
    auto* column = dynamic_cast<TColMd*>(Parent());
    if (!column)
        return;
    column->NotifyChange(omkChanged, this);
    if (auto* grid = dynamic_cast<TGridMd*>(column->Parent()))
        grid->NotifyChange(omkChanged, this);
}

QString TFloatMd::GetValueText() const
{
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

TBoolMd::TBoolMd(const QString& name, bool value, bool defined)
    : TFldMd(name), m_value(value), m_state(value ? mbsSet : mbsClear)
{
    m_defined = defined;
}

void TBoolMd::SetValue(bool value)
{
    Set(value, value ? mbsSet : mbsClear);
}

void TBoolMd::SetState(int state)
{
    if (state == m_state)
        return;
    Set(state != mbsClear && state != mbsGrey, state);
}

void TBoolMd::Set(bool value, int state)
{
    if (OnSet) {
        OnSet(*this, value, state);
        NotifyValueChange();
        return;
    }
    if (value == m_value && state == m_state)
        return;
    m_value = value;
    m_state = state;
    m_defined = true;
    NotifyValueChange();
    MarkChanged();
}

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
    copy->OnGetValue = OnGetValue;
    copy->OnSet = OnSet;
    return copy;
}

bool TBoolMd::SameValue(const TFldMd& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& same = static_cast<const TBoolMd&>(other);
    return same.GetValue() == m_value && same.GetDefined() == GetDefined();
}
