/*
 * Holds the dialogs for adding a cash-flow row and for picking a source row from the income or
 * balance layout, together with the key filter and text conversion for an amount field. In the add
 * dialog, the selected row decides which kinds are enabled, and NewRow turns the checked kind and
 * the caption into a row object for the caller. In the pick dialog, TGetRmRow first gathers the
 * rows, then the form lists them and maps the current list line back to a row by its index. The
 * key filter stands on its own and works on whichever line edits it is installed on.
 */
#include "tables/ui/CfLayoutDialogs.h"

#include "System/Base/HelpSystem.h"
#include "group/BalansAvsInd.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"
#include "platform/FormatSettings.h"
#include "tables/VnCashFlowRowManager.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kNewHeading = QStringLiteral("Ny rubrik");
const QString kNewSum = QStringLiteral("Ny summa");
const QString kNewRow = QStringLiteral("Ny rad");
const QString kAddRowHelpTopic = QStringLiteral("Lägg_till_rad_kassaflöde");

bool IsAmountKind(int kind)
{
    return kind == kCfAmount || kind == kCfImport || kind == kCfDifference;
}

QString DefaultCaption(int kind)
{
    if (kind == kCfHeader)
        return kNewHeading;
    if (kind == kCfSum || kind == kCfTotalSum)
        return kNewSum;
    return kNewRow;
}

// Appends the rows that are of at least one of the given types, in the order NextRow yields them.
// The root itself is never tested, because the walk starts at its successor. A null layout adds
// nothing.
template <class... Kinds>
void CollectRows(TVnRowManager* layout, std::vector<TRMRow*>& out)
{
    if (!layout)
        return;
    for (TRMRow* row = layout->Root()->NextRow(); row; row = row->NextRow()) {
        if ((dynamic_cast<Kinds*>(row) || ...))
            out.push_back(row);
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TCfAddRowForm

std::vector<int> TCfAddRowForm::OfferedKinds(const TVnCashflowRow* selected)
{
    // These three kinds are offered whatever is selected, which lets the constructor check the
    // heading button without testing that it is enabled.
    std::vector<int> kinds{kCfHeader, kCfSum, kCfTotalSum};
    // No selection counts as kCfCustom, so only the three group kinds are offered then.
    const int kind = selected ? selected->RowType() : kCfCustom;
    const bool amounts = kind != kCfCustom && kind != kCfSum && kind != kCfTotalSum;
    if (amounts)
        kinds.insert(kinds.end(), {kCfImport, kCfDifference, kCfAmount});
    const TRMRow* parent = selected ? selected->GetParentRow() : nullptr;
    // Collections are not offered inside a collection: a selected kCfAmount row whose parent is a
    // kCfCollection gets the three group kinds and the three amount kinds, six in all, but not
    // kCfCollection.
    const bool inCollection = IsAmountKind(kind) && parent && parent->RowType() == kCfCollection;
    if (amounts && kind != kCfCollection && !inCollection)
        kinds.push_back(kCfCollection);
    return kinds;
}

TCfAddRowForm::TCfAddRowForm(TVnCashflowRow* selected, QWidget* parent) : QDialog(parent), m_selected(selected)
{
    setWindowTitle(QStringLiteral("Lägg till rad"));
    auto* groups = new QHBoxLayout();
    auto* groupRows = new QGroupBox(QStringLiteral("Grupprader "), this);
    auto* balanceRows = new QGroupBox(QStringLiteral("Saldorader "), this);
    auto* groupLayout = new QVBoxLayout(groupRows);
    auto* balanceLayout = new QVBoxLayout(balanceRows);
    const std::pair<int, const char*> kinds[] = {
        {kCfHeader, "&Rubrik"},   {kCfSum, "&Delsumma"},         {kCfTotalSum, "&Totalsumma"},
        {kCfImport, "T&extrad"}, {kCfDifference, "&Förändring"}, {kCfAmount, "&Manuellt belopp"},
        {kCfCollection, "R&ubriksumma"}};
    const std::vector<int> offered = OfferedKinds(selected);
    for (const auto& [kind, caption] : kinds) {
        auto* button = new QRadioButton(QString::fromUtf8(caption), this);
        const bool group = kind == kCfHeader || kind == kCfSum || kind == kCfTotalSum;
        (group ? groupLayout : balanceLayout)->addWidget(button);
        // Kinds that are not offered stay visible but disabled, so the dialog keeps the same
        // layout for every selection.
        button->setEnabled(std::find(offered.begin(), offered.end(), kind) != offered.end());
        // The init-capture makes a real variable of kind, since C++17 does not let a lambda
        // capture a structured binding directly. The slot uses m_caption, which is created further
        // down, so no button may be checked inside this loop.
        connect(button, &QRadioButton::toggled, this, [this, kind = kind](bool on) {
            if (on)
                KindChosen(kind);
        });
        m_kinds[kind] = button;
    }
    groups->addWidget(groupRows);
    groups->addWidget(balanceRows);
    auto* captionLabel = new QLabel(QStringLiteral("R&adrubrik:"), this);
    m_caption = new QLineEdit(kNewHeading, this);
    captionLabel->setBuddy(m_caption);
    auto* buttons = new QDialogButtonBox(this);
    m_create = buttons->addButton(QStringLiteral("&Skapa"), QDialogButtonBox::AcceptRole);
    m_create->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(kAddRowHelpTopic); });
    // An empty caption cannot be confirmed. textChanged also fires when KindChosen sets the text,
    // so the button follows both typed and default captions.
    connect(m_caption, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_create->setEnabled(!text.isEmpty()); });
    auto* main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addWidget(captionLabel);
    main->addWidget(m_caption);
    main->addWidget(buttons);
    // This comes last because checking the button runs KindChosen, which needs m_caption, and may
    // in turn reach m_create.
    m_kinds[kCfHeader]->setChecked(true);
}

// Returns null for a kind that has no button in the dialog.
QRadioButton* TCfAddRowForm::KindButton(int kind) const
{
    const auto found = m_kinds.find(kind);
    return found == m_kinds.end() ? nullptr : found->second;
}

// Replaces the caption only while it still equals one of the three defaults, so text the user
// typed survives a change of kind. For example, "Ny rubrik" becomes "Ny summa" when kCfSum is
// chosen, while "Kassa" stays.
void TCfAddRowForm::KindChosen(int kind)
{
    const QString text = m_caption->text();
    if (text == kNewHeading || text == kNewSum || text == kNewRow)
        m_caption->setText(DefaultCaption(kind));
}

int TCfAddRowForm::ChosenKind() const
{
    for (const auto& [kind, button] : m_kinds) {
        if (button->isChecked())
            return kind;
    }
    return kCfHeader;
}

// Hands ownership of the new row to the caller; this method only constructs it and sets its
// caption, without choosing a position for it. The row gets the selected row's manager, or null
// when nothing is selected.
std::unique_ptr<TVnCashflowRow> TCfAddRowForm::NewRow() const
{
    TRowManager* owner = m_selected ? m_selected->GetRowManager() : nullptr;
    std::unique_ptr<TVnCashflowRow> row;
    switch (ChosenKind()) {
    case kCfSum: row = std::make_unique<TVnSumCfRow>(owner); break;
    case kCfTotalSum: row = std::make_unique<TVnTotalsumCfRow>(owner); break;
    case kCfImport: row = std::make_unique<TVnImportCfRow>(owner); break;
    case kCfDifference: row = std::make_unique<TVnDifferenceCFRow>(owner); break;
    case kCfAmount: row = std::make_unique<TVnAmountCfRow>(owner); break;
    case kCfCollection: row = std::make_unique<TVnCollectionCfRow>(owner); break;
    default: row = std::make_unique<TVnHeaderCfRow>(owner); break;
    }
    row->SetCaption(m_caption->text());
    return row;
}

void TCfAddRowForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(kAddRowHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// TGetRmRow, TGetRmRowForm

TGetRmRow::TGetRmRow(IGroupRoot* root)
{
    if (!root)
        return;
    CollectRows<TResultatSaldoRad, TResultatSummaRad>(root->IncomeLayout(), m_income);
    CollectRows<TBalansSaldoRad, TBalansSummaRad>(root->BalanceLayout(), m_balance);
}

TGetRmRowForm::TGetRmRowForm(const TGetRmRow& rows, QWidget* parent) : QDialog(parent), m_rows(rows)
{
    setWindowTitle(QStringLiteral("Välj rad"));
    auto* box = new QGroupBox(QStringLiteral("Koppla rad till kassaflöde "), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* text = new QLabel(QStringLiteral("Välj först om raden ska hämtas från resultat- eller balanstablån. "
                                           "Markera därefter den rad du vill hämta från."),
                            box);
    text->setWordWrap(true);
    m_income = new QRadioButton(QStringLiteral("Resultat"), box);
    m_balance = new QRadioButton(QStringLiteral("Balans"), box);
    m_list = new QListWidget(box);
    boxLayout->addWidget(text);
    auto* radios = new QHBoxLayout();
    radios->addWidget(m_income);
    radios->addWidget(m_balance);
    boxLayout->addLayout(radios);
    boxLayout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Välj"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* main = new QVBoxLayout(this);
    main->addWidget(box, 1);
    main->addWidget(buttons);
    m_income->setChecked(true);
    // Connecting one button is enough: the two share a parent and exclude each other, so m_income
    // toggles on a switch in either direction. The connection is made after setChecked so that the
    // first fill happens once, through the explicit call below.
    connect(m_income, &QRadioButton::toggled, this, [this] { Fill(); });
    Fill();
    resize(420, 480);
}

void TGetRmRowForm::Fill()
{
    // Adds exactly one item per row and in vector order, because SelectedRow uses the list index
    // directly as the vector index. Sorting or filtering the items here would make it return the
    // wrong row.
    m_list->clear();
    for (TRMRow* row : m_income->isChecked() ? m_rows.IncomeRows() : m_rows.BalanceRows()) {
        // Each caption stands at its level's indentation.
        const QString indent(std::max(0, row->Level()) * 2, u' ');
        // Two spaces per level: level 3 gives six spaces, and a negative level is treated as 0.
        m_list->addItem(indent + row->Caption());
    }
}

TRMRow* TGetRmRowForm::SelectedRow() const
{
    const int index = m_list->currentRow();
    const std::vector<TRMRow*>& rows = m_income->isChecked() ? m_rows.IncomeRows() : m_rows.BalanceRows();
    // currentRow is -1 when no line is current, which gives null here, so callers must handle a
    // confirmed dialog without a row.
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// "UB:"

double UbTextValue(const QString& text)
{
    // The result of ReadScreenAmount is not examined, so value starts at 0 to be defined even if
    // nothing is written to it.
    double value = 0;
    ReadScreenAmount(text, value);
    return value;
}

QString UbValueText(double value)
{
    return ScreenEditAmount(value, 2);
}

// Decides whether a key may go on to the field, and for a minus sign also prepares the field. It
// does not insert the character; the line edit does that when it handles the key afterwards.
bool TUbKeyFilter::Accept(QLineEdit& edit, QChar key)
{
    if (key.isDigit() || key == u'\b')
        return true;
    const QString text = edit.text();
    const QChar decimal = vn::FormatSettings::Current().DecimalSeparator;
    // The separator comes from the current format settings, and a second one is refused.
    if (key == decimal)
        return !text.contains(decimal);
    if (key != u'-' || text.contains(u'-'))
        return false;
    // A text that reads as zero is removed so that the minus starts a new number. Otherwise the
    // cursor moves to the front, so a minus typed at the end of "125" gives "-125".
    if (UbTextValue(text) == 0)
        edit.clear();
    edit.setCursorPosition(0);
    return true;
}

bool TUbKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only a single printable character is checked. Keys without text, such as arrows, and
        // control characters such as Tab pass through untouched. Returning true consumes the
        // event, so the field never sees a refused key.
        if (text.size() == 1 && text.at(0).isPrint() && !Accept(*edit, text.at(0)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_CfLayoutDialogs.cpp"
