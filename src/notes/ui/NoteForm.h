#pragma once

#include "notes/ui/NoteFrame.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class TModelManager;
class TNote;
class TNoteManager;
class TStrMvEdit;
class TSumListGroup;
class TSumNote;
class TView;

// What the caller of the note dialogs provides: read-only mode, the review tab, the help topic,
// and the ways to choose and name statement rows and to show and print a note's review page.
struct TShowCallbacks
{
    bool ReadOnly = false;
    bool HideReviewTab = false;
    QString HelpTopic;
    // Lets the user choose rows: fills the GUIDs and captions; true when confirmed.
    std::function<bool(QStringList& rowGuids, QStringList& items, bool edit)> SelectRows;
    // Fills the captions of the rows whose GUIDs are given.
    std::function<void(QStringList& rowGuids, QStringList& items)> ShowRows;
    // Builds the review page of a note inside the parent.
    std::function<QWidget*(TNote& note, QWidget* form, QWidget* parent)> CreateReviewPage;
    std::function<void(QWidget* control)> PrintReview;
};

// What the note and sum-note dialogs share: an undo copy of the note, a view on the note, the
// name edit, the body of group frames and the tabs "Not" / "Granska".
class TNoteDialogBase : public QDialog
{
    Q_OBJECT
public:
    TNoteDialogBase(TNote& note, TModelManager& manager, const TShowCallbacks& callbacks, const QString& caption,
                    QWidget* parent);
    ~TNoteDialogBase() override;

    TNote& Note() const { return *m_note; }
    TView& View() const { return *m_view; }
    QTabBar* Tabs() const { return m_tabs; }
    QWidget* Body() const { return m_body; }
    const QList<TNoteFrame*>& Frames() const { return m_frames; }
    QWidget* ReviewPage() const { return m_reviewPage; }
    // Builds the body again from the note's groups.
    virtual void BuildBody();
    void done(int result) override;

protected:
    // The place of dialog-specific controls between the name and the body.
    QWidget* Extras() const { return m_extras; }
    TNoteManager& Notes() const;
    // Puts the undo copy back in place of the note; called when the dialog closes without OK.
    virtual void Restore() = 0;
    // Replaces the note by its undo copy at the same child index of the parent.
    void ReinsertUndoCopy(TNote*& note);
    void keyPressEvent(QKeyEvent* event) override;

    TNote* m_note;
    TModelManager& m_manager;
    TShowCallbacks m_callbacks;
    QByteArray m_undoCopy;

private:
    void ShowTab(int index);

    TView* m_view;
    QWidget* m_extras;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QWidget* m_reviewHost;
    QWidget* m_reviewPage = nullptr;
    QList<TNoteFrame*> m_frames;
};

// "Not": a company note or an adjustment note, and the sum note it belongs to.
class TNoteForm : public TNoteDialogBase
{
    Q_OBJECT
public:
    TNoteForm(TNote& note, TModelManager& manager, const TShowCallbacks& callbacks, QWidget* parent = nullptr);
    ~TNoteForm() override;
    QPushButton* ConnectButton() const { return m_connect; }
    QLineEdit* ParentName() const { return m_parentName; }
    // "&Koppla": the note's sum note is chosen; the whole tree is saved first so Cancel undoes it.
    void OwnerNoteButtonClick();
    // "Ändra": the groups of the note.
    void ChangeButtonClick();

protected:
    void Restore() override;

private:
    void ShowParentName();

    QPushButton* m_connect;
    QLineEdit* m_parentName;
    QByteArray m_savedTree;
    QString m_noteAddress;
};

// "Summanot": a sum note, the statement rows it is connected to and the join of its table rows.
class TSumNoteForm : public TNoteDialogBase
{
    Q_OBJECT
public:
    TSumNoteForm(TSumNote& note, TModelManager& manager, const TShowCallbacks& callbacks, QWidget* parent = nullptr);
    ~TSumNoteForm() override;
    QListWidget* Rows() const { return m_rows; }
    QMenu* PopupMenu() const { return m_popup; }
    QMenu* JoinMenu() const { return m_joinMenu; }
    QMenu* SplitMenu() const { return m_splitMenu; }
    void ConnectButtonClick();
    // Fills the join and split menus for the control with the focus.
    void SumPopupMenuPopup(QWidget* focused);
    void BuildBody() override;

protected:
    void Restore() override;

private:
    TSumNote& SumNote() const;
    void ShowRows();
    void ApplyJoin(const std::function<void()>& change);

    QListWidget* m_rows;
    QMenu* m_popup;
    QMenu* m_joinMenu;
    QMenu* m_splitMenu;
    QAction* m_printAction;
    TSumListGroup* m_popupTable = nullptr;
    int m_popupRow = -1;
};

// Opens the sum-note dialog for a sum note and the note dialog for any other note.
int OpenNoteDialog(TNote& note, TModelManager& manager, TShowCallbacks& callbacks, QWidget* parent = nullptr);
// The version written into the dialogs' undo copies.
QString NoteDialogModelVersion();
