#pragma once

#include <QString>
#include <memory>

class TPdfExportSettings;

// Where a printout begun now goes.
enum class TPrintDestination {
    Printer,
    // A PDF file the user named in the save dialog.
    PdfFile,
    // The user cancelled the save dialog: nothing is printed and nothing more is said.
    Nowhere,
};

// Whether the desktop has a printer installed at all.
bool PrinterInstalled();

// The one answer both print engines take before a printout: the printer when the desktop has one;
// on a machine with no printer, a PDF file the user names in the save dialog (its settings come
// back in pdfSettings, the name proposed from title, "Utskrift" when empty), or nowhere when the
// dialog is cancelled.
TPrintDestination ChoosePrintDestination(const QString& title, std::unique_ptr<TPdfExportSettings>& pdfSettings);
