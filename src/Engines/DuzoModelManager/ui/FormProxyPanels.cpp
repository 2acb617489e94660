// The panels of a page docked at its top or left, held in one container and laid out in order;
// the SRU labels beside the controls.

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/EnumCtrl.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/MemoCtrl.h"
#include "Engines/DuzoModelManager/ui/PanelCtrl.h"
#include "Engines/DuzoModelManager/ui/ToggleCtrl.h"

#include <algorithm>

namespace {

// Looks at direct children only and returns them as a copy, so callers may reparent panels while
// walking the result. Visible() is the panel's own setting, not whether Qt currently shows it.
std::vector<TPanelCtrl*> ChildPanels(const QWidget* control, bool visibleOnly)
{
    std::vector<TPanelCtrl*> panels;
    for (QObject* child : control->children())
        if (auto* panel = qobject_cast<TPanelCtrl*>(child); panel && (!visibleOnly || panel->Visible()))
            panels.push_back(panel);
    return panels;
}

bool IsDocked(const TPanelCtrl& panel)
{
    return panel.Align() == alTop || panel.Align() == alLeft;
}

} // namespace

// Hidden docked panels are moved as well. A page without docked panels gets no container, so
// m_panelContainer stays null and LayoutContainer returns early. Reversing the list means panels
// read as A, B, C become children in the order C, B, A, and since setParent hides a widget, each
// one's visibility is set again afterwards.
void TFormProxy::DockPanels()
{
    std::vector<TPanelCtrl*> docked;
    for (TPanelCtrl* panel : ChildPanels(m_page, false))
        if (IsDocked(*panel))
            docked.push_back(panel);
    if (docked.empty())
        return;
    m_panelContainer = new TPanelCtrl(m_page);
    m_panelContainer->setObjectName(QStringLiteral("PanelContainer"));
    m_panelContainer->move(0, 0);
    // From the last to the first, as the docking order of the page had them.
    for (auto it = docked.rbegin(); it != docked.rend(); ++it) {
        (*it)->setParent(m_panelContainer);
        (*it)->setVisible((*it)->Visible());
    }
    m_panelContainer->show();
}

// Places visible panels edge to edge and then does the same inside each, starting again at 0, 0
// because positions are relative to the parent. Two top panels 30 and 20 high land at y 0 and 30;
// left panels advance x in the same way. Hidden panels leave no gap.
void TFormProxy::ArrangePanels(QWidget* control, int x, int y)
{
    if (control != m_page && PageControlTag(control) != ckPanel)
        return;
    std::vector<TPanelCtrl*> panels = ChildPanels(control, true);
    // Panels docked at the top come after the others; then by their place as read.
    std::stable_sort(panels.begin(), panels.end(), [](const TPanelCtrl* a, const TPanelCtrl* b) {
        const bool topA = a->Align() == alTop, topB = b->Align() == alTop;
        if (topA != topB)
            return topB;
        // Compares the geometry as read, not the present one, which this layout itself changes;
        // repeated layouts therefore keep the same order.
        const QRect la = a->LoadedGeometry(), lb = b->LoadedGeometry();
        if (la.top() != lb.top())
            return la.top() < lb.top();
        return la.left() < lb.left();
    });
    for (TPanelCtrl* panel : panels) {
        if (panel->Align() == alTop) {
            panel->move(panel->x(), y);
            y += panel->height();
        } else if (panel->Align() == alLeft) {
            panel->move(x, panel->y());
            x += panel->width();
        }
        ArrangePanels(panel, 0, 0);
    }
}

// Left panels add their widths and top panels their heights, and the other dimension is the
// largest one as read. Two top panels 30 and 20 high, read as 200 and 150 wide, give a container
// of 202 by 52.
void TFormProxy::LayoutContainer()
{
    if (!m_panelContainer)
        return;
    int h = 0, w = 0;
    for (TPanelCtrl* panel : ChildPanels(m_panelContainer, true)) {
        if (panel->Align() == alLeft) {
            w += panel->width();
            h = qMax(h, panel->LoadedGeometry().height());
        } else {
            h += panel->height();
            w = qMax(w, panel->LoadedGeometry().width());
        }
    }
    ArrangePanels(m_page, 0, 0);
    ArrangePanels(m_panelContainer, 0, 0);
    m_panelContainer->resize(w + 2, h + 2);
}

void TFormProxy::LayoutPanels()
{
    ArrangePanels(m_page, 0, 0);
    // Sent before LayoutContainer, which arranges again and so picks up what the command changed.
    // A non-zero answer ends the walk within one panel, but the next panel is still told.
    for (QObject* child : m_page->children())
        if (PageControlTag(child) == ckPanel)
            Broadcast(child, dcUpdateState2, nullptr);
    LayoutContainer();
    m_page->resize(DesignSize());
    UpdateCursor();
}

void TFormProxy::AddExtraInfo()
{
    // The list is taken before any label is added, so new labels are not visited themselves.
    // Controls inside panels get none.
    const QList<QWidget*> controls = m_page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (!control->isVisibleTo(m_page))
            continue;
        const int tag = PageControlTag(control);
        QString text;
        int left = control->x();
        // A caption on the left moves the label past it: x 50 with a caption 80 wide gives 130. A
        // toggle with non-zero alignment moves it by its whole width instead.
        if (auto* field = qobject_cast<TFieldCtrl*>(control); field && tag >= 9 && tag <= 17) {
            text = field->SRUCode();
            if (field->Alignment() == taLeftCaption)
                left += field->CaptionWidth();
        } else if (auto* memo = qobject_cast<TMemoCtrl*>(control)) {
            text = memo->SRU().SruNo > 0 ? QString::number(memo->SRU().SruNo) : QString();
        } else if (auto* toggle = qobject_cast<TToggleCtrl*>(control)) {
            text = toggle->SRUCode();
            if (toggle->Alignment() != 0)
                left += toggle->width();
        }
        if (text.isEmpty())
            continue;
        auto* label = new TCtlExtraInfo(m_page, false, text, control->y(), left);
        label->show();
        label->raise();
    }
}
