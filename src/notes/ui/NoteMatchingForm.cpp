/*
 * Lets the user link the companies' notes to the group's notes in a grid with a row per group note
 * and a column per company. The form edits m_working, a copy of the manager's notes, and the tree
 * rows hold pointers into that copy. TNoteListEditor paints cells and fills its combo boxes by
 * asking the form, and hands a choice back through ChooseText to Choose. After OK, RunNoteMatching
 * calls WriteBack to move the links to the manager; a confirmed reset instead changes the manager
 * at once and reloads the copy.
 */
#include "notes/ui/NoteMatchingForm.h"

#include "System/Base/MessageDialogs.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "notes/NoteTableManager.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kMatchingMinWidth = 300;
constexpr int kMatchingExtraWidth = 30;
constexpr int kAnswerYes = 6;

QString NoteMatchingNoteText(const TConsolidatedDataNoteXml* note)
{
    return note && note->NoteNumber() > 0 ? QStringLiteral("%1 - %2").arg(note->NoteNumber()).arg(note->Name())
                                          : QString();
}

} // namespace

const QString TNoNoteMatchingForm::kNoNote = QStringLiteral("(Ingen note)");

TNoNoteMatchingForm::TNoNoteMatchingForm(TNoNoteManager& manager, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_manager(manager)
{
    setObjectName(QStringLiteral("NoNoteMatchingForm"));
    setWindowTitle(QStringLiteral("Koble noter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeList"));
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The delegate is a child of the form, which frees it; the tree does not take ownership.
    m_tree->setItemDelegate(new TNoteListEditor(*this));
    m_tree->header()->setStretchLastSection(false);
    layout->addWidget(m_tree, 1);
    auto* bottom = new QHBoxLayout;
    m_reset = new QPushButton(QStringLiteral("Tilbakestill"), this);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    bottom->addWidget(m_reset);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The order matters: the rows point into the copy, and SizeForm adds up the columns that
    // BuildTree made.
    CopyNotes();
    BuildTree();
    SizeForm();
}

// Makes one child per manager note in the same order, the cash-flow note included, because
// WriteBack pairs the two lists by index. The tree rows point at the children replaced here, so
// BuildTree must follow before a cell is read again.
void TNoNoteMatchingForm::CopyNotes()
{
    m_working.Clear();
    for (int i = 0; i < m_manager.NoteCount(); ++i)
        m_working.NewChild<TConsolidatedDataVantrolNoteXml>()->Assign(*m_manager.GetNote(i));
}

void TNoNoteMatchingForm::BuildTree()
{
    m_tree->clear();
    TCompanyList* companies = m_manager.CompanyList();
    TJuridicalPerson* parent = companies ? companies->GetParentCompany() : nullptr;
    // Column 0 is the parent and column j + 1 is child company j, which the cell methods pair with
    // daughter link j. Without companies one untitled column remains.
    QStringList captions{parent ? parent->ShortName() : QString()};
    for (int j = 0; companies && j < companies->GetChildCount(); ++j)
        captions << companies->GetChildCompany(j)->ShortName();
    m_tree->setColumnCount(int(captions.size()));
    m_tree->setHeaderLabels(captions);
    for (int c = 0; c < captions.size(); ++c)
        m_tree->setColumnWidth(c, kColumnWidth);
    for (int i = 0; i < m_working.GetChildCount(); ++i) {
        auto* note = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(m_working.GetChild(i));
        // The cash-flow note is linked by its kind alone; it is not offered here.
        if (!note || note->NoteId() == u"KOSA")
            continue;
        auto* item = new QTreeWidgetItem(m_tree);
        // The row keeps its note's address, since row numbers and child indexes differ once the
        // cash-flow note is skipped: if that note is child 1, row 1 is child 2.
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(note)));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // Starting in column 0 opens no combo box, as createEditor gives that column no editor.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0), 0);
}

void TNoNoteMatchingForm::SizeForm()
{
    int content = m_tree->frameWidth() * 2;
    for (int c = 0; c < m_tree->columnCount(); ++c)
        content += m_tree->columnWidth(c);
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    const int limit = screen ? int(std::lround(screen->availableGeometry().width() * 0.8)) : content + kMatchingExtraWidth;
    // On a screen 1920 wide the limit is 1536: content of 2000 gives 1536, 700 gives 730 and 200
    // gives 300. The minimum is applied last, so it wins over the screen limit.
    resize(std::max(kMatchingMinWidth, std::min(content + kMatchingExtraWidth, limit)), 400);
}

TConsolidatedDataVantrolNoteXml* TNoNoteMatchingForm::RowNote(int row) const
{
    QTreeWidgetItem* item = m_tree->topLevelItem(row);
    return item ? reinterpret_cast<TConsolidatedDataVantrolNoteXml*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

QString TNoNoteMatchingForm::CellText(int row, int column) const
{
    TConsolidatedDataVantrolNoteXml* note = RowNote(row);
    if (!note)
        return QString();
    if (column == 0)
        return NoteMatchingNoteText(note->CompanyNote());
    TConsolidatedDataVantrolDaughterNoteXml* link = note->GetDaughterNote(column - 1);
    if (!link)
        return QString();
    // A linked note shows its number and name, an empty link set by hand shows kNoNote, and an
    // empty link not set by hand stays blank.
    if (link->Note())
        return NoteMatchingNoteText(link->Note());
    return link->ManuallyMatched() ? kNoNote : QString();
}

bool TNoNoteMatchingForm::CellManual(int row, int column) const
{
    TConsolidatedDataVantrolNoteXml* note = RowNote(row);
    TConsolidatedDataVantrolDaughterNoteXml* link = note && column > 0 ? note->GetDaughterNote(column - 1) : nullptr;
    return link && link->ManuallyMatched();
}

QList<std::pair<QString, TConsolidatedDataNoteXml*>> TNoNoteMatchingForm::PickList(int row, int column) const
{
    QList<std::pair<QString, TConsolidatedDataNoteXml*>> list;
    TConsolidatedDataVantrolNoteXml* note = RowNote(row);
    TConsolidatedDataVantrolDaughterNoteXml* link = note && column > 0 ? note->GetDaughterNote(column - 1) : nullptr;
    if (TJuridicalPerson* company = link ? link->Company() : nullptr) {
        for (int i = 0; i < company->NoteCount(); ++i) {
            TConsolidatedDataNoteXml* candidate = company->GetNote(i);
            // Offers just the company's notes with the same id as the row's note. The text has the
            // same form as in NoteMatchingNoteText, so that setEditorData can find the cell's
            // current text in the list.
            if (candidate->NoteId() == note->NoteId())
                list.append({QStringLiteral("%1 - %2").arg(candidate->NoteNumber()).arg(candidate->Name()), candidate});
        }
    }
    // This is the last entry, and the sole one for column 0 or for a cell without a link or
    // company.
    list.append({kNoNote, nullptr});
    return list;
}

void TNoNoteMatchingForm::ChooseText(int row, int column, const QString& text)
{
    for (const auto& [entry, note] : PickList(row, column)) {
        if (entry == text) {
            Choose(row, column, note);
            return;
        }
    }
}

void TNoNoteMatchingForm::Choose(int row, int column, TConsolidatedDataNoteXml* chosen)
{
    TConsolidatedDataVantrolNoteXml* note = RowNote(row);
    TConsolidatedDataVantrolDaughterNoteXml* link = note && column > 0 ? note->GetDaughterNote(column - 1) : nullptr;
    if (!link)
        return;
    // Compared before SetNote, while the link still has its old note. A link moved from note 5 to
    // 7 turns manual and stays so when 5 is picked again; picking 5 over 5, or no note over none,
    // leaves the flag as it was.
    link->SetManuallyMatched(link->ManuallyMatched() || link->Note() != chosen);
    link->SetNote(chosen);
    // A company note feeds one group note at most: it leaves any other it was linked to.
    if (chosen) {
        // The same column is searched in the other rows, since a column stands for one company.
        // The link that loses the note is marked manual too, so its cell reads kNoNote in red.
        for (int i = 0; i < m_working.GetChildCount(); ++i) {
            auto* other = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(m_working.GetChild(i));
            TConsolidatedDataVantrolDaughterNoteXml* otherLink = other && other != note ? other->GetDaughterNote(column - 1) : nullptr;
            if (otherLink && otherLink->Note() == chosen) {
                otherLink->SetNote(nullptr);
                otherLink->SetManuallyMatched(true);
            }
        }
    }
    // The tree items hold no cell text, so a change in the copy does not trigger a repaint by
    // itself.
    m_tree->viewport()->update();
}

void TNoNoteMatchingForm::ResetButtonClick()
{
    IMessageDialogs* dialogs = GetMessageDialogs();
    bool ticked = false;
    const QString question =
        QStringLiteral("Dette vil tilbakestille alle de manuelle endringene som er gjort. Vil du fortsette?");
    if (!dialogs
        || dialogs->QuestionDialog(windowTitle(), question, QString(), ticked, false, 2, TZOLQuestionButtons::YesNo,
                                   QString()) != kAnswerYes)
        return;
    // Acts on the manager directly, so Cancel does not bring the manual links back. Choices made
    // in the dialog but not yet written are dropped by CopyNotes.
    m_manager.ResetManualMatching();
    CopyNotes();
    BuildTree();
}

void TNoNoteMatchingForm::WriteBack()
{
    // Working note i belongs to manager note i, so the manager's list must keep its order while
    // the dialog is open. The links of a note are replaced as a whole by copies; its other data is
    // not written.
    for (int i = 0; i < m_working.GetChildCount() && i < m_manager.NoteCount(); ++i) {
        auto* working = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(m_working.GetChild(i));
        TConsolidatedDataVantrolNoteXml* note = m_manager.GetNote(i);
        note->ClearDaughterNotes();
        for (int j = 0; working && j < working->DaughterNoteCount(); ++j)
            note->NewChild<TConsolidatedDataVantrolDaughterNoteXml>()->Assign(*working->GetDaughterNote(j));
    }
}

// ---- cells -------------------------------------------------------------------------------------

TNoteListEditor::TNoteListEditor(TNoNoteMatchingForm& form) : QStyledItemDelegate(&form), m_form(form)
{
}

// Draws the cell from the form's answers, not from item data. A manual link stays red even when
// selected, and a selection without focus uses the button colours.
void TNoteListEditor::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = selected && (option.state & QStyle::State_HasFocus);
    QColor background = index.column() == 0 ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
    QColor text = m_form.CellManual(index.row(), index.column()) ? QColor(Qt::red) : palette.color(QPalette::Text);
    if (selected) {
        background = focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button);
        if (!m_form.CellManual(index.row(), index.column()))
            text = focused ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::ButtonText);
    }
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setPen(text);
    const QRect area = option.rect.adjusted(4, 2, -4, -2);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(m_form.CellText(index.row(), index.column()), Qt::ElideRight,
                                                    area.width()));
    painter->restore();
}

QWidget* TNoteListEditor::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() == 0)
        return nullptr;
    auto* combo = new QComboBox(parent);
    combo->setMaxVisibleItems(10);
    combo->view()->setMinimumWidth(TNoNoteMatchingForm::kColumnWidth);
    return combo;
}

void TNoteListEditor::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    combo->clear();
    for (const auto& entry : m_form.PickList(index.row(), index.column()))
        combo->addItem(entry.first);
    // The text of a blank cell is not in the list, so findText gives -1 and the box starts without
    // a choice.
    combo->setCurrentIndex(combo->findText(m_form.CellText(index.row(), index.column())));
    const int row = index.row(), column = index.column();
    // The choice takes effect when the list closes up, as the user picks it.
    QObject::connect(combo, &QComboBox::activated, combo, [this, combo, row, column](int) {
        m_form.ChooseText(row, column, combo->currentText());
    });
}

// Does nothing, because the activated handler has already passed the choice to the form. The base
// version would write the combo box's text into the tree item.
void TNoteListEditor::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}

bool RunNoteMatching(TNoNoteManager& manager)
{
    TNoNoteMatchingForm form(manager, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    // Must run while the form is alive, as the edited links exist just in its copy. After Cancel
    // that copy is dropped and false is returned.
    form.WriteBack();
    return true;
}

#include "moc_NoteMatchingForm.cpp"
