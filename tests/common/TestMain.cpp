// Runs every registered test class, each with fresh program, config and temp folders and the
// Norwegian format settings, so no test sees another's files or the real home.
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QApplication>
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

    // "tst_x ClassName [qtest options]" runs one class.
    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args[1].startsWith(u'-')) {
        only = args[1];
        args.removeAt(1);
    }

    const vntest::CrashActions crashActions;
    int passed = 0;
    int failed = 0;
    for (const auto& entry : vntest::Entries()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        QTemporaryDir programDir, configDir, tempDir;
        qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(programDir.path()));
        qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(configDir.path()));
        qputenv("VANTREL_TEMP_DIR", QFile::encodeName(tempDir.path()));
        vn::FormatSettings::SetCurrentLcid(1044);

        crashActions.Restore();
        std::unique_ptr<QObject> test = entry.factory();
        const int rc = QTest::qExec(test.get(), args);
        (rc == 0 ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
