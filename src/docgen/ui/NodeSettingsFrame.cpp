/*
 * Edits the settings that node kinds share: page breaks, sum resets, condition, loop reference and
 * excluded document kinds. Load fills the controls from a TData and an options word that chooses
 * the visible panels, and Read copies the controls back into a TData. In between, user changes
 * reach the host through OnChange, which stays silent while Load runs. The frame sits inside other
 * frames, or in a modal dialog opened by ShowNodeSettingsDialog.
 */
#include "docgen/ui/NodeSettingsFrame.h"

#include "docgen/TkXmlAddressManager.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/DocumentInfoFrame.h"
#include "docgen/ui/SectionDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNodeSettingsFrame::TNodeSettingsFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pageBreakPanel = new QWidget(this);
    auto* pageBreak = new QVBoxLayout(m_pageBreakPanel);
    pageBreak->setContentsMargins(0, 0, 0, 0);
    m_startPageBreak = new QCheckBox(QStringLiteral("Start node with a page break"), m_pageBreakPanel);
    pageBreak->addWidget(m_startPageBreak);
    layout->addWidget(m_pageBreakPanel);
    m_noPageBreak = new QCheckBox(QStringLiteral("No pagebreak"), this);
    // The third state needs stateChanged in the connections below: toggled does not fire between
    // partly checked and checked.
    m_noPageBreak->setTristate(true);
    layout->addWidget(m_noPageBreak);
    m_resetSums = new QCheckBox(QStringLiteral("Reset sum fields"), this);
    m_resetSubtotal = new QCheckBox(QStringLiteral("Reset only subtotal sum"), this);
    layout->addWidget(m_resetSums);
    layout->addWidget(m_resetSubtotal);
    m_templatePanel = new QWidget(this);
    auto* rows = new QFormLayout(m_templatePanel);
    rows->setContentsMargins(0, 0, 0, 0);
    m_condition = new QLineEdit(m_templatePanel);
    auto* conditionButton = new QPushButton(QStringLiteral("*"), m_templatePanel);
    rows->addRow(QStringLiteral("Condition:"), SectionDialogRowWithButton(m_condition, conditionButton));
    m_loop = new QLineEdit(m_templatePanel);
    auto* loopButton = new QPushButton(QStringLiteral("*"), m_templatePanel);
    rows->addRow(QStringLiteral("Loop reference:"), SectionDialogRowWithButton(m_loop, loopButton));
    m_anythingInFields = new QCheckBox(QStringLiteral("Remove if nothing in fields"), m_templatePanel);
    rows->addRow(m_anythingInFields);
    m_excludedKinds = new QLineEdit(m_templatePanel);
    // Its text changes only through Load and the button, so it has no textChanged connection; the
    // button handler reports the change itself.
    m_excludedKinds->setReadOnly(true);
    auto* kindsButton = new QPushButton(QStringLiteral("*"), m_templatePanel);
    rows->addRow(QStringLiteral("Exclude in documentkind(s):"), SectionDialogRowWithButton(m_excludedKinds, kindsButton));
    layout->addWidget(m_templatePanel);
    connect(conditionButton, &QPushButton::clicked, this, [this] { ConditionButtonClick(); });
    connect(loopButton, &QPushButton::clicked, this, [this] { LoopButtonClick(); });
    connect(kindsButton, &QPushButton::clicked, this, [this] { ExcludedKindsButtonClick(); });
    // The rule runs first, so that OnChange finds the subtotal box already settled.
    connect(m_resetSums, &QCheckBox::toggled, this, [this] {
        ApplySubtotalRule();
        Changed();
    });
    for (QCheckBox* box : {m_startPageBreak, m_resetSubtotal, m_noPageBreak, m_anythingInFields})
        connect(box, &QCheckBox::stateChanged, this, [this] { Changed(); });
    for (QLineEdit* edit : {m_condition, m_loop})
        connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
    m_conditionEdit = new TConditionExprEdit(m_condition);
}

TNodeSettingsFrame::~TNodeSettingsFrame() = default;

const TZolReportExprEval* TNodeSettingsFrame::Expression() const
{
    return m_conditionEdit->Expression();
}

void TNodeSettingsFrame::Changed()
{
    if (!m_loading && OnChange)
        OnChange();
}

// "Reset only subtotal sum" has a meaning only while sums are reset, so switching the main box off
// also clears this one. Switching it on again does not bring the old check mark back.
void TNodeSettingsFrame::ApplySubtotalRule()
{
    m_resetSubtotal->setEnabled(m_resetSums->isChecked());
    if (!m_resetSums->isChecked())
        m_resetSubtotal->setChecked(false);
}

// The options word holds the page-break panel switch in its low byte, the option byte in the next
// and the template panel switch in the third. For example, 0x10201 shows both panels with option
// byte 2, while 0x100 hides both with option byte 1.
void TNodeSettingsFrame::Load(const TData& data, const QStringList& documentKinds, unsigned options)
{
    m_loading = true;
    const int showPageBreak = int(options & 0xFF);
    const int optionByte = int((options >> 8) & 0xFF);
    const int showTemplate = int((options >> 16) & 0xFF);
    m_pageBreakPanel->setVisible(showPageBreak != 0);
    m_startPageBreak->setChecked(data.StartPageBreak);
    // Kept because Read needs the loaded mode as well as the state of the box.
    m_pageBreakMode = data.PageBreakMode;
    LoadNoPageBreakBox(m_noPageBreak, optionByte, data.PageBreakMode);
    m_resetSums->setChecked(data.ResetSums);
    m_resetSubtotal->setChecked(data.ResetSubtotalOnly);
    // Called directly, because toggled fires only on a change: in a new frame the sums box is
    // already off, and loading false would leave the subtotal box enabled. Data with the subtotal
    // flag but no sum reset therefore loads, and reads back, with both off.
    ApplySubtotalRule();
    m_conditionEdit->SetCondition(data.Condition);
    m_loop->setText(data.LoopReference);
    m_anythingInFields->setChecked(data.AnythingInFields);
    m_excludedKinds->setText(data.ExcludedKinds);
    m_documentKinds = documentKinds;
    m_templatePanel->setVisible(showTemplate != 0);
    m_loading = false;
}

// Hidden panels are read too, so the values they were loaded with come back to the caller even
// though the user never saw them.
void TNodeSettingsFrame::Read(TData& data) const
{
    data.StartPageBreak = m_startPageBreak->isChecked();
    data.ResetSums = m_resetSums->isChecked();
    data.ResetSubtotalOnly = m_resetSubtotal->isChecked();
    data.PageBreakMode = ReadNoPageBreakBox(m_noPageBreak, m_pageBreakMode);
    data.Condition = m_conditionEdit->Condition();
    data.LoopReference = m_loop->text();
    data.AnythingInFields = m_anythingInFields->isChecked();
    data.ExcludedKinds = m_excludedKinds->text();
}

void TNodeSettingsFrame::ConditionButtonClick()
{
    if (m_conditionEdit->ButtonClick())
        Changed();
}

void TNodeSettingsFrame::LoopButtonClick()
{
    QString loop = m_loop->text();
    // No call to Changed is needed: setText fires textChanged, and only if the text differs, so
    // confirming the same loop reference does not count as a change.
    if (ExecuteSectionFieldDialog(loop))
        m_loop->setText(loop);
}

void TNodeSettingsFrame::ExcludedKindsButtonClick()
{
    QString kinds = m_excludedKinds->text();
    // Confirming the dialog with the same kinds is not reported as a change.
    if (ShowExcludedKindsDialog(kinds, m_documentKinds) && kinds != m_excludedKinds->text()) {
        m_excludedKinds->setText(kinds);
        Changed();
    }
}

TNodeSettingsForm::TNodeSettingsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Node settings"));
    auto* layout = new QVBoxLayout(this);
    m_frame = new TNodeSettingsFrame(this);
    layout->addWidget(m_frame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The buttons only end the dialog with a result; copying the values out is left to
    // ShowNodeSettingsDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool ShowNodeSettingsDialog(TNodeSettingsFrame::TData& data, const QStringList& documentKinds, bool templateMode,
                            int optionByte)
{
    TNodeSettingsForm form;
    // The low byte is 1, so the dialog shows the page-break panel, unlike the group frames. Option
    // byte 2 in a template gives 0x10201.
    form.Frame()->Load(data, documentKinds, 1u | (unsigned(optionByte & 0xFF) << 8) | (templateMode ? 1u << 16 : 0u));
    // On cancel the caller's data stays untouched, since Read has not run.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Frame()->Read(data);
    return true;
}

#include "moc_NodeSettingsFrame.cpp"
