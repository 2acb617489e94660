/*
 * Checks the dialog in which a user picks an export method for a report: which methods it lists,
 * which it enables, and how the options page leads to the export. Each case starts by registering
 * six fake methods with the report generator manager and ends by freeing that manager. The fakes
 * write what is asked of them into one log, held by reference. The dialog cases hand a lambda to
 * WhenModal first, then call RunExportDialog, and compare afterwards what the lambda collected.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "reports/ExportMethod.h"
#include "reports/PrintoutDoubles.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ui/ExportReportForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// An export method as the real ones declare themselves: by default it needs reports built of
// print objects; its options frame (when it has one) holds a line edit, accepted when it reads
// "ok".
class FakeExportMethod : public TExportMethod
{
public:
    // The log is kept by reference and must outlive the method; the test class's own list does.
    FakeExportMethod(QStringList& log, const QString& name, QString category, bool needsReportObjects = true,
                     bool optionsFrame = false)
        : TExportMethod(name), Log(log), Category(std::move(category)), Needs(needsReportObjects),
          Frame(optionsFrame)
    {
    }

    QString GetCaption() override { return GetName() + QStringLiteral(" file"); }
    QString GetCategory() override { return Category; }
    bool NeedsReportObjects() override { return Needs; }
    bool HasOptionsFrame() override { return Frame; }
    std::unique_ptr<QObject> CreateOptionsFrame() override
    {
        auto edit = std::make_unique<QLineEdit>();
        edit->setObjectName(QStringLiteral("options"));
        return edit;
    }
    bool ApplyOptionsFrame(QObject* frame, QString& errorText) override
    {
        // The cast relies on the frame being the line edit that CreateOptionsFrame made; no other
        // object may be passed.
        const bool ok = static_cast<QLineEdit*>(frame)->text() == QStringLiteral("ok");
        if (!ok)
            errorText = QStringLiteral("refused");
        Log << GetName() + (ok ? QStringLiteral(" accepts") : QStringLiteral(" refuses"));
        return ok;
    }
    void Export(const std::shared_ptr<IRendableReportContainer>&, const std::shared_ptr<IExportOptions>&) override
    {
        Log << GetName() + QStringLiteral(" export");
    }

    QStringList& Log;
    QString Category;
    bool Needs;
    bool Frame;
};

const QString kAllMethods = QStringLiteral("RTF,EXCEL,WORD,TABFILE,TABCLIPBOARD,PDF");

} // namespace

class TstExportReportForm : public QObject
{
    Q_OBJECT
    QStringList m_log;

    TReportGeneratorManager& Manager() { return GetReportGeneratorManager(); }
    std::shared_ptr<RecordingReport> Report() { return MakeReport<RecordingReport>(m_log, QStringLiteral("R"), 2); }

private slots:
    void init()
    {
        m_log.clear();
        // The six methods in the order the application registers them.
        TReportGeneratorManager& manager = Manager();
        manager.RegisterExportMethod(std::make_shared<FakeExportMethod>(m_log, "RTF", "Word processor"));
        manager.RegisterExportMethod(std::make_shared<FakeExportMethod>(m_log, "WORD", "Word processor"));
        manager.RegisterExportMethod(std::make_shared<FakeExportMethod>(m_log, "EXCEL", "Spreadsheet"));
        manager.RegisterExportMethod(std::make_shared<FakeExportMethod>(m_log, "TABFILE", "Text"));
        manager.RegisterExportMethod(std::make_shared<FakeExportMethod>(m_log, "TABCLIPBOARD", "Text"));
        // The only method that works without print objects and the only one with an options frame,
        // which is why the dialog cases below turn on PDF.
        manager.RegisterExportMethod(std::make_shared<FakeExportMethod>(m_log, "PDF", "Document", false, true));
    }
    void cleanup() { FreeReportGeneratorManager(); }

    // Methods under their categories (sorted), in registration order; only those named and able
    // to export the container are enabled, the others are listed disabled.
    void choices_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("a report without print objects: only PDF") << kAllMethods << QStringList{"PDF file"};
        QTest::newRow("PDF not named: none") << QStringLiteral("RTF,EXCEL,WORD") << QStringList();
        // Split at the comma, the second name is " PDF" with its blank and matches no method,
        // while RTF is ruled out by needing print objects; so nothing is enabled.
        QTest::newRow("names split strictly at commas") << QStringLiteral("RTF, PDF") << QStringList();
    }
    void choices()
    {
        QFETCH(QString, names);
        QFETCH(QStringList, enabled);
        QStringList labels, captions, shownEnabled;
        // The lambda has to be in place before RunExportDialog is called, since that call returns
        // only when the dialog is closed. A failing QVERIFY inside it leaves just the lambda, not
        // the test.
        vntest::WhenModal<TExportReportForm>([&](TExportReportForm& form) {
            for (QLabel* label : form.findChildren<QLabel*>())
                labels << label->text();
            for (QRadioButton* button : form.ChoiceButtons()) {
                captions << button->text();
                if (button->isEnabled())
                    shownEnabled << button->text();
            }
            // No choice has been clicked yet, so there is nothing to confirm.
            QVERIFY(!form.OkButton()->isEnabled());
        });
        QVERIFY(!RunExportDialog(Report(), names, true, false));
        QCOMPARE(labels, QStringList({"Document", "Spreadsheet", "Text", "Word processor"}));
        // Document, Spreadsheet, Text and Word processor give the order of the groups; within
        // Text, TABFILE precedes TABCLIPBOARD because it was registered first, not by the
        // alphabet.
        QCOMPARE(captions, QStringList({"PDF file", "EXCEL file", "TABFILE file", "TABCLIPBOARD file", "RTF file",
                                        "WORD file"}));
        QCOMPARE(shownEnabled, enabled);
    }

    // Without ShowAll the methods that do not apply are left out.
    void onlyOfferedWithoutShowAll()
    {
        QStringList captions;
        vntest::WhenModal<TExportReportForm>([&](TExportReportForm& form) {
            for (QRadioButton* button : form.ChoiceButtons())
                captions << button->text();
        });
        RunExportDialog(Report(), kAllMethods, false, false);
        QCOMPARE(captions, QStringList({"PDF file"}));
    }

    // A method with an options frame: Next instead of OK; on the options page OK closes only when
    // the frame accepts, and then the export runs.
    void optionsFrame()
    {
        bool stayedOpen = false;
        vntest::WhenModal<TExportReportForm>([&](TExportReportForm& form) {
            // The first button is PDF, as Document sorts before the other categories.
            form.ChoiceButtons().front()->click();
            QVERIFY(form.NextButton()->isVisible() && form.NextButton()->isEnabled());
            QVERIFY(!form.OkButton()->isVisible());
            QVERIFY(!form.PreviousButton()->isEnabled());
            form.NextButton()->click();
            QVERIFY(form.OnOptionsPage());
            QVERIFY(form.OkButton()->isVisible() && form.OkButton()->isEnabled());
            QVERIFY(form.PreviousButton()->isEnabled());
            auto* edit = qobject_cast<QLineEdit*>(form.OptionsFrame());
            QVERIFY(edit);
            // The line edit is still empty, so the frame refuses and the dialog must stay open;
            // the second click follows once it reads "ok".
            form.OkButton()->click();
            stayedOpen = form.isVisible();
            edit->setText(QStringLiteral("ok"));
            form.OkButton()->click();
        });
        QVERIFY(RunExportDialog(Report(), kAllMethods, true, false));
        QVERIFY(stayedOpen);
        // Just one export after two clicks on OK: the refused one must not reach Export.
        QCOMPARE(m_log, QStringList({"PDF refuses", "PDF accepts", "PDF export"}));
    }

    // A method's export run: ending answers whether one was open.
    void beginAndEndExport()
    {
        // This method is used directly, without the manager. Only one run can be open: the second
        // BeginExport fails while the first is open, and an EndExport without a run answers false.
        FakeExportMethod method(m_log, QStringLiteral("RTF"), QString());
        QVERIFY(!method.EndExport());
        QVERIFY(method.BeginExport(nullptr));
        QVERIFY(!method.BeginExport(nullptr));
        QVERIFY(method.EndExport());
        QVERIFY(!method.EndExport());
    }
};

VN_TEST_CLASS(TstExportReportForm);
#include "tst_ExportReportForm.moc"
