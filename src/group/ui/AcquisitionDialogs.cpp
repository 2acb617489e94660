/*
 * Runs three modal dialogs: one asks whether to connect the acquisition module, one records a
 * share change as a new acquisition and one deletes an acquisition. The Show functions first check
 * that there are candidate companies, then run the form on the stack and read its widgets after
 * exec, and only an accepted form leads to AddAcquisition or DeleteAcquisition. The forms
 * themselves do not change the group. Both acquisition forms copy the candidate list once, and a
 * company's row in the combo box is its index in that list, so the two must keep the same order.
 */
#include "group/ui/AcquisitionDialogs.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "System/Base/MessageDialogs.h"
#include "group/AcquisitionEdit.h"
#include "group/DcForms.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// ---- the connection question --------------------------------------------------------------------

TAskIfConnectAcquisitionModuleForm::TAskIfConnectAcquisitionModuleForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Anslutning av modulen Förvärv och konsolidering"));
    auto* question = new QLabel(QStringLiteral("Vill du ansluta den nya tilläggsmodulen\r\nFörvärv och konsolidering?"), this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    auto* explanation = new QLabel(
        QStringLiteral("Elimineringar avseende obeskattade reserver, minoritet och andelar\r\nkommer att ersättas av de "
                       "elimineringar som beräknas i modulen.\r\n\r\nHåller du på att öppna ett färdigt vantrolbokslut "
                       "eller är i slutfasen,\r\nbör du svara nej.\r\n\r\nDu kan också ansluta modulen genom att gå "
                       "via\r\nArkivmenyn -> Basuppgifter för vantrolen."),
        this);
    YesButton = new QPushButton(QStringLiteral("&Ja, anslut modulen"), this);
    NoButton = new QPushButton(QStringLiteral("&Nej, anslut inte"), this);
    MoreButton = new QPushButton(QStringLiteral("J&ag vill veta mer"), this);
    // Enter on the newly opened dialog answers no, so connecting the module takes a deliberate
    // choice.
    NoButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(YesButton);
    buttons->addWidget(NoButton);
    buttons->addWidget(MoreButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(question);
    column->addWidget(explanation);
    column->addLayout(buttons);
    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoButton, &QPushButton::clicked, this, &QDialog::reject);
    // Help opens without accept or reject, so the question stays open and still needs its answer.
    connect(MoreButton, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("p123")); });
}

bool AskConnectAcquisitionModule()
{
    TAskIfConnectAcquisitionModuleForm form;
    // Escape and the window's close button end in Rejected just as No does, so every way out but
    // Yes counts as not connecting.
    return form.exec() == QDialog::Accepted;
}

// ---- new acquisition ----------------------------------------------------------------------------

namespace {

// "The program does not consolidate a loss of control."
constexpr int kMsgLossOfControl = 147;
// "The income statement has no row for the group's gain on the sale": which row to connect, and how.
constexpr int kMsgNoSaleGainRow = 143;

// Adds one row per company in list order, which lets SelectedCompany use the row as an index into
// the same vector. An id that matches no company leaves the first row selected. With an empty list
// there is no row 0 to select, so the index stays -1 and SelectedCompany returns null.
QComboBox* CandidateCombo(const std::vector<TJuridicalPerson*>& companies, const QString& companyId, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    int selected = 0;
    for (size_t i = 0; i < companies.size(); ++i) {
        combo->addItem(CandidateText(*companies[i]));
        if (companies[i]->CompanyId() == companyId)
            selected = int(i);
    }
    combo->setCurrentIndex(selected);
    return combo;
}

// The change of the share, in whole percent. No change (0) shows as an empty field: the dialog
// records nothing the user has not typed, and OK stays off until there is a change.
class TShareChangeSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override
    {
        return value == 0 ? QString() : QSpinBox::textFromValue(value);
    }
    // Counterpart of textFromValue: an emptied field must read back as 0, or clearing it would not
    // undo a typed change.
    int valueFromText(const QString& text) const override
    {
        return text.trimmed().isEmpty() ? 0 : QSpinBox::valueFromText(text);
    }
    // QSpinBox by itself treats empty text as unfinished input and would put back an earlier value
    // when the field is left. Accepting it here lets the field stay empty with the value 0.
    QValidator::State validate(QString& text, int& pos) const override
    {
        return text.trimmed().isEmpty() ? QValidator::Acceptable : QSpinBox::validate(text, pos);
    }
};

// Builds the button row both acquisition forms share and hands the OK button back through `ok`, so
// the form can enable or disable it. The connection names QDialog::accept, but that method is
// virtual, so a form that overrides it gets its own checks run when OK is pressed.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton*& ok)
{
    auto* buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

TNewAcquisitionForm::TNewAcquisitionForm(IGroupRoot& root, const QString& companyId, QWidget* parent)
    : QDialog(parent), m_root(root), m_companies(AcquisitionCandidates(root, false))
{
    setWindowTitle(QStringLiteral("Nytt förvärv/avyttring"));
    CompanyCombo = CandidateCombo(m_companies, companyId, this);
    ChangeSpin = new TShareChangeSpin(this);
    TotalLabel = new QLabel(this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Dotterföretag:"), CompanyCombo);
    fields->addRow(QStringLiteral("&Ny andel:"), ChangeSpin);
    fields->addRow(QStringLiteral("Total andel:"), TotalLabel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addWidget(OkCancel(this, OkButton));
    connect(CompanyCombo, &QComboBox::currentIndexChanged, this, &TNewAcquisitionForm::CompanyChanged);
    connect(ChangeSpin, &QSpinBox::valueChanged, this, &TNewAcquisitionForm::ChangeChanged);
    // The combo box got its row before the signals were connected, so nothing has set the range,
    // the total or the OK button yet. This call does, and it needs all the widgets above to exist.
    CompanyChanged();
}

TJuridicalPerson* TNewAcquisitionForm::SelectedCompany() const
{
    const int index = CompanyCombo->currentIndex();
    return index >= 0 && index < int(m_companies.size()) ? m_companies[size_t(index)] : nullptr;
}

void TNewAcquisitionForm::CompanyChanged()
{
    TJuridicalPerson* company = SelectedCompany();
    const TShareChangeRange range =
        ShareChangeRange(company ? CompanyShare(*company) : 0, company && SoldOnK3Form(*company));
    // setRange and setValue may each emit valueChanged. Blocking them keeps ChangeChanged from
    // running on a half-updated field; it is called once at the end instead.
    const QSignalBlocker block(ChangeSpin);
    // A change the user typed stays while the company chosen can take it; otherwise the field is
    // empty again, never set to a change the user did not type.
    const int typed = ChangeSpin->value();
    // The typed change was read first because setRange clamps the value. With -50 typed and a new
    // minimum of -40, the spin box would move to -40, a change the user did not enter; comparing
    // the saved -50 with the range gives 0 instead, and the field is empty.
    ChangeSpin->setRange(range.Minimum, range.Maximum);
    ChangeSpin->setValue(typed >= range.Minimum && typed <= range.Maximum ? typed : 0);
    ChangeChanged();
}

void TNewAcquisitionForm::ChangeChanged()
{
    TJuridicalPerson* company = SelectedCompany();
    const int share = company ? CompanyShare(*company) : 0;
    // The total is the present share plus the signed change: a share of 60 with a change of -15
    // shows "45 %".
    TotalLabel->setText(QString::number(share + ChangeSpin->value()) + QStringLiteral(" %"));
    OkButton->setEnabled(company && ChangeSpin->value() != 0);
}

void TNewAcquisitionForm::accept()
{
    TJuridicalPerson* company = SelectedCompany();
    // The loss of control is tested before the missing income row, so a sale that fails both shows
    // only message 147. Each refusal returns before QDialog::accept, which keeps what the user
    // typed.
    if (company && EndsControl(CompanyShare(*company), ChangeSpin->value())) {
        ShowGroupMessage(QStringLiteral("F4172"), kMsgLossOfControl);
        return;
    }
    // Only a negative change, a sale, needs an income row for its gain; an increase passes without
    // this test.
    if (company && ChangeSpin->value() < 0 && !IncomeLayoutFeeds(m_root, kAmSaleGainRowId)) {
        ShowGroupMessage(QStringLiteral("F4172"), kMsgNoSaleGainRow);
        return;
    }
    QDialog::accept();
}

int ShowNewAcquisitionDialog(IGroupRoot& root, const QString& companyId, QString* formName)
{
    // Tested before the form is built, so the user gets message 145 rather than a dialog with
    // nothing to choose. -1 is also the answer on cancel, and in both cases `formName` is left
    // untouched.
    if (AcquisitionCandidates(root, false).empty()) {
        ShowGroupMessage(QStringLiteral("I4172"), 145);
        return -1;
    }
    TNewAcquisitionForm form(root, companyId);
    if (form.exec() != QDialog::Accepted || !form.SelectedCompany())
        return -1;
    return AddAcquisition(root, form.SelectedCompany()->CompanyId(), -1, form.ChangeSpin->value(), formName);
}

// ---- delete acquisition -------------------------------------------------------------------------

TDelAcquisitionForm::TDelAcquisitionForm(IGroupRoot& root, const QString& companyId, int instance, QWidget* parent)
    : QDialog(parent), m_companies(AcquisitionCandidates(root, true))
{
    setWindowTitle(QStringLiteral("Ta bort förvärv/avyttring"));
    CompanyCombo = CandidateCombo(m_companies, companyId, this);
    AcquisitionList = new QListWidget(this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Dotterföretag:"), CompanyCombo);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addWidget(AcquisitionList);
    column->addWidget(OkCancel(this, OkButton));
    // Another company has other forms, so the instance the caller asked for no longer applies; -1
    // lets the new list select its first line.
    connect(CompanyCombo, &QComboBox::currentIndexChanged, this, [this] { FillAcquisitions(-1); });
    FillAcquisitions(instance);
}

TJuridicalPerson* TDelAcquisitionForm::SelectedCompany() const
{
    const int index = CompanyCombo->currentIndex();
    return index >= 0 && index < int(m_companies.size()) ? m_companies[size_t(index)] : nullptr;
}

int TDelAcquisitionForm::SelectedInstance() const
{
    const QListWidgetItem* item = AcquisitionList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Rebuilds the list for the chosen company and selects the line of `instance`. Clearing comes
// before the company test, so with no company the list is empty and SelectedInstance gives -1.
void TDelAcquisitionForm::FillAcquisitions(int instance)
{
    AcquisitionList->clear();
    const TJuridicalPerson* company = SelectedCompany();
    if (!company)
        return;
    for (const TDcForm* form : AcquisitionForms(*company)) {
        // The date and the change of the share as the page typed in holds them: fields 1 and 2 of
        // an "ACQ", fields 55 and 11 of page 1 of a K3 subsidiary's "FORVARV".
        const bool k3 = form->FormName.compare(kForvarv, Qt::CaseInsensitive) == 0;
        // A field whose path is not found gives an empty text, so an acquisition with no date or
        // share still gets a line and can be deleted.
        TValuePath date, share;
        const QString dateText =
            DcChildPath(form->Path, k3 ? QStringLiteral("sid1 F55 value") : QStringLiteral("sid1 F1 value"), date)
                ? DcGetDateText(date, 0)
                : QString();
        const QString shareText =
            DcChildPath(form->Path, k3 ? QStringLiteral("sid1 F11 value") : QStringLiteral("sid1 F2 value"), share)
                ? DcFormatValueText(share)
                : QString();
        // The share stands in a column of its own, as the list's tab stop puts it.
        auto* item = new QListWidgetItem(dateText.leftJustified(12) + u'\t' + shareText + u'%', AcquisitionList);
        // The line carries its form's instance, since the row number need not equal it. The item
        // is already in the list here, so a count of 1 means the first line: it is selected at
        // once, and a later line that matches `instance` takes over. Without a match the first
        // line stays selected.
        item->setData(Qt::UserRole, form->Path.Instance());
        if (form->Path.Instance() == instance || AcquisitionList->count() == 1)
            AcquisitionList->setCurrentItem(item);
    }
}

bool ShowDeleteAcquisitionDialog(IGroupRoot& root, const QString& companyId, int instance)
{
    if (AcquisitionCandidates(root, true).empty()) {
        ShowGroupMessage(QStringLiteral("I4172"), 204);
        return false;
    }
    TDelAcquisitionForm form(root, companyId, instance);
    // Accepting with no line selected counts as a cancel, so DeleteAcquisition does not get the
    // instance -1.
    if (form.exec() != QDialog::Accepted || !form.SelectedCompany() || form.SelectedInstance() == -1)
        return false;
    return DeleteAcquisition(root, *form.SelectedCompany(), form.SelectedInstance());
}

#include "moc_AcquisitionDialogs.cpp"
