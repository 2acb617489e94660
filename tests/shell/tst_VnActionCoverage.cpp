#include "ShellTesting.h"
#include "common/TestSupport.h"

#include "System/Base/ZolGlobal.h"
#include "framework/QovDocument.h"
#include "group/VnSettings.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "shell/VnOutlookForm.h"
#include "shell/VnResourceDataModule.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QRegularExpression>
#include <QTest>

namespace {

// The commands of the action table that have no Execute handler yet, so that they stay greyed,
// in the order of the table. README's "What it does not do" names them by their captions, word
// for word; a command that gets its handler leaves both lists (and README says nothing of greyed
// commands when none is left).
const QStringList kCommandsAwaitingWork = {};

const QString kUnofferedHeading = QStringLiteral("### Commands the main window does not offer");

const QString kGreyedSentenceStart =
    QStringLiteral("Commands of the main window that stay greyed until their work is written");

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
    for (const QString& name : kCommandsAwaitingWork) {
        const TVnAction* action = module.Action(name);
        if (!action)
            action = module.ModalAction(name);
        const QString caption = QStringLiteral("\"%1\"").arg(action ? action->text().remove(u'&').trimmed() : name);
        if (!captions.contains(caption))
            captions << caption;
    }
    return kGreyedSentenceStart + QStringLiteral(": ") + captions.join(QStringLiteral(", ")) + u'.';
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

// A menu whose chain of menus reaches the window's menu bar through shown items.
bool VnMenuReachable(const QMenu* menu, const QWidget* window)
{
    const QAction* opener = menu->menuAction();
    if (!opener->isVisible())
        return false;
    for (QObject* holder : opener->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(holder); bar && bar->window() == window)
            return true;
        if (auto* parent = qobject_cast<QMenu*>(holder); parent && parent != menu && VnMenuReachable(parent, window))
            return true;
    }
    return false;
}

// A user reaches the command by its key, by its item in a menu or button on a toolbar that the
// main window shows, or by a link of the navigation bar (or a link's menu).
bool VnCommandReachable(const QAction* action, const QWidget* window)
{
    if (!action->shortcuts().isEmpty())
        return true;
    if (!action->isVisible())
        return false;
    if (const auto* bar = window->findChild<TVnOutlookForm*>()) {
        for (int group = 0; group < bar->GroupCount(); ++group) {
            if (bar->LinkCaptions(group).contains(action->text().remove(u'&').trimmed()))
                return true;
        }
        for (const char* item : {"ImportItem", "RowmanagerItem", "SendToItem"}) {
            if (const QMenu* menu = bar->LinkMenu(QLatin1String(item)); menu && menu->actions().contains(action))
                return true;
        }
    }
    for (QObject* holder : action->associatedObjects()) {
        if (auto* bar = qobject_cast<QToolBar*>(holder); bar && bar->window() == window && !bar->isHidden())
            return true;
        if (auto* menu = qobject_cast<QMenu*>(holder); menu && VnMenuReachable(menu, window))
            return true;
        if (auto* bar = qobject_cast<QMenuBar*>(holder); bar && bar->window() == window)
            return true;
    }
    return false;
}

// The action names README lists under its heading of commands the main window does not offer.
QStringList ReadmeUnofferedCommands()
{
    QFile readme(vntest::FixturesDir() + QStringLiteral("/../../README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(kUnofferedHeading);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(QStringLiteral("\n#"), start + 1);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    QStringList names;
    const QRegularExpression name(QStringLiteral("`([A-Za-z0-9]+Action)`"));
    for (auto match = name.globalMatch(section); match.hasNext();)
        names << match.next().captured(1);
    return names;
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
        QStringList withoutHandler;
        for (const QList<TVnAction*>* actions : {&module.ActionList(), &module.ModalActionList()}) {
            for (const TVnAction* action : *actions) {
                // A submenu command's items do its work.
                if (!action->OnExecute() && !action->menu<QMenu*>() && !withoutHandler.contains(action->Name()))
                    withoutHandler << action->Name();
            }
        }
        QCOMPARE(withoutHandler, kCommandsAwaitingWork);

        const QString section = ReadmeNotDoneSection();
        QVERIFY(!section.isEmpty());
        if (kCommandsAwaitingWork.isEmpty()) {
            QVERIFY2(!section.contains(kGreyedSentenceStart), "README names greyed commands that have their work");
        } else {
            const QString sentence = ExpectedSentence(module);
            QVERIFY2(section.contains(QStringLiteral("- ") + sentence), qPrintable(QStringLiteral("README lacks: ") + sentence));
        }
        app.reset();
    }

    // "UseNavigator" written behind the window's back (another window of the program, say) queues
    // the invisible show-or-hide command while a group is open, and the panel follows it.
    void navigationPanelFollowsTheSetting()
    {
        auto app = TProtoPlatForm::Create<CoverageApp>();
        QVERIFY(app && app->MainForm());
        TProtoRoot* root = app->OpenNewRoot();
        QVERIFY(root && app->SetCurrentRoot(root->RootId()));
        TVnMainForm* form = app->MainForm();
        QVERIFY(form->NavPanelVisible());
        TVnResourceDataModule& module = VnResourceDataModule();
        for (bool visible : {false, true}) {
            SetUseNavigator(visible);
            QCOMPARE(form->NavPanelVisible(), !visible);
            for (int pass = 0; pass < 10; ++pass) {
                bool done = true;
                module.ApplicationEventsIdle(done);
                if (done)
                    break;
            }
            QCOMPARE(form->NavPanelVisible(), visible);
        }
        app.reset();
    }

    // README names commands that no menu, button or key of the main window reaches; with a group
    // open, each named command exists and is indeed out of reach, so one that becomes reachable
    // cannot stay listed.
    void commandsReadmeCallsUnreachableAreSo()
    {
        auto app = TProtoPlatForm::Create<CoverageApp>();
        QVERIFY(app && app->MainForm());
        TProtoRoot* root = app->OpenNewRoot();
        QVERIFY(root && app->SetCurrentRoot(root->RootId()));
        TVnResourceDataModule& module = VnResourceDataModule();
        module.UpdateActions();
        const QStringList listed = ReadmeUnofferedCommands();
        QVERIFY2(!listed.isEmpty(), "README lists no unreachable commands");
        for (const QString& name : listed) {
            const TVnAction* action = module.Action(name);
            QVERIFY2(action, qPrintable(name + QStringLiteral(" is no command of the table")));
            QVERIFY2(!VnCommandReachable(action, app->MainForm()), qPrintable(name + QStringLiteral(" is reachable")));
        }
        app.reset();
    }
};

VN_TEST_CLASS(TstVnActionCoverage);
#include "tst_VnActionCoverage.moc"
