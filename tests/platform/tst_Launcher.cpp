/*
 * Checks what may be handed to the desktop and in what form: web addresses, local paths and
 * command lines. A RecordingLauncher takes the place of the real desktop for as long as it exists
 * and notes each call as text, so nothing is opened or started while it is in scope. The tests
 * compare those notes with the result Launcher returns. The last test lets the recorder go out of
 * scope to reach the real backend.
 */
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "platform/Launcher.h"

#include <QTemporaryDir>
#include <QTest>

using vn::Launcher;

class TstLauncher : public QObject
{
    Q_OBJECT
private slots:
    void onlyWebSchemesReachTheDesktop_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "https://www.tarvesk.no/support" << "open https://www.tarvesk.no/support";
        QTest::newRow("http") << "http://example.org/a?b=c" << "open http://example.org/a?b=c";
        QTest::newRow("mailto") << "mailto:support@tarvesk.no" << "open mailto:support@tarvesk.no";
        // An address without a scheme is completed with http before it is judged, so the desktop
        // gets a full address.
        QTest::newRow("bare host reads as http") << "www.tarvesk.no" << "open http://www.tarvesk.no";
        // Scheme and host are put in lower case, so a check of the scheme cannot be avoided by
        // writing it in capitals.
        QTest::newRow("scheme in capitals") << "HTTPS://Example.org" << "open https://example.org";
        QTest::newRow("local file url") << "file:///etc/passwd" << "";
        // Local files are refused here even when they exist; they have their own way in through
        // OpenLocalPath.
        QTest::newRow("absolute path") << "/usr/bin/xterm" << "";
        QTest::newRow("other scheme") << "ftp://example.org/x" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "";
        QTest::newRow("custom handler") << "vnc://host" << "";
        // An allowed scheme is not enough: http needs a host, and mailto needs an address.
        QTest::newRow("http without host") << "http://" << "";
        QTest::newRow("mailto without address") << "mailto:" << "";
        QTest::newRow("empty") << "" << "";
    }
    void onlyWebSchemesReachTheDesktop()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        vntest::RecordingLauncher desktop;
        QCOMPARE(Launcher::OpenWebAddress(address),
                 opened.isEmpty() ? Launcher::OpenResult::Refused : Launcher::OpenResult::Opened);
        QCOMPARE(desktop.calls, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void desktopFailureIsReported()
    {
        vntest::RecordingLauncher desktop;
        desktop.openFails = true;
        QCOMPARE(Launcher::OpenWebAddress(QStringLiteral("https://example.org")), Launcher::OpenResult::Failed);
        // The one recorded call is what separates Failed from Refused: the desktop was asked and
        // could not do it.
        QCOMPARE(desktop.calls.size(), 1);
    }

    void localPathsOpenOnlyWhenTheyExist()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Report #1.pdf"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        vntest::RecordingLauncher desktop;
        QVERIFY(Launcher::OpenLocalPath(file));
        QVERIFY(Launcher::OpenLocalPath(dir.path()));
        QVERIFY(!Launcher::OpenLocalPath(dir.filePath(QStringLiteral("missing.pdf"))));
        QVERIFY(!Launcher::OpenLocalPath(QString()));
        // Two calls for four attempts: the missing file and the empty path were turned down before
        // the desktop was asked.
        QCOMPARE(desktop.calls, (QStringList{QStringLiteral("open ") + QUrl::fromLocalFile(file).toString(),
                                             QStringLiteral("open ") + QUrl::fromLocalFile(dir.path()).toString()}));
    }

    void commandLinesBecomeArgumentLists_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("started");
        // The expected text is the program, its arguments split by bars, and the working folder
        // after the @ sign.
        QTest::newRow("plain") << "vorak /C 123" << "start vorak | /C | 123 @ /work";
        // Quotes hold a part with blanks together and are then removed, around the program as well
        // as around an argument.
        QTest::newRow("quoted blank") << "\"/opt/tarvesk/year end\" \"/D=/tmp/a b.vtr\""
                                      << "start /opt/tarvesk/year end | /D=/tmp/a b.vtr @ /work";
        // No shell takes part, so the line is split at blanks alone: "a;rm" is one argument, and
        // $(id) is passed on as written.
        QTest::newRow("shell characters stay text") << "tool a;rm -rf ~ $(id) |x"
                                                    << "start tool | a;rm | -rf | ~ | $(id) | |x @ /work";
    }
    void commandLinesBecomeArgumentLists()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, started);
        vntest::RecordingLauncher desktop;
        // The process number comes from the recorder and has to be passed on unchanged.
        QCOMPARE(Launcher::StartCommandLine(commandLine, QStringLiteral("/work")), qint64(4242));
        QCOMPARE(desktop.calls, QStringList{started});
    }

    void failedStartRaisesTheSystemText()
    {
        {
            vntest::RecordingLauncher desktop;
            desktop.startFails = true;
            // The text names the program without its arguments, so "-x" does not appear.
            QCOMPARE(vntest::RaisedText([] { Launcher::StartCommandLine(QStringLiteral("nothere -x"), QString()); }),
                     QStringLiteral("StartProcess: nothere: No such file or directory"));
            // A line of blanks names no program; it has to raise an error and not return as if
            // something had started.
            QVERIFY(!vntest::RaisedText([] { Launcher::StartCommandLine(QStringLiteral("   "), QString()); })
                         .isEmpty());
        }
        // The desktop backend itself: a program that does not exist is never started.
        const QString text = vntest::RaisedText(
            [] { Launcher::StartProgram(QStringLiteral("/nonexistent/vantrel-no-such-program"), {}, QString()); });
        QVERIFY2(text.startsWith(QStringLiteral("StartProcess: /nonexistent/vantrel-no-such-program: ")),
                 qPrintable(text));
        // The system's own words differ between platforms and languages, so it is enough that some
        // text follows the prefix.
        QVERIFY(text.size() > int(qstrlen("StartProcess: /nonexistent/vantrel-no-such-program: ")));
    }
};

VN_TEST_CLASS(TstLauncher);
#include "tst_Launcher.moc"
