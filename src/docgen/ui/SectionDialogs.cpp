/*
 * Runs the modal dialogs for a section's settings and for a single field address, and holds the
 * logic of the condition edit. ExecuteSectionSettingDialog fills a form from the caller's
 * variables and writes them back only after OK, so Cancel leaves them as they were. A condition
 * lives either in an expression object or in the text of the edit; whether m_expression is set
 * decides which, and typing, the "..." button and reading the condition all depend on it. The
 * condition and loop buttons can both open the field dialog on top of the settings form.
 */
#include "docgen/ui/SectionDialogs.h"

#include "System/Base/MessageDialogs.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/ExpressionDialogs.h"
#include "docgen/ui/FieldSettingFrame.h"
#include "System/Data/ZolReportExprEval.h"
#include "System/Data/ui/ExprEditClipboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QHBoxLayout* SectionDialogRowWithButton(QLineEdit* edit, QPushButton* button)
{
    // Measured in the button's own font, so the button stays just wider than its dots at any font
    // size.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

// The edit is the QObject parent, so this helper is deleted together with the edit and the form
// never deletes it.
TConditionExprEdit::TConditionExprEdit(QLineEdit* edit) : QObject(edit), m_edit(edit)
{
    // The owning pointer itself is handed over, not the object: it is still null here and is
    // replaced whenever a condition is set.
    HookExprEditClipboard(m_edit, m_expression);
    m_edit->installEventFilter(this);
}

// Defined here because the header only forward-declares the expression class, and unique_ptr needs
// the full type to delete it.
TConditionExprEdit::~TConditionExprEdit() = default;

// While an expression is held, keys that would change the text are swallowed, or the text would no
// longer match the expression. Arrow keys carry no text and still move the caret.
bool TConditionExprEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && m_expression && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tested first because a shortcut such as Ctrl+C can carry a control character as its text
        // and would otherwise be swallowed with the typing.
        const bool clipboard = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
                               key->matches(QKeySequence::Cut);
        if (!clipboard && (!key->text().isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// The old expression is dropped first, so a plain condition never leaves an earlier one in force.
// If no expression comes out of the names, the edit shows the condition just as it was given.
void TConditionExprEdit::SetCondition(const QString& condition)
{
    TTkXMLAddressManager addresses;
    const QString names = addresses.DescriptionsToNames(condition);
    m_expression.reset();
    if (!names.isEmpty())
        m_expression = addresses.CreateExprEval(names);
    m_edit->setText(m_expression ? m_expression->GetExpr() : condition);
}

QString TConditionExprEdit::Condition() const
{
    // With an expression the edit's text is for display only; the stored form is built from the
    // expression itself.
    return m_expression ? ConvertExprEvalToFieldText(*m_expression) : m_edit->text();
}

bool TConditionExprEdit::ButtonClick()
{
    if (m_edit->text().isEmpty() && !m_expression)
        m_expression = std::make_unique<TZolReportExprEval>();
    if (m_expression) {
        if (!ExecuteExpressionDialog(*m_expression))
            return false;
        m_edit->setText(m_expression->GetExpr());
        return true;
    }
    // Only the selected part goes to the field dialog, and insert replaces just that part. Without
    // a selection the new address goes in at the caret, and the rest of the condition stays.
    QString selected = m_edit->selectedText();
    if (!ExecuteSectionFieldDialog(selected))
        return false;
    m_edit->insert(selected);
    return true;
}

void TConditionExprEdit::Reset()
{
    m_expression.reset();
    m_edit->clear();
}

TSectionSettingForm::TSectionSettingForm(bool showDescription, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Section settings"));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QFormLayout;
    m_descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("DescriptionEdit"));
    m_descriptionLabel->setBuddy(m_description);
    rows->addRow(m_descriptionLabel, m_description);
    m_condition = new QLineEdit(this);
    m_condition->setObjectName(QStringLiteral("ConditionEdit"));
    auto* conditionButton = new QPushButton(QStringLiteral("..."), this);
    conditionButton->setObjectName(QStringLiteral("ConditionButton"));
    auto* conditionLabel = new QLabel(QStringLiteral("&Condition:"), this);
    conditionLabel->setBuddy(m_condition);
    rows->addRow(conditionLabel, SectionDialogRowWithButton(m_condition, conditionButton));
    m_loop = new QLineEdit(this);
    m_loop->setObjectName(QStringLiteral("LoopEdit"));
    auto* loopButton = new QPushButton(QStringLiteral("..."), this);
    loopButton->setObjectName(QStringLiteral("LoopButton"));
    auto* loopLabel = new QLabel(QStringLiteral("&Loop reference:"), this);
    loopLabel->setBuddy(m_loop);
    rows->addRow(loopLabel, SectionDialogRowWithButton(m_loop, loopButton));
    // Needs m_condition to exist, since it attaches itself to that edit.
    m_conditionEdit = new TConditionExprEdit(m_condition);
    m_removeIfEmpty = new QCheckBox(QStringLiteral("Remove if nothing in fields"), this);
    rows->addRow(m_removeIfEmpty);
    layout->addLayout(rows);
    setMinimumWidth(460);
    // The description widgets are created in either case and only hidden, so DescriptionEdit and
    // the reset work without a null check.
    if (!showDescription) {
        m_descriptionLabel->hide();
        m_description->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // A button with the reset role sends neither accepted nor rejected, so the dialog stays open
    // and the click needs its own connection below.
    QPushButton* reset = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("ResetButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(QStringLiteral("SectionSetting")); });
    connect(reset, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
    connect(conditionButton, &QPushButton::clicked, this, [this] { ConditionButtonClick(); });
    connect(loopButton, &QPushButton::clicked, this, [this] { LoopButtonClick(); });
}

TSectionSettingForm::~TSectionSettingForm() = default;

void TSectionSettingForm::ConditionButtonClick()
{
    m_conditionEdit->ButtonClick();
}

// Works on the whole loop text and replaces it whole, unlike the condition button, which handles a
// selection.
void TSectionSettingForm::LoopButtonClick()
{
    QString loop = m_loop->text();
    if (ExecuteSectionFieldDialog(loop))
        m_loop->setText(loop);
}

// Changes the widgets only; the caller's values follow when the user presses OK.
void TSectionSettingForm::ResetButtonClick()
{
    // The expression goes too, or OK would give back the condition just reset.
    m_conditionEdit->Reset();
    m_loop->clear();
    m_description->clear();
    m_removeIfEmpty->setChecked(false);
}

// All four references are both input and output. With showDescription false the description still
// travels through the hidden edit and comes back.
bool ExecuteSectionSettingDialog(bool& removeIfEmpty, QString& description, QString& condition, bool showDescription,
                                 QString& loopReference)
{
    TSectionSettingForm form(showDescription, QApplication::activeWindow());
    form.DescriptionEdit()->setText(description);
    form.SetCondition(condition);
    form.LoopEdit()->setText(loopReference);
    form.RemoveIfEmptyCheckBox()->setChecked(removeIfEmpty);
    if (form.exec() != QDialog::Accepted)
        return false;
    description = form.DescriptionEdit()->text();
    condition = form.Condition();
    loopReference = form.LoopEdit()->text();
    removeIfEmpty = form.RemoveIfEmptyCheckBox()->isChecked();
    return true;
}

bool ExecuteConditionDialog(bool& removeIfEmpty, QString& condition, QString& loopReference)
{
    // Gives the shared dialog a description to work on, which is then dropped.
    QString description;
    return ExecuteSectionSettingDialog(removeIfEmpty, description, condition, false, loopReference);
}

TSectionFieldForm::TSectionFieldForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Field data"));
    auto* layout = new QVBoxLayout(this);
    m_address = new TFieldSettingFrame(this);
    layout->addWidget(m_address);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // OK closes the dialog only when the address validates; otherwise it stays open for
    // correction.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_address->Validate())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool ExecuteSectionFieldDialog(QString& addressDescription)
{
    // Stays null for an empty description, so the frame then starts without an address.
    std::unique_ptr<TXMLAddress> address;
    if (!addressDescription.isEmpty())
        address = TXMLAddress::CreateFromDescription(addressDescription);
    TSectionFieldForm form(QApplication::activeWindow());
    form.AddressFrame()->SetAddressWithoutLabel(address.get());
    if (form.exec() != QDialog::Accepted)
        return false;
    bool treatAsLabel = false;
    // The address is dereferenced right after this, so GetAddress has to leave one even if none
    // was passed in. The label flag is required by the call but not used here.
    form.AddressFrame()->GetAddress(address, treatAsLabel);
    addressDescription = address->ToString();
    return true;
}

#include "moc_SectionDialogs.cpp"
