#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class TModelManager;
class TNote;
class TNoteManager;
class TSumNote;
struct TShowCallbacks;

// "Välj summeringsnot": in connect mode the sum note a note belongs to (or a new one, or none);
// in add mode the sum note that gets a new hand-made note of a company or a new adjustment note.
class TChooseSumNotForm : public QDialog
{
    Q_OBJECT
public:
    // Connect mode.
    TChooseSumNotForm(TModelManager& manager, TNote& note, const TShowCallbacks& callbacks, QWidget* parent = nullptr);
    // Add mode.
    TChooseSumNotForm(TModelManager& manager, const QString& companyId, bool adjust, const QString& companyName,
                      QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* NewButton() const { return m_newButton; }
    QPushButton* DisconnectButton() const { return m_disconnectButton; }
    QPushButton* OkButton() const { return m_okButton; }
    TSumNote* Selected() const;
    // OK: moves the note, or adds the company's note; stays open when that is cancelled.
    void OkButtonClick();
    void NewButtonClick();
    void DisconnectButtonClick();

private:
    void BuildForm(bool addMode);
    void AddEntry(TSumNote* sumNote);
    TNoteManager& Notes() const;

    TModelManager& m_manager;
    TNote* m_note = nullptr;
    const TShowCallbacks* m_callbacks = nullptr;
    QString m_companyId;
    QString m_companyName;
    bool m_adjust = false;
    QListWidget* m_list = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_disconnectButton = nullptr;
    QPushButton* m_okButton = nullptr;
};

// Connect mode; true when closed with OK.
bool ChooseSumNote(TModelManager& manager, TNote& note, const TShowCallbacks& callbacks, QWidget* parent = nullptr);
// Add mode; true when closed with OK.
bool ChooseSumNoteForCompany(TModelManager& manager, const QString& companyId, bool adjust, const QString& companyName,
                             QWidget* parent = nullptr);
