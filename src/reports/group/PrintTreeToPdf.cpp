#include "reports/group/PrintTreeToPdf.h"

#include "group/GroupUtils.h"
#include "group/VnRoot.h"
#include "reports/PdfExportSettings.h"
#include "reports/PdfDocument.h"
#include "reports/PdfGenerator.h"
#include "reports/PrintTree.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolPrinter.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

TSendFileByEmail g_sendFileByEmail;

class THourglass
{
public:
    THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QApplication::restoreOverrideCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

// What a file looked like before the run, so that only a file the run wrote is mailed.
struct TFileStamp
{
    explicit TFileStamp(const QString& fileName)
    {
        const QFileInfo info(fileName);
        Existed = info.exists();
        Modified = info.lastModified();
        Size = info.size();
    }
    bool WrittenSince(const QString& fileName) const
    {
        const QFileInfo info(fileName);
        return info.exists() && (!Existed || info.lastModified() != Modified || info.size() != Size);
    }
    bool Existed;
    QDateTime Modified;
    qint64 Size;
};

std::unique_ptr<TPdfDocument> RunPrinterDriverPass(TPrintTreeRoot& tree, const TPdfExportSettings& settings,
                                                   bool detach)
{
    TZolPrinter& printer = GetZolPrinter();
    printer.BeginPdfDocument(settings, nullptr);
    std::unique_ptr<TPdfDocument> detached;
    try {
        tree.Run(false, true);
    } catch (...) {
        if (detach)
            printer.DetachPdfDocument();
        else
            printer.EndPdfDocument();
        throw;
    }
    if (detach)
        detached = printer.DetachPdfDocument();
    else
        printer.EndPdfDocument();
    return detached;
}

// The output's own account of the failure names the file and its cause; without one the run
// says what went wrong.
[[noreturn]] void RaiseNotWritten(const QString& fileName, const QString& cause, const TPdfGenerator* generator = nullptr)
{
    if (generator && !generator->ErrorText().isEmpty())
        throw EPdfDocumentError(generator->ErrorText());
    throw EPdfDocumentError(QStringLiteral("The PDF file %1 could not be written: %2").arg(fileName, cause));
}

// A failure to begin or write the file raises, so the dialog shows it and stays; a page that
// raises ends the job without writing the file, so no partial file reaches the target.
void RunExportPass(TPrintTreeRoot& tree, std::unique_ptr<TPdfDocument> document,
                   std::unique_ptr<TPdfExportSettings>& settings, const QString& fileName)
{
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    const TRendererClass pdfClass = TRendererClass::Of<TPdfGenerator>();
    const TPageRendererRef renderer = manager.FindRenderer(pdfClass);
    auto* generator = dynamic_cast<TPdfGenerator*>(renderer.get());
    if (!generator)
        RaiseNotWritten(fileName, QStringLiteral("no PDF output is installed"));
    if (document)
        generator->Options().SetDocument(std::move(document));
    else
        generator->Options().SetSettings(std::move(settings));
    if (!manager.BeginJob(pdfClass)) {
        // Whatever the refused job was given is dropped, so that a later run starts clean.
        generator->Options().SetDocument(nullptr);
        generator->Options().SetSettings(nullptr);
        RaiseNotWritten(fileName, QStringLiteral("the PDF output refused to begin"), generator);
    }
    try {
        tree.Run(false, false);
    } catch (...) {
        // The job is ended also after an error, so that the next printout can begin its own.
        generator->AbortPdf();
        manager.AbortJob();
        manager.EndJob();
        throw;
    }
    if (!manager.EndJob())
        RaiseNotWritten(fileName, QStringLiteral("the PDF output could not end the file"), generator);
}

void MailFile(const QString& fileName, bool removeFile)
{
    const QString recipient = GetParentEMail(GetVnGroupRoot());
    if (SendFileByEmail(recipient, fileName, QString(), QStringLiteral("$$$")) && removeFile)
        QFile::remove(fileName);
}

} // namespace

TSendFileByEmail SetSendFileByEmail(TSendFileByEmail send)
{
    std::swap(g_sendFileByEmail, send);
    return send;
}

bool HasSendFileByEmail()
{
    return bool(g_sendFileByEmail);
}

bool SendFileByEmail(const QString& recipient, const QString& fileName, const QString& subject, const QString& body)
{
    return g_sendFileByEmail && g_sendFileByEmail(recipient, fileName, subject, body);
}

void PrintTreeToPdf(TPrintTreeRoot& tree, std::unique_ptr<TPdfExportSettings>& settings)
{
    if (!settings)
        return;
    THourglass hourglass;
    // The passes are chosen by the managers, which the run would otherwise only add itself.
    if (tree.GroupManagers().Count() == 0)
        tree.AddDefaultGroupManagers();
    const bool printerPass = tree.HasPrinterDriverSelection();
    const bool exportPass = tree.HasExportSelection();
    // A tree printed again from the same dialog afterwards prints to paper again.
    tree.PdfMode = true;
    struct TPdfModeReset
    {
        TPrintTreeRoot& Tree;
        ~TPdfModeReset() { Tree.PdfMode = false; }
    } pdfModeReset{tree};
    const QString fileName = settings->GetFileName();
    const bool mail = settings->EMailFile;
    const bool removeFile = settings->RemoveFile;
    const TFileStamp before(fileName);
    std::unique_ptr<TPdfDocument> document;
    if (printerPass)
        document = RunPrinterDriverPass(tree, *settings, exportPass);
    if (exportPass)
        RunExportPass(tree, std::move(document), settings, fileName);
    if (mail && before.WrittenSince(fileName))
        MailFile(fileName, removeFile);
}
