/*
 * Edits one company's basic data and account balances in a dialog and writes them back when the
 * user accepts. RunCompanyDataDialog drives it: PrepareWorkingCopy and LoadCompany fill the
 * fields, exec runs the dialog, and FinishSaving stores the result, so OKButtonClick itself only
 * checks and closes. The accounts edited are a working copy owned by the form, which
 * ImportCompanyFile may replace with those of a file. Handlers share the m_changes flags, which
 * decide whether cancelling asks first. PrintCompanyData uses the same form for printing without
 * showing it.
 */
#include "import/ui/ShowCompanyDataForm.h"
#include "import/ui/CompanyDataMessages.h"

#include "System/Base/ui/FileDialogs.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/ui/ScreenCursor.h"
#include "framework/TvBasic.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnConsolidatedDataXml.h"
#include "group/VnFileUtils.h"
#include "group/VnGlo.h"
#include "group/VnSettings.h"
#include "import/ui/AccountSaldoModel.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {


const QString kParentType = QStringLiteral("Morselskap");
// The position in this list is the combo box index that CompanyTypeCodeOf and CompanyTypeIndexOf
// translate to and from codes, so a new order or entry here must be matched there.
const QStringList kSubsidiaryTypes = {QStringLiteral("Datterselskap"), QStringLiteral("Tilknyttet selskap"),
                                      QStringLiteral("Undervantrel"), QStringLiteral("Ingen")};
const QString kIdExists = QStringLiteral("Dette org.nr. finnes fra før!");
const QString kImportHarvedal = QStringLiteral("&Importer fra Harvedål");
const QString kImportVantrel = QStringLiteral("&Importer fra Vantrel");
const QString kFetchHarvedal = QStringLiteral("Hente fra Harvedål");
const QString kFetchBureau = QStringLiteral("Hente fra Tolmå");
// The code that switches importing to group files; CompanyTypeComboBoxChange tests it for the
// button text and ImportActionExecute for the file type, so the two stay in step.
const QString kSubGroupType = QStringLiteral("UK");
const QString kParentCode = QStringLiteral("MS");

// A maxLength of 0 leaves Qt's own limit in place. The object name equals the member name, so the
// edit can be found by it.
QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// An acquisition date as stored ("yyyy-mm-dd") or as the user types it by the date rules.
bool IsValidDateText(const QString& text)
{
    // Callers that allow a blank date test for empty text before they ask here.
    return ParseGroupDate(text).isValid();
}

// The text of an edit without control characters and blanks at either end.
QString Trimmed(const QLineEdit* edit)
{
    return TrimCtl(edit->text());
}

// The page of the basic data in a scroll area of its own: its rows of fields would hold the
// dialog taller than a screen of 800 x 600 has room for (the "Saldo" page shrinks by its grid), so
// there the page scrolls and nothing is cut off under the buttons. Its width stays what the page
// needs.
class TPageScrollArea : public QScrollArea
{
public:
    explicit TPageScrollArea(QWidget* parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // The hint asks for the whole page, so the dialog opens without scrolling where the screen has
    // room; QScrollArea's own hint is capped and would be smaller.
    QSize sizeHint() const override { return Around(widget() ? widget()->sizeHint() : QSize()); }

    // The page's layout changed (a row shown or hidden): the dialog asks its sizes again.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QScrollArea::setWidget installs the area as event filter on its widget, which is how the
        // page's layout requests arrive here.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    QSize minimumSizeHint() const override
    {
        // Only the width is held at what the page needs, since the horizontal scroll bar is
        // switched off and anything beyond the edge could not be reached. The height may shrink to
        // the scroll area's own minimum. A page 400 wide with no frame and a scroll bar of 17
        // gives 417.
        const int width = widget() ? widget()->minimumSizeHint().width() : 0;
        return {Around({width, 0}).width(), QScrollArea::minimumSizeHint().height()};
    }

private:
    // The page's size with room for the frame and the vertical scroll bar beside it.
    QSize Around(QSize page) const
    {
        const int frame = 2 * frameWidth();
        return {page.width() + frame + verticalScrollBar()->sizeHint().width(), page.height() + frame};
    }
};

QWidget* Scrolled(QWidget* page)
{
    // The area takes the page's place under the same parent, and setWidget then makes the page its
    // child, so deleting the area deletes the page.
    auto* area = new TPageScrollArea(page->parentWidget());
    area->setWidget(page);
    return area;
}

} // namespace

TShowCompanyDataForm::TShowCompanyDataForm(IGroupRoot* root, TJuridicalPerson& company,
                                           std::unique_ptr<TSortedAccountList> accounts, QWidget* parent)
    : QDialog(parent),
      m_root(root),
      m_company(company),
      m_accounts(std::move(accounts)),
      m_model(std::make_unique<TAccountSaldoModel>(m_accounts.get()))
{
    setObjectName(QStringLiteral("ShowCompanyDataForm"));
    TCompanyList* list = Companies();
    // Without a company list or a parent company in it, the company being edited counts as the
    // parent: the first company of a group becomes its parent. The value is settled here and not
    // worked out again, also when the dialog is run a second time.
    m_isParent = !list || !list->HasParentCompany() || list->GetParentCompany() == &company;
    m_newCompany = IsNewCompany();
    // The order matters: ConnectControls needs the widgets of both pages, and FormCreate switches
    // pages and calls the page handler, which needs the finished controls.
    BuildLayout();
    ConnectControls();
    FormCreate();
}

TShowCompanyDataForm::~TShowCompanyDataForm()
{
    // The grid lets go of the working copy before it goes.
    AccountSaldoTkOvcTable->setModel(nullptr);
}

// Null when the form runs without a group root, so callers test the result before using it.
TCompanyList* TShowCompanyDataForm::Companies() const
{
    return m_root ? m_root->CompanyList() : nullptr;
}

bool TShowCompanyDataForm::IsNewCompany() const
{
    const TCompanyList* list = Companies();
    if (!list)
        return true;
    // Membership is decided by address, not by id or name: a company object not yet put into the
    // list is new even if another one there carries the same id.
    for (const auto& company : list->Companies()) {
        if (company.get() == &m_company)
            return false;
    }
    return true;
}

// ---- building ---------------------------------------------------------------------------------

void TShowCompanyDataForm::BuildLayout()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // BasePage is the scroll area, not the page inside it. The tab comparisons, findChildren and
    // isAncestorOf calls elsewhere all work on this outer widget.
    BasePage = Scrolled(BuildBasePage());
    SaldoPage = BuildSaldoPage();
    PageControl1->addTab(BasePage, QStringLiteral("Basuppgifter"));
    PageControl1->addTab(SaldoPage, QStringLiteral("Saldo"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(BuildButtons());
}

QWidget* TShowCompanyDataForm::BuildBasePage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    CompanyNameEdit = NewEdit(page, "CompanyNameEdit", 40);
    ClientNumberEdit = NewEdit(page, "ClientNumberEdit", 10);
    JPIDEdit = NewEdit(page, "JPIDEdit", 30);
    ReferencePersonEdit = NewEdit(page, "ReferencePersonEdit");
    FinancialYearEdit = NewEdit(page, "FinancialYearEdit", 17);
    AddressEdit = NewEdit(page, "AddressEdit");
    CellPhoneEdit = NewEdit(page, "CellPhoneEdit");
    ZipcodeEdit = NewEdit(page, "ZipcodeEdit");
    CityEdit = NewEdit(page, "CityEdit");
    TelePhoneEdit = NewEdit(page, "TelePhoneEdit");
    EmailEdit = NewEdit(page, "EmailEdit");
    CompanyShortNameEdit = NewEdit(page, "CompanyShortNameEdit", 12);
    ShareEdit = NewEdit(page, "ShareEdit");
    // Digits, "." and "," only; the number itself is checked on leaving the edit.
    ShareEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,\\s]*")), ShareEdit));
    CompanyTypeComboBox = new QComboBox(page);
    CompanyTypeComboBox->setObjectName(QStringLiteral("CompanyTypeComboBox"));
    AcquisitionDateEdit = NewEdit(page, "AcquisitionDateEdit");
    AcquisitionDateLabel = new QLabel(QStringLiteral("Oppkjøpsdato:"), page);
    ForeignCompanyCheckBox = new QCheckBox(QStringLiteral("Utl&ändskt bolag"), page);
    ForeignCompanyCheckBox->setObjectName(QStringLiteral("ForeignCompanyCheckBox"));
    MemoryMemo = new QPlainTextEdit(page);
    MemoryMemo->setObjectName(QStringLiteral("MemoryMemo"));
    // Stands in no row of the grid and starts hidden, yet its checked state is used when saving,
    // to choose the layout template and a new company's K3Mode.
    K3Checkbox = new QCheckBox(page);
    K3Checkbox->hide();

    const std::pair<const char*, QWidget*> rows[] = {
        {"Firmanavn:", CompanyNameEdit},      {"Kortnavn:", CompanyShortNameEdit}, {"Klientnr.:", ClientNumberEdit},
        {"Org.nr.:", JPIDEdit},               {"Regnskapsår:", FinancialYearEdit}, {"Adresse:", AddressEdit},
        {"Postnr.:", ZipcodeEdit},            {"Sted:", CityEdit},                 {"Telefon:", TelePhoneEdit},
        {"Mobil:", CellPhoneEdit},            {"E-post:", EmailEdit},              {"Kontaktperson:", ReferencePersonEdit},
        {"Type:", CompanyTypeComboBox},       {"Eierandel %:", ShareEdit},
    };
    int row = 0;
    QWidget* previous = nullptr;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        grid->addWidget(control, row++, 1);
        // Tab and Enter go down the fields as they stand, not in the order they were made.
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    grid->addWidget(AcquisitionDateLabel, row, 0);
    grid->addWidget(AcquisitionDateEdit, row++, 1);
    grid->addWidget(ForeignCompanyCheckBox, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Notater:"), page), row, 0);
    grid->addWidget(MemoryMemo, row++, 1);
    // previous is still the last control of the table, ShareEdit, so the chain goes on from there
    // to the fields added by hand below it.
    QWidget::setTabOrder(previous, AcquisitionDateEdit);
    QWidget::setTabOrder(AcquisitionDateEdit, ForeignCompanyCheckBox);
    QWidget::setTabOrder(ForeignCompanyCheckBox, MemoryMemo);
    return page;
}

QWidget* TShowCompanyDataForm::BuildButtons()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    OKButton = new QPushButton(QStringLiteral("&Spara"), panel);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), panel);
    PrintButton = new QPushButton(QStringLiteral("Skriv &ut..."), panel);
    ImportButton = new QPushButton(kImportHarvedal, panel);
    HelpButton = new QPushButton(QStringLiteral("&Hjelp"), panel);
    HelpButton->hide();
    // Keeps Enter in a field from pressing Save or Cancel; QDialog gives its buttons autoDefault
    // unless told otherwise.
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    row->addWidget(ImportButton);
    row->addWidget(PrintButton);
    row->addStretch();
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    row->addWidget(HelpButton);
    return panel;
}

void TShowCompanyDataForm::ConnectControls()
{
    connect(OKButton, &QPushButton::clicked, this, &TShowCompanyDataForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TShowCompanyDataForm::CancelButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TShowCompanyDataForm::PrintButtonClick);
    connect(ImportButton, &QPushButton::clicked, this, &TShowCompanyDataForm::ImportActionExecute);
    // The title follows the name while it is typed and also when LoadCompany or an import sets it,
    // because textChanged fires for both.
    connect(CompanyNameEdit, &QLineEdit::textChanged, this,
            [this](const QString& name) { setWindowTitle(name + m_suffix); });
    // The search goes through the scroll area to all edits of the page, so a field added to
    // BuildBasePage gets the exit handling and change flag without a line here. textEdited fires
    // for the user's typing only; code that calls setText must set the flag itself.
    for (QLineEdit* edit : BasePage->findChildren<QLineEdit*>()) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this] { m_changes |= kBaseChanged; });
    }
    connect(CompanyShortNameEdit, &QLineEdit::textEdited, this, [this] { m_shortNameProposed = false; });
    // These two are not on the basic page and so are missed by the search above. Their exit
    // handlers run from the same event filter.
    for (QLineEdit* edit : {CurrencyRoundValueEdit, ResultOfYearAccountSetEdit})
        edit->installEventFilter(this);
    // A QPlainTextEdit has no signal for user edits alone, so m_loading keeps LoadCompany's own
    // setPlainText from counting as a change.
    connect(MemoryMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_changes |= kMemoChanged;
    });
    connect(ForeignCompanyCheckBox, &QCheckBox::clicked, this, [this] { m_changes |= kBaseChanged; });
    // activated fires only when the user picks an entry, so filling the list or setting its index
    // from code raises no change flag.
    connect(CompanyTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this] {
        m_changes |= kBaseChanged;
        CompanyTypeComboBoxChange();
    });
    connect(ExchangeTypeComboBox, qOverload<int>(&QComboBox::activated), this,
            &TShowCompanyDataForm::ExchangeTypeComboBoxChange);
    connect(SetCurrencyButton, &QPushButton::clicked, this, &TShowCompanyDataForm::SetCurrencyButtonClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TShowCompanyDataForm::PageControl1Change);
    m_model->SetOnEdited([this](int column) { AccountsEdited(column); });
    // After a refused entry the cell that kept its value is current again, ready to be typed over.
    m_model->SetOnRefused([this](const QModelIndex& cell) {
        if (!AccountSaldoTkOvcTable->isVisible())
            return;
        AccountSaldoTkOvcTable->setCurrentIndex(cell);
        AccountSaldoTkOvcTable->setFocus(Qt::OtherFocusReason);
    });
}

void TShowCompanyDataForm::FormCreate()
{
    // A first suffix for the title; FormShow puts the one for parent or subsidiary in its place
    // once the dialog is shown.
    m_suffix = QStringLiteral(" - ") + TvGetMsgText(companydatamsg::kCaptionSuffix);
    PageControl1->setCurrentWidget(BasePage);
    PageControl1Change();
}

// ---- loading and saving ------------------------------------------------------------------------

void TShowCompanyDataForm::PrepareWorkingCopy()
{
    // Only a list in row mode is brought into layout order and given the special rows;
    // FinishSaving takes those rows out again under the same condition. RunCompanyDataDialog calls
    // this before each LoadCompany, so a repeated round starts with them in place once more.
    if (!m_accounts->RowMode())
        return;
    m_accounts->SortByLayoutRows();
    TCompanyList* list = Companies();
    if (list && list->IsK3Group() && CompanyDataServices().PutSpecialRows)
        CompanyDataServices().PutSpecialRows(m_company, *m_accounts);
}

// Copies the company into the controls and resets the change flags last, so that whatever the
// filling raised is forgotten. It needs no visible window: PrintCompanyData relies on it alone,
// without FormShow.
void TShowCompanyDataForm::LoadCompany()
{
    m_loading = true;
    m_missingRateTold.clear();
    CompanyNameEdit->setText(m_company.Name());
    ClientNumberEdit->setText(m_company.ClientNumber);
    JPIDEdit->setText(m_company.CompanyId());
    ReferencePersonEdit->setText(m_company.ReferencePerson);
    FinancialYearEdit->setText(m_company.Period);
    AddressEdit->setText(m_company.Address);
    CellPhoneEdit->setText(m_company.MobilePhone);
    ZipcodeEdit->setText(m_company.ZipCode);
    CityEdit->setText(m_company.City);
    TelePhoneEdit->setText(m_company.Telephone);
    EmailEdit->setText(m_company.EMail);
    // A company without short name gets one at once: the lists show it by that name.
    if (m_company.ShortName().isEmpty() && !m_company.Name().isEmpty())
        m_company.SetShortName(MakeCompanyShortName(m_company.Name()));
    CompanyShortNameEdit->setText(m_company.ShortName());
    // The short name now comes from the company, so entering the field must not mark it as a fresh
    // proposal.
    m_shortNameProposed = false;
    // Kept so that ShareEditExit can put it back while an acquisition is active and the share may
    // not be edited.
    m_loadedShare = m_company.GetShare();
    ShareEdit->setText(m_loadedShare);
    AcquisitionDateEdit->setText(m_company.GetAcquisitionDate());
    const bool parentType = m_company.Relation == kParentCode;
    AcquisitionDateEdit->setVisible(!parentType);
    AcquisitionDateLabel->setVisible(!parentType);
    // The service is optional: an unset function counts as no server state, and calling it
    // untested would fail.
    const bool serverState = CompanyDataServices().ServerState && CompanyDataServices().ServerState();
    // The id is locked only for a parent company that already has one while ServerState holds; a
    // parent still without id can be given one.
    JPIDEdit->setReadOnly(m_isParent && !m_company.CompanyId().isEmpty() && serverState);
    ForeignCompanyCheckBox->setChecked(m_company.IsForeign());
    MemoryMemo->setPlainText(m_company.MemoLines().join(u'\n'));
    if (m_isParent) {
        CompanyTypeComboBox->clear();
        CompanyTypeComboBox->addItem(kParentType);
        CompanyTypeComboBox->setCurrentIndex(0);
    } else {
        FillSubsidiaryTypes(CompanyTypeIndexOf(m_company.Relation));
    }
    CompanyTypeComboBox->setEnabled(!m_isParent);
    ShareEdit->setEnabled(!m_isParent);
    // JPIDEditExit compares against this id and restores it when the typed one is taken.
    m_loadedId = m_company.CompanyId();
    LoadAccountsPage();
    m_loading = false;
    ClearChangeFlags();
}

void TShowCompanyDataForm::FillSubsidiaryTypes(int index)
{
    CompanyTypeComboBox->clear();
    CompanyTypeComboBox->addItems(kSubsidiaryTypes);
    // An index of -1, for a code not in the list, selects entry 0, so the box always shows a type
    // and CompanyTypeCode has an index to translate.
    CompanyTypeComboBox->setCurrentIndex(std::max(0, index));
}

// Writes all fields into the company with control characters and outer blanks removed.
// FinishSaving must have prepared m_accounts first, as they are handed over here as they stand.
void TShowCompanyDataForm::SaveCompany()
{
    m_company.SetCompanyName(Trimmed(CompanyNameEdit));
    m_company.Relation = CompanyTypeCode();
    m_company.ClientNumber = Trimmed(ClientNumberEdit);
    m_company.ReferencePerson = Trimmed(ReferencePersonEdit);
    m_company.SetCompanyId(Trimmed(JPIDEdit));
    m_company.Period = Trimmed(FinancialYearEdit);
    m_company.Address = Trimmed(AddressEdit);
    m_company.MobilePhone = Trimmed(CellPhoneEdit);
    m_company.ZipCode = Trimmed(ZipcodeEdit);
    m_company.City = Trimmed(CityEdit);
    m_company.Telephone = Trimmed(TelePhoneEdit);
    m_company.EMail = Trimmed(EmailEdit);
    m_company.SetShortName(Trimmed(CompanyShortNameEdit));
    m_company.Share = Trimmed(ShareEdit);
    TCompanyList* list = Companies();
    // A group starts with the layouts of the K3 template; the parent company that comes into it
    // without K3 gives it those of the other standard. A parent already in the group keeps the
    // layouts as they are: its standard is settled, and they hold the user's own rows and
    // accounts placed on rows, which a template would throw away.
    if (m_root && m_root->IsAcquisitionActive() && m_isParent && m_newCompany && !K3Checkbox->isChecked())
        m_root->ReadLayoutTemplate(QStringLiteral("VNMALL.001"));
    // Set only after a successful ImportCompanyFile. The file's name, time, checksum and period
    // are stored together, so that they describe the same file; without an import the company's
    // existing link is left alone.
    if (m_consolidated) {
        const QString file = m_consolidated->SourceFile();
        m_company.ConsolidatedFile = file;
        m_company.ConsolidatedFileTime = FileDateTimeText(file);
        // The cast keeps the low 32 bits, so a value of 4294967295 is stored as -1. A comparison
        // with this field must cast the same way.
        m_company.ConsolidatedStamp = std::int32_t(m_consolidated->Crc());
        m_company.ConsolidatedPeriod = m_consolidated->PeriodText();
        if (m_importedNotes)
            m_company.ReplaceNotes(m_importedNotes->Notes());
        if (m_isParent)
            GetVnGlo().ParentYearEndFile = file;
    }
    m_company.SetAcquisitionDate(Trimmed(AcquisitionDateEdit));
    // Only a new company gets its K3 mode here; one already in the list keeps its own. Without a
    // list the check box alone decides, giving 1 or 0.
    if (m_newCompany)
        m_company.K3Mode = list ? list->K3ModeForNew(K3Checkbox->isChecked()) : (K3Checkbox->isChecked() ? 1 : 0);
    // A company made foreign takes its currency first, so that its purchase's rate is proposed
    // from that currency before the forms take the company as foreign: made foreign while still
    // kept in kroner, it was told its purchase's rate was missing. Its rows are then worked out
    // again as a foreign company's.
    const bool becomesForeign = ForeignCompanyCheckBox->isChecked() && !m_company.IsForeign();
    if (!becomesForeign)
        m_company.SetForeign(ForeignCompanyCheckBox->isChecked());
    const QString memo = MemoryMemo->toPlainText();
    // Splitting an empty text would give a list with one empty line, so an empty memo is stored as
    // no lines at all.
    m_company.SetMemoLines(memo.isEmpty() ? QStringList() : memo.split(u'\n'));
    m_company.SetAccounts(*m_accounts);
    if (becomesForeign) {
        m_company.SetForeign(true);
        m_company.NotifyAccountsReplaced();
    }
}

// The steps depend on their order. The special rows are taken out of the working copy and the
// currency difference account is added before SaveCompany passes the accounts to the company;
// UpdateSpecialRows comes last because it works from the saved company.
void TShowCompanyDataForm::FinishSaving()
{
    TCompanyList* list = Companies();
    const bool k3 = list && list->IsK3Group();
    if (k3 && m_accounts->RowMode() && CompanyDataServices().TakeSpecialRows)
        CompanyDataServices().TakeSpecialRows(m_company, *m_accounts);
    m_accounts->AddCurrencyDiffAccount(&m_company);
    TvShowStatusMsg(companydatamsg::kSaving);
    SaveCompany();
    if (k3 && CompanyDataServices().UpdateSpecialRows)
        CompanyDataServices().UpdateSpecialRows(m_company);
}

// The last check before accepting. It ignores case, while JPIDEditExit compares exactly: with
// "ab1" in the group, "AB1" passes on leaving the field and is stopped here. An empty id counts as
// unique and is caught by the check for required fields.
bool TShowCompanyDataForm::IsCompanyIdUnique()
{
    const QString id = Trimmed(JPIDEdit);
    const TCompanyList* list = Companies();
    if (!list || id.isEmpty())
        return true;
    for (const auto& other : list->Companies()) {
        // The company itself is skipped by address, otherwise an existing company would clash with
        // its own id.
        if (other.get() != &m_company && other->CompanyId().compare(id, Qt::CaseInsensitive) == 0) {
            ShowGroupMessage(QStringLiteral("I0000"), 0, kIdExists);
            JPIDEdit->setFocus();
            return false;
        }
    }
    return true;
}

// ---- the type list ---------------------------------------------------------------------------

QString TShowCompanyDataForm::CompanyTypeCode() const
{
    if (m_isParent)
        return kParentCode;
    return CompanyTypeCodeOf(CompanyTypeComboBox->currentIndex());
}

// Setting the index from code does not fire activated, so the button text is brought up to date by
// a direct call. For a parent the code is ignored, since its list holds a single type.
void TShowCompanyDataForm::SelectCompanyType(const QString& code)
{
    if (!m_isParent)
        CompanyTypeComboBox->setCurrentIndex(CompanyTypeIndexOf(code));
    CompanyTypeComboBoxChange();
}

void TShowCompanyDataForm::SetCompanyTypeFromMessage(int parameter)
{
    SelectCompanyType(CompanyTypeCodeOfMessage(parameter));
}

// Sets only the button's caption; ImportActionExecute asks for the type again when the button is
// pressed.
void TShowCompanyDataForm::CompanyTypeComboBoxChange()
{
    if (CompanyTypeCode() == kSubGroupType)
        ImportButton->setText(kImportVantrel);
    else
        ImportButton->setText(CompanyDataBureauUsed() ? kFetchBureau : kImportHarvedal);
}

// ---- showing and closing -----------------------------------------------------------------------

QString TShowCompanyDataForm::CaptionSuffix() const
{
    return m_isParent ? QStringLiteral(" - Morselskap") : QStringLiteral(" - Datterselskap");
}

// Runs at each showing, after LoadCompany, and adjusts what depends on the state of the group.
// PrintCompanyData never shows the form, so nothing needed for printing may be set up only here.
void TShowCompanyDataForm::FormShow()
{
    TCompanyList* list = Companies();
    const bool k3Group = list && list->IsK3Group();
    // During an acquisition the share is taken from it; ShareEditExit guards the same rule if the
    // text changes all the same.
    if (m_root && m_root->IsAcquisitionActive())
        ShareEdit->setEnabled(false);
    AcquisitionDateEdit->setEnabled(m_newCompany);
    // Checked when the company already has mode 1, and proposed for a new company in a K3 group.
    K3Checkbox->setChecked(m_company.K3Mode == 1 || (m_newCompany && k3Group));
    ApplyRegistrationMode();
    m_suffix = CaptionSuffix();
    if (m_isParent) {
        CompanyTypeComboBox->clear();
        CompanyTypeComboBox->addItem(kParentType);
        K3Checkbox->setText(QStringLiteral("Vantrelregnskap iht. ny standard (enhetssyn)"));
        AcquisitionDateEdit->hide();
        AcquisitionDateLabel->hide();
        ImportButton->setText(CompanyDataBureauUsed() ? kFetchBureau : kFetchHarvedal);
    } else {
        // The current index is read before the list is cleared, so the type chosen in LoadCompany
        // survives the refill.
        FillSubsidiaryTypes(CompanyTypeComboBox->currentIndex());
        K3Checkbox->setText(QStringLiteral("Oppkjøpsanalyse iht. ny standard (enhetssyn)"));
        CompanyTypeComboBoxChange();
    }
    // The year of a company linked to a file comes from that file.
    FinancialYearEdit->setEnabled(m_company.ConsolidatedFile.isEmpty() && !m_consolidated);
    setWindowTitle(CompanyNameEdit->text() + m_suffix);
    // What the user types first goes into the name, not nowhere.
    if (PageControl1->currentWidget() == BasePage)
        CompanyNameEdit->setFocus(Qt::OtherFocusReason);
}

void TShowCompanyDataForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Running FormShow for them would reset the check box and move the focus in the middle of
    // editing.
    if (event->spontaneous())
        return;
    // Opened first, the dialog takes the height its pages ask for as far as the screen has room
    // (a tenth left for the title bar and the task bar); a smaller screen gets the page scrolling.
    if (!m_heightFitted && screen()) {
        // Fitted once only, so a size the user has chosen stays when RunCompanyDataDialog opens
        // the dialog again.
        m_heightFitted = true;
        // An available height of 768 gives 768 * 9 / 10 = 691 in whole numbers; a dialog asking
        // for 900 then opens at 691 and the page scrolls. The dialog is only made taller here,
        // never lower.
        const int room = screen()->availableGeometry().height() * 9 / 10;
        const int wanted = std::min(sizeHint().height(), room);
        if (wanted > height())
            resize(width(), wanted);
    }
    FormShow();
}

// Checks the input and closes the dialog; nothing is stored here. Each failed check returns with
// the dialog open and the change flags still set, so a later cancel asks about saving again.
void TShowCompanyDataForm::OKButtonClick()
{
    PushScreenCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor off on each of the return paths below, which keeps
    // pushes and pops in balance.
    struct Restore
    {
        ~Restore() { PopScreenCursor(); }
    } restore;
    // An open editor of the rate or class column is ended by moving the active cell.
    const QModelIndex current = AccountSaldoTkOvcTable->currentIndex();
    if (current.isValid() && current.column() >= TAccountSaldoModel::kRateColumn)
        AccountSaldoTkOvcTable->setCurrentIndex(current.sibling(current.row(), current.column() - 1));
    const QString date = Trimmed(AcquisitionDateEdit);
    if (!date.isEmpty() && !IsValidDateText(date))
        return;
    if (!IsCompanyIdUnique())
        return;
    // The three required fields are looked through in the order they stand on the page, and the
    // first empty one gets the focus after the message.
    QLineEdit* empty = nullptr;
    for (QLineEdit* edit : {CompanyNameEdit, JPIDEdit, FinancialYearEdit}) {
        if (!empty && Trimmed(edit).isEmpty())
            empty = edit;
    }
    if (empty) {
        // The page must come forward first: a field on a hidden tab cannot take the focus.
        PageControl1->setCurrentWidget(BasePage);
        TvShowMsg(QStringLiteral("I3013"), companydatamsg::kFillIn);
        empty->setFocus();
        return;
    }
    ClearChangeFlags();
    accept();
}

void TShowCompanyDataForm::CancelButtonClick()
{
    // A yes goes through the same checks as the Save button, so if one fails the dialog stays open
    // and neither saves nor closes.
    if (IsChanged() && TvAskMsg(companydatamsg::kSaveChanges, kTvButtonsYesNo, 0) == companydatamsg::kAnswerYes) {
        OKButtonClick();
        return;
    }
    // The base class is named on purpose: the overridden reject leads back to this method, and
    // calling it would never end.
    QDialog::reject();
}

void TShowCompanyDataForm::reject()
{
    // Escape reaches the dialog as reject, so it too asks about unsaved changes.
    CancelButtonClick();
}

void TShowCompanyDataForm::closeEvent(QCloseEvent* event)
{
    // Closing the window is cancelling: the changes are offered first.
    event->ignore();
    // A window already hidden has been accepted or cancelled, so a late close must not ask again.
    if (isVisible())
        CancelButtonClick();
}

void TShowCompanyDataForm::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F1) {
        THelpSystem::ShowTopic(PageControl1->currentWidget() == BasePage ? QStringLiteral("Basuppgifter")
                                                                          : QStringLiteral("SaldoSidan"));
    } else if (event->key() == Qt::Key_F6) {
        PrintButtonClick();
    } else if (ctrl && event->key() == Qt::Key_K && focusWidget() != ExchangeTypeComboBox) {
        if (CompanyDataServices().PasteCalculatorResult)
            CompanyDataServices().PasteCalculatorResult();
    } else if (alt && event->key() == Qt::Key_B) {
        PageControl1->setCurrentWidget(BasePage);
    } else if (alt && event->key() == Qt::Key_A) {
        PageControl1->setCurrentWidget(SaldoPage);
    } else {
        // Keys not used here keep QDialog's meaning, Escape among them; the early return leaves it
        // to the base class whether the event is accepted.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

// ---- leaving the edits -------------------------------------------------------------------------

void TShowCompanyDataForm::FocusLater(QWidget* control)
{
    // Waits until the current focus change is finished; setting the focus inside the FocusOut
    // handling would be undone by the change under way. With the control as context, the call is
    // dropped if it is deleted meanwhile.
    QTimer::singleShot(0, control, [control] { control->setFocus(); });
}

// Sends the edit being left to its own check; other edits need none and count as fine.
bool TShowCompanyDataForm::LeaveEdit(QObject* edit)
{
    if (edit == JPIDEdit)
        JPIDEditExit();
    else if (edit == FinancialYearEdit)
        return FinancialYearEditExit();
    else if (edit == ShareEdit)
        return ShareEditExit();
    else if (edit == AcquisitionDateEdit)
        AcquisitionDateEditExit();
    else if (edit == CompanyNameEdit)
        CompanyNameEditExit();
    else if (edit == CurrencyRoundValueEdit)
        CurrencyRoundValueEditExit();
    else if (edit == ResultOfYearAccountSetEdit)
        ResultOfYearAccountSetEditExit();
    return true;
}

bool TShowCompanyDataForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == CompanyShortNameEdit && m_shortNameProposed) {
        // The short name the program proposed from the name is marked, however the user comes
        // into the field (a click puts the cursor first, hence after it): what is typed replaces
        // it instead of being added to it.
        QTimer::singleShot(0, CompanyShortNameEdit, [this] {
            if (m_shortNameProposed && CompanyShortNameEdit->hasFocus())
                CompanyShortNameEdit->selectAll();
        });
    }
    // m_inExit stops an exit handler from starting again when its own message box or focus change
    // sends another FocusOut.
    if (event->type() == QEvent::FocusOut && !m_inExit) {
        // A message box taking the focus is no leaving of the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_inExit = true;
            LeaveEdit(watched);
            m_inExit = false;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == AccountSaldoTkOvcTable) {
            // Enter moves down the grid; from an open editor only after the delegate's own commit
            // of it, queued by the same key, has run, so the editor is committed and closed once.
            QTimer::singleShot(0, AccountSaldoTkOvcTable, [this] {
                const QModelIndex current = AccountSaldoTkOvcTable->currentIndex();
                if (current.isValid() && current.row() + 1 < m_model->rowCount())
                    AccountSaldoTkOvcTable->setCurrentIndex(current.sibling(current.row() + 1, current.column()));
            });
            return true;
        }
        // Enter is used up here for the watched edits, so it does not reach the dialog's own
        // handling of the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The rate rounding is applied at once and the focus stays in the field; the exit
            // handler normally runs only on leaving it.
            if (watched == CurrencyRoundValueEdit) {
                CurrencyRoundValueEditExit();
                return true;
            }
            // Enter moves on, from the contact person back to the name, without a sound.
            if (watched == ReferencePersonEdit)
                CompanyNameEdit->setFocus(Qt::TabFocusReason);
            else if (auto* widget = qobject_cast<QWidget*>(watched); widget && BasePage->isAncestorOf(widget))
                focusNextChild();
            // The field Enter moved to comes into sight where the page scrolls.
            if (auto* area = qobject_cast<QScrollArea*>(BasePage); area && focusWidget() && area->isAncestorOf(focusWidget()))
                area->ensureWidgetVisible(focusWidget());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An unchanged id is not checked, nor any id while the group has no parent company. An id held by
// another company is refused and the loaded one put back.
void TShowCompanyDataForm::JPIDEditExit()
{
    const QString text = JPIDEdit->text();
    const QString id = TrimCtl(text);
    TCompanyList* list = Companies();
    if (id == m_loadedId || !list || !list->HasParentCompany())
        return;
    bool taken = false;
    for (const auto& other : list->Companies())
        taken = taken || (other.get() != &m_company && other->CompanyId() == id);
    if (!taken)
        return;
    const QString parentId = list->GetParentCompany()->CompanyId();
    // The typed text equals the parent's id only after trimming, as in " 123" against "123", and
    // gets a message of its own. Otherwise one text is used with two codes, I3009 for exactly the
    // parent's id and I3008 for another company's.
    if (id == parentId && text != parentId)
        TvShowMsg(QStringLiteral("I3007"), companydatamsg::kIdAlmostParent);
    else
        TvShowMsgFmt(text == parentId ? QStringLiteral("I3009") : QStringLiteral("I3008"), companydatamsg::kIdTaken, {id});
    JPIDEdit->setText(m_loadedId);
    // Moving to Cancel is let through, so that a refused id does not hold the user in the field.
    if (QApplication::focusWidget() != CancelButton)
        FocusLater(JPIDEdit);
}

// Expands a shortened year and then validates it. Empty text is allowed here, as OKButtonClick
// demands a year later; text that fails stays in the field, which gets the focus back.
bool TShowCompanyDataForm::FinancialYearEditExit()
{
    QString text = ExpandFinancialYearText(FinancialYearEdit->text());
    if (text.isEmpty()) {
        FinancialYearEdit->clear();
        return true;
    }
    if (!ValidatePeriodText(text, true)) {
        FocusLater(FinancialYearEdit);
        return false;
    }
    if (text != FinancialYearEdit->text()) {
        FinancialYearEdit->setText(text);
        // setText does not fire textEdited, so the expanded text must be flagged by hand.
        m_changes |= kBaseChanged;
    }
    return true;
}

bool TShowCompanyDataForm::ShareEditExit()
{
    if (m_root && m_root->IsAcquisitionActive()) {
        // Compared with the loaded text, so passing through the field without a change gives no
        // message.
        if (ShareEdit->text() != m_loadedShare) {
            TvShowMsg(QStringLiteral("I3012"), companydatamsg::kShareFromAcquisition);
            ShareEdit->setText(m_loadedShare);
        }
        return true;
    }
    if (IsValidShareText(ShareEdit->text()))
        return true;
    TvShowMsg(QStringLiteral("I3011"), companydatamsg::kInvalidShare);
    FocusLater(ShareEdit);
    return false;
}

void TShowCompanyDataForm::AcquisitionDateEditExit()
{
    const QString date = Trimmed(AcquisitionDateEdit);
    if (!date.isEmpty() && !IsValidDateText(date))
        AcquisitionDateEdit->clear();
    const TCompanyList* list = Companies();
    const bool k3Group = list && list->IsK3Group();
    // Read again after the possible clearing above, so a rejected date counts as none. The K3 box
    // opens only for a new company, and then if the group has no parent yet or has K3 and the date
    // is valid.
    const bool validDate = IsValidDateText(Trimmed(AcquisitionDateEdit));
    // Whether the company follows K3 is decided when it joins the group.
    K3Checkbox->setEnabled(m_newCompany && (!list || !list->HasParentCompany() || (validDate && k3Group)));
}

// Proposes a short name only where none stands, so one the user typed is kept. FocusOut of the
// name comes before FocusIn of the next field, so m_shortNameProposed is already set when the
// short name is entered by Tab.
void TShowCompanyDataForm::CompanyNameEditExit()
{
    if (Trimmed(CompanyShortNameEdit).isEmpty() && !Trimmed(CompanyNameEdit).isEmpty()) {
        CompanyShortNameEdit->setText(MakeCompanyShortName(Trimmed(CompanyNameEdit)));
        m_shortNameProposed = true;
        m_changes |= kBaseChanged;
    }
}

// ---- importing ---------------------------------------------------------------------------------

void TShowCompanyDataForm::ImportActionExecute()
{
    // The sub-group type reads another group's file from the save folder; the other types, the
    // parent included, read a year-end file.
    if (CompanyTypeCode() == kSubGroupType)
        ImportFromCompanyFile(QStringLiteral("Importer fra Vantrel"), QStringLiteral("Vantrelfiler (*.vtr)"),
                              GetSaveFolder(true));
    else
        ImportFromCompanyFile(QStringLiteral("Importer fra Harvedål"), QStringLiteral("Harvedålsfiler (*.bks)"),
                              GetYearEndFilesFolder(true));
}

// Finds the file name, through the bureau service if that is in use and set, otherwise by a file
// dialog. Cancelling leaves the name empty, and nothing is imported.
void TShowCompanyDataForm::ImportFromCompanyFile(const QString& title, const QString& filter, const QString& folder)
{
    QString fileName;
    const TCompanyDataServices& services = CompanyDataServices();
    if (CompanyDataBureauUsed() && services.SelectBureauFile) {
        // Cuts the extension out of the filter: "Harvedålsfiler (*.bks)" gives ".bks)" after the
        // star and ".bks" before the bracket. A filter with several patterns would not work here.
        const QString extension = filter.section(QStringLiteral("*"), 1).section(u')', 0, 0);
        const TCompanyList* list = Companies();
        // The year is read from characters 5 to 8 of the group's year end, so "31122023" gives
        // 2023. Without a list, or if no number stands there, characters 14 to 17 of the period
        // field are used: "01012023-31122023" also gives 2023.
        int year = list ? list->GetYearEnd().mid(4, 4).toInt() : 0;
        if (year == 0)
            year = FinancialYearEdit->text().mid(13, 4).toInt();
        fileName = services.SelectBureauFile(extension, year);
    } else {
        QFileDialog dialog(this, title, ExistingDialogFolder(folder), filter);
        dialog.setObjectName(QStringLiteral("ImportDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (!fileName.isEmpty())
        ImportCompanyFile(fileName);
}

// Reads the file into temporary objects and takes them over only when reading has succeeded. The
// company itself is not changed: the fields are filled for the user to look over, and SaveCompany
// stores them with the link to the file.
bool TShowCompanyDataForm::ImportCompanyFile(const QString& fileName)
{
    auto document = std::make_unique<TVnConsolidatedDataXml>();
    document->SetSourceFile(fileName);
    // The file's notes and accounts go to objects of their own, so that a file that cannot be
    // used, and cancelling afterwards, leave the company and the working copy as they were.
    auto notes = std::make_unique<TJuridicalPerson>(m_root);
    notes->SetCompanyId(m_company.CompanyId());
    auto accounts = std::make_unique<TSortedAccountList>(m_root);
    accounts->SetCompanyId(m_accounts->CompanyId());
    try {
        if (!ReadCompanyConsolidatedData(*notes, *accounts, false, *document))
            return false;
    } catch (const Exception& e) {
        ShowGroupMessage(QStringLiteral("F3015"), 0, e.Message());
        return false;
    }
    // The file's list takes over the currency settings of the one it replaces. Its currency
    // difference account is removed here, because FinishSaving adds it again when saving.
    accounts->SetCurrency(m_accounts->Currency());
    accounts->SetCurrencyDiff(m_accounts->GetCurrencyDiff());
    accounts->RemoveCurrencyDiffAccount(&m_company);
    if (m_isParent)
        CopyAccountSettings(m_company.Accounts(), *accounts, false);
    m_accounts = std::move(accounts);
    // The assignment above has destroyed the old list, so the model must be given the new one
    // before the grid reads it again.
    m_model->SetAccounts(m_accounts.get());
    m_consolidated = std::move(document);
    m_importedNotes = std::move(notes);

    CompanyNameEdit->setText(m_consolidated->Name());
    ClientNumberEdit->setText(m_consolidated->ClientNo());
    // A file without organisation number leaves the company its id.
    if (!m_consolidated->OrgNo().isEmpty())
        JPIDEdit->setText(m_consolidated->OrgNo());
    AddressEdit->setText(m_consolidated->Address());
    ZipcodeEdit->setText(m_consolidated->ZipCode());
    CityEdit->setText(m_consolidated->City());
    if (Trimmed(CompanyShortNameEdit).isEmpty()) {
        CompanyShortNameEdit->setText(MakeCompanyShortName(m_consolidated->Name()));
        m_shortNameProposed = true;
    }
    // A period from the file locks the field; a file without one leaves the typed period, still
    // open for editing.
    if (!m_consolidated->PeriodText().isEmpty()) {
        FinancialYearEdit->setText(m_consolidated->PeriodText());
        FinancialYearEdit->setEnabled(false);
    }
    // The fields were set from code, which fires no textEdited, so without this line cancelling
    // would drop the import unasked.
    m_changes |= kBaseChanged | kAccountsChanged;
    SetupAccountGrid();
    UpdateTotals();
    return true;
}

// ---- the dialog as the group model uses it -------------------------------------------------

bool RunCompanyDataDialog(TJuridicalPerson& company, IGroupRoot* root)
{
    // The form gets its own copy of the accounts, so edits in the grid do not reach the company
    // before saving.
    TShowCompanyDataForm form(root, company, company.CopyAccounts(), QApplication::activeWindow());
    TCompanyList* list = root ? root->CompanyList() : nullptr;
    // The dialog comes back with the same form until the data is accepted or the user cancels.
    // After a refusal by AcceptK3Acquisitions the company already holds the saved values, and
    // LoadCompany shows those.
    for (;;) {
        form.PrepareWorkingCopy();
        form.LoadCompany();
        if (form.exec() != QDialog::Accepted)
            return false;
        form.FinishSaving();
        TvHideStatusMsg();
        // A parent company is accepted without the acquisition check, which is tried only for the
        // other types, and only after saving.
        if (form.CompanyTypeCode() == kParentCode || AcceptK3Acquisitions(list, company))
            return true;
    }
}

// Prints from a form that is filled but never shown. Either count may be 0 or negative to leave
// that part out; if both are, no form is built.
void PrintCompanyData(TJuridicalPerson& company, int basicCopies, int accountCopies, bool preview)
{
    if (basicCopies <= 0 && accountCopies <= 0)
        return;
    TShowCompanyDataForm form(company.Root(), company, company.CopyAccounts());
    form.LoadCompany();
    if (basicCopies > 0)
        form.PrintBasicData(basicCopies, preview);
    if (accountCopies > 0)
        form.PrintAccounts(accountCopies, preview);
}

#include "moc_ShowCompanyDataForm.cpp"
