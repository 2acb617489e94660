#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QMenu;
class TVnAction;
class TVnResourceDataModule;

// The navigation bar of the workflow box: three groups (preparation, the group tables,
// completion) of links, painted in the start page's colours. A link follows its action (caption
// without "&", enabled, visible) and runs it when clicked; three links open a small menu of
// actions instead. Whether each group is expanded is kept between runs.
class TVnOutlookForm : public QWidget
{
    Q_OBJECT
public:
    explicit TVnOutlookForm(TVnResourceDataModule& module, QWidget* parent = nullptr);

    // Runs the update of every link's action, so enabled states follow the document.
    void UpdateNavigatorActions();
    // Stores each group's expanded state ("OutLook", "Group<i>Key", i from 1).
    void SaveNavigatorState();

    int GroupCount() const { return int(m_groups.size()); }
    QString GroupCaption(int group) const { return m_groups.at(group).Caption; }
    bool GroupExpanded(int group) const { return m_groups.at(group).Expanded; }
    void SetGroupExpanded(int group, bool expanded);
    // The captions of the links a group shows, in order.
    QStringList LinkCaptions(int group) const;
    // Where a group's caption band and an item's link lie (empty when the link is not shown).
    QRect GroupCaptionRect(int group) const;
    QRect LinkRect(const QString& itemName) const;
    // Where a shown link's caption is drawn, wrapped to its width (empty when it is not shown).
    QRect LinkTextRect(const QString& itemName) const;
    bool LinkEnabled(const QString& itemName) const;
    // The menu a link opens ("ImportItem", "RowmanagerItem", "SendToItem"); nullptr for others.
    QMenu* LinkMenu(const QString& itemName) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TItem
    {
        QString Name;
        QString Caption;
        QPointer<TVnAction> Action;
        QMenu* Menu = nullptr;
        bool Hidden = false;
        QRect Rect;
    };
    struct TGroup
    {
        QString Caption;
        bool Expanded = false;
        QList<int> Items;
        QRect CaptionRect;
        QRect BackgroundRect;
    };

    void BuildItems();
    int AddItem(const QString& name, const QString& actionName);
    int AddMenuItem(const QString& name, const QString& caption, const QStringList& actions);
    void FormShow();
    void Relayout();
    int LinkHeight(const QString& caption, int width) const;
    static QRect LinkTextRect(const QRect& link);
    bool Shown(const TItem& item) const;
    bool Enabled(const TItem& item) const;
    int ItemAt(const QPoint& point) const;
    int CaptionAt(const QPoint& point) const;
    int ItemIndex(const QString& name) const;
    void Activate(int item, const QPoint& globalPosition);
    void DrawCaption(QPainter& painter, const TGroup& group) const;
    void DrawLink(QPainter& painter, int index) const;

    TVnResourceDataModule& m_module;
    QList<TItem> m_items;
    QList<TGroup> m_groups;
    int m_hotItem = -1;
    int m_pressedItem = -1;
    int m_pressedCaption = -1;
    bool m_stateRead = false;
};
