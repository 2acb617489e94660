#include "MessageBoxSetup.h"
#include "MemoryHistory.h"
#include "common/DialogTesting.h"
#include "System/Base/ui/FileDialogs.h"
#include "System/Base/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using vntest::WhenModal;

// The message texts shown, nothing drawn.
class MessageTexts : public vntest::DialogLog
{
public:
    // Returns at once with 1, so the code that shows the message goes on without anyone to press a
    // button. Caption and text are added together, so the same index in both lists belongs to one
    // message.
    int MessageDialog(TZOLMessageKind, const QString& caption, const QString& text, const QString&, bool&, bool,
                      const QString&) override
    {
        captions << caption;
        texts << text;
        return 1;
    }
    QStringList texts;
};

// The history in memory, installed for the life of the object.
class InstalledHistory : public vntest::MemoryHistory
{
public:
    // The destructor sets the store to null rather than back to an earlier one, so two of these
    // must not be nested: the inner one would leave the outer without effect.
    InstalledHistory() { SetHistoryStore(this); }
    ~InstalledHistory() override { SetHistoryStore(nullptr); }
};

// Makes an empty file and hands back its path, so that it can be used inside an expression. The
// folders come first because QFile::open does not create them.
QString Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// Runs `act` on the file dialog once it is up again (the first showing has closed).
void WhenShownAgain(std::function<void(QFileDialog&)> act)
{
    // Looks again on each turn of the event loop until a visible file dialog is the active modal
    // window. Between the two showings there is none, and the function just queues itself anew.
    QTimer::singleShot(0, qApp, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            WhenShownAgain(act);
            return;
        }
        act(*dialog);
        // An action that failed to close the dialog would otherwise leave the blocking call
        // waiting for ever.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Types the path into Qt's own dialog and confirms it.
void Type(QFileDialog& dialog, const QString& path)
{
    // A native dialog has no Qt widgets to type into, so this is checked before the name is
    // entered.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    vntest::TypeFileName(dialog, path);
}

void Choose(const QString& path)
{
    // The path is captured by value, since the action runs after Choose has returned.
    WhenModal<QFileDialog>([path](QFileDialog& dialog) { Type(dialog, path); });
}

} // namespace

class TstFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vntest::StartMessageBoxes(); }
    void cleanupTestCase() { vntest::StopMessageBoxes(); }

    void missingInitialFolder()
    {
        QTemporaryDir dir;
        const QString file = Touch(dir.filePath(QStringLiteral("Konsern.vtr")));
        QString shownFolder;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            shownFolder = dialog.directory().absolutePath();
            Type(dialog, file);
        });
        QString name;
        // Only the name is put together here; the folder is never made, while the file to open
        // lies in its parent.
        QString folder = dir.filePath(QStringLiteral("borte"));
        QVERIFY(ExecuteOpenDialog(QStringLiteral("Åpne"), QStringLiteral("vtr"), QStringLiteral("Konsernfiler|*.vtr"),
                                  name, folder, 0, 0));
        // Nothing to open in a folder not made: the dialog starts in the nearest one above it.
        QCOMPARE(shownFolder, dir.path());
        QCOMPARE(name, QStringLiteral("Konsern.vtr"));
        // The folder comes back with a closing slash, so folder + name is the full path.
        QCOMPARE(folder, dir.path() + u'/');
    }

    // A save dialog opens in its folder although that is not made yet (the user's default folder is
    // made only when something is written there); the folder stays only when the file goes there.
    void saveIntoAFolderNotYetMade_data()
    {
        // Three of the four combinations are listed: when nothing is confirmed, it makes no
        // difference where the file would have gone.
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("inside");
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("saved elsewhere") << true << false;
        QTest::newRow("saved there") << true << true;
    }
    void saveIntoAFolderNotYetMade()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, inside);
        QTemporaryDir dir;
        // Two levels are missing, Dokumenter and Vantrel in it. Both must be gone again unless the
        // file goes there, which is why the parent is checked as well as the folder itself.
        const QString made = dir.filePath(QStringLiteral("Dokumenter/Vantrel"));
        const QString chosen = inside ? made + QStringLiteral("/Konsern.vtr") : dir.filePath(QStringLiteral("Konsern.vtr"));
        QString shownFolder;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            shownFolder = dialog.directory().absolutePath();
            // The cancelled row returns without choosing anything, and the save call must then
            // give false.
            if (confirmed)
                Type(dialog, chosen);
        });
        QString name = QStringLiteral("Konsern.vtr");
        QString folder = made + u'/';
        QCOMPARE(ExecuteSaveDialog(QStringLiteral("Lagre som"), QStringLiteral("vtr"), QString(), name, folder, 0, 0),
                 confirmed);
        QCOMPARE(shownFolder, made);
        QCOMPARE(QFileInfo(made).isDir(), inside);
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("Dokumenter"))), inside);
        if (confirmed)
            QCOMPARE(QDir(folder).filePath(name), chosen);
    }

    void pathOverTheLimitAsksAgain()
    {
        MessageTexts messages;
        QTemporaryDir dir;
        // Three names of 90 characters and two slashes make 272, and "/Konsern.vtr" adds 12, so
        // the path has 284 characters even before the temporary directory is counted. Each single
        // name stays below 255, so the file can really be made and only the whole path is too
        // long.
        const QString deep = dir.filePath(QString(90, u'a') + u'/' + QString(90, u'b') + u'/' + QString(90, u'c'));
        const QString tooLong = Touch(deep + QStringLiteral("/Konsern.vtr"));
        const QString fine = Touch(dir.filePath(QStringLiteral("Kort.vtr")));
        QString secondFolder;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            // Queued inside the first action and not before the call: WhenShownAgain takes any
            // visible file dialog, so earlier it could have caught the first showing.
            WhenShownAgain([&](QFileDialog& again) {
                secondFolder = again.directory().absolutePath();
                Type(again, fine);
            });
            Type(dialog, tooLong);
        });
        QString name, folder;
        QVERIFY(ExecuteOpenDialog(QStringLiteral("Åpne"), QString(), QString(), name, folder, 0, 0));
        QCOMPARE(messages.texts.size(), 1);
        // The count in the message is that of the full path, and so varies with the temporary
        // directory.
        QVERIFY2(messages.texts[0].contains(QStringLiteral("(%1 tegn)").arg(tooLong.size())), qPrintable(messages.texts[0]));
        QVERIFY(messages.texts[0].contains(QStringLiteral("255")));
        QVERIFY(messages.captions[0].contains(QStringLiteral("V0247")));
        // The second showing starts in the folder of the refused file, so the user can pick a
        // neighbour without finding the way back.
        QCOMPARE(secondFolder, deep);
        QCOMPARE(folder + name, fine);
    }

    void nameOverTheVolumeLimitCancels()
    {
        MessageTexts messages;
        QTemporaryDir dir;
        // 296 letters and the 4 characters of ".vtr" make 300. Here the message counts the file
        // name alone, not the path.
        const QString name300 = QString(296, u'k') + QStringLiteral(".vtr");
        Choose(dir.filePath(name300));
        QString name = QStringLiteral("Konsern.vtr");
        QString folder = dir.path();
        // Only one action is queued, so the dialog must not come up again: the call gives false
        // after one message and the caller's name is untouched.
        QVERIFY(!ExecuteSaveDialog(QStringLiteral("Lagre som"), QStringLiteral("vtr"), QString(), name, folder, 0, 0));
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts[0].contains(QStringLiteral("(300 tegn)")));
        QCOMPARE(name, QStringLiteral("Konsern.vtr"));
    }

    void historyOncePerExactPath()
    {
        InstalledHistory history;
        QTemporaryDir dir;
        const QString lower = Touch(dir.filePath(QStringLiteral("a.txt")));
        const QString upper = Touch(dir.filePath(QStringLiteral("A.txt")));
        // Three choices give two entries: the repeated path is not added again, but the one that
        // differs only in case is. History list 7 is the one passed to the call, and list 0 stays
        // empty.
        for (const QString& path : {lower, lower, upper}) {
            Choose(path);
            QString name, folder;
            QVERIFY(ExecuteOpenDialog(QStringLiteral("Åpne"), QString(), QString(), name, folder, 7, 0));
        }
        QCOMPARE(history.HistoryTexts(7), (QStringList{lower, upper}));
        QVERIFY(history.HistoryTexts(0).isEmpty());
    }

    void doubledExtension_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // The typed ".xls" goes when what stands before it already ends in the extension of the
        // initial name. The typed spelling is kept, so an initial "Konsern.VTR" still gives
        // "Konsern.vtr"; an initial name without extension leaves the typed name alone.
        QTest::newRow("doubled") << "Konsern.vtr" << "Konsern.vtr.xls" << "Konsern.vtr";
        QTest::newRow("other name") << "Konsern.vtr" << "Rapport.xls" << "Rapport.xls";
        QTest::newRow("same extension") << "Konsern.vtr" << "Kopi.vtr" << "Kopi.vtr";
        QTest::newRow("case ignored") << "Konsern.VTR" << "Konsern.vtr.xls" << "Konsern.vtr";
        QTest::newRow("no initial extension") << "Konsern" << "Konsern.vtr.xls" << "Konsern.vtr.xls";
    }
    void doubledExtension()
    {
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        Choose(dir.filePath(typed));
        QString name = initial;
        QString folder = dir.path();
        // No default extension is passed, so the result depends only on the initial name and the
        // typed one.
        QVERIFY(ExecuteSaveDialog(QStringLiteral("Lagre som"), QString(), QString(), name, folder, 0, 0));
        QCOMPARE(name, saved);
        QCOMPARE(folder, dir.path() + u'/');
    }

    void longNamesDialogShowsOnce()
    {
        InstalledHistory history;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Konsern.vtr.xls"));
        Choose(path);
        QString name = QStringLiteral("Konsern.vtr");
        QString folder = dir.path();
        int filterIndex = 2;
        // The filter has two pairs of text and pattern, so index 2 is the last pair, counted from
        // 1. It goes in by reference and must come back unchanged.
        QVERIFY(TStdDialog::SaveFileEx(QStringLiteral("Lagre som"), QStringLiteral("vtr"), filterIndex, name, folder, 3,
                                       0, QStringLiteral("Tekst|*.txt|Konsernfiler (*.vtr)|*.vtr")));
        QCOMPARE(name, QStringLiteral("Konsern.vtr"));
        QCOMPARE(filterIndex, 2);
        // The history holds the path as it was typed, with ".xls", although the caller gets the
        // name without it.
        QCOMPARE(history.HistoryTexts(3), QStringList{path});
    }

    void cancelled()
    {
        WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        QString name = QStringLiteral("x.vtr"), folder = QStringLiteral("/");
        QVERIFY(!ExecuteOpenDialog(QString(), QString(), QString(), name, folder, 0, 0));
        QCOMPARE(name, QStringLiteral("x.vtr"));
    }

    void nameFilters()
    {
        // Text and pattern alternate between the bars. Semicolons become the spaces Qt expects,
        // and the pattern is added in parentheses unless the text shows it already, as "Alle
        // (*.*)" does.
        QCOMPARE(FileDialogNameFilters(QStringLiteral("Konsernfiler|*.vtr;*.~vt|Alle (*.*)|*.*")),
                 (QStringList{"Konsernfiler (*.vtr *.~vt)", "Alle (*.*)"}));
    }
};

// The include after this brings in moc's output, needed because the Q_OBJECT class is defined in a
// .cpp file.
VN_TEST_CLASS(TstFileDialogs);
#include "tst_FileDialogs.moc"
