/*
 * Edits a report expression together with the addresses its identifiers are bound to.
 * TExpressionForm works on a clone: the binding buttons change the clone at once and refill the
 * grid, while the text joins it only in TakeText after OK, before the whole clone is assigned
 * back. Adding or editing a binding opens TChangeAddressForm through EditZolAddress. That form
 * builds its lower part from the factory of the chosen address kind and reads the result through
 * the IAddressFrame interface of the frame. Cancel in either dialog leaves the caller's values as
 * they were.
 */
#include "docgen/ui/ExpressionDialogs.h"

#include "System/Data/AddressFrame.h"
#include "System/Data/ZolAddressManager.h"
#include "System/Data/ZolReportExprEval.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Creates a push button and gives it an object name only when one is passed.
QPushButton* ExpressionButton(QWidget* parent, const QString& caption, const QString& name = {})
{
    auto* button = new QPushButton(caption, parent);
    if (!name.isEmpty())
        button->setObjectName(name);
    return button;
}

} // namespace

// Bindings are edited on the clone, so Cancel needs no undo: the form and its clone are simply
// dropped.
TExpressionForm::TExpressionForm(const TZolReportExprEval& expression, QWidget* parent)
    : QDialog(parent), m_clone(expression.Clone())
{
    setWindowTitle(QStringLiteral("Edit expression"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QFormLayout;
    m_expressionEdit = new QLineEdit(expression.GetExpr(), this);
    m_expressionEdit->setObjectName(QStringLiteral("ExpressionEdit"));
    row->addRow(QStringLiteral("Expression"), m_expressionEdit);
    layout->addLayout(row);
    // The shortcut buttons insert text only in the evaluating mode, which no caller uses.
    auto* shortcuts = new QGridLayout;
    const QStringList captions{"&AnythingIn", "&IsEmpty", "&GetIntegerData", "GetFloatData", "GetStringData",
                               "GetBooleanData", "A&ND", "O&R", "NO&T", "&XOR", "&=", "<>", "&<", "&>", "<=", ">="};
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton* button = ExpressionButton(this, captions[i]);
        button->setEnabled(false);
        // Six buttons to a row: caption 7, "A&ND" being 6, lands in row 1, column 1.
        shortcuts->addWidget(button, i / 6, i % 6);
    }
    layout->addLayout(shortcuts);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("AddressGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Addr id"), QStringLiteral("Addr info")});
    m_grid->setColumnWidth(0, 100);
    m_grid->setColumnWidth(1, 250);
    // Cells cannot be typed in, because a binding is changed only through the address dialog; this
    // also leaves the double click free to open it.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid);
    auto* gridButtons = new QHBoxLayout;
    QPushButton* add = ExpressionButton(this, QStringLiteral("Add"), QStringLiteral("AddButton"));
    QPushButton* edit = ExpressionButton(this, QStringLiteral("Edit"), QStringLiteral("EditButton"));
    QPushButton* remove = ExpressionButton(this, QStringLiteral("Delete"), QStringLiteral("DeleteButton"));
    QPushButton* clear = ExpressionButton(this, QStringLiteral("C&lear"), QStringLiteral("ClearButton"));
    QPushButton* evaluate = ExpressionButton(this, QStringLiteral("E&valuate"));
    evaluate->setEnabled(false);
    for (QPushButton* button : {add, edit, remove, clear, evaluate})
        gridButtons->addWidget(button);
    layout->addLayout(gridButtons);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    auto* status = new QStatusBar(this);
    status->showMessage(QStringLiteral("Enter/modify expression..."));
    layout->addWidget(status);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(edit, &QPushButton::clicked, this, [this] { EditButtonClick(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { EditButtonClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
    // Clears the expression text only; the bindings in the grid stay.
    connect(clear, &QPushButton::clicked, m_expressionEdit, &QLineEdit::clear);
    FillGrid();
}

// Defaulted here, where TZolReportExprEval is complete, as unique_ptr needs the full type to
// delete the clone.
TExpressionForm::~TExpressionForm() = default;

// Rebuilds the grid from the clone, whose binding indexes equal the row numbers. It has to follow
// each change of the bindings, or CurrentBinding would point at the wrong one.
void TExpressionForm::FillGrid()
{
    const int count = m_clone->GetAddressCount();
    // Without bindings one blank row remains. Its cells are set anew, so that deleting the last
    // binding does not leave the old text standing.
    m_grid->setRowCount(std::max(count, 1));
    if (count == 0) {
        m_grid->setItem(0, 0, new QTableWidgetItem);
        m_grid->setItem(0, 1, new QTableWidgetItem);
    }
    for (int i = 0; i < count; ++i) {
        const TZolAddressRef address = m_clone->GetAddress(i);
        m_grid->setItem(i, 0, new QTableWidgetItem(m_clone->GetAddressId(i)));
        // A binding without an address shows its identifier and an empty caption.
        m_grid->setItem(i, 1, new QTableWidgetItem(address ? address->GetCaption() : QString()));
    }
}

// Gives the index of the selected binding, or -1 when no row is current or the current one is the
// blank row of an empty list: there row 0 is not below a count of 0.
int TExpressionForm::CurrentBinding() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_clone->GetAddressCount() ? row : -1;
}

void TExpressionForm::AddButtonClick()
{
    QString id;
    TZolAddressRef address;
    // A binding needs an address: an answer without one adds nothing.
    if (!EditZolAddress(true, id, false, address) || !address)
        return;
    m_clone->AddAddress(id, address);
    FillGrid();
}

void TExpressionForm::EditButtonClick()
{
    const int index = CurrentBinding();
    if (index < 0)
        return;
    // The dialog starts from the present values and works on local variables, so Cancel, or OK
    // with no address kind set, leaves the binding unchanged.
    QString id = m_clone->GetAddressId(index);
    TZolAddressRef address = m_clone->GetAddress(index);
    if (!EditZolAddress(true, id, false, address) || !address)
        return;
    m_clone->ReplaceAddress(index, id, address);
    FillGrid();
}

void TExpressionForm::DeleteButtonClick()
{
    const int index = CurrentBinding();
    if (index < 0)
        return;
    m_clone->DeleteAddress(index);
    FillGrid();
}

// Typing in the box does not reach the clone by itself. This must run before the clone is
// assigned, or the old expression text would be handed back.
void TExpressionForm::TakeText()
{
    m_clone->SetExpr(m_expressionEdit->text());
}

bool ExecuteExpressionDialog(TZolReportExprEval& expression)
{
    TExpressionForm form(expression, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    form.TakeText();
    expression.Assign(form.Clone());
    return true;
}

TChangeAddressForm::TChangeAddressForm(bool showAddressId, bool flag, QWidget* parent) : QDialog(parent), m_flag(flag)
{
    setWindowTitle(QStringLiteral("Address"));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QFormLayout;
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("AddressTypeComboBox"));
    // Entry 0 stands for no address, so factory i sits at entry i + 1. Load and AddressTypeChange
    // depend on this shift.
    m_type->addItem(QLatin1String(kNotSet));
    const TZolAddressManager& manager = GetZolAddressManager();
    for (int i = 0; i < manager.GetFactoryCount(); ++i)
        m_type->addItem(manager.GetFactory(i)->GetDescription());
    rows->addRow(QStringLiteral("Address type:"), m_type);
    m_providerId = new QLineEdit(this);
    m_providerId->setObjectName(QStringLiteral("ProviderIdEdit"));
    rows->addRow(QStringLiteral("Provider id:"), m_providerId);
    m_addressIdLabel = new QLabel(QStringLiteral("The address id (in expression):"), this);
    m_addressId = new QLineEdit(this);
    m_addressId->setObjectName(QStringLiteral("AddressIdEdit"));
    rows->addRow(m_addressIdLabel, m_addressId);
    // Without the identifier its row is left out, and the kind's frame takes its place.
    m_addressIdLabel->setVisible(showAddressId);
    m_addressId->setVisible(showAddressId);
    layout->addLayout(rows);
    m_area = new QWidget(this);
    m_areaLayout = new QVBoxLayout(m_area);
    m_areaLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why Load calls AddressTypeChange itself.
    connect(m_type, &QComboBox::activated, this, [this] { AddressTypeChange(); });
}

void TChangeAddressForm::Load(const QString& addressId, const TZolAddressRef& address)
{
    // Kept before AddressTypeChange runs, because the new frame is filled from m_address.
    m_address = address;
    m_addressId->setText(addressId);
    m_providerId->setText(address ? address->GetPageId() : QString());
    // Skips the "Not set" entry: the factory at index 2 is selected as entry 3, and a missing
    // address selects entry 0.
    m_type->setCurrentIndex(address ? GetZolAddressManager().IndexOfFactoryFor(*address) + 1 : 0);
    AddressTypeChange();
}

// Swaps the editing frame for the one of the selected kind. m_address keeps the loaded address
// throughout, so going to another kind and back shows it again, though edits made in a deleted
// frame are lost.
void TChangeAddressForm::AddressTypeChange()
{
    // Both pointers refer to the same frame, so the interface is cleared along with it;
    // ResultAddress would otherwise call into a deleted object.
    m_frameInterface = nullptr;
    delete m_frame;
    m_frame = nullptr;
    const int index = m_type->currentIndex();
    if (index <= 0)
        return;
    const TZolAddressFactory* factory = GetZolAddressManager().GetFactory(index - 1);
    m_frame = factory->CreateEditFrame(m_area);
    // A kind without an edit frame leaves the interface null, and ResultAddress then gives no
    // address.
    if (!m_frame)
        return;
    m_frame->setParent(m_area);
    m_areaLayout->addWidget(m_frame);
    // Needed because a widget that gets a new parent is hidden by Qt.
    m_frame->show();
    // The factory returns a plain widget; a frame that does not implement IAddressFrame gives null
    // here and is shown without being filled or read.
    m_frameInterface = dynamic_cast<IAddressFrame*>(m_frame);
    // A frame shows only an address of its own kind; after a change of kind it starts empty.
    if (m_frameInterface)
        m_frameInterface->SetAddress(m_address && factory->MatchesAddress(*m_address) ? m_address : TZolAddressRef(),
                                     m_flag);
}

TZolAddressRef TChangeAddressForm::ResultAddress() const
{
    return m_type->currentIndex() > 0 && m_frameInterface ? m_frameInterface->GetAddress() : TZolAddressRef();
}

// Shows the address dialog and writes to addressId and address only after OK. A true answer can
// still come with no address, so callers that need one must test it as well.
bool EditZolAddress(bool showAddressId, QString& addressId, bool flag, TZolAddressRef& address)
{
    TChangeAddressForm form(showAddressId, flag, QApplication::activeWindow());
    form.Load(addressId, address);
    if (form.exec() != QDialog::Accepted)
        return false;
    address = form.ResultAddress();
    if (address) {
        // The provider id is edited in this dialog and not in the kind's frame, so it is put on
        // the address after the frame has delivered it.
        address->SetPageId(form.ProviderIdEdit()->text());
        // With the identifier row hidden, its box still holds the text given to Load, and that
        // text comes back.
        addressId = form.AddressIdEdit()->text();
    } else {
        addressId.clear();
    }
    return true;
}

#include "moc_ExpressionDialogs.cpp"
