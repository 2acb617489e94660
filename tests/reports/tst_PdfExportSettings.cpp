/*
 * Checks the PDF export settings against the desktop they run on, and the opening of a finished
 * file in the PDF reader. A TPdfExportSettings object takes its choices from the settings store
 * when it is made and writes them back when it is destroyed, so the tests fill the store first,
 * let the object go out of scope and then look at the store. PdfDesktop supplies the surroundings:
 * a reader or none, a folder, the messages shown and a record of what the reader was asked to
 * open.
 */
#include "PdfTestSupport.h"
#include "common/TestSupport.h"
#include "reports/PdfReader.h"

#include <QFileInfo>
#include <QTest>

namespace {

const QString kSection = QStringLiteral("PDFExportSettings");

TZOLSettings& Store()
{
    return TZOLSettings::GetInstance();
}

void StoreAll(bool value)
{
    // These three choices depend on the desktop: ViewFile needs a reader, the other two need SMTP.
    for (const char* key : {"ViewFile", "EMailFile", "RemoveFile"})
        Store().WriteBool(kSection, QLatin1String(key), false, value);
}

bool Stored(const char* key)
{
    // The cache is off for this one read, so that the answer comes from the store behind it, and
    // is turned on again for the code that follows.
    Store().SetCacheEnabled(false);
    const bool value = Store().ReadBool(kSection, QLatin1String(key), false, false);
    Store().SetCacheEnabled(true);
    return value;
}

} // namespace

// The PDF settings as the desktop allows them, what they store, and the PDF reader.
class TstPdfExportSettings : public QObject
{
    Q_OBJECT

private slots:
    // Choices the desktop does not allow are off, and what the user chose before is kept.
    void choicesFollowTheDesktop_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<bool>("smtp");
        QTest::newRow("no reader, no SMTP") << false << false;
        QTest::newRow("reader and SMTP") << true << true;
    }
    void choicesFollowTheDesktop()
    {
        QFETCH(bool, reader);
        QFETCH(bool, smtp);
        PdfDesktop desktop(reader);
        // The SMTP switch and the earlier choices must be in the store before the settings object
        // is made, because it reads them at that point.
        Store().WriteBool(QStringLiteral("SMTP"), QStringLiteral("Activated"), false, smtp);
        StoreAll(true);
        {
            // The inner block ends the object's life before the store is checked, since the values
            // are written on destruction.
            TPdfExportSettings settings;
            QCOMPARE(settings.ViewFile, reader);
            QCOMPARE(settings.EMailFile, smtp);
            QCOMPARE(settings.RemoveFile, smtp);
            settings.ViewFile = false;
            settings.EMailFile = false;
            settings.RemoveFile = false;
            settings.DocumentInfo.Author = QStringLiteral("Revisor AS");
            settings.OwnerPassword = QStringLiteral("hemmelig");
            settings.UserPassword = PdfOpenPassword();
            settings.FileName = QStringLiteral("/tmp/x.pdf");
        }
        // A choice that was not allowed keeps the stored true although the field was set to false;
        // an allowed one takes the new false. Without a reader this gives true, with one false.
        QCOMPARE(Stored("ViewFile"), !reader);
        QCOMPARE(Stored("EMailFile"), !smtp);
        QCOMPARE(Stored("RemoveFile"), !smtp);
        QString author;
        Store().ReadString(kSection, QStringLiteral("Author"), author, false);
        QCOMPARE(author, QStringLiteral("Revisor AS"));
        // Passwords and the file name are never stored.
        QStringList names;
        // The names are checked against a list of permitted keys, so a new field that starts being
        // stored fails here until it is added.
        Store().ReadSection(kSection, names, false);
        for (const QString& name : names)
            QVERIFY2(QStringList({"Author", "KeyWords", "Subject", "Title", "ViewFile", "EMailFile", "RemoveFile"})
                         .contains(name),
                     qPrintable(name));
    }

    void copyTakesEveryField()
    {
        PdfDesktop desktop(false);
        TPdfExportSettings source;
        // Turned off so that neither the source nor the copy writes these test values to the
        // store; the copy takes the flag over too.
        source.SaveOnDestroy = false;
        source.DocumentInfo.Title = QStringLiteral("Konsern 2021");
        source.OwnerPassword = QStringLiteral("hemmelig");
        source.FileName = QStringLiteral("/tmp/k.pdf");
        const auto copy = TPdfExportSettings::Copy(source);
        QCOMPARE(copy->DocumentInfo.Title, source.DocumentInfo.Title);
        // The creation date is not set by the test, so this shows that the copy takes the source's
        // date over.
        QCOMPARE(copy->DocumentInfo.CreationDate, source.DocumentInfo.CreationDate);
        QCOMPARE(copy->OwnerPassword, source.OwnerPassword);
        QCOMPARE(copy->FileName, source.FileName);
        QVERIFY(!copy->SaveOnDestroy);
    }

    void openWordIsASetting()
    {
        PdfDesktop desktop(false);
        QCOMPARE(PdfOpenPassword(), QStringLiteral("kopmelav"));
        // The word is looked up at each call, so a change in the store counts at once. The check
        // before this one needs a store without an OpenPassword entry.
        Store().WriteString(kSection, QStringLiteral("OpenPassword"), false, QStringLiteral("annetord"));
        QCOMPARE(PdfOpenPassword(), QStringLiteral("annetord"));
    }

    void showPdfFile_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << true << false << QStringLiteral("1104 information The PDF document %1 was not found.");
        QTest::newRow("no reader") << false << true
                                   << QStringLiteral("1106 information No application found in the system that can "
                                                     "read the PDF file format. If you want to read this file you "
                                                     "must install Adobe Reader or another PDF file reader on your "
                                                     "computer.");
        QTest::newRow("reader") << true << true << QString();
    }
    void showPdfFile()
    {
        QFETCH(bool, reader);
        QFETCH(bool, fileExists);
        QFETCH(QString, message);
        PdfDesktop desktop(reader);
        const QString file = desktop.Folder() + QStringLiteral("/Konsern 2021.pdf");
        if (fileExists) {
            // An empty file is enough, as the contents are not looked at on the way to the reader.
            QFile pdf(file);
            QVERIFY(pdf.open(QIODevice::WriteOnly));
        }
        QCOMPARE(IsPdfReaderAvailable(), reader);
        QCOMPARE(GetDefaultPdfReader(), reader ? desktop.ReaderProgram() : QString());
        ShowPdfFile(file);
        if (!message.isEmpty()) {
            // Comparing the whole list also shows that the message came once and alone.
            QCOMPARE(desktop.Messages->shown, QStringList{message.contains("%1") ? message.arg(file) : message});
            return;
        }
        QVERIFY(desktop.Messages->shown.isEmpty());
        // The reader got the file as its one argument, spaces and all.
        QTRY_VERIFY(QFileInfo(desktop.OpenedRecord()).size() > 0);
        QFile record(desktop.OpenedRecord());
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(record.readAll()), file);
    }
};

VN_TEST_CLASS(TstPdfExportSettings);
#include "tst_PdfExportSettings.moc"
