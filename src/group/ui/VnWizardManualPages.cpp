/*
 * Lets the user type in a company by hand: a base page holds the common fields, and two derived
 * pages add what a parent and a group company need. The base page's event filter moves the focus
 * on Enter and calls the virtual FieldLeft when a field loses focus, which tidies or refuses the
 * text. Store copies the fields into the shared wizard data and must run before Leave, which wipes
 * them. FillFromData sets up the parent page, and Prepare the group company page, before Enter is
 * called.
 */
#include "group/ui/VnWizardPages.h"

#include "System/Base/DateTimeValue.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolDate.h"
#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "group/ui/VnWizardData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The edit is made without a parent; the page becomes its owner when the form layout is added to
// the page's layout.
QLineEdit* NewEdit(const QString& name, const QString& hint)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setToolTip(hint);
    return edit;
}

// "DS", "TS", "UK" or nothing for the entries of the company-type list.
const QStringList kCompanyTypeCodes{QStringLiteral("DS"), QStringLiteral("TS"), QStringLiteral("UK"), QString()};

} // namespace

TWizardManualCompanyPage::TWizardManualCompanyPage(TVnWizardData& data, const QString& title,
                                                   const QString& k3Caption, QWidget* parent)
    : TVnWizardPage(data, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    m_form = new QFormLayout;
    NameEdit = NewEdit(QStringLiteral("NameEdit"), QStringLiteral("Skriv in företagsnamn, obligatorisk uppgift"));
    ClientNumberEdit = NewEdit(QStringLiteral("ClientNumberEdit"), QStringLiteral("Skriv in klientnummer"));
    OrgNoEdit = NewEdit(QStringLiteral("OrgNoEdit"), QStringLiteral("Skriv in organisationsnummer, obligatorisk uppgift"));
    OrgNoEdit->setMaxLength(TVnWizardData::kOrgNoWidth);
    FinancialYearEdit = NewEdit(QStringLiteral("FinancialYearEdit"),
                                QStringLiteral("Skriv in räkenskapsår ååmmdd-ååmmdd eller ssååmmdd-ssååmmdd, "
                                               "obligatorisk uppgift"));
    ShortNameEdit = NewEdit(QStringLiteral("ShortNameEdit"), QStringLiteral("Acceptera föreslaget kortnamn eller ändra manuellt"));
    m_form->addRow(QStringLiteral("F&öretagsnamn:"), NameEdit);
    m_form->addRow(QStringLiteral("&Klientnummer:"), ClientNumberEdit);
    m_form->addRow(QStringLiteral("&Organisationsnummer:"), OrgNoEdit);
    m_form->addRow(QStringLiteral("&Räkenskapsår:"), FinancialYearEdit);
    m_form->addRow(QStringLiteral("Kor&t företagsnamn:"), ShortNameEdit);
    layout->addLayout(m_form);
    K3CheckBox = new QCheckBox(k3Caption);
    K3CheckBox->setChecked(true);
    layout->addWidget(K3CheckBox);
    layout->addStretch();
    // The order in which Enter walks the fields. The group company page replaces it in its own
    // constructor.
    m_order = {NameEdit, ClientNumberEdit, OrgNoEdit, FinancialYearEdit, ShortNameEdit};
    // The filter is what makes Enter and the leave checks work for a field. textChanged also fires
    // when code sets the text, so corrections made by FieldLeft are announced as well.
    for (QLineEdit* edit : {NameEdit, ClientNumberEdit, OrgNoEdit, FinancialYearEdit, ShortNameEdit}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
    }
}

// Works on a copy of the period, because ValidatePeriodText can rewrite its argument and a mere
// query must not alter the field. Name and number are trimmed, so the single space that Leave puts
// in them counts as empty.
bool TWizardManualCompanyPage::IsValid() const
{
    QString period = FinancialYearEdit->text();
    return !NameEdit->text().trimmed().isEmpty() && !OrgNoEdit->text().trimmed().isEmpty() &&
           ValidatePeriodText(period, false);
}

bool TWizardManualCompanyPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks the fields, from the last one back to the first.
            const int at = int(m_order.indexOf(field));
            // With five fields, Enter in the last gives (4 + 1) % 5 = 0, the first. A field
            // outside m_order gives -1, and its key press is handled in the ordinary way.
            if (at >= 0) {
                QWidget* next = m_order.at((at + 1) % m_order.size());
                // Passes over fields that cannot be used. It ends at the latest at the field that
                // got the key, which is itself enabled and shown: with the parent's first four
                // fields locked, Enter in ShortNameEdit comes back to ShortNameEdit.
                while (!next->isEnabled() || next->isHidden())
                    next = m_order.at((m_order.indexOf(next) + 1) % m_order.size());
                next->setFocus();
                // The key is used up here, so it does not travel on to the line edit or its parent
                // widgets.
                return true;
            }
        }
    }
    if (field && event->type() == QEvent::FocusOut && !m_checking) {
        // A message box of the check takes the focus itself; that must not check the field again.
        m_checking = true;
        // True means that the field was refused and wants the focus back.
        const bool keep = FieldLeft(field);
        m_checking = false;
        // Waits until the running focus change is over, as a setFocus made inside it could be
        // overridden. With the field as context the call is dropped if the field is destroyed
        // first.
        if (keep)
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
        Changed();
    }
    // Focus events are passed on even after the check, so the line edit still does its own work on
    // losing focus.
    return TVnWizardPage::eventFilter(watched, event);
}

// Tidies the field just left and returns true when the focus must go back to it. Only a financial
// year that fails its check does that here; a number that fails CheckSsn stays as typed.
bool TWizardManualCompanyPage::FieldLeft(QLineEdit* field)
{
    if (field == NameEdit) {
        // The short name is only a proposal: one that is already there, typed or proposed earlier,
        // is not replaced.
        if (ShortNameEdit->text().isEmpty())
            ShortNameEdit->setText(MakeCompanyShortName(NameEdit->text()));
    } else if (field == OrgNoEdit) {
        QString number = OrgNoEdit->text().trimmed();
        if (!number.isEmpty() && CheckSsn(number, 1) && !number.isEmpty())
            OrgNoEdit->setText(number);
    } else if (field == FinancialYearEdit) {
        QString period = FinancialYearEdit->text().trimmed();
        // An empty year does not hold the user in the field.
        if (period.isEmpty())
            return false;
        // The period is written back whether or not it passed, so the field shows the text as the
        // check left it.
        const bool valid = ValidatePeriodText(period, true);
        FinancialYearEdit->setText(period);
        return !valid;
    }
    return false;
}

// ---- page 2 ----

TVnWizardManualMotherForm::TVnWizardManualMotherForm(TVnWizardData& data, QWidget* parent)
    : TWizardManualCompanyPage(data, QStringLiteral("Manuell registrering av moderbolag"),
                               QStringLiteral("Vantrolredovisning enligt K3"), parent)
{
}

// With editable false the four fact fields are locked, while the short name and the K3 choice stay
// open. Enter and Leave later read the enabled state of NameEdit to tell the two cases apart, so
// the four must be switched together.
void TVnWizardManualMotherForm::FillFromData(bool editable)
{
    NameEdit->setText(m_data.MotherName);
    ClientNumberEdit->setText(m_data.MotherClientNumber);
    OrgNoEdit->setText(m_data.MotherOrgNo);
    FinancialYearEdit->setText(m_data.MotherFinancialYear);
    ShortNameEdit->setText(m_data.MotherShortName);
    K3CheckBox->setChecked(m_data.K3);
    for (QLineEdit* edit : {NameEdit, ClientNumberEdit, OrgNoEdit, FinancialYearEdit})
        edit->setEnabled(editable);
}

void TVnWizardManualMotherForm::Enter()
{
    (NameEdit->isEnabled() ? NameEdit : ShortNameEdit)->setFocus();
}

void TVnWizardManualMotherForm::Leave()
{
    // The parent's facts of a client record stay; a typed-in parent is begun afresh.
    if (!NameEdit->isEnabled())
        return;
    // A space is not an empty text, but IsValid trims it, so the page counts as not filled in
    // until the user types a name and number.
    const QString blank(u' ');
    NameEdit->setText(blank);
    FinancialYearEdit->setText(blank);
    OrgNoEdit->setText(blank);
    ClientNumberEdit->clear();
    ShortNameEdit->clear();
    K3CheckBox->setChecked(true);
}

// Takes the values from the fields, so it has to run before Leave blanks them.
void TVnWizardManualMotherForm::Store()
{
    m_data.MotherName = NameEdit->text().trimmed();
    QString period = FinancialYearEdit->text().trimmed();
    // Called for what it does to period, not for its answer: the text stored is the one the check
    // leaves behind.
    ValidatePeriodText(period, false);
    m_data.MotherFinancialYear = period;
    m_data.MotherOrgNo = OrgNoEdit->text().trimmed().left(TVnWizardData::kOrgNoWidth);
    m_data.MotherClientNumber = ClientNumberEdit->text().trimmed();
    m_data.MotherShortName = ShortNameEdit->text().trimmed();
    m_data.K3 = K3CheckBox->isChecked();
    // A typed-in parent has no file, so one chosen earlier must not linger in the data.
    m_data.MotherFile.clear();
}

// ---- page 5 ----

TVnWizardManualChildForm::TVnWizardManualChildForm(TVnWizardData& data, QWidget* parent)
    : TWizardManualCompanyPage(data, QStringLiteral("Manuell registrering av vantrolföretag"),
                               QStringLiteral("Förvärvsanalys enligt K3"), parent)
{
    CompanyTypeComboBox = new QComboBox;
    CompanyTypeComboBox->setObjectName(QStringLiteral("CompanyTypeComboBox"));
    CompanyTypeComboBox->setEditable(true);
    // The list offers the types by name; the field shows the chosen type's code, and typing is ignored.
    CompanyTypeComboBox->lineEdit()->setReadOnly(true);
    // The order must match kCompanyTypeCodes, as the index of the chosen entry picks the code.
    CompanyTypeComboBox->addItems({QStringLiteral("Dotterföretag"), QStringLiteral("Intresseföretag"),
                                   QStringLiteral("Undervantrol "), QStringLiteral("Inget")});
    // Adding entries to an empty box selects the first one; this clears its name so that no type
    // is shown before the user chooses.
    CompanyTypeComboBox->setEditText(QString());
    // Choosing entry 1 shows "TS", and entry 3 shows nothing. Store reads this text, so it is the
    // code and not the name that reaches the data.
    connect(CompanyTypeComboBox, &QComboBox::activated, this, [this](int index) {
        // Applied once the list has closed, or the box would write the entry's name over it.
        QTimer::singleShot(0, this, [this, index] { CompanyTypeComboBox->setEditText(kCompanyTypeCodes.value(index)); });
    });
    ShareEdit = new QLineEdit;
    ShareEdit->setObjectName(QStringLiteral("ShareEdit"));
    ShareEdit->setToolTip(QStringLiteral("Skriv in andel i %"));
    AcquisitionDateEdit = new QLineEdit;
    AcquisitionDateEdit->setObjectName(QStringLiteral("AcquisitionDateEdit"));
    AcquisitionDateLabel = new QLabel(QStringLiteral("För&värvsdatum:"));
    AcquisitionDateLabel->setBuddy(AcquisitionDateEdit);
    m_form->addRow(QStringLiteral("Typ:"), CompanyTypeComboBox);
    m_form->addRow(QStringLiteral("&Andel i %:"), ShareEdit);
    m_form->addRow(AcquisitionDateLabel, AcquisitionDateEdit);
    // Enter goes from the year to the share instead of the short name. ShortNameEdit and
    // AcquisitionDateEdit are not in the walk.
    m_order = {NameEdit, ClientNumberEdit, OrgNoEdit, FinancialYearEdit, ShareEdit};
    // The base constructor ran before these two fields existed, so they are hooked up here.
    for (QLineEdit* edit : {ShareEdit, AcquisitionDateEdit}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
    }
    // clicked comes from the user's action and not from setChecked, so the corrections that
    // CheckAcquisitionDate makes to the box do not start it again.
    connect(K3CheckBox, &QCheckBox::clicked, this, [this] {
        if (!m_preparing)
            CheckAcquisitionDate();
    });
}

// Sets the K3 mode, the two date limits and whether the share can be edited. It must run before
// Enter, which reads m_shareEditable; the limits are used by CheckAcquisitionDate, where an empty
// one switches its rule off.
void TVnWizardManualChildForm::Prepare(bool k3Wizard, const QString& earliestK3Date, const QString& latestNonK3Date,
                                       bool shareEditable)
{
    m_preparing = true;
    m_k3Wizard = k3Wizard;
    K3CheckBox->setVisible(k3Wizard);
    AcquisitionDateEdit->setVisible(k3Wizard);
    AcquisitionDateLabel->setVisible(k3Wizard);
    if (k3Wizard)
        K3CheckBox->setChecked(true);
    m_earliestK3Date = earliestK3Date;
    m_latestNonK3Date = latestNonK3Date;
    m_shareEditable = shareEditable;
    m_preparing = false;
}

// Begins each company with empty fields and a share of 100. The K3 box is not touched here; its
// state comes from Prepare or from the user.
void TVnWizardManualChildForm::Enter()
{
    for (QLineEdit* edit : {NameEdit, ClientNumberEdit, OrgNoEdit, FinancialYearEdit, ShortNameEdit, AcquisitionDateEdit})
        edit->clear();
    CompanyTypeComboBox->setEditText(QString());
    ShareEdit->setText(QStringLiteral("100"));
    // While the acquisition module runs, the shares come from its forms.
    ShareEdit->setEnabled(m_shareEditable);
    NameEdit->setFocus();
}

void TVnWizardManualChildForm::Leave()
{
    const QString blank(u' ');
    NameEdit->setText(blank);
    FinancialYearEdit->setText(blank);
    OrgNoEdit->setText(blank);
    for (QLineEdit* edit : {ClientNumberEdit, ShortNameEdit, ShareEdit, AcquisitionDateEdit})
        edit->clear();
    CompanyTypeComboBox->setEditText(QString());
    if (m_k3Wizard)
        AcquisitionDateEdit->setText(TodayIsoDate());
}

// The share is not part of this test; FieldLeft checks it when the field is left. Outside a K3
// wizard the hidden date field has no say.
bool TVnWizardManualChildForm::IsValid() const
{
    if (!TWizardManualCompanyPage::IsValid())
        return false;
    // A date counts if either reader accepts it, so it need not be in ISO form yet; Store converts
    // it.
    return !m_k3Wizard || TZolDate::IsValidText(AcquisitionDateEdit->text()) ||
           !DateTextToIso(AcquisitionDateEdit->text()).isEmpty();
}

// Adds the checks that need the wizard data or this page's own fields, and leaves the name to the
// base page. Only a bad year or a bad share holds the focus.
bool TVnWizardManualChildForm::FieldLeft(QLineEdit* field)
{
    if (field == OrgNoEdit) {
        QString number = OrgNoEdit->text().trimmed();
        if (!number.isEmpty() && CheckSsn(number, 1) && !number.isEmpty())
            OrgNoEdit->setText(number);
        // Read again from the field, so that the comparisons use the number as CheckSsn may have
        // rewritten it.
        const QString orgNo = OrgNoEdit->text().trimmed();
        // A number already used by the parent or by another group company is cleared after the
        // message. The user may leave the field, but IsValid stays false until a new number is
        // entered.
        if (!orgNo.isEmpty() && orgNo == m_data.MotherOrgNo) {
            ShowGroupMessage(QStringLiteral("I3701"), 26, orgNo);
            OrgNoEdit->clear();
        } else if (!orgNo.isEmpty() && m_data.HasChildWithOrgNo(orgNo)) {
            ShowGroupMessage(QStringLiteral("I3702"), 27, orgNo);
            OrgNoEdit->clear();
        }
        return false;
    }
    if (field == FinancialYearEdit) {
        const bool keep = TWizardManualCompanyPage::FieldLeft(field);
        // Goes straight to the share once the year is accepted. The jump is delayed so that it
        // comes after the focus change now under way.
        if (!keep && ShareEdit->isEnabled())
            QTimer::singleShot(0, ShareEdit, [this] { ShareEdit->setFocus(); });
        return keep;
    }
    if (field == ShareEdit) {
        QString text = ShareEdit->text().trimmed();
        if (text.isEmpty())
            return false;
        const qsizetype comma = text.indexOf(u',');
        if (comma >= 0)
            text[comma] = u'.';
        bool ok = false;
        const double share = text.toDouble(&ok);
        // Exactly 100 is accepted. On refusal the text stays as typed, so the user can correct it.
        if (!ok || share > 100) {
            ShowGroupMessage(QStringLiteral("I3703"), 43, ShareEdit->text());
            return true;
        }
        ShareEdit->setText(text);
        return false;
    }
    if (field == AcquisitionDateEdit) {
        CheckAcquisitionDate();
        return false;
    }
    return TWizardManualCompanyPage::FieldLeft(field);
}

// Puts the date in ISO form and keeps the K3 box in line with the group companies already there.
// It runs when the date field is left, when the box is clicked and from Store.
void TVnWizardManualChildForm::CheckAcquisitionDate()
{
    const QString date = DateTextToIso(AcquisitionDateEdit->text().trimmed());
    AcquisitionDateEdit->setText(date);
    if (date.isEmpty() || !m_k3Wizard)
        return;
    // ISO dates sort as text in date order, so plain string comparison works. With a latest non-K3
    // date of 2015-06-30, a company dated 2014-01-01 loses its K3 mark; one dated 2015-06-30 keeps
    // it, as equal dates pass.
    if (K3CheckBox->isChecked() && !m_latestNonK3Date.isEmpty() && date < m_latestNonK3Date) {
        ShowGroupMessage(QStringLiteral("V3704"), 0,
                         QStringLiteral("Det finns ett dotterbolag förvärvat ") + m_latestNonK3Date +
                             QStringLiteral(" som inte är i K3. Inget dotterbolag förvärvat före detta datum, får vara "
                                            "redovisat i K3, förän alla efter ") +
                             date + QStringLiteral(" är i K3."));
        // The branches exclude each other, so a mark removed here is not set again by the opposite
        // rule in the same run.
        K3CheckBox->setChecked(false);
    } else if (!K3CheckBox->isChecked() && !m_earliestK3Date.isEmpty() && date > m_earliestK3Date) {
        ShowGroupMessage(QStringLiteral("V3705"), 0,
                         QStringLiteral("Det finns ett K3-markerat dotterbolag förvärvat ") + m_earliestK3Date +
                             QStringLiteral(". Alla dotterbolag förvärvade efter detta datum, måste vara redovisade i K3."));
        // The opposite case: with an earliest K3 date of 2015-06-30, an unmarked company dated
        // 2016-03-01 gets the mark.
        K3CheckBox->setChecked(true);
    }
    // A future date is only pointed out; it stays in the field and does not stop the user.
    if (date > TodayIsoDate())
        ShowGroupMessage(QStringLiteral("V3706"), 0, QStringLiteral("Förvärvsdatum är efter dagens datum."));
}

void TVnWizardManualChildForm::Store()
{
    // Repeated here so that the date is in ISO form and the K3 mark agrees with it even if the
    // field was never left.
    CheckAcquisitionDate();
    auto child = std::make_unique<TCompany>();
    child->Kind = kWizardManual;
    child->Name = NameEdit->text().trimmed();
    QString period = FinancialYearEdit->text().trimmed();
    ValidatePeriodText(period, false);
    child->FinancialYear = period;
    child->OrgNo = OrgNoEdit->text().trimmed();
    child->ClientNumber = ClientNumberEdit->text().trimmed();
    child->CompanyType = CompanyTypeComboBox->currentText();
    child->Share = ShareEdit->text().trimmed();
    child->ShortName = ShortNameEdit->text().trimmed();
    // Outside a K3 wizard the date is stored empty and K3 as false, whatever the hidden widgets
    // hold.
    child->AcquisitionDate = m_k3Wizard ? AcquisitionDateEdit->text() : QString();
    child->K3 = m_k3Wizard && K3CheckBox->isChecked();
    // The wizard data takes over ownership; child must not be used after this.
    m_data.AddChild(std::move(child));
}
