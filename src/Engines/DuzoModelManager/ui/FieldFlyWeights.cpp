/*
 * Puts the two shared value editors of a form page, the edit box and the combo box, over the
 * current field and paints them. Both hand the editing itself to a TFieldComboHelpClass made in
 * their constructors; its PaintsFocusedValue() decides whether the edit box draws the field's
 * value itself or leaves that to QLineEdit. For the combo box, PlaceCombo() computes the box and
 * the edit part from the field, and FitsText() and resizeEvent() later work with that stored
 * rectangle. TComboFlyWeight picks the modern or classic box once, when it is made, and passes
 * calls on to it.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOptionComboBox>

namespace {

// The owner-drawn items of the combo box: the list items as high as the field's box.
class TComboItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Zero leaves the height to the style; PlaceCombo() sets it for each field.
    int Height = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (Height > 0)
            size.setHeight(Height);
        return size;
    }
};

// Leaves the editor hidden, so that it stays off the page until a field is attached. The field
// colour goes into the palette's Base role, which Qt's edit widgets use as their background.
void PrepareEditor(QWidget* editor, const char* name)
{
    editor->setObjectName(QLatin1String(name));
    editor->setAutoFillBackground(true);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ToQColor(TVifStyleManager::GetInstance().GetColorMap().FieldColor));
    editor->setPalette(palette);
    editor->hide();
}

} // namespace

void PaintFocusedFieldValue(QPainter& painter, const QRect& rect, IFlyWeightField& field, const QString& text,
                       const QFont& font, bool fillWholeRect)
{
    const QColor fill = ToQColor(TVifStyleManager::GetInstance().GetColorMap().FocusedFieldColor);
    QRect area = rect;
    // Takes off one pixel row: a rectangle 20 high from top 0 has bottom() 19 and is filled down
    // to row 18.
    if (!fillWholeRect)
        area.setBottom(area.bottom() - 1);
    painter.fillRect(area, fill);
    QFont drawFont = font;
    QColor color = Qt::black;
    if (field.IsNotTransferred()) {
        drawFont.setItalic(true);
        color = QColor(0, 0, 255);
    }
    painter.setFont(drawFont);
    painter.setPen(color);
    QString shown = text;
    // fill() without a size keeps the length, so a value of five characters shows as five password
    // characters.
    if (!field.PasswordChar().isNull())
        shown.fill(field.PasswordChar());
    const Qt::Alignment align = (IsNumberFieldKind(field.Kind()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.drawText(rect.adjusted(1, 0, -1, 0), int(align) | Qt::TextSingleLine, shown);
    // Drawn last, so that neither the fill nor the text covers the mark.
    if (field.HasFieldNote())
        DrawCornerMark(painter, rect);
}

// ---- edit box ----

TFieldFlyWeight::TFieldFlyWeight(QWidget* view, IControlOwner* owner, int controlStyle) : QLineEdit(view)
{
    setFrame(false);
    PrepareEditor(this, "FieldFlyWeight");
    // The null combo is what makes IsEditBox() true for this helper.
    m_helper = std::make_unique<TFieldComboHelpClass>(this, this, nullptr, owner, controlStyle);
}

// Control() is used without a null check, so PaintsFocusedValue() may be true only while a field
// is attached.
void TFieldFlyWeight::paintEvent(QPaintEvent* event)
{
    if (!m_helper->PaintsFocusedValue()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    IFlyWeightField& field = *m_helper->Control();
    PaintFocusedFieldValue(painter, rect(), field, text(), font(), field.GetInColumn());
}

// ---- combo box ----

TComboFlyWeightBox::TComboFlyWeightBox(QWidget* view, TComboFlyWeight* combo, IControlOwner* owner, int controlStyle)
    : QComboBox(view)
{
    // Has to come first: lineEdit() is null until the combo box is editable, and the frame and the
    // helper below need it.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Without this, Qt's default completer would add to the text while the user types.
    setCompleter(nullptr);
    setFrame(false);
    setItemDelegate(new TComboItemDelegate(this));
    PrepareEditor(this, "");
    lineEdit()->setFrame(false);
    // IsModern() is still pure virtual while this constructor runs, so nothing called from here
    // may depend on the look.
    m_helper = std::make_unique<TFieldComboHelpClass>(this, lineEdit(), combo, owner, controlStyle);
    // A list item chosen: the choice is an edit of the value.
    connect(this, &QComboBox::activated, this, [this](int) {
        // Qt sends activated only for a choice by the user, also when the same item is chosen
        // again; filling the list from code does not start an edit.
        if (width() > 0)
            m_helper->SetEditMode(true);
    });
}

void TComboFlyWeightBox::PlaceCombo(IFlyWeightField* field)
{
    const int boxHeight = field->BoxSize().height();
    m_editItemHeight = boxHeight - 6;
    m_listItemHeight = boxHeight;
    // The cast relies on the delegate installed in the constructor; another delegate class there
    // would break it.
    static_cast<TComboItemDelegate*>(itemDelegate())->Height = m_listItemHeight;

    QWidget* control = field->FieldWidget();
    QRect rect = OffsetRectByPanels(control->geometry(), control);
    const bool inColumn = field->GetInColumn();
    if (inColumn) {
        // In a column the box covers the cell and a little more: a cell at left 100 and 80 wide
        // becomes left 98 and width 83, two pixels over on the left and one on the right.
        rect = QRect(rect.left() - 2, rect.top(), rect.width() + 3, rect.height());
    } else if (!field->FieldCaption().isEmpty()) {
        const int boxWidth = field->BoxSize().width();
        // The control's rectangle holds caption and box together, and the caption's part is cut
        // off here. taCenter lowers the top edge, taLeftJustify keeps the right end and the
        // default keeps the left end. With left 10, width 200 and a box 120 wide, taLeftJustify
        // gives left 90 and width 120.
        switch (field->Alignment()) {
        case taCenter: rect.setTop(rect.top() + field->GetBoxTopOffset()); break;
        case taLeftJustify:
            rect.moveLeft(rect.left() + rect.width() - boxWidth);
            rect.setWidth(boxWidth);
            break;
        default: rect.setWidth(boxWidth); break;
        }
    }
    setGeometry(rect);

    const QRect client(QPoint(0, 0), rect.size());
    if (IsModern()) {
        // Leaves the right end free for the arrow. Outside a column, a box 100 by 20 gets an edit
        // part at 3, 2 of size 82 by 16, which ends at x 84, while paintEvent() starts the arrow
        // at x 86.
        m_editRect = QRect(client.left() + 3, client.top() + (inColumn ? 3 : 2), client.width() - (inColumn ? 16 : 18),
                           client.height() - 4);
    } else {
        // The classic look sets aside the style's scroll bar width for the drop-down button.
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        m_editRect = QRect(client.left() + (inColumn ? 2 : 3), client.top() + 2,
                           client.width() - (inColumn ? 5 : 6) - scrollBar, client.height() - 4);
    }
    // setGeometry() above can already have run resizeEvent() with the previous field's m_editRect,
    // so the edit part is placed again with the new one.
    lineEdit()->setGeometry(m_editRect);
    // No selection and the cursor at the start, so that a long value shows its beginning.
    lineEdit()->setSelection(0, 0);
    lineEdit()->setCursorPosition(0);
}

// A field with its own MaxLength() is not measured here. Otherwise, and also with no field
// attached, the width of the edit part from the last PlaceCombo() decides.
bool TComboFlyWeightBox::FitsText(const QString& text) const
{
    const IFlyWeightField* field = m_helper->Control();
    if (field && field->MaxLength() != 0)
        return true;
    return TextFitsWidth(font(), text, m_editRect.width());
}

void TComboFlyWeightBox::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the edit line itself, so it has to run before the correction. Until
    // the first PlaceCombo() the stored rectangle is invalid and the style's layout stands.
    QComboBox::resizeEvent(event);
    // The edit part stays where the field's box puts it, whatever the style's layout says.
    if (m_editRect.isValid())
        lineEdit()->setGeometry(m_editRect);
}

void TComboFlyWeightBox::showPopup()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(itemText(i)));
    // Makes the list wide enough for its longest item, even when the field is narrower. With a
    // widest item of 120, more items than are visible at once and a scroll bar of 17, the list
    // gets at least 143 pixels.
    int listWidth = widest + 6;
    if (count() > maxVisibleItems())
        listWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    view()->setMinimumWidth(listWidth);
    // Set before the list opens and cleared only after it has closed, so code that runs during
    // either step sees IsDroppedDown() as true.
    m_droppedDown = true;
    QComboBox::showPopup();
}

void TComboFlyWeightBox::hidePopup()
{
    QComboBox::hidePopup();
    m_droppedDown = false;
}

// Replaces the style's painting completely; the text is drawn by the line edit, a child widget on
// top.
void TModernComboFlyWeight::paintEvent(QPaintEvent*)
{
    const TVifBaseColorMap& colors = TVifStyleManager::GetInstance().GetColorMap();
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, ToQColor(colors.FieldColor));
    const int arrowWidth = qMin(client.width(), 13);
    // Keeps clear of the frame: in a box 100 wide the arrow covers x 86 to 98 and leaves column 99
    // free.
    const QRect arrow(client.right() - arrowWidth, client.top() + 1, arrowWidth, client.height() - 2);
    painter.fillRect(arrow, ToQColor(colors.ComboArrowBackColor));
    const QPoint centre = arrow.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPoint triangle[3] = {centre + QPoint(-3, -1), centre + QPoint(3, -1), centre + QPoint(0, 2)};
    painter.drawPolygon(triangle, 3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(ToQColor(colors.FrameColor));
    // A one-pixel outline is drawn one pixel beyond the rectangle's size, hence the minus one on
    // the right and at the bottom.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}

// ---- the combo flyweight ----

TComboFlyWeight::TComboFlyWeight(QWidget* view, IControlOwner* owner, int controlStyle)
{
    if (TVifStyleManager::GetInstance().Style().UsesModernControls()) {
        m_box = new TModernComboFlyWeight(view, this, owner, controlStyle);
        m_box->setObjectName(QStringLiteral("ModernComboFlyWeight"));
    } else {
        m_box = new TClassicComboFlyWeight(view, this, owner, controlStyle);
        m_box->setObjectName(QStringLiteral("ClassicComboFlyWeight"));
    }
}

TComboFlyWeight::~TComboFlyWeight()
{
    // The box is also a Qt child of its parent widget; if that deleted it first, the QPointer is
    // null and this does nothing.
    delete m_box.data();
}

void TComboFlyWeight::Attach(IFlyWeightField* control)
{
    Helper().Attach(control);
    // Reading the request clears it, so the list opens once. Opening is queued so that the
    // attaching is finished first, and the copied QPointer covers a box deleted in the meantime.
    if (control->TakeDropDownRequest())
        QMetaObject::invokeMethod(m_box.data(), [box = m_box] {
            if (box)
                box->showPopup();
        }, Qt::QueuedConnection);
}

bool TComboFlyWeight::FitsText(const QString& text) const
{
    return m_box->FitsText(text);
}

void TComboFlyWeight::SetText(const QString& text)
{
    // Changes only the edit line; the list's current index stays as it was.
    m_box->lineEdit()->setText(text);
}
