/*
 * Asks which export of a document the user wants and answers with a single choice. The table
 * kExportPsRows drives the dialog: the constructor makes one radio button per row and hides those
 * the allowed bits leave out, and Chosen maps the ticked button back through the same index.
 * ExportPsChoice is the way in; it runs the dialog unless a hook has been set to answer in its
 * place.
 */
#include "reports/ui/ExportPsForm.h"

#include "System/Base/LocalizationUtils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One line of the dialog: its caption, the bit that allows it, the heading it stands under and the
// answer it gives. The row's index is also the button's index in m_choices, so rows and buttons
// must keep the same order.
struct TExportPsRow
{
    const char* Text;
    int Bit;
    int Group;
    TPsExportChoice Choice;
};

// The choices in their running order; group 0 word processor, 1 spreadsheet, 2 PDF.
constexpr std::array<TExportPsRow, 6> kExportPsRows{{
    {"&RTF file", kPsExportRtf, 0, pecRtf},
    {"Directly to &Word", kPsExportWord, 0, pecWord},
    {"&Tab separated to clipboard", kPsExportTabClipboard, 1, pecTabClipboard},
    {"Tab separerated to &file", kPsExportTabFile, 1, pecTabFile},
    {"Directly to &Excel", kPsExportExcel, 1, pecExcel},
    {"&PDF file", kPsExportPdf, 2, pecPdf},
}};

// Holds the replacement for the dialog; while it is empty the real dialog is shown.
std::function<TPsExportChoice(int)>& ExportPsHook()
{
    static std::function<TPsExportChoice(int)> hook;
    return hook;
}

} // namespace

TExportPsForm::TExportPsForm(int allowed, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LangText(QStringLiteral("Export")));
    // 0 stands for no restriction. The bits of the six rows add up to 125, so 127 covers them all.
    if (allowed == 0 || allowed == 127)
        allowed = 127;
    auto* layout = new QVBoxLayout(this);
    const char* const headings[] = {"Word processor", "Spreadsheet", "PDF"};
    bool preselected = false;
    for (int group = 0; group < 3; ++group) {
        m_headings[std::size_t(group)] = new QLabel(LangText(QString::fromLatin1(headings[group])), this);
        QFont bold = m_headings[std::size_t(group)]->font();
        bold.setBold(true);
        m_headings[std::size_t(group)]->setFont(bold);
        layout->addWidget(m_headings[std::size_t(group)]);
        bool any = false;
        for (std::size_t index = 0; index < kExportPsRows.size(); ++index) {
            const TExportPsRow& row = kExportPsRows[index];
            if (row.Group != group)
                continue;
            auto* button = new QRadioButton(LangText(QString::fromLatin1(row.Text)), this);
            m_choices[index] = button;
            layout->addWidget(button);
            // With allowed = 5 only the RTF and tab file rows show, and the PDF heading disappears
            // together with the reader box.
            const bool shown = (allowed & row.Bit) != 0;
            button->setVisible(shown);
            any = any || shown;
            // The slot uses m_openInReader, which is created only in the last group. That works
            // because no button is ticked until the loop has ended.
            connect(button, &QRadioButton::toggled, this, &TExportPsForm::UpdateReaderBox);
        }
        if (group == 2) {
            m_openInReader = new QCheckBox(LangText(QStringLiteral("&Open file in pdf reader")), this);
            m_openInReader->setVisible(any);
            layout->addWidget(m_openInReader);
        }
        m_headings[std::size_t(group)]->setVisible(any);
    }
    // The first visible choice in the running order.
    for (QRadioButton* button : m_choices)
        if (!preselected && !button->isHidden()) {
            button->setChecked(true);
            preselected = true;
        }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(LangText(QStringLiteral("OK")), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(LangText(QStringLiteral("Cancel")), this);
    auto* help = new QPushButton(LangText(QStringLiteral("&Help")), this);
    help->setVisible(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Needed when no row is allowed: then no button is ticked, no toggled signal comes, and the
    // reader box would stay enabled.
    UpdateReaderBox();
    setMinimumHeight(100);
}

void TExportPsForm::UpdateReaderBox()
{
    // Index 5 is the PDF row of kExportPsRows; moving that row means changing this number.
    const bool pdf = m_choices[5] && m_choices[5]->isChecked();
    m_openInReader->setEnabled(pdf);
    // The tick is dropped on leaving PDF, so coming back to it starts with the box unticked.
    if (!pdf)
        m_openInReader->setChecked(false);
}

TPsExportChoice TExportPsForm::Chosen() const
{
    for (std::size_t index = 0; index < m_choices.size(); ++index) {
        if (!m_choices[index]->isChecked())
            continue;
        const TPsExportChoice choice = kExportPsRows[index].Choice;
        // A ticked reader box turns pecPdf (7) into pecPdfOpened (8); the other choices pass
        // unchanged.
        return choice == pecPdf && m_openInReader->isChecked() ? pecPdfOpened : choice;
    }
    return pecNone;
}

TPsExportChoice ExportPsChoice(int allowed, QWidget* parent)
{
    // The hook receives the bits as the caller gave them, so 0 is not widened to 127 as it is in
    // the dialog.
    if (ExportPsHook())
        return ExportPsHook()(allowed);
    TExportPsForm form(allowed, parent);
    if (form.exec() != QDialog::Accepted)
        return pecNone;
    return form.Chosen();
}

// The hook stays in force for all later calls; passing an empty function brings the dialog back.
void SetExportPsChoiceHook(std::function<TPsExportChoice(int allowed)> hook)
{
    ExportPsHook() = std::move(hook);
}

#include "moc_ExportPsForm.cpp"
