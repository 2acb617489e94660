/*
 * Builds the window in which the cash-flow layout is edited: a row list on the left, tabs with the
 * selected row's details and the value scale on the right, and a toolbar above. The list holds no
 * rows of its own; its model, painting and moves ask the row manager or the document through
 * lambdas that allow for either being null. A new current row brings up its details, and edits
 * there mark the form changed until they are applied or undone. The widgets must all exist before
 * a document is shown, so both constructors build first. Controls, detail pages and actions are
 * kept in maps, by name or by row kind.
 */
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/SidewaysBody.h"

#include "group/GroupRoot.h"
#include "group/VnRowManager.h"
#include "group/VnShellHooks.h"
#include "platform/Messages.h"
#include "tables/CashFlowDocumentNavigators.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/ui/CfLayoutDialogs.h"
#include "tables/ui/CfRowList.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kCfListRowHeight = 17;
// Key of the empty detail page in m_pageOf. It shares that map with the row kinds, so no kind may
// have this value.
constexpr int kCfCustomPage = -1;

// The row kinds whose details are a caption and nothing more. BuildDetails makes one page for each
// entry, so another kind of this sort needs an entry here and a case in PrefixOf.
const std::pair<int, const char*> kCaptionPages[] = {
    {kCfHeader, "Rubrikrad:"}, {kCfSum, "Delsumma:"}, {kCfTotalSum, "Totalsumma:"}, {kCfCollection, "Rubriksumma:"}};

// First part of the control names in m_controls: kCfSum gives "Sum", so its caption edit is found
// as "SumCaption". BuildDetails and BuildLinkPage write "Amount", "Import" and "Difference" out
// themselves, so a prefix changed here must be changed there too.
QString PrefixOf(int kind)
{
    switch (kind) {
    case kCfHeader: return QStringLiteral("Header");
    case kCfSum: return QStringLiteral("Sum");
    case kCfTotalSum: return QStringLiteral("TotalSum");
    case kCfCollection: return QStringLiteral("Collection");
    case kCfAmount: return QStringLiteral("Amount");
    case kCfImport: return QStringLiteral("Import");
    case kCfDifference: return QStringLiteral("Difference");
    default: return QStringLiteral("Custom");
    }
}
} // namespace

std::function<TRMRow*(IGroupRoot* root)> TCashFlowRMForm::ChooseRowDialog;

// m_document and m_layout are still null while BuildForm runs, which is why the callbacks set up
// there test them on each call instead of capturing them.
TCashFlowRMForm::TCashFlowRMForm(QWidget* owner, TVnCashFlowRMDoc* document) : TProtoMonitor(owner)
{
    BuildForm();
    ShowDocument(document);
}

// The same form placed in a host widget, under a monitor name of its own; building and showing go
// the same way.
TCashFlowRMForm::TCashFlowRMForm(QWidget* owner, TVnCashFlowRMDoc* document, QWidget* host)
    : TProtoMonitor(owner, nullptr, QStringLiteral("VnCashFlowRMMonitor"), host)
{
    BuildForm();
    ShowDocument(document);
}

TCashFlowRMForm::~TCashFlowRMForm()
{
    // The widgets going away move the focus; the form is no longer there to apply anything.
    disconnect(m_focusWatch);
    // The current row is handed back to the document only while the base class still holds that
    // same document, so a form that has let go of it does not call into it.
    if (m_document && Group() == m_document)
        m_document->SetSelectedRowFromView(CurrentIndex());
}

// ---------------------------------------------------------------------------------------------
// The form

void TCashFlowRMForm::BuildForm()
{
    setWindowTitle(QStringLiteral("Avsnittsindelning - kassaflöde"));
    m_toolBar = new QToolBar(this);
    m_switch = new QComboBox(m_toolBar);
    m_switch->addItems({QStringLiteral("Resultaträkning"), QStringLiteral("Balansräkning"), QStringLiteral("Kassaflöde")});
    m_switch->setCurrentIndex(2);
    m_toolBar->addWidget(m_switch);
    // activated comes only from a choice by the user, so setting the index in code never starts a
    // switch to another statement.
    connect(m_switch, &QComboBox::activated, this, &TCashFlowRMForm::SwitchChosen);

    auto* listPanel = new QWidget(this);
    m_listPanel = listPanel;
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout();
    heading->addWidget(new QLabel(QStringLiteral("Avsnittsindelning"), listPanel), 1);
    heading->addWidget(new QLabel(QStringLiteral("UB"), listPanel));
    listLayout->addLayout(heading);
    m_list = new TCfRowListView(listPanel);
    // The row count is asked for on each call, so the model follows a changed m_layout without
    // being rebuilt. With no layout the list is empty.
    m_model = new TCfRowListModel([this] { return m_layout ? m_layout->VisibleRowCount() : 0; }, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TCfRowDelegate(
        [this](int index, const QRect& rect, int state, QPainter* canvas) {
            if (m_layout)
                m_layout->DrawRow(index, rect, state, canvas);
        },
        kCfListRowHeight, m_list));
    // The delegate gives all rows the one height kCfListRowHeight, so the view may measure one row
    // and use that for the rest. Rows of differing height would be laid out wrongly with this set.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->CanMove = [this](int target, int dragged) { return m_layout ? int(m_layout->CanMove(target, dragged)) : 0; };
    // A drop moves the row through the document, which marks the group changed.
    m_list->MoveRow = [this](int target, int dragged, int zone) {
        return m_document ? m_document->MoveRow(target, dragged, zone) : -1;
    };
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(m_list, 1);
    // The actions are brought up to date before the menu opens, so its entries are enabled for the
    // row as it is now. m_popup is created later, in BuildActions, and is read only when the menu
    // is asked for.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateActions();
        m_popup->popup(m_list->viewport()->mapToGlobal(at));
    });

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(BuildDetails(), QStringLiteral("Detaljuppgifter"));
    m_tabs->addTab(BuildSettings(), QStringLiteral("Inställningar"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(listPanel);
    splitter->addWidget(m_tabs);
    // QSplitter weighs these factors by the widgets' initial sizes, so 3 and 2 favour the list
    // without fixing a split of 60 to 40.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // Dragged to nothing, the list would hide the captions and amounts the user edits.
    splitter->setChildrenCollapsible(false);
    m_body = MakeSidewaysBody(splitter, this);
    // The amounts stand at the list's right edge however its width changes, by the window or by
    // the splitter.
    m_list->viewport()->installEventFilter(this);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_toolBar);
    main->addWidget(m_body, 1);
    // The toolbar shows things in the order they are added: the statement switch, then the row
    // actions, then the type box. Moving this call would move the buttons.
    BuildActions();
    m_typeBox = new QComboBox(m_toolBar);
    m_typeBox->addItems({QStringLiteral("Kostnadslagsindelad"), QStringLiteral("Funktionsindelad")});
    m_typeBox->setEnabled(false);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_typeBox);
    // setModel gives the view a new selection model, so this connection must come after it and
    // would have to be made again if the list got another model. While m_showing is set the
    // details are left alone, but the actions are still updated.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_showing)
            ShowDetails();
        UpdateActions();
    });
    // An edit of the details is applied when the focus leaves them for another control of the
    // window, as "&Verkställ" applies it: a click on another row, the list or the toolbar keeps
    // what was typed. A dialog of their own ("Koppla") or another window taking the focus is no
    // leaving.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // old or now is null when the application loses or regains the focus, and then nothing is
        // applied. The apply and undo buttons lie inside m_details, so a click on undo does not
        // first apply the edits it is meant to drop.
        if (old && now && old->window() == now->window() && m_details->isAncestorOf(old)
            && !m_details->isAncestorOf(now))
            Apply();
    });
}

// Makes one stacked page for each row kind, with the apply and undo buttons below shared by them
// all. Each page is entered in m_pageOf and its controls in m_controls, where other methods can
// find them.
QWidget* TCashFlowRMForm::BuildDetails()
{
    auto* details = new QWidget(this);
    m_details = details;
    m_pages = new QStackedWidget(details);
    for (const auto& [kind, label] : kCaptionPages) {
        auto* page = new QWidget(m_pages);
        auto* layout = new QFormLayout(page);
        auto* edit = new QLineEdit(page);
        layout->addRow(QString::fromUtf8(label), edit);
        m_controls[PrefixOf(kind) + QStringLiteral("Caption")] = edit;
        // textEdited is sent for typing but not for setText, so filling the field from a row does
        // not count as a change.
        connect(edit, &QLineEdit::textEdited, this, &TCashFlowRMForm::SetChanged);
        m_pageOf[kind] = page;
        m_pages->addWidget(page);
    }
    auto* amount = new QWidget(m_pages);
    auto* amountLayout = new QFormLayout(amount);
    auto* amountCaption = new QLineEdit(amount);
    auto* ub = new QLineEdit(amount);
    ub->installEventFilter(new TUbKeyFilter(ub));
    amountLayout->addRow(QStringLiteral("Manuellt belopp:"), amountCaption);
    amountLayout->addRow(QStringLiteral("UB:"), ub);
    m_controls[QStringLiteral("AmountCaption")] = amountCaption;
    m_controls[QStringLiteral("UbEdit")] = ub;
    for (QLineEdit* edit : {amountCaption, ub})
        connect(edit, &QLineEdit::textEdited, this, &TCashFlowRMForm::SetChanged);
    m_pageOf[kCfAmount] = amount;
    m_pages->addWidget(amount);
    m_pageOf[kCfImport] = BuildLinkPage(QStringLiteral("Textrad:"), true);
    m_pageOf[kCfDifference] = BuildLinkPage(QStringLiteral("Förändring:"), false);
    m_pageOf[kCfCustomPage] = new QWidget(m_pages);
    // The enumerators are cast because a braced list in a range-for needs elements of a single
    // type, and kCfCustomPage is a plain int.
    for (int kind : {int(kCfImport), int(kCfDifference), kCfCustomPage})
        m_pages->addWidget(m_pageOf[kind]);

    auto* apply = new QPushButton(QStringLiteral("&Verkställ"), details);
    apply->setToolTip(QStringLiteral("Uppdatera ändrad rad"));
    auto* undo = new QPushButton(QStringLiteral("Å&ngra"), details);
    undo->setToolTip(QStringLiteral("Återställ senast ändring"));
    m_controls[QStringLiteral("ApplyButton")] = apply;
    m_controls[QStringLiteral("UndoButton")] = undo;
    connect(apply, &QPushButton::clicked, this, &TCashFlowRMForm::Apply);
    connect(undo, &QPushButton::clicked, this, &TCashFlowRMForm::Undo);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(undo);
    auto* layout = new QVBoxLayout(details);
    layout->addWidget(m_pages);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return details;
}

// Builds the page of a linked row, which takes its value from a statement row or from a form
// field. The import and difference pages are alike except for the IB check box, and the prefix
// keeps their controls apart in m_controls. The caller adds the page to the stack.
QWidget* TCashFlowRMForm::BuildLinkPage(const QString& captionLabel, bool import)
{
    const QString prefix = import ? QStringLiteral("Import") : QStringLiteral("Difference");
    auto* page = new QWidget(m_pages);
    auto* layout = new QGridLayout(page);
    auto* caption = new QLineEdit(page);
    // Radio buttons with the same parent exclude each other, so the two on this page form a pair
    // without a button group and do not affect the pair on the other link page.
    auto* rowRadio = new QRadioButton(QStringLiteral("Hämta rad från vantroltablån:"), page);
    auto* rowEdit = new QLineEdit(page);
    // The row is picked with the link button, never typed, so the edit only displays it.
    rowEdit->setReadOnly(true);
    auto* link = new QPushButton(QStringLiteral("Koppla"), page);
    auto* fieldRadio = new QRadioButton(QStringLiteral("Hämta kompletteringsrad:"), page);
    auto* fields = new QComboBox(page);
    fields->setMaxVisibleItems(16);
    auto* sign = new QCheckBox(QStringLiteral("Byt tecken"), page);
    layout->addWidget(new QLabel(captionLabel, page), 0, 0);
    layout->addWidget(caption, 0, 1, 1, 2);
    layout->addWidget(rowRadio, 1, 0, 1, 3);
    layout->addWidget(rowEdit, 2, 0, 1, 2);
    layout->addWidget(link, 2, 2);
    layout->addWidget(fieldRadio, 3, 0, 1, 3);
    layout->addWidget(fields, 4, 0, 1, 3);
    // First free grid row. With the IB box, that takes row 5, the sign box row 6 and the stretch
    // row 7; without it the sign box is in row 5 and the stretch in row 6.
    int next = 5;
    if (import) {
        auto* ib = new QCheckBox(QStringLiteral("Hämta IB"), page);
        layout->addWidget(ib, next++, 0, 1, 3);
        m_controls[prefix + QStringLiteral("IbCheck")] = ib;
        connect(ib, &QCheckBox::clicked, this, &TCashFlowRMForm::SetChanged);
    }
    layout->addWidget(sign, next, 0, 1, 3);
    layout->setRowStretch(next + 1, 1);
    m_controls[prefix + QStringLiteral("Caption")] = caption;
    m_controls[prefix + QStringLiteral("LinkRowRadio")] = rowRadio;
    m_controls[prefix + QStringLiteral("LinkFieldRadio")] = fieldRadio;
    m_controls[prefix + QStringLiteral("RowEdit")] = rowEdit;
    m_controls[prefix + QStringLiteral("KopplaButton")] = link;
    m_controls[prefix + QStringLiteral("FieldBox")] = fields;
    m_controls[prefix + QStringLiteral("SignCheck")] = sign;
    // Like textEdited, clicked and activated are sent for the user's actions only, so checking a
    // box or choosing an entry in code leaves the form unchanged. toggled or currentIndexChanged
    // would not keep to that.
    connect(caption, &QLineEdit::textEdited, this, &TCashFlowRMForm::SetChanged);
    connect(sign, &QCheckBox::clicked, this, &TCashFlowRMForm::SetChanged);
    connect(fields, &QComboBox::activated, this, &TCashFlowRMForm::SetChanged);
    for (QRadioButton* radio : {rowRadio, fieldRadio})
        connect(radio, &QRadioButton::clicked, this, [this] {
            LinkSideChosen();
            SetChanged();
        });
    connect(link, &QPushButton::clicked, this, &TCashFlowRMForm::LinkClicked);
    return page;
}

QWidget* TCashFlowRMForm::BuildSettings()
{
    auto* settings = new QWidget(this);
    auto* box = new QGroupBox(QStringLiteral("Visa "), settings);
    auto* boxLayout = new QVBoxLayout(box);
    m_scaleGroup = new QButtonGroup(this);
    const char* const captions[] = {"Saldon i kronor", "Saldon i tusental kronor", "Saldon i miljoner kronor"};
    // The loop index becomes the button's id and so the scale: 0 for kronor, 1 for thousands, 2
    // for millions. ScaleChosen receives this id and ScaleButton looks it up, so the order of the
    // captions matters.
    for (int scale = 0; scale < 3; ++scale) {
        auto* radio = new QRadioButton(QString::fromUtf8(captions[scale]), box);
        m_scaleGroup->addButton(radio, scale);
        boxLayout->addWidget(radio);
    }
    connect(m_scaleGroup, &QButtonGroup::idClicked, this, &TCashFlowRMForm::ScaleChosen);
    auto* layout = new QVBoxLayout(settings);
    layout->addWidget(box);
    layout->addStretch(1);
    return settings;
}

void TCashFlowRMForm::BuildActions()
{
    // Makes an action that runs a document command on the current row. The name serves both as
    // object name and as key in m_actions.
    auto add = [this](const char* name, const char* caption, const char* key, bool (TVnCashFlowRMDoc::*command)()) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        // The shortcut works while the focus is in this form or a child of it, so another view
        // open in the same window can use the same keys. It needs the action to be added to the
        // form itself, not just to the toolbar or menu.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, command] {
            // Without a document or a current row the command is skipped. The command's bool
            // result is not used; the actions are updated either way.
            if (m_document && CurrentIndex() >= 0)
                (m_document->*command)();
            UpdateActions();
        });
        m_actions[QLatin1String(name)] = action;
        return action;
    };
    QAction* addRow = add("AddRowAction", "&Lägg till rad...", "Ctrl+Ins", &TVnCashFlowRMDoc::AddRow);
    QAction* deleteRow = add("DeleteRowAction", "&Ta bort rad", "Ctrl+Del", &TVnCashFlowRMDoc::DeleteRow);
    QAction* up = add("MoveUpAction", "&Flytta upp rad", "Ctrl+Up", &TVnCashFlowRMDoc::MoveRowUp);
    QAction* down = add("MoveDownAction", "F&lytta ner rad", "Ctrl+Down", &TVnCashFlowRMDoc::MoveRowDown);
    m_toolBar->addSeparator();
    // Toolbar and popup menu share the same action objects, so enabling or disabling one takes
    // effect in both.
    m_toolBar->addActions({up, down, addRow, deleteRow});
    m_popup = new QMenu(this);
    m_popup->addActions({addRow, deleteRow});
    m_popup->addSeparator();
    m_popup->addActions({down, up});
}

QAction* TCashFlowRMForm::Action(const QString& name) const
{
    // find is used because operator[] would add an empty entry for an unknown name; here such a
    // name gives nullptr.
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

// Returns the control as a plain QWidget, nullptr for an unknown name, so the caller casts it to
// the type it expects.
QWidget* TCashFlowRMForm::Control(const QString& name) const
{
    const auto found = m_controls.find(name);
    return found == m_controls.end() ? nullptr : found->second;
}

QRadioButton* TCashFlowRMForm::ScaleButton(int scale) const
{
    // An id outside 0 to 2 has no button; the cast passes that null on.
    return qobject_cast<QRadioButton*>(m_scaleGroup->button(scale));
}

#include "moc_CashFlowRMForm.cpp"
