#pragma once

#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/ui/GroupCtrl.h"
#include "platform/ComponentStreamObjects.h"
#include "platform/Reflect.h"

#include <QPoint>
#include <QScrollArea>

class QPainter;
class TBackgroundPicture;
class TPanelCtrl;
class QPagedPaintDevice;

// One form page as the form package stores it: a scroll box that carries the page's properties
// and holds its controls. The form view reads a page into a new proxy; the proxy lets the user
// drag a page larger than the window, relays control commands over the page's controls and
// prints the page for the draft printout.
class TFormProxy : public QScrollArea, public vn::Reflectable, public vn::IStreamComponent, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    enum TModalPanelButtons { mpbNone, mpbOkCancel, mpbOkCancelHelp };
    enum TVIFColor { vcClassic, vcModern, vcModernWithPanels };

    explicit TFormProxy(QWidget* parent = nullptr);
    ~TFormProxy() override;

    // The widget the controls stand on (the scrolled area).
    QWidget* Page() const { return m_page; }

    bool HideFlap() const { return m_hideFlap; }
    void SetHideFlap(bool v) { m_hideFlap = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v) { m_caption = v; }
    bool IsModal() const { return m_isModal; }
    void SetIsModal(bool v) { m_isModal = v; }
    int ModalPanelButtons() const { return m_modalPanelButtons; }
    void SetModalPanelButtons(int v) { m_modalPanelButtons = v; }
    QString TabCaption() const { return m_tabCaption; }
    void SetTabCaption(const QString& v) { m_tabCaption = v; }
    int Tag() const { return m_tag; }
    void SetTag(int v) { m_tag = v; }
    int ModuleNo() const { return m_moduleNo; }
    void SetModuleNo(int v) { m_moduleNo = v; }
    int ActualSizeX() const { return m_actualSizeX; }
    void SetActualSizeX(int v) { m_actualSizeX = v; }
    int ActualSizeY() const { return m_actualSizeY; }
    void SetActualSizeY(int v) { m_actualSizeY = v; }
    QString WorkingName() const { return m_workingName; }
    void SetWorkingName(const QString& v) { m_workingName = v; }
    TPageStrings* Attributes() const { return m_attributes.get(); }
    TPageStrings* Comment() const { return m_comment.get(); }
    TPageStrings* Handler() const { return m_handler.get(); }
    int PageNumber() const { return m_pageNumber; }
    void SetPageNumber(int v) { m_pageNumber = v; }
    QString DocName() const { return m_docName; }
    void SetDocName(const QString& v) { m_docName = v; }
    QString FSHHint() const { return m_fshHint; }
    void SetFSHHint(const QString& v) { m_fshHint = v; }
    QString Background() const { return m_background; }
    // A missing background library leaves the picture empty: only the name is kept here.
    void SetBackground(const QString& v) { m_background = v; }
    int BackgroundAlign() const { return m_backgroundAlign; }
    void SetBackgroundAlign(int v) { m_backgroundAlign = v; }
    QString HelpTopicId() const { return m_helpTopicId; }
    void SetHelpTopicId(const QString& v) { m_helpTopicId = v; }
    int AttrFirst() const { return m_attrFirst; }
    void SetAttrFirst(int v) { m_attrFirst = v; }
    int AttrLast() const { return m_attrLast; }
    void SetAttrLast(int v) { m_attrLast = v; }
    int PageIsVisibleAttr() const { return m_pageIsVisibleAttr; }
    void SetPageIsVisibleAttr(int v) { m_pageIsVisibleAttr = v; }
    int PageIsFocusedAttr() const { return m_pageIsFocusedAttr; }
    void SetPageIsFocusedAttr(int v) { m_pageIsFocusedAttr = v; }
    int CurrentField() const { return m_currentField; }
    void SetCurrentField(int v) { m_currentField = v; }
    int VIFColor() const { return m_vifColor; }
    void SetVIFColor(int v);

    // The multiplier of the last scaling (100 before any).
    int ScaleNumerator() const { return m_scaleNumerator; }
    // Scales the page and its controls by numerator / denominator, as a designed form scales.
    void ScaleBy(int numerator, int denominator);
    // The size of the page: the bounding box of its controls.
    QSize DesignSize() const;

    // The page's background bitmap, loaded from the bitmap library after reading.
    const TBackgroundPicture* BackgroundPicture() const { return m_picture; }

    IDuzoViewBridgePtr Bridge() const { return m_bridge; }
    void SetBridge(IDuzoViewBridgePtr bridge) { m_bridge = std::move(bridge); }
    IControlOwner* Owner() const { return m_owner; }

    // Relays a control command over a control and, where it answers 0, its children.
    static int Broadcast(QObject* control, quint8 command, TObject* param);
    // Every control directly on the page, in order, until one answers non-zero.
    int BroadcastToPage(quint8 command, TObject* param) const;

    // Owner command 8: the panels are laid out again in idle time.
    void SetLayoutPending();
    bool LayoutPending() const { return m_layoutPending; }
    // Lays the docked panels out again: arranged in their order, each panel on the page told to
    // look at its state, the container sized to them.
    void LayoutPanels();
    // The panel created after reading to hold the panels docked at the top or the left; null when
    // the page has none.
    TPanelCtrl* PanelContainer() const { return m_panelContainer; }

    // Prints the page for the draft printout on the painter's device, which is already begun:
    // 120 logical units per inch, the left margin in tenths of a millimetre, the caption as the
    // header of every sheet and a footer with the application title and footerText on each.
    bool PrintControls(QPainter& painter, int margin, bool plain, const QString& footerText);

    // The desktop's look changed: the page takes its colour from the colour map again and every
    // control repaints.
    void ThemeChanged();
    // Puts a label with the SRU code beside every visible control that has one.
    void AddExtraInfo();

    // The page is larger than the visible area: the hand cursor, and dragging scrolls it.
    bool CanDrag() const;
    bool Dragging() const { return m_dragging; }

    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return -1; }
    int Execute(quint8 command, TObject* param) override;

    QString ComponentName() const override { return objectName(); }
    void SetComponentName(const QString& name) override { setObjectName(name); }
    std::vector<const Reflectable*> StreamChildren() const override;
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override;
    void Loaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateCursor();
    void IdleLayout();
    // Panels (FormProxyPanels.cpp).
    void DockPanels();
    void ArrangePanels(QWidget* control, int x, int y);
    void LayoutContainer();
    bool HandleMouse(QEvent* event);
    bool HandleFieldClick(QObject* watched, QEvent* event);
    void EndDrag();

    QWidget* m_page = nullptr;
    TBackgroundPicture* m_picture = nullptr;
    bool m_hideFlap = false;
    QString m_caption;
    bool m_isModal = false;
    int m_modalPanelButtons = mpbNone;
    QString m_tabCaption;
    int m_tag;
    int m_moduleNo = 0;
    int m_actualSizeX = 0;
    int m_actualSizeY = 0;
    QString m_workingName;
    std::unique_ptr<TPageStrings> m_attributes;
    std::unique_ptr<TPageStrings> m_comment;
    std::unique_ptr<TPageStrings> m_handler;
    int m_pageNumber = 0;
    QString m_docName;
    QString m_fshHint;
    QString m_background;
    int m_backgroundAlign = 3; // bsLeftTop
    QString m_helpTopicId;
    int m_attrFirst = 0;
    int m_attrLast = 100000;
    int m_pageIsVisibleAttr = 0;
    int m_pageIsFocusedAttr = 0;
    int m_currentField = 0;
    int m_vifColor = vcClassic;

    int m_scaleNumerator = 100;
    IDuzoViewBridgePtr m_bridge;
    IControlOwner* m_owner = nullptr;
    bool m_layoutPending = false;
    TPanelCtrl* m_panelContainer = nullptr;
    bool m_dragging = false;
    QPoint m_lastPoint;
};

// The control kind of a page control or button (its Tag); -1 for other objects.
int PageControlTag(const QObject* control);
