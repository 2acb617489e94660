#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class TPdfExportSettings;
class TPrintTreeFrame;
class TVnPrintTreeRoot;
class TVnRoot;

// What the two print selection dialogs share: the tree frame, selecting all and none, help, and
// the window size, which both keep under the same keys. The dialog owns its tree.
class TPrintTreeDialog : public QDialog
{
    Q_OBJECT
public:
    TPrintTreeDialog(std::unique_ptr<TVnPrintTreeRoot> tree, TVnRoot* root, const QString& helpTopic,
                     QSize designSize, QWidget* parent);
    ~TPrintTreeDialog() override;

    TVnPrintTreeRoot* Tree() const { return m_tree.get(); }
    TVnRoot* Root() const { return m_root; }
    TPrintTreeFrame* Frame() const { return m_frame; }
    QPushButton* SelectAllButton = nullptr;
    QPushButton* ClearButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The buttons follow the ticks.
    virtual void UpdateButtons() {}
    QPushButton* AddButton(const QString& caption, const QString& hint = {});
    // Asks for the file and writes the chosen items into it; false when the user cancelled or
    // the run failed (the failure is shown).
    bool RunPdf(bool emailRequested);

private:
    std::unique_ptr<TVnPrintTreeRoot> m_tree;
    TVnRoot* m_root;
    QString m_helpTopic;
    TPrintTreeFrame* m_frame;
    class QBoxLayout* m_buttons;
    bool m_shown = false;
};

// "Val av utskrifter": prints, previews or writes into one PDF file what the user ticks.
class TPrintDlgForm : public TPrintTreeDialog
{
    Q_OBJECT
public:
    TPrintDlgForm(std::unique_ptr<TVnPrintTreeRoot> tree, TVnRoot* root, QWidget* parent = nullptr);

    QLabel* PrinterLabel = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* PdfButton = nullptr;
    QPushButton* PrinterButton = nullptr;

    void RefreshPrinterLabel();

protected:
    void UpdateButtons() override;
};

// "Val av innehåll för PDF-fil": writes what the user ticks into a PDF file, and can mail it.
class TPdfDlgForm : public TPrintTreeDialog
{
    Q_OBJECT
public:
    TPdfDlgForm(std::unique_ptr<TVnPrintTreeRoot> tree, TVnRoot* root, bool emailRequested, QWidget* parent = nullptr);

    bool EmailRequested = false;
    QPushButton* CreatePdfButton = nullptr;
};

// The print dialog for the group document; message 10692 when it has nothing to print.
void ExecutePrintDialog(TVnRoot* root);
// The PDF content dialog, with e-mail sending on when asked.
void ExecutePdfContentDialog(TVnRoot* root, bool emailRequested);
