/*
 * Turns the problem lists of a layout into tree views whose lines can be dragged. The page's
 * Refresh hands the layout to each view's model, which rebuilds its lines as finished texts;
 * painting, tooltips and drags then read those stored copies and never go back to the layout. A
 * line keeps the index string it got from GroupLines and puts that same string into the drag data,
 * so the indexes are those of the last Refresh. Refresh must therefore run again whenever the
 * layout's lists change.
 */
#include "tables/ui/LayoutAccountsPage.h"

#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnRowManager.h"

#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTreeView>
#include <QVBoxLayout>
#include <map>
#include <set>
#include <tuple>

const QString kLayoutAccountLineMime = QStringLiteral("application/x-vantrel-layout-account-line");

namespace {
enum TColumn { kAccountColumn, kNameColumn, kCompaniesColumn, kAmountColumn, kColumnCount };

// The indexes a line of GroupLines stands for.
std::vector<int> LineIndexes(const QString& line)
{
    std::vector<int> indexes;
    // "3, 7" gives 3 and 7, and empty parts are skipped. The text must hold numbers only, since
    // toInt turns anything else into 0, which is an index too.
    for (const QString& part : line.split(u',', Qt::SkipEmptyParts))
        indexes.push_back(part.trimmed().toInt());
    return indexes;
}

// Falls back to the id when there is no root, the company is unknown or its name is empty, so a
// line still shows which company it means.
QString CompanyName(IGroupRoot* root, const QString& companyId)
{
    const TJuridicalPerson* company = root ? root->FindCompany(companyId) : nullptr;
    return company && !company->Name().isEmpty() ? company->Name() : companyId;
}
} // namespace

QByteArray TLayoutAccountLine::Encode() const
{
    // The list's letter comes first, then the text: NotConnected with "3,7" becomes "N3,7".
    return char(List) + Item.toUtf8();
}

bool TLayoutAccountLine::Decode(const QByteArray& data, TLayoutAccountLine& line)
{
    // The first byte is checked before the cast, so List only ever takes one of the two known
    // values.
    if (data.isEmpty() || (data[0] != char(TLayoutAccountList::NotConnected) && data[0] != char(TLayoutAccountList::PosNeg)))
        return false;
    line.List = TLayoutAccountList(data[0]);
    line.Item = QString::fromUtf8(data.mid(1));
    // A lone "P" has no text and is refused, but line has already been written by then: use it
    // only after true.
    return !line.Item.isEmpty();
}

// ---------------------------------------------------------------------------------------------

TLayoutAccountsModel::TLayoutAccountsModel(TLayoutAccountList list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list)
{
}

void TLayoutAccountsModel::Refresh(TVnRowManager* layout)
{
    // The lines change only between begin and end, because views drop their indexes and selection
    // on a reset.
    beginResetModel();
    m_lines.clear();
    // With no layout, or with no sign list in it, the model simply stays empty.
    if (layout && m_list == TLayoutAccountList::NotConnected)
        ReadNotConnected(*layout);
    else if (layout && layout->PosNeg())
        ReadPosNeg(*layout);
    endResetModel();
}

void TLayoutAccountsModel::ReadNotConnected(TVnRowManager& layout)
{
    TVnRMNotConnectedList& list = layout.NotConnected();
    QStringList items;
    list.GroupLines(items);
    for (const QString& item : items) {
        Line line{item, 0, {}, {}, {}};
        QStringList companies;
        double amount = 0;
        // The entries of one line share an account, so number and name may be overwritten each
        // time while companies and amounts gather. The amounts are summed as numbers and turned
        // into text once: 100 and -30 show as 70.
        for (int index : LineIndexes(item)) {
            const TVnRMNotConnected& entry = list.Items(index);
            line.AccountNo = entry.AccountNo;
            line.Name = entry.AccountName;
            companies << CompanyName(layout.GroupRoot(), entry.CompanyId);
            amount += entry.UB;
        }
        line.Companies = companies.join(QStringLiteral(", "));
        line.Amount = layout.ScreenAmountText(amount);
        m_lines.push_back(std::move(line));
    }
}

void TLayoutAccountsModel::ReadPosNeg(TVnRowManager& layout)
{
    const TVnRMPosNegList& list = *layout.PosNeg();
    QStringList items;
    list.GroupLines(items);
    // Without lines the walk over all the layout's rows is spared.
    if (items.isEmpty())
        return;
    // The closing amounts as the layout shows them under its account rows, by interval set,
    // account and company: one walk for all lines, reading only the accounts listed.
    std::set<std::pair<int, qint32>> listed;
    // The set holds an account once per interval set, however many companies have an entry for it.
    for (int i = 0; i < list.Count(); ++i) {
        const TVnRMPosNeg entry = list.Items(i);
        listed.emplace(entry.IntervalSet, entry.AccountNo);
    }
    std::map<std::tuple<int, qint32, QString>, double> shown;
    layout.ForEachRowButCompanyRows([&](TRMRow* row) {
        const TVnAccountRow* account = AsAccountRow(row);
        if (!account || !listed.contains({account->IntervalSet(), account->AccountNo()}))
            return;
        account->ForEachCompanyUB([&](int, const QString& companyId, double ub) {
            // A key met for the first time starts at 0, and further amounts for it are added: 100
            // and then -40 leave 60.
            shown[{account->IntervalSet(), account->AccountNo(), companyId}] += ub;
        });
    });
    for (const QString& item : items) {
        Line line{item, 0, {}, {}, {}};
        QStringList companies;
        double amount = 0;
        for (int index : LineIndexes(item)) {
            const TVnRMPosNeg entry = list.Items(index);
            line.AccountNo = entry.AccountNo;
            line.Name = entry.Text;
            companies << CompanyName(layout.GroupRoot(), entry.CompanyId);
            // A company with no amount under the account rows adds nothing but is still named in
            // the line.
            const auto found = shown.find({entry.IntervalSet, entry.AccountNo, entry.CompanyId});
            if (found != shown.end())
                amount += found->second;
        }
        line.Companies = companies.join(QStringLiteral(", "));
        line.Amount = layout.ScreenAmountText(amount);
        m_lines.push_back(std::move(line));
    }
}

int TLayoutAccountsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent must report no rows, or the tree view would find children
    // under every line.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int TLayoutAccountsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TLayoutAccountsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_lines.size()))
        return {};
    const Line& line = m_lines[size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == kAmountColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // The tooltip gives the same text as the cell, so a name cut short by the column can be read
    // whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case kAccountColumn: return QString::number(line.AccountNo);
    case kNameColumn: return line.Name;
    case kCompaniesColumn: return line.Companies;
    case kAmountColumn: return line.Amount;
    default: return {};
    }
}

QVariant TLayoutAccountsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow TColumn, whose values index this array.
    static const char* const kCaptions[] = {"Konto", "Kontonavn", "Selskap", "UB"};
    return section >= 0 && section < kColumnCount ? QString::fromUtf8(kCaptions[section]) : QVariant();
}

Qt::ItemFlags TLayoutAccountsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

QStringList TLayoutAccountsModel::mimeTypes() const
{
    return {kLayoutAccountLineMime};
}

QMimeData* TLayoutAccountsModel::mimeData(const QModelIndexList& indexes) const
{
    // The view selects whole rows, so the indexes are the cells of a single line and the first one
    // is enough.
    if (indexes.isEmpty() || !indexes.first().isValid() || indexes.first().row() >= int(m_lines.size()))
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kLayoutAccountLineMime, TLayoutAccountLine{m_list, m_lines[size_t(indexes.first().row())].Item}.Encode());
    return data;
}

// ---------------------------------------------------------------------------------------------

TLayoutAccountsPage::TLayoutAccountsPage(bool balance, QWidget* parent) : QWidget(parent)
{
    // This layout must exist before AddList runs, which adds its widgets through layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_notConnected = AddList(TLayoutAccountList::NotConnected, QStringLiteral("Kontoer som ikke står på noen rad"));
    // For the income statement m_posNeg stays nullptr, and the loops over both views skip it.
    if (balance)
        m_posNeg = AddList(TLayoutAccountList::PosNeg, QStringLiteral("Kontoer med feil fortegn"));
}

QTreeView* TLayoutAccountsPage::AddList(TLayoutAccountList list, const QString& caption)
{
    auto* label = new QLabel(caption, this);
    auto* view = new QTreeView(this);
    // setModel does not take ownership, so the view is made the model's parent and deletes it.
    view->setModel(new TLayoutAccountsModel(list, view));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    // Matches the model's only drag action. The model has no removeRows of its own, so a moved
    // line disappears at the next Refresh, not with the drop.
    view->setDefaultDropAction(Qt::MoveAction);
    // The spare width goes to the name column alone, not to the amount at the right edge.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    label->setBuddy(view);
    layout()->addWidget(label);
    layout()->addWidget(view);
    return view;
}

void TLayoutAccountsPage::Refresh(TVnRowManager* layout)
{
    for (QTreeView* view : {m_notConnected, m_posNeg}) {
        if (!view)
            continue;
        // The cast relies on AddList giving each of these views a TLayoutAccountsModel.
        static_cast<TLayoutAccountsModel*>(view->model())->Refresh(layout);
        // The name column is left out because it stretches by itself.
        for (int column : {kAccountColumn, kCompaniesColumn, kAmountColumn})
            view->resizeColumnToContents(column);
    }
}

bool TLayoutAccountsPage::HasLines() const
{
    // Answers from the lines of the last Refresh, not from the layout itself.
    for (QTreeView* view : {m_notConnected, m_posNeg}) {
        if (view && view->model()->rowCount() > 0)
            return true;
    }
    return false;
}
