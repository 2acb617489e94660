#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/ui/BevelCtrl.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"

#include <QPointer>

// How a panel docks on its page (the stored alignment of the panel).
enum TPanelAlign : int { alNone = 0, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The bevelled panel of a form page: groups controls and draws a bevel. The engine may disable or
// hide it, which disables or hides the controls on it, and a change of its visibility asks the
// view to lay the page out again.
class TPanelCtrl : public TBevelCtrl, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TPanelCtrl(QWidget* parent = nullptr);

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& v) { m_fieldName = v; }
    int EnabledAddress() const { return m_enabledAddress; }
    void SetEnabledAddress(int v) { m_enabledAddress = v; }
    int VisibleAddress() const { return m_visibleAddress; }
    void SetVisibleAddress(int v) { m_visibleAddress = v; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v) { m_tabStop = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v) { m_caption = v; }
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int v) { m_tabOrder = v; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v) { m_parentFont = v; }
    QString LongIdent() const { return m_longIdent; }
    void SetLongIdent(const QString& v) { m_longIdent = v; }
    QString Template() const { return m_template; }
    void SetTemplate(const QString& v) { m_template = v; }
    // The geometry as read from the page layout (scaled with the page).
    QRect LoadedGeometry() const { return m_loaded; }
    void SetScale(int numerator, int denominator);

    void Assign(const TPanelCtrl& source);

    // --- IDuzoControl ---
    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return FieldNoFromName(m_fieldName, 0); }
    int Execute(quint8 command, TObject* param) override;

    void PaintInto(QPainter& painter, int mode) override;
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override;
    std::vector<const Reflectable*> StreamChildren() const override;
    void Loaded() override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateState();
    int Redraw(TObject* param);

    QString m_fieldName;
    int m_enabledAddress = 0;
    int m_visibleAddress = 0;
    bool m_tabStop = true;
    QString m_caption;
    int m_tabOrder = -1;
    bool m_parentFont = true;
    QString m_longIdent;
    QString m_template;
    QRect m_loaded;
    TControlLink m_link;
    bool m_initialised = false;
};

enum TUDAlignButton : int { udLeft = 0, udRight };

// A spin button beside another control of a form page. It takes part in the focus and the
// keyboard navigation of the page; its arrows change no value.
class TSpinCtrl : public TPageControl, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TSpinCtrl(QWidget* parent = nullptr);

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& v) { m_fieldName = v; }
    int ValueAddress() const { return m_valueAddress; }
    void SetValueAddress(int v) { m_valueAddress = v; }
    TPageControl* Associate() const { return m_associate; }
    void SetAssociate(TPageControl* control);
    QString AssociateIdent() const { return m_associateIdent; }
    void SetAssociateIdent(const QString& v) { m_associateIdent = v; }
    int AlignButton() const { return m_alignButton; }
    void SetAlignButton(int v);
    QString Increment() const { return m_increment; }
    void SetIncrement(const QString& v) { m_increment = v; }
    QString Max() const { return m_max; }
    void SetMax(const QString& v) { m_max = v; }
    QString Min() const { return m_min; }
    void SetMin(const QString& v) { m_min = v; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool v) { m_wrap = v; }
    qint64 EnterOrder() const { return m_enterOrder; }
    void SetEnterOrder(qint64 v) { m_enterOrder = quint32(v); }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v) { m_tabStop = v; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v) { m_parentFont = v; }
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool v) { m_parentShowHint = v; }
    bool IsActive() const { return m_active; }

    void Assign(const TSpinCtrl& source);

    // --- IDuzoControl ---
    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return FieldNoFromName(m_fieldName, 0); }
    int Execute(quint8 command, TObject* param) override;

    void PaintInto(QPainter& painter, int mode) override;

protected:
    void PaintControl(QPainter& painter) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void UpdateState();
    void PlaceBesideAssociate();
    // The navigation kind of a key, 0 for the keys the spin button keeps.
    static int NavigationKind(int key, Qt::KeyboardModifiers modifiers);

    QString m_fieldName;
    int m_valueAddress = 0;
    QPointer<TPageControl> m_associate;
    QMetaObject::Connection m_associateGone;
    QString m_associateIdent;
    int m_alignButton = udRight;
    QString m_increment = QStringLiteral("1");
    QString m_max = QStringLiteral("100");
    QString m_min = QStringLiteral("0");
    bool m_wrap = false;
    quint32 m_enterOrder = 0;
    bool m_tabStop = false;
    bool m_savedTabStop = false;
    bool m_parentFont = false;
    bool m_parentShowHint = false;
    TControlLink m_link;
    IControlDataHandlePtr m_handle;
    bool m_active = false;
};

// Sets a cursor on the control and on every panel among its children, deep.
void SetCursorDeep(QWidget* control, const QCursor& cursor);
