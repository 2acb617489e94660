/*
 * Puts the Qt widgets behind PDF export: a save dialog with an extra button for the PDF settings,
 * the settings form on its own, and a small options frame. The button and the direct call run the
 * form through the same helper. The settings object belongs to the caller, is edited in place and
 * also carries the file name in and out, so it must outlive the dialogs that hold it.
 */
#include "reports/ui/PdfUiDialogs.h"

#include "System/Base/ui/FileDialogs.h"
#include "reports/PdfExportSettings.h"
#include "reports/ui/PdfSettingsForm.h"
#include "reports/ui/ReportUiDialogs.h"
#include "System/Base/LocalizationUtils.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool RunPdfSettingsForm(TPdfExportSettings* settings, bool showPostActions)
{
    // The form takes a reference, so a null pointer has to stop here; it counts as not accepted.
    if (!settings)
        return false;
    TPDFSettingsForm form(*settings, showPostActions);
    return form.exec() == QDialog::Accepted;
}

} // namespace

TSavePdfDialog::TSavePdfDialog(TPdfExportSettings* settings, bool showPostActions, QWidget* parent)
    : QFileDialog(parent, LangText(QStringLiteral("Save PDF file as"))), m_settings(settings),
      m_showPostActions(showPostActions)
{
    // The row added at the end needs the grid layout of Qt's own dialog, which a native dialog
    // does not offer, so this is set before layout() is asked for.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("pdf"));
    setNameFilters(FileDialogNameFilters(LangText(QStringLiteral("PDF file (*.pdf)|*.pdf|All files (*.*)|*.*"))));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PdfPanel"));
    m_panel->setFixedSize(200, 25);
    m_button = new QPushButton(LangText(QStringLiteral("&PDF file options...")), m_panel);
    m_button->setObjectName(QStringLiteral("PdfButton"));
    m_button->setToolTip(LangText(QStringLiteral("Open dialog for PDF file options. You can change information "
                                                 "about the PDF file's origin and security.")));
    m_button->setGeometry(6, 0, 150, 25);
    m_button->setEnabled(m_settings != nullptr);
    // What the form accepts stays in the settings even if the save dialog is cancelled afterwards.
    connect(m_button, &QPushButton::clicked, this,
            [this] { RunPdfSettingsForm(m_settings, m_showPostActions); });
    // Under the dialog's own controls, from its left edge.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_panel, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
}

bool TSavePdfDialog::Execute()
{
    if (m_settings && !m_settings->FileName.isEmpty())
        selectFile(m_settings->FileName);
    const bool confirmed = exec() == QDialog::Accepted;
    const QStringList files = selectedFiles();
    if (m_settings && !files.isEmpty())
        m_settings->FileName = QDir::toNativeSeparators(files.constFirst());
    return confirmed;
}

TPdfExportMethodFrame::TPdfExportMethodFrame()
{
    auto* layout = new QVBoxLayout(this);
    ViewPdfFileCheckBox = new QCheckBox(LangText(QStringLiteral("&Open file in PDF reader")), this);
    ViewPdfFileCheckBox->setObjectName(QStringLiteral("ViewPdfFileCheckBox"));
    layout->addWidget(ViewPdfFileCheckBox);
    layout->addStretch();
}

bool TPdfExportMethodFrame::ViewPdfFile() const
{
    return ViewPdfFileCheckBox->isChecked();
}

bool TPdfUiDialogs::ExecuteSavePdfDialog(TPdfExportSettings& settings, const QString& initialFolder,
                                         bool showPostActions)
{
    // Declared before the dialog, so it is destroyed after it. It is told the chosen path only on
    // confirmation.
    TSaveDialogFolder made(initialFolder);
    TSavePdfDialog dialog(&settings, showPostActions);
    // Set before Execute(), whose selectFile() moves the dialog to another folder when the
    // settings hold an absolute path.
    if (!initialFolder.isEmpty())
        dialog.setDirectory(initialFolder);
    const bool confirmed = dialog.Execute();
    if (confirmed)
        made.Chosen(QDir::fromNativeSeparators(settings.FileName));
    return confirmed;
}

bool TPdfUiDialogs::ExecutePdfSettingsDialog(TPdfExportSettings& settings, bool showPostActions)
{
    return RunPdfSettingsForm(&settings, showPostActions);
}

std::unique_ptr<QObject> TPdfUiDialogs::CreatePdfExportMethodFrame()
{
    // The frame has no parent, so the returned pointer alone owns it.
    return std::make_unique<TPdfExportMethodFrame>();
}

#include "moc_PdfUiDialogs.cpp"
