// The accounts page "Saldo" of the company data dialog and its printout.

#include "framework/TvBasic.h"
#include "group/AccountClass.h"
#include "group/AcquisitionModule.h"
#include "group/CompanyList.h"
#include "group/CurrencyWarnings.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnShellHooks.h"
#include "import/ui/AccountGridPrint.h"
#include "import/ui/CompanyDataMessages.h"
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/ShowCompanyDataForm.h"

#include "framework/TypedFigures.h"
#include "reports/ForestManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The name column gives up width when the rate and translated columns show: 290 + 110 + 90 + 110
// makes 600 pixels, against 450 + 110 = 560 for a company in the home currency.
constexpr int kGridNameWidth = 450;
constexpr int kGridNarrowNameWidth = 290;
constexpr int kGridBalanceWidth = 110;
// Room for a rate with its six decimals, and for the marker of a carried rate ("HK 0,881234").
constexpr int kGridRateWidth = 90;

// Shows a total and warns in bold when IsTotalOff finds that it does not balance. The bold flag is
// set both ways, so a total that balances again loses it.
void ShowTotal(QLabel* label, double total)
{
    label->setText(BalanceText(total));
    QFont font = label->font();
    font.setBold(IsTotalOff(total));
    label->setFont(font);
}

// The grid asks for the width of the columns it shows, so that the dialog opens wide enough to
// show them whole, a foreign company's Kurs and kroner columns too, with no scrolling to the side.
void FitGridWidth(QTableView& grid)
{
    // Room for the vertical scroll bar is counted even while none shows, so its arrival covers no
    // column. Hidden columns add nothing, so UpdateTotals must hide and size the columns before it
    // calls this.
    int width = 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        if (!grid.isColumnHidden(column))
            width += grid.columnWidth(column);
    grid.setMinimumWidth(width);
}

} // namespace

// Creates the widgets of the page and fills only the lists that do not depend on the company's
// accounts; LoadAccountsPage puts in the values. The model must already exist, since the grid is
// tied to it here.
QWidget* TShowCompanyDataForm::BuildSaldoPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* currencyRow = new QHBoxLayout;
    ExchangeTypeComboBox = new QComboBox(page);
    ExchangeTypeComboBox->setObjectName(QStringLiteral("ExchangeTypeComboBox"));
    SetCurrencyButton = new QPushButton(QStringLiteral("Valut&or..."), page);
    RegisterByGroupComboBox = new QComboBox(page);
    RegisterByGroupComboBox->addItems({QStringLiteral("Per konto"), QStringLiteral("Per rad")});
    // Hidden from the user, yet its index is still kept in step with the list's mode by
    // LoadAccountsPage and ApplyRegistrationMode: 0 for accounts, 1 for rows.
    RegisterByGroupComboBox->hide();
    KontoPlanComboBox = new QComboBox(page);
    KontoPlanComboBox->addItems({QStringLiteral("BAS 96"), QStringLiteral("BAS 20XX")});
    KontoPlanComboBox->hide();
    currencyRow->addWidget(new QLabel(QStringLiteral("Valuta:"), page));
    currencyRow->addWidget(ExchangeTypeComboBox);
    currencyRow->addWidget(SetCurrencyButton);
    // A rate typed in the Kurs column counts per one unit of the currency, unlike the currency
    // table's rates (per 100 SEK): said beside the currency while the columns show.
    RateUnitLabel = new QLabel(page);
    RateUnitLabel->setObjectName(QStringLiteral("RateUnitLabel"));
    currencyRow->addWidget(RateUnitLabel);
    currencyRow->addStretch();
    layout->addLayout(currencyRow);

    AccountSaldoTkOvcTable = new QTableView(page);
    AccountSaldoTkOvcTable->setObjectName(QStringLiteral("AccountSaldoTkOvcTable"));
    // A view does not take ownership of its model, so m_model has to live as long as the grid uses
    // it.
    AccountSaldoTkOvcTable->setModel(m_model.get());
    // Nor does setItemDelegate take ownership; the grid is given as parent so that the delegate is
    // deleted with it.
    AccountSaldoTkOvcTable->setItemDelegate(new TAccountSaldoDelegate(AccountSaldoTkOvcTable));
    AccountSaldoTkOvcTable->verticalHeader()->hide();
    AccountSaldoTkOvcTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Lets the form see the grid's events before the grid handles them.
    AccountSaldoTkOvcTable->installEventFilter(this);
    layout->addWidget(AccountSaldoTkOvcTable);

    auto* bottom = new QGridLayout;
    CurrencyRoundTextEdit = new QLineEdit(page);
    CurrencyRoundTextEdit->setReadOnly(true);
    CurrencyRoundValueEdit = new QLineEdit(page);
    CurrencyRoundValueEdit->setAlignment(Qt::AlignRight);
    ResultOfYearAccountSetLabel = new QLabel(QStringLiteral("Kontointervall årets resultat balansräkning:"), page);
    ResultOfYearAccountSetEdit = new QLineEdit(page);
    SaldoTotLabel = new QLabel(page);
    SekTotLabel = new QLabel(page);
    SaldoTotLabel->setAlignment(Qt::AlignRight);
    SekTotLabel->setAlignment(Qt::AlignRight);
    bottom->addWidget(CurrencyRoundTextEdit, 0, 0);
    bottom->addWidget(CurrencyRoundValueEdit, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Differens:"), page), 1, 0, Qt::AlignRight);
    bottom->addWidget(SaldoTotLabel, 1, 1);
    bottom->addWidget(SekTotLabel, 1, 2);
    BookingHintLabel = new QLabel(page);
    BookingHintLabel->setAlignment(Qt::AlignRight);
    bottom->addWidget(BookingHintLabel, 3, 0, 1, 3);
    BookingNoteLabel = new QLabel(page);
    BookingNoteLabel->setAlignment(Qt::AlignRight);
    BookingNoteLabel->setWordWrap(true);
    bottom->addWidget(BookingNoteLabel, 4, 0, 1, 3);
    bottom->addWidget(ResultOfYearAccountSetLabel, 2, 0);
    bottom->addWidget(ResultOfYearAccountSetEdit, 2, 1);
    layout->addLayout(bottom);

    SignPanel = new QWidget(page);
    auto* signs = new QVBoxLayout(SignPanel);
    signs->addWidget(new QLabel(QStringLiteral("Eiendeler og kostnader angis med +"), SignPanel));
    signs->addWidget(new QLabel(QStringLiteral("Egenkapital, gjeld og inntekter angis med -"), SignPanel));
    layout->addWidget(SignPanel);

    // The currencies of the group's table, sorted, and the group currency itself.
    QStringList currencies;
    // Without a group root or a currency table the list starts empty, and the home currency added
    // below becomes its only entry.
    if (const TCurrencyTranslationForm* table = m_root ? m_root->CurrencyTable() : nullptr)
        currencies = table->Abbreviations();
    // Compared without regard to case, so a table that spells the home currency in small letters
    // does not give it two entries.
    if (!currencies.contains(HomeCurrencyText(m_root), Qt::CaseInsensitive))
        currencies << HomeCurrencyText(m_root);
    currencies.sort(Qt::CaseInsensitive);
    ExchangeTypeComboBox->addItems(currencies);
    return page;
}

// Puts the company's working copy into the page. The order matters: the difference is read while
// its account is still in the list, the account is then taken out, and only after that does the
// model get the list.
void TShowCompanyDataForm::LoadAccountsPage()
{
    // MatchFixedString compares the whole text without regard to case. A currency that is not in
    // the list gives -1, which becomes index 0.
    const int currency = ExchangeTypeComboBox->findText(m_accounts->Currency(), Qt::MatchFixedString);
    ExchangeTypeComboBox->setCurrentIndex(std::max(0, currency));
    KontoPlanComboBox->setCurrentIndex(m_company.ChartOfAccounts ? 1 : 0);
    CurrencyRoundTextEdit->setText(m_accounts->GetDiffRowText());
    CurrencyRoundValueEdit->setText(BalanceText(m_accounts->GetCurrencyDiff()));
    // The difference is edited beside the grid; saving puts its account back.
    m_accounts->RemoveCurrencyDiffAccount(&m_company);
    m_model->SetAccounts(m_accounts.get());
    ResultOfYearAccountSetEdit->setText(m_company.SpecialRows().YearResultIntervalsText());
    // The interval for the year's result applies only to a K3 company registered by account; in
    // row mode both the field and its label stay hidden.
    const bool intervalShown = !m_accounts->RowMode() && m_company.IsK3();
    ResultOfYearAccountSetEdit->setVisible(intervalShown);
    ResultOfYearAccountSetLabel->setVisible(intervalShown);
    RegisterByGroupComboBox->setCurrentIndex(m_accounts->RowMode() ? 1 : 0);
    // SetupAccountGrid gives the name column its full width and UpdateTotals narrows it again for
    // a foreign currency, so the totals have to come last of the three.
    ShowAccountColumns(m_accounts->RowMode());
    SetupAccountGrid();
    UpdateTotals();
}

// Fits the heading, the sign rules and the marks to the mode; despite its name it hides no
// columns. SetupAccountGrid and UpdateTotals do that.
void TShowCompanyDataForm::ShowAccountColumns(bool rowMode)
{
    m_model->SetNameHeading(TvGetMsgText(rowMode ? companydatamsg::kRowHeading : companydatamsg::kAccountName));
    SignPanel->setVisible(rowMode);
    MarkClosingBooked();
}

// Tells the model which entries hold amounts booked by the closing. The marking is a snapshot, so
// this must run again when ClosingBooked or the mode changes; ShowAccountColumns sees to that.
void TShowCompanyDataForm::MarkClosingBooked()
{
    const QSet<int32_t> booked(m_company.ClosingBooked.cbegin(), m_company.ClosingBooked.cend());
    if (booked.isEmpty()) {
        // An empty function switches the marks off, which also removes those left from an earlier
        // call.
        m_model->SetMarked({});
        return;
    }
    // Among the rows, the row each booked account stands on.
    QSet<QString> rows;
    if (m_accounts->RowMode()) {
        // Row entries have no account number of their own, so each booked number is turned into
        // the id of its row. Numbers placed on no row are skipped.
        const QHash<int32_t, QString> placed = m_accounts->RowsOfNumberedAccounts();
        for (int32_t number : booked)
            if (placed.contains(number))
                rows.insert(placed.value(number));
    }
    // Both sets are captured by value because the model keeps the function after this method
    // returns. An entry with a number is judged by that number, one with number 0 by its id. If
    // account 2099 is booked and stands on row X, account mode marks 2099 and row mode marks X.
    m_model->SetMarked([booked, rows](const TAccountClass& account) {
        return account.Number != 0 ? booked.contains(account.Number) : rows.contains(account.Id);
    });
}

// Moves the page to registration by row. There is no way back here, and a call when the list is
// already in row mode only sets up the display again.
void TShowCompanyDataForm::ApplyRegistrationMode()
{
    RegisterByGroupComboBox->setCurrentIndex(1);
    KontoPlanComboBox->setEnabled(false);
    const bool changed = !m_accounts->RowMode();
    if (changed) {
        // The list takes the company's amounts on the layout rows; the currency stays.
        const QString currency = m_accounts->Currency();
        // The currency was read before this switch and is set again right after it, so the change
        // of mode cannot alter it.
        m_accounts->SetRowMode(true);
        m_accounts->SetCurrency(currency);
        TCompanyList* list = Companies();
        // The hook is optional and runs only for a K3 group. The removal after it makes sure that
        // the model gets a list without the difference account, as in LoadAccountsPage.
        if (list && list->IsK3Group() && CompanyDataServices().PutSpecialRows) {
            CompanyDataServices().PutSpecialRows(m_company, *m_accounts);
            m_accounts->RemoveCurrencyDiffAccount(&m_company);
        }
        m_model->SetAccounts(m_accounts.get());
    }
    ShowAccountColumns(true);
    ResultOfYearAccountSetEdit->hide();
    ResultOfYearAccountSetLabel->hide();
    SetupAccountGrid();
    UpdateTotals();
}

// Sets the basic layout for a company in the home currency; UpdateTotals then adapts it to a
// foreign one. The model shows at least two rows even without accounts, so the grid is disabled
// when the list is empty.
void TShowCompanyDataForm::SetupAccountGrid()
{
    QTableView* grid = AccountSaldoTkOvcTable;
    grid->setColumnHidden(TAccountSaldoModel::kNumberColumn, true);
    grid->setColumnHidden(TAccountSaldoModel::kClassColumn, true);
    grid->setColumnWidth(TAccountSaldoModel::kNameColumn, kGridNameWidth);
    grid->setColumnWidth(TAccountSaldoModel::kBalanceColumn, kGridBalanceWidth);
    grid->setColumnWidth(TAccountSaldoModel::kRateColumn, kGridRateWidth);
    grid->setColumnWidth(TAccountSaldoModel::kTranslatedColumn, kGridBalanceWidth);
    grid->setEnabled(m_accounts->Count() > 0);
    m_model->Refresh();
}

QString TShowCompanyDataForm::CurrencyText() const
{
    return m_accounts->Currency();
}

// Decides more than the columns: UpdateTotals uses it for the labels and the booking hint too, and
// CurrencyLacksRate ends at once when it is false.
bool TShowCompanyDataForm::ShowsForeignColumns() const
{
    return !IsHomeCurrency(m_root, m_accounts->Currency());
}

// Tells whether any balance would stay untranslated. The home currency needs no rate, and without
// a group root the answer is no.
bool TShowCompanyDataForm::CurrencyLacksRate() const
{
    if (!ShowsForeignColumns() || !m_root)
        return false;
    const QString currency = m_accounts->Currency();
    const TCurrencyTranslationForm* table = m_root->CurrencyTable();
    // A negative result stands for a missing rate. Both the average and the closing rate must be
    // there; one of them is not enough.
    if (!table || table->GetRatePerUnit(currency, kRateAverage) < 0 || table->GetRatePerUnit(currency, kRateClosing) < 0)
        return true;
    // Even with both table rates an account may fail to translate, so each one is tried and the
    // first failure decides.
    for (int i = 0; i < m_accounts->Count(); ++i) {
        if (!m_accounts->Items(i)->TranslateBalance(currency).Ok)
            return true;
    }
    return false;
}

// Shows the message about missing rates, at most once in a row for the same currency unless always
// is set. Opening the page twice with such a currency gives one message, while picking it in the
// list gives one each time.
void TShowCompanyDataForm::TellMissingRate(bool always)
{
    if (!CurrencyLacksRate()) {
        // Forgetting the currency once its rates are found lets the message come again if they go
        // missing later.
        m_missingRateTold.clear();
        return;
    }
    const QString currency = m_accounts->Currency();
    if (!always && m_missingRateTold == currency)
        return;
    m_missingRateTold = currency;
    TvShowMsgFmt(QStringLiteral("I6147"), companydatamsg::kCurrencyWithoutRate,
                 {TvMsgParam(currency), TvMsgParam(HomeCurrencyText(m_root))});
}

// Brings the columns, totals and notes in line with the accounts and the currency. It must run
// after each change to a balance, a rate, the currency or the difference, and it leaves the sums
// in m_totals for the printout.
void TShowCompanyDataForm::UpdateTotals()
{
    const bool foreign = ShowsForeignColumns();
    QTableView* grid = AccountSaldoTkOvcTable;
    grid->setColumnHidden(TAccountSaldoModel::kRateColumn, !foreign);
    grid->setColumnHidden(TAccountSaldoModel::kTranslatedColumn, !foreign);
    grid->setColumnWidth(TAccountSaldoModel::kNameColumn, foreign ? kGridNarrowNameWidth : kGridNameWidth);
    // Measured only now, when the right columns are hidden and the name column has its final
    // width.
    FitGridWidth(*grid);
    // In the home currency one total is enough, so only SekTotLabel stays visible.
    SaldoTotLabel->setVisible(foreign);
    RateUnitLabel->setVisible(foreign);
    RateUnitLabel->setText(QStringLiteral("Kurs: %1 for 1 %2").arg(HomeCurrencyText(m_root), CurrencyText()));
    m_totals = ComputeAccountTotals(*m_accounts, m_root);
    ShowTotal(SaldoTotLabel, m_totals.Own);
    ShowTotal(SekTotLabel, m_totals.Group);
    // Foreign figures are no kroner: without the rates there is no total in kroner either.
    if (!m_totals.Translated)
        SekTotLabel->clear();
    // The field holds what is booked so far (from earlier years too): the year's difference is
    // added to it, never typed over it. Only what the rates left is booked there; what the
    // figures leave in the company's own currency stays in the Differens, as for a company in
    // kroner.
    const bool book = foreign && m_totals.Translated && IsTotalOff(m_totals.RatesLeft);
    // What the rates left is booked with the opposite sign. If the field holds 1000 and the rates
    // left 250, the hint says 750; if they left -250, it says 1250.
    const double field = book ? m_accounts->GetCurrencyDiff() - m_totals.RatesLeft : m_accounts->GetCurrencyDiff();
    BookingHintLabel->setVisible(book);
    if (book)
        BookingHintLabel->setText(QStringLiteral("Skriv %1 i feltet for omregningsdifferanse").arg(BalanceText(field)));
    // Bought during the year, the company's translation in the group is not all the field holds:
    // the elimination moves back what the rates did to its result before the purchase, and the
    // page says so, with why.
    TAcquisitionModule* module = m_root ? m_root->AcquisitionModule() : nullptr;
    // The module is asked only for a foreign company whose balances are all translated; in other
    // cases the amount is 0 and the note is hidden.
    const double movedBack = foreign && m_totals.Translated && module ? module->PreAcquisitionTranslation(m_company) : 0;
    BookingNoteLabel->setVisible(movedBack != 0);
    if (movedBack != 0)
        BookingNoteLabel->setText(QStringLiteral("Elimineringen fører %1 av omregningsdifferansen tilbake i konsernet: "
                                                 "resultatet før oppkjøpet er regnet om til gjennomsnittskursen her, "
                                                 "men kjøpt til kursen på oppkjøpstidspunktet.")
                                      .arg(BalanceText(movedBack)));
}

// Records what an edit in the grid means for saving. Balance and rate edits also change the
// totals; a class edit counts as a change but leaves them as they are.
void TShowCompanyDataForm::AccountsEdited(int column)
{
    if (column == TAccountSaldoModel::kBalanceColumn || column == TAccountSaldoModel::kRateColumn
        || column == TAccountSaldoModel::kClassColumn)
        m_changes |= kAccountsChanged;
    if (column == TAccountSaldoModel::kBalanceColumn || column == TAccountSaldoModel::kRateColumn)
        UpdateTotals();
}

void TShowCompanyDataForm::ExchangeTypeComboBoxChange()
{
    // Kept before the switch, because the offer to open the settings depends on whether the
    // company is leaving the home currency.
    const QString former = m_accounts->Currency();
    // Set before the questions below, since CurrencyLacksRate and the settings dialog read the
    // currency from the accounts.
    m_accounts->SetCurrency(ExchangeTypeComboBox->currentText());
    m_changes |= kCurrencyChanged;
    if (!ForeignCompanyCheckBox->isChecked() && TvAskMsg(companydatamsg::kMarkForeign, kTvButtonsYesNo, 0) == companydatamsg::kAnswerYes)
        ForeignCompanyCheckBox->setChecked(true);
    // The settings are offered only for a currency the table cannot translate yet.
    if (IsHomeCurrency(m_root, former) && CurrencyLacksRate() && AskToOpenCurrencySettings())
        SetCurrencyButtonClick();
    // The settings may have brought new rates, so the grid and totals are renewed first, and the
    // message comes only if a rate is still missing.
    m_model->Refresh();
    UpdateTotals();
    TellMissingRate(true);
}

// Asks whether to open the currency settings and returns true only for Yes. The group's warnings
// object remembers that the question was answered, so it is not put again.
bool TShowCompanyDataForm::AskToOpenCurrencySettings()
{
    TCurrencyWarnings* asked = m_root ? m_root->CurrencyWarnings() : nullptr;
    if (asked && asked->CurrencySettingsQuestionAnswered)
        return false;
    const int answer = TvAskMsg(companydatamsg::kOpenCurrencySettings, kTvButtonsYesNo, 0);
    // Only Yes or No counts as an answer; if the question closes in some other way, it may come
    // again.
    if (asked && (answer == companydatamsg::kAnswerYes || answer == companydatamsg::kAnswerNo))
        asked->CurrencySettingsQuestionAnswered = true;
    return answer == companydatamsg::kAnswerYes;
}

void TShowCompanyDataForm::SetCurrencyButtonClick()
{
    if (!m_root || !m_root->CurrencyTable())
        return;
    // The program settings on their currency page, the company's currency chosen.
    ShowSettingsDialog(m_root, kSettingsCurrencyPage, m_accounts->Currency());
    // Renewed whatever the user did in the settings, because the rates behind the translated
    // column may have changed.
    m_model->Refresh();
    UpdateTotals();
}

// Takes over the translation difference when its field is left. Text that is no amount is refused
// with a message, and the field goes back to the stored value.
void TShowCompanyDataForm::CurrencyRoundValueEditExit()
{
    double difference = 0;
    if (!ReadBalanceText(CurrencyRoundValueEdit->text(), difference)) {
        ShowRefusedFigure(CurrencyRoundValueEdit->text(), QStringLiteral("feltet «%1»").arg(CurrencyRoundTextEdit->text()),
                          TTypedFigure::Amount);
        CurrencyRoundValueEdit->setText(BalanceText(m_accounts->GetCurrencyDiff()));
        return;
    }
    // Compared before the new value is stored, so merely passing through the field does not count
    // as a change.
    if (difference != m_accounts->GetCurrencyDiff())
        m_changes |= kRoundValueChanged;
    m_accounts->SetCurrencyDiff(difference);
    // Writes the amount back in the grid's own format, whatever way it was typed.
    CurrencyRoundValueEdit->setText(BalanceText(difference));
    UpdateTotals();
}

// Hands the text to the company's special rows, from which LoadAccountsPage reads it back.
void TShowCompanyDataForm::ResultOfYearAccountSetEditExit()
{
    m_changes |= kAccountsChanged;
    m_company.SpecialRows().SetYearResultIntervals(ResultOfYearAccountSetEdit->text());
}

// Printing needs a list with a parent company, whichever page is shown. The accounts page is also
// brought up to date on each return; passing false keeps a missing rate from being reported again.
void TShowCompanyDataForm::PageControl1Change()
{
    TCompanyList* list = Companies();
    PrintButton->setEnabled(list && list->HasParentCompany());
    if (PageControl1->currentWidget() != SaldoPage)
        return;
    ShowAccountColumns(m_accounts->RowMode());
    UpdateTotals();
    TellMissingRate(false);
}

void TShowCompanyDataForm::PrintButtonClick()
{
    // A disabled button sends no click, so this test matters for calls that come another way.
    if (!PrintButton->isEnabled())
        return;
    if (PageControl1->currentWidget() == SaldoPage)
        PrintAccounts(1, true);
    else if (PageControl1->currentWidget() == BasePage)
        PrintBasicData(1, true);
}

void TShowCompanyDataForm::PrintBasicData(int copies, bool preview)
{
    // A preview is run once whatever number is asked for: 3 copies with preview give 1, without it
    // 3.
    RunVnForePage(QStringLiteral("vn_Bas_d.for"), QString(), 0, this, preview, preview ? 1 : copies, kForeFlagDetail);
}

// Answers the page's call by name; names other than PRINTMEMO do nothing. The text is taken from
// the memo field as it stands, with edits not yet saved.
void TShowCompanyDataForm::RunForePageHook(TVnForePage& page, const QString& name)
{
    if (name == u"PRINTMEMO")
        page.PrintLongText(MemoryMemo->toPlainText(), QStringLiteral("BM"), 12, 150, rs1, 0, true);
}

// Renews m_totals first so that the sums fit the accounts printed. Name, id and difference text
// come from the fields as they read now, and the accounts are passed by pointer, not copied.
void TShowCompanyDataForm::PrintAccounts(int copies, bool preview)
{
    UpdateTotals();
    TAccountGridData data;
    data.CompanyName = CompanyNameEdit->text();
    data.CompanyId = JPIDEdit->text();
    data.Accounts = m_accounts.get();
    data.Root = m_root;
    data.RoundText = CurrencyRoundTextEdit->text();
    data.Totals = m_totals;
    PrintAccountGrid(data, copies, preview);
}
