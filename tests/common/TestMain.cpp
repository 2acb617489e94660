// Runs every registered test class, each with fresh program, config and temp folders and the
// Norwegian format settings, so no test sees another's files or the real home.
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <csignal>
#include <cstdio>
#include <vector>

namespace vntest {

namespace {
struct Entry
{
    const char* name;
    TestFactory factory;
};

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

bool RegisterTestClass(const char* name, TestFactory factory)
{
    Entries().push_back({name, std::move(factory)});
    return true;
}

namespace {
// QTest::qExec installs a crash handler and leaves it in place afterwards when what it replaced
// was the default action. The next qExec then records that handler as the one to pass a crash on
// to, so a crash in any class but the first calls the handler from itself without end, writing
// "Received signal" until the disk or memory runs out. Every class therefore starts from the
// actions the program began with.
class CrashActions
{
public:
    CrashActions()
    {
        for (size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], nullptr, &m_actions[i]);
    }
    void Restore() const
    {
        for (size_t i = 0; i < kSignals.size(); ++i) {
            // Qt ignores SIGPIPE once per process, when it opens its first socket; the program keeps
            // it ignored from then on, and so does every later class.
            if (kSignals[i] == SIGPIPE && Ignored(SIGPIPE))
                continue;
            sigaction(kSignals[i], &m_actions[i], nullptr);
        }
    }

private:
    static bool Ignored(int signal)
    {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        return now.sa_handler == SIG_IGN;
    }

    static constexpr std::array kSignals{SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                         SIGFPE,  SIGSEGV, SIGPIPE, SIGTERM, SIGSYS,  SIGXCPU, SIGXFSZ};
    std::array<struct sigaction, kSignals.size()> m_actions{};
};
// The test functions of one shard of a class: every n-th, from the k-th (counted from 1), in the
// order the class declares them. initTestCase, cleanupTestCase, init and cleanup run with each shard.
QStringList ShardFunctions(const QObject& test, int k, int n)
{
    static const QStringList special{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                     QStringLiteral("init"), QStringLiteral("cleanup")};
    QStringList functions;
    const QMetaObject* meta = test.metaObject();
    int index = 0;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || special.contains(name) || name.endsWith(u"_data"))
            continue;
        if (index++ % n == k - 1)
            functions << name;
    }
    return functions;
}
} // namespace

} // namespace vntest

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    // Files the program keeps for the user (exported documents) land in the test's home too.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    QApplication app(argc, argv);

    // "tst_x ClassName [qtest options]" runs one class; "tst_x ClassName@k/n" its k-th shard of n
    // (every n-th test function), so that a long class can be spread over several CTest entries.
    QStringList args = app.arguments();
    QString only;
    int shard = 0;
    int shards = 0;
    if (args.size() > 1 && !args[1].startsWith(u'-')) {
        only = args[1];
        args.removeAt(1);
        const qsizetype at = only.indexOf(u'@');
        if (at >= 0) {
            const QStringList parts = only.mid(at + 1).split(u'/');
            shard = parts.value(0).toInt();
            shards = parts.size() == 2 ? parts[1].toInt() : 0;
            only.truncate(at);
            if (shards < 1 || shard < 1 || shard > shards) {
                std::fprintf(stderr, "A shard is given as Class@k/n, 1 <= k <= n\n");
                return 2;
            }
        }
    }

    const vntest::CrashActions crashActions;
    int passed = 0;
    int failed = 0;
    bool found = false;
    for (const auto& entry : vntest::Entries()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        found = true;
        QTemporaryDir programDir, configDir, tempDir;
        qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(programDir.path()));
        qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(configDir.path()));
        qputenv("VANTREL_TEMP_DIR", QFile::encodeName(tempDir.path()));
        vn::FormatSettings::SetCurrentLcid(1044);

        crashActions.Restore();
        std::unique_ptr<QObject> test = entry.factory();
        QStringList runArgs = args;
        if (shards > 0) {
            const QStringList functions = vntest::ShardFunctions(*test, shard, shards);
            // Without a function named, qExec would run the whole class.
            if (functions.isEmpty()) {
                std::fprintf(stderr, "Shard %d/%d of %s holds no test function\n", shard, shards,
                             entry.name);
                return 2;
            }
            runArgs << functions;
        }
        const int rc = QTest::qExec(test.get(), runArgs);
        (rc == 0 ? passed : failed)++;
    }
    // A class named on the command line that is not linked in ran nothing: that is no pass.
    if (!found) {
        std::fprintf(stderr, "No test class named %s\n", qPrintable(only));
        return 2;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
