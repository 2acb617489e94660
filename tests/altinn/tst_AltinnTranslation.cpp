/*
 * Tests the matching of Altinn error texts against patterns, the filling of translated templates
 * from the captured values, and the lookup that joins the two. Captures travel between the steps
 * as "[Name]=value" strings, so the matcher's output has the form the template filler reads. The
 * lookup test works through a process-wide translation table and definition set, which it installs
 * first and takes away before the local objects behind them are destroyed. It ends by writing the
 * table to a file and reading it back.
 */
#include "AltinnFixture.h"
#include "common/TestSupport.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/AltinnTranslation.h"

#include <QTemporaryDir>
#include <QTest>

class TstAltinnTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAltinn(); }

    void match_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QStringList>("captures");
        QTest::newRow("case ignored, trailing text")
            << "Field [FieldName] is missing" << "field Belop is missing in schema" << true << QStringList{"[FieldName]=Belop"};
        // The star skips "Schema ", and the placeholder, having no literal after it, takes the
        // rest of the text: "1234".
        QTest::newRow("last placeholder to the end") << "*error [Orid]" << "Schema error 1234" << true << QStringList{"[Orid]=1234"};
        QTest::newRow("first literal at the start") << "Error" << "An Error" << false << QStringList();
        // With no literal between them the first placeholder ends at once and stays empty, while
        // the second runs up to the "x" and gets "12".
        QTest::newRow("placeholders side by side") << "[A][B]x" << "12x" << true << QStringList{"[A]=", "[B]=12"};
        QTest::newRow("placeholder before star") << "[A]*end" << "abc end" << true << QStringList{"[A]="};
        QTest::newRow("unclosed bracket is literal") << "Feil [Orid" << "Feil [orid" << true << QStringList();
        // The literal " i " uses up the blank before "skjema", so the next literal, " skjema" with
        // its own leading blank, is no longer found.
        QTest::newRow("literal missing") << "Feil * i [X] skjema" << "Feil 12 i skjema" << false << QStringList();
    }
    void match()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // Starts with a stale entry, so a match has to replace the list rather than add to it; the
        // row with the unclosed bracket expects it empty.
        QStringList captures{"old"};
        QTEST(TAltinnTranslation::MatchPattern(text, pattern, &captures), "matches");
        QFETCH(bool, matches);
        // What the list holds after a failed match is left open.
        if (matches)
            QTEST(captures, "captures");
    }

    void fillTemplate()
    {
        // Each occurrence is replaced, but by exact case: "[fieldname]" stays, although the
        // pattern's literals match without regard to case.
        QCOMPARE(TAltinnTranslation::FillTemplate(QStringLiteral("[FieldName] mangler, fyll ut [FieldName] ([fieldname])"),
                                                  {QStringLiteral("[FieldName]=Belop")}),
                 QStringLiteral("Belop mangler, fyll ut Belop ([fieldname])"));
    }

    // The first matching entry wins; a field-reference entry points the path at the field found by
    // name, which replaces the one found by orid, and leaves the path when the name finds none.
    void translate()
    {
        TAltinnDefXml defs;
        defs.LoadFromString(altinntest::DefinitionsText());
        TAltinnTranslationsXml table;
        table.LoadFromString(QStringLiteral(
            "<AltinnTranslations>"
            "<AltinnTranslation:Exception Msg=\"*timeout*\" Trans=\"Altinn svarer ikke.\"/>"
            "<AltinnTranslation:Exception Msg=\"*time*\" Trans=\"Senere treff.\"/>"
            "<AltinnTranslation:Message Msg=\"Orid [Orid] name [FieldName] in [SchemaNo]\" Trans=\"Feil i [FieldName]\" Kind=\"tekFieldRef\"/>"
            "<AltinnTranslation:Message Msg=\"Orid [Orid] in [SchemaNo]\" Trans=\"Feil i felt [Orid]\" Kind=\"tekFieldRef\"/>"
            "</AltinnTranslations>"));
        QString result;
        QString path = QStringLiteral("unchanged");
        // With no table installed the call reports false and still hands back the original text,
        // so a caller can show the result either way.
        QVERIFY(!TAltinnTranslation::TranslateException(QStringLiteral("Connection timeout"), result));
        QCOMPARE(result, QStringLiteral("Connection timeout"));
        SetAltinnTranslations(&table);
        SetAltinnDefinitions(&defs);
        QVERIFY(TAltinnTranslation::TranslateException(QStringLiteral("Connection timeout at 12"), result));
        QCOMPARE(result, QStringLiteral("Altinn svarer ikke."));
        QVERIFY(TAltinnTranslation::TranslateMessage(QStringLiteral("Orid 201 name Navn in 890"), result, path));
        QCOMPARE(result, QStringLiteral("Feil i Navn"));
        QCOMPARE(path, QStringLiteral("890/Selskap-grp-100/Navn"));
        // Reset to a marker value, so that a path left alone can be told from one set by the call
        // before.
        path = QStringLiteral("unchanged");
        QVERIFY(TAltinnTranslation::TranslateMessage(QStringLiteral("Orid 201 name Ukjent in 890"), result, path));
        QCOMPARE(path, QStringLiteral("unchanged"));
        // Schema number 0 names no schema of the definitions, yet orid 201 still leads to its
        // field in schema 890.
        QVERIFY(TAltinnTranslation::TranslateMessage(QStringLiteral("Orid 201 in 0"), result, path));
        QCOMPARE(result, QStringLiteral("Feil i felt 201"));
        QCOMPARE(path, QStringLiteral("890/Eiendeler-grp-200/Belop"));
        QVERIFY(!TAltinnTranslation::TranslateMessage(QStringLiteral("Noe annet"), result, path));
        // Both globals point at locals of this function, so they are cleared before those go out
        // of scope.
        SetAltinnTranslations(nullptr);
        SetAltinnDefinitions(nullptr);

        // The packed table file holds its one member and reads back equal.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("AltinnTranslations.dat"));
        table.SaveToFile(file);
        TAltinnTranslationsXml read;
        read.LoadFromFile(file);
        QCOMPARE(read.AsString(), table.AsString());
        // Counts the Message entries alone; the two Exception entries are not among them.
        QCOMPARE(read.MessageCount(), 2);
        QCOMPARE(read.Message(0)->Kind(), tekFieldRef);
    }
};

VN_TEST_CLASS(TstAltinnTranslation);
#include "tst_AltinnTranslation.moc"
