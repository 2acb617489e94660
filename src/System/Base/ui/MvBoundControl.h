#pragma once

#include "System/Base/DateTimeValue.h"
#include "System/Base/ui/MvView.h"

#include <QPointer>
#include <QString>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QWidget;

// Events of the model-bound controls.
using TMvNotifyEvent = std::function<void(QObject* sender)>;
using TConvertMdTextToUiTextEvent = std::function<QString(const QString& modelText)>;
using TConvertUiTextToMdTextEvent = std::function<QString(const QString& uiText)>;

// The binding steps every model-bound control shares: its address relative to the view's base,
// finding and following the view, which model notices make it read again, and the node it writes.
// A control stays unbound until it finds a view; unbound it keeps its text and writes nothing.
class TMvBoundControl : public IMvControl
{
public:
    const QString& Address() const { return m_address; }
    // Stored trimmed; a different address binds the control again and reads the value.
    void SetAddress(const QString& address);
    // None while unbound or when the view is being destroyed.
    TView* View() const;

    // Reads when the control is bound, the message is a value change (kind 0) and its address
    // text begins with the control's full address text: characters are compared, not steps.
    void ModelChanged(const std::shared_ptr<IObserverMessage>& message) override;
    // Leaves the old view, then registers with the given one, or with FindView's when none is
    // given, and reads the value.
    void SetView(TView* view) override;
    void UpdateModelIfFocused() override;
    bool Focused() const override;

    // Shows the node's value; nothing while unbound.
    void UpdateFromModel();

protected:
    explicit TMvBoundControl(QWidget* widget);
    ~TMvBoundControl();

    virtual void DoUpdateFromModel() = 0;
    // The node at the control's address; none while unbound or when it is missing.
    TMd* Node() const;
    // The node a write goes to: none while unbound or when it is missing; a node of another
    // class is reported to the user and gives none.
    template <class T>
    T* NodeToWrite() const
    {
        TMd* node = Node();
        if (!node)
            return nullptr;
        if (auto* typed = dynamic_cast<T*>(node))
            return typed;
        ReportWrongModelType();
        return nullptr;
    }
    // The plain message "Wrong model type at this address " with the full address.
    void ReportWrongModelType() const;
    // Entering and leaving a control mean focus moving between controls, not a popup opening
    // or another window becoming active.
    static bool IsControlFocusChange(const QFocusEvent* event);

private:
    QWidget* m_widget;
    QPointer<TView> m_view;
    QString m_address;
};

// A typed character, as opposed to navigation, editing and shortcut keys, which keep their
// ordinary meaning in the key filters of the controls.
bool IsTypedCharacter(const QKeyEvent* event);

// The node at a view's relative address; none without a view.
TMd* FindNodeAt(const TView* view, const QString& address);

// The display texts of the bound kinds, for a node that may be missing or of another class.
// The value text of any value node.
QString MvValueText(const TMd* node);
// The text of a TStrMd.
QString MvStrText(const TMd* node);

// Decimal places and zero rule of the numeric kinds.
struct TMvNumberFormat
{
    bool ShowZero = false;
    int MinDec = 0;
    int MaxDec = 0;
    bool ThousandSep = false;
    bool ShowMaxDecIfAnyDecimals = false;

    // Negative values and the current one change nothing; raising MinDec above MaxDec raises
    // MaxDec with it, lowering MaxDec below MinDec lowers MinDec. True when something changed.
    bool SetMinDec(int value);
    bool SetMaxDec(int value);
    // FormatAmount with these options.
    QString Format(double value) const;
};

// A TIntMd (integer kinds) or TFloatMd (decimal kinds) by FormatAmount; an undefined zero is empty.
QString MvIntegerText(const TMd* node, bool showZero, bool thousandSep);
QString MvFloatText(const TMd* node, const TMvNumberFormat& format);
// The short date of the format settings; empty for date 0.
QString MvDateText(TDateTime date);

// Dates typed into the controls: trimmed, an empty text is date 0, anything else must read in
// the short date format of the format settings (day and month with one or two digits).
class TDateFormatHandler
{
public:
    static bool TextToDate(const QString& text, TDateTime& date);
};

// The message of a date text that does not read as one.
QString NotACorrectDateText(const QString& text);
