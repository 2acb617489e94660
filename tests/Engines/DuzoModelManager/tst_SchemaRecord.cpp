/*
 * Checks the record that ties each program version to the fingerprint of its form schema. One test
 * compiles the shipped forms and compares their fingerprint with the recorded one, so it fails
 * when the forms change and the record does not. The table-driven tests use a small record held in
 * memory: CheckSchemaRecord answers with a problem text, empty when all is well, and RecordSchema
 * adds a line to the text it is given or throws.
 */
#include "FormCompiler.h"
#include "SchemaRecord.h"

#include <QFile>
#include <QTest>

#include "common/TestSupport.h"

namespace {

// The comment and the blank line have to be skipped by the parser. Versions rise from line to
// line, and the closing newline lets a new line be appended directly.
const QString kRecord = QStringLiteral("# comment\n2020.4 -17\n\n2021.1 123\n");

} // namespace

// A change of the forms must come with a new program version, or files of the same version and
// another schema would be refused on open.
class TstSchemaRecord : public QObject
{
    Q_OBJECT
private slots:
    // The forms this build ships give the fingerprint recorded for this build's version.
    void shippedFormsMatchTheRecordOfTheirVersion()
    {
        QFile record(QStringLiteral(VN_FORMS_DIR "/SCHEMA"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QString version = QStringLiteral("%1.%2").arg(VN_VERSION_MAJOR).arg(VN_VERSION_MINOR);
        // The fingerprint is computed afresh from the form sources, so a changed form shows up
        // here without any edit to this test.
        const QString fingerprint = SchemaFingerprintText(CompileForms(QStringLiteral(VN_FORMS_DIR)).SchemaText);
        const QString problem = CheckSchemaRecord(QString::fromUtf8(record.readAll()), version, fingerprint);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void check_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("problem"); // a part of the answer; empty: accepted

        QTest::newRow("recorded") << kRecord << "2021.1" << "123" << "";
        QTest::newRow("an older version's line") << kRecord << "2020.4" << "-17" << "";
        QTest::newRow("forms changed, same version") << kRecord << "2021.1" << "124"
                                                     << "version 2021.1 is recorded with fingerprint 123, the forms give 124";
        // Fingerprint 123 is in the record, but for 2021.1; a match under another version does not
        // count.
        QTest::newRow("new version not recorded") << kRecord << "2021.2" << "123"
                                                  << "the program version 2021.2 has no recorded form schema";
        QTest::newRow("a line without fingerprint") << "2021.1\n" << "2021.1" << "1" << "SCHEMA:1: not";
        // The line for 2021.1 would match by itself. The answer is still a problem, because the
        // order of the versions is checked as well, and lines are counted from 1.
        QTest::newRow("versions out of order") << "2021.2 1\n2021.1 1\n" << "2021.1" << "1"
                                               << "SCHEMA:2: version 2021.1 is not above 2021.2";
    }
    void check()
    {
        QFETCH(QString, record);
        QFETCH(QString, version);
        QFETCH(QString, fingerprint);
        QFETCH(QString, problem);
        const QString answer = CheckSchemaRecord(record, version, fingerprint);
        // The empty case needs its own comparison: every string contains the empty string, so the
        // check below would accept any answer.
        if (problem.isEmpty())
            QCOMPARE(answer, QString());
        else
            QVERIFY2(answer.contains(problem), qPrintable(answer));
    }

    void record_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("after"); // the record afterwards; empty: refused

        QTest::newRow("new version appended") << "2021.2" << "555" << kRecord + "2021.2 555\n";
        QTest::newRow("same version, same schema") << "2021.1" << "123" << kRecord;
        QTest::newRow("same version, other schema") << "2021.1" << "555" << "";
        QTest::newRow("a version below the last") << "2020.9" << "555" << "";
    }
    void record()
    {
        QFETCH(QString, version);
        QFETCH(QString, fingerprint);
        QFETCH(QString, after);
        // RecordSchema changes its argument, so each row works on a copy.
        QString text = kRecord;
        if (after.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EFormCompileError, RecordSchema(text, version, fingerprint));
            // A refusal must leave the record as it was, with no line half added.
            QCOMPARE(text, kRecord);
            return;
        }
        // The line is returned even when it was already there and the text stays unchanged, as in
        // the row with the same version and schema.
        QCOMPARE(RecordSchema(text, version, fingerprint), version + u' ' + fingerprint);
        QCOMPARE(text, after);
        // The line added is accepted by the check.
        QCOMPARE(CheckSchemaRecord(text, version, fingerprint), QString());
    }
};

VN_TEST_CLASS(TstSchemaRecord);
#include "tst_SchemaRecord.moc"
