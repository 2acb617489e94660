/*
 * Opens the PDF dialogs on a settings object, works them as a user would, and checks what comes
 * back in the settings, the message list or the written file. Each test makes its PdfDesktop
 * first, because the forms read from it which post actions are allowed, and then builds the
 * settings and the form. Modal dialogs block their caller, so a handler for one is registered
 * before the call that opens it, and handlers are nested where one dialog opens another. The
 * export test also hooks its dialogs object into global state and unhooks it again.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "reports/PdfGenerator.h"
#include "reports/PdfTestSupport.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ScriptedReport.h"
#include "reports/ui/ExportReportForm.h"
#include "reports/ui/PdfSettingsForm.h"
#include "reports/ui/PdfUiDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

void ActivateSmtp(bool on)
{
    TZOLSettings::GetInstance().WriteBool(QStringLiteral("SMTP"), QStringLiteral("Activated"), false, on);
}

// Settings that store nothing.
std::unique_ptr<TPdfExportSettings> UnstoredSettings()
{
    auto settings = std::make_unique<TPdfExportSettings>();
    // Cleared before any caller gets the object, so it also holds when a failed check returns
    // early from a test.
    settings->SaveOnDestroy = false;
    return settings;
}

} // namespace

// The save-PDF dialog, the PDF settings dialog and the PDF export method's frame in the export
// dialog, each through the object that opens it.
class TstPdfDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, so an export method registered
    // by one test does not reach the next.
    void cleanup() { FreeReportGeneratorManager(); }

    // What the desktop does not allow is off and greyed; view and e-mail decide the remove box.
    void postActions()
    {
        {
            // The inner block ends this desktop before the second one is made.
            PdfDesktop desktop(false);
            const auto settings = UnstoredSettings();
            TPDFSettingsForm form(*settings, true);
            for (QCheckBox* box : {form.OpenAdobeReaderCheckBox, form.EmailFileCheckBox,
                                   form.RemoveFileAfterEmailCheckBox}) {
                QVERIFY2(!box->isChecked() && !box->isEnabled(), qPrintable(box->objectName()));
            }
        }
        PdfDesktop desktop(true);
        ActivateSmtp(true);
        auto settings = UnstoredSettings();
        settings->ViewFile = false;
        // Mailing without viewing is the combination in which the remove box is usable, so all
        // three values are set before the form reads them.
        settings->EMailFile = true;
        settings->RemoveFile = true;
        TPDFSettingsForm form(*settings, true);
        QVERIFY(form.OpenAdobeReaderCheckBox->isEnabled() && !form.OpenAdobeReaderCheckBox->isChecked());
        QVERIFY(form.RemoveFileAfterEmailCheckBox->isChecked() && form.RemoveFileAfterEmailCheckBox->isEnabled());
        // Ticking view unticks nothing but greys remove, which OK then stores as false.
        form.OpenAdobeReaderCheckBox->click();
        QVERIFY(form.RemoveFileAfterEmailCheckBox->isChecked());
        QVERIFY(!form.RemoveFileAfterEmailCheckBox->isEnabled());
        // The form is never shown, so accept() is called directly. It turns view, e-mail and
        // remove from false, true, true into true, true, false: a greyed box counts as off even
        // while ticked.
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(settings->ViewFile);
        QVERIFY(settings->EMailFile);
        QVERIFY(!settings->RemoveFile);
    }

    void passwords_data()
    {
        QTest::addColumn<bool>("protect");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        // An empty focus means OK is expected to go through; otherwise it names the edit that must
        // hold the focus after a refusal. The owner column is the owner password expected in the
        // settings afterwards.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("owner");
        QTest::newRow("differ") << true << "hemmelig" << "hemelig" << "RepeatPasswordEdit" << "unchanged";
        // A protected file without a word would be open to anyone: the form waits for one.
        QTest::newRow("empty") << true << "" << "" << "OwnerPasswordEdit" << "unchanged";
        QTest::newRow("protected") << true << "hemmelig" << "hemmelig" << "" << "hemmelig";
        // With protection off the typed password is dropped and the mismatch with the empty repeat
        // field does not matter: OK goes through and stores an empty password.
        QTest::newRow("unprotected") << false << "hemmelig" << "" << "" << "";
    }
    void passwords()
    {
        QFETCH(bool, protect);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, focus);
        QFETCH(QString, owner);
        PdfDesktop desktop(false);
        auto settings = UnstoredSettings();
        // A seed unlike any typed value tells a refused OK, which leaves it alone, from an
        // accepted one, which overwrites it even with an empty string.
        settings->OwnerPassword = QStringLiteral("unchanged");
        settings->UserPassword = QStringLiteral("unchanged");
        TPDFSettingsForm form(*settings, true);
        // Stored passwords alone do not open the fields; the security box does.
        QVERIFY(!form.OwnerPasswordEdit->isEnabled() && !form.OwnerPasswordLabel->isEnabled());
        // Must be shown, since the visibility check after the click tells whether OK closed the
        // form.
        form.show();
        form.UseSecurityCheckBox->setChecked(protect);
        QCOMPARE(form.RepeatPasswordEdit->isEnabled(), protect);
        QCOMPARE(form.OwnerPasswordEdit->echoMode(), QLineEdit::Password);
        form.OwnerPasswordEdit->setText(password);
        form.RepeatPasswordEdit->setText(repeat);
        form.AuthorEdit->setText(QStringLiteral("Revisor AS"));
        QTest::mouseClick(form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(form.isVisible(), !focus.isEmpty());
        QCOMPARE(settings->OwnerPassword, owner);
        if (!focus.isEmpty()) {
            // focusWidget() gives the child that holds focus within the form, even if the window
            // itself is not active.
            QCOMPARE(form.focusWidget()->objectName(), focus);
            // A refused OK stores nothing at all, not even the valid author.
            QCOMPARE(settings->DocumentInfo.Author, QString());
            return;
        }
        QCOMPARE(settings->DocumentInfo.Author, QStringLiteral("Revisor AS"));
        // The user password is not typed in the form: a protected file gets PdfOpenPassword(), an
        // unprotected one an empty string in place of the seed.
        QCOMPARE(settings->UserPassword, protect ? PdfOpenPassword() : QString());
    }

    void withoutPostActionsShorter()
    {
        PdfDesktop desktop(false);
        const auto settings = UnstoredSettings();
        TPDFSettingsForm full(*settings, true);
        TPDFSettingsForm shorter(*settings, false);
        // A child counts as visible only when its window is shown, so without this the panel check
        // would pass for any form.
        full.show();
        shorter.show();
        QVERIFY(!shorter.PostActionSettingsPanel->isVisible());
        QVERIFY(shorter.height() < full.height());
    }

    // The name the dialog shows when it is cancelled still goes into the settings; the panel's
    // button opens the settings dialog.
    void saveDialog()
    {
        PdfDesktop desktop(false);
        TPdfUiDialogs dialogs;
        auto settings = UnstoredSettings();
        settings->FileName = QStringLiteral("Konsern.pdf");
        bool settingsShown = false;
        vntest::WhenModal<TSavePdfDialog>([&](TSavePdfDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Save PDF file as"));
            // The lookups of fileNameEdit below need Qt's own dialog; a native one has no such
            // child widget.
            QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
            QVERIFY(dialog.PdfButton()->isEnabled());
            QCOMPARE(dialog.PdfPanel()->objectName(), QStringLiteral("PdfPanel"));
            QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                     QStringLiteral("Konsern.pdf"));
            // Registered before the click, which does not return until the settings dialog has
            // closed.
            vntest::WhenModal<TPDFSettingsForm>([&](TPDFSettingsForm& form) {
                // isHidden() tells whether the panel itself was hidden, whatever the state of its
                // parents. The flag also proves that this handler ran.
                settingsShown = !form.PostActionSettingsPanel->isHidden();
            });
            dialog.PdfButton()->click();
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Resultat.pdf"));
            dialog.reject();
        });
        QVERIFY(!dialogs.ExecuteSavePdfDialog(*settings, desktop.Folder(), true));
        QVERIFY(settingsShown);
        // The bare name typed is joined to the folder passed in, so Resultat.pdf is stored with
        // its full path.
        QCOMPARE(settings->FileName, desktop.Folder() + QStringLiteral("/Resultat.pdf"));
    }

    // The export dialog's PDF entry: its frame decides whether the file opens in the reader, the
    // save dialog names the file, and the file is written.
    void exportDialogEntry()
    {
        PdfDesktop desktop(false);
        TPdfUiDialogs dialogs;
        SetPdfDialogs(&dialogs);
        auto pdf = std::make_shared<TPdfGenerator>();
        GetReportGeneratorManager().RegisterExportMethod(pdf);
        auto report = MakeScriptedReport();
        // The title becomes the suggested file name, Konsernbalanse.pdf, checked in the save
        // dialog below.
        report->SetDocumentTitle(QStringLiteral("Konsernbalanse"));
        report->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("1930 Bank"), 0);
            r.EndRow();
        };
        const QString file = desktop.Folder() + QStringLiteral("/Balanse.pdf");
        QString caption;
        vntest::WhenModal<TExportReportForm>([&](TExportReportForm& form) {
            caption = form.ChoiceButtons().front()->text();
            form.ChoiceButtons().front()->click();
            form.NextButton()->click();
            auto* box = form.OptionsFrame()->findChild<QCheckBox*>(QStringLiteral("ViewPdfFileCheckBox"));
            QVERIFY(box && !box->isChecked());
            box->setChecked(true);
            vntest::WhenModal<TSavePdfDialog>([&](TSavePdfDialog& dialog) {
                QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                         QStringLiteral("Konsernbalanse.pdf"));
                vntest::TypeFileName(dialog, file);
            });
            form.OkButton()->click();
        });
        QVERIFY(RunExportDialog(report, QStringLiteral("PDF"), true, false));
        // The hook points at a local object, so it is removed before that object goes out of
        // scope.
        SetPdfDialogs(nullptr);
        QCOMPARE(caption, QStringLiteral("Export to PDF-file"));
        // Reading the text back shows that the report body reached the file, not merely that a
        // file exists.
        QVERIFY(PdfToText(file).Output.contains("1930 Bank"));
        // Asked to open the file, and there is no reader here.
        QCOMPARE(desktop.Messages->Numbers(), QList<int>{1106});

        // A frame of another kind is refused with the text given.
        QString text = QStringLiteral("Not a PDF frame");
        // A plain QObject stands for the wrong kind of frame; the call returns false and the text
        // ends up in message 1110.
        QObject other;
        QVERIFY(!pdf->ApplyOptionsFrame(&other, text));
        QCOMPARE(desktop.Messages->shown.last(), QStringLiteral("1110 error Not a PDF frame"));
    }
};

VN_TEST_CLASS(TstPdfDialogs);
#include "tst_PdfDialogs.moc"
