/*
 * Ties a widget to one node of a view's model through an address, and turns node values into
 * display text and typed dates into values. SetAddress and SetView both end in a registration with
 * the view and a read; later change notices arrive in ModelChanged, which reads again when they
 * concern the address. Reads go through UpdateFromModel to the derived class, and only while a
 * usable view exists. The text functions give an empty text for a missing node or one of another
 * class, so their callers need no check first.
 */
#include "System/Base/ui/MvBoundControl.h"

#include "System/Base/ZolFormatting.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/MessageInterface.h"
#include "platform/FormatSettings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

TMvBoundControl::TMvBoundControl(QWidget* widget) : m_widget(widget) {}

TMvBoundControl::~TMvBoundControl()
{
    // The view holds a registration for this control, which must go before the control does.
    // View() gives null for a view that is itself being destroyed, so that one is not called.
    if (TView* view = View())
        view->UnregisterControl(this);
}

TView* TMvBoundControl::View() const
{
    // The QPointer becomes null by itself once the view is gone; Destroying() covers the time
    // before that.
    TView* view = m_view.data();
    return view && !view->Destroying() ? view : nullptr;
}

void TMvBoundControl::SetAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed == m_address)
        return;
    m_address = trimmed;
    // Passing the current view registers the control again under the new address. While unbound
    // this passes null, which makes SetView search for a view.
    SetView(View());
    UpdateFromModel();
}

void TMvBoundControl::SetView(TView* view)
{
    if (view && view->Destroying())
        view = nullptr;
    // Must come before m_view is replaced, because View() reads it to find the old view.
    if (TView* old = View())
        old->UnregisterControl(this);
    m_view = view ? view : FindView(m_widget);
    if (TView* bound = View()) {
        bound->RegisterControl(this, m_address, false);
        UpdateFromModel();
    }
}

void TMvBoundControl::ModelChanged(const std::shared_ptr<IObserverMessage>& message)
{
    TView* view = View();
    if (!view || m_address.isEmpty() || message->GetKind() != omkChanged)
        return;
    const QString own = view->MakeAddress(m_address)->GetText();
    // A notice for a node above this address has a shorter text and cannot match, so it causes no
    // read.
    if (message->GetAddress()->GetText().startsWith(own))
        UpdateFromModel();
}

void TMvBoundControl::UpdateModelIfFocused()
{
    if (Focused())
        UpdateModel();
}

bool TMvBoundControl::Focused() const
{
    return m_widget->hasFocus();
}

void TMvBoundControl::UpdateFromModel()
{
    if (View())
        DoUpdateFromModel();
}

TMd* TMvBoundControl::Node() const
{
    // Looked up on each call and not stored, so a node replaced in the model leaves no stale
    // pointer here.
    return FindNodeAt(View(), m_address);
}

void TMvBoundControl::ReportWrongModelType() const
{
    const TView* view = View();
    const QString full = view ? view->MakeAddress(m_address)->GetText() : m_address;
    ShowPlainMessageAfterEvent(QStringLiteral("Wrong model type at this address ") + full);
}

bool TMvBoundControl::IsControlFocusChange(const QFocusEvent* event)
{
    // A combo box opening its own list loses focus with the popup reason; counting that as leaving
    // would write the value too early.
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool IsTypedCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    // Backspace or Ctrl+C carry control characters, which isPrint() rejects. Alt with a letter can
    // carry a printable one, hence the test of the modifiers.
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

TMd* FindNodeAt(const TView* view, const QString& address)
{
    return view ? view->FindModel(*view->MakeAddress(address)) : nullptr;
}

QString MvValueText(const TMd* node)
{
    // The cast gives null both for a null node and for another class, so one test covers both
    // cases.
    const auto* field = dynamic_cast<const TFldMd*>(node);
    return field ? field->GetValueText() : QString();
}

QString MvStrText(const TMd* node)
{
    const auto* text = dynamic_cast<const TStrMd*>(node);
    return text ? text->GetValue() : QString();
}

bool TMvNumberFormat::SetMinDec(int value)
{
    if (value < 0 || value == MinDec)
        return false;
    // Keeps MinDec at or below MaxDec: from 0 and 2, SetMinDec(3) gives 3 and 3, and SetMaxDec(1)
    // after that gives 1 and 1.
    MinDec = value;
    if (MaxDec < MinDec)
        MaxDec = MinDec;
    return true;
}

bool TMvNumberFormat::SetMaxDec(int value)
{
    if (value < 0 || value == MaxDec)
        return false;
    MaxDec = value;
    if (MinDec > MaxDec)
        MinDec = MaxDec;
    return true;
}

QString TMvNumberFormat::Format(double value) const
{
    return FormatAmount(value, MinDec, MaxDec, ShowMaxDecIfAnyDecimals, ShowZero, ThousandSep);
}

QString MvIntegerText(const TMd* node, bool showZero, bool thousandSep)
{
    const auto* number = dynamic_cast<const TIntMd*>(node);
    // A zero that is defined passes this test and is left to showZero.
    if (!number || (number->GetValue() == 0 && !number->GetDefined()))
        return QString();
    return FormatAmount(number->GetValue(), 0, 0, false, showZero, thousandSep);
}

QString MvFloatText(const TMd* node, const TMvNumberFormat& format)
{
    const auto* number = dynamic_cast<const TFloatMd*>(node);
    if (!number || (number->GetValue() == 0 && !number->GetDefined()))
        return QString();
    return format.Format(number->GetValue());
}

QString MvDateText(TDateTime date)
{
    // Date 0 stands for no date, matching TextToDate, which reads an empty text as 0.
    if (date == 0)
        return QString();
    return vn::DateOf(date).toString(vn::FormatSettings::Current().ShortDateFormat);
}

bool TDateFormatHandler::TextToDate(const QString& text, TDateTime& date)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        date = 0;
        return true;
    }
    // Users type "1.2.2020" as readily as "01.02.2020".
    QString format = vn::FormatSettings::Current().ShortDateFormat;
    // A short date format of dd.MM.yyyy becomes d.M.yyyy here, so a single digit is enough for day
    // and month.
    format.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
    const QDate parsed = QDate::fromString(trimmed, format);
    // On failure the caller's date keeps its former value.
    if (!parsed.isValid())
        return false;
    date = vn::FromQDate(parsed);
    return true;
}

QString NotACorrectDateText(const QString& text)
{
    return QStringLiteral("\"%1\" is not a correct date").arg(text);
}
