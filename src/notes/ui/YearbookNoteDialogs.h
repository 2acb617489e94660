#pragma once

#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TModelManager;
class TRowManager;
class TVnRoot;

// A company of the group as the notes dialogs offer it.
struct TYearbookCompany
{
    QString Name;
    QString Id;
};
// The parent company first, then every directly owned company.
std::vector<TYearbookCompany> YearbookCompanies(TVnRoot& root);

// "Välj rad ur avsnittindelningen": statement rows (and the special rows) for a sum note.
class TSelectNoteRowsForm : public QDialog
{
    Q_OBJECT
public:
    // The layouts in chooser order: balance sheet, income statement, cash flow (any may be none).
    TSelectNoteRowsForm(const std::array<TRowManager*, 3>& layouts, const QStringList& rowGuids,
                        const QStringList& items, bool multiple, QWidget* parent = nullptr);
    QComboBox* LayoutChooser() const { return m_layout; }
    QListWidget* List() const { return m_list; }
    // In multiple mode: the collected rows; in single mode the focused row (or none).
    void Result(QStringList& rowGuids, QStringList& items) const;
    void ItemClicked(QListWidgetItem* item);

private:
    void Fill();

    std::array<TRowManager*, 3> m_layouts;
    bool m_multiple;
    QStringList m_guids;
    QStringList m_captions;
    QComboBox* m_layout;
    QListWidget* m_list;
};

// "Välj företag": the company of a new note, or none for a new adjustment note.
class TChooseCompanyForm : public QDialog
{
    Q_OBJECT
public:
    TChooseCompanyForm(const std::vector<TYearbookCompany>& companies, QWidget* parent = nullptr);
    QListWidget* List() const { return m_list; }
    QPushButton* ChooseButton() const { return m_choose; }
    // The chosen entry; -1 for the adjustment note.
    int Chosen() const;

private:
    int m_companyCount;
    QListWidget* m_list;
    QPushButton* m_choose;
};

// "Borttagna noter": the removed notes of a company, restored one by one.
class TRecoverNoteForm : public QDialog
{
    Q_OBJECT
public:
    TRecoverNoteForm(const std::vector<TYearbookCompany>& companies, TModelManager& manager, QWidget* parent = nullptr);
    QComboBox* Companies() const { return m_companies; }
    QListWidget* List() const { return m_list; }
    void RestoreClick();

private:
    void Fill();

    std::vector<TYearbookCompany> m_companyList;
    TModelManager& m_manager;
    QComboBox* m_companies;
    QListWidget* m_list;
};
