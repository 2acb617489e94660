/*
 * Shows a modal dialog in which the user picks one row from a list. ShowAccountLinkDialog builds
 * the form, fills in its texts and rows, runs it and turns the selected list position back into a
 * row pointer. The form keeps the row pointers in the same order as the list items, and both the
 * delegate and the result depend on that match. An optional observer, shared by the whole process,
 * is called once the dialog's event loop runs.
 */
#include "System/Base/ui/LstBoxForm.h"

#include "System/Base/AccountLinkRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::function<void(TLstBoxForm&)>& LstBoxObserver()
{
    // A local static is created on first use and starts out empty, which callers test as "no
    // observer".
    static std::function<void(TLstBoxForm&)> observer;
    return observer;
}

// A row is drawn at the top of its line, indented five pixels per level.
class TLstBoxRowDelegate : public QStyledItemDelegate
{
public:
    // The form is also the delegate's parent, so the delegate is destroyed with the form it points
    // to.
    TLstBoxRowDelegate(TLstBoxForm* form) : QStyledItemDelegate(form), m_form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        // The row number indexes the form's rows, so a position without a row gets just its
        // background.
        const int row = index.row();
        if (row < 0 || size_t(row) >= m_form->Rows().size())
            return;
        const IAccountLinkRow& linkRow = *m_form->Rows()[size_t(row)];
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // A row at level 3 starts 15 pixels in.
        const QRect text = option.rect.adjusted(linkRow.Level() * 5, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, TLstBoxForm::RowText(linkRow));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Lines are at least 16 pixels high: a font height of 14 gives 16, and one of 19 gives 19.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), std::max(16, option.fontMetrics.height()));
    }

private:
    TLstBoxForm* m_form;
};

} // namespace

TLstBoxForm::TLstBoxForm(QWidget* owner)
    : TUiDlgForm(owner)
    , m_captionPanel(new QLabel(this))
    , m_listBox(new QListWidget(this))
    , m_action(new QPushButton(QStringLiteral("&Koppla"), this))
    , m_cancel(new QPushButton(QStringLiteral("Avbryt"), this))
{
    setFont(QFont(QStringLiteral("Arial")));
    // The list takes what the two fixed bars leave: 371 - 25 - 32 = 314 pixels.
    setFixedSize(392, 371);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_captionPanel->setFixedHeight(25);
    m_captionPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_captionPanel->setFrameShape(QFrame::Panel);
    m_captionPanel->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_captionPanel);
    m_listBox->setItemDelegate(new TLstBoxRowDelegate(this));
    layout->addWidget(m_listBox, 1);
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(32);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch(1);
    for (QPushButton* button : {m_action, m_cancel}) {
        button->setFixedSize(75, 21);
        buttons->addWidget(button);
    }
    layout->addWidget(bottom);
    m_action->setDefault(true);
    connect(m_action, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Double-clicking a row does the same as selecting it and pressing the action button.
    connect(m_listBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TLstBoxForm::SetRows(const std::vector<IAccountLinkRow*>& rows)
{
    // The pointers are stored before the list is filled, because the delegate reads them when it
    // paints. They must not be null and must stay valid while the dialog shows them.
    m_rows = rows;
    m_listBox->clear();
    // The delegate draws each row from the row itself; the item's text is only what the list
    // searches and reports.
    for (const IAccountLinkRow* row : rows)
        m_listBox->addItem(RowText(*row));
    // Preselecting the first row means that accepting at once returns that row.
    if (!rows.empty())
        m_listBox->setCurrentRow(0);
}

QString TLstBoxForm::RowText(const IAccountLinkRow& row)
{
    if (!row.Caption().isEmpty())
        return row.Caption();
    // A type other than 1 to 3 without a caption is shown as a blank line.
    switch (row.RowType()) {
    case 1: return QStringLiteral("Rubrikkrad uten tekst");
    case 2: return QStringLiteral("Rad uten tekst");
    case 3: return QStringLiteral("Summeringsrad uten tekst");
    default: return QString();
    }
}

IAccountLinkRow* ShowAccountLinkDialog(const QString& caption, const QString& accountText, bool reclassify,
                                       const std::vector<IAccountLinkRow*>& rows, QWidget* owner)
{
    TLstBoxForm dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.CaptionPanel()->setText(QStringLiteral("  ") + accountText);
    dialog.ActionButton()->setText(reclassify ? QStringLiteral("&Reklassifiser") : QStringLiteral("&Koble"));
    dialog.SetRows(rows);
    // The zero timer can't fire until exec runs its event loop, so the observer gets a dialog that
    // is already running. With the dialog as context, the call is dropped if the dialog is gone
    // first.
    if (LstBoxObserver())
        QTimer::singleShot(0, &dialog, [&dialog] { LstBoxObserver()(dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const int index = dialog.ListBox()->currentRow();
    // An empty list has current row -1, so accepting it gives null, just as cancelling does.
    return index >= 0 && size_t(index) < rows.size() ? rows[size_t(index)] : nullptr;
}

void SetAccountLinkDialogObserver(std::function<void(TLstBoxForm& dialog)> observer)
{
    // The new observer replaces the previous one, and an empty function turns the call off.
    LstBoxObserver() = std::move(observer);
}

#include "moc_LstBoxForm.cpp"
