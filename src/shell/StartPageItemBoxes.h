#pragma once

#include "shell/StartPageControls.h"

#include <QAction>
#include <QDateTime>
#include <QPointer>
#include <memory>
#include <vector>

// A titled box holding a vertical list of items, with hot and pressed items, hints, and scrolling
// by arrow bars, the wheel and auto-repeat.
class TStartPageCustomItemBox : public TStartPageCustomBox
{
    Q_OBJECT
public:
    struct TBaseItem
    {
        virtual ~TBaseItem() = default;
        QRect Rect;
    };

    explicit TStartPageCustomItemBox(QWidget* parent = nullptr);
    ~TStartPageCustomItemBox() override;

    void SetImages(const TStartPageImages* images, const TStartPageImages* disabledImages = nullptr);
    const TStartPageImages* Images() const { return m_images; }
    const TStartPageImages* DisabledImages() const { return m_disabledImages; }
    bool Selectable() const { return m_selectable; }
    void SetSelectable(bool value);
    bool Scrollable() const { return m_scrollable; }
    void SetScrollable(bool value);

    void BeginUpdate();
    void EndUpdate();
    void Clear();
    int ItemCount() const { return int(m_items.size()); }
    TBaseItem* Items(int index) const { return m_items.at(size_t(index)).get(); }
    void InsertItem(std::unique_ptr<TBaseItem> item, int index = -1);
    void ScrollToItem(int index);
    virtual int ItemAtPos(int x, int y) const;

    int ScrollPos() const { return m_scrollPos; }
    int MaxScrollPos() const { return m_maxScrollPos; }
    bool HasArrowBars() const { return m_maxScrollPos > 0; }
    QRect UpBarRect() const;
    QRect DownBarRect() const;
    int HotItem() const { return m_hotItem; }
    int PressedItem() const { return m_pressedItem; }
    void ScrollStep(bool down);
    // The wheel as the box takes it; false when it does not scroll.
    bool HandleWheel(int delta);

protected:
    virtual void ArrangeItems();
    virtual void DrawItem(QPainter& painter, int index);
    virtual QString GetItemHint(int index) const;
    virtual int GetItemHeight(int index) const;
    void SetItemColors(QPainter& painter, bool hot, bool pressed) const;
    virtual void PrepareItemColors(QPainter& painter, int index) const;

    void Changed() override;
    void DrawContent(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Called on mouse up after the pressed states are cleared, with the item that was pressed.
    virtual void ItemReleased(int pressedItem, const QPoint& point);
    // The top of the first item as laid out.
    int ItemsTop() const;

private:
    void DrawArrowBar(QPainter& painter, const QRect& bar, bool hover, bool pressed, bool up);
    void RepeatTick();
    int StepHeight() const;

    std::vector<std::unique_ptr<TBaseItem>> m_items;
    QPointer<QObject> m_imagesOwner;
    const TStartPageImages* m_images = nullptr;
    const TStartPageImages* m_disabledImages = nullptr;
    bool m_selectable = false;
    bool m_scrollable = false;
    int m_hotItem = -1;
    int m_pressedItem = -1;
    int m_scrollPos = 0;
    int m_maxScrollPos = 0;
    int m_updateLock = 0;
    bool m_upHover = false;
    bool m_upPressed = false;
    bool m_downHover = false;
    bool m_downPressed = false;
    QTimer m_timer;
};

// Lists actions (image and caption, executed on click) and recent files (date and name).
class TStartPageListBox : public TStartPageCustomItemBox
{
    Q_OBJECT
public:
    struct TActionInfo : TBaseItem
    {
        QPointer<QAction> Action;
        int ImageIndex = -1;
    };
    struct TFileInfo : TBaseItem
    {
        QDateTime Date;
        QString FileName;
        QString Text;
    };

    explicit TStartPageListBox(QWidget* parent = nullptr);

    void AddAction(QAction* action, int imageIndex);
    void AddFile(const QString& fileName, const QString& text, const QDateTime& date);

    // A file item was clicked.
    std::function<void(TStartPageListBox* sender, const QString& fileName)> OnFileClick;
    // Any item was clicked (after its own handling).
    std::function<void(TStartPageListBox* sender)> OnClick;

    // The index of the item last pressed and released on itself; -1 for none.
    int ClickedItem() const { return m_clickedItem; }
    // An accelerator key: executes each enabled action whose caption marks the key; true when
    // one ran.
    bool HandleDialogChar(QChar key);

protected:
    void DrawItem(QPainter& painter, int index) override;
    QString GetItemHint(int index) const override;
    void ItemReleased(int pressedItem, const QPoint& point) override;

private:
    void DrawAction(QPainter& painter, const TActionInfo& item);
    int m_clickedItem = -1;
};

// Lists headings and news or calendar items with a wrapped text and a "Les mer" link.
class TStartPageContentBox : public TStartPageCustomItemBox
{
    Q_OBJECT
public:
    struct TGroupItem : TBaseItem
    {
        QString Text;
        int Value = 0;
    };
    struct TItem : TBaseItem
    {
        QString Title;
        QString Text;
        QString Link;
        quint8 IconIndex = 0;
        void* Data = nullptr;
        int Height = 0;
    };

    explicit TStartPageContentBox(QWidget* parent = nullptr);

    void AddGroup(const QString& text);
    void AddItem(const QString& title, const QString& text, void* data, quint8 iconIndex, const QString& link);
    bool HasGroups() const { return m_hasGroups; }
    // The rectangle of the item's "Les mer" link as laid out; empty without a link.
    QRect LinkRect(int index) const;
    int LinkAtPos(const QPoint& point) const;

    std::function<void(TStartPageContentBox* sender, const QString& url)> OnLinkClick;

protected:
    void ArrangeItems() override;
    void DrawItem(QPainter& painter, int index) override;
    int GetItemHeight(int index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void ItemReleased(int pressedItem, const QPoint& point) override;

private:
    int ContentItemHeight(const TItem& item) const;
    bool m_hasGroups = false;
    int m_hoverLink = -1;
    int m_pressedLink = -1;
};
