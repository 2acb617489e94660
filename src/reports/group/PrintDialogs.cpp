/*
 * Lets the user tick parts of a group document's print tree and then print, preview or save them
 * as PDF. The entry points build and prune the tree, hand it to a dialog and run that dialog
 * modally. The tree is the shared state: the buttons and the tree frame change the copies in it,
 * UpdateButtons reads it to enable the commands, and the output runs from it. The output commands
 * go through Guarded, so a failed printout leaves the dialog open.
 */
#include "reports/group/PrintDialogs.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "group/GroupMessages.h"
#include "group/VnRoot.h"
#include "group/VnRootSave.h"
#include "group/VnSettings.h"
#include "platform/Exception.h"
#include "reports/PdfDialogs.h"
#include "reports/PdfDocument.h"
#include "reports/PdfExportSettings.h"
#include "reports/PdfGenerator.h"
#include "reports/PrinterSettings.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/group/PrintTreeFrame.h"
#include "reports/group/PrintTreeToPdf.h"
#include "reports/ui/SetPrinterDlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTreeMsgNothingToPrint = 10692;
const QString kPrintHelpTopic = QStringLiteral("DLG_PrintOut");
const QString kPdfHelpTopic = QStringLiteral("Export_till_PDF");

// Runs a user command of a dialog; an error of a printout is shown, and the dialog stays. False
// when the command failed.
template <class TCommand>
bool Guarded(const TCommand& command)
{
    // Handlers are tried from the top, so the PDF error has to stay first; a base type placed
    // above it would take it and show the wrong kind of message. Something thrown that fits none
    // of the three passes on to the caller.
    try {
        command();
        return true;
    } catch (const EPdfDocumentError& e) {
        // A file that could not be written is the user's to mend (another folder, free space):
        // an ordinary error, not a failure of the program.
        ShowPdfFailure(e.Message());
    } catch (const Exception& e) {
        ShowSeriousError(e.Message());
    } catch (const std::exception& e) {
        ShowSeriousError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QString CurrentPrinterName()
{
    return GetReportGeneratorManager().GetPrinterDeviceName();
}

// Builds and prunes the tree; none, after message 10692, when nothing is left to print.
std::unique_ptr<TVnPrintTreeRoot> PrintableTree(TVnRoot* root)
{
    std::unique_ptr<TVnPrintTreeRoot> tree = BuildGroupPrintTree(root);
    PruneEmptyFolders(tree.get());
    // Counted after pruning, since a tree of nothing but empty folders has items before it and
    // none after. The callers take the null as a sign to open no dialog.
    if (tree->Count() > 0)
        return tree;
    ShowGroupMessage(QStringLiteral("I6247"), kTreeMsgNothingToPrint);
    return nullptr;
}

} // namespace

// ---- TPrintTreeDialog ----

TPrintTreeDialog::TPrintTreeDialog(std::unique_ptr<TVnPrintTreeRoot> tree, TVnRoot* root, const QString& helpTopic,
                                   QSize designSize, QWidget* parent)
    : QDialog(parent), m_tree(std::move(tree)), m_root(root), m_helpTopic(helpTopic),
      m_frame(new TPrintTreeFrame(this))
{
    // This size holds until the first show, where showEvent hands it along when it reads the
    // stored one.
    resize(designSize);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame, 1);
    m_buttons = new QHBoxLayout;
    layout->addLayout(m_buttons);
    SelectAllButton = AddButton(QStringLiteral("&Välj alla"));
    ClearButton = AddButton(QStringLiteral("&Avmarkera alla"));
    // The stretch splits the row: the two selection buttons stay on the left, and what a derived
    // constructor adds later with AddButton lands on the right. Adding buttons before this point
    // would move them over.
    m_buttons->addStretch(1);
    // The tree is changed first, then the frame redraws from it and the buttons are worked out
    // again; in another order they would show the old ticks.
    connect(SelectAllButton, &QPushButton::clicked, this, [this] {
        SetAllCopies(m_tree.get(), 1);
        m_frame->Refresh();
        UpdateButtons();
    });
    connect(ClearButton, &QPushButton::clicked, this, [this] {
        ClearAllCopies(m_tree.get());
        m_frame->Refresh();
        UpdateButtons();
    });
    // UpdateButtons is virtual and is reached through signals or the first show, not called from
    // this constructor, where the derived buttons do not exist yet.
    connect(m_frame, &TPrintTreeFrame::Changed, this, [this] { UpdateButtons(); });
}

TPrintTreeDialog::~TPrintTreeDialog() = default;

QPushButton* TPrintTreeDialog::AddButton(const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, this);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then set off a command
    // such as printing.
    button->setAutoDefault(false);
    button->setToolTip(hint);
    m_buttons->addWidget(button);
    return button;
}

void TPrintTreeDialog::showEvent(QShowEvent* event)
{
    // Size and tree are loaded on the first show alone; a later show event keeps the size the user
    // has given the window and the state of the frame.
    if (!m_shown) {
        m_shown = true;
        TZOLSettings& store = TZOLSettings::GetInstance();
        resize(store.ReadInteger(kPrintDlgSection, QStringLiteral("Width"), true, width()),
               store.ReadInteger(kPrintDlgSection, QStringLiteral("Height"), true, height()));
        m_frame->ShowTree(m_tree.get());
        UpdateButtons();
    }
    QDialog::showEvent(event);
}

void TPrintTreeDialog::keyPressEvent(QKeyEvent* event)
{
    // Only a plain F1 opens the topic; with a modifier the key goes on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(m_helpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog leads accept, reject and closing the window through done, so the size is stored however
// the dialog ends.
void TPrintTreeDialog::done(int result)
{
    TZOLSettings& store = TZOLSettings::GetInstance();
    store.WriteInteger(kPrintDlgSection, QStringLiteral("Width"), true, width());
    store.WriteInteger(kPrintDlgSection, QStringLiteral("Height"), true, height());
    QDialog::done(result);
}

bool TPrintTreeDialog::RunPdf(bool emailRequested)
{
    auto settings = std::make_unique<TPdfExportSettings>();
    // Only the last extension is dropped: "Group.2020.abc" gives "Group.2020" and so
    // "Group.2020.pdf". Without a root, or with a document that has no file name, the title of the
    // current group file is used.
    QString documentName = m_root ? QFileInfo(m_root->DocumentFileName()).completeBaseName() : QString();
    if (documentName.isEmpty())
        documentName = CurrentGroupFileTitle();
    settings->SetFileName(documentName + QStringLiteral(".pdf"));
    // The option is only ever switched on here; when no e-mail is asked for, the settings keep
    // their own default.
    if (emailRequested)
        settings->EMailFile = true;
    if (!ExecuteSavePdfDialog(settings.get(), GetPdfFolder(true), true))
        return false;
    return Guarded([&] { PrintTreeToPdf(*m_tree, settings); });
}

// ---- TPrintDlgForm ----

TPrintDlgForm::TPrintDlgForm(std::unique_ptr<TVnPrintTreeRoot> tree, TVnRoot* root, QWidget* parent)
    : TPrintTreeDialog(std::move(tree), root, kPrintHelpTopic, QSize(686, 421), parent)
{
    setWindowTitle(QStringLiteral("Val av utskrifter"));
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Vald skrivare:"), this));
    PrinterLabel = new QLabel(this);
    printerRow->addWidget(PrinterLabel, 1);
    // The cast relies on the base constructor having installed a QVBoxLayout; index 0 puts the
    // printer row above the tree. Another layout type there would make this cast invalid.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, printerRow);
    PrintButton = AddButton(QStringLiteral("&Skriv ut"));
    PreviewButton = AddButton(QStringLiteral("&Granska..."), QStringLiteral("Förhandsgranska utskrifterna"));
    PdfButton = AddButton(QStringLiteral("&Till PDF..."), QStringLiteral("Exportera alla valda utskrifter till PDF"));
    PrinterButton = AddButton(QStringLiteral("S&krivare..."));
    CloseButton = AddButton(QStringLiteral("Stä&ng"));
    HelpButton = AddButton(QStringLiteral("&Hjälp"));
    HelpButton->hide();
    // Print and preview differ only in the first argument of Run. The answer of Guarded is
    // dropped, as the dialog stays open either way.
    connect(PrintButton, &QPushButton::clicked, this, [this] { Guarded([this] { Tree()->Run(false, false); }); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { Guarded([this] { Tree()->Run(true, false); }); });
    // The result is not used: unlike TPdfDlgForm, this dialog stays open after a successful
    // export, so more can be printed.
    connect(PdfButton, &QPushButton::clicked, this, [this] { RunPdf(false); });
    connect(PrinterButton, &QPushButton::clicked, this, [this] {
        // The report generator reads the same preferences: its printer follows the choice.
        if (ShowPrinterSetup(this)) {
            if (const std::shared_ptr<IPrinterSettings> settings = GetReportGeneratorManager().GetPrinterSettings())
                settings->LoadSettings();
        }
        // Comes after the reload, because the label asks the report generator for its printer;
        // read earlier it would show the former one.
        RefreshPrinterLabel();
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    RefreshPrinterLabel();
}

void TPrintDlgForm::RefreshPrinterLabel()
{
    PrinterLabel->setText(CurrentPrinterName());
    PrinterLabel->setToolTip(PrinterLabel->text());
}

void TPrintDlgForm::UpdateButtons()
{
    const bool any = AnySelected(Tree());
    PrintButton->setEnabled(any);
    PdfButton->setEnabled(any);
    // Previewing has a test of its own, so this button can be off while Print is on.
    PreviewButton->setEnabled(AnyPreviewable(Tree()));
}

// ---- TPdfDlgForm ----

TPdfDlgForm::TPdfDlgForm(std::unique_ptr<TVnPrintTreeRoot> tree, TVnRoot* root, bool emailRequested, QWidget* parent)
    : TPrintTreeDialog(std::move(tree), root, kPdfHelpTopic, QSize(688, 421), parent),
      EmailRequested(emailRequested)
{
    setWindowTitle(QStringLiteral("Val av innehåll för PDF-fil"));
    // The base class has set 688 x 421, lower than this minimum, so Qt raises the window to 688 x
    // 455. A smaller stored size is held to the same limits in showEvent.
    setMinimumSize(665, 455);
    SelectAllButton->setText(QStringLiteral("&Välja alla"));
    ClearButton->setText(QStringLiteral("&Rensa val"));
    CreatePdfButton = AddButton(QStringLiteral("S&kapa PDF..."));
    CloseButton = AddButton(QStringLiteral("&Stäng"));
    HelpButton = AddButton(QStringLiteral("&Hjälp"));
    HelpButton->hide();
    // The dialog stays open when the user cancelled the file or the file could not be written,
    // so the choice can be tried again.
    connect(CreatePdfButton, &QPushButton::clicked, this, [this] {
        if (RunPdf(EmailRequested))
            accept();
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- entry points ----

void ExecutePrintDialog(TVnRoot* root)
{
    std::unique_ptr<TVnPrintTreeRoot> tree = PrintableTree(root);
    if (!tree)
        return;
    // Taken before the move, which leaves the unique_ptr empty; the tree itself stays where it is
    // and belongs to the form from then on.
    TVnPrintTreeRoot* shown = tree.get();
    TPrintDlgForm form(std::move(tree), root);
    // The callback refers to the local form. That is sound only because the form owns the tree, so
    // the two end together.
    shown->SetOnChange([&form] { form.Frame()->Refresh(); });
    form.exec();
}

void ExecutePdfContentDialog(TVnRoot* root, bool emailRequested)
{
    std::unique_ptr<TVnPrintTreeRoot> tree = PrintableTree(root);
    if (!tree)
        return;
    TVnPrintTreeRoot* shown = tree.get();
    TPdfDlgForm form(std::move(tree), root, emailRequested);
    // Besides refreshing the frame, this schedules a repaint of the whole dialog.
    shown->SetOnChange([&form] { form.update(); form.Frame()->Refresh(); });
    form.exec();
}

#include "moc_PrintDialogs.cpp"
