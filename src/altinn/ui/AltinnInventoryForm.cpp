/*
 * Shows the entries of the Altinn message box in a list with check boxes, under the id and name of
 * the client. Rows of type TExListItem tell through CanCheck whether they may be ticked, and two
 * parts enforce it: the delegate paints a greyed box, and the itemChanged handler takes back a
 * tick that was set anyway. The constructor builds the designed layout and lets LoadSettings
 * override it at the end. The destructor saves placement and column widths, so they are kept after
 * choosing and cancelling alike.
 */
#include "altinn/ui/AltinnInventoryForm.h"

#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ZolSettingsForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAltinnInventorySection = QStringLiteral("Altinn\\Inventory");
// The column titles double as the names of the stored values, so a renamed title no longer finds
// its saved width.
const QString kAltinnInventoryColumns = QStringLiteral("Altinn\\Inventory\\Columns");
// The remembered columns, by their titles.
const QStringList kAltinnInventoryStoredColumns = {QStringLiteral("Tittel"), QStringLiteral("Endret dato"),
                                                   QStringLiteral("Endret av"), QStringLiteral("Status")};

// Draws a disabled, unchecked box over the check box of rows that may not be checked.
class AltinnInventoryCheckDelegate : public QStyledItemDelegate
{
public:
    explicit AltinnInventoryCheckDelegate(QTreeWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The normal row is painted first, its check box included; the rest only covers that box.
        QStyledItemDelegate::paint(painter, option, index);
        // A row of another item type gives null here and keeps its ordinary box.
        const auto* item = dynamic_cast<const TExListItem*>(m_list->itemFromIndex(index));
        if (index.column() != 0 || !item || item->CanCheck())
            return;
        QStyleOptionViewItem view(option);
        // This fills in the item's check state and features, which the style needs to work out
        // where the box lies.
        initStyleOption(&view, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem box(view);
        box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &view, widget);
        // Checked, enabled and hover are cleared together, so the box looks empty and inactive
        // whatever state the item is in.
        box.state = (box.state & ~(QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver)) |
                    QStyle::State_Off;
        box.palette.setCurrentColorGroup(QPalette::Disabled);
        // The background has to wipe out the ordinary box before the disabled one is drawn in its
        // place.
        painter->fillRect(box.rect, view.palette.brush(QPalette::Base));
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

private:
    QTreeWidget* m_list;
};

} // namespace

TAltinnInventoryForm::TAltinnInventoryForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AltinnInventoryForm"));
    setWindowTitle(QStringLiteral("Altinn meldingsboks"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* pages = new QTabWidget(this);
    // The page is made without a parent; addTab below hands it to the tab widget.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* client = new QHBoxLayout;
    ClientIdEdit = new QLineEdit(page);
    ClientIdEdit->setFixedWidth(100);
    ClientIdEdit->setReadOnly(true);
    ClientNameEdit = new QLineEdit(page);
    ClientNameEdit->setFixedWidth(300);
    ClientNameEdit->setReadOnly(true);
    client->addWidget(new QLabel(QStringLiteral("Klientens id:"), page));
    client->addWidget(ClientIdEdit);
    client->addWidget(new QLabel(QStringLiteral("Klientens navn:"), page));
    client->addWidget(ClientNameEdit);
    client->addStretch(1);
    pageLayout->addLayout(client);
    ListView = new QTreeWidget(page);
    ListView->setObjectName(QStringLiteral("InventoryListView"));
    ListView->setRootIsDecorated(false);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setHeaderLabels({QStringLiteral("Tittel"), QStringLiteral("Endret dato"), QStringLiteral("Endret av"),
                               QStringLiteral("Status"), QStringLiteral("Frist"), QStringLiteral("Arkivreferanse")});
    // One width for each header label, in the same order; the loop bound of 6 has to follow both.
    const int widths[] = {400, 120, 120, 100, 120, 100};
    for (int c = 0; c < 6; ++c)
        ListView->setColumnWidth(c, widths[c]);
    ListView->setItemDelegate(new AltinnInventoryCheckDelegate(ListView));
    // Taking back the tick fires itemChanged again. The second call finds the row unchecked and
    // does nothing, which ends the recursion.
    connect(ListView, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* item, int column) {
        const auto* row = dynamic_cast<TExListItem*>(item);
        if (column == 0 && row && !row->CanCheck() && item->checkState(0) == Qt::Checked)
            item->setCheckState(0, Qt::Unchecked);
    });
    pageLayout->addWidget(ListView, 1);
    pages->addTab(page, QStringLiteral("Skjemaer"));
    layout->addWidget(pages, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* choose = buttons->addButton(QStringLiteral("&Velg"), QDialogButtonBox::AcceptRole);
    choose->setDefault(true);
    buttons->addButton(QStringLiteral("&Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The size must be set before the move, because rect() supplies the half width and height for
    // centring. With the parent window centred at (800, 500), the dialog goes to (295, 274).
    resize(1012, 454);
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center() - rect().center());
    // Comes last, since it needs the finished list and its stored placement must win over the
    // centring above.
    LoadSettings();
}

TAltinnInventoryForm::~TAltinnInventoryForm()
{
    // The list is a child widget and still exists at this point, so its column widths can be read.
    SaveSettings();
}

void TAltinnInventoryForm::LoadSettings()
{
    if (!TZOLSettings::IsInitialized())
        return;
    try {
        TZOLSettings& settings = TZOLSettings::GetInstance();
        ReadFormPlacement(settings, kAltinnInventorySection, this, false);
        // The first column's value stands for the whole set: without it the designed widths stay.
        if (!settings.ValueExists(kAltinnInventoryColumns, kAltinnInventoryStoredColumns.first(), false))
            return;
        // The position in the stored list is also the column index, so its titles must be the
        // first header labels in the same order. A value missing for a later column falls back to
        // the current width.
        for (int c = 0; c < kAltinnInventoryStoredColumns.size(); ++c)
            ListView->setColumnWidth(c, settings.ReadInteger(kAltinnInventoryColumns, kAltinnInventoryStoredColumns[c],
                                                             false, ListView->columnWidth(c)));
    } catch (const std::exception&) {
        // The designed layout stays.
    }
}

void TAltinnInventoryForm::SaveSettings()
{
    // Without settings nothing is written and the dialog closes as usual.
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    WriteFormPlacement(settings, kAltinnInventorySection, this, false);
    // Only the first four columns are stored; "Frist" and "Arkivreferanse" start from their
    // designed widths each time.
    for (int c = 0; c < kAltinnInventoryStoredColumns.size(); ++c)
        settings.WriteInteger(kAltinnInventoryColumns, kAltinnInventoryStoredColumns[c], false, ListView->columnWidth(c));
}

#include "moc_AltinnInventoryForm.cpp"
