#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TVnWizardData;

// One page of the new-group wizard: entered whenever it becomes current, valid when Next may be
// pressed, stored when the user moves on, left when another page becomes current.
class TVnWizardPage : public QWidget
{
    Q_OBJECT
public:
    explicit TVnWizardPage(TVnWizardData& data, QWidget* parent = nullptr);

    virtual void Enter() {}
    virtual bool IsValid() const { return true; }
    virtual void Store() {}
    virtual void Leave() {}

    // Told when what the page holds changes, so that the wizard can update its buttons.
    std::function<void()> OnChanged;

protected:
    void Changed() const;
    TVnWizardData& m_data;
};

// The source radio buttons and the from-bureau box of pages 0, 3 and 6.
class TWizardSourceBox : public QWidget
{
    Q_OBJECT
public:
    TWizardSourceBox(bool moreChildrenCaptions, QWidget* parent = nullptr);

    // The kind of the checked source; `kind` unchanged when none is checked.
    void StoreKind(quint8& kind, bool& fromBureau) const;
    void SetSourcesEnabled(bool enabled);

    QRadioButton* HarvelinRadioButton = nullptr;
    QRadioButton* SIERadioButton = nullptr;
    QRadioButton* ManuellRadioButton = nullptr;
    QRadioButton* SubGroupRadioButton = nullptr;
    QCheckBox* FromBureauCheckBox = nullptr;

private:
    void SourceClicked();
};

// Page 0: where the parent company comes from, and the import options.
class TVnWizardWelcomeForm : public TVnWizardPage
{
    Q_OBJECT
public:
    explicit TVnWizardWelcomeForm(TVnWizardData& data, QWidget* parent = nullptr);
    void Enter() override;
    void Store() override;

    TWizardSourceBox* Sources = nullptr;
    QWidget* ModuleGroup = nullptr;
    QCheckBox* ModuleActivatedCheckBox = nullptr;
    QCheckBox* ImportAccountWithZeroBalanceCheckBox = nullptr;
};

// Page 3: where the group companies come from.
class TVnWizardChildTypeForm : public TVnWizardPage
{
    Q_OBJECT
public:
    explicit TVnWizardChildTypeForm(TVnWizardData& data, QWidget* parent = nullptr);
    void Enter() override;
    void Store() override;

    TWizardSourceBox* Sources = nullptr;
};

// Page 6: more group companies, and from where.
class TVnWizardMoreChildrenForm : public TVnWizardPage
{
    Q_OBJECT
public:
    explicit TVnWizardMoreChildrenForm(TVnWizardData& data, QWidget* parent = nullptr);
    void Enter() override;
    void Store() override;
    bool Yes() const;

    QRadioButton* YesRadioButton = nullptr;
    QRadioButton* NoRadioButton = nullptr;
    TWizardSourceBox* Sources = nullptr;

private:
    void AnswerClicked();
};

// The fields a typed-in company has on pages 2 and 5.
class TWizardManualCompanyPage : public TVnWizardPage
{
    Q_OBJECT
public:
    TWizardManualCompanyPage(TVnWizardData& data, const QString& title, const QString& k3Caption,
                             QWidget* parent = nullptr);

    // Name, organisation number and a valid financial year (checked without messages).
    bool IsValid() const override;

    QLineEdit* NameEdit = nullptr;
    QLineEdit* ClientNumberEdit = nullptr;
    QLineEdit* OrgNoEdit = nullptr;
    QLineEdit* FinancialYearEdit = nullptr;
    QLineEdit* ShortNameEdit = nullptr;
    QCheckBox* K3CheckBox = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A field loses the focus; true when the focus must stay.
    virtual bool FieldLeft(QLineEdit* field);
    // The fields in the order Enter walks them.
    QList<QWidget*> m_order;
    class QFormLayout* m_form = nullptr;

private:
    bool m_checking = false;
};

// Page 2: the parent company typed in.
class TVnWizardManualMotherForm : public TWizardManualCompanyPage
{
    Q_OBJECT
public:
    explicit TVnWizardManualMotherForm(TVnWizardData& data, QWidget* parent = nullptr);
    void Enter() override;
    void Store() override;
    void Leave() override;
    // Filled from the wizard data when the wizard starts with a parent company.
    void FillFromData(bool editable);
};

// Page 5: one group company typed in.
class TVnWizardManualChildForm : public TWizardManualCompanyPage
{
    Q_OBJECT
public:
    explicit TVnWizardManualChildForm(TVnWizardData& data, QWidget* parent = nullptr);
    // What the wizard hands over before the page is shown.
    void Prepare(bool k3Wizard, const QString& earliestK3Date, const QString& latestNonK3Date, bool shareEditable);
    void Enter() override;
    bool IsValid() const override;
    void Store() override;
    void Leave() override;
    // The K3 rules of the acquisition date against the companies typed in so far.
    void CheckAcquisitionDate();

    QComboBox* CompanyTypeComboBox = nullptr;
    QLineEdit* ShareEdit = nullptr;
    QLabel* AcquisitionDateLabel = nullptr;
    QLineEdit* AcquisitionDateEdit = nullptr;

protected:
    bool FieldLeft(QLineEdit* field) override;

private:
    bool m_k3Wizard = false;
    bool m_shareEditable = true;
    bool m_preparing = false;
    QString m_earliestK3Date;
    QString m_latestNonK3Date;
};
