#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QValidator>
#include <functional>

class TAccountClass;
class TSortedAccountList;

// The accounts grid of the company data dialog over its working copy: number, name (the row
// caption in row mode), balance, rate, translated balance and class. One row more than there are
// accounts, at least two. Edits write into the accounts at once.
class TAccountSaldoModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { kNumberColumn, kNameColumn, kBalanceColumn, kRateColumn, kTranslatedColumn, kClassColumn };
    static constexpr int kColumnCount = 6;

    explicit TAccountSaldoModel(TSortedAccountList* accounts);

    void SetAccounts(TSortedAccountList* accounts);
    TSortedAccountList* Accounts() const { return m_accounts; }
    // Shows the list again after its accounts or currency changed.
    void Refresh();
    void SetNameHeading(const QString& text);
    // Which of the list's entries the program booked of its own (an open year's closing): their
    // names carry a " *", and their tip says so. None without it.
    void SetMarked(std::function<bool(const TAccountClass&)> marked);
    // Called after an accepted edit with the column edited.
    void SetOnEdited(std::function<void(int column)> handler) { m_onEdited = std::move(handler); }
    // Called after the message on a refused edit, with the cell that keeps its earlier value.
    void SetOnRefused(std::function<void(const QModelIndex&)> handler) { m_onRefused = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool SetRate(int row, const QString& text);
    // Shows the message of a refused edit once the event that committed it is done.
    void Refuse(int row, int column, std::function<void()> show);

    TSortedAccountList* m_accounts;
    QString m_nameHeading;
    std::function<bool(const TAccountClass&)> m_marked;
    std::function<void(int)> m_onEdited;
    std::function<void(const QModelIndex&)> m_onRefused;
};

// What may be typed as a balance: at most 16 characters with one decimal comma; the text is read
// as an amount when the edit ends.
class TSaldoFieldValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The editors of the grid: the balance edit with its validator, the rate list that also takes a
// typed number, and the class list.
class TAccountSaldoDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The texts of the class list: empty (class N), "Resultat" (R), "Balans" (B).
QString AccountClassText(int accountClass);
