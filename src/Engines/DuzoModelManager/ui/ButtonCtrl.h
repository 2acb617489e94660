/*
 * Declares a push button that serves three callers at once: stream and property code sets it up
 * through the getters and setters, the page drives it through IDuzoControl, and Qt drives it
 * through the event overrides. Geometry, caption, hint, component name and enabled state are kept
 * by the Qt widget itself, the other properties by members. What the button knows of its view sits
 * in m_link, which is empty until it is bound. QAbstractButton stands first among the bases
 * because moc expects the QObject base there.
 */
#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"
#include "platform/ComponentStreamObjects.h"
#include "platform/Reflect.h"

#include <QAbstractButton>

// The push button of a form page. It holds the keyboard focus itself, is painted by the visual
// style, may be the page's default or cancel button, and closes a modal page with its modal
// result once its command succeeded.
class TButtonCtrl : public QAbstractButton, public vn::Reflectable, public vn::IStreamComponent, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TButtonCtrl(QWidget* parent = nullptr);
    ~TButtonCtrl() override;

    int Left() const { return x(); }
    void SetLeft(int v) { move(v, y()); }
    int Top() const { return y(); }
    void SetTop(int v) { move(x(), v); }
    int Width() const { return width(); }
    // A negative width is cut to 0 before it reaches resize, and the height is passed on
    // unchanged: SetWidth(-5) on a 75 by 25 button asks for 0 by 25.
    void SetWidth(int v) { resize(qMax(0, v), height()); }
    int Height() const { return height(); }
    void SetHeight(int v) { resize(width(), qMax(0, v)); }
    int Cursor() const { return m_cursor; }
    void SetCursor(int v) { m_cursor = v; }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& v) { setToolTip(v); }
    int HelpType() const { return m_helpType; }
    void SetHelpType(int v) { m_helpType = v; }
    QString HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const QString& v) { m_helpKeyword = v; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int v) { m_helpContext = v; }
    bool AlignWithMargins() const { return m_alignWithMargins; }
    void SetAlignWithMargins(bool v) { m_alignWithMargins = v; }
    TControlMargins* Margins() const { return m_margins.get(); }
    int Tag() const { return m_tag; }
    void SetTag(int v) { m_tag = v; }

    QString AssociateIdent() const { return m_associateIdent; }
    // Keeps the first 255 characters at most, so a longer ident reads back shortened.
    void SetAssociateIdent(const QString& v) { m_associateIdent = v.left(255); }
    qint64 Command() const { return m_command; }
    // The cast keeps the low 32 bits, so the getter can return another number than was set: -1
    // reads back as 4294967295.
    void SetCommand(qint64 v) { m_command = quint32(v); }
    QString CommandParam() const { return m_commandParam; }
    void SetCommandParam(const QString& v) { m_commandParam = v; }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool v) { m_cancel = v; }
    qint64 EnterOrder() const { return m_enterOrder; }
    // Wraps to 32 bits as SetCommand does; TControlLink::SendControlInfo narrows an enter order
    // further, to 16 bits.
    void SetEnterOrder(qint64 v) { m_enterOrder = quint32(v); }
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& v) { m_fieldName = v; }
    int Kind() const { return m_kind; }
    void SetKind(int v) { m_kind = v; }
    QString LongIdent() const { return m_longIdent; }
    void SetLongIdent(const QString& v) { m_longIdent = v; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v) { m_parentFont = v; }
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool v) { m_parentShowHint = v; }
    QString Template() const { return m_template; }
    void SetTemplate(const QString& v) { m_template = v; }
    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int v);
    int AssociateAddress() const { return m_associateAddress; }
    void SetAssociateAddress(int v) { m_associateAddress = v; }
    int ValueAddress() const { return m_valueAddress; }
    void SetValueAddress(int v) { m_valueAddress = v; }
    int EnabledAddress() const { return m_enabledAddress; }
    void SetEnabledAddress(int v) { m_enabledAddress = v; }
    int VisibleAddress() const { return m_visibleAddress; }
    void SetVisibleAddress(int v) { m_visibleAddress = v; }
    QString Caption() const { return text(); }
    // Qt makes a shortcut from an ampersand in the text, so "&Save" also sets Alt+S and replaces a
    // shortcut set before.
    void SetCaption(const QString& v) { setText(v); }
    bool Default() const { return m_default; }
    void SetDefault(bool v);
    // Qt sets WA_Disabled on the children of a disabled parent too, so this is false inside a
    // disabled panel even when the button itself was never switched off.
    bool Enabled() const { return !testAttribute(Qt::WA_Disabled); }
    void SetEnabled(bool v) { setEnabled(v); }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int v) { m_modalResult = v; }
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int v) { m_tabOrder = v; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v);
    // Reports the stored member and not isVisible(), which Qt answers with false as long as an
    // ancestor is hidden.
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);

    bool IsActive() const { return m_active; }
    bool DefaultLook() const { return m_defaultLook; }
    // Worked out from kind and command on each call, so a change of either counts at once.
    quint16 CommandNo() const { return ButtonCommandNumber(m_kind, int(m_command)); }
    // Runs the button's command; not re-entrant.
    void Press();
    void RequestNavigation(int kind);
    // Enter with the default look or Escape on a cancel button: clicks the button; true when taken.
    bool DialogKey(int key, Qt::KeyboardModifiers modifiers);
    // Message 0x3006 of the page printout.
    void PaintInto(QPainter& painter, int mode);

    // Lets code that holds just the interface reach the QObject behind it, as EndlessSerialNumber
    // does to read a property.
    QObject* GetControl() override { return this; }
    // Derived from the field name on each call and not stored, so the number cannot lag behind
    // SetFieldName.
    int GetFieldNo() override { return FieldNoFromName(m_fieldName, 0); }
    int Execute(quint8 command, TObject* param) override;

    QString ComponentName() const override { return objectName(); }
    void SetComponentName(const QString& name) override;
    // Ownership of the child comes in with the unique_ptr; the returned pointer does not own it.
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override;
    void Loading() override { m_loading = true; }
    void Loaded() override { m_loading = false; }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so the whole face of the button has to be
    // drawn here.
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    // Qt calls this just for objects on which the button was installed as a filter; answering true
    // keeps the event from the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateState(bool enabled, bool visible);
    void Init(TObject* param);
    void Activate(TObject* param);
    int Redraw(TObject* param);
    void Clicked();
    void FocusChanged(QWidget* now);

    int m_cursor = 0;
    int m_helpType = 1;
    QString m_helpKeyword;
    int m_helpContext = 0;
    bool m_alignWithMargins = false;
    // The button owns the margins; the raw pointer from Margins() must not be kept longer than the
    // button lives.
    std::unique_ptr<TControlMargins> m_margins;
    int m_tag = ckPushButton;
    QString m_associateIdent;
    quint32 m_command = 0;
    QString m_commandParam;
    bool m_cancel = false;
    quint32 m_enterOrder = 0;
    QString m_fieldName;
    int m_kind = bkWindows;
    QString m_longIdent;
    bool m_parentFont = false;
    bool m_parentShowHint = false;
    QString m_template;
    int m_textStyle = tsNormal;
    int m_associateAddress = 0;
    int m_valueAddress = 0;
    // TControlLink::Answer takes an address below 1 as not set on the engine bridge, so the
    // initial 0 keeps the current state there.
    int m_enabledAddress = 0;
    int m_visibleAddress = 0;
    bool m_default = false;
    int m_modalResult = 0;
    int m_tabOrder = -1;
    bool m_tabStop = true;
    bool m_visible = true;
    bool m_loading = false;

    // Before Bind its pointers are null: its notifications do nothing and Answer hands back the
    // state it was given.
    TControlLink m_link;
    IDuzoAddressPtr m_associatedAddress;
    QString m_savedHint;
    bool m_active = false;
    bool m_activating = false;
    bool m_pressing = false;
    // Kept apart from m_default, because DialogKey takes Enter by the look and not by the
    // property.
    bool m_defaultLook = false;
    TColor m_fontColor = clBlack;
};
