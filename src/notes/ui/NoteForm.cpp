/*
 * Edits a note in place in the model tree, through controls bound to its address, so Cancel has to
 * put an earlier state back. The base constructor takes an XML copy of the note before it makes a
 * control, then builds the shared shell; the derived constructor fills the Extras area and calls
 * BuildBody last. On closing, done() unbinds the view and, for a result other than Accepted, calls
 * the derived Restore, which swaps the note for its copy. Changes to the tree or to joined rows
 * run between a disconnect and a connect of the sums. After a Restore, m_note points to a
 * different object.
 */
#include "notes/ui/NoteForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/modelview/MvAddress.h"
#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "System/Base/ui/MvView.h"
#include "System/Base/ui/ScreenCursor.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteManager.h"
#include "notes/ui/ChooseSumNotForm.h"
#include "notes/ui/ModifyNoteForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// The same version goes into the copy of the whole tree that TNoteForm saves before a change of
// sum note.
const QString kNoteDialogVersion = QStringLiteral("1");
// The split item that parts every row joined into the row.
const QString kNoteSplitAllRows = QStringLiteral("??$$!!");

// Gives null when the bytes hold no root or a root that is not a note. In that case the content
// still owns what was read and frees it.
std::unique_ptr<TNote> ReadNoteCopy(const QByteArray& bytes)
{
    TModelXmlContent content = ReadModelXml(bytes);
    if (!dynamic_cast<TNote*>(content.Root.get()))
        return nullptr;
    // The check above has proved the type; release() hands the root over to the returned pointer,
    // so the content does not delete it.
    return std::unique_ptr<TNote>(static_cast<TNote*>(content.Root.release()));
}
} // namespace

QString NoteDialogModelVersion()
{
    return kNoteDialogVersion;
}

// ---- TNoteDialogBase ----

TNoteDialogBase::TNoteDialogBase(TNote& note, TModelManager& manager, const TShowCallbacks& callbacks,
                                 const QString& caption, QWidget* parent)
    : QDialog(parent), m_note(&note), m_manager(manager), m_callbacks(callbacks),
      m_undoCopy(ModelXmlBytes(&note, kNoteDialogVersion, 0)), m_view(new TView(this))
{
    // The undo copy already exists here: the initialiser list made it from the untouched note,
    // before any control could write to it.
    setWindowTitle(caption);
    m_view->SetModelManager(&manager);
    // Addresses given to the controls, such as "NoteName" below, are relative to the note's own
    // address.
    m_view->SetBaseAddress(note.AddressText());
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Namn:"), this));
    auto* name = new TStrMvEdit(this);
    name->setReadOnly(callbacks.ReadOnly);
    nameRow->addWidget(name);
    layout->addLayout(nameRow);
    name->SetAddress(QStringLiteral("NoteName"));
    m_extras = new QWidget(this);
    layout->addWidget(m_extras);
    m_tabs = new QTabBar(this);
    m_tabs->addTab(QStringLiteral("Not"));
    m_tabs->addTab(QStringLiteral("Granska"));
    layout->addWidget(m_tabs);
    m_pages = new QStackedWidget(this);
    m_scroll = new QScrollArea(m_pages);
    // It needs no parent, since setWidget hands it to the scroll area. The area is not set to
    // resize its widget, so the body keeps the size that BuildNoteBody gives it.
    m_body = new QWidget;
    m_scroll->setWidget(m_body);
    m_reviewHost = new QWidget(m_pages);
    // The host owns this layout, and ShowTab reaches it through layout().
    new QVBoxLayout(m_reviewHost);
    m_pages->addWidget(m_scroll);
    m_pages->addWidget(m_reviewHost);
    layout->addWidget(m_pages, 1);
    m_tabs->setVisible(!callbacks.HideReviewTab);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Hjälp"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpTopic(m_callbacks.HelpTopic); });
    // Connected last because adding the first tab already emits currentChanged, and ShowTab needs
    // m_pages, which did not exist at that point.
    connect(m_tabs, &QTabBar::currentChanged, this, &TNoteDialogBase::ShowTab);
}

TNoteDialogBase::~TNoteDialogBase() = default;

// Requires the manager's root to be a TNoteManager. The root is fetched on each call because
// TNoteForm::Restore exchanges it between two calls.
TNoteManager& TNoteDialogBase::Notes() const
{
    return *static_cast<TNoteManager*>(m_manager.RootModel());
}

// Left to the derived constructors, since a virtual call from the base constructor would miss
// TSumNoteForm's override. It can run again: BuildNoteBody deletes the old frames and m_frames
// takes the new list.
void TNoteDialogBase::BuildBody()
{
    TGroupVisualData visualData;
    visualData.ReadOnly = m_callbacks.ReadOnly;
    visualData.Form = this;
    visualData.Parent = m_body;
    visualData.AmountsOnly = m_note->Adjust();
    m_frames = BuildNoteBody(*m_note, visualData);
    // The body shows whole up to a height that still fits a screen; beyond it, it scrolls.
    m_scroll->setMinimumHeight(std::min(m_body->height() + 2 * m_scroll->frameWidth(), 480));
    // MaxWidth was filled in by BuildNoteBody. The difference between dialog and viewport is what
    // margins and scroll frame take: with a MaxWidth of 510, a dialog of 640 and a viewport of
    // 600, the new width is 510 + 40 + 20 = 570.
    resize(visualData.MaxWidth + (width() - m_scroll->viewport()->width()) + 20, sizeHint().height());
}

// Index 1 is the review page, any other index the note. The review page is built anew at each
// switch to it, so it shows the note as it is then.
void TNoteDialogBase::ShowTab(int index)
{
    m_pages->setCurrentIndex(index == 1 ? 1 : 0);
    if (index != 1)
        return;
    if (m_reviewPage) {
        m_reviewPage->hide();
        delete m_reviewPage;
        // Without the reset, ReviewPage() would hand out a deleted widget when there is no
        // callback or the callback returns null.
        m_reviewPage = nullptr;
    }
    if (m_callbacks.CreateReviewPage) {
        m_reviewPage = m_callbacks.CreateReviewPage(*m_note, this, m_reviewHost);
        if (m_reviewPage) {
            m_reviewHost->layout()->addWidget(m_reviewPage);
            m_reviewPage->show();
        }
    }
}

void TNoteDialogBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(m_callbacks.HelpTopic);
        return;
    }
    // QDialog turns Escape into reject(), which ends in done() and so in Restore.
    QDialog::keyPressEvent(event);
}

void TNoteDialogBase::done(int result)
{
    // Controls with the focus write their text before the note is kept or put back.
    m_view->SetBaseAddress({});
    // Closing the window and Escape arrive here as Rejected, just like the Cancel button.
    if (result != QDialog::Accepted)
        Restore();
    QDialog::done(result);
}

// Takes the pointer by reference so that the caller's m_note follows the replacement. If the copy
// cannot be read or the note has no parent, the tree and the pointer stay as they were.
void TNoteDialogBase::ReinsertUndoCopy(TNote*& note)
{
    std::unique_ptr<TNote> copy = ReadNoteCopy(m_undoCopy);
    TMd* parent = note ? note->Parent() : nullptr;
    if (!copy || !parent)
        return;
    // The index has to be read while the note is still a child. A note at index 2 is deleted there
    // and its copy goes in at 2, so its siblings keep their order.
    const int index = parent->IndexOfChild(note);
    parent->DeleteChildAt(index);
    note = static_cast<TNote*>(parent->InsertChild(index, std::move(copy)));
}

// ---- TNoteForm ----

TNoteForm::TNoteForm(TNote& note, TModelManager& manager, const TShowCallbacks& callbacks, QWidget* parent)
    : TNoteDialogBase(note, manager, callbacks, QStringLiteral("Not"), parent)
{
    auto* layout = new QHBoxLayout(Extras());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Kopplad till summanot:"), Extras()));
    m_parentName = new QLineEdit(Extras());
    m_parentName->setReadOnly(true);
    layout->addWidget(m_parentName);
    m_connect = new QPushButton(QStringLiteral("&Koppla"), Extras());
    // An adjustment note cannot be moved to another sum note from here.
    m_connect->setEnabled(!note.Adjust());
    layout->addWidget(m_connect);
    connect(m_connect, &QPushButton::clicked, this, &TNoteForm::OwnerNoteButtonClick);
    ShowParentName();
    // Comes after the Extras are filled, because the dialog's height is taken from a size hint
    // that includes them.
    BuildBody();
}

TNoteForm::~TNoteForm() = default;

void TNoteForm::ShowParentName()
{
    auto* sumNote = dynamic_cast<TSumNote*>(m_note->Parent());
    // A note that lies outside a sum note shows an empty field.
    m_parentName->setText(sumNote ? sumNote->GetNoteName() : QString());
}

void TNoteForm::OwnerNoteButtonClick()
{
    // Saved at the first click and kept for later ones, so Cancel goes back to before the first
    // move. The undo copy alone would not do: it is put back under the note's current parent, not
    // the earlier one.
    if (m_savedTree.isEmpty()) {
        PushScreenCursor(Qt::WaitCursor);
        m_savedTree = ModelXmlBytes(m_manager.RootModel(), NoteDialogModelVersion(), 0);
        PopScreenCursor();
        m_noteAddress = m_note->AddressText();
    }
    // The view lets go of the note while it may move. Its address is read again afterwards,
    // because it depends on the parent.
    View().SetBaseAddress({});
    ChooseSumNote(m_manager, *m_note, m_callbacks, this);
    View().SetBaseAddress(m_note->AddressText());
    ShowParentName();
}

void TNoteForm::ChangeButtonClick()
{
    // The sums are off while groups come and go, and on again whatever the groups dialog returns,
    // before new frames are bound.
    m_note->DisconnectSums(m_manager);
    const bool changed = EditNoteGroups(m_manager, *m_note, this);
    m_note->ConnectSums(m_manager);
    if (changed)
        BuildBody();
}

// Works in two steps. The saved tree undoes the move, but it was taken at the click and holds the
// edits made before it; the undo copy from the opening of the dialog then removes those too.
void TNoteForm::Restore()
{
    if (!m_savedTree.isEmpty()) {
        // The connections belong to the old tree and must go before its root is replaced; the new
        // root is connected afterwards.
        Notes().DisconnectAll(m_manager);
        TModelXmlContent content = ReadModelXml(m_savedTree);
        m_manager.SetRootModel(std::move(content.Root));
        Notes().ConnectAll(m_manager);
        // The old pointer belonged to the replaced tree, so the note is looked up by the address
        // it had before the move. It becomes null if no note is found there, and the method stops
        // below.
        m_note = dynamic_cast<TNote*>(m_manager.FindByPath(m_noteAddress));
        m_savedTree.clear();
    }
    if (!m_note)
        return;
    auto* sumNote = dynamic_cast<TSumNote*>(m_note->Parent());
    // With a sum note as parent the sums are handled from there, otherwise from the note itself.
    // The last line works this out again, since this pointer may be the note that ReinsertUndoCopy
    // deletes.
    TNote* connected = sumNote ? static_cast<TNote*>(sumNote) : m_note;
    connected->DisconnectSums(m_manager);
    ReinsertUndoCopy(m_note);
    (sumNote ? static_cast<TNote*>(sumNote) : m_note)->ConnectSums(m_manager);
}

// ---- TSumNoteForm ----

TSumNoteForm::TSumNoteForm(TSumNote& note, TModelManager& manager, const TShowCallbacks& callbacks, QWidget* parent)
    : TNoteDialogBase(note, manager, callbacks, QStringLiteral("Summanot"), parent)
{
    auto* layout = new QGridLayout(Extras());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Kopplad till årsredovisningsrad:"), Extras()), 0, 0);
    m_rows = new QListWidget(Extras());
    m_rows->setMaximumHeight(80);
    layout->addWidget(m_rows, 1, 0);
    auto* connectButton = new QPushButton(QStringLiteral("&Koppla"), Extras());
    layout->addWidget(connectButton, 1, 1, Qt::AlignTop);
    connect(connectButton, &QPushButton::clicked, this, &TSumNoteForm::ConnectButtonClick);

    m_popup = new QMenu(this);
    m_joinMenu = m_popup->addMenu(QStringLiteral("Slå ihop med rad"));
    m_splitMenu = m_popup->addMenu(QStringLiteral("Dela rad"));
    m_popup->addSeparator();
    m_printAction = m_popup->addAction(QStringLiteral("Skriv ut"));
    connect(m_printAction, &QAction::triggered, this, [this] {
        if (m_callbacks.PrintReview && ReviewPage())
            m_callbacks.PrintReview(ReviewPage());
    });
    // The submenus are filled at each opening, from the control that has the focus at that moment.
    connect(m_popup, &QMenu::aboutToShow, this, [this] { SumPopupMenuPopup(QApplication::focusWidget()); });
    ShowRows();
    BuildBody();
}

TSumNoteForm::~TSumNoteForm() = default;

// The constructor takes a TSumNote, so m_note starts out as one. Reading it through m_note keeps
// this right after the note is replaced.
TSumNote& TSumNoteForm::SumNote() const
{
    return static_cast<TSumNote&>(*m_note);
}

void TSumNoteForm::BuildBody()
{
    TNoteDialogBase::BuildBody();
    // The base call has just made new frames, so the menu handlers must be attached again; the old
    // ones went with their widgets.
    for (TNoteFrame* frame : Frames()) {
        frame->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(frame, &QWidget::customContextMenuRequested, this,
                [this, frame](const QPoint& point) { m_popup->popup(frame->mapToGlobal(point)); });
        // The grid has its own handler because the point arrives in the coordinates of the widget
        // that was clicked.
        if (TMvEndless* grid = frame->Grid()) {
            grid->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(grid, &QWidget::customContextMenuRequested, this,
                    [this, grid](const QPoint& point) { m_popup->popup(grid->mapToGlobal(point)); });
        }
    }
}

void TSumNoteForm::ShowRows()
{
    QStringList items;
    if (m_callbacks.ShowRows)
        m_callbacks.ShowRows(SumNote().RowGuids(), items);
    m_rows->clear();
    m_rows->addItems(items);
}

void TSumNoteForm::ConnectButtonClick()
{
    if (!m_callbacks.SelectRows)
        return;
    QStringList items;
    for (int i = 0; i < m_rows->count(); ++i)
        items << m_rows->item(i)->text();
    // The callback gets the GUID list by reference and changes it itself. The shown captions
    // follow when it returns true.
    if (m_callbacks.SelectRows(SumNote().RowGuids(), items, true)) {
        m_rows->clear();
        m_rows->addItems(items);
    }
}

// Starts from empty, disabled submenus and enables them when the focus lies in the grid of a sum
// table without a fixed row count.
void TSumNoteForm::SumPopupMenuPopup(QWidget* focused)
{
    m_joinMenu->clear();
    m_splitMenu->clear();
    m_joinMenu->setEnabled(false);
    m_splitMenu->setEnabled(false);
    m_printAction->setEnabled(Tabs()->currentIndex() == 1 && ReviewPage());
    m_popupTable = nullptr;
    m_popupRow = -1;
    QAction* all = m_splitMenu->addAction(QStringLiteral("Alla rader"));
    // Added before the table is known; the action reads m_popupTable and m_popupRow when it is
    // triggered, not now.
    connect(all, &QAction::triggered, this, [this] {
        ApplyJoin([this] { m_popupTable->SplitRow(m_popupRow, kNoteSplitAllRows); });
    });
    m_splitMenu->addSeparator();
    TNoteFrame* frame = nullptr;
    // The focus is often in a cell editor, so the search climbs through the parents until it meets
    // a frame.
    for (QWidget* widget = focused; widget && !frame; widget = widget->parentWidget())
        frame = qobject_cast<TNoteFrame*>(widget);
    auto* table = frame ? dynamic_cast<TSumListGroup*>(&frame->Group()) : nullptr;
    if (!table || table->HasOption(loFixedRowCount) || !frame->Grid())
        return;
    m_popupTable = table;
    // The grid counts its header lines as rows: with one header line, grid row 3 is table row 2.
    m_popupRow = frame->Grid()->Row() - frame->Grid()->FixedRows();
    QStringList targets, joined;
    table->JoinTargets(m_popupRow, targets);
    table->JoinedRows(m_popupRow, joined);
    for (int i = 0; i < targets.size(); ++i) {
        QAction* item = m_joinMenu->addAction(targets[i]);
        item->setObjectName(QStringLiteral("JoinMenuItem%1").arg(i + 1));
        // The text is captured by value because the list ends with this method.
        connect(item, &QAction::triggered, this, [this, text = targets[i]] {
            ApplyJoin([this, text] { m_popupTable->JoinRow(m_popupRow, text); });
        });
    }
    for (int i = 0; i < joined.size(); ++i) {
        QAction* item = m_splitMenu->addAction(joined[i]);
        item->setObjectName(QStringLiteral("SplitMenuItem%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, text = joined[i]] {
            ApplyJoin([this, text] { m_popupTable->SplitRow(m_popupRow, text); });
        });
    }
    m_splitMenu->setEnabled(!joined.isEmpty());
    // A row that already holds joined rows can be split but not joined further. Two targets and
    // one joined row enable the split menu alone; two targets and none joined enable the join menu
    // alone.
    m_joinMenu->setEnabled(!targets.isEmpty() && joined.isEmpty());
}

// Does nothing without a table from the last opening of the menu, and forgets that table
// afterwards, so each opening serves one change.
void TSumNoteForm::ApplyJoin(const std::function<void()>& change)
{
    if (!m_popupTable)
        return;
    SumNote().DisconnectSums(m_manager);
    try {
        change();
    } catch (...) {
        // The sums must be connected again even when the change fails; the exception then goes on
        // to the caller.
        SumNote().ConnectSums(m_manager);
        m_popupTable = nullptr;
        throw;
    }
    SumNote().ConnectSums(m_manager);
    m_popupTable = nullptr;
}

// This dialog does not move its note, so the undo copy is enough. The connect goes through m_note,
// which by then points to the inserted copy.
void TSumNoteForm::Restore()
{
    SumNote().DisconnectSums(m_manager);
    ReinsertUndoCopy(m_note);
    m_note->ConnectSums(m_manager);
}

// The sum note is tested first, as it is also a TNote. After a result other than Accepted the note
// passed in may have been replaced by its copy, so the caller should look it up again instead of
// using the old reference.
int OpenNoteDialog(TNote& note, TModelManager& manager, TShowCallbacks& callbacks, QWidget* parent)
{
    if (auto* sumNote = dynamic_cast<TSumNote*>(&note)) {
        TSumNoteForm form(*sumNote, manager, callbacks, parent);
        return form.exec();
    }
    TNoteForm form(note, manager, callbacks, parent);
    return form.exec();
}

#include "moc_NoteForm.cpp"
