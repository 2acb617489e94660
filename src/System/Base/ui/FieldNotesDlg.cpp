/*
 * Lets the user edit a field note: title, calculation lines with amounts, and a comment.
 * ShowFieldNoteDialog drives the order: LoadNote fills the widgets and remembers the starting sum,
 * the dialog runs, and after Save StoreInto writes the widgets back and SettleTransfer decides
 * whether the new sum goes to the field. Until then the grid holds plain text, and the note itself
 * is not touched. Sums are kept as whole ten-thousandths, so that they can be added and compared
 * without floating point error.
 */
#include "System/Base/ui/FieldNotesDlg.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolMessages.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kQuestionTransfer = 3600;
constexpr int kQuestionRemoveNote = 3601;
constexpr int kQuestionDeleteLine = 164;

// Filters characters, not form: with a comma as separator "1 234,50 kr" becomes "1234,50", but
// "1-2" passes whole and is left to FieldNoteAmount.
QString KeepAllowed(const QString& text, const QString& allowed)
{
    QString kept;
    for (QChar c : text) {
        if (allowed.contains(c))
            kept += c;
    }
    return kept;
}

// The amount in ten-thousandths, so 12.5 gives 125000. An amount that the conversion refuses with
// an exception counts as 0, which keeps a wild entry from breaking off the summing.
qint64 Scaled(double amount)
{
    try {
        return vn::Currency::FromDouble(amount).Scaled();
    } catch (const Exception&) {
        return 0;
    }
}

// The amount column: only the allowed characters are typed, and amounts are shown right-aligned
// with the thousands separator.
class TAmountDelegate : public QStyledItemDelegate
{
public:
    TAmountDelegate(QObject* parent, QString allowed) : QStyledItemDelegate(parent), m_allowed(std::move(allowed)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const QString allowed = m_allowed;
            // textEdited is sent for the user's edits and not for setText, so the correction does
            // not call this handler again. The lambda holds its own copy of the characters and
            // goes away with the editor.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, allowed](const QString& text) {
                const QString kept = KeepAllowed(text, allowed);
                if (kept != text)
                    edit->setText(kept);
            });
        }
        return editor;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // initStyleOption filled in the cell's text. It is emptied so that the style draws just
        // the background and selection, and the text with separators is painted by hand below. The
        // model keeps the text without separators, which is what the summing reads.
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter);
        const QString text = InsertThousandSeparators(index.data().toString());
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(option.rect.adjusted(0, 2, -3, 0), Qt::AlignRight | Qt::AlignTop, text);
    }

private:
    QString m_allowed;
};

QPushButton* AddButton(QBoxLayout* layout, const QString& text)
{
    // The button has no parent yet; it gets one when its row is added to the panel's layout.
    auto* button = new QPushButton(text);
    layout->addWidget(button);
    return button;
}

} // namespace

// ---- TDummyFieldNote ----

void TDummyFieldNote::SetFieldValue(double)
{
    // A dummy note has no field behind it. It carries the contents of the dialog to the print
    // handler, so a call that reaches for the field is a programming error and throws.
    throw EArgumentError(QStringLiteral("TDummyFieldNote.SetFieldValue: Should not be used."));
}

double TDummyFieldNote::GetFieldValue()
{
    throw EArgumentError(QStringLiteral("TDummyFieldNote.GetFieldValue: Should not be used."));
}

void TDummyFieldNote::ClearField()
{
    throw EArgumentError(QStringLiteral("TDummyFieldNote.ClearField: Should not be used."));
}

IFieldNotePtr TDummyFieldNote::Clone() const
{
    auto copy = std::make_shared<TDummyFieldNote>();
    copy->Assign(*this);
    return copy;
}

// Text that cannot be read as a number counts as 0, so a half-typed cell does not stop the sum.
double FieldNoteAmount(const QString& text)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : 0;
}

// ---- TFieldNotesDlg ----

TFieldNotesDlg::TFieldNotesDlg(QWidget* parent, TFieldNoteShowOptions& options, bool showAttachedBox)
    : QDialog(parent),
      m_options(options),
      m_showAttachedBox(showAttachedBox),
      m_allowedChars(QStringLiteral("0123456789-") + vn::FormatSettings::Current().DecimalSeparator)
{
    setWindowTitle(QStringLiteral("Fieldnote"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    auto* layout = new QVBoxLayout(this);
    auto* titleLabel = new QLabel(QStringLiteral("&Title:"));
    m_titleEdit = new QLineEdit;
    m_titleEdit->installEventFilter(this);
    titleLabel->setBuddy(m_titleEdit);
    layout->addWidget(titleLabel);
    layout->addWidget(m_titleEdit);
    m_cbSpes = new QCheckBox(QStringLiteral("Vedlegg ved elektronisk innlevering og samleutskrift"));
    m_cbSpes->setChecked(true);
    // The box keeps its state while hidden: LoadNote sets it and StoreInto reads it back, so the
    // note's flag survives a dialog that does not show it.
    m_cbSpes->setVisible(m_showAttachedBox);
    layout->addWidget(m_cbSpes);
    // The panel hands m_allowedChars to the amount delegate, so that member must be set before
    // this call.
    m_calcPanel = BuildCalculationPanel();
    layout->addWidget(m_calcPanel, 3);
    layout->addWidget(BuildMainPanel(), 2);
    // Without an amount the lines mean nothing: the dialog shrinks by their panel.
    m_calcPanel->setVisible(m_options.ShowValue);
    resize(457, m_options.ShowValue ? 585 : 585 - 330);
    // Cancel does not reach SettleTransfer, so the answer for a cancelled dialog is settled here.
    m_options.Transfer = false;
    m_printButton->setEnabled(bool(m_options.OnPrint));
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { THelpSystem::ShowTopic(QStringLiteral("DLG_FieldNoteEdit")); });
}

QWidget* TFieldNotesDlg::BuildCalculationPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("&Calculations"));
    layout->addWidget(heading);
    auto* columns = new QHBoxLayout;
    columns->addWidget(new QLabel(QStringLiteral("Text:")), 327);
    columns->addWidget(new QLabel(QStringLiteral("Amount:")), 85);
    layout->addLayout(columns);
    m_grid = new QTableWidget(kMinRows, 2);
    heading->setBuddy(m_grid);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(16);
    m_grid->setColumnWidth(0, 327);
    m_grid->setColumnWidth(1, 85);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setItemDelegateForColumn(1, new TAmountDelegate(m_grid, m_allowedChars));
    m_grid->installEventFilter(this);
    // From here on a change in the grid writes to m_sumLabel, so no cell may be filled before the
    // label is created below.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { RecalcSum(); });
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { RecalcSum(); });
    layout->addWidget(m_grid);
    auto* sumRow = new QHBoxLayout;
    sumRow->addStretch();
    sumRow->addWidget(new QLabel(QStringLiteral("Sum:")));
    m_sumLabel = new QLabel(QStringLiteral("0"));
    m_sumLabel->setMinimumWidth(85);
    m_sumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sumRow->addWidget(m_sumLabel);
    layout->addLayout(sumRow);
    return panel;
}

QWidget* TFieldNotesDlg::BuildMainPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("&Annotations"));
    m_commentMemo = new QPlainTextEdit;
    heading->setBuddy(m_commentMemo);
    layout->addWidget(heading);
    layout->addWidget(m_commentMemo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_saveButton = AddButton(buttons, QStringLiteral("&Save"));
    m_removeButton = AddButton(buttons, QStringLiteral("&Remove"));
    m_printButton = AddButton(buttons, QStringLiteral("&Print..."));
    QPushButton* cancel = AddButton(buttons, QStringLiteral("Cancel"));
    layout->addLayout(buttons);
    // As the default button, Save answers an Enter that reaches the dialog, which is why
    // eventFilter catches Enter in the title and in the grid.
    m_saveButton->setDefault(true);
    // Accepting just closes the dialog; the caller stores the note after exec returns.
    connect(m_saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_removeButton, &QPushButton::clicked, this, [this] { RemoveClicked(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { PrintClicked(); });
    return panel;
}

QString TFieldNotesDlg::CellText(int row, int column) const
{
    // A cell that was never filled has no item, and reads as empty text.
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

void TFieldNotesDlg::SetCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = m_grid->item(row, column))
        item->setText(text);
    else
        m_grid->setItem(row, column, new QTableWidgetItem(text));
}

// Grows the grid when needed and does not shrink it, so rows already there keep their contents.
void TFieldNotesDlg::EnsureRows(int count)
{
    if (m_grid->rowCount() < count)
        m_grid->setRowCount(count);
}

void TFieldNotesDlg::LoadNote(const IFieldNote& note)
{
    m_titleEdit->setText(note.Title());
    // Every line gets its row, also past the usual 30, so that saving keeps them all.
    EnsureRows(note.ItemCount());
    for (int i = 0; i < note.ItemCount(); ++i) {
        const TFieldNoteItem& item = note.Item(i);
        SetCellText(i, 0, item.Text);
        // An amount of 0 is shown as an empty cell, which reads back as 0.
        SetCellText(i, 1, item.Value != 0 ? FloatToStr(item.Value) : QString());
    }
    m_commentMemo->setPlainText(note.Comment());
    m_cbSpes->setChecked(note.Attached());
    // The starting sum is read from the cells, not from the note, so it goes through the same text
    // and rounding as the later sum, and an unchanged dialog gives two equal numbers.
    m_initialSum = RecalcSum();
}

qint64 TFieldNotesDlg::RecalcSum()
{
    qint64 sum = 0;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        sum += Scaled(FieldNoteAmount(CellText(row, 1)));
    m_sumLabel->setText(InsertThousandSeparators(FloatToStr(double(sum) / 10000.0)));
    return sum;
}

// Replaces the contents of the note with those of the widgets and returns the sum in
// ten-thousandths. It serves both saving and printing. The lines are written even when their panel
// is hidden, so a note opened without an amount keeps them.
qint64 TFieldNotesDlg::StoreInto(IFieldNote& note)
{
    note.SetTitle(m_titleEdit->text());
    note.ClearItems();
    qint64 sum = 0;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const qint64 amount = Scaled(FieldNoteAmount(CellText(row, 1)));
        const QString text = CellText(row, 0);
        // Rows with neither text nor amount are left out, so gaps between lines are gone at the
        // next load. A text without an amount is kept as a line with 0.
        if (!text.isEmpty() || amount != 0)
            note.AddItem({text, double(amount) / 10000.0});
        sum += amount;
    }
    note.SetComment(m_commentMemo->toPlainText());
    note.SetAttached(m_cbSpes->isChecked());
    m_sumLabel->setText(InsertThousandSeparators(FloatToStr(double(sum) / 10000.0)));
    return sum;
}

// Must run after StoreInto, because it asks the note whether it is empty and has lines, and that
// must describe the new contents. Without an amount to show it leaves Transfer at the false set in
// the constructor.
void TFieldNotesDlg::SettleTransfer(const IFieldNote& note, qint64 newSum)
{
    if (!m_options.ShowValue)
        return;
    // The new sum, the starting sum and the field's value are all passed in ten-thousandths. The
    // question is passed as a function, so it is put to the user when the decision calls for it
    // and not beforehand.
    m_options.Transfer =
        DecideFieldNoteTransfer(m_options.TransferType, newSum, m_initialSum, Scaled(m_options.Value), note.IsEmpty(),
                                note.ItemCount() > 0, [] {
                                    static const QString text = QStringLiteral(
                                        "The value calculated within this fieldnote differs from the value in "
                                        "underlying field.\r\rDo you want to transfer the sum calculated in this "
                                        "fieldnote to the field?");
                                    return AskMsg(kQuestionTransfer, text, TZOLQuestionButtons::YesNo, QString(),
                                                  QStringLiteral("QUES_10714")) == TZOLAnswer::Yes;
                                });
    // Set after the decision, which still needed the old value. Value takes the new sum whatever
    // was decided; Transfer tells whether it is to be used.
    m_options.Value = double(newSum) / 10000.0;
}

// Spreads pasted text over rows from the current cell down. "Fuel", tab, "120", a line break,
// "Toll", tab, "35" and a line break, pasted at row 2 in the text column, fill rows 2 and 3.
void TFieldNotesDlg::PasteLines(const QString& text)
{
    // The pair \r\n stands first in the pattern, so it counts as one break and not two. A break at
    // the very end leaves an empty last part, which is dropped; empty lines in between keep their
    // row.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Without a current cell the grid reports -1, and pasting starts in the first cell.
    const int column = std::max(m_grid->currentColumn(), 0);
    int row = std::max(m_grid->currentRow(), 0);
    EnsureRows(row + int(lines.size()));
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'\t');
        if (column == 0) {
            SetCellText(row, 0, parts.value(0));
            // A line without a tab leaves the amount already in the row alone; parts after the
            // second are ignored.
            if (parts.size() > 1)
                SetCellText(row, 1, KeepAllowed(parts.at(1), m_allowedChars));
        } else {
            SetCellText(row, 1, KeepAllowed(parts.value(0), m_allowedChars));
        }
        ++row;
    }
    RecalcSum();
}

void TFieldNotesDlg::RemoveRow(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->removeRow(row);
    // One row was taken out, so one empty row at the end is enough to get back to the minimum.
    if (m_grid->rowCount() < kMinRows)
        m_grid->insertRow(m_grid->rowCount());
    RecalcSum();
}

bool TFieldNotesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleEdit && event->type() == QEvent::KeyPress) {
        // Enter in the title moves on rather than saving.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (watched != m_grid)
        return QDialog::eventFilter(watched, event);
    // Null for events that are not key events, so each branch below tests the event type before it
    // uses the key.
    auto* key = dynamic_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && key->matches(QKeySequence::Paste)) {
        const QString text = QApplication::clipboard()->text();
        // Text without a tab or line break is not taken here and goes on to the grid's own
        // handling.
        if (text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r')) {
            PasteLines(text);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter moves on as Tab does.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // The event passes through this filter again, where Tab matches no branch and so reaches
        // the grid.
        QApplication::sendEvent(m_grid, &tab);
        return true;
    } else if (event->type() == QEvent::KeyRelease && key->key() == Qt::Key_Delete && QApplication::focusWidget() == m_grid) {
        // The focus test above leaves Delete to an open cell editor, where it edits text instead
        // of removing the line.
        if (AskMsg(kQuestionDeleteLine, QStringLiteral("Er du sikker på at du vil slette denne linjen?"),
                   TZOLQuestionButtons::YesNo) == TZOLAnswer::Yes)
            RemoveRow(m_grid->currentRow());
        return true;
    } else if (event->type() == QEvent::FocusOut) {
        RecalcSum();
    }
    return QDialog::eventFilter(watched, event);
}

void TFieldNotesDlg::RemoveClicked()
{
    if (AskMsg(kQuestionRemoveNote, QStringLiteral("Do you really want to erase this fieldnote?"),
               TZOLQuestionButtons::YesNo) != TZOLAnswer::Yes)
        return;
    // Empties the widgets but not the note: the removal takes effect with Save, and Cancel still
    // undoes it.
    m_titleEdit->clear();
    m_grid->clearContents();
    m_commentMemo->clear();
    // clearContents keeps the rows and does not report the cells through itemChanged, so the sum
    // is reset by hand.
    m_sumLabel->setText(QStringLiteral("0"));
    m_cbSpes->setChecked(true);
}

void TFieldNotesDlg::PrintClicked()
{
    if (!m_options.OnPrint)
        return;
    // Prints what is on the screen, saved or not, by way of a temporary note; the note being
    // edited stays as it was.
    auto note = std::make_shared<TDummyFieldNote>();
    StoreInto(*note);
    m_options.OnPrint(note, true, 1, 1, m_options.OnPrintHeader);
}

// Returns true when the user saved, whether or not the sum is to be transferred, which
// options.Transfer tells. A missing note or a cancelled dialog gives false and leaves the note
// unchanged.
bool ShowFieldNoteDialog(QWidget* parent, const IFieldNotePtr& note, TFieldNoteShowOptions& options,
                         bool showAttachedBox)
{
    if (!note)
        return false;
    TFieldNotesDlg dialog(parent, options, showAttachedBox);
    dialog.LoadNote(*note);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const qint64 sum = dialog.StoreInto(*note);
    dialog.SettleTransfer(*note, sum);
    return true;
}

#include "moc_FieldNotesDlg.cpp"
