/*
 * Turns model nodes into label texts. A refresh reads the node again and replaces the whole text,
 * so a label keeps only its format, not a value. The static functions produce a text for a view
 * and an address without needing a label.
 */
#include "System/Base/ui/MvLabels.h"

#include "System/Base/modelview/MvValueNodes.h"

TBaseMvLabel::TBaseMvLabel(QWidget* parent) : QLabel(parent), TMvBoundControl(this) {}

QString TMvLabel::GetValueFromAddress(const TView* view, const QString& address)
{
    return MvValueText(FindNodeAt(view, address));
}

void TMvLabel::DoUpdateFromModel()
{
    setText(GetValueFromAddress(View(), Address()));
}

void TNumericMvLabel::SetShowZero(bool on)
{
    m_format.ShowZero = on;
    UpdateFromModel();
}

void TNumericMvLabel::SetMinDec(int value)
{
    // SetMinDec tells whether a refresh is needed; the two switches above and below refresh on
    // every call.
    if (m_format.SetMinDec(value))
        UpdateFromModel();
}

void TNumericMvLabel::SetMaxDec(int value)
{
    if (m_format.SetMaxDec(value))
        UpdateFromModel();
}

void TNumericMvLabel::SetThousandSep(bool on)
{
    m_format.ThousandSep = on;
    UpdateFromModel();
}

QString TNumericMvLabel::DisplayText(const TMd* node) const
{
    return MvFloatText(node, m_format);
}

QString TNumericMvLabel::GetValueFromAddress(const TView* view, const QString& address,
                                             const TMvNumberFormat& format)
{
    TMd* node = FindNodeAt(view, address);
    // A missing node fails both casts, as does a node of another type, and the result is an empty
    // text.
    if (const auto* integer = dynamic_cast<const TIntMd*>(node))
        return format.Format(integer->GetValue());
    if (const auto* decimal = dynamic_cast<const TFloatMd*>(node))
        return format.Format(decimal->GetValue());
    return QString();
}

void TNumericMvLabel::DoUpdateFromModel()
{
    setText(DisplayText(Node()));
}

#include "moc_MvLabels.cpp"
