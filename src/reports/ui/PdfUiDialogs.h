#pragma once

#include "reports/PdfDialogs.h"

#include <QFileDialog>
#include <QWidget>

class QCheckBox;
class QPushButton;

// The save dialog of PDF files: the file dialog with a row "PdfPanel" under its controls whose
// button opens the PDF settings dialog for the settings.
class TSavePdfDialog : public QFileDialog
{
    Q_OBJECT

public:
    TSavePdfDialog(TPdfExportSettings* settings, bool showPostActions, QWidget* parent = nullptr);

    QWidget* PdfPanel() const { return m_panel; }
    QPushButton* PdfButton() const { return m_button; }
    // Shows the dialog starting at the settings' file name; the name it ends with goes into the
    // settings whether the user confirmed or not.
    bool Execute();

private:
    TPdfExportSettings* m_settings;
    bool m_showPostActions;
    QWidget* m_panel;
    QPushButton* m_button;
};

// The PDF export method's options frame in the export dialog.
class TPdfExportMethodFrame : public QWidget, public IPdfExportMethodFrame
{
    Q_OBJECT

public:
    TPdfExportMethodFrame();

    QCheckBox* ViewPdfFileCheckBox;

    bool ViewPdfFile() const override;
};

class TPdfUiDialogs : public IPdfDialogs
{
public:
    bool ExecuteSavePdfDialog(TPdfExportSettings& settings, const QString& initialFolder,
                              bool showPostActions) override;
    bool ExecutePdfSettingsDialog(TPdfExportSettings& settings, bool showPostActions) override;
    std::unique_ptr<QObject> CreatePdfExportMethodFrame() override;
};
