/*
 * Builds the wizard pages that ask where the data of the parent and the group companies comes
 * from, and writes the answers to the TVnWizardData the pages share. Each of the three forms
 * embeds one TWizardSourceBox, whose clicks keep the from-bureau box in step with the chosen
 * source, and the form's Store passes two fields of the wizard data to StoreKind to be filled.
 * Pages 3 and 6 fill the same two child fields, so the page stored last decides. Page 6 also
 * stores each time its yes/no answer changes and then reports through Changed.
 */
#include "group/ui/VnWizardPages.h"

#include "group/CompanyListHooks.h"
#include "group/VnGlo.h"
#include "group/VnSettings.h"
#include "group/ui/VnWizardData.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The hook may be unset, which counts as not connected. It is asked anew on each call, so a
// connection made or lost while the wizard is open shows at the next click.
bool ConnectedToBureau()
{
    const TWizardBureauFiles& files = WizardBureauFiles();
    return files.Connected && files.Connected();
}

// The label is created without a parent; it gets one, and with it an owner, from the widget the
// layout is installed on.
QLabel* AddText(QVBoxLayout* layout, const QString& text, bool bold = false)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    layout->addWidget(label);
    return label;
}

} // namespace

TVnWizardPage::TVnWizardPage(TVnWizardData& data, QWidget* parent) : QWidget(parent), m_data(data) {}

// OnChanged may be empty, so a page also works without a wizard listening to it.
void TVnWizardPage::Changed() const
{
    if (OnChanged)
        OnChanged();
}

// ---- sources ----

TWizardSourceBox::TWizardSourceBox(bool moreChildrenCaptions, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    HarvelinRadioButton = new QRadioButton(QStringLiteral("Tormelund &Harvelin"));
    HarvelinRadioButton->setObjectName(QStringLiteral("HarvelinRadioButton"));
    SIERadioButton = new QRadioButton(moreChildrenCaptions ? QStringLiteral("&SIE") : QStringLiteral("S&IE"));
    SIERadioButton->setObjectName(QStringLiteral("SIERadioButton"));
    ManuellRadioButton = new QRadioButton(QStringLiteral("&Uppgifter registreras manuellt"));
    ManuellRadioButton->setObjectName(QStringLiteral("ManuellRadioButton"));
    SubGroupRadioButton = new QRadioButton(QStringLiteral("Un&dervantrol från Tormelund Vantrol"));
    SubGroupRadioButton->setObjectName(QStringLiteral("SubGroupRadioButton"));
    FromBureauCheckBox = new QCheckBox(QStringLiteral("&Från Tormelund Tolmå"));
    FromBureauCheckBox->setToolTip(QStringLiteral("Ska filen från Tormelund Harvelin hämtas från Tormelund Tolmå"));
    // No source is checked yet, so there is nothing to fetch; SourceClicked enables the box.
    FromBureauCheckBox->setEnabled(false);
    // The four buttons share this widget as parent, which makes them exclude one another and keeps
    // them apart from other radio buttons on the page, such as the yes/no pair of page 6.
    for (QRadioButton* button : {HarvelinRadioButton, SIERadioButton, ManuellRadioButton, SubGroupRadioButton}) {
        layout->addWidget(button);
        // clicked is not emitted by setChecked, so code that checks a source itself leaves the
        // from-bureau box as it was.
        connect(button, &QRadioButton::clicked, this, &TWizardSourceBox::SourceClicked);
    }
    layout->addWidget(FromBureauCheckBox);
}

// With a connection, a click on a year-end or sub-group source also ticks the from-bureau box,
// even if the user had cleared it before; SIE and manual clear and disable it.
void TWizardSourceBox::SourceClicked()
{
    // Files of the bureau's store exist for year-end and group files only.
    const bool bureauKind = HarvelinRadioButton->isChecked() || SubGroupRadioButton->isChecked();
    const bool connected = bureauKind && ConnectedToBureau();
    FromBureauCheckBox->setChecked(connected);
    FromBureauCheckBox->setEnabled(connected);
}

// With no source checked both outputs keep their values, not just the kind.
void TWizardSourceBox::StoreKind(quint8& kind, bool& fromBureau) const
{
    if (HarvelinRadioButton->isChecked())
        kind = kWizardYearEnd;
    else if (SIERadioButton->isChecked())
        kind = kWizardSie;
    else if (ManuellRadioButton->isChecked())
        kind = kWizardManual;
    else if (SubGroupRadioButton->isChecked())
        kind = kWizardSubGroup;
    else
        return;
    // The kind is tested again because the box can still be ticked when a source was checked from
    // code: SIE with a ticked box gives false.
    fromBureau = (kind == kWizardYearEnd || kind == kWizardSubGroup) && FromBureauCheckBox->isChecked();
}

// Changes only what can be operated. The checked source and the tick stay, so StoreKind gives the
// same answer while everything is disabled.
void TWizardSourceBox::SetSourcesEnabled(bool enabled)
{
    for (QRadioButton* button : {HarvelinRadioButton, SIERadioButton, ManuellRadioButton, SubGroupRadioButton})
        button->setEnabled(enabled);
    FromBureauCheckBox->setEnabled(enabled && ConnectedToBureau() &&
                                   (HarvelinRadioButton->isChecked() || SubGroupRadioButton->isChecked()));
}

// ---- page 0 ----

TVnWizardWelcomeForm::TVnWizardWelcomeForm(TVnWizardData& data, QWidget* parent) : TVnWizardPage(data, parent)
{
    auto* layout = new QVBoxLayout(this);
    AddText(layout, QStringLiteral("Välkommen till Vantrolguiden"), true);
    AddText(layout, QStringLiteral("Vantrolguiden hjälper dig att lägga upp en ny vantrol."));
    AddText(layout, QStringLiteral("Börja med att ange varifrån du vill hämta uppgifter för att lägga upp företagen i "
                                   "vantrolen."));
    auto* sourceGroup = new QGroupBox(QStringLiteral("Varifrån skall uppgifter om moderbolag hämtas? "));
    auto* sourceLayout = new QVBoxLayout(sourceGroup);
    Sources = new TWizardSourceBox(false);
    Sources->ManuellRadioButton->setText(QStringLiteral("&Uppgifter registreras manuellt (ingen import från fil)"));
    // The parent company cannot come from a sub-group file.
    Sources->SubGroupRadioButton->hide();
    sourceLayout->addWidget(Sources);
    layout->addWidget(sourceGroup);

    ModuleGroup = new QGroupBox(QStringLiteral("Förvärv och konsolidering "));
    auto* moduleLayout = new QVBoxLayout(ModuleGroup);
    ModuleActivatedCheckBox = new QCheckBox(QStringLiteral("&Ja, jag vill ha uppdatering av vantroltablån från "
                                                           "beräkningsmodulen Förvärv och konsolidering aktiverad."));
    ModuleActivatedCheckBox->setObjectName(QStringLiteral("ModuleActivatedCheckBox"));
    // The group stays hidden while the wizard runs; the box carries the program's choice.
    ModuleActivatedCheckBox->setEnabled(GetVnGlo().AmModuleDefault != 0);
    // Set independently of the line above, so the box can be ticked and disabled at once.
    ModuleActivatedCheckBox->setChecked(GetAmModuleUseDefault());
    moduleLayout->addWidget(ModuleActivatedCheckBox);
    layout->addWidget(ModuleGroup);

    auto* optionGroup = new QGroupBox(QStringLiteral("Alternativ vid import av företag till vantrolen "));
    auto* optionLayout = new QVBoxLayout(optionGroup);
    ImportAccountWithZeroBalanceCheckBox = new QCheckBox(QStringLiteral("I&mportera konton utan saldo"));
    ImportAccountWithZeroBalanceCheckBox->setObjectName(QStringLiteral("ImportAccountWithZeroBalanceCheckBox"));
    ImportAccountWithZeroBalanceCheckBox->setToolTip(
        QStringLiteral("Om denna ruta inte är ikryssad kommer konton\r\nmed noll i saldo inte att importeras."));
    // Only the starting value comes from the settings. Store saves the source choice alone; the
    // state of this box and of the module box stays in the widgets.
    ImportAccountWithZeroBalanceCheckBox->setChecked(GetImportBalanceZero());
    optionLayout->addWidget(ImportAccountWithZeroBalanceCheckBox);
    layout->addWidget(optionGroup);
    layout->addStretch();
}

// Together with the button hidden in the constructor this leaves SIE and manual to choose from.
// Hiding does not uncheck a button: one checked from code would still be stored.
void TVnWizardWelcomeForm::Enter()
{
    Sources->HarvelinRadioButton->hide();
    ModuleGroup->hide();
}

void TVnWizardWelcomeForm::Store()
{
    Sources->StoreKind(m_data.MotherImportKind, m_data.MotherFromBureau);
}

// ---- page 3 ----

TVnWizardChildTypeForm::TVnWizardChildTypeForm(TVnWizardData& data, QWidget* parent) : TVnWizardPage(data, parent)
{
    auto* layout = new QVBoxLayout(this);
    AddText(layout, QStringLiteral("Uppgifter om vantrolföretag"), true);
    auto* group = new QGroupBox(QStringLiteral("Varifrån skall uppgifterna om vantrolföretag hämtas? "));
    auto* groupLayout = new QVBoxLayout(group);
    Sources = new TWizardSourceBox(false);
    groupLayout->addWidget(Sources);
    layout->addWidget(group);
    layout->addStretch();
}

void TVnWizardChildTypeForm::Enter()
{
    // Focus does not check the button, so until the user picks a source Store leaves the wizard
    // data as it is.
    Sources->HarvelinRadioButton->setFocus();
}

void TVnWizardChildTypeForm::Store()
{
    Sources->StoreKind(m_data.ChildImportKind, m_data.ChildFromBureau);
}

// ---- page 6 ----

TVnWizardMoreChildrenForm::TVnWizardMoreChildrenForm(TVnWizardData& data, QWidget* parent)
    : TVnWizardPage(data, parent)
{
    auto* layout = new QVBoxLayout(this);
    AddText(layout, QStringLiteral("Uppgifter om vantrolföretag"), true);
    auto* answers = new QGroupBox(QStringLiteral("Vill du importera fler vantrolföretag? "));
    auto* answerLayout = new QHBoxLayout(answers);
    YesRadioButton = new QRadioButton(QStringLiteral("&Ja"));
    NoRadioButton = new QRadioButton(QStringLiteral("N&ej"));
    // Checked before the connect below, so AnswerClicked does not run during construction and the
    // wizard data is not touched.
    YesRadioButton->setChecked(true);
    answerLayout->addWidget(YesRadioButton);
    answerLayout->addWidget(NoRadioButton);
    layout->addWidget(answers);
    auto* group = new QGroupBox(QStringLiteral("Varifrån skall uppgifterna om vantrolföretag hämtas? "));
    auto* groupLayout = new QVBoxLayout(group);
    Sources = new TWizardSourceBox(true);
    groupLayout->addWidget(Sources);
    layout->addWidget(group);
    layout->addStretch();
    // Watching one button is enough: choosing No unchecks Yes, so toggled fires once for a change
    // in either direction.
    connect(YesRadioButton, &QRadioButton::toggled, this, &TVnWizardMoreChildrenForm::AnswerClicked);
}

// One of the two buttons is checked from construction on, so false means No and not unanswered.
bool TVnWizardMoreChildrenForm::Yes() const
{
    return YesRadioButton->isChecked();
}

// The data is written before Changed, so that a listener already reads the new answer. The source
// is stored for No as well, since disabled buttons keep their check.
void TVnWizardMoreChildrenForm::AnswerClicked()
{
    m_data.MoreChildren = Yes();
    Sources->SetSourcesEnabled(Yes());
    Store();
    Changed();
}

// Neither the answer nor the source is reset, so a page entered again shows the earlier choice.
void TVnWizardMoreChildrenForm::Enter()
{
    YesRadioButton->setFocus();
}

// Overwrites what page 3 stored for the child companies. MoreChildren is not written here but in
// AnswerClicked.
void TVnWizardMoreChildrenForm::Store()
{
    Sources->StoreKind(m_data.ChildImportKind, m_data.ChildFromBureau);
}

#include "moc_VnWizardPages.cpp"
