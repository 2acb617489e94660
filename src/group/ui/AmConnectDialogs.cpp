/*
 * Connects layout rows to rows of the acquisition module, through a grid of the layout's rows and
 * a smaller dialog that picks the acquisition row for one of them. OpenRowConnectionDialog is the
 * way in: it works out the layout kind, opens the row choice directly or shows the grid, and has
 * the module recalculate its rows at the end. Both dialogs work on the same TAmRowConnections,
 * owned by TConnectAmRowForm and lent by reference to TNewAmConnectionForm. Connections are made
 * at once, not when a dialog is accepted, so the grid is rebuilt after each command.
 */
#include "group/ui/AmConnectDialogs.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/VnRowManager.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The settings section where TConnectAmRowForm keeps its place and size.
const QString kConnectDlgSection = QStringLiteral("AmModule\\ConnectDlg");
const QString kReservedRowsTopic = QStringLiteral("Reserverade_rader");

} // namespace

// ---- the row choice -----------------------------------------------------------------------------

TNewAmConnectionForm::TNewAmConnectionForm(TAmRowConnections& connections, TNewAmConnection::TNextRow nextRow,
                                           QWidget* parent)
    : QDialog(parent), m_connections(connections), m_model(connections.Module().Rows()), m_nextRow(std::move(nextRow))
{
    setWindowTitle(QStringLiteral("Reserverade rader"));
    RowEdit = new QLineEdit(this);
    RowEdit->setReadOnly(true);
    auto* rowLabel = new QLabel(QStringLiteral("&Rad som skall kopplas till förvärv och konsolidering:"), this);
    rowLabel->setBuddy(RowEdit);
    SingleRadio = new QRadioButton(QStringLiteral("&Elimineringsrader"), this);
    MultiRadio = new QRadioButton(QStringLiteral("&Koppla till övriga"), this);
    SingleList = new QListWidget(this);
    MultiList = new QListWidget(this);
    SingleRadio->setChecked(true);
    ConnectCloseButton = new QPushButton(QStringLiteral("K&oppla/stäng"), this);
    ConnectNextButton = new QPushButton(QStringLiteral("Ko&ppla/nästa"), this);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    auto* help = new QPushButton(QStringLiteral("&Hjälp"), this);
    ConnectCloseButton->setDefault(true);
    auto* lists = new QHBoxLayout;
    for (auto [radio, list] : {std::pair{SingleRadio, SingleList}, std::pair{MultiRadio, MultiList}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(radio);
        column->addWidget(list);
        lists->addLayout(column);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ConnectCloseButton, ConnectNextButton, cancel, help})
        buttons->addWidget(button);
    auto* main = new QVBoxLayout(this);
    main->addWidget(rowLabel);
    main->addWidget(RowEdit);
    main->addLayout(lists);
    main->addLayout(buttons);
    // The two radio buttons have the same parent and exclude each other, so listening to one of
    // them catches changes in both directions.
    connect(SingleRadio, &QRadioButton::toggled, this, &TNewAmConnectionForm::ChoiceChanged);
    connect(ConnectCloseButton, &QPushButton::clicked, this, [this] {
        // With no acquisition row chosen nothing is connected and the dialog stays open.
        if (ConnectSelected())
            accept();
    });
    connect(ConnectNextButton, &QPushButton::clicked, this, [this] {
        if (!ConnectSelected())
            return;
        // The connection is already made at this point, so the callback can move the model on to a
        // row that is still unconnected. Cancelling afterwards does not undo the connections made
        // on the way.
        m_nextRow(m_model, false);
        Fill();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(kReservedRowsTopic); });
    // The first call puts the starting layout row into the model. It has to come before Fill,
    // which reads the row, the candidate lists and MoreRows from the model.
    m_nextRow(m_model, true);
    Fill();
}

void TNewAmConnectionForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(kReservedRowsTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Shows the model's current layout row and its candidates. m_single and m_multi are filled in the
// same order as the list widgets, so a list position is also the index of the TAmRow, which
// ConnectSelected relies on. Change a list and its vector together.
void TNewAmConnectionForm::Fill()
{
    // The model may be without a layout row. The field is then empty and ConnectSelected refuses
    // to connect.
    RowEdit->setText(m_model.LayoutRow ? m_model.LayoutRow->Caption() : QString());
    m_single = m_model.SingleRows();
    m_multi = m_model.MultiRows();
    SingleList->clear();
    MultiList->clear();
    for (const TAmRow* row : m_single)
        SingleList->addItem(row->Caption);
    for (const TAmRow* row : m_multi)
        MultiList->addItem(row->Caption);
    ConnectNextButton->setEnabled(m_model.MoreRows);
    ChoiceChanged();
}

void TNewAmConnectionForm::ChoiceChanged()
{
    // Only the list of the chosen radio button can be used; a row still marked in the other list
    // is ignored by ConnectSelected.
    SingleList->setEnabled(SingleRadio->isChecked());
    MultiList->setEnabled(!SingleRadio->isChecked());
}

// Connects the model's layout row to the row marked in the active list and tells whether it did.
// False means that no row was marked or that the model has no layout row, and nothing has changed
// then.
bool TNewAmConnectionForm::ConnectSelected()
{
    const bool single = SingleRadio->isChecked();
    QListWidget* list = single ? SingleList : MultiList;
    const std::vector<TAmRow*>& rows = single ? m_single : m_multi;
    const int index = list->currentRow();
    if (index < 0 || index >= int(rows.size()) || !m_model.LayoutRow)
        return false;
    m_connections.Connect(*rows[size_t(index)], *m_model.LayoutRow);
    // Refreshed before returning, because the next-row callback asks m_connections for the
    // unconnected rows right after this.
    m_connections.Refresh();
    return true;
}

// ---- the row-connection dialog ------------------------------------------------------------------

TConnectAmRowForm::TConnectAmRowForm(TAcquisitionModule& module, int layoutKind, QWidget* parent)
    : QDialog(parent), m_connections(module, layoutKind)
{
    setWindowTitle(QStringLiteral("Koppla rader till förvärv och konsolidering"));
    auto* menuBar = new QMenuBar(this);
    QMenu* view = menuBar->addMenu(QStringLiteral("&Visa"));
    IncomeAction = view->addAction(QStringLiteral("Avsnittsindelning &resultaträkning"));
    IncomeAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    BalanceAction = view->addAction(QStringLiteral("Avsnittsindelning &balansräkning"));
    BalanceAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    for (QAction* action : {IncomeAction, BalanceAction})
        action->setCheckable(true);
    // The income statement is asked for as kind 0. RebuildGrid takes a kind other than
    // kAmKindBalance as the income statement, so the function and nature kinds tick the same menu
    // entry.
    connect(IncomeAction, &QAction::triggered, this, [this] { ShowKind(0); });
    connect(BalanceAction, &QAction::triggered, this, [this] { ShowKind(kAmKindBalance); });
    ConnectAction = new QAction(QStringLiteral("&Koppla rad"), this);
    ConnectAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    DisconnectAction = new QAction(QStringLiteral("&Ta bort koppling"), this);
    DisconnectAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    ClearAction = new QAction(QStringLiteral("Töm"), this);
    CloseAction = new QAction(QStringLiteral("Stäng"), this);
    // As a shortcut of this action, Escape accepts the dialog instead of rejecting it as QDialog
    // would.
    CloseAction->setShortcuts({QKeySequence(QStringLiteral("Alt+F4")), QKeySequence(Qt::Key_Escape)});
    connect(ConnectAction, &QAction::triggered, this, [this] { ConnectSelectedRow(); });
    connect(DisconnectAction, &QAction::triggered, this, &TConnectAmRowForm::Disconnect);
    connect(ClearAction, &QAction::triggered, this, &TConnectAmRowForm::ClearAll);
    connect(CloseAction, &QAction::triggered, this, &QDialog::accept);
    auto* commands = new QHBoxLayout;
    // Adding the actions to the dialog makes their shortcuts work in it. The tool buttons follow
    // their default action, so UpdateCommands only has to enable or disable the actions.
    for (QAction* action : {ConnectAction, DisconnectAction, ClearAction, CloseAction}) {
        addAction(action);
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        commands->addWidget(button);
    }
    commands->addStretch();
    CaptionLabel = new QLabel(this);
    Grid = new QTableWidget(this);
    Grid->setColumnCount(2);
    Grid->setHorizontalHeaderLabels({GroupMessageText(142), GroupMessageText(154)});
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // UpdateCommands touches the connect and disconnect actions, so they must exist before the
    // grid can report a current cell.
    connect(Grid, &QTableWidget::currentCellChanged, this, &TConnectAmRowForm::UpdateCommands);
    auto* right = new QVBoxLayout;
    right->addLayout(commands);
    right->addWidget(CaptionLabel);
    right->addWidget(Grid, 1);
    auto* main = new QHBoxLayout;
    main->addWidget(BuildLookOutBar());
    main->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(menuBar);
    outer->addLayout(main);
    TZOLSettings& settings = TZOLSettings::GetInstance();
    resize(settings.ReadInteger(kConnectDlgSection, QStringLiteral("Width"), false, 640),
           settings.ReadInteger(kConnectDlgSection, QStringLiteral("Height"), false, 420));
    // -1 stands for no stored place, in which case the dialog is not moved and the window system
    // places it.
    const int left = settings.ReadInteger(kConnectDlgSection, QStringLiteral("Left"), false, -1);
    const int top = settings.ReadInteger(kConnectDlgSection, QStringLiteral("Top"), false, -1);
    if (left >= 0 && top >= 0)
        move(left, top);
    // Comes last, as it needs the grid, the caption label and the view actions.
    RebuildGrid();
}

TConnectAmRowForm::~TConnectAmRowForm() = default;

// A dialog that was never shown (the row choice ran at once) leaves the stored place alone.
void TConnectAmRowForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    TZOLSettings& settings = TZOLSettings::GetInstance();
    // x() and y() include the window frame, as move() expects, while width() and height() leave it
    // out, as resize() expects. The constructor can therefore use the stored values unchanged.
    settings.WriteInteger(kConnectDlgSection, QStringLiteral("Left"), false, x());
    settings.WriteInteger(kConnectDlgSection, QStringLiteral("Top"), false, y());
    settings.WriteInteger(kConnectDlgSection, QStringLiteral("Width"), false, width());
    settings.WriteInteger(kConnectDlgSection, QStringLiteral("Height"), false, height());
}

QWidget* TConnectAmRowForm::BuildLookOutBar()
{
    LookOutBar = new QToolBox(this);
    auto* folder = new QWidget(LookOutBar);
    auto* column = new QVBoxLayout(folder);
    auto* income = new QToolButton(folder);
    income->setText(QStringLiteral("Resultat"));
    auto* balance = new QToolButton(folder);
    balance->setText(QStringLiteral("Balans"));
    connect(income, &QToolButton::clicked, this, [this] { ShowKind(0); });
    connect(balance, &QToolButton::clicked, this, [this] { ShowKind(kAmKindBalance); });
    column->addWidget(income);
    column->addWidget(balance);
    AllRadio = new QRadioButton(QStringLiteral("Visa alla rader"), folder);
    ConnectedRadio = new QRadioButton(QStringLiteral("Visa kopplade rader"), folder);
    UnconnectedRadio = new QRadioButton(QStringLiteral("Visa ej kopplade rader"), folder);
    AllRadio->setChecked(true);
    auto* modes = new QButtonGroup(folder);
    // The button ids are the list modes given to SetListMode: 0 all rows, 1 connected, 2
    // unconnected. The order of the loop below decides them.
    int mode = 0;
    for (QRadioButton* radio : {AllRadio, ConnectedRadio, UnconnectedRadio}) {
        modes->addButton(radio, mode++);
        column->addWidget(radio);
    }
    // idClicked comes from the user's clicks, not from setChecked, so the preselection above does
    // not rebuild the grid.
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) {
        m_connections.SetListMode(id);
        RebuildGrid();
    });
    column->addStretch();
    LookOutBar->addItem(folder, QStringLiteral("Visa"));
    LookOutBar->setFixedWidth(150);
    return LookOutBar;
}

void TConnectAmRowForm::ShowKind(int kind)
{
    m_connections.SetLayoutKind(kind);
    RebuildGrid();
}

// Brings the whole dialog in line with m_connections: menu ticks, caption, lines and commands.
// Whatever changes the connections, the layout kind or the list mode has to end here, since grid
// lines are matched to Rows() by position alone.
void TConnectAmRowForm::RebuildGrid()
{
    m_connections.Refresh();
    const bool balance = m_connections.LayoutKind() == kAmKindBalance;
    // Triggering a checkable action flips its tick, so choosing the view already shown would clear
    // it. Setting both here keeps exactly one ticked.
    IncomeAction->setChecked(!balance);
    BalanceAction->setChecked(balance);
    CaptionLabel->setText(QStringLiteral(" ") + GroupMessageText(138) + QStringLiteral(" - ")
                          + GroupMessageText(balance ? 140 : 139));
    const TVnRMRow* selected = SelectedRow();
    const std::vector<TVnRMRow*>& rows = m_connections.Rows();
    // The grid keeps one line even without rows. clearContents leaves that line blank, and
    // SelectedRow gives nullptr for it because index 0 is not below a size of 0.
    Grid->setRowCount(std::max<int>(1, int(rows.size())));
    Grid->clearContents();
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row without a linked acquisition row gets an empty second column.
        const TAmRow* linked = m_connections.LinkedRow(rows[i]);
        Grid->setItem(int(i), 0, new QTableWidgetItem(rows[i]->Caption()));
        Grid->setItem(int(i), 1, new QTableWidgetItem(linked ? linked->Caption : QString()));
    }
    SelectRow(selected);
    // Called directly as well, since the grid sends no currentCellChanged when the current cell
    // stays the same although its row has changed.
    UpdateCommands();
}

TVnRMRow* TConnectAmRowForm::SelectedRow() const
{
    const int index = Grid ? Grid->currentRow() : -1;
    const std::vector<TVnRMRow*>& rows = m_connections.Rows();
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : nullptr;
}

// A row that is not in the list, such as nullptr or one left out by the list mode, makes the first
// line current.
void TConnectAmRowForm::SelectRow(const TVnRMRow* row)
{
    const std::vector<TVnRMRow*>& rows = m_connections.Rows();
    const auto found = std::find(rows.begin(), rows.end(), row);
    Grid->setCurrentCell(found == rows.end() ? 0 : int(found - rows.begin()), 0);
}

void TConnectAmRowForm::UpdateCommands()
{
    // An FmRowId of -1 marks a row without a connection. A selected row therefore has exactly one
    // of the two commands enabled, and without a row both are disabled.
    const TVnRMRow* row = SelectedRow();
    ConnectAction->setEnabled(row && row->FmRowId() == -1);
    DisconnectAction->setEnabled(row && row->FmRowId() != -1);
}

// Runs the row choice for the grid's current line. The callback serves the choice twice over: its
// constructor asks for the selected row, and each connect-and-next asks for the first row still
// unconnected.
bool TConnectAmRowForm::ConnectSelectedRow()
{
    TVnRMRow* selected = SelectedRow();
    if (!selected)
        return false;
    TNewAmConnectionForm choice(m_connections, [this, selected](TNewAmConnection& model, bool first) {
        model.LayoutKind = m_connections.LayoutKind();
        // Counted with the row about to be shown: at 2 another row remains after it and
        // connect-and-next is enabled, at 1 it is the last and only connect-and-close is left.
        model.MoreRows = m_connections.UnconnectedCount() > 1;
        model.LayoutRow = first ? selected : m_connections.FirstUnconnected();
    }, this);
    const bool connected = choice.exec() == QDialog::Accepted;
    // Rebuilt after a cancel too, because connect-and-next may already have connected rows before
    // it.
    RebuildGrid();
    return connected;
}

void TConnectAmRowForm::Disconnect()
{
    if (TVnRMRow* row = SelectedRow())
        m_connections.Disconnect(*row);
    RebuildGrid();
}

void TConnectAmRowForm::ClearAll()
{
    m_connections.ClearAll();
    RebuildGrid();
}

void OpenRowConnectionDialog(TVnRowManager& layout, TVnRMRow* layoutRow)
{
    IGroupRoot* root = layout.GroupRoot();
    // Without a group root or an acquisition module there is nothing to connect to, and the call
    // does nothing.
    TAcquisitionModule* module = root ? root->AcquisitionModule() : nullptr;
    if (!module)
        return;
    // A balance sheet layout is recognised by its class. For other layouts GetFunktionsIndelad
    // chooses between the function and the nature kind.
    const bool balance = dynamic_cast<TBalansAvsInd*>(&layout) != nullptr;
    const int kind = balance ? kAmKindBalance : (layout.GetFunktionsIndelad() ? kAmKindFunction : kAmKindNature);
    {
        TConnectAmRowForm form(*module, kind);
        const std::vector<TVnRMRow*>& rows = form.Connections().Rows();
        // The direct choice needs the row to be in the form's own list for this kind. With nullptr
        // or a row outside the list, the whole dialog is shown instead.
        if (layoutRow && std::find(rows.begin(), rows.end(), layoutRow) != rows.end()) {
            // ConnectSelectedRow works on the grid's current line, so the row must be made current
            // first.
            form.SelectRow(layoutRow);
            form.ConnectSelectedRow();
        } else {
            form.exec();
        }
    }
    // Done however the dialogs ended, since connections take effect at once and a cancel does not
    // mean that nothing changed. The form is already destroyed here.
    module->RecalculateRows();
}

#include "moc_AmConnectDialogs.cpp"
