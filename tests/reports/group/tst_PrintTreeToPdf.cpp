/*
 * Checks what happens to the PDF file, the mail and the running job when a print tree is exported,
 * both when it works and when it fails. Small nodes print their caption through the report
 * generator manager, a registered renderer writes the file, and a replaced mail function records
 * what would be sent. The manager is global, so each test frees it and registers the renderer it
 * needs. The second class reaches the same export through the two dialogs, with failures that must
 * be shown once and leave the dialog open.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "group/VnRoot.h"
#include "reports/PdfGenerator.h"
#include "reports/PdfTestSupport.h"
#include "reports/PrintTree.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ScriptedReport.h"
#include "reports/group/PrintDialogs.h"
#include "reports/group/PrintTreeToPdf.h"
#include "tables/TableExample.h"
#include "tables/TablesTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// A page of the report generator's group; it raises after its page when told to.
class PageNode : public TPrintNode
{
public:
    PageNode(const QString& text, bool raises = false) : TPrintNode(text, false), m_raises(raises) {}
    // Prints the caption as a page of one row, unless the node is unticked or the run is a
    // preview. The error is raised after the manager has printed the page, so the job already has
    // content when it fails.
    void Print(bool preview) override
    {
        if (Copies <= 0 || preview)
            return;
        auto report = std::make_shared<ScriptedReport>(Caption);
        // The text is copied into the lambda so that the report, which the manager shares, does
        // not refer back to the node.
        const QString text = Caption;
        report->Body = [text](ScriptedReport& r) {
            r.Text(text, 0);
            r.EndRow();
        };
        GetReportGeneratorManager().Print(report);
        if (m_raises)
            throw std::runtime_error("page failed");
    }

private:
    bool m_raises;
};

// The PDF output of a machine where it cannot begin a file.
class RefusingPdfGenerator : public TPdfGenerator
{
public:
    bool BeginJob() override { return false; }
};

// Replaces the mail function for as long as the object lives and puts the former one back at the
// end. The replacement refers to this object, so it must not stay installed any longer than that.
class MailLog
{
public:
    MailLog()
    {
        m_previous = SetSendFileByEmail([this](const QString& recipient, const QString& file, const QString& subject,
                                               const QString& body) {
            // Only the file's name is kept, as its folder is a temporary one. With no recipient
            // and no subject the entry reads "|Koncern.pdf||$$$".
            Sent << QStringLiteral("%1|%2|%3|%4").arg(recipient, QFileInfo(file).fileName(), subject, body);
            return Answer;
        });
    }
    ~MailLog() { SetSendFileByEmail(std::move(m_previous)); }
    QStringList Sent;
    bool Answer = true;

private:
    TSendFileByEmail m_previous;
};

} // namespace

class TstPrintTreeToPdf : public QObject
{
    Q_OBJECT
    std::unique_ptr<PdfDesktop> m_desktop;
    // The folder is shared by the tests of this class, which is why init removes a file the test
    // before may have left.
    QTemporaryDir m_folder;
    QString m_file;

    // A new object is needed for every run, because PrintTreeToPdf takes it over and leaves the
    // caller's pointer null.
    std::unique_ptr<TPdfExportSettings> Settings(bool remove)
    {
        auto settings = std::make_unique<TPdfExportSettings>();
        settings->SaveOnDestroy = false;
        settings->ViewFile = false;
        settings->EMailFile = true;
        settings->RemoveFile = remove;
        settings->FileName = m_file;
        return settings;
    }

private slots:
    void init()
    {
        m_desktop = std::make_unique<PdfDesktop>(false);
        // Freeing the manager first gives a new one in which this renderer is the only one the
        // test has registered. In cleanup the manager goes before the desktop it was set up on.
        FreeReportGeneratorManager();
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPdfGenerator>());
        m_file = m_folder.filePath(QStringLiteral("Koncern.pdf"));
        QFile::remove(m_file);
    }
    void cleanup()
    {
        FreeReportGeneratorManager();
        m_desktop.reset();
    }

    void mailsOnlyTheFileItWrote()
    {
        MailLog mail;
        TPrintTreeRoot tree;
        // The plain pointer is kept to untick the node later; the tree owns the node from the next
        // line on.
        TPrintNode* first = new PageNode(QStringLiteral("Sida ett"));
        AddChild(&tree, std::unique_ptr<TPrintNode>(first));
        AddChild(&tree, std::make_unique<PageNode>(QStringLiteral("Sida två")));

        // Nothing ticked: an older file of that name stays and is not mailed.
        QVERIFY(vntest::WriteFileBytes(m_file, "older"));
        auto settings = Settings(true);
        PrintTreeToPdf(tree, settings);
        QVERIFY(mail.Sent.isEmpty());
        QCOMPARE(vntest::FileBytes(m_file), QByteArray("older"));

        // A written file is mailed; it stays while the mail did not go.
        SetAllCopies(&tree, 1);
        mail.Answer = false;
        settings = Settings(true);
        PrintTreeToPdf(tree, settings);
        QVERIFY(!settings);
        // The attempt is recorded although it was answered with false, so the list tells that
        // mailing was tried and not that it succeeded.
        QCOMPARE(mail.Sent, QStringList({"|Koncern.pdf||$$$"}));
        // The settings ask for removal, but the mail did not go, so the file must still be there
        // and hold both pages.
        const QString text = PdfToText(m_file).Output;
        QVERIFY(text.contains(QStringLiteral("Sida ett")) && text.contains(QStringLiteral("Sida två")));
        // The mode is set on the tree only for the run and has to be off again, or a later print
        // of the same tree would be taken for an export.
        QVERIFY(!tree.PdfMode);

        // Sent: removed.
        mail.Answer = true;
        // With the first page unticked the second alone still gives a file. It is mailed, and this
        // time the answer true lets the removal take place.
        first->Copies = 0;
        settings = Settings(true);
        PrintTreeToPdf(tree, settings);
        QCOMPARE(mail.Sent.size(), 2);
        QVERIFY(!QFile::exists(m_file));
    }

    // The exception has to reach the caller, but only after the job is ended and the unfinished
    // file is gone.
    void errorInTheExportPassEndsTheJob()
    {
        TPrintTreeRoot tree;
        AddChild(&tree, std::make_unique<PageNode>(QStringLiteral("Sida"), true));
        SetAllCopies(&tree, 1);
        auto settings = Settings(false);
        // No mail function is replaced in this test, so mailing is turned off.
        settings->EMailFile = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrintTreeToPdf(tree, settings));
        // What the pages before the error drew is not a file the user could take for complete.
        QVERIFY(!QFile::exists(m_file));
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        QVERIFY(!manager.IsJobActive());
        // Beginning a new job is the real proof that the failed one was closed; it is ended again
        // so that cleanup finds no open job.
        QVERIFY(manager.BeginJob(TRendererClass::Of<TPdfGenerator>()));
        manager.EndJob();
    }
};

// A PDF file that cannot be written, reached as the user does: both print selection dialogs, a
// group's tree, the save dialog answered with the target.
class TstPdfRunFailures : public QObject
{
    Q_OBJECT
    std::unique_ptr<tabletest::MessageTexts> m_texts;

private slots:
    void initTestCase()
    {
        tabletest::SetUpGroupFiles();
        m_texts = std::make_unique<tabletest::MessageTexts>();
    }
    void cleanupTestCase()
    {
        m_texts.reset();
        // The last data row leaves its manager behind, so it is freed here.
        FreeReportGeneratorManager();
    }

    void failureIsShownAndTheDialogStays_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("target");
        // The start of the message, %1 the file.
        QTest::addColumn<QString>("message");
        // The first column picks the renderer in the test below, the second is a path in the
        // temporary folder. In the last row the subfolder "gone" is never made, so the PDF output
        // itself works but cannot open its file.
        QTest::newRow("output refuses to begin") << "refusing" << "Koncern.pdf"
                                                 << "The PDF file %1 could not be written: the PDF output refused to begin";
        QTest::newRow("no PDF output") << "none" << "Koncern.pdf"
                                       << "The PDF file %1 could not be written: no PDF output is installed";
        QTest::newRow("folder gone") << "pdf" << "gone/Koncern.pdf" << "Kan ikke skrive filen «%1»: finnes ikke";
    }
    void failureIsShownAndTheDialogStays()
    {
        QFETCH(QString, renderer);
        QFETCH(QString, target);
        QFETCH(QString, message);
        PdfDesktop desktop(false);
        ScriptedPdfDialogs pdfDialogs;
        QTemporaryDir folder;
        const QString file = folder.filePath(target);
        pdfDialogs.ChosenFile = file;
        // For the row "none" nothing is registered afterwards, so the export meets a manager
        // without a PDF output.
        FreeReportGeneratorManager();
        if (renderer == u"refusing")
            GetReportGeneratorManager().RegisterRenderer(std::make_shared<RefusingPdfGenerator>());
        else if (renderer == u"pdf")
            GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPdfGenerator>());
        TVnRoot root;
        tableexample::Build(root);
        // Only the start is compared, and the list must hold exactly one message, so a failure
        // reported twice is caught too.
        const QString expected = QStringLiteral("1109 error ") + message.arg(file);
        const auto shownOnce = [&desktop, &expected] {
            return desktop.Messages->shown.size() == 1 && desktop.Messages->shown.first().startsWith(expected);
        };

        bool stayed = false;
        vntest::WhenModal<TPdfDlgForm>([&](TPdfDlgForm& form) {
            form.SelectAllButton->click();
            form.CreatePdfButton->click();
            // Read before the close button is clicked, as the dialog is hidden after that.
            stayed = form.isVisible();
            form.CloseButton->click();
        });
        ExecutePdfContentDialog(&root, false);
        QVERIFY(stayed);
        QVERIFY2(shownOnce(), qPrintable(desktop.Messages->shown.join(u'\n')));
        // The whole folder is checked, so a partly written file under another name would be found
        // as well.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());

        // Cleared so that the count of one holds for the second dialog by itself.
        desktop.Messages->shown.clear();
        stayed = false;
        vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
            form.SelectAllButton->click();
            form.PdfButton->click();
            stayed = form.isVisible();
            form.CloseButton->click();
        });
        ExecutePrintDialog(&root);
        QVERIFY(stayed);
        QVERIFY2(shownOnce(), qPrintable(desktop.Messages->shown.join(u'\n')));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!GetReportGeneratorManager().IsJobActive());
    }
};

VN_TEST_CLASS(TstPrintTreeToPdf);
VN_TEST_CLASS(TstPdfRunFailures);
#include "tst_PrintTreeToPdf.moc"
