/*
 * Drives the system information window as a user would and checks its lists, printing, saving,
 * help and module details. The window is modal, so RunSysInfo queues the inspection first and then
 * opens the window, whose own event loop runs it. Where a click opens a second modal window,
 * OnNextModal has to be called before the click for the same reason. Results are mostly copied
 * into locals and compared once the window has closed.
 */
#include "common/TestSupport.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/SystemInformation.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ui/SysInfoDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Opens the window through ShowSystemInformation and lets `inspect` work on it; it is closed
// afterwards.
void RunSysInfo(TSysInfoPrintHandler handler, const std::function<void(TSysInfoDlg&)>& inspect)
{
    // Capturing by reference works because ShowSystemInformation does not return until the window
    // is closed, so `inspect` is still alive when the timer fires. Accepting the dialog is what
    // ends that call.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TSysInfoDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        inspect(*dialog);
        dialog->accept();
    });
    ShowSystemInformation(std::move(handler));
}

// Runs `handle` on the next modal window of type T once it is open.
template <typename T>
void OnNextModal(std::function<void(T&)> handle)
{
    // The handler is captured by value, since this function returns before the timer fires. If the
    // active modal window is of another type, or there is none, the handler is not run.
    QTimer::singleShot(0, [handle] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget()))
            handle(*window);
    });
}

// Returns the raw item texts, in which tabs still separate the columns.
QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Records the requested topics in order, so a test can count them as well as compare them.
class SysInfoRecordingHelp : public IHelpSystemProvider
{
public:
    QStringList topics;
    void ShowTopic(const QString& topicName) override { topics << topicName; }
    std::int32_t GetTopicId(const QString&) override { return -1; }
};

} // namespace

class TstSysInfoDlg : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test. The global data is freed before RegisterBase is called.
    void initTestCase()
    {
        FreeZOLGlobal();
        RegisterBase();
    }

    void listsAndPrinting()
    {
        QString caption, pageTitle;
        QStringList printed;
        QStringList components, resources, modules, savedModules;
        // Each flag starts at the opposite of what is expected, so a check also fails when the
        // inspection never ran.
        bool printVisible = false, detailsAtStart = true, detailsOnModules = true, detailsWithLine = false;
        RunSysInfo(
            [&](const QString& dialogCaption, const QString& title, const TSysInfoLineProvider& lines) {
                caption = dialogCaption;
                pageTitle = title;
                QString text;
                bool bold = false;
                QList<int> tabs;
                // The provider fills in one line for each call and returns false when there are no
                // more. Only the first column is kept, and a star marks a bold line.
                while (lines(text, bold, tabs))
                    printed << (bold ? QStringLiteral("*") : QString()) + text.section(u'\t', 0, 0);
            },
            [&](TSysInfoDlg& dialog) {
                // isVisibleTo asks for the button's own state, whether or not the dialog itself is
                // on the screen.
                printVisible = dialog.PrintBtn()->isVisibleTo(&dialog);
                components = Lines(dialog.ComponentsListBox());
                resources = Lines(dialog.ResourceList());
                detailsAtStart = dialog.DetailBtn()->isEnabled();
                dialog.PageControl()->setCurrentWidget(dialog.ModuleList());
                modules = Lines(dialog.ModuleList());
                detailsOnModules = dialog.DetailBtn()->isEnabled();
                // Row 0 is the heading of the module list, so row 1 is the first line with a
                // module to show details for.
                dialog.ModuleList()->setCurrentRow(1);
                detailsWithLine = dialog.DetailBtn()->isEnabled();
                QTest::mouseClick(dialog.PrintBtn(), Qt::LeftButton);
            });
        QVERIFY(printVisible);
        QCOMPARE(components, SystemComponentLines());
        QVERIFY(resources.first().startsWith(QStringLiteral("Operating system:\t")));
        QVERIFY(resources.last().startsWith(QStringLiteral("User name:\t")));
        QCOMPARE(modules.first(), ModuleHeadingLine());
        // The test program itself is among the modules it has loaded.
        const QString self = QCoreApplication::applicationFilePath();
        // The leading tab ties the match to the start of a column, so a longer path that merely
        // ends in this one does not count.
        QVERIFY(!modules.filter(u'\t' + self).isEmpty());
        QVERIFY(!detailsAtStart);
        QVERIFY(!detailsOnModules);
        QVERIFY(detailsWithLine);

        QCOMPARE(caption, QStringLiteral("System information"));
        QCOMPARE(pageTitle, QStringLiteral("System information, page"));
        QCOMPARE(printed.first(), QStringLiteral("*System components:"));
        QVERIFY(printed.contains(QStringLiteral("*System resources:")));
        const qsizetype moduleSection = printed.indexOf(QStringLiteral("*Active modules:"));
        QCOMPARE(printed.mid(moduleSection + 1, 2),
                 (QStringList{QStringLiteral("*Name"), modules[1].section(u'\t', 0, 0)}));
        // The printout holds every line of the three lists, with the column heading of the modules
        // among them, and one section title for each list. That makes the 3.
        QCOMPARE(printed.size(), 3 + components.size() + resources.size() + modules.size());
    }

    void noPrintButtonWithoutAHandler()
    {
        bool printVisible = true;
        RunSysInfo(nullptr, [&](TSysInfoDlg& dialog) { printVisible = dialog.PrintBtn()->isVisibleTo(&dialog); });
        QVERIFY(!printVisible);
    }

    void saveWritesSysInfoTxt()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Konsern SysInfo.txt"));
        QString dialogTitle, proposed, expected;
        RunSysInfo(nullptr, [&](TSysInfoDlg& dialog) {
            dialog.PageControl()->setCurrentWidget(dialog.ModuleList());
            // This is queued before the click on Save, because the click does not return until the
            // file dialog is closed.
            OnNextModal<QFileDialog>([&](QFileDialog& save) {
                dialogTitle = save.windowTitle();
                proposed = save.selectedFiles().value(0);
                // The proposed name is noted first and then replaced, so that the file lands in
                // the temporary directory, which is removed at the end of the test.
                save.selectFile(target);
                // QFileDialog declares accept as protected, but it is a slot and can be called by
                // name through the meta-object.
                QMetaObject::invokeMethod(&save, "accept");
            });
            QTest::mouseClick(dialog.SaveBtn(), Qt::LeftButton);
            expected = dialog.Lists().SavedText(QStringLiteral("System information"));
        });
        QCOMPARE(dialogTitle, QStringLiteral("Spara"));
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("SysInfo.txt"));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file is read without text translation, so the line breaks on disk must match the
        // expected text exactly.
        QCOMPARE(QString::fromUtf8(saved.readAll()), expected);
        QVERIFY(expected.contains(QStringLiteral("\n\n\nActive modules:\n\nName\tVersion")));
    }

    void helpButtonAndF1()
    {
        auto help = std::make_shared<SysInfoRecordingHelp>();
        THelpSystem::SetHelpSystem(help);
        RunSysInfo(nullptr, [&](TSysInfoDlg& dialog) {
            QTest::mouseClick(dialog.HelpBtn(), Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_F1);
        });
        // The test keeps its own shared pointer, so the topics can still be read after the help
        // system has let go of the recorder.
        THelpSystem::SetHelpSystem(nullptr);
        QCOMPARE(help->topics, (QStringList{QStringLiteral("SystemInformation"), QStringLiteral("SystemInformation")}));
    }

    void detailsOfAModule()
    {
        QString title;
        QStringList details;
        RunSysInfo(nullptr, [&](TSysInfoDlg& dialog) {
            dialog.PageControl()->setCurrentWidget(dialog.ModuleList());
            dialog.ModuleList()->setCurrentRow(1);
            OnNextModal<TFileVerInfoDlg>([&](TFileVerInfoDlg& info) {
                title = info.windowTitle();
                details = Lines(info.InfoList());
                // Closing the inner window lets the click on Details return. RunSysInfo then
                // closes the outer one.
                info.accept();
            });
            QTest::mouseClick(dialog.DetailBtn(), Qt::LeftButton);
        });
        QCOMPARE(title, QStringLiteral("Versionfiledetails"));
        QCOMPARE(details.size(), 12);
        QCOMPARE(details.first(), QStringLiteral("Filedescription: \t"));
        QCOMPARE(details.last(), QStringLiteral("Comments: \t"));
    }
};

VN_TEST_CLASS(TstSysInfoDlg);
#include "tst_SysInfoDlg.moc"
