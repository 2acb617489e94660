/*
 * Adds accounts to a company's account list one at a time, in a dialog that stays open until it is
 * closed. Enter in the account field fills in the other fields from the chart of accounts, while
 * leaving a field checks its text and sets the Add button. Add builds the account, inserts it in
 * the sorted list and in the table, tells the company dialog and empties the fields for the next
 * one. The list and the table are shared with the caller, and row i of the table must be item i of
 * the list.
 */
#include "group/ui/AddCompanyAccountForm.h"

#include "group/AccountClass.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupMessages.h"
#include "group/SortedAccountList.h"
#include "group/ui/ChartOfAccountLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint64 kLowestAccount = 100;
// The upper limit keeps an accepted number within 32 bits, which the int32_t cast in AccountLeft
// and toInt in AddButtonClick depend on.
constexpr qint64 kHighestAccount = 999999999;
constexpr int kNameWidth = 255;

// A number text with "," taken as the decimal point.
bool ToNumber(QString text, double& value)
{
    // Both "12,5" and "12.5" give 12.5. Text that is no number, the empty text included, returns
    // false and sets `value` to 0, which AddButtonClick uses for fields left empty.
    text.replace(u',', u'.');
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// The checks run while the focus is still moving to another widget, so the field takes it back
// once control returns to the event loop. The widget is also the timer's context: if it is
// destroyed first, the call is dropped.
void FocusLater(QWidget* widget)
{
    QTimer::singleShot(0, widget, [widget] { widget->setFocus(); });
}

} // namespace

bool IsResultAccountNumber(qint64 number)
{
    // `low` runs through 300, 3000, 30000 and 300000, and low / 3 * 10 is the first number with
    // one digit more: 300 to 999, 3000 to 9999 and so on. So 3010 and 899 are result accounts,
    // 2999 and 1910 are not, and a number of seven digits or more fails every range.
    for (qint64 low = 300; low <= 300000; low *= 10) {
        if (number >= low && number < low / 3 * 10)
            return true;
    }
    return false;
}

TAddCompanyAccountForm::TAddCompanyAccountForm(TSortedAccountList& accounts, QTableWidget& accountTable,
                                               ICompanyDataDialog& dialog, QWidget* parent)
    : QDialog(parent), m_accounts(accounts), m_table(accountTable), m_dialog(dialog)
{
    setWindowTitle(QStringLiteral("Lägg till konto"));
    BuildLayout();
    // A company in the group's own currency needs no rate.
    RateComboBox->setEnabled(m_dialog.CurrencyText() != GroupMessageText(118));
    // Comes after BuildLayout, which creates the widgets it clears.
    Reset();
}

void TAddCompanyAccountForm::BuildLayout()
{
    AccountEdit = new QLineEdit;
    AccountEdit->setObjectName(QStringLiteral("AccountEdit"));
    NameEdit = new QLineEdit;
    NameEdit->setMaxLength(kNameWidth);
    BalanceEdit = new QLineEdit;
    // Blanks cannot be typed into the balance.
    BalanceEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^ ]*")), BalanceEdit));
    RateComboBox = new QComboBox;
    RateComboBox->setEditable(true);
    RateComboBox->addItems({QStringLiteral("GK"), QStringLiteral("BK"), QStringLiteral("EK")});
    AccountTypeComboBox = new QComboBox;
    AccountTypeComboBox->addItems({QStringLiteral("Resultat"), QStringLiteral("Balans")});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Konto:"), AccountEdit);
    form->addRow(QStringLiteral("Konto&namn:"), NameEdit);
    form->addRow(QStringLiteral("S&aldo:"), BalanceEdit);
    form->addRow(QStringLiteral("K&urs:"), RateComboBox);
    form->addRow(QStringLiteral("Kontot&yp:"), AccountTypeComboBox);
    AddButton = new QPushButton(QStringLiteral("&Lägg till"));
    CloseButton = new QPushButton(QStringLiteral("&Stäng"));
    // QDialog makes push buttons auto-default, so Enter in a field without the event filter, such
    // as the account type, could press one of them. Enter is meant to move through the fields, not
    // to add or close.
    AddButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The account type is left out because its two fixed choices need no check.
    for (QWidget* field : {static_cast<QWidget*>(AccountEdit), static_cast<QWidget*>(NameEdit),
                           static_cast<QWidget*>(BalanceEdit), static_cast<QWidget*>(RateComboBox)})
        field->installEventFilter(this);
    connect(AccountEdit, &QLineEdit::textEdited, this, &TAddCompanyAccountForm::AccountTextEdited);
    connect(BalanceEdit, &QLineEdit::textEdited, this, [this] {
        if (!AccountEdit->text().isEmpty() && AccountEdit->text() != u"0")
            AddButton->setEnabled(true);
    });
    connect(AddButton, &QPushButton::clicked, this, &TAddCompanyAccountForm::AddButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

QLineEdit* TAddCompanyAccountForm::RateEdit() const
{
    return RateComboBox->lineEdit();
}

// clear and setEditText do not emit textEdited, so emptying the fields neither moves the table's
// current row nor enables the Add button.
void TAddCompanyAccountForm::Reset()
{
    AccountEdit->clear();
    NameEdit->clear();
    BalanceEdit->clear();
    RateComboBox->setEditText(QString());
    AddButton->setEnabled(false);
    AccountEdit->setFocus();
}

void TAddCompanyAccountForm::AccountTextEdited(const QString& text)
{
    if (text.isEmpty())
        return;
    // Moves the table to the first account whose number begins with what is typed: "19" stops at
    // 1910 if that comes first in the list. The list index is used as the table row. With no match
    // the current row stays.
    for (int i = 0; i < m_accounts.Count(); ++i) {
        if (QString::number(m_accounts.Items(i)->Number).startsWith(text)) {
            m_table.setCurrentCell(i, 0);
            return;
        }
    }
}

bool TAddCompanyAccountForm::LeavingTowardsClose() const
{
    // Qt has already set the new focus widget when it sends FocusOut, so this tells where the
    // focus is going. It lets the user close the dialog with an unfinished field and get no
    // message about it.
    return QApplication::focusWidget() == CloseButton;
}

bool TAddCompanyAccountForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter is consumed here so that the dialog does not handle it as well. In the account field
    // it looks the account up; in the other watched fields it goes to the next one.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == AccountEdit)
                AccountEnter();
            else
                focusNextChild();
            return true;
        }
    }
    // Another window taking the focus (the chart list, a message) does not leave the field.
    const bool leftField = event->type() == QEvent::FocusOut
                           && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                           && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if (leftField && !m_checking && !LeavingTowardsClose()) {
        // A message box takes the focus itself; that must not check the field a second time.
        m_checking = true;
        if (watched == AccountEdit)
            AccountLeft();
        else if (watched == BalanceEdit)
            BalanceLeft();
        else if (watched == RateComboBox)
            RateLeft();
        m_checking = false;
    }
    return QDialog::eventFilter(watched, event);
}

// Looks for the exact number first. Only if that fails and the text has at most three characters,
// empty included, is the user offered the chart list. With nothing found or chosen the focus moves
// on and the typed number is kept, so an account outside the chart can still be added. A hit
// replaces number and name, clears the balance and proposes type and rate from the number; a
// disabled rate field stays empty.
void TAddCompanyAccountForm::AccountEnter()
{
    const QString text = AccountEdit->text().trimmed();
    TChartOfAccountRec entry;
    const int chart = m_dialog.ChartSelection();
    bool found = LookupChartAccount(chart, text, entry);
    if (!found && text.size() <= 3)
        found = ChooseChartAccount(chart, text, entry);
    if (!found) {
        focusNextChild();
        return;
    }
    NameEdit->setText(entry.Name);
    AccountEdit->setText(entry.Account);
    BalanceEdit->clear();
    const bool result = IsResultAccountNumber(entry.Account.toLongLong());
    AccountTypeComboBox->setCurrentIndex(result ? 0 : 1);
    RateComboBox->setEditText(!RateComboBox->isEnabled() ? QString()
                              : result                   ? GroupMessageText(122)
                                                         : GroupMessageText(121));
}

void TAddCompanyAccountForm::AccountLeft()
{
    const QString text = AccountEdit->text().trimmed();
    if (text.isEmpty())
        return;
    // Set before the checks; the branches below turn it off again when the number is refused.
    AddButton->setEnabled(text != u"0");
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Text that is not a whole number, or one outside 100 to 999999999, is cleared and the focus
    // brought back: "99" and "19a" are both refused.
    if (!ok || number < kLowestAccount || number > kHighestAccount) {
        ShowGroupMessage(QStringLiteral("I3000"), 45, text);
        AccountEdit->clear();
        FocusLater(AccountEdit);
        AddButton->setEnabled(false);
        return;
    }
    // An account already in the list must not be entered twice. The field is set to "0", which the
    // Add button's conditions and AddButtonClick all treat as no account.
    if (m_accounts.IndexOfNumber(int32_t(number)) >= 0) {
        ShowGroupMessage(QStringLiteral("I3001"), 46, text);
        AccountEdit->setText(QStringLiteral("0"));
        NameEdit->clear();
        AddButton->setEnabled(false);
    }
}

void TAddCompanyAccountForm::BalanceLeft()
{
    double value = 0;
    const QString text = BalanceEdit->text().trimmed();
    // An empty balance passes and is stored as 0.
    if (!text.isEmpty() && !ToNumber(text, value)) {
        ShowGroupMessage(QStringLiteral("I3002"), 42, text);
        FocusLater(BalanceEdit);
        AddButton->setEnabled(false);
        return;
    }
    const QString number = AccountEdit->text().trimmed();
    // An earlier bad balance turned the button off, so a good one has to turn it on again,
    // provided there is an account number.
    AddButton->setEnabled(!number.isEmpty() && number != u"0");
}

void TAddCompanyAccountForm::RateLeft()
{
    // Accepts nothing, one of the three rate codes in either case, or a number such as "9,45".
    // Other text is removed and the focus returns to the field.
    const QString text = RateEdit()->text().trimmed().toUpper();
    const QStringList kinds{GroupMessageText(121), GroupMessageText(122), GroupMessageText(123)};
    double value = 0;
    if (text.isEmpty() || kinds.contains(text) || ToNumber(text, value))
        return;
    ShowGroupMessage(QStringLiteral("I3004"), 47, text);
    RateComboBox->setEditText(QString());
    FocusLater(RateComboBox);
}

void TAddCompanyAccountForm::AddButtonClick()
{
    // Typing a balance can enable the button without the number having passed its check, so an
    // empty or zero number is stopped here again.
    const QString numberText = AccountEdit->text().trimmed();
    if (numberText.isEmpty() || numberText == u"0") {
        ShowGroupMessage(QStringLiteral("I3003"), 45, numberText);
        AccountEdit->setFocus();
        return;
    }
    auto account = std::make_unique<TAccountClass>();
    account->Number = numberText.toInt();
    account->Name = NameEdit->text().left(kNameWidth);
    double balance = 0;
    ToNumber(BalanceEdit->text().trimmed(), balance);
    account->Balance = balance;
    account->AccountClass = AccountTypeComboBox->currentIndex() == 1 ? kAccountBalance : kAccountIncome;
    const QString rate = RateEdit()->text().trimmed().toUpper();
    if (rate == GroupMessageText(122)) {
        account->RateKind = kRateAverage;
    } else if (rate == GroupMessageText(121)) {
        account->RateKind = kRateClosing;
    } else if (rate == GroupMessageText(123)) {
        account->RateKind = kRateOwn;
    } else {
        // Reached with a number or an empty field. Empty text stores the rate 0, and the rate kind
        // then follows the account number: 1910 gets the closing rate, 3010 the average rate.
        double explicitRate = 0;
        ToNumber(rate, explicitRate);
        account->ExplicitRate = explicitRate;
        account->RateKind = account->Number >= 3000 ? kRateAverage : kRateClosing;
    }
    // Copied now, because `account` is empty once it has been moved into the list.
    const int number = account->Number;
    const QString name = account->Name;
    // Insert returns the place the account got in the list, and the table row goes in at the same
    // index. Adding the row anywhere else would make AccountTextEdited select the wrong account.
    const int at = m_accounts.Insert(std::move(account));
    m_table.insertRow(at);
    m_table.setItem(at, 0, new QTableWidgetItem(QString::number(number)));
    if (m_table.columnCount() > 1)
        m_table.setItem(at, 1, new QTableWidgetItem(name));
    m_table.setCurrentCell(m_accounts.IndexOfNumber(number), 0);
    m_dialog.RefreshAccountView();
    m_dialog.SetModified();
    // The form is emptied rather than accepted, so several accounts can be added in one go.
    Reset();
}

void ShowAddCompanyAccountDialog(TSortedAccountList& accounts, QTableWidget& accountTable, ICompanyDataDialog& dialog)
{
    // The result of exec is not needed: each account was stored when it was added, and closing the
    // dialog takes nothing back.
    TAddCompanyAccountForm form(accounts, accountTable, dialog, accountTable.window());
    form.exec();
}

#include "moc_AddCompanyAccountForm.cpp"
