/*
 * Lets the user tick off and comment the work steps of one client and year, with the shared status
 * facade as the store. ShowBureauCheckList checks the feature and the login, then opens the
 * dialog, whose frame hands the client to the facade, fills the type list and builds the tree from
 * the chosen type. Ticks, notes and year changes go back through the same facade. Failures in
 * those handlers pass through Guarded to the form, which records them and closes; after a lost
 * connection the facades are renewed and the frame is initialised again. Tree nodes find their
 * data by an index into m_items, and m_filling silences the change handlers while code fills the
 * widgets.
 */
#include "clientregister/ui/BureauCheckList.h"

#include "System/Base/ZolMessages.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFacadeTalk.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/BureauNotesForm.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace F = BureauField;

namespace {

// Under this role a node keeps its index in m_items, not a pointer.
constexpr int kCheckListDataRole = Qt::UserRole + 1;
constexpr int kCheckListFeatureMessage = 10998;
constexpr int kCheckListLostMessage = 10999;

// A nested object of another kind is replaced by a default one, so its texts never reach the hint
// or the notes dialog.
TBureauObject CheckListAdministrator(const TBureauObject& item, const QString& field)
{
    const TBureauObject administrator = BureauNestedObject(item.Fields.value(field));
    return administrator.Kind == BureauKind::Administrator ? administrator : TBureauObject{};
}

QString CheckListHint(const TOperationBase& data)
{
    QString hint;
    // Both values go in with one arg call, so a "%2" inside a name is not taken for a place
    // marker.
    if (!data.CompletedBy.IsNull())
        hint = QStringLiteral("Slutförd: %1 - %2").arg(data.CompletedBy.Text(F::ShortName), data.CompletedDate);
    if (!data.CommentedBy.IsNull()) {
        if (!hint.isEmpty())
            hint += u'\n';
        hint += QStringLiteral("Kommentar av: %1 - %2").arg(data.CommentedBy.Text(F::ShortName), data.CommentDate);
    }
    if (!data.Comment.isEmpty())
        hint += QStringLiteral("\n\n") + data.Comment;
    return hint;
}

// The nodes of the tree in the order they are shown.
std::vector<QTreeWidgetItem*> CheckListNodes(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.push_back(*it);
    return nodes;
}

// The flag decides first: a node without a check box counts as not ticked.
bool CheckListTicked(const QTreeWidgetItem* item)
{
    return (item->flags() & Qt::ItemIsUserCheckable) && item->checkState(0) == Qt::Checked;
}

// Looks at the parents up to the top level and leaves the item's own tick out of account.
bool CheckListAncestorTicked(const QTreeWidgetItem* item)
{
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        if (CheckListTicked(up))
            return true;
    }
    return false;
}

// Follows the first child downwards; an item without children is returned itself, and null stays
// null.
QTreeWidgetItem* CheckListFirstLeaf(QTreeWidgetItem* item)
{
    while (item && item->childCount() > 0)
        item = item->child(0);
    return item;
}

} // namespace

TBureauCheckListFrame::TBureauCheckListFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BureauCheckListFrame"));
    auto* layout = new QVBoxLayout(this);
    auto* facts = new QGridLayout;
    // A fact takes two neighbouring columns, caption and value, which is why the second fact of a
    // row starts at column 2.
    const auto addFact = [&](int row, int column, const QString& caption) {
        facts->addWidget(new QLabel(caption, this), row, column);
        auto* value = new QLabel(this);
        facts->addWidget(value, row, column + 1);
        return value;
    };
    ClientNumberLabel = addFact(0, 0, QStringLiteral("Kundnummer:"));
    NameLabel = addFact(0, 2, QStringLiteral("Namn:"));
    SsnLabel = addFact(1, 0, QStringLiteral("Org.nr:"));
    FinancialYearLabel = addFact(1, 2, QString::fromUtf8("Räkenskapsår:"));
    layout->addLayout(facts);
    auto* row = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("&Moment:"), this);
    OperationComboBox = new QComboBox(this);
    OperationComboBox->setObjectName(QStringLiteral("OperationComboBox"));
    OperationComboBox->setMaxVisibleItems(15);
    typeLabel->setBuddy(OperationComboBox);
    PrevYearBitBtn = new QToolButton(this);
    PrevYearBitBtn->setText(QStringLiteral("<"));
    PrevYearBitBtn->setToolTip(QString::fromUtf8("Föregående räkenskapsår"));
    NextYearBitBtn = new QToolButton(this);
    NextYearBitBtn->setText(QStringLiteral(">"));
    NextYearBitBtn->setToolTip(QString::fromUtf8("Nästa räkenskapsår"));
    row->addWidget(typeLabel);
    row->addWidget(OperationComboBox, 1);
    row->addWidget(PrevYearBitBtn);
    row->addWidget(NextYearBitBtn);
    layout->addLayout(row);
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(TreeView, 1);
    EditBitBtn = new QPushButton(this);
    EditBitBtn->setToolTip(QString::fromUtf8("Skriv notering för momentet"));
    EditBitBtn->hide();
    PopupMenu = new QMenu(this);
    QAction* noteAction = PopupMenu->addAction(QString::fromUtf8("Skriv notering för momentet..."));
    connect(noteAction, &QAction::triggered, this, &TBureauCheckListFrame::EditNote);
    connect(EditBitBtn, &QPushButton::clicked, this, &TBureauCheckListFrame::EditNote);
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = TreeView->itemAt(at);
        if (!item)
            return;
        // EditNote works on the current item, so the node under the mouse has to become current
        // before the menu opens.
        TreeView->setCurrentItem(item);
        PopupMenu->popup(TreeView->viewport()->mapToGlobal(at));
    });
    // Qt sends this signal for text, icon and tooltip changes too; ItemChanged sorts out the real
    // ticks.
    connect(TreeView, &QTreeWidget::itemChanged, this, &TBureauCheckListFrame::ItemChanged);
    // Filling the box in code also changes its index. Without the flag the tree would be rebuilt
    // while m_types is still being filled.
    connect(OperationComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Guarded([this] { TypeChanged(); });
    });
    connect(PrevYearBitBtn, &QToolButton::clicked, this, [this] { Guarded([this] { ChangeYear(false); }); });
    connect(NextYearBitBtn, &QToolButton::clicked, this, [this] { Guarded([this] { ChangeYear(true); }); });
}

TBureauCheckListFrame::~TBureauCheckListFrame() = default;

// Runs work that a signal started, where an exception must not escape into Qt's event loop. With
// no OnFailure set the exception goes on to the caller. Init is called outside this guard, so its
// failures reach whoever called it.
void TBureauCheckListFrame::Guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        if (!OnFailure)
            throw;
        OnFailure(e);
    }
}

// May be called again on the same frame, as happens after a reconnect, because it replaces all
// contents. The facade gets client, period, user and application before the labels, types and
// steps are read back from it.
void TBureauCheckListFrame::Init(const TBureauChecklistSettings& settings, TOperationTypeChooser chooser)
{
    TBureauOperationStatusFacadeTalk& status = OperationStatusFacadeTalk();
    const TVorakConnection* connection = VorakConnection();
    status.SetOrganisationNumber(settings.OrganisationNumber);
    status.SetPeriod(settings.PeriodStart, settings.PeriodEnd);
    // The name of the connected user takes precedence over the one in the settings.
    status.SetUserName(connection ? connection->UserName() : settings.UserName);
    status.SetApplicationId(connection ? connection->ApplicationId() : 0);
    ClientNumberLabel->setText(status.GetClientNumber());
    NameLabel->setText(status.GetClientName());
    FinancialYearLabel->setText(status.GetFinancialYear());
    const QString number = status.GetOrganisationNumber();
    SsnLabel->setText(number);
    // An empty number gives a warning but does not stop the filling.
    if (number.isEmpty())
        ShowMsg(TZOLMessageKind::Warning, 0,
                QString::fromUtf8("TBureauCheckListFrame.Init: Organisationsnumret är tomt. Kontrollera att rätt "
                                  "klient är vald."));
    FillOperations(-1);
    if (chooser && !m_types.empty()) {
        const int index = chooser(m_types);
        m_filling = true;
        // Of three types, an answer of 2 selects the last, while 3 or -1 falls back to index 0.
        // The flag keeps TypeChanged quiet, since the tree is filled once further down.
        OperationComboBox->setCurrentIndex(index >= 0 && index < int(m_types.size()) ? index : 0);
        m_filling = false;
    }
    UpdateYearButtons();
    FillTree();
    ChooseCurrentNode();
}

// Fills m_types and the combo box in step, so an index in one is valid in the other. With ids 4, 7
// and 9 and a keepId of 7, index 1 is selected; an id that is not in the list gives index 0.
void TBureauCheckListFrame::FillOperations(int keepId)
{
    m_filling = true;
    m_types.clear();
    OperationComboBox->clear();
    int keep = 0;
    for (const TBureauObject& type : OperationStatusFacadeTalk().GetOperationTypes()) {
        TOperationType entry{type.Fields.value(F::Id).toInt(), type.Fields.value(F::Flag).toInt() != 0,
                             type.Text(F::Name)};
        // Read before the push_back, when the size still equals the index this entry will get.
        if (entry.Id == keepId)
            keep = int(m_types.size());
        m_types.push_back(entry);
        OperationComboBox->addItem(entry.Name);
    }
    // Without types nothing is selected, and FillTree then leaves the tree empty.
    OperationComboBox->setCurrentIndex(m_types.empty() ? -1 : keep);
    m_filling = false;
}

void TBureauCheckListFrame::UpdateYearButtons()
{
    PrevYearBitBtn->setEnabled(OperationStatusFacadeTalk().CanGoPreviousYear());
    NextYearBitBtn->setEnabled(OperationStatusFacadeTalk().CanGoNextYear());
}

// Deletes all nodes and their data, so pointers to a node or from ItemData must not be kept across
// this call. The flag holds back ItemChanged, which would otherwise be called for the nodes being
// built.
void TBureauCheckListFrame::FillTree()
{
    m_filling = true;
    TreeView->clear();
    m_items.clear();
    const int index = OperationComboBox->currentIndex();
    if (index >= 0 && index < int(m_types.size())) {
        // GetOperations takes no type, so the type has to be selected in the facade first.
        OperationStatusFacadeTalk().SelectOperationType(m_types[size_t(index)].Id);
        for (const TBureauObject& item : OperationStatusFacadeTalk().GetOperations())
            AddItem(item, nullptr);
    }
    TreeView->expandAll();
    m_filling = false;
}

// Adds the step and then, recursively, its children, so m_items follows the order shown. A first
// step with two children gets the indexes 0, 1 and 2, and the next top step gets 3.
void TBureauCheckListFrame::AddItem(const TBureauObject& item, QTreeWidgetItem* parent)
{
    auto data = std::make_unique<TOperationBase>();
    data->Id = item.Fields.value(F::Id).toInt();
    data->Completed = item.Fields.value(F::Completed).toInt() != 0;
    data->NoCheckBox = item.Fields.value(F::NoCheckBox).toInt() != 0;
    data->Name = item.Text(F::Name);
    data->CompletedBy = CheckListAdministrator(item, F::CompletedBy);
    data->CompletedDate = item.Text(F::CompletedDate);
    data->Comment = item.Text(F::Comment);
    data->CommentedBy = CheckListAdministrator(item, F::CommentedBy);
    data->CommentDate = item.Text(F::CommentDate);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView);
    node->setText(0, data->Name);
    // The index is the size before the push_back below; storing it later would point one entry too
    // far.
    node->setData(0, kCheckListDataRole, int(m_items.size()));
    // Replaces Qt's default flags, which include the user-checkable one. CheckListTicked and
    // ChooseCurrentNode tell steps without a box by that flag.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (!data->NoCheckBox) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a box only once a check state is set, so even an open step gets one explicitly.
        node->setCheckState(0, data->Completed ? Qt::Checked : Qt::Unchecked);
    }
    if (!data->Comment.isEmpty())
        node->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogInfoView));
    node->setToolTip(0, CheckListHint(*data));
    // Moves the data away, so everything that reads it stands above. The object itself stays where
    // it is when the vector grows.
    m_items.push_back(std::move(data));
    for (const TBureauObject& child : BureauNestedObjects(item.Fields.value(F::Children), BureauKind::Operation))
        AddItem(child, node);
}

// Gives nullptr for a null item and for one without a valid index. The frame keeps ownership of
// the result.
TOperationBase* TBureauCheckListFrame::ItemData(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    bool ok = false;
    const int index = item->data(0, kCheckListDataRole).toInt(&ok);
    return ok && index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)].get() : nullptr;
}

// Goes by the order shown, parents before children. Take step P with children P1 and P2, then Q
// with child Q1. If just P1 is ticked, P2 is chosen. If just P is ticked, P1 and P2 count as done
// with it, and the choice goes on to Q and down to Q1.
void TBureauCheckListFrame::ChooseCurrentNode()
{
    const std::vector<QTreeWidgetItem*> nodes = CheckListNodes(TreeView);
    if (nodes.empty())
        return;
    int lastTicked = -1;
    for (int i = 0; i < int(nodes.size()); ++i) {
        if (CheckListTicked(nodes[size_t(i)]))
            lastTicked = i;
    }
    QTreeWidgetItem* found = nullptr;
    if (lastTicked < 0) {
        found = CheckListFirstLeaf(nodes.front());
    } else {
        for (size_t i = size_t(lastTicked) + 1; i < nodes.size() && !found; ++i) {
            if (!CheckListAncestorTicked(nodes[i]))
                found = CheckListFirstLeaf(nodes[i]);
        }
        // Nothing open follows the last tick, so the last node is taken for now.
        if (!found)
            found = nodes.back();
    }
    // Only that fallback can be ticked, since the other choices lie after the last tick or there
    // is no tick at all. The search then runs backwards for the nearest open box; if all are
    // ticked, the last node stays chosen.
    if (CheckListTicked(found)) {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            if (((*it)->flags() & Qt::ItemIsUserCheckable) && !CheckListTicked(*it)) {
                found = *it;
                break;
            }
        }
    }
    TreeView->setCurrentItem(found);
    TreeView->scrollToItem(found, QAbstractItemView::PositionAtCenter);
    TreeView->setFocus();
}

// Init chooses before the window is on screen; choosing again here scrolls and sets the focus in
// the visible tree.
void TBureauCheckListFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ChooseCurrentNode();
}

void TBureauCheckListFrame::TypeChanged()
{
    FillTree();
    UpdateYearButtons();
    ChooseCurrentNode();
}

// The facade moves to the other year first; the label, buttons, types and steps are then all read
// anew from it.
void TBureauCheckListFrame::ChangeYear(bool next)
{
    if (next)
        OperationStatusFacadeTalk().NextYear();
    else
        OperationStatusFacadeTalk().PreviousYear();
    FinancialYearLabel->setText(OperationStatusFacadeTalk().GetFinancialYear());
    UpdateYearButtons();
    const int index = OperationComboBox->currentIndex();
    // Keeps the type by id, because its position may differ in the new year's list. The id is read
    // before FillOperations clears m_types.
    FillOperations(index >= 0 && index < int(m_types.size()) ? m_types[size_t(index)].Id : -1);
    FillTree();
    ChooseCurrentNode();
}

void TBureauCheckListFrame::ItemChanged(QTreeWidgetItem* item)
{
    TOperationBase* data = ItemData(item);
    if (m_filling || !data || data->NoCheckBox)
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    // A change of tooltip or icon ends here, as the box still agrees with the stored state; only a
    // real tick reaches the server.
    if (ticked == data->Completed)
        return;
    Guarded([&] {
        // A tick the server refuses is taken back, so the box never shows what it did not store.
        if (OperationStatusFacadeTalk().SetCompleted(data->Id, ticked)) {
            // Updated after the server has accepted the tick, because this is the value later
            // changes are compared with and refused ones return to.
            data->Completed = ticked;
            return;
        }
        m_filling = true;
        item->setCheckState(0, data->Completed ? Qt::Checked : Qt::Unchecked);
        m_filling = false;
    });
}

// A node without a parent is presented as a step of its own, others as check points. Execute
// writes the new comment into the data, from which the tooltip is then rebuilt.
void TBureauCheckListFrame::EditNote()
{
    QTreeWidgetItem* item = TreeView->currentItem();
    TOperationBase* data = ItemData(item);
    if (!data)
        return;
    Guarded([&] {
        if (TBureauNotesForm::Execute(*data, item->parent() == nullptr, this))
            item->setToolTip(0, CheckListHint(*data));
    });
}

TBureauCheckListForm::TBureauCheckListForm(const TBureauChecklistSettings& settings, TOperationTypeChooser chooser,
                                           QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("BureauCheckListForm"));
    setWindowTitle(QString::fromUtf8("Förenklad statuslista"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    Frame = new TBureauCheckListFrame(this);
    layout->addWidget(Frame, 1);
    auto* buttons = new QHBoxLayout;
    CloseButton = new QPushButton(QString::fromUtf8("Stäng"), this);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Called from the frame's Guarded while the dialog runs. It stores the failure as plain
    // values, since the exception is gone once the handler ends, and reject makes exec return to
    // ShowBureauCheckList.
    Frame->OnFailure = [this](const std::exception& e) {
        const auto* own = dynamic_cast<const Exception*>(&e);
        FailureMessage = own ? own->Message() : QString::fromLocal8Bit(e.what());
        FailureWasOle = dynamic_cast<const EOleException*>(&e) != nullptr;
        reject();
    };
    resize(width(), 435);
    setMinimumHeight(276);
    // A failure here leaves the constructor as an exception instead of going to OnFailure, so no
    // dialog is shown.
    Frame->Init(settings, std::move(chooser));
}

void ShowBureauCheckList(const TBureauChecklistSettings& settings, TOperationTypeChooser chooser)
{
    TVorakConnection* connection = VorakConnection();
    // Having no connection gives the same message as having the feature switched off.
    if (!connection || !connection->IsBureauFeatureEnabled(QStringLiteral("ShowIKryss"))) {
        ShowMsg(TZOLMessageKind::Warning, kCheckListFeatureMessage,
                QString::fromUtf8("Funktionen är inte tillgänglig i denna version av %1.").arg(BureauServerName()));
        return;
    }
    if (!connection->EnsureLoggedIn())
        return;
    // The chooser is passed as a copy, because the second Init below needs it again.
    TBureauCheckListForm form(settings, chooser);
    form.exec();
    // Goes on only after a lost connection; a normal close leaves the message empty and ends here.
    if (form.FailureMessage.isEmpty() || !form.FailureWasOle)
        return;
    ShowMsg(TZOLMessageKind::Warning, kCheckListLostMessage,
            QString::fromUtf8("Programmet tappade anslutningen till %1 och försöker återansluta.")
                    .arg(BureauDatabaseName())
                + QStringLiteral("\n\nFelmeddelande:\n") + form.FailureMessage);
    BureauFacadeHandler().Connect(true);
    // The new status object knows neither client, period, user nor type: without them every tick
    // of the second showing would go nowhere.
    form.FailureMessage.clear();
    form.FailureWasOle = false;
    // The same form is filled and shown again. There is one reconnect per call: a loss during this
    // second showing closes the window and the function ends.
    form.Frame->Init(settings, chooser);
    form.exec();
}

#include "moc_BureauCheckList.cpp"
