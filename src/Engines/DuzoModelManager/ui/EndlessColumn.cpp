// The columns of an endless table and the table's scroll bar.

#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"
#include "Engines/DuzoModelManager/ui/EndlessHeaderCtrl.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/ToggleCtrl.h"

#include <QScrollBar>

const vn::ClassInfo& TColumnCtrl::StaticClassInfo()
{
    // Built once, at the first call; later calls return the same object.
    static const vn::ClassInfo info = [] {
        using T = TColumnCtrl;
        vn::ClassInfo c("TColumnCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        c.Add(vn::MakeProperty("Left", vn::PropKind::Integer, &T::Left, &T::SetLeft));
        c.Add(vn::MakeProperty("Top", vn::PropKind::Integer, &T::Top, &T::SetTop));
        c.Add(vn::MakeProperty("Width", vn::PropKind::Integer, &T::Width, &T::SetWidth));
        c.Add(vn::MakeProperty("Height", vn::PropKind::Integer, &T::Height, &T::SetHeight));
        c.Add(vn::MakeProperty("Hidden", vn::PropKind::Boolean, &T::Hidden, &T::SetHidden)).WithDefault(0);
        c.Add(vn::MakeProperty("Tag", vn::PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(ckEndlessColumn);
        return c;
    }();
    return info;
}

TColumnCtrl::TColumnCtrl(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckEndlessColumn);
    // The table paints the cells; the column itself never shows.
    SetVisible(false);
}

vn::Reflectable* TColumnCtrl::AddStreamChild(std::unique_ptr<Reflectable> child)
{
    // The cast looks at the raw pointer while child still owns the object. Ownership passes on
    // only after setParent, when Qt deletes the widget with its column; anything that is no widget
    // goes to the base class.
    auto* widget = dynamic_cast<QWidget*>(child.get());
    if (!widget)
        return TPageControl::AddStreamChild(std::move(child));
    widget->setParent(this);
    return child.release();
}

std::vector<const vn::Reflectable*> TColumnCtrl::StreamChildren() const
{
    // The cell goes before the header because TakeChildren tells them apart by position. A column
    // without a cell lists its direct children instead.
    std::vector<const Reflectable*> out;
    if (m_cell)
        out.push_back(m_cell);
    if (m_header)
        out.push_back(m_header);
    if (!m_cell)
        for (QObject* child : children())
            if (auto* object = dynamic_cast<const Reflectable*>(child))
                out.push_back(object);
    return out;
}

// Sorts the direct child widgets by position: the first is the cell if it is a field or a toggle,
// the second is the header. The type check on the first widget is what makes the static_cast
// valid. It has to run while the header is still a child of the column, before the table takes it
// over.
void TColumnCtrl::TakeChildren()
{
    const QList<QWidget*> widgets = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    m_cell = nullptr;
    m_header = nullptr;
    if (!widgets.isEmpty() && (qobject_cast<TFieldCtrl*>(widgets[0]) || qobject_cast<TToggleCtrl*>(widgets[0]))) {
        m_cell = static_cast<TParentFieldCtrl*>(widgets[0]);
        m_cell->SetInColumn(true);
    }
    if (widgets.size() > 1)
        m_header = qobject_cast<TEndlessHeaderCtrl*>(widgets[1]);
}

void TColumnCtrl::SetIndex(int index)
{
    // The cell gets its own copy of the index and of the hidden flag, so this must be called again
    // whenever m_hidden changes, even with the same index.
    m_index = index;
    if (auto* field = qobject_cast<TFieldCtrl*>(m_cell)) {
        field->SetColumn(index);
        field->SetColumnHidden(m_hidden);
    } else if (auto* toggle = qobject_cast<TToggleCtrl*>(m_cell)) {
        toggle->SetColumn(index);
        toggle->SetColumnHidden(m_hidden);
    }
}

IDuzoControl* TColumnCtrl::CellControl() const
{
    return dynamic_cast<IDuzoControl*>(m_cell);
}

int TColumnCtrl::CellFieldNo() const
{
    // Gives 0 for a column without a cell or with a cell that is no IDuzoControl.
    IDuzoControl* cell = CellControl();
    return cell ? cell->GetFieldNo() : 0;
}

bool TColumnCtrl::IsEnterable() const
{
    return !m_hidden && m_cell && m_cell->CellEnabled();
}

bool TColumnCtrl::CellTabStop() const
{
    return m_cell && m_cell->CellTabStop();
}

bool TColumnCtrl::IsCellEmpty() const
{
    auto* field = qobject_cast<TFieldCtrl*>(m_cell);
    // Only fields with tags 9 to 17 can count as filled; a toggle or a missing cell counts as
    // empty. The table relies on this when it decides whether a new row may follow the last one.
    if (!field || field->Tag() < 9 || field->Tag() > 17)
        return true;
    return field->IsEmptyValue();
}

void TColumnCtrl::ClearCurrentRow()
{
    // Clears the same fields that IsCellEmpty looks at, tags 9 to 17, and toggles as well.
    if (auto* field = qobject_cast<TFieldCtrl*>(m_cell)) {
        if (field->Tag() >= 9 && field->Tag() <= 17)
            field->ClearRowValue();
    } else if (auto* toggle = qobject_cast<TToggleCtrl*>(m_cell)) {
        toggle->ClearRowValue();
    }
}

QSize TColumnCtrl::CellSize() const
{
    // Without a cell the size is invalid, -1 by -1. The row height ignores that, as it starts from
    // 0, and with a spacing of 4 the column becomes -1 + 4 = 3 wide.
    return m_cell ? m_cell->size() : QSize();
}

void TColumnCtrl::PaintCell(QPainter& painter, const QRect& rect, int row)
{
    if (m_cell)
        m_cell->PaintCell(painter, rect, row);
}

void TColumnCtrl::ScaleCell(int percent)
{
    if (auto* field = qobject_cast<TFieldCtrl*>(m_cell))
        field->SetScale(percent);
    else if (auto* toggle = qobject_cast<TToggleCtrl*>(m_cell))
        toggle->SetScale(percent);
}

void TColumnCtrl::ClickToggle()
{
    if (auto* toggle = qobject_cast<TToggleCtrl*>(m_cell))
        toggle->Click();
}

void TColumnCtrl::Assign(const TColumnCtrl& source)
{
    // Takes over the bounds and the hidden flag; index, cell and header stay those of this column.
    CopyControlBounds(*this, source);
    m_hidden = source.m_hidden;
}

// ---- scroll bar ----

TModernScrollBar::TModernScrollBar(QWidget* parent) : TFatScrollBar(parent)
{
    SetKind(sbVertical);
    const TVifBaseColorMap& map = TVifStyleManager::GetInstance().GetColorMap();
    const QImage pattern = TrackPattern();
    for (int state = 0; state < 3; ++state) {
        for (TStyleProperty* part : {&StyleArrowButton(), &StyleScroller(), &StyleTrack()}) {
            part->Border().SetColor(state, map.FrameColor);
            part->Fill().SetColor(state, map.AreaColor1);
        }
        // The same track pattern is set for all three states, over the fill colour chosen above.
        StyleTrack().Fill().SetPattern(state, pattern);
    }
}

QImage TModernScrollBar::TrackPattern()
{
    // A checkerboard: pixel (0, 0) has the sum 0 and is white, (1, 0) has the sum 1 and is grey.
    QImage pattern(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pattern.setPixel(x, y, (x + y) % 2 ? qRgb(128, 128, 128) : qRgb(255, 255, 255));
    return pattern;
}

TEndlessScrollBar::TEndlessScrollBar(QWidget* table, bool modern, std::function<void()> onChange)
{
    // Exactly one of m_modern and m_classic is created, and the methods below pick the bar by
    // testing m_modern. The table is the parent widget of either bar and so deletes it.
    if (modern) {
        m_modern = new TModernScrollBar(table);
        m_modern->SetMin(0);
        m_modern->SetMax(0);
        m_modern->OnChange = std::move(onChange);
    } else {
        m_classic = new QScrollBar(Qt::Vertical, table);
        m_classic->setFocusPolicy(Qt::NoFocus);
        m_classic->setRange(0, 0);
        // The table is the context object, so the connection ends with it. The lambda drops the
        // new value; the callback reads what it needs from the bar.
        QObject::connect(m_classic, &QScrollBar::valueChanged, table, [onChange](int) { onChange(); });
        m_width = m_classic->sizeHint().width();
    }
}

TEndlessScrollBar::~TEndlessScrollBar() = default;

QWidget* TEndlessScrollBar::Widget() const
{
    // Both sides are cast to QWidget because the two bar classes are different pointer types.
    return m_modern ? static_cast<QWidget*>(m_modern) : static_cast<QWidget*>(m_classic);
}

int TEndlessScrollBar::Position() const
{
    return m_modern ? m_modern->Position() : m_classic->value();
}

void TEndlessScrollBar::SetPosition(int v)
{
    // The classic bar limits the value to its range, so a larger maximum has to be set before a
    // position that needs it.
    if (m_modern)
        m_modern->SetPosition(v);
    else
        m_classic->setValue(v);
}

int TEndlessScrollBar::Maximum() const
{
    return m_modern ? m_modern->Max() : m_classic->maximum();
}

void TEndlessScrollBar::SetMaximum(int v)
{
    // Lowering the maximum of the classic bar below its value moves the value too, which calls the
    // change callback.
    if (m_modern)
        m_modern->SetMax(v);
    else
        m_classic->setMaximum(v);
}

int TEndlessScrollBar::LargeChange() const
{
    return m_modern ? m_modern->LargeChange() : m_classic->pageStep();
}

void TEndlessScrollBar::SetLargeChange(int v)
{
    if (m_modern)
        m_modern->SetLargeChange(v);
    else
        m_classic->setPageStep(v);
}
