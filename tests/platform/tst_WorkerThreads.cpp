/*
 * Checks that work given to a worker thread runs on another thread with the requested priority,
 * and that its result or exception comes back through the returned handle.
 */
#include "platform/WorkerThreads.h"

#include "platform/Exception.h"

#include <QTest>

#include <cerrno>
#include <stdexcept>
#include <thread>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "common/TestSupport.h"

namespace {

// Linux keeps niceness for each thread, so the kernel's thread id is passed. A result of -1 is a
// valid niceness, which is why errno is cleared first and decides about failure; -100 lies outside
// the range of -20 to 19.
int ThreadNiceness()
{
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    return errno == 0 ? niceness : -100;
}

} // namespace

class TstWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    // Work runs on a thread of its own, below the caller or as it, and hands back what it
    // returns or raises.
    void workRunsBesideTheCaller_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("below");
        QTest::newRow("below the caller") << int(vn::WorkerPriority::BelowCaller) << true;
        QTest::newRow("as the caller") << int(vn::WorkerPriority::AsCaller) << false;
    }
    void workRunsBesideTheCaller()
    {
        QFETCH(int, priority);
        QFETCH(bool, below);
        const int callers = ThreadNiceness();
        const std::thread::id caller = std::this_thread::get_id();
        auto done = vn::RunOnWorkerThread(
            [caller] { return std::pair{std::this_thread::get_id() != caller, ThreadNiceness()}; },
            vn::WorkerPriority(priority));
        const auto [elsewhere, niceness] = done.get();
        QVERIFY(elsewhere);
        // Lowering the worker must not lower the thread that started it.
        QCOMPARE(ThreadNiceness(), callers);
        // At the lowest niceness already, a worker cannot go lower.
        if (below && callers < 19)
            QVERIFY2(niceness > callers, qPrintable(QStringLiteral("%1 against %2").arg(niceness).arg(callers)));
        if (!below)
            QCOMPARE(niceness, callers);

        // The exception is raised on the worker but surfaces at get(), on the caller's thread,
        // with its text intact.
        auto refused = vn::RunOnWorkerThread([]() -> int { throw Exception(QStringLiteral("refused")); });
        QCOMPARE(vntest::RaisedText([&] { refused.get(); }), QStringLiteral("refused"));
    }
};

VN_TEST_CLASS(TstWorkerThreads);
#include "tst_WorkerThreads.moc"
