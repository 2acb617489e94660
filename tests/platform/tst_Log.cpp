/*
 * Checks the log by writing entries and reading them back from the file. The log lives on between
 * the tests: the first one counts every line and so needs an empty log at its start, while the
 * second looks just at what was added after it began.
 */
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QRegularExpression>
#include <QTest>

class TstLog : public QObject
{
    Q_OBJECT
private slots:
    void oneLinePerEvent()
    {
        vn::LogLine(QStringLiteral("first"));
        // CR and LF each become a blank, hence the two blanks in the pattern below. Otherwise one
        // event could pass for two.
        vn::LogLine(QStringLiteral("two\r\nlines"));
        QFile file(vn::LogFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- .+\(\d+\) two  lines$)"));
        QVERIFY2(form.match(lines[1]).hasMatch(), qPrintable(lines[1]));
        QCOMPARE(int(QFile::permissions(vn::LogFilePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);
    }

    void caughtErrorsAreLoggedWithTheirText()
    {
        const qsizetype before = vntest::LogTexts().size();
        try {
            throw EInOutError(QStringLiteral("Cannot write file \"b.vtr\""));
        } catch (...) {
            // No exception is passed in, so the call has to stand inside the catch block, while
            // the error is still the current one.
            vn::LogCaughtError(QStringLiteral("TSome.Save"));
        }
        try {
            // An int carries no message, so the entry falls back to "unknown error".
            throw 7;
        } catch (...) {
            vn::LogCaughtError(QStringLiteral("TSome.Load"));
        }
        QCOMPARE(vntest::LogTexts().mid(before), (QStringList{QStringLiteral("TSome.Save: Cannot write file \"b.vtr\""),
                                                  QStringLiteral("TSome.Load: unknown error")}));
    }
};

VN_TEST_CLASS(TstLog);
#include "tst_Log.moc"
