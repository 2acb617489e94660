/*
 * Shows an account list as an editable table and takes typed names, balances, rates and classes
 * back into it. Table rows are list indexes, and the model works directly on a list it does not
 * own, so a change made elsewhere has to be followed by a reset. The delegate's editors hand their
 * text to setData, which checks and stores it and then announces the row. Text that is refused
 * leaves the account as it was; the message comes from a zero timer after the edit is over, and a
 * callback then names the cell.
 */
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/CompanyDataMessages.h"

#include "framework/TvBasic.h"
#include "framework/TypedFigures.h"
#include "group/AccountClass.h"
#include "group/SortedAccountList.h"
#include "import/CompanyDataRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace {

// Room for a grouped amount with øre and sign ("-1.234.567,89").
constexpr int kBalanceLength = 16;
// Applied both as the name editor's limit and in setData, so a name set without that editor is cut
// to the same length.
constexpr int kNameLength = 255;

} // namespace

// The one source of the class texts: data() shows them, the delegate offers them and setData
// compares against them, so a changed text stays in step in all three. Any other class,
// kAccountNeither included, gives an empty text.
QString AccountClassText(int accountClass)
{
    switch (accountClass) {
    case kAccountIncome: return QStringLiteral("Resultat");
    case kAccountBalance: return QStringLiteral("Balans");
    default: return {};
    }
}

// ---- the model ----------------------------------------------------------------------------

TAccountSaldoModel::TAccountSaldoModel(TSortedAccountList* accounts) : m_accounts(accounts) {}

// The reset makes the views drop their indexes and any selection, so none of them points into the
// former list. A null list is allowed and shows as blank rows.
void TAccountSaldoModel::SetAccounts(TSortedAccountList* accounts)
{
    beginResetModel();
    m_accounts = accounts;
    endResetModel();
}

// The function picks the accounts whose name gets a star and a tooltip. An empty function marks
// none.
void TAccountSaldoModel::SetMarked(std::function<bool(const TAccountClass&)> marked)
{
    beginResetModel();
    m_marked = std::move(marked);
    endResetModel();
}

// For changes made to the list past the model. Being a full reset, it also drops the selection and
// current cell in the views.
void TAccountSaldoModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

void TAccountSaldoModel::SetNameHeading(const QString& text)
{
    m_nameHeading = text;
    emit headerDataChanged(Qt::Horizontal, kNameColumn, kNameColumn);
}

int TAccountSaldoModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // One blank row follows the accounts and there are at least two rows: no accounts give 2, one
    // gives 2 and five give 6. So the row methods must check the row against Count() before using
    // Items.
    return std::max(2, (m_accounts ? m_accounts->Count() : 0) + 1);
}

int TAccountSaldoModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TAccountSaldoModel::data(const QModelIndex& index, int role) const
{
    // Catches the blank rows after the accounts as well as a missing list.
    if (!m_accounts || index.row() >= m_accounts->Count())
        return {};
    const TAccountClass& account = *m_accounts->Items(index.row());
    if (role == Qt::TextAlignmentRole) {
        const int column = index.column();
        if (column == kBalanceColumn || column == kTranslatedColumn || column == kNumberColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    const bool marked = index.column() == kNameColumn && m_marked && m_marked(account);
    if (role == Qt::ToolTipRole && marked)
        return QStringLiteral("Ført av programmet ved innlesingen: året var ikke avsluttet i filen");
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The star is added for display only. The edit role falls through to the plain name, so the
    // star cannot end up in the stored name. In row mode, number 3000 and name "Varesalg" give
    // "3000 Varesalg *".
    if (role == Qt::DisplayRole && marked) {
        const QString name = account.Name;
        if (m_accounts->RowMode() && account.Number != 0)
            return QString::number(account.Number) + u' ' + name + QStringLiteral(" *");
        return name + QStringLiteral(" *");
    }
    switch (index.column()) {
    case kNumberColumn: return account.Number == 0 ? QString() : QString::number(account.Number);
    case kNameColumn:
        // Among the rows an account that stands on no row is told by its number, which the rows'
        // grid does not show in a column of its own.
        if (role == Qt::DisplayRole && m_accounts->RowMode() && account.Number != 0)
            return QString::number(account.Number) + u' ' + account.Name;
        return account.Name;
    // The same text serves display and editing; the delegate removes the grouping spaces before it
    // goes into the editor.
    case kBalanceColumn: return BalanceText(account.Balance);
    case kRateColumn:
        // The editor gets the entry form, built from the explicit rate and the rate kind, which
        // the rate combo can look up among its kinds. The display shows the rate text instead.
        return role == Qt::EditRole ? RateEntryText(account.ExplicitRate, account.RateKind) : RateShownText(account);
    case kTranslatedColumn: {
        // A balance the currency table cannot translate has no figure in kroner: its own figure
        // there would read as kroner.
        const TTranslationResult translated = account.TranslateBalance(m_accounts->Currency());
        return translated.Ok ? TranslatedText(translated.Value) : QString();
    }
    case kClassColumn: return AccountClassText(account.AccountClass);
    default: return {};
    }
}

QVariant TAccountSaldoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header goes to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kNumberColumn: return TvGetMsgText(companydatamsg::kAccountHeading);
    case kNameColumn: return m_nameHeading;
    case kBalanceColumn: return TvGetMsgText(companydatamsg::kBalanceHeading);
    case kRateColumn: return TvGetMsgText(companydatamsg::kRateHeading);
    case kTranslatedColumn: return TvGetMsgText(companydatamsg::kHomeCurrency);
    default: return QString();
    }
}

// The name can be edited only outside row mode, where it is not a layout row's caption. Number and
// translated balance are never editable, and neither are the blank rows at the end.
Qt::ItemFlags TAccountSaldoModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!m_accounts || index.row() >= m_accounts->Count())
        return flags;
    const TAccountClass& account = *m_accounts->Items(index.row());
    const bool rowMode = m_accounts->RowMode();
    bool editable = false;
    switch (index.column()) {
    case kNameColumn: editable = !rowMode; break;
    // A row without caption carries no balance of its own.
    case kBalanceColumn: editable = !rowMode || !account.Name.isEmpty(); break;
    case kRateColumn:
    case kClassColumn: editable = true; break;
    default: break;
    }
    return editable ? flags | Qt::ItemIsEditable : flags;
}

// Takes either the name of a rate kind or a figure. True means the account has been changed and
// setData may announce it. False means refused or still awaiting an answer, and the account then
// keeps its rate for now.
bool TAccountSaldoModel::SetRate(int row, const QString& text)
{
    TAccountClass& account = *m_accounts->Edit(row);
    std::uint8_t kind = account.RateKind;
    double rate = 0;
    switch (ReadRateEntry(text, kind, rate)) {
    case TRateEntry::Kind:
        account.RateKind = kind;
        // Choosing a kind clears the explicit rate, so a figure typed earlier no longer stands
        // beside it.
        account.ExplicitRate = 0;
        return true;
    case TRateEntry::Rate: {
        const double tableRate = TableRate(account.Root, m_accounts->Currency());
        if (!IsUnusualRate(rate, tableRate)) {
            // Only the figure is stored; RateKind stays as it was.
            account.ExplicitRate = rate;
            return true;
        }
        // A rate far off the table's is asked about once the edit is over (never from inside the
        // view's commit), and taken only on Yes; till then the account keeps its rate.
        QTimer::singleShot(0, this, [this, accounts = m_accounts, row, text, rate, tableRate] {
            // The list may have been swapped or shortened before the timer fires, so the row is
            // checked again and the account fetched by index; a reference kept from the edit could
            // dangle by now.
            if (m_accounts != accounts || row >= accounts->Count())
                return;
            const QString field = QStringLiteral("kolonnen «%1»").arg(TvGetMsgText(companydatamsg::kRateHeading));
            if (!ConfirmRate(text, rate, tableRate, accounts->Currency(), field)) {
                if (m_onRefused)
                    m_onRefused(index(row, kRateColumn));
                return;
            }
            accounts->Edit(row)->ExplicitRate = rate;
            // SetRate has long since returned false and setData announced nothing, so the late
            // change sends its own signals.
            emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
            if (m_onEdited)
                m_onEdited(kRateColumn);
        });
        return false;
    }
    case TRateEntry::Invalid: break;
    }
    // Said once the edit is over: a modal box inside the view's commit would let the view close
    // and delete the editor while the commit still uses it.
    Refuse(row, kRateColumn, [text] {
        TvShowMsgFmt(QStringLiteral("I3010"), companydatamsg::kInvalidRate, {text, RateKindTexts().join(u',')});
    });
    return false;
}

// Shows the message from the event loop, then reports the cell, in that order, so the callback
// runs after the box is closed. With the model as the timer's context, nothing fires once the
// model is destroyed.
void TAccountSaldoModel::Refuse(int row, int column, std::function<void()> show)
{
    QTimer::singleShot(0, this, [this, row, column, show = std::move(show)] {
        show();
        if (m_onRefused)
            m_onRefused(index(row, column));
    });
}

// Returns true only when the account was changed. A refused balance or rate returns early, before
// dataChanged and m_onEdited.
bool TAccountSaldoModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_accounts || index.row() >= m_accounts->Count())
        return false;
    TAccountClass& account = *m_accounts->Edit(index.row());
    const QString text = value.toString();
    switch (index.column()) {
    case kNameColumn: account.Name = text.left(kNameLength); break;
    case kBalanceColumn: {
        // A figure longer than the column takes is said, not cut to another figure.
        if (text.trimmed().size() > kBalanceLength) {
            Refuse(index.row(), index.column(), [this, text] {
                PostTooLongFigure(this, text, QStringLiteral("kolonnen «%1»").arg(TvGetMsgText(companydatamsg::kBalanceHeading)),
                                  kBalanceLength);
            });
            return false;
        }
        double balance = 0;
        if (!ReadBalanceText(text, balance)) {
            Refuse(index.row(), index.column(), [text] {
                ShowRefusedFigure(text, QStringLiteral("kolonnen «%1»").arg(TvGetMsgText(companydatamsg::kBalanceHeading)),
                                  TTypedFigure::Amount);
            });
            return false;
        }
        account.Balance = balance;
        break;
    }
    case kRateColumn:
        if (!SetRate(index.row(), text))
            return false;
        break;
    case kClassColumn:
        // Compares with the same texts the class combo offers. Its empty entry, like any unknown
        // text, gives kAccountNeither.
        account.AccountClass = text == AccountClassText(kAccountIncome)    ? kAccountIncome
                               : text == AccountClassText(kAccountBalance) ? kAccountBalance
                                                                           : kAccountNeither;
        break;
    default: return false;
    }
    // The whole row is announced, since a new balance or rate also changes the translated balance.
    // The parameter hides the member function index, hence this->.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    if (m_onEdited)
        m_onEdited(index.column());
    return true;
}

// ---- the editors --------------------------------------------------------------------------

QValidator::State TSaldoFieldValidator::validate(QString& input, int&) const
{
    // Whether the keys make an amount is read when the edit ends, so what is no amount is refused
    // with a word rather than dropped key by key; a second decimal comma is a slip of the finger.
    // What is longer than the column takes is said when the edit ends (typed or pasted alike), not
    // dropped key by key or cut.
    if (input.count(u',') > 1)
        return Invalid;
    // Acceptable even for text that is no amount: QLineEdit does not signal the end of an edit
    // while its validator answers Intermediate, and setData would then have no chance to explain
    // the refusal.
    return Acceptable;
}

QWidget* TAccountSaldoDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    switch (index.column()) {
    case TAccountSaldoModel::kBalanceColumn: {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight);
        // The editor is the validator's parent and deletes it along with itself.
        edit->setValidator(new TSaldoFieldValidator(edit));
        return edit;
    }
    case TAccountSaldoModel::kRateColumn: {
        auto* combo = new QComboBox(parent);
        // Editable so that a rate can be typed instead of picking a kind. NoInsert keeps a typed
        // figure from being added to the list on Enter.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(RateKindTexts());
        return combo;
    }
    case TAccountSaldoModel::kClassColumn: {
        auto* combo = new QComboBox(parent);
        // Not editable, so the text handed back is one of these three; the first one is empty and
        // stands for neither class.
        combo->addItems({AccountClassText(kAccountNeither), AccountClassText(kAccountIncome),
                         AccountClassText(kAccountBalance)});
        return combo;
    }
    case TAccountSaldoModel::kNameColumn: {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(kNameLength);
        return edit;
    }
    default: return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void TAccountSaldoDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A kind or class is selected in the list. A rate figure is normally not among the entries
        // and is put in the edit field instead, which only the editable rate combo has.
        const int found = combo->findText(text);
        if (found >= 0)
            combo->setCurrentIndex(found);
        else if (combo->isEditable())
            combo->setEditText(text);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        QString plain = text;
        if (index.column() == TAccountSaldoModel::kBalanceColumn) {
            // Removes the grouping blanks, no-break or ordinary, so that "1 234,50" is edited as
            // "1234,50" and they take up none of the length checked in setData.
            plain.remove(QChar(0x00A0));
            plain.remove(u' ');
        }
        edit->setText(plain);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// Passes on the bare text and leaves all checking to setData. Its answer is not looked at, because
// a refusal reports itself through the timer and the cell goes on showing the stored value.
void TAccountSaldoDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // currentText also covers a rate that was typed and matches no entry, where an entry index
        // would not.
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

#include "moc_AccountSaldoModel.cpp"
