/*
 * Lets the user limit a printout to some of the group's companies and hands the chosen ids back to
 * the caller. The constructor fills the list and sets the starting choice; UpdateControls then
 * keeps the list and OK in step with the radio buttons and ticks. The choice is read back through
 * the accessors once the dialog is confirmed, and the check box's state is remembered in the
 * settings for the next time.
 */
#include "reports/group/ChooseCompaniesForm.h"

#include "reports/group/GroupPrintTree.h"
#include "reports/group/PrintTreeFrame.h"

#include "System/Base/ZolSettings.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kSettingsForAllKey = QStringLiteral("SettingsForAll");


} // namespace

TChooseCompaniesForm::TChooseCompaniesForm(const QStringList& companies, TVnRoot* root, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Val av företag för utskrift"));
    AllCompaniesRadioButton = new QRadioButton(QStringLiteral("&Alla företag"), this);
    SomeCompaniesRadioButton = new QRadioButton(QStringLiteral("&Valda företag:"), this);
    CompaniesCheckListBox = new QListWidget(this);
    SettingsAreForAllCheckBox = new QCheckBox(QStringLiteral("&Detta val ska gälla för alla som har detta val"), this);
    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OkButton->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{AllCompaniesRadioButton, SomeCompaniesRadioButton,
                                                           CompaniesCheckListBox, SettingsAreForAllCheckBox, buttons})
        layout->addWidget(widget);

    const std::vector<TJuridicalPerson*> all = CompaniesToPrint(root);
    // An empty list, or one with at least as many ids as there are companies, opens as all
    // companies with no row ticked: with 3 companies, 2 ids start on the ticked choice and 3 ids
    // on all.
    const bool some = !companies.isEmpty() && companies.size() < int(all.size());
    for (TJuridicalPerson* company : all) {
        // Row i of the list must stay the company of m_ids[i], since Companies() finds the ids by
        // row; sorting or filtering the list alone would return the wrong companies.
        m_ids << company->CompanyId();
        auto* item = new QListWidgetItem(company->Name(), CompaniesCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(some && companies.contains(company->CompanyId()) ? Qt::Checked : Qt::Unchecked);
    }
    (some ? SomeCompaniesRadioButton : AllCompaniesRadioButton)->setChecked(true);
    SettingsAreForAllCheckBox->setChecked(
        TZOLSettings::GetInstance().ReadBool(kPrintDlgSection, kSettingsForAllKey, true, false));

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the rows are filled and ticked, so that building the list does not run
    // UpdateControls for each row; the call below sets the first state. One radio button's signal
    // is enough, as the two exclude each other.
    connect(AllCompaniesRadioButton, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(CompaniesCheckListBox, &QListWidget::itemChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

void TChooseCompaniesForm::UpdateControls()
{
    const bool some = SomeCompaniesRadioButton->isChecked();
    CompaniesCheckListBox->setEnabled(some);
    bool anyTicked = false;
    for (int i = 0; i < CompaniesCheckListBox->count(); ++i)
        anyTicked = anyTicked || CompaniesCheckListBox->item(i)->checkState() == Qt::Checked;
    // A tick is required only under the ticked choice.
    OkButton->setEnabled(!some || anyTicked);
}

QStringList TChooseCompaniesForm::Companies() const
{
    // Ticks made before switching to all companies stay in the disabled list, so the radio button
    // is asked first.
    if (AllCompaniesRadioButton->isChecked())
        return m_ids;
    QStringList chosen;
    for (int i = 0; i < CompaniesCheckListBox->count(); ++i)
        if (CompaniesCheckListBox->item(i)->checkState() == Qt::Checked)
            chosen << m_ids.at(i);
    return chosen;
}

bool TChooseCompaniesForm::SettingsAreForAll() const
{
    return SettingsAreForAllCheckBox->isChecked();
}

void TChooseCompaniesForm::accept()
{
    // Guards calls that do not come from the OK button: the dialog cannot be accepted on the
    // ticked choice with nothing ticked.
    if (!OkButton->isEnabled())
        return;
    // Written only on acceptance, so cancelling leaves the stored setting alone.
    TZOLSettings::GetInstance().WriteBool(kPrintDlgSection, kSettingsForAllKey, true, SettingsAreForAll());
    QDialog::accept();
}

bool ExecuteChooseCompanies(QStringList& companies, TVnRoot* root, bool& forAll)
{
    TChooseCompaniesForm form(companies, root);
    // On cancel both of the caller's variables keep their values.
    if (form.exec() != QDialog::Accepted)
        return false;
    companies = form.Companies();
    forAll = form.SettingsAreForAll();
    return true;
}

#include "moc_ChooseCompaniesForm.cpp"
