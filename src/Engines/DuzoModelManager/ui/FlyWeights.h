#pragma once

#include "Engines/DuzoModelManager/ui/FlyWeightClients.h"

#include <QComboBox>
#include <QEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

// The shared editors of a form page: one real editor per kind, lent to whichever control holds
// the field focus. The fields, toggles and buttons of a page stay windowless; the view owns one
// edit box, one combo box and two zero-size focus carriers and gives them the page as parent.

class IControlOwner;
class TComboFlyWeight;
class QPainter;

// The flyweight kinds owner command 0 asks for.
enum TFlyWeightKind : quint8 { fwField = 0, fwToggle = 1, fwSpeed = 2, fwCombo = 3 };

// The navigation kind of a key in an editor, 0 when the key does not navigate. caretAtStart and
// caretAtEnd say whether an editing endless column with ControlStyle 0 hands Left and Right on.
int EditorNavigationKind(int key, bool shift, bool editing, bool caretAtStart, bool caretAtEnd);

// The field's rectangle moved out of the panels around it into page coordinates; an enclosing
// endless column and then an endless table are skipped first.
QRect OffsetRectByPanels(QRect rect, const QWidget* control);

// Runs an editor's event handling; a failure is shown as an error message instead of passing
// through the window system's event dispatch.
bool GuardedEvent(const std::function<bool()>& handler);

// Whether a text drawn in the font fits into a width.
bool TextFitsWidth(const QFont& font, const QString& text, int width);

// The value of a field that is current but unchanged, in the focused colours; outside endless
// columns the bottom line is left out.
void PaintFocusedFieldValue(QPainter& painter, const QRect& rect, IFlyWeightField& field, const QString& text,
                            const QFont& font, bool fillWholeRect);

// The editing logic the edit box and the combo box share.
class TFieldComboHelpClass : public QObject
{
public:
    TFieldComboHelpClass(QWidget* editor, QLineEdit* line, TComboFlyWeight* combo, IControlOwner* owner,
                         int controlStyle);

    IFlyWeightField* Control() const { return m_control; }
    bool IsEditBox() const { return m_combo == nullptr; }
    bool Editing() const { return m_editing; }
    const QString& AllowedChars() const { return m_allowedChars; }
    quint32 FieldKey() const { return m_fieldKey; }

    void Attach(IFlyWeightField* control);
    void Detach();
    void Release();
    bool IsEditing() const { return m_editing; }
    void SetEditMode(bool on);
    bool BeginEdit();
    void CancelEdit();
    void RefreshIfAttached(IFlyWeightField* control);
    void DeleteKey();
    void InsertKey();
    void LoadValue(bool reloadOnlyIfChanged);
    // True while the attached field is shown unchanged in the focused colours.
    bool PaintsFocusedValue() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FilterEvent(QObject* watched, QEvent* event);
    bool KeyPressed(QKeyEvent* event);
    bool NavigationKey(QKeyEvent* event);
    bool TypedCharacter(QKeyEvent* event);
    // A number field whose figure takes the decimal separator (amounts in whole kroner among them).
    bool TakesDecimalSeparator() const;
    // An amount, rate or share field: every key goes in and the entry is read when it ends.
    bool TakesTypedNumber() const;
    // A pasted figure without the tab or line end a sheet adds; its marks are read at the end.
    QString PastedNumber(QString text) const;
    // Says in the status bar why a field whose field note fixes its value takes no typing.
    void TellWhyReadOnly();
    bool MouseButtonPressed(QMouseEvent* event);
    bool Paste();
    // Whether Added, put in at the cursor (over the selection), makes the entry longer than the
    // field takes; then says so, naming the figure, and nothing is put in.
    bool TooLongForField(const QString& added);
    bool PasteAllowed(const QString& text);
    void PlaceEditor();
    int FieldNo() const;
    bool IsListBox() const;

    QWidget* m_editor;
    QLineEdit* m_line;
    // A key past the field's room was said once in this entry; the next are refused quietly.
    bool m_toldTooLong = false;
    TComboFlyWeight* m_combo;
    IControlOwner* m_owner;
    int m_controlStyle;
    IFlyWeightField* m_control = nullptr;
    bool m_attaching = false;
    bool m_detaching = false;
    QElapsedTimer m_attachTick;
    bool m_editing = false;
    QString m_allowedChars;
    quint32 m_fieldKey = 0;
};

// The edit box of edit fields.
class TFieldFlyWeight : public QLineEdit
{
public:
    TFieldFlyWeight(QWidget* view, IControlOwner* owner, int controlStyle);
    TFieldComboHelpClass& Helper() { return *m_helper; }
    void Attach(IFlyWeightField* control) { m_helper->Attach(control); }
    void Detach() { m_helper->Detach(); }
    void Release() { m_helper->Release(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TFieldComboHelpClass> m_helper;
};

// The combo box of fields with a selection list; the classic and modern looks differ only in
// painting.
class TComboFlyWeightBox : public QComboBox
{
public:
    TComboFlyWeightBox(QWidget* view, TComboFlyWeight* combo, IControlOwner* owner, int controlStyle);
    TFieldComboHelpClass& Helper() { return *m_helper; }
    // Places the box over the field and sets the item heights and the edit part.
    void PlaceCombo(IFlyWeightField* field);
    const QRect& EditRect() const { return m_editRect; }
    bool IsDroppedDown() const { return m_droppedDown; }
    bool FitsText(const QString& text) const;
    void showPopup() override;
    void hidePopup() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    virtual bool IsModern() const = 0;

private:
    std::unique_ptr<TFieldComboHelpClass> m_helper;
    QRect m_editRect;
    int m_editItemHeight = 0;
    int m_listItemHeight = 0;
    bool m_droppedDown = false;
    friend class TComboFlyWeight;
};

class TClassicComboFlyWeight : public TComboFlyWeightBox
{
public:
    using TComboFlyWeightBox::TComboFlyWeightBox;

protected:
    bool IsModern() const override { return false; }
};

// Flat: black arrow on the style's arrow background, a frame in the frame colour.
class TModernComboFlyWeight : public TComboFlyWeightBox
{
public:
    using TComboFlyWeightBox::TComboFlyWeightBox;

protected:
    bool IsModern() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
};

// One of the two combo boxes, chosen by the visual style when the view makes it.
class TComboFlyWeight
{
public:
    TComboFlyWeight(QWidget* view, IControlOwner* owner, int controlStyle);
    ~TComboFlyWeight();
    TComboFlyWeightBox* GetComboBox() const { return m_box; }
    TFieldComboHelpClass& Helper() { return m_box->Helper(); }
    void Attach(IFlyWeightField* control);
    void Detach() { Helper().Detach(); }
    void Release() { Helper().Release(); }
    bool FitsText(const QString& text) const;
    void SetText(const QString& text);

private:
    QPointer<TComboFlyWeightBox> m_box;
};

// A zero-size widget that carries the keyboard focus for a windowless control: it asks the
// owner for the control's field when it gains the focus and tells where the focus went when it
// loses it; every event reaches the owner first.
class TFocusFlyWeight : public QWidget
{
public:
    TFocusFlyWeight(QWidget* view, IControlOwner* owner, const char* name);
    // Unbinds the control, hides the carrier and takes it off the page.
    void Release();

protected:
    virtual bool HasControl() const = 0;
    virtual void ClearControl() = 0;
    virtual int FocusFieldNo() const = 0;
    // Placed at the control's corner with no size, shown and focused.
    void TakeFocusAt(const QWidget* control, const QString& hint);
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

    IControlOwner* m_owner;
    bool m_attaching = false;
};

// The focus carrier of toggle fields: keys and clicks flip the toggle.
class TToggleFlyWeight : public TFocusFlyWeight
{
public:
    TToggleFlyWeight(QWidget* view, IControlOwner* owner) : TFocusFlyWeight(view, owner, "ToggleFlyWeight") {}
    IFlyWeightToggle* Control() const { return m_control; }
    void Attach(IFlyWeightToggle* toggle);
    int FieldNo() const { return m_fieldNo; }
    // Asks the owner for the focus of that field.
    void SetFieldNo(int fieldNo);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    // Flips the toggle (by a key or a click) and reports the change through its bridge.
    void Flip(bool byKey);

protected:
    bool HasControl() const override { return m_control != nullptr; }
    void ClearControl() override { m_control = nullptr; }
    int FocusFieldNo() const override { return m_fieldNo; }
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    IFlyWeightToggle* m_control = nullptr;
    QRect m_savedBounds;
    int m_fieldNo = 0;
    bool m_checked = false;
    QString m_toggleKeys = QStringLiteral(" Xx");
    QString m_trueKeys;
    QString m_falseKeys;
};

// The focus carrier of speed and bit buttons: Enter and Space press the button.
class TSpeedFlyWeight : public TFocusFlyWeight
{
public:
    TSpeedFlyWeight(QWidget* view, IControlOwner* owner) : TFocusFlyWeight(view, owner, "SpeedFlyWeight") {}
    IFlyWeightButton* Control() const { return m_control; }
    void Attach(IFlyWeightButton* button);
    void Detach() {}

protected:
    bool HasControl() const override { return m_control != nullptr; }
    void ClearControl() override { m_control = nullptr; }
    int FocusFieldNo() const override { return m_control ? m_control->FieldNo() : 0; }
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void SendMouse(QEvent::Type type);

    IFlyWeightButton* m_control = nullptr;
};
