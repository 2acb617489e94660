/*
 * Lets the user edit the exchange rates of a currency table and try them out on a test amount. The
 * dialog works on its own copy, m_table, whose current index decides which currency the rate
 * fields show and change; after that index moves, ShowRates and TestCalculation have to follow.
 * Typing stores usable rates key by key, and the end of the entry keeps the new rate, puts the
 * former one back or asks about it. Last year's closing rates lie beside the table in a hash, per
 * one unit of currency, while the table's rate texts count per the currency's unit. OK and Cancel
 * end in committing or reverting the copy.
 */
#include "group/ui/CurrencyTranslationDialog.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/Edit.h"
#include "group/GroupMessages.h"
#include "group/GroupPrinting.h"
#include "framework/TypedFigures.h"
#include "group/ui/AddCurrencyForm.h"
#include "platform/FormatSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kMaxDisplayDecimals = 6;

// The "localizable" texts of the dialog.
const QString kIncomingDefault = QStringLiteral("USD");
const QString kOutgoingDefault = QStringLiteral("SEK");
const QString kFailedText = QStringLiteral("Fel!");

// A typed number by the program's one reading of typed amounts; a trailing decimal separator is a
// number still being typed.
bool ConvertTyped(const QString& typed, double& value)
{
    QString text = typed.trimmed();
    // With a comma as decimal separator, "12," is read as 12.
    if (text.endsWith(vn::FormatSettings::Current().DecimalSeparator))
        text.chop(1);
    return ReadTypedNumber(text, value);
}

// A typed rate by the reading of typed rates (a point is the decimal mark); a trailing decimal
// mark is a rate still being typed.
bool ConvertTypedRate(const QString& typed, double& value)
{
    QString text = typed.trimmed();
    if (text.endsWith(vn::FormatSettings::Current().DecimalSeparator))
        text.chop(1);
    return ReadTypedRate(text, value);
}

// The caption of a rate field, as its label shows it and the message names it.
QString RateCaption(std::uint8_t rateKind)
{
    switch (rateKind) {
    case kRateClosing: return QStringLiteral("Balansdagens kurs (BK)");
    case kRateAverage: return QStringLiteral("Genomsnittskurs (GK)");
    default: return QStringLiteral("Egen kurs (EK)");
    }
}
} // namespace

TCurrencyTranslationDialog::~TCurrencyTranslationDialog()
{
    // The edits are children and are deleted only later, by the base class. An entry ending at
    // that point would reach handlers whose table is already gone.
    DisconnectEditsFrom(*this);
}

TCurrencyTranslationDialog::TCurrencyTranslationDialog(const TCurrencyTranslationForm& source, QWidget* parent)
    : QDialog(parent), m_table(TCurrencyTranslationForm::NoStandardFile{})
{
    // The copy comes first because the later steps read it. The controls must exist before they
    // are connected, and InitDialog fills them.
    m_table.Assign(source);
    BuildLayout();
    ConnectControls();
    InitDialog();
}

QString TCurrencyTranslationDialog::NumberDisplay(double value)
{
    return FormatAmount(value, 0, kMaxDisplayDecimals, false, true, true);
}

// ---------------------------------------------------------------------------------------------
// Layout

void TCurrencyTranslationDialog::BuildLayout()
{
    setWindowTitle(QStringLiteral("Valutaomräkning"));
    // The buttons are made first, as the side column below adds them through their member
    // pointers.
    BuildButtons();
    auto* sections = new QVBoxLayout;
    sections->addWidget(BuildCalculationSection());
    sections->addWidget(BuildTestSection());
    auto* side = new QVBoxLayout;
    for (QPushButton* button : {OkButton, CancelButton, HelpButton, AddCurrencyButton, LoadStandardButton,
                                SaveStandardButton, PrintButton})
        side->addWidget(button);
    side->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addLayout(sections, 1);
    main->addLayout(side);
}

QWidget* TCurrencyTranslationDialog::BuildCalculationSection()
{
    auto* box = new QGroupBox(QStringLiteral("Omräkning"), this);
    auto* grid = new QGridLayout(box);
    // Creates the list in the member passed by reference and returns it, so that one expression
    // can make it and use it. InNameList is therefore null until the setBuddy line has run, and
    // the addWidget lines must stay after it.
    auto list = [box](QComboBox*& combo) {
        combo = new QComboBox(box);
        combo->setEditable(false);
        return combo;
    };
    auto* inLabel = new QLabel(QStringLiteral("Valuta &in:"), box);
    inLabel->setBuddy(list(InNameList));
    grid->addWidget(inLabel, 0, 0);
    grid->addWidget(InNameList, 0, 1);
    grid->addWidget(list(InAbbreviationList), 1, 1);
    auto* outLabel = new QLabel(QStringLiteral("Valuta u&t:"), box);
    outLabel->setBuddy(list(OutNameList));
    grid->addWidget(outLabel, 0, 2);
    grid->addWidget(OutNameList, 0, 3);
    grid->addWidget(list(OutAbbreviationList), 1, 3);
    // Rates always translate into the group currency: the outgoing currency is only shown.
    OutNameList->setEnabled(false);
    OutAbbreviationList->setEnabled(false);

    // Pointers to the members, as the loop creates the edits and stores them there.
    const std::pair<QLineEdit**, const char*> rates[] = {{&ClosingRateEdit, "&Balansdagens kurs (BK):"},
                                                         {&AverageRateEdit, "&Genomsnittskurs (GK):"},
                                                         {&OwnRateEdit, "&Egen kurs (EK):"}};
    // Rows 0 and 1 hold the currency lists, so the three rates take rows 2 to 4 and last year's
    // rate row 5. The unit label beside them spans the same rows 2 to 4.
    int row = 2;
    for (const auto& [edit, caption] : rates) {
        *edit = new QLineEdit(box);
        auto* label = new QLabel(QString::fromUtf8(caption), box);
        label->setBuddy(*edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(*edit, row, 1);
        ++row;
    }
    // Last year's closing rate, which the cash-flow statement needs where "Nytt år" did not carry
    // it: kept beside the table, in the group's carry.
    LastClosingRateEdit = new QLineEdit(box);
    LastClosingRateEdit->setObjectName(QStringLiteral("LastClosingRateEdit"));
    auto* lastLabel = new QLabel(QString::fromUtf8("&Fjorårets balansekurs:"), box);
    lastLabel->setBuddy(LastClosingRateEdit);
    grid->addWidget(lastLabel, row, 0);
    grid->addWidget(LastClosingRateEdit, row, 1);
    // The rates count per the currency's unit (100 SEK), not per one unit as a company's Kurs
    // column does: said beside them, as 88 and 0.88 mean the same rate.
    RateUnitLabel = new QLabel(box);
    RateUnitLabel->setObjectName(QStringLiteral("RateUnitLabel"));
    grid->addWidget(RateUnitLabel, 2, 2, 3, 2, Qt::AlignLeft | Qt::AlignVCenter);
    return box;
}

QWidget* TCurrencyTranslationDialog::BuildTestSection()
{
    auto* box = new QGroupBox(QStringLiteral("Test"), this);
    auto* grid = new QGridLayout(box);
    TestAmountEdit = new QLineEdit(box);
    TestAmountCurrency = new QLabel(box);
    auto* amountLabel = new QLabel(QStringLiteral("&Pengar in:"), box);
    amountLabel->setBuddy(TestAmountEdit);
    grid->addWidget(amountLabel, 0, 0);
    grid->addWidget(TestAmountEdit, 0, 1);
    grid->addWidget(TestAmountCurrency, 0, 2);

    auto* kinds = new QGroupBox(QStringLiteral("&Kurstyp:"), box);
    auto* kindLayout = new QVBoxLayout(kinds);
    ClosingKindButton = new QRadioButton(QStringLiteral("B&alansdagens kurs (BK)"), kinds);
    AverageKindButton = new QRadioButton(QStringLiteral("Gen&omsnittskurs (GK)"), kinds);
    OwnKindButton = new QRadioButton(QStringLiteral("Ege&n kurs (EK)"), kinds);
    for (QRadioButton* button : {ClosingKindButton, AverageKindButton, OwnKindButton})
        kindLayout->addWidget(button);
    // Checked before ConnectControls runs: the toggled handler would otherwise calculate while
    // ResultEdit does not exist yet.
    ClosingKindButton->setChecked(true);
    grid->addWidget(kinds, 1, 0, 1, 3);

    ResultEdit = new QLineEdit(box);
    ResultEdit->setReadOnly(true);
    ResultCurrency = new QLabel(box);
    auto* resultLabel = new QLabel(QStringLiteral("Penga&r ut:"), box);
    resultLabel->setBuddy(ResultEdit);
    grid->addWidget(resultLabel, 2, 0);
    grid->addWidget(ResultEdit, 2, 1);
    grid->addWidget(ResultCurrency, 2, 2);
    return box;
}

void TCurrencyTranslationDialog::BuildButtons()
{
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpButton->hide(); // F1 opens the help
    AddCurrencyButton = new QPushButton(QStringLiteral("&Lägg till valuta..."), this);
    LoadStandardButton = new QPushButton(QStringLiteral("Hä&mta standard"), this);
    SaveStandardButton = new QPushButton(QStringLiteral("&Spara standard"), this);
    PrintButton = new QPushButton(QStringLiteral("Skriv &ut..."), this);
}

// Relies on signals that only the user sets off: activated and textEdited are not sent by
// setCurrentIndex or setText. The handlers can therefore rewrite lists and fields without calling
// themselves again.
void TCurrencyTranslationDialog::ConnectControls()
{
    connect(InNameList, &QComboBox::activated, this, &TCurrencyTranslationDialog::IncomingChanged);
    connect(InAbbreviationList, &QComboBox::activated, this, &TCurrencyTranslationDialog::IncomingChanged);
    connect(OutNameList, &QComboBox::activated, this, &TCurrencyTranslationDialog::SelectOutgoing);
    connect(OutAbbreviationList, &QComboBox::activated, this, &TCurrencyTranslationDialog::SelectOutgoing);
    for (QComboBox* list : {InNameList, InAbbreviationList, OutNameList, OutAbbreviationList})
        list->installEventFilter(this);
    const std::pair<QLineEdit*, std::uint8_t> rates[] = {
        {ClosingRateEdit, kRateClosing}, {AverageRateEdit, kRateAverage}, {OwnRateEdit, kRateOwn}};
    for (const auto& [edit, kind] : rates) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit = edit, kind = kind] { RateEdited(edit, kind); });
        // This signal also comes when the field is merely left without typing, which is why
        // RateFinished checks whether an entry was under way.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit = edit, kind = kind] { RateFinished(edit, kind); });
    }
    connect(LastClosingRateEdit, &QLineEdit::textEdited, this, &TCurrencyTranslationDialog::LastClosingRateEdited);
    connect(LastClosingRateEdit, &QLineEdit::editingFinished, this, &TCurrencyTranslationDialog::LastClosingRateFinished);
    connect(TestAmountEdit, &QLineEdit::textEdited, this, &TCurrencyTranslationDialog::TestAmountEdited);
    connect(TestAmountEdit, &QLineEdit::editingFinished, this,
            [this] { TestAmountEdit->setText(NumberDisplay(m_table.TestAmount)); });
    const std::pair<QRadioButton*, std::uint8_t> kinds[] = {
        {ClosingKindButton, kRateClosing}, {AverageKindButton, kRateAverage}, {OwnKindButton, kRateOwn}};
    for (const auto& [button, kind] : kinds) {
        connect(button, &QRadioButton::toggled, this, [this, kind = kind](bool on) {
            // Changing the kind toggles two buttons, one off and one on; only the one switched on
            // sets the kind and recalculates.
            if (!on)
                return;
            m_table.TestRateKind = kind;
            TestCalculation();
        });
    }
    connect(AddCurrencyButton, &QPushButton::clicked, this, &TCurrencyTranslationDialog::AddCurrencyClick);
    connect(LoadStandardButton, &QPushButton::clicked, this, &TCurrencyTranslationDialog::LoadStandardClick);
    connect(SaveStandardButton, &QPushButton::clicked, this, &TCurrencyTranslationDialog::SaveStandardClick);
    // Prints the working copy, including rates not yet confirmed with OK.
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintCurrencyTable(m_table, 1, true); });
    connect(OkButton, &QPushButton::clicked, this, &TCurrencyTranslationDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TCurrencyTranslationDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(m_table.HelpTopic); });
}

void TCurrencyTranslationDialog::SetDialogButtonsVisible(bool visible)
{
    OkButton->setVisible(visible);
    CancelButton->setVisible(visible);
    // The help button stays hidden either way: F1 opens the help.
}

// ---------------------------------------------------------------------------------------------
// Selection lists and rates

void TCurrencyTranslationDialog::FillSelectionLists()
{
    m_filling = true;
    for (QComboBox* list : {InNameList, InAbbreviationList, OutNameList, OutAbbreviationList})
        list->clear();
    for (int i = 0; i < m_table.Count(); ++i) {
        // Shown as abbreviation and unit, for example "NOK (100)".
        const QString abbreviation = m_table.Abbreviations().value(i) + QStringLiteral(" (")
                                     + m_table.Units().value(i) + u')';
        InNameList->addItem(m_table.Names().value(i));
        OutNameList->addItem(m_table.Names().value(i));
        InAbbreviationList->addItem(abbreviation);
        OutAbbreviationList->addItem(abbreviation);
    }
    m_filling = false;
    // After a refill the first currency is the current one.
    SelectIncoming(m_table.Count() > 0 ? 0 : -1);
    SelectOutgoing(m_table.IndexOf(kOutgoingDefault));
}

void TCurrencyTranslationDialog::InitDialog()
{
    FillSelectionLists();
    // Committed before the user can edit anything, and so before accept or reject can call
    // RevertTable.
    m_table.CommitTable();
    const int usd = m_table.IndexOf(kIncomingDefault);
    // The default currency if the table has it, else the first one, else -1 for an empty table.
    SelectIncoming(usd >= 0 ? usd : (m_table.Count() > 0 ? 0 : -1));
    UpdateEnabled();
    ShowRates();
    TestCalculation();
}

// Keeps both incoming lists, the table's current index and the labels on the same currency. An
// index of -1 clears them, as value() gives an empty text outside the list. The rate fields and
// the result are not touched; callers refresh them afterwards.
void TCurrencyTranslationDialog::SelectIncoming(int index)
{
    InNameList->setCurrentIndex(index);
    InAbbreviationList->setCurrentIndex(index);
    m_table.SetCurrentIndex(index);
    TestAmountCurrency->setText(m_table.Abbreviations().value(index));
    RateUnitLabel->setText(index < 0 ? QString()
                                     : QStringLiteral("%1 for %2 %3")
                                           .arg(m_table.GroupCurrency(), m_table.Units().value(index),
                                                m_table.Abbreviations().value(index)));
}

// Changes only what is displayed; the table's current index belongs to the incoming currency.
void TCurrencyTranslationDialog::SelectOutgoing(int index)
{
    OutNameList->setCurrentIndex(index);
    OutAbbreviationList->setCurrentIndex(index);
    ResultCurrency->setText(m_table.Abbreviations().value(index));
}

bool TCurrencyTranslationDialog::SelectCurrency(const QString& abbreviation)
{
    const int index = m_table.IndexOf(abbreviation.toUpper());
    if (index < 0)
        return false;
    InNameList->setCurrentIndex(index);
    // Called directly, because setting the index from code does not emit activated.
    IncomingChanged(index);
    return true;
}

void TCurrencyTranslationDialog::IncomingChanged(int index)
{
    if (m_filling || !m_table.Valid())
        return;
    SelectIncoming(index);
    ShowRates();
    TestCalculation();
}

// The unit as a number above 0, with 1 standing in for a missing, unreadable, zero or negative
// one, so callers can divide by it. A typed 88 with unit 100 makes 0.88 per one.
double TCurrencyTranslationDialog::CurrentUnit() const
{
    bool ok = false;
    const double unit = m_table.Units().value(m_table.CurrentIndex()).trimmed().toDouble(&ok);
    return ok && unit > 0 ? unit : 1;
}

// Expects rates per one unit under upper-case abbreviations, as the lookups here convert to upper
// case. The set of currencies typed in this dialog starts afresh.
void TCurrencyTranslationDialog::SetLastClosingRates(const QHash<QString, double>& rates)
{
    m_lastClosingRates = rates;
    m_lastClosingTyped.clear();
    ShowLastClosingRate();
}

void TCurrencyTranslationDialog::LastClosingRateEdited()
{
    const QString abbreviation = m_table.Abbreviations().value(m_table.CurrentIndex()).toUpper();
    if (abbreviation.isEmpty())
        return;
    // Taken at the first key only, so it holds the rate from before the entry and not one made by
    // an earlier key. A currency without a rate gives 0, which still marks the entry as begun.
    if (!m_lastClosingBefore) {
        m_lastClosingBefore = m_lastClosingRates.value(abbreviation);
        m_lastClosingTypedBefore = m_lastClosingTyped.contains(abbreviation);
    }
    // As with the other rates: the rate follows the keys while they make a rate above 0, what does
    // not stays in the field until the entry ends, and a cleared field keeps the rate it had.
    double value = 0;
    if (ConvertTypedRate(LastClosingRateEdit->text(), value) && IsHeldRate(value / CurrentUnit())) {
        m_lastClosingRates.insert(abbreviation, value / CurrentUnit());
        m_lastClosingTyped.insert(abbreviation);
    }
}

// Ends an entry in the field of last year's rate. Leaving it without typing, or with it empty,
// just shows the stored rate again. A rate that cannot be read or held is undone and reported; one
// far from the table's closing rate is undone first and stored again if the user confirms it.
void TCurrencyTranslationDialog::LastClosingRateFinished()
{
    const QString abbreviation = m_table.Abbreviations().value(m_table.CurrentIndex()).toUpper();
    const QString typed = LastClosingRateEdit->text();
    const std::optional<double> before = m_lastClosingBefore;
    m_lastClosingBefore.reset();
    double value = 0;
    const bool edited = before && !abbreviation.isEmpty() && !typed.trimmed().isEmpty();
    // Within the rates the group carries: what is typed here is carried.
    const bool read = ConvertTypedRate(typed, value) && IsHeldRate(value / CurrentUnit());
    const bool refused = edited && !read;
    const double tableRate = m_table.GetRatePerUnit(abbreviation, kRateClosing);
    const bool unusual = edited && read && IsUnusualRate(value / CurrentUnit(), tableRate);
    // Undoes what the keys stored. A former rate above 0 is written back; a 0 means there was
    // none, so the entry goes altogether. The typed mark is dropped unless it stood before this
    // entry. Both cases that call this imply an entry was begun, so before has a value.
    const auto putBack = [this, abbreviation, before, typedBefore = m_lastClosingTypedBefore] {
        if (*before > 0) {
            m_lastClosingRates.insert(abbreviation, *before);
            if (!typedBefore)
                m_lastClosingTyped.remove(abbreviation);
        } else {
            m_lastClosingRates.remove(abbreviation);
            m_lastClosingTyped.remove(abbreviation);
        }
    };
    // A rate far off the table's stands only when the user says so: the field shows the rate it
    // had while the question is asked.
    if (refused || unusual)
        putBack();
    ShowLastClosingRate();
    const QString field = QStringLiteral("feltet «Fjorårets balansekurs»");
    // Said after the field shows the kept rate again, outside the signal of the entry's end.
    if (refused)
        PostRefusedFigure(this, typed, field, TTypedFigure::Rate);
    if (unusual) {
        const double perUnit = value / CurrentUnit();
        // Runs from the event loop and is dropped if the dialog is destroyed first. The currency
        // is captured, so the answer is stored for the one typed in, even if another is selected
        // by then.
        QTimer::singleShot(0, this, [this, typed, perUnit, tableRate, abbreviation, field] {
            if (!ConfirmRate(typed, perUnit, tableRate, abbreviation, field))
                return;
            m_lastClosingRates.insert(abbreviation, perUnit);
            m_lastClosingTyped.insert(abbreviation);
            ShowLastClosingRate();
        });
    }
}

void TCurrencyTranslationDialog::ShowLastClosingRate()
{
    if (!LastClosingRateEdit)
        return;
    // Turned back into the currency's unit: 0.88 with unit 100 shows as 88. No rate leaves the
    // field empty.
    const double rate = m_lastClosingRates.value(m_table.Abbreviations().value(m_table.CurrentIndex()).toUpper());
    LastClosingRateEdit->setText(rate > 0 ? NumberDisplay(rate * CurrentUnit()) : QString());
}

// Rewrites the rate fields from the stored values of the current currency, so it must come after
// the current index has changed.
void TCurrencyTranslationDialog::ShowRates()
{
    const std::pair<QLineEdit*, std::uint8_t> rates[] = {
        {ClosingRateEdit, kRateClosing}, {AverageRateEdit, kRateAverage}, {OwnRateEdit, kRateOwn}};
    for (const auto& [edit, kind] : rates)
        RateLeft(edit, kind);
    ShowLastClosingRate();
}

// The outgoing lists are left out as they stay disabled throughout. The button that loads the
// standard stays usable without a valid table, since loading is a way to get one.
void TCurrencyTranslationDialog::UpdateEnabled()
{
    const bool valid = m_table.Valid();
    for (QWidget* control : std::initializer_list<QWidget*>{
             InNameList, InAbbreviationList, ClosingRateEdit, AverageRateEdit, OwnRateEdit, LastClosingRateEdit,
             AddCurrencyButton,
             SaveStandardButton, PrintButton, TestAmountEdit, ClosingKindButton, AverageKindButton, OwnKindButton,
             ResultEdit})
        control->setEnabled(valid);
}

void TCurrencyTranslationDialog::RateEdited(QLineEdit* edit, std::uint8_t rateKind)
{
    if (!m_table.Valid())
        return;
    // The first key in a field saves the stored text, which RateFinished needs for going back;
    // later keys in that field must not overwrite it.
    if (m_rateEdit != edit) {
        m_rateEdit = edit;
        m_rateBefore = m_table.RateText(m_table.CurrentIndex(), rateKind);
    }
    // The rate follows the keys while they make a rate above 0; what does not stays in the field
    // until the entry ends, so no key is dropped under the user's hands. A cleared field keeps
    // the rate it had. The stored text is the plain one every reading of the table takes.
    double value = 0;
    if (ConvertTypedRate(edit->text(), value) && value > 0)
        m_table.SetRateText(m_table.CurrentIndex(), rateKind, FloatToStr(value));
    TestCalculation();
}

// Settles the entry RateEdited began. An untouched or emptied field simply shows the stored rate
// again. A rate that is unreadable or out of range is put back and reported, an unusual one is put
// back until the user confirms it, and any other stays as the keys stored it.
void TCurrencyTranslationDialog::RateFinished(QLineEdit* edit, std::uint8_t rateKind)
{
    const QString typed = edit->text();
    const bool edited = m_rateEdit == edit;
    m_rateEdit = nullptr;
    double value = 0;
    const bool entered = edited && m_table.Valid() && !typed.trimmed().isEmpty();
    // Within the rates the group carries: what is typed here is carried.
    const bool read = ConvertTypedRate(typed, value) && IsHeldRate(value / CurrentUnit());
    const bool refused = entered && !read;
    const int index = m_table.CurrentIndex();
    const QString abbreviation = m_table.Abbreviations().value(index).toUpper();
    // Judged against the rate the field had, or, for a new one, the table's closing rate.
    double tableRate = 0;
    // The yardstick is the field's former rate if it was above 0. Otherwise it is the closing
    // rate, turned from one to the currency's unit: 0.88 with unit 100 gives 88. A new closing
    // rate has nothing to be compared with and gets 0.
    if (!(entered && read && ReadRateText(m_rateBefore, tableRate) && tableRate > 0))
        tableRate = rateKind == kRateClosing ? 0 : m_table.GetRatePerUnit(abbreviation, kRateClosing) * CurrentUnit();
    const bool unusual = entered && read && IsUnusualRate(value / CurrentUnit(), tableRate / CurrentUnit());
    // Kept from the typed value, as the field is about to show the former rate.
    const QString stored = FloatToStr(value);
    if (refused || unusual) {
        // The table must hold the former rate again before RateLeft below copies it into the
        // field.
        m_table.SetRateText(index, rateKind, m_rateBefore);
        TestCalculation();
    }
    RateLeft(edit, rateKind);
    const QString field = QStringLiteral("feltet «%1»").arg(RateCaption(rateKind));
    // Said after the field shows the kept rate again, outside the signal of the entry's end.
    if (refused)
        PostRefusedFigure(this, typed, field, TTypedFigure::Rate);
    if (unusual) {
        const double perUnit = value / CurrentUnit();
        const double tablePerUnit = tableRate / CurrentUnit();
        QTimer::singleShot(0, this, [this, edit, rateKind, typed, perUnit, tablePerUnit, abbreviation, field, index, stored] {
            // The answer counts only while the same currency is still current, because RateLeft
            // writes that currency's rate into the field.
            if (!ConfirmRate(typed, perUnit, tablePerUnit, abbreviation, field) || m_table.CurrentIndex() != index)
                return;
            m_table.SetRateText(index, rateKind, stored);
            TestCalculation();
            RateLeft(edit, rateKind);
        });
    }
}

// Shows the stored rate in the display format, whatever the field held before; a stored text that
// is no rate appears as -1.
void TCurrencyTranslationDialog::RateLeft(QLineEdit* edit, std::uint8_t rateKind)
{
    const QString stored = m_table.RateText(m_table.CurrentIndex(), rateKind);
    double value = 0;
    edit->setText(ReadRateText(stored, value) ? NumberDisplay(value) : QStringLiteral("-1"));
}

void TCurrencyTranslationDialog::TestAmountEdited()
{
    double value = 0;
    // An empty field is taken as the amount 0, the value set above.
    if (!TestAmountEdit->text().trimmed().isEmpty() && !ConvertTyped(TestAmountEdit->text(), value))
        return; // the amount being typed is no amount yet: the last one stands
    m_table.TestAmount = value;
    TestCalculation();
}

// Translates the test amount with the chosen kind of rate. With no current currency, or when the
// table cannot translate, the result field shows the failure text instead of an old result.
void TCurrencyTranslationDialog::TestCalculation()
{
    double value = 0;
    const QString abbreviation = m_table.Abbreviations().value(m_table.CurrentIndex());
    if (!abbreviation.isEmpty() && m_table.Translate(abbreviation, m_table.TestRateKind, m_table.TestAmount, value))
        ResultEdit->setText(NumberDisplay(value));
    else
        ResultEdit->setText(kFailedText);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TCurrencyTranslationDialog::AddCurrencyClick()
{
    TAddCurrencyForm form(m_table.ShowHints, m_table.AddHelpTopic, this);
    if (form.exec() != kMrYes)
        return;
    const QString abbreviation = form.Abbreviation();
    // On refusal the lists and the selection stay as they were.
    if (!m_table.AddCurrency(form.CurrencyName(), abbreviation, form.Units())) {
        ShowGroupMessage(QStringLiteral("F3611"), 28, abbreviation);
        return;
    }
    // Taken as the last row of the table. The selection has to follow the refill, which moves it
    // to the first currency.
    const int added = m_table.Count() - 1;
    FillSelectionLists();
    SelectIncoming(added);
    ShowRates();
    TestCalculation();
}

void TCurrencyTranslationDialog::LoadStandardClick()
{
    // The question comes only when there is a valid table to lose.
    if (m_table.Valid() && AskGroupQuestion(58) != kGroupAnswerYes)
        return;
    m_table.LoadStandardFile();
    FillSelectionLists();
    // Loading can change whether the table is valid, so the controls are set anew.
    UpdateEnabled();
    ShowRates();
    TestCalculation();
}

void TCurrencyTranslationDialog::SaveStandardClick()
{
    if (AskGroupQuestion(59) == kGroupAnswerYes)
        m_table.SaveStandardFile();
}

// Closes as accepted only when the table was modified and the user says yes. In the other cases
// the table is reverted and the dialog ends as rejected, so a caller testing the result sees no
// change. The base class's reject is named explicitly to avoid the question in this class's own.
void TCurrencyTranslationDialog::accept()
{
    if (m_table.IsModified() && AskGroupQuestion(29) == kGroupAnswerYes) {
        m_table.CommitTable();
        QDialog::accept();
        return;
    }
    m_table.RevertTable();
    QDialog::reject();
}

// Reached by the Cancel button and also by Escape, which QDialog passes here. Answering the
// question with Cancel keeps the dialog open and the edits in place.
void TCurrencyTranslationDialog::reject()
{
    bool dontAsk = false;
    if (AskMessageByTag(30, {}, -1, dontAsk, false, 0, QStringLiteral("QUES_30"), TZOLQuestionButtons::OkCancel)
        == kMrCancel)
        return;
    m_table.RevertTable();
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// Keys and showing

bool TCurrencyTranslationDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The lists are chosen from, never typed into.
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Swallows characters above code 32, which would otherwise jump to a matching entry.
        // Space, Enter and Tab, and keys without text such as the arrows, still reach the list.
        if (!text.isEmpty() && text.at(0).unicode() > 32)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCurrencyTranslationDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 together with Shift is left to QDialog.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
        ShowHelpTopic(m_table.HelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCurrencyTranslationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Brings the rate fields and the result in line with the table whenever the dialog is shown,
    // including after changes made between its construction and its showing.
    IncomingChanged(InNameList->currentIndex());
}

#include "moc_CurrencyTranslationDialog.cpp"
