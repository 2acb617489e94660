#include "reports/group/PrintTreeToPdf.h"

#include "group/GroupUtils.h"
#include "group/VnRoot.h"
#include "reports/PdfExportSettings.h"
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

void RunExportPass(TPrintTreeRoot& tree, std::unique_ptr<TPdfDocument> document,
                   std::unique_ptr<TPdfExportSettings>& settings)
{
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    const TRendererClass pdfClass = TRendererClass::Of<TPdfGenerator>();
    auto* generator = dynamic_cast<TPdfGenerator*>(manager.FindRenderer(pdfClass).get());
    if (!generator)
        return;
    if (document)
        generator->Options().SetDocument(std::move(document));
    else
        generator->Options().SetSettings(std::move(settings));
    if (!manager.BeginJob(pdfClass))
        return;
    try {
        tree.Run(false, false);
    } catch (...) {
        // The job is ended also after an error, so that the next printout can begin its own.
        manager.AbortJob();
        manager.EndJob();
        throw;
    }
    manager.EndJob();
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
        RunExportPass(tree, std::move(document), settings);
    if (mail && before.WrittenSince(fileName))
        MailFile(fileName, removeFile);
}
