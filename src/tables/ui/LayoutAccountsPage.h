#pragma once

#include <QAbstractTableModel>
#include <QWidget>

class QLabel;
class QTreeView;
class TVnRowManager;

// The drag format of a line of the accounts page: the list it comes from and the line's text.
extern const QString kLayoutAccountLineMime;

// Which list of a layout a line of the accounts page stands for.
enum class TLayoutAccountList : char { NotConnected = 'N', PosNeg = 'P' };

// A line as a drag carries it: the list and the line as the list's GroupLines gives it.
struct TLayoutAccountLine
{
    TLayoutAccountList List = TLayoutAccountList::NotConnected;
    QString Item;

    QByteArray Encode() const;
    // False for data that is no such line.
    static bool Decode(const QByteArray& data, TLayoutAccountLine& line);
};

// The lines of one list of a layout: one line per account, with all its companies, showing the
// account number, its name, the companies' names and the closing amount in group currency.
class TLayoutAccountsModel : public QAbstractTableModel
{
public:
    TLayoutAccountsModel(TLayoutAccountList list, QObject* parent);

    // Reads the list of the layout again (nullptr: no lines).
    void Refresh(TVnRowManager* layout);
    TLayoutAccountList List() const { return m_list; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    struct Line
    {
        QString Item;
        qint32 AccountNo = 0;
        QString Name;
        QString Companies;
        QString Amount;
    };
    void ReadNotConnected(TVnRowManager& layout);
    void ReadPosNeg(TVnRowManager& layout);

    TLayoutAccountList m_list;
    std::vector<Line> m_lines;
};

// The page of a layout window with the accounts that fall on no row and, for the balance sheet,
// the accounts whose balance has the wrong sign for their side. Its lines are dragged onto a row
// of the layout to connect them.
class TLayoutAccountsPage : public QWidget
{
public:
    TLayoutAccountsPage(bool balance, QWidget* parent);

    void Refresh(TVnRowManager* layout);
    bool HasLines() const;
    QTreeView* NotConnectedView() const { return m_notConnected; }
    // nullptr for the income statement.
    QTreeView* PosNegView() const { return m_posNeg; }

private:
    QTreeView* AddList(TLayoutAccountList list, const QString& caption);

    QTreeView* m_notConnected = nullptr;
    QTreeView* m_posNeg = nullptr;
};
