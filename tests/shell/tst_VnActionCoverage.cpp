#include "ShellTesting.h"
#include "common/TestSupport.h"

#include "System/Base/ZolGlobal.h"
#include "framework/QovDocument.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

namespace {

// The commands of the action table that have no Execute handler yet, so that they stay greyed,
// in the order of the table. README's "What it does not do" names them by their captions, word
// for word; a command that gets its handler leaves both lists.
const char* const kCommandsAwaitingWork[] = {
    "ShowOrHideOutlookBarAction",
};

class CoverageApp : public TVnApp
{
public:
    CoverageApp() : TVnApp(QStringList{}) {}
    ~CoverageApp() override { Teardown(); }
};

// The README sentence as the list above says it: its captions without their "&" and outer
// blanks, each once, quoted and joined by ", ".
QString ExpectedSentence(const TVnResourceDataModule& module)
{
    QStringList captions;
    for (const char* name : kCommandsAwaitingWork) {
        const TVnAction* action = module.Action(QLatin1String(name));
        if (!action)
            action = module.ModalAction(QLatin1String(name));
        const QString caption =
            QStringLiteral("\"%1\"").arg(action ? action->text().remove(u'&').trimmed() : QLatin1String(name));
        if (!captions.contains(caption))
            captions << caption;
    }
    return QStringLiteral("Commands of the main window that stay greyed until their work is written: ")
           + captions.join(QStringLiteral(", ")) + u'.';
}

// README's section "What it does not do", its lines joined by single blanks.
QString ReadmeNotDoneSection()
{
    QFile readme(vntest::FixturesDir() + QStringLiteral("/../../README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("## What it does not do"));
    if (start < 0)
        return QString();
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    QString section = text.mid(start, end < 0 ? -1 : end - start);
    return section.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

} // namespace

// No command of the main window is greyed unnoticed: with a group open, every action of the
// table either has its Execute handler or is named as waiting for its work, here and in README.
class TstVnActionCoverage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vntest::InitShellTestCase(); }
    void cleanupTestCase() { vntest::CleanupShellTestCase(); }
    void init()
    {
        vntest::InitShellTestCaseRun();
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        RegisterQovDocument();
    }

    void everyCommandRunsOrIsNamed()
    {
        auto app = TProtoPlatForm::Create<CoverageApp>();
        QVERIFY(app && app->MainForm());
        QVERIFY(app->OpenNewRoot());
        TVnResourceDataModule& module = VnResourceDataModule();
        module.UpdateActions();
        QStringList listed;
        for (const char* name : kCommandsAwaitingWork)
            listed << QLatin1String(name);
        QStringList withoutHandler;
        for (const QList<TVnAction*>* actions : {&module.ActionList(), &module.ModalActionList()}) {
            for (const TVnAction* action : *actions) {
                // A submenu command's items do its work.
                if (!action->OnExecute() && !action->menu<QMenu*>() && !withoutHandler.contains(action->Name()))
                    withoutHandler << action->Name();
            }
        }
        QCOMPARE(withoutHandler, listed);

        const QString section = ReadmeNotDoneSection();
        QVERIFY(!section.isEmpty());
        const QString sentence = ExpectedSentence(module);
        QVERIFY2(section.contains(QStringLiteral("- ") + sentence), qPrintable(QStringLiteral("README lacks: ") + sentence));
        app.reset();
    }
};

VN_TEST_CLASS(TstVnActionCoverage);
#include "tst_VnActionCoverage.moc"
