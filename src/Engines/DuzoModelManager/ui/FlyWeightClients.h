#pragma once

#include <QChar>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

// What the shared editors of a form page read from the control they edit. The page's field,
// toggle and speed-button controls implement these; the editors know nothing else of them.

class IDuzoViewBridge;
class QWidget;

// An edit field, edited in the edit box or, with a selection list, in the combo box.
class IFlyWeightField
{
public:
    virtual ~IFlyWeightField() = default;
    // The control on its page; its geometry, parent chain and font place the editor.
    virtual QWidget* FieldWidget() = 0;
    virtual QString FieldName() const = 0;
    virtual int Kind() const = 0;              // TFieldKind
    virtual int MaxLength() const = 0;         // 0: as many characters as the box shows
    virtual int SelectionListKind() const = 0; // TSelectionKind
    virtual QSize BoxSize() const = 0;
    virtual int Alignment() const = 0; // caption placement, TAlignment
    virtual QString FieldCaption() const = 0;
    virtual int GetBoxTopOffset() const = 0;
    virtual QString Hint() const = 0;
    virtual QChar PasswordChar() const = 0;
    virtual bool ReadOnly() const = 0;
    // Spin area at the right edge of the box; the hook runs after each spin step.
    virtual int SpinButtonWidth() const = 0; // 0 without a spin area
    virtual void SetSpinHook(std::function<void()> hook) = 0;
    // The value as text, shown while the field is visible or the page is in browse mode.
    virtual bool ShowsValue() = 0;
    virtual QString GetValueText() = 0;
    // The characters typing may enter; "ALL" accepts every printable character.
    virtual QString GetValidChars() = 0;
    virtual QStringList FillSelectionList() = 0;
    // The value comes from the field's note (number fields then open read-only).
    virtual bool IsNoteValue() = 0;
    virtual bool HasFieldNote() = 0;
    // A transfer field whose value was not transferred (painted italic and blue).
    virtual bool IsNotTransferred() = 0;
    // The endless row being edited (0 outside endless tables) and whether the field is in a column.
    virtual int CurrentRow() const = 0;
    virtual bool GetInColumn() const = 0;
    // The one-shot request to open the list when the field is entered; reading clears it.
    virtual bool TakeDropDownRequest() = 0;
    // The edited text handed back; the field stores it at its deactivation.
    virtual void SetText(const QString& text) = 0;
    // Queued navigation by navigation kind.
    virtual void RequestNavigation(int kind) = 0;
    virtual IDuzoViewBridge* Bridge() = 0;
};

// A toggle field, whose keyboard focus the toggle editor carries.
class IFlyWeightToggle
{
public:
    virtual ~IFlyWeightToggle() = default;
    virtual QWidget* ToggleWidget() = 0;
    virtual int FieldNo() const = 0;
    virtual int ToggleKind() const = 0; // TToggleKind
    virtual QString TrueText() const = 0;
    virtual QString FalseText() const = 0;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    virtual bool ReadOnly() const = 0;
    virtual QString Hint() const = 0;
    virtual bool GetInColumn() const = 0;
    virtual void RequestNavigation(int kind) = 0;
    virtual IDuzoViewBridge* Bridge() = 0;
};

// A speed or bit button, whose keyboard focus the speed editor carries.
class IFlyWeightButton
{
public:
    virtual ~IFlyWeightButton() = default;
    virtual QWidget* ButtonWidget() = 0;
    virtual int FieldNo() const = 0;
    virtual QString Hint() const = 0;
    virtual void RequestNavigation(int kind) = 0;
};
