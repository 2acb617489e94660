/*
 * Drives an application object through opening, naming, finding and closing its roots, and checks
 * the global pointer to the application. Each test builds its own application, acts on it, and
 * then compares what the lists behind Wm() have recorded, so a missing or doubled notification
 * shows up as well as a wrong result. Root ids are compared with the id of an earlier root, so the
 * tests do not depend on where the numbering starts. PlatformShownMessages adds a log of shown
 * messages by way of hooks that are global and last as long as that object.
 */
#include "common/TestSupport.h"
#include "FrameworkTestSupport.h"

#include "framework/TvBasic.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using frametest::NewApp;
using frametest::TestApp;

namespace {

// Collects the numbered messages shown by location tag.
struct PlatformShownMessages
{
    PlatformShownMessages()
    {
        TTvMessageHooks hooks;
        hooks.ShowByTag = [this](const QString& tag, int number, const QStringList&, bool&, bool, const QString&, int) {
            shown << QStringLiteral("%1 %2").arg(tag).arg(number);
        };
        SetTvMessageHooks(hooks);
    }
    // The hook captured a pointer to this object, so it has to be removed before shown is
    // destroyed, and a destructor body runs before the members go. An empty set is installed,
    // which means that hooks set earlier by others do not come back.
    ~PlatformShownMessages() { SetTvMessageHooks({}); }
    QStringList shown;
};

} // namespace

class TstPlatForm : public QObject
{
    Q_OBJECT
private slots:
    void noWindowManagerMeansNoApplication()
    {
        // A Create that returns null must not leave anything registered in Application().
        QVERIFY(!TProtoPlatForm::Create<TestApp>(false));
        QCOMPARE(TProtoPlatForm::Application(), nullptr);
        auto app = NewApp();
        QCOMPARE(TProtoPlatForm::Application(), app.get());
        app.reset();
        QCOMPARE(TProtoPlatForm::Application(), nullptr);
    }

    void tenRootsAtMost()
    {
        PlatformShownMessages messages;
        auto app = NewApp();
        for (int i = 0; i < kMaxOpenRoots; ++i)
            QVERIFY(app->OpenNewRoot());
        // Filling up to the limit shows nothing; the message comes with the first call after it.
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(app->OpenNewRoot(), nullptr);
        QCOMPARE(messages.shown, QStringList{QStringLiteral("F6010 10385")});
        QCOMPARE(app->Count(), kMaxOpenRoots);
        // Unlimited creation still makes one; the caller owns it.
        std::unique_ptr<TProtoRoot> eleventh(app->NewRoot(false));
        QVERIFY(eleventh);
        // One command for each root that OpenNewRoot really opened: neither the refused call nor
        // NewRoot adds one.
        QCOMPARE(app->Wm().commands, std::vector<int>(kMaxOpenRoots, kCommandRootOpened));
    }

    void rootsAreNamedAndFound()
    {
        auto app = NewApp();
        TProtoRoot* first = app->OpenNewRoot();
        TProtoRoot* second = app->OpenNewRoot();
        // Names count one ahead of the ids: a root with id 4 is called Root5.
        QCOMPARE(first->Name(), QStringLiteral("Root%1").arg(first->RootId() + 1));
        QCOMPARE(second->RootId(), first->RootId() + 1);
        // A new root is not made current.
        QCOMPARE(app->FindRoot(-1), nullptr);
        QVERIFY(!app->HasRoot(-1));
        QVERIFY(app->SetCurrentRoot(second->RootId()));
        QCOMPARE(app->FindRoot(-1), second);
        QCOMPARE(app->FindRoot(first->RootId()), first);
        // HasRoot takes real ids only. It does not share the -1 shorthand for the current root
        // with FindRoot, so this stays false although a current root exists by now.
        QVERIFY(!app->HasRoot(-1));
        QVERIFY(app->HasRoot(first->RootId()));
        // An unknown id is refused and leaves the earlier choice in place.
        QVERIFY(!app->SetCurrentRoot(second->RootId() + 1));
        QCOMPARE(app->FindRoot(-1), second);
    }

    void closingTheCurrentRootMakesTheFirstOtherCurrent()
    {
        auto app = NewApp();
        TProtoRoot* a = app->OpenNewRoot();
        TProtoRoot* b = app->OpenNewRoot();
        TProtoRoot* c = app->OpenNewRoot();
        // The ids are read while the roots are open, since a closed root is not to be reached
        // through its pointer.
        const int idA = a->RootId(), idB = b->RootId(), idC = c->RootId();
        app->SetCurrentRoot(idB);
        // Drops the commands from the three openings, so that the comparison below sees those of
        // the closings alone.
        app->Wm().commands.clear();

        app->CloseRoot(idB);
        QCOMPARE(app->FindRoot(-1), a);
        QCOMPARE(app->Wm().activated, std::vector<int>{idA});
        QCOMPARE(app->Wm().closedMonitorsOf, std::vector<int>{idB});
        QCOMPARE(app->Count(), 2);
        // An id that is not open changes nothing but still tells the main window.
        app->CloseRoot(idB);
        QCOMPARE(app->Count(), 2);
        QCOMPARE(app->Wm().commands, (std::vector<int>{kCommandRootClosed, kCommandRootClosed}));

        app->CloseRoot(idA);
        QCOMPARE(app->FindRoot(-1), c);
        app->CloseRoot(idC);
        QCOMPARE(app->FindRoot(-1), nullptr);

        app->OpenNewRoot();
        app->OpenNewRoot();
        app->Wm().commands.clear();
        app->CloseAllRoots();
        QCOMPARE(app->Count(), 0);
        // Two roots were open, yet closing all sends a single command, and the monitors are closed
        // with -255 in place of a root id.
        QCOMPARE(app->Wm().commands, std::vector<int>{kCommandRootClosed});
        QCOMPARE(app->Wm().closedMonitorsOf.back(), -255);
    }

    void idsAreNeverReused()
    {
        auto app = NewApp();
        TProtoRoot* first = app->OpenNewRoot();
        const int firstId = first->RootId();
        const QString firstFolder = first->TempFolder();
        QVERIFY(QDir(firstFolder).exists());
        // The temp folder goes away with its root, which is why its path was copied out
        // beforehand.
        app->CloseRoot(firstId);
        QVERIFY(!QDir(firstFolder).exists());

        TProtoRoot* next = app->OpenNewRoot();
        QCOMPARE(next->RootId(), firstId + 1);
        // The folder name holds the id as upper-case hex, padded to at least three digits: 10
        // gives 00A, and 4096 would give 1000, as padding does not cut.
        const QString digits = QString::number(next->RootId(), 16).toUpper().rightJustified(3, u'0');
        QVERIFY2(next->TempFolder().contains(QStringLiteral("Root.") + digits + u'_'), qPrintable(next->TempFolder()));
    }

    void tempFolderName()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        const QString name = TProtoRoot::GetTempFolderName(10);
        QVERIFY(name.startsWith(GetTempFolder()));
        const QString own = name.mid(GetTempFolder().size());
        // For id 10 the part after the temp folder is the application code, Root.00A_, 36 hex
        // digits and hyphens in braces, and a closing slash.
        QVERIFY2(QRegularExpression(QStringLiteral("^VNRoot\\.00A_\\{[0-9A-F-]{36}\\}/$")).match(own).hasMatch(),
                 qPrintable(own));
        // The part in braces differs from call to call, so the same id never has to share a folder
        // name.
        QVERIFY(TProtoRoot::GetTempFolderName(10) != name);
    }
};

VN_TEST_CLASS(TstPlatForm);
#include "tst_PlatForm.moc"
