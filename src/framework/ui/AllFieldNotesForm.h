#pragma once

#include "System/Base/FieldNoteList.h"

#include <QDialog>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TFieldNotesModelManager;
class TZOLStorageUnit;

// A list of every field note of a document, from which the user opens or deletes notes.
class TAllFieldNotesForm : public QDialog
{
    Q_OBJECT

public:
    // Takes the document's lists; the print handlers reach the notes' dialogs.
    TAllFieldNotesForm(QWidget* parent, std::unique_ptr<TFieldNoteListList> lists, TFieldNotePrintEvent onPrint,
                       TPrintFieldNoteHeader onPrintHeader);
    ~TAllFieldNotesForm() override;

    QListWidget* ListBox() const { return m_listBox; }
    QPushButton* ShowButton() const { return m_showButton; }
    QPushButton* DeleteButton() const { return m_deleteButton; }
    // Opens the note of the current entry.
    void ShowCurrent();
    // Deletes the selected notes after asking.
    void DeleteSelected();

    // "* " for an attached note, else two blanks; then caption, ": " and title.
    static QString EntryText(const IFieldNote& note);

private:
    struct TFieldNotePair
    {
        TFieldNoteList* List;
        IFieldNotePtr Note;
    };
    TFieldNotePair& PairOf(QListWidgetItem* item);
    void UpdateButtons();

    std::unique_ptr<TFieldNoteListList> m_lists;
    std::vector<std::unique_ptr<TFieldNotePair>> m_pairs;
    TFieldNotePrintEvent m_onPrint;
    TPrintFieldNoteHeader m_onPrintHeader;
    QListWidget* m_listBox = nullptr;
    QPushButton* m_showButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

// Shows the all-notes view of the document modally; the view takes the table notes (may be
// nullptr) as one more list. Without a storage unit the list is empty.
void ShowAllFieldNotes(QWidget* parent, TZOLStorageUnit* unit, std::unique_ptr<TFieldNoteList> tableNotes);
