#pragma once

#include <QDialog>

class IGroupRoot;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TJuridicalPerson;

// The question whether to connect the acquisition module to a group file from before the
// analysis existed.
class TAskIfConnectAcquisitionModuleForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAskIfConnectAcquisitionModuleForm(QWidget* parent = nullptr);
    QPushButton* YesButton = nullptr;
    QPushButton* NoButton = nullptr;
    QPushButton* MoreButton = nullptr;
};
// True only when the user connects the module.
bool AskConnectAcquisitionModule();

// "Nytt förvärv/avyttring": a share change of a subsidiary recorded as a new acquisition form.
class TNewAcquisitionForm : public QDialog
{
    Q_OBJECT
public:
    TNewAcquisitionForm(IGroupRoot& root, const QString& companyId, QWidget* parent = nullptr);

    QComboBox* CompanyCombo = nullptr;
    QSpinBox* ChangeSpin = nullptr;
    QLabel* TotalLabel = nullptr;
    QPushButton* OkButton = nullptr;
    TJuridicalPerson* SelectedCompany() const;
    // A sale that ends control, or one whose gain no income row takes, is refused with a message;
    // the dialog stays open.
    void accept() override;

private:
    void CompanyChanged();
    void ChangeChanged();

    IGroupRoot& m_root;
    std::vector<TJuridicalPerson*> m_companies;
};
// The new acquisition's instance; -1 when cancelled or when no subsidiary can take one.
// `formName` takes the form it is on ("ACQ", or "FORVARV" for a K3 subsidiary's sale).
int ShowNewAcquisitionDialog(IGroupRoot& root, const QString& companyId, QString* formName = nullptr);

// "Ta bort förvärv/avyttring": one of a subsidiary's acquisition forms deleted.
class TDelAcquisitionForm : public QDialog
{
    Q_OBJECT
public:
    TDelAcquisitionForm(IGroupRoot& root, const QString& companyId, int instance, QWidget* parent = nullptr);

    QComboBox* CompanyCombo = nullptr;
    QListWidget* AcquisitionList = nullptr;
    QPushButton* OkButton = nullptr;
    TJuridicalPerson* SelectedCompany() const;
    // The instance of the selected line; -1 when none.
    int SelectedInstance() const;

private:
    void FillAcquisitions(int instance);

    std::vector<TJuridicalPerson*> m_companies;
};
bool ShowDeleteAcquisitionDialog(IGroupRoot& root, const QString& companyId, int instance);
