/*
 * Runs a wizard that asks for a group's next financial year or next period and hands the answers
 * over as a record. The choice on the first page decides which of two pages follows, and the
 * finish button closes the dialog only when that page passes its check. The answers gather in
 * m_state: it starts with the group's values, the field checks write accepted texts into it, and
 * the page checks add the reference, the keep choices and the year-end path. AskNewPeriod fills
 * the record from that state, and only after the dialog was accepted.
 */
#include "import/ui/ConvertYearForm.h"

#include "System/Base/HelpSystem.h"
#include "group/Broadcast.h"
#include "group/CompanyFiles.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/VnGlo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Page indexes in the stacked widget. They follow the order in which the constructor adds the
// pages, so both must change together.
constexpr int kConvertYearFirstPage = 0;
constexpr int kConvertYearYearPage = 1;
constexpr int kConvertYearPeriodPage = 2;
constexpr int kQuesPeriodOutsideYear = 164;
constexpr int kQuesPeriodOutsideNewYear = 165;

QLineEdit* ConvertYearReadOnly(QWidget* parent, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    return edit;
}

QLineEdit* ConvertYearEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The two dates of a period text; invalid dates when the text is none.
std::pair<QDate, QDate> ConvertYearDates(const QString& period)
{
    // Splits at the first dash, so the dates themselves must contain none. Blanks around them are
    // trimmed: "A - B" passes "A" and "B" on to ParseGroupDate.
    const qsizetype dash = period.indexOf(u'-');
    if (dash < 0)
        return {};
    return {ParseGroupDate(period.left(dash).trimmed()), ParseGroupDate(period.mid(dash + 1).trimmed())};
}

} // namespace

// m_state is filled before the body runs because the page builders read their texts from it. The
// root is kept by reference and must outlive the dialog.
TConvertYearForm::TConvertYearForm(IGroupRoot& root, QWidget* parent)
    : QDialog(parent), m_root(root), m_state(NewPeriodStateOf(root))
{
    setWindowTitle(QStringLiteral("Nytt räkenskapsår/ny period"));
    Pages = new QStackedWidget(this);
    Pages->addWidget(BuildFirstPage());
    Pages->addWidget(BuildYearPage());
    Pages->addWidget(BuildPeriodPage());

    PreviousButton = new QPushButton(QStringLiteral("< &Föregående"), this);
    NextButton = new QPushButton(QStringLiteral("&Nästa >"), this);
    FinishButton = new QPushButton(QStringLiteral("&Slutför"), this);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    // The finish button takes the place of the next button on the second page. The help button
    // stays hidden, but F1 opens the same topic.
    FinishButton->hide();
    HelpButton->hide();
    PreviousButton->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Enter in a text field would press one of
    // them. Switching this off keeps Enter from moving or ending the wizard.
    for (QPushButton* button : {PreviousButton, NextButton, FinishButton, CancelButton, HelpButton})
        button->setAutoDefault(false);
    connect(PreviousButton, &QPushButton::clicked, this, &TConvertYearForm::PreviousButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TConvertYearForm::NextButtonClick);
    connect(FinishButton, &QPushButton::clicked, this, &TConvertYearForm::FinishButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(QStringLiteral("Bytrakenskaps_r")); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {PreviousButton, NextButton, FinishButton, CancelButton, HelpButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);

    // The page fields as the wizard shows them first.
    for (QComboBox* box : {FYRefComboBox, PRefComboBox}) {
        // Both pages offer the same periods for comparison, with the first one chosen. An empty
        // list gives index -1, and the reference then becomes an empty text.
        box->addItems(m_state.PeriodList);
        box->setCurrentIndex(m_state.PeriodList.isEmpty() ? -1 : 0);
    }
    IntervalComboBox->setCurrentIndex(0);
    // Only the three fields that can be typed in are watched; eventFilter checks them when they
    // lose focus.
    for (QLineEdit* edit : {FYNewYearEdit, FYNewPeriodEdit, PNewPeriodEdit})
        edit->installEventFilter(this);
    // The interval box already stands at index 0, so setting it above sends no signal and the
    // first suggestion has to be worked out here. It needs the period page, which is why it comes
    // last.
    UpdateNewPeriod();
}

TConvertYearForm::~TConvertYearForm() = default;

QWidget* TConvertYearForm::BuildFirstPage()
{
    // Created without a parent; the stacked widget takes ownership when the constructor adds the
    // page.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("FirstPage"));
    auto* heading = new QLabel(QStringLiteral("Guiden för nytt räkenskapsår eller period"), page);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    FYearRadioButton = new QRadioButton(QStringLiteral("S&kapa nytt räkenskapsår"), page);
    PeriodRadioButton = new QRadioButton(QStringLiteral("Sk&apa ny period på aktuellt räkenskapsår"), page);
    FYearRadioButton->setChecked(true);
    IntervalComboBox = new QComboBox(page);
    IntervalComboBox->setObjectName(QStringLiteral("IntervalComboBox"));
    IntervalComboBox->addItems({QStringLiteral("Månad"), QStringLiteral("Kvartal"), QStringLiteral("Tertial"),
                                QStringLiteral("Halvår")});
    // Disabled to match the preselected year choice; the handler below enables it when the period
    // choice is on.
    IntervalComboBox->setEnabled(false);
    connect(PeriodRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        IntervalComboBox->setEnabled(on);
        UpdateNewPeriod();
    });
    // Connected after the items are added. Adding the first item changes the index, and
    // UpdateNewPeriod would then run before PNewPeriodEdit exists.
    connect(IntervalComboBox, &QComboBox::currentIndexChanged, this, &TConvertYearForm::UpdateNewPeriod);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addWidget(FYearRadioButton);
    layout->addWidget(PeriodRadioButton);
    layout->addWidget(IntervalComboBox);
    layout->addStretch();
    return page;
}

// Builds the page for a new year. The year is suggested from m_state, while the period field stays
// empty until NextButtonClick fills it.
QWidget* TConvertYearForm::BuildYearPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("FYearPage"));
    FYMotherCompanyEdit = ConvertYearReadOnly(page, m_state.ParentName);
    FYCurrentFYearEdit = ConvertYearReadOnly(page, m_state.CurrentYear);
    FYNewYearEdit = ConvertYearEdit(page, "FYNewYearEdit");
    FYNewPeriodEdit = ConvertYearEdit(page, "FYNewPeriodEdit");
    FYRefComboBox = new QComboBox(page);
    FYKeepValuesCheckBox =
        new QCheckBox(QStringLiteral("B&ehåll manuellt registrerade värden i eliminerings- och justeringskolumner"), page);
    FYKeepAccountsCheckBox = new QCheckBox(QStringLiteral("Behåll &värden på saldosidan"), page);
    // The year-end file linked to the group goes along unseen.
    FYBkPathEdit = new QLineEdit(page);
    // It has no row in the layout and only carries the path from NextButtonClick, which finds the
    // file, to CheckYearPage, which stores it.
    FYBkPathEdit->hide();
    FYNewYearEdit->setText(m_state.NewYear);
    auto* layout = new QFormLayout(page);
    layout->addRow(QStringLiteral("Moderbolag:"), FYMotherCompanyEdit);
    layout->addRow(QStringLiteral("Innevarande räkenskapsår:"), FYCurrentFYearEdit);
    layout->addRow(QStringLiteral("Nytt &räkenskapsår:"), FYNewYearEdit);
    layout->addRow(QStringLiteral("&Ny period:"), FYNewPeriodEdit);
    layout->addRow(QStringLiteral("&Jämförelseperiod/år:"), FYRefComboBox);
    layout->addRow(FYKeepValuesCheckBox);
    layout->addRow(FYKeepAccountsCheckBox);
    return page;
}

// Builds the page for a new period in the current year. The year is read-only here, and
// UpdateNewPeriod supplies the suggested period.
QWidget* TConvertYearForm::BuildPeriodPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PeriodPage"));
    PMotherCompanyEdit = ConvertYearReadOnly(page, m_state.ParentName);
    PCurrentPeriodEdit = ConvertYearReadOnly(page, m_state.CurrentPeriod);
    PCurrentFYearEdit = ConvertYearReadOnly(page, m_state.CurrentYear);
    PNewPeriodEdit = ConvertYearEdit(page, "PNewPeriodEdit");
    PRefComboBox = new QComboBox(page);
    PKeepValuesCheckBox = new QCheckBox(QStringLiteral("&Behåll värden i eliminerings- och justeringskolumner"), page);
    PKeepAccountsCheckBox = new QCheckBox(QStringLiteral("Behåll &värden på saldosidan"), page);
    auto* layout = new QFormLayout(page);
    layout->addRow(QStringLiteral("Moderbolag:"), PMotherCompanyEdit);
    layout->addRow(QStringLiteral("Innevarande period:"), PCurrentPeriodEdit);
    layout->addRow(QStringLiteral("Innevarande räkenskapsår:"), PCurrentFYearEdit);
    layout->addRow(QStringLiteral("Ny &period:"), PNewPeriodEdit);
    layout->addRow(QStringLiteral("&Jämförelseperiod:"), PRefComboBox);
    layout->addRow(PKeepValuesCheckBox);
    layout->addRow(PKeepAccountsCheckBox);
    return page;
}

// Suggests the period that follows the current one, with the length chosen on the first page.
// Field and state are cleared first, so no old suggestion remains when the group has no current
// period. A period typed earlier is replaced.
void TConvertYearForm::UpdateNewPeriod()
{
    PNewPeriodEdit->clear();
    m_state.NewPeriod.clear();
    if (m_state.CurrentPeriod.isEmpty())
        return;
    // The months table must follow the order of the interval items in BuildFirstPage. The bound
    // turns an index of -1, for no selection, into 0.
    const int months = kNewPeriodIntervalMonths[qBound(0, IntervalComboBox->currentIndex(), 3)];
    m_state.NewPeriod = NextPeriodText(m_state.CurrentPeriod, m_state.CurrentYear, months);
    PNewPeriodEdit->setText(m_state.NewPeriod);
}

// Prepares the page for the chosen task and swaps the next button for the finish button. Going
// back and forward again on the year path looks up the file anew and resets the period.
void TConvertYearForm::NextButtonClick()
{
    if (FYearRadioButton->isChecked()) {
        QString yearEndFile;
        // Looks for the parent company's .bks file for the new year. Without a parent company the
        // path stays empty.
        if (TJuridicalPerson* parent = m_root.ParentCompany())
            FindCompanyFile(*parent, m_state.NewYear, QStringLiteral("*.bks"), yearEndFile);
        FYBkPathEdit->setText(yearEndFile);
        // The period first covers the whole new year; left that way, it spares the user the
        // question in CheckYearPage.
        FYNewPeriodEdit->setText(m_state.NewYear);
        m_state.NewPeriod = m_state.NewYear;
        Pages->setCurrentIndex(kConvertYearYearPage);
    } else {
        Pages->setCurrentIndex(kConvertYearPeriodPage);
    }
    NextButton->hide();
    FinishButton->show();
    PreviousButton->setEnabled(true);
}

// Goes back to the choice without clearing the fields of the page that is left.
void TConvertYearForm::PreviousButtonClick()
{
    Pages->setCurrentIndex(kConvertYearFirstPage);
    NextButton->show();
    FinishButton->hide();
    PreviousButton->setEnabled(false);
}

// Checks one field and, if it passes, stores its text in m_state. A refused text is selected and
// given the focus, and the state keeps its earlier value.
bool TConvertYearForm::CheckPeriodField(QLineEdit* edit)
{
    QString text = edit->text();
    if (!ValidatePeriodText(text, true)) {
        edit->selectAll();
        edit->setFocus();
        return false;
    }
    // The check takes the text as a variable it may rewrite, so the field gets back exactly what
    // the state will hold.
    edit->setText(text);
    if (edit == FYNewYearEdit) {
        m_state.NewYear = text;
    } else {
        m_state.NewPeriod = text;
        // A new period from the period page stays in the current year, so this also undoes a new
        // year set earlier on the other page.
        if (edit == PNewPeriodEdit)
            m_state.NewYear = m_state.CurrentYear;
    }
    return true;
}

// Checks the year page as a whole and completes m_state. False keeps the dialog open.
bool TConvertYearForm::CheckYearPage()
{
    for (QLineEdit* edit : {FYNewYearEdit, FYNewPeriodEdit}) {
        // An empty field is refused here, since eventFilter lets the user leave one empty.
        if (edit->text().trimmed().isEmpty() || !CheckPeriodField(edit)) {
            edit->setFocus();
            return false;
        }
    }
    if (m_state.NewPeriod != m_state.NewYear) {
        const auto [periodStart, periodEnd] = ConvertYearDates(m_state.NewPeriod);
        const auto [yearStart, yearEnd] = ConvertYearDates(m_state.NewYear);
        // Crossing either end of the year is enough for the question. Qt sorts an invalid date
        // before valid ones, so a period without dates counts as outside a valid year. Any answer
        // but Yes stays on the page.
        if ((periodStart < yearStart || periodEnd > yearEnd) &&
            AskGroupQuestion(kQuesPeriodOutsideNewYear, m_state.NewPeriod, m_state.NewYear) != kGroupAnswerYes)
            return false;
    }
    // Taken over only after all checks have passed, so a refused page leaves these parts of the
    // state alone.
    m_state.Reference = FYRefComboBox->currentText();
    m_state.KeepValues = FYKeepValuesCheckBox->isChecked();
    m_state.KeepBalances = FYKeepAccountsCheckBox->isChecked();
    m_state.YearEndPath = FYBkPathEdit->text();
    return true;
}

// The counterpart of CheckYearPage for a new period, compared with the current year instead of a
// new one.
bool TConvertYearForm::CheckPeriodPage()
{
    if (PNewPeriodEdit->text().trimmed().isEmpty() || !CheckPeriodField(PNewPeriodEdit)) {
        PNewPeriodEdit->setFocus();
        return false;
    }
    const auto [periodStart, periodEnd] = ConvertYearDates(m_state.NewPeriod);
    const auto [yearStart, yearEnd] = ConvertYearDates(m_state.CurrentYear);
    // Both ends must lie within the year, its first and last day included. Otherwise the user has
    // to confirm the period.
    const bool inside = periodStart >= yearStart && periodStart <= yearEnd && periodEnd >= yearStart &&
                        periodEnd <= yearEnd;
    if (!inside && AskGroupQuestion(kQuesPeriodOutsideYear) != kGroupAnswerYes)
        return false;
    m_state.NewYear = m_state.CurrentYear;
    m_state.Reference = PRefComboBox->currentText();
    m_state.KeepValues = PKeepValuesCheckBox->isChecked();
    m_state.KeepBalances = PKeepAccountsCheckBox->isChecked();
    // The year stays the same, so the known year-end file is kept; FillRecord then writes back the
    // same path.
    m_state.YearEndPath = GetVnGlo().ParentYearEndFile;
    return true;
}

void TConvertYearForm::FinishButtonClick()
{
    // The finish button is hidden on the first page, so a page other than the year page is the
    // period page here.
    const bool ok = Pages->currentIndex() == kConvertYearYearPage ? CheckYearPage() : CheckPeriodPage();
    if (ok)
        accept();
}

// Call it only after the dialog was accepted, when the page check has completed m_state. It also
// changes the program-wide year-end path, and returns 1 for a new year or 2 for a new period.
int TConvertYearForm::FillRecord(TbcNewPeriodRec& record)
{
    GetVnGlo().ParentYearEndFile = m_state.YearEndPath;
    FillNewPeriodRecord(record, m_state);
    return FYearRadioButton->isChecked() ? 1 : 2;
}

void TConvertYearForm::keyPressEvent(QKeyEvent* event)
{
    // Only plain F1 opens the help; F1 with a modifier key goes on to QDialog like other keys.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(QStringLiteral("Bytrakenskaps_r"));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TConvertYearForm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a period field checks it; a wrong text keeps the focus there.
    if (event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // Empty fields may be left, and nothing is checked while the dialog is not visible. With
        // the mouse over the cancel button the check is skipped too, so that a wrong text does not
        // hinder cancelling.
        if (edit && !edit->text().trimmed().isEmpty() && isVisible() && !CancelButton->underMouse())
            CheckPeriodField(edit);
    }
    return QDialog::eventFilter(watched, event);
}

// Shows the wizard and waits for it. The result is 0 when it was cancelled, with the record
// untouched, otherwise the 1 or 2 from FillRecord.
int AskNewPeriod(TbcNewPeriodRec& record, IGroupRoot& root)
{
    TConvertYearForm form(root);
    if (form.exec() != QDialog::Accepted)
        return 0;
    return form.FillRecord(record);
}

#include "moc_ConvertYearForm.cpp"
