#include "common/TestSupport.h"
#include "reports/PdfGenerator.h"
#include "reports/PdfTestSupport.h"
#include "reports/PrintTree.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ScriptedReport.h"
#include "reports/group/PrintTreeToPdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// A page of the report generator's group; it raises after its page when told to.
class PageNode : public TPrintNode
{
public:
    PageNode(const QString& text, bool raises = false) : TPrintNode(text, false), m_raises(raises) {}
    void Print(bool preview) override
    {
        if (Copies <= 0 || preview)
            return;
        auto report = std::make_shared<ScriptedReport>(Caption);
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

class MailLog
{
public:
    MailLog()
    {
        m_previous = SetSendFileByEmail([this](const QString& recipient, const QString& file, const QString& subject,
                                               const QString& body) {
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
    QTemporaryDir m_folder;
    QString m_file;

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
        QCOMPARE(mail.Sent, QStringList({"|Koncern.pdf||$$$"}));
        const QString text = PdfToText(m_file).Output;
        QVERIFY(text.contains(QStringLiteral("Sida ett")) && text.contains(QStringLiteral("Sida två")));
        QVERIFY(!tree.PdfMode);

        // Sent: removed.
        mail.Answer = true;
        first->Copies = 0;
        settings = Settings(true);
        PrintTreeToPdf(tree, settings);
        QCOMPARE(mail.Sent.size(), 2);
        QVERIFY(!QFile::exists(m_file));
    }

    void errorInTheExportPassEndsTheJob()
    {
        TPrintTreeRoot tree;
        AddChild(&tree, std::make_unique<PageNode>(QStringLiteral("Sida"), true));
        SetAllCopies(&tree, 1);
        auto settings = Settings(false);
        settings->EMailFile = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrintTreeToPdf(tree, settings));
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        QVERIFY(!manager.IsJobActive());
        QVERIFY(manager.BeginJob(TRendererClass::Of<TPdfGenerator>()));
        manager.EndJob();
    }
};

VN_TEST_CLASS(TstPrintTreeToPdf);
#include "tst_PrintTreeToPdf.moc"
