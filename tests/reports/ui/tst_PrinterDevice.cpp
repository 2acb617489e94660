/*
 * Checks how the printer device lists, selects, sets up and prints to printers, using a catalogue
 * whose printers write PDF files that can be read back as text. init registers the report windows
 * and builds the fixture that owns the catalogue and the message recorder. A test usually
 * describes its printers through Install, which makes the device read them, then works on the
 * device and compares options, device mode, files or messages. Printing follows a fixed order:
 * begin the job, begin a document, start and end its pages, end the document, end the job.
 */
#include "FilePrinterCatalog.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "reports/PrinterDevice.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ui/ReportUiDialogs.h"
#include "reports/ui/ReportsUiLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <unistd.h>

class TstPrinterDevice : public QObject
{
    Q_OBJECT
    std::unique_ptr<FilePrinterFixture> m_printers;
    // Points into the fixture and does not own the catalogue, so it is valid only from init until
    // cleanup resets m_printers.
    FilePrinterCatalog* m_catalog = nullptr;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    // Device and options belong to the same manager, so what the device reads from a printer can
    // be checked in Options().
    TPrinterDevice& Device() { return GetReportGeneratorManager().Device(); }
    TRenderOptions& Options() { return GetReportGeneratorManager().RenderOptions(); }

    // Replaces the whole catalogue. The refresh at the end is needed because the device works on
    // the list it has read, not on the catalogue itself.
    void Install(QList<TPrinterCatalogEntry> printers, const QString& defaultName)
    {
        m_catalog->Printers = std::move(printers);
        m_catalog->Default = defaultName;
        Device().RefreshPrinters();
    }

    // Driver and port are the same for all calls, so the name alone decides which printer is
    // found. The result is false when there is none of that name.
    bool Select(const QString& name)
    {
        return Device().SelectPrinter(name, QStringLiteral("Generic PDF"), QStringLiteral("CUPS"));
    }

private slots:
    void init()
    {
        // cancelAbortsTheJob needs the real print-job window, not a double; cleanup takes the
        // dialogs out again.
        RegisterReportsUi();
        m_printers = std::make_unique<FilePrinterFixture>();
        m_catalog = m_printers->Catalog;
        m_messages = m_printers->Messages;
    }
    void cleanup()
    {
        m_printers.reset();
        SetReportDialogs(nullptr);
    }

    // The printer list: name, make and model, "CUPS"; the default printer is selected.
    void printerList()
    {
        TPrinterCatalogEntry bare = FilePrinter(QStringLiteral("Bare"));
        // Without make and model the driver name falls back to "CUPS", which is why that word is
        // expected twice below, as driver and as port.
        bare.MakeAndModel.clear();
        Install({FilePrinter(QStringLiteral("Office Laser")), bare}, QStringLiteral("Bare"));
        QCOMPARE(Device().PrinterCount(), 2);
        TPrinterDeviceData data;
        QVERIFY(Device().GetPrinterData(data));
        QCOMPARE(QStringList({data.Device, data.Driver, data.Port}), QStringList({"Bare", "CUPS", "CUPS"}));
        QVERIFY(Device().DefaultPrinterIsChosen());
        QCOMPARE(GetReportGeneratorManager().GetPrinterDescription(), QStringLiteral("Bare on CUPS"));
    }

    // An empty device name is shown as "?", while an empty list gives an empty description and not
    // "? on CUPS".
    void printerDescription_data()
    {
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QString>("description");
        QTest::newRow("no printer installed") << QStringList() << "";
        QTest::newRow("device and port") << QStringList{"Office Laser"} << "Office Laser on CUPS";
        QTest::newRow("device without a name") << QStringList{""} << "? on CUPS";
    }
    // The catalogue is filled directly, without Install, so the printers are read only in the
    // course of the GetPrinterDescription call.
    void printerDescription()
    {
        QFETCH(QStringList, printers);
        QFETCH(QString, description);
        for (const QString& name : printers)
            m_catalog->Printers << FilePrinter(name);
        QCOMPARE(GetReportGeneratorManager().GetPrinterDescription(), description);
        // No printer is no error while the list is only refreshed.
        if (printers.isEmpty())
            QCOMPARE(m_messages->shown, QStringList());
    }

    // Opening is counted by the catalogue. Selecting another printer opens it once, and selecting
    // it again adds nothing.
    void selectingSelectedPrinterDoesNotReopen()
    {
        Install({FilePrinter(QStringLiteral("Office Laser")), FilePrinter(QStringLiteral("Label Writer"))},
                QStringLiteral("Office Laser"));
        // Taken after Install, so whatever was opened for the default printer is not counted.
        const int opens = m_catalog->Opens;
        QVERIFY(Select(QStringLiteral("Label Writer")));
        QCOMPARE(m_catalog->Opens, opens + 1);
        QVERIFY(Select(QStringLiteral("Label Writer")));
        QCOMPARE(m_catalog->Opens, opens + 1);
        QVERIFY(!Select(QStringLiteral("Missing")));
        // The failed selection leaves the earlier one standing: index 1, counted from 0, is still
        // Label Writer.
        QCOMPARE(Device().PrinterIndex(), 1);
    }

    // A stored device mode counts only for the printer it was made on (names contained either
    // way, since stored names are cut to 31 characters).
    void storedDeviceMode_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<bool>("accepted");
        const QString longName = QStringLiteral("Accounting Floor Colour Laser Printer");
        QTest::newRow("same printer") << longName << true;
        // The name has 37 characters; its first 31 are "Accounting Floor Colour Laser P", which
        // the full name contains.
        QTest::newRow("cut name") << longName.left(31) << true;
        QTest::newRow("another printer") << "Label Writer" << false;
    }
    void storedDeviceMode()
    {
        QFETCH(QString, storedName);
        QFETCH(bool, accepted);
        const QString name = QStringLiteral("Accounting Floor Colour Laser Printer");
        Install({FilePrinter(name)}, name);
        TDeviceMode stored;
        stored.DeviceName = storedName;
        // Paper 8 and orientation 2, the codes for A3 and landscape, differ from the current
        // options on purpose, so the checks at the end can tell the record from the options.
        stored.PaperSize = 8;
        stored.Orientation = 2;
        // The stored name is compared with that of the selected printer, so one must be open
        // first.
        QVERIFY(Device().IsOpen());
        QCOMPARE(Device().LoadStoredDeviceMode(stored.ToHex()), accepted);

        // Another printer's record gives way to the driver's own, with the options written in.
        TMargins corrected, correctedEven;
        QVERIFY(Device().WriteOptionsToDeviceMode(stored.ToHex(), corrected, correctedEven));
        // In all three rows the mode ends up with this printer's own name, cut to the length the
        // record can hold.
        QCOMPARE(Device().DeviceMode()->DeviceName, name.left(TDeviceMode::kDeviceNameLength));
        // 9 and 1 are A4 and portrait from the options; the 8 and 2 of the stored record are
        // overwritten even when the record was accepted.
        QCOMPARE(Device().DeviceMode()->PaperSize, std::int16_t(9));
        QCOMPARE(Device().DeviceMode()->Orientation, std::int16_t(1));
    }

    // The text form has a fixed length and capital digits, and reading it back gives an equal
    // record. Text that is too short or holds other characters is refused.
    void deviceModeHexRoundTrip()
    {
        TDeviceMode mode{QStringLiteral("Office Laser"), 4609, 2, 8, 4, 3};
        const QString hex = mode.ToHex();
        // Two digits a byte, whatever the length of the device name.
        QCOMPARE(hex.size(), 2 * TDeviceMode::kSize);
        QCOMPARE(hex, hex.toUpper());
        TDeviceMode read;
        QVERIFY(TDeviceMode::FromHex(hex, read));
        QCOMPARE(read, mode);
        // 20 digits are only 10 bytes, less than a whole record.
        QVERIFY(!TDeviceMode::FromHex(hex.left(20), read));
        // The length stays right here, so it is the characters that cause the refusal. The copy is
        // needed because replace changes the string it is called on.
        QVERIFY(!TDeviceMode::FromHex(QString(hex).replace(0, 2, QStringLiteral("ZZ")), read));
    }

    // Codes and names are matched by position, so lists of different length give no trays at all,
    // not just the pairs that fit.
    void trays_data()
    {
        QTest::addColumn<QList<std::int16_t>>("bins");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("count");
        QTest::newRow("bins and names") << QList<std::int16_t>{1, 2, 4} << QStringList{"Upper", "Lower", "Manual"} << 3;
        QTest::newRow("different counts") << QList<std::int16_t>{1, 2, 4} << QStringList{"Upper", "Lower"} << 0;
        QTest::newRow("no trays") << QList<std::int16_t>{} << QStringList{} << 0;
    }
    void trays()
    {
        QFETCH(QList<std::int16_t>, bins);
        QFETCH(QStringList, names);
        QFETCH(int, count);
        TPrinterCatalogEntry printer = FilePrinter(QStringLiteral("Trays"));
        printer.Bins = bins;
        printer.BinNames = names;
        Install({printer}, printer.Name);
        QCOMPARE(Options().Trays()->Count(), count);
        // With trays the first one is current, at index 0; without trays the index is -1.
        QCOMPARE(Options().GetTray(), count > 0 ? 0 : -1);
        int index = 0;
        QCOMPARE(Device().TrayFromBin(2, index), count > 0);
        // Bin 4 is answered with the special index -2 in all three rows, even where the list
        // itself has a tray with code 4 and even where there are no trays.
        QVERIFY(Device().TrayFromBin(4, index));
        QCOMPARE(index, -2);
    }

    // Only sizes the report engine knows are offered; validation off offers A3 and A4 anyway.
    void paperSizes()
    {
        TPrinterCatalogEntry printer = FilePrinter(QStringLiteral("Letter Only"));
        // Neither code stands for a size the engine knows, so the list stays empty and the paper
        // size remains A4.
        printer.PaperCodes = {1, 5};
        Install({printer}, printer.Name);
        QCOMPARE(Options().PaperSizes().Count(), 0);
        QCOMPARE(Options().PaperSize(), psA4);
        // The flag has to be set before the sizes are loaded again, since the list filled by
        // Install was made with validation on.
        Options().SetValidationOff(true);
        Device().LoadPaperSizes();
        QVERIFY(Options().PaperSizes().Contains(psA3));
        QVERIFY(Options().PaperSizes().Contains(psA4));
    }

    // Paper and orientation reach the printer; its metrics and unprintable margins come back.
    void paperAndOrientationReachThePrinter()
    {
        Install({FilePrinter(QStringLiteral("Office Laser"))}, QStringLiteral("Office Laser"));
        TMargins corrected, correctedEven;
        QVERIFY(Device().SetPaperSize(psA3, corrected, correctedEven));
        QVERIFY(Device().SetOrientation(poLandscape, corrected, correctedEven));
        QCOMPARE(Options().PaperSize(), psA3);
        QCOMPARE(Options().Orientation(), poLandscape);
        // Landscape swaps the sides of A3, so the width is 420 mm and the height 297 mm. Rounding
        // removes the fractions left by converting printer units.
        QCOMPARE(qRound(Device().PaperWidthMM()), 420);
        QCOMPARE(qRound(Device().PaperHeightMM()), 297);
        QCOMPARE(qRound(Device().PrinterMarginsMM().Left), qRound(FilePrinterCatalog::kMarginMM));
        QCOMPARE(qRound(Device().PrinterMarginsMM().Bottom), qRound(FilePrinterCatalog::kMarginMM));
        // The same choice in the printer's own codes: 8 for A3 and 2 for landscape.
        QCOMPARE(Device().DeviceMode()->PaperSize, std::int16_t(8));
        QCOMPARE(Device().DeviceMode()->Orientation, std::int16_t(2));
        // A default-made set of options no longer matches after the change to A3 landscape.
        QVERIFY(Device().OptionsDiffer(TPrintoutOptions()));

        TPrinterCatalogEntry simplex = FilePrinter(QStringLiteral("Simplex"));
        simplex.Duplex = false;
        Install({simplex}, simplex.Name);
        // A printer without duplex refuses mode 1 but accepts 0, which asks nothing of it.
        QVERIFY(!Device().SetDuplex(1));
        QVERIFY(Device().SetDuplex(0));
    }

    // Two documents in one job; Cancel in the print-job window aborts the document then open,
    // and no further document starts.
    void cancelAbortsTheJob_data()
    {
        // The number is the document during which Cancel is clicked. With 2 the first document is
        // finished and kept; with 1 nothing remains.
        QTest::addColumn<int>("cancelDuring");
        QTest::newRow("second document") << 2;
        QTest::newRow("first document") << 1;
    }
    void cancelAbortsTheJob()
    {
        QFETCH(int, cancelDuring);
        Install({FilePrinter(QStringLiteral("Office Laser"))}, QStringLiteral("Office Laser"));
        QVERIFY(Device().BeginPrintJob());
        // The cast gives null for any other kind of dialog, so the pointer is checked before the
        // loop uses it.
        auto* dialog = dynamic_cast<TPrintJobDialog*>(Device().PrintJobDialog());
        QVERIFY(dialog && dialog->isVisible());
        for (int document = 1; document <= 2; ++document) {
            QPainter canvas;
            const QString name = QStringLiteral("Report %1").arg(document);
            // Once cancelled, the job takes no more documents: BeginDocument fails and leaves the
            // painter inactive, so nothing may be drawn on it.
            if (document > cancelDuring) {
                QVERIFY(!Device().BeginDocument(&canvas, name));
                QVERIFY(!Device().Printing());
                QVERIFY(!canvas.isActive());
                continue;
            }
            QVERIFY(Device().BeginDocument(&canvas, name));
            QCOMPARE(dialog->Label()->text(), QStringLiteral("Printing ") + name);
            QCOMPARE(Device().StartPage(), 1);
            canvas.drawText(QPointF(600, 600), name);
            if (document == cancelDuring)
                dialog->CancelButton()->click();
            // The click falls between StartPage and EndPage, and EndPage reports it with -2 where
            // a page that went through gives 1.
            QCOMPARE(Device().EndPage(), document == cancelDuring ? -2 : 1);
            Device().EndDocument();
        }
        // The abort mark lasts until the job ends. EndPrintJob succeeds for a cancelled job too,
        // and takes away both the window and the mark.
        QVERIFY(Device().AbortingPrintJob());
        QVERIFY(Device().EndPrintJob());
        QVERIFY(!Device().PrintJobDialog());
        QVERIFY(!Device().AbortingPrintJob());
        const QString first = m_catalog->OutputFile(QStringLiteral("Office Laser"), 1);
        const QString second = m_catalog->OutputFile(QStringLiteral("Office Laser"), 2);
        // Output files are numbered by document from 1. The file of the aborted document does not
        // remain, while one finished before it does.
        QCOMPARE(QFileInfo::exists(first), cancelDuring == 2);
        QVERIFY(!QFileInfo::exists(second));
        if (cancelDuring == 2)
            QVERIFY(PdfText(first).contains(QStringLiteral("Report 1")));
    }

    // Pages of a document go onto pages of the file.
    void printsPages()
    {
        Install({FilePrinter(QStringLiteral("Office Laser"))}, QStringLiteral("Office Laser"));
        QVERIFY(Device().BeginPrintJob());
        QPainter canvas;
        QVERIFY(Device().BeginDocument(&canvas, QStringLiteral("Balance")));
        for (const char* text : {"Page one", "Page two"}) {
            QCOMPARE(Device().StartPage(), 1);
            canvas.drawText(QPointF(600, 600), QString::fromLatin1(text));
            QCOMPARE(Device().EndPage(), 1);
        }
        // No EndDocument comes before this, so ending the job also has to finish the open document
        // before the file can be read.
        QVERIFY(Device().EndPrintJob());
        const QString text = PdfText(m_catalog->OutputFile(QStringLiteral("Office Laser"), 1));
        QVERIFY2(text.contains(QStringLiteral("Page one")) && text.contains(QStringLiteral("Page two")), qPrintable(text));
        // The extracted text has a form feed for each page, so two show that the texts did not
        // land on one page.
        QCOMPARE(text.count(u'\f'), 2);
    }

    // A printer whose output file cannot be written (its folder is one the user may only read):
    // the message gives the reason of that failure, the system's EACCES (13), whatever errno held
    // before the document began or came to hold after the failure.
    void openFailureSaysItsCause()
    {
        // File permissions do not hold root back, so the folder made below would still be writable
        // and the failure would not occur.
        if (::geteuid() == 0) {
            // Root may write into any folder: the check runs again as a user.
            bool ran = false;
            QVERIFY2(vntest::RerunUnprivileged(*this, ran), "the check as the user \"nobody\" failed (its output above)");
            return;
        }
        const QString folder = QDir(m_catalog->Folder).filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(folder));
        // Reading and entering are allowed, writing is not, so creating the output file inside
        // fails with EACCES.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        m_catalog->Folder = folder;
        Install({FilePrinter(QStringLiteral("Office Laser"))}, QStringLiteral("Office Laser"));
        QVERIFY(Device().BeginPrintJob());
        QPainter canvas;
        // What ran between may change errno: here the painter's warning on the failed begin
        // passes a handler that leaves EEXIST, the 17 a user once was shown.
        errno = EEXIST;
        // The lambda captures nothing, as it must to convert to the plain function pointer Qt
        // expects.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {
            errno = EEXIST;
        });
        const bool began = Device().BeginDocument(&canvas, QStringLiteral("Balance"));
        // Put back before the check below, which returns from the test when it fails and would
        // otherwise leave the handler installed.
        qInstallMessageHandler(previous);
        QVERIFY(!began);
        Device().EndPrintJob();
        // Write permission is given back so that the folder can be removed afterwards.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(m_messages->shown, QStringList{QStringLiteral("1109 error Error opening printout, error code %1.").arg(EACCES)});
        QVERIFY(!QFileInfo::exists(m_catalog->OutputFile(QStringLiteral("Office Laser"), 1)));
    }

    // A document begun on a desktop without printers (a print path that reaches the printer
    // without a job that could begin): the user is told once that no printer is installed, not a
    // failure with the code 0, which names no cause.
    void noPrinterIsSaidAsSuch()
    {
        Install({}, QString());
        QPainter canvas;
        QVERIFY(!Device().BeginDocument(&canvas, QStringLiteral("Balance")));
        // Comparing the whole list also proves that there was exactly one message.
        QCOMPARE(m_messages->shown, QStringList{QStringLiteral("1109 error No printer is installed.")});
    }

    // Only the texts for 10030, 12031 and -7 include the system's error number; the others ignore
    // it. A positive code without a text of its own, such as 77, gives an empty string.
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Error printing.";
        QTest::newRow("10032") << 10032 << "No printer is installed.";
        QTest::newRow("10030") << 10030 << "Error opening printout, error code 28.";
        QTest::newRow("12031") << 12031 << "Error closing printer, error code 28.";
        QTest::newRow("-4") << -4 << "Out of diskspace.";
        QTest::newRow("-5") << -5 << "Out of memory.";
        QTest::newRow("-7") << -7 << "Error closing printout, error code 28.";
        QTest::newRow("other positive") << 77 << "";
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        // ENOSPC is passed for all rows and is the 28 in the expected texts.
        QCOMPARE(TPrinterDevice::ErrorText(code, ENOSPC), text);
    }
};

VN_TEST_CLASS(TstPrinterDevice);
#include "tst_PrinterDevice.moc"
