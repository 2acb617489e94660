/*
 * Gathers the notes of all the document's lists into one dialog where they can be opened or
 * deleted. Each row carries a plain pointer to a pair that joins a note with the list holding it,
 * so a deletion goes to the right list. The pairs stay in m_pairs until the form goes, even when
 * their rows are removed, which keeps the pointers of the remaining rows good. ShowAllFieldNotes
 * collects the lists and print handlers and runs the dialog until it closes.
 */
#include "framework/ui/AllFieldNotesForm.h"

#include "System/Base/ZolMessages.h"
#include "framework/FieldNotesModelManager.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace {

constexpr int kQuestionDeleteNotes = 3602;

} // namespace

TAllFieldNotesForm::TAllFieldNotesForm(QWidget* parent, std::unique_ptr<TFieldNoteListList> lists,
                                       TFieldNotePrintEvent onPrint, TPrintFieldNoteHeader onPrintHeader)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_lists(std::move(lists)),
      m_onPrint(std::move(onPrint)),
      m_onPrintHeader(std::move(onPrintHeader))
{
    setWindowTitle(QStringLiteral("All fieldnotes"));
    setMinimumSize(260, 110);
    resize(442, 264);
    auto* layout = new QVBoxLayout(this);
    m_listBox = new QListWidget;
    m_listBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_listBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_showButton = new QPushButton(QStringLiteral("&Show"));
    m_deleteButton = new QPushButton(QStringLiteral("&Delete"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    m_showButton->setDefault(true);
    for (QPushButton* button : {m_showButton, m_deleteButton, close})
        buttons->addWidget(button);
    buttons->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(buttons);
    connect(m_showButton, &QPushButton::clicked, this, [this] { ShowCurrent(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_listBox, &QListWidget::itemDoubleClicked, this, [this] { ShowCurrent(); });
    connect(m_listBox, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    // Without lists the loop ends at once and the dialog opens empty.
    for (int i = 0; m_lists && i < m_lists->Count(); ++i) {
        TFieldNoteList* list = m_lists->GetList(i);
        for (int n = 0; n < list->Count(); ++n) {
            // Each pair has its own allocation, so the address stored in the row still holds when
            // the vector grows.
            m_pairs.push_back(std::make_unique<TFieldNotePair>(TFieldNotePair{list, list->GetNote(n)}));
            auto* item = new QListWidgetItem(EntryText(*m_pairs.back()->Note), m_listBox);
            item->setData(Qt::UserRole, QVariant::fromValue<void*>(m_pairs.back().get()));
        }
    }
    // Selecting the first row lets Show start enabled; the update after it also covers an empty
    // list, where no selection signal comes.
    if (m_listBox->count() > 0)
        m_listBox->setCurrentRow(0);
    UpdateButtons();
}

TAllFieldNotesForm::~TAllFieldNotesForm() = default;

QString TAllFieldNotesForm::EntryText(const IFieldNote& note)
{
    return (note.Attached() ? QStringLiteral("* ") : QStringLiteral("  ")) + note.Caption() + QStringLiteral(": ") +
           note.Title();
}

TAllFieldNotesForm::TFieldNotePair& TAllFieldNotesForm::PairOf(QListWidgetItem* item)
{
    // Works only for rows made in the constructor, where the pointer is stored under the same role
    // and type.
    return *static_cast<TFieldNotePair*>(item->data(Qt::UserRole).value<void*>());
}

void TAllFieldNotesForm::UpdateButtons()
{
    // Show acts on the current entry alone, hence exactly one selected. Delete is left enabled,
    // and DeleteSelected returns when nothing is selected.
    m_showButton->setEnabled(m_listBox->selectedItems().size() == 1);
}

void TAllFieldNotesForm::ShowCurrent()
{
    QListWidgetItem* item = m_listBox->currentItem();
    if (!item)
        return;
    TFieldNotePair& pair = PairOf(item);
    pair.Note->ShowEditor(m_onPrint, m_onPrintHeader);
    // A note left empty by its editor loses its row, as deleting the item takes it out of the list
    // box; otherwise the text is rebuilt, since the edit may have changed the title.
    if (pair.Note->IsEmpty())
        delete item;
    else
        item->setText(EntryText(*pair.Note));
    UpdateButtons();
}

void TAllFieldNotesForm::DeleteSelected()
{
    QList<QListWidgetItem*> selected = m_listBox->selectedItems();
    if (selected.isEmpty())
        return;
    const QString text = selected.size() == 1
                             ? QStringLiteral("Do you really want to erase this fieldnote?")
                             : QStringLiteral("Do you really want to erase these %1 fieldnotes?").arg(selected.size());
    if (AskMsg(kQuestionDeleteNotes, text, TZOLQuestionButtons::YesNo) != TZOLAnswer::Yes)
        return;
    // From the last entry to the first, as they stand in the list.
    std::sort(selected.begin(), selected.end(),
              [this](QListWidgetItem* a, QListWidgetItem* b) { return m_listBox->row(a) > m_listBox->row(b); });
    for (QListWidgetItem* item : selected) {
        // The pair is reached through the item, so the item must be deleted last.
        TFieldNotePair& pair = PairOf(item);
        pair.List->Delete(pair.Note);
        delete item;
    }
    UpdateButtons();
}

void ShowAllFieldNotes(QWidget* parent, TZOLStorageUnit* unit, std::unique_ptr<TFieldNoteList> tableNotes)
{
    std::unique_ptr<TFieldNoteListList> lists;
    TFieldNotePrintEvent onPrint;
    TPrintFieldNoteHeader onPrintHeader;
    // Without a unit the lists stay null, and table notes passed in are destroyed on return.
    if (unit) {
        std::shared_ptr<TFieldNotesModelManager> manager = GetFieldNotesModelManager(*unit, true);
        lists = manager->GetFieldNoteLists();
        if (tableNotes)
            lists->AddList(std::move(tableNotes));
        onPrint = manager->PrintHandler();
        onPrintHeader = manager->Settings().OnPrintFieldNoteHeader;
    }
    TAllFieldNotesForm form(parent, std::move(lists), onPrint, onPrintHeader);
    form.exec();
}

#include "moc_AllFieldNotesForm.cpp"
