/*
 * Checks the print operations of a report: what each one places on the page as shown text, as
 * export text, as kind of value and as frame. Most tests pass a short script to Run(), which
 * builds a report over the named values, generates it with the script as its body and returns it;
 * Placed() or the rows of page 1 are then compared with the expected values. The init() function
 * fills the values anew before each test, so they must be in place before Run() hands them to the
 * provider. Display texts follow the Norwegian settings, while exported numbers use a decimal
 * point and exported dates the order year, month, day.
 */
#include "ScriptedReport.h"
#include "common/TestSupport.h"
#include "reports/FormatFieldData.h"
#include "reports/FrameTypes.h"
#include "System/Data/NamedValues.h"
#include "System/Data/ZolReportExprEval.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using Script = std::function<void(ScriptedReport&)>;

namespace {

const QString kNmUnit = QStringLiteral("NM");
constexpr double kNoWidth = TPrnTextObj::kTextWidth;

// Every side of the frame takes 2 + 1 units of padding.
const TZolFrame& FullFrame()
{
    // The frame is static because its address is passed to the print calls and can still be held
    // by placed objects when the test inspects them.
    static TZolFrame frame;
    frame.SetBorders(kAllBorders);
    return frame;
}

const TPrnTextObj& TextAt(const TRowObj& row, int index)
{
    // The cast to a reference throws std::bad_cast when the item is not a text, so a wrong object
    // ends the test instead of being misread.
    return dynamic_cast<const TPrnTextObj&>(*row.Items().Item(index));
}

// Gives the shown texts in the row's own sorted order, not the order of the print calls. The row
// may hold nothing but texts, since TextAt throws on other objects.
QStringList PrintOpRowTexts(const TRowObj& row)
{
    QStringList texts;
    for (int i = 0; i < row.Items().Count(); ++i)
        texts << TextAt(row, i).DisplayText;
    return texts;
}

} // namespace

// The provider serves named addresses: "Name" the text "Acme", "Amount" the float 1234.5,
// "Count" the integer 42, "Blank" an undefined float, "Zero" a defined float 0, "Paid" the boolean
// true, "Due" the date 2023-12-31 (45291 days), "NoDate" an undefined date and "Memo" a text of
// two lines. Norwegian settings: decimal ",".
class TstReportPrintOperations : public QObject
{
    Q_OBJECT

    std::shared_ptr<TNamedValues> m_values;

    // Builds, generates and returns a report whose body is the given script. The script runs
    // inside this call, so it may refer to the caller's local variables. With fixed metrics each
    // character is 8 units wide, which keeps positions and line breaks independent of the fonts;
    // clipText turns this off to measure real glyphs.
    std::shared_ptr<ScriptedReport> Run(const Script& body, bool fixedMetrics = true)
    {
        auto provider = std::make_shared<TDataProvider>();
        provider->RegisterItemProvider(QString(), m_values);
        auto report = MakeReport<ScriptedReport>(QStringLiteral("Scripted"), provider);
        if (fixedMetrics)
            report->FixedCharWidth = 8;
        // The script is copied into the body function. The row end after it closes whatever row
        // the script left open; a script that ended its own last row gets an empty one more, which
        // the tests on several rows skip.
        report->Body = [=](ScriptedReport& r) {
            body(r);
            r.NewRow(rs1, 12);
        };
        report->Generate();
        return report;
    }
    // The one object the script placed.
    const TPrnTextObj& Placed(ScriptedReport& report)
    {
        // The reference points into the report's page, so the caller must keep the report alive
        // while using it.
        return TextAt(*report.Page(1).BodyRows.front(), 0);
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no test sees values
    // changed by another.
    void init()
    {
        m_values = std::make_shared<TNamedValues>();
        // An undefined value keeps its type but holds an empty QVariant, which sets "Blank" apart
        // from the defined 0 in "Zero". Dates are day numbers counted from 1899-12-30.
        m_values->values = {
            {QStringLiteral("Name"), {dvtString, QStringLiteral("Acme")}},
            {QStringLiteral("Amount"), {dvtFloat, 1234.5}},
            {QStringLiteral("Count"), {dvtInteger, 42}},
            {QStringLiteral("Blank"), {dvtFloat, QVariant()}},
            {QStringLiteral("Zero"), {dvtFloat, 0.0}},
            {QStringLiteral("Paid"), {dvtBoolean, true}},
            {QStringLiteral("Due"), {dvtDateTime, 45291.0}},
            {QStringLiteral("NoDate"), {dvtDateTime, QVariant()}},
            {QStringLiteral("Memo"), {dvtString, QStringLiteral("aaaa bbbb\ncc")}},
        };
    }

    void printFloat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("showZero");
        QTest::addColumn<int>("maxDec");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("exportText");
        // A bare 0.0 carries no word on whether it was defined, so this setting hides it here,
        // while the defined field "Zero" in fields_data does show.
        QTest::newRow("zero, shown when defined: nothing") << 0.0 << int(szDefined) << 2 << "" << "";
        // A shown zero has the format's decimals on the page but is exported as a plain "0".
        QTest::newRow("zero, always shown") << 0.0 << int(szAlways) << 2 << "0,00" << "0";
        QTest::newRow("zero, never shown") << 0.0 << int(szNever) << 2 << "" << "";
        QTest::newRow("two decimals with a point") << 1234.5 << int(szDefined) << 2 << "1234,50" << "1234.50";
        // -0.125 lies exactly between -0.12 and -0.13 and is exact in binary, so the row shows the
        // tie going to the even digit.
        QTest::newRow("half to even") << -0.125 << int(szAlways) << 2 << "-0,12" << "-0.12";
        // A format read without "max-dec" shows no decimals and exports every digit.
        QTest::newRow("no max-dec: scientific") << 1234.567 << int(szAlways) << -1 << "1235"
                                                << "1.23456700000000E+03";
    }
    void printFloat()
    {
        QFETCH(double, value);
        QFETCH(int, showZero);
        QFETCH(int, maxDec);
        QFETCH(QString, display);
        QFETCH(QString, exportText);
        // The second and third arguments are the least and the most decimals. A missing maximum is
        // -1, and the least must then be 0.
        const TFormatFloat format(TShowZero(showZero), std::max(maxDec, 0), maxDec, dsDefault, false, QString(),
                                  stoNoSeparation);
        auto report = Run([&](ScriptedReport& r) { r.PrintFloat(value, format, kNmUnit, true, nullptr, tabRight, 50); });
        const TPrnTextObj& placed = Placed(*report);
        QCOMPARE(placed.DisplayText, display);
        QCOMPARE(placed.ExportText(), exportText);
        QCOMPARE(placed.IsEmpty, display.isEmpty());
        QCOMPARE(int(placed.ValueKind), int(vkNumber));
        QVERIFY(placed.IsData);
        // The exports read scientific notation back whole.
        double readBack = 0;
        if (exportText.contains(u'E')) {
            // The export text has 15 significant digits, enough for 1234.567 to come back as the
            // same double.
            QVERIFY(TZolReport::TextToFloat(exportText, readBack));
            QCOMPARE(readBack, value);
        }
    }

    void fields_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name"); // empty: no address
        QTest::addColumn<bool>("asLabel");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("exportText");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("framed");
        QTest::newRow("text") << "text" << "Name" << false << "Acme" << "Acme" << 0 << false << true;
        // A value of the wrong type counts as empty data: the text is blank and the frame is
        // dropped with it.
        QTest::newRow("text field on a number: empty data")
            << "text" << "Amount" << false << "" << "" << 0 << true << false;
        // As a label the field loses its text too, but the frame is still printed.
        QTest::newRow("text field as label keeps its frame")
            << "text" << "Amount" << true << "" << "" << 0 << true << true;
        QTest::newRow("text field without address") << "text" << "" << false << "" << "" << 0 << true << false;
        QTest::newRow("number") << "number" << "Amount" << false << "1234,50" << "1234.50" << 1 << false << true;
        // The integer goes through the float format and gets its two least decimals.
        QTest::newRow("integer number") << "number" << "Count" << false << "42,00" << "42.00" << 1 << false << true;
        QTest::newRow("defined zero shows") << "number" << "Zero" << false << "0,00" << "0" << 1 << false << true;
        // An undefined number stays a number in kind (1), unlike the undefined date below, which
        // falls back to text (0).
        QTest::newRow("undefined number: neither number nor box")
            << "number" << "Blank" << false << "" << "" << 1 << true << false;
        QTest::newRow("number field on a text") << "number" << "Name" << false << "" << "" << 1 << true << false;
        QTest::newRow("boolean") << "boolean" << "Paid" << false << "Ja" << "Ja" << 0 << false << true;
        QTest::newRow("boolean field on a text") << "boolean" << "Name" << false << "" << "" << 0 << true << false;
        QTest::newRow("date") << "date" << "Due" << false << "31.12.2023" << "2023-12-31" << 2 << false << true;
        QTest::newRow("undefined date") << "date" << "NoDate" << false << "" << "" << 0 << true << false;
        // PrintDate has no label argument; true stands here because the date it places is not
        // marked as data.
        QTest::newRow("report date") << "report date" << "" << true << "01.02.2024" << "2024-02-01" << 2 << false
                                     << true;
    }
    void fields()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(bool, asLabel);
        QFETCH(QString, display);
        QFETCH(QString, exportText);
        QFETCH(int, kind);
        QFETCH(bool, empty);
        QFETCH(bool, framed);
        const TZolAddressRef address = name.isEmpty() ? nullptr : Named(name);
        const TFormatFloat number(szDefined, 2, 2, dsDefault, false, QString(), stoNoSeparation);
        const TFormatBoolean yesNo(QStringLiteral("Ja"), QStringLiteral("Nei"));
        const TFormatDateTime date = TFormatDateTime::WithFormat(QStringLiteral("%D.%M.%C%Y"));
        const TZolFrame* frame = &FullFrame();
        auto report = Run([&](ScriptedReport& r) {
            // The report date must be set before PrintDate reads it; its time of day does not
            // appear with this format.
            r.SetReportDate(QDateTime(QDate(2024, 2, 1), QTime(14, 30)));
            if (operation == QLatin1String("text"))
                r.PrintTextField(address, kNmUnit, frame, kNoWidth, asLabel, tabLeft, 10);
            else if (operation == QLatin1String("number"))
                r.PrintNumberField(address, number, kNmUnit, frame, asLabel, tabRight, 10);
            else if (operation == QLatin1String("boolean"))
                r.PrintBooleanField(address, yesNo, kNmUnit, frame, asLabel, tabLeft, 10);
            else if (operation == QLatin1String("date"))
                r.PrintDateField(address, date, kNmUnit, frame, asLabel, tabLeft, 10);
            else
                r.PrintDate(date, kNmUnit, frame, tabLeft, 10);
        });
        const TPrnTextObj& placed = Placed(*report);
        QCOMPARE(placed.DisplayText, display);
        QCOMPARE(placed.ExportText(), exportText);
        QCOMPARE(int(placed.ValueKind), kind);
        QCOMPARE(placed.IsEmpty, empty);
        // What is printed as a label is not data, even though it is read from a field.
        QCOMPARE(placed.IsData, !asLabel);
        QCOMPARE(placed.Frame != nullptr, framed);
        QCOMPARE(placed.X, 10.0);
    }

    // Nothing of an undefined framed number reaches the page.
    void undefinedNumberDrawsNothing()
    {
        const TFormatFloat number(szDefined, 0, 2, dsDefault, false, QString(), stoNoSeparation);
        auto report = Run([&](ScriptedReport& r) {
            r.PrintNumberField(Named(QStringLiteral("Blank")), number, kNmUnit, &FullFrame(), false, tabRight, 50);
        });
        // The page is drawn on white and compared whole with a white image of the same size and
        // format, so a single pixel of frame or text would fail the test.
        QImage page(2000, 400, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        report->DrawPage(report->GetName(), 1, 100, &painter);
        painter.end();
        QImage white(page.size(), page.format());
        white.fill(Qt::white);
        QCOMPARE(page, white);
    }

    // In "NM" (Liberation Sans, 37 units) "Kontor" is 109 units wide, "Kon" 66, "Ko" 45 and "K"
    // 25; 5 mm are 59 units, 4 mm 47, less 6 inside a frame.
    void clipText_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<QString>("display");
        // "Ko" takes 45 of the 59 units, and "Kon" with 66 would pass the edge.
        QTest::newRow("5 mm") << 5.0 << false << "Ko";
        QTest::newRow("10 mm fits") << 10.0 << false << "Kontor";
        QTest::newRow("no width") << -1.0 << false << "Kontor";
        QTest::newRow("4 mm") << 4.0 << false << "Ko";
        // The frame leaves 47 - 6 = 41 units, too few for the 45 of "Ko", so one letter remains.
        QTest::newRow("4 mm inside a frame") << 4.0 << true << "K";
    }
    void clipText()
    {
        QFETCH(double, width);
        QFETCH(bool, framed);
        QFETCH(QString, display);
        auto report = Run(
            [&](ScriptedReport& r) {
                r.PrintText(QStringLiteral("Kontor"), kNmUnit, false, framed ? &FullFrame() : nullptr, width, tabLeft, 0);
            },
            false);
        QCOMPARE(Placed(*report).DisplayText, display);
        // The exports read the text whole, wherever the page cuts it.
        QCOMPARE(Placed(*report).ExportText(), QStringLiteral("Kontor"));
        // The object keeps the width it was given in millimetres, not the width of the clipped
        // text.
        QCOMPARE(Placed(*report).Width, width);
    }

    void macroText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");
        // The blank at the end survives because outer blanks are removed from the text as given,
        // before the macros are replaced; here the text still ended in "%T".
        QTest::newRow("macros vanish, the blank after stays") << "Side %P av %T" << "Side  av ";
        QTest::newRow("doubled percent") << "100 %% sikkert" << "100 % sikkert";
        // The "#" marks where the name stops and is itself dropped, so "AS" can follow directly
        // without being read as part of the name.
        QTest::newRow("# ends a name") << "%Navn#AS er her" << "AS er her";
        QTest::newRow("a lone percent at the end") << "50 %" << "50 ";
        QTest::newRow("outer blanks and controls go") << "  \tTekst\r\n" << "Tekst";
        // "%Firma" is answered twice, once closed by "#" and once by a blank, while the unknown
        // "%Ukjent" leaves nothing behind.
        QTest::newRow("answered macros") << "%Firma#AS, %Firma og %Ukjent" << "AcmeAS, Acme og ";
    }
    void macroText()
    {
        QFETCH(QString, text);
        QFETCH(QString, display);
        auto report = Run([&](ScriptedReport& r) {
            // The answer is given for this one row, found by its tag, so renaming the row means
            // changing the tag here as well. The key includes the percent sign.
            if (QTest::currentDataTag() == QLatin1String("answered macros"))
                r.Macros.insert(QStringLiteral("%Firma"), QStringLiteral("Acme"));
            r.PrintMacroText(text, kNmUnit, nullptr, tabLeft, 0);
        });
        QCOMPARE(Placed(*report).DisplayText, display);
        QVERIFY(!Placed(*report).IsData);
    }

    void pageNumbers_data()
    {
        QTest::addColumn<bool>("inBody");
        QTest::addColumn<int>("headerObjects");
        QTest::addColumn<int>("bodyObjects");
        // The body prints text and page number twice. The first pair is taken back with its block,
        // which leaves the second pair: 2 objects, or 1 when body page numbers are off. The header
        // keeps its number in both cases.
        QTest::newRow("body numbers allowed") << true << 1 << 2;
        QTest::newRow("body numbers cleared") << false << 1 << 1;
    }
    void pageNumbers()
    {
        QFETCH(bool, inBody);
        QFETCH(int, headerObjects);
        QFETCH(int, bodyObjects);
        // Run() offers no header function, so the report is set up by hand, and the body has to
        // end its own row.
        auto report = MakeScriptedReport();
        report->FixedCharWidth = 8;
        report->SetPageNumbersInBody(inBody);
        report->Header = [](ScriptedReport& r, int) { r.PrintPageNo(QStringLiteral("%P"), kNmUnit, nullptr, tabRight, 100); };
        report->Body = [](ScriptedReport& r) {
            // The block holds a fixed text and a page number but no field value, so ending it
            // removes both.
            r.BeginAnythingInFields();
            r.PrintText(QStringLiteral("Side"), kNmUnit, false, nullptr, kNoWidth, tabLeft, 0);
            r.PrintPageNo(QStringLiteral("%P (%T)"), kNmUnit, nullptr, tabLeft, 20);
            r.EndAnythingInFields();
            r.PrintText(QStringLiteral("Side"), kNmUnit, false, nullptr, kNoWidth, tabLeft, 0);
            r.PrintPageNo(QStringLiteral("%P (%T)"), kNmUnit, nullptr, tabLeft, 20);
            r.NewRow(rs1, 12);
        };
        report->Generate();
        QCOMPARE(report->Page(1).HeaderRows.front()->Items().Count(), headerObjects);
        // A page number is no value: the block around the first one is taken back.
        QCOMPARE(report->Page(1).BodyRows.front()->Items().Count(), bodyObjects);
    }

    // With 8 units a character and a width of 72 units (6.1 mm) "aaaa bbbb cccc" wraps after
    // each word: a line must stay below the width, so nine characters do not fit.
    void longText_data()
    {
        QTest::addColumn<bool>("endWithRow");
        QTest::addColumn<QStringList>("rows");
        // With the last line left open, "next" lands in the same row as "cccc"; ended with a row,
        // it starts a new one. The blank at a break stays at the end of the upper line.
        QTest::newRow("last line left open") << false << QStringList{"aaaa ", "bbbb ", "cccc|next"};
        QTest::newRow("ended with a row") << true << QStringList{"aaaa ", "bbbb ", "cccc", "next"};
    }
    void longText()
    {
        QFETCH(bool, endWithRow);
        QFETCH(QStringList, rows);
        auto report = Run([&](ScriptedReport& r) {
            // The width argument is in millimetres: 72 * 25.4 / 300 = 6.096. "aaaa bbbb" is 9 * 8
            // = 72 units, which is not below 72, so the line breaks after "aaaa ".
            r.PrintLongText(QStringLiteral("aaaa bbbb cccc"), kNmUnit, 0, 72 * 25.4 / 300, rs1, 12, endWithRow);
            r.PrintText(QStringLiteral("next"), kNmUnit, false, nullptr, kNoWidth, tabLeft, 100);
        });
        QStringList texts;
        for (const auto& row : report->Page(1).BodyRows) {
            if (row->Items().Count() > 0)
                texts << PrintOpRowTexts(*row).join(u'|');
        }
        QCOMPARE(texts, rows);
        const TPrnTextObj& first = TextAt(*report->Page(1).BodyRows.front(), 0);
        QVERIFY(first.IsData);
        QVERIFY(!first.IsEmpty);
    }

    // Each item of a line sits where the items before it end, tabs included: "a" is 8 units,
    // the tab after it reaches 64 (the next multiple of 8 x 8).
    void longTextItems()
    {
        auto report = Run([](ScriptedReport& r) { r.PrintLongText(QStringLiteral("a\tb"), kNmUnit, 10, 10, rs1, 12, true); });
        const TRowObj& row = *report->Page(1).BodyRows.front();
        // The tab becomes an item of its own, shown as one blank and counted as empty.
        QCOMPARE(PrintOpRowTexts(row), (QStringList{"a", " ", "b"}));
        // Positions are in millimetres from the start at 10, and one unit is 25.4 / 300 mm. The
        // tab begins 8 units in, at about 10.68, and "b" 64 units in, at about 15.42.
        QCOMPARE(TextAt(row, 1).X, 10 + 8 * 25.4 / 300);
        QVERIFY(TextAt(row, 1).IsEmpty);
        QCOMPARE(TextAt(row, 2).X, 10 + 64 * 25.4 / 300);
    }

    // A long text is never taken back by an empty-line block, even when it prints only blanks;
    // a memo field without text value prints nothing at all. After the long text's rows the
    // block judges the next line by itself.
    void longTextInEmptyLineBlock()
    {
        auto report = Run([](ScriptedReport& r) {
            r.BeginDontPrintEmptyLines();
            // A width of 0 sets no limit: the memo's "aaaa bbbb" stays on one line below and
            // breaks only at its own line feed.
            r.PrintLongText(QStringLiteral("  "), kNmUnit, 0, 0, rs1, 12, true);
            r.PrintMemoField(Named(QStringLiteral("Amount")), kNmUnit, 0, 0, rs1, 12, true);
            r.PrintMemoField(Named(QStringLiteral("Memo")), kNmUnit, 0, 0, rs1, 12, true);
            // This empty line follows the memo's rows inside the same block and must still be
            // dropped.
            r.PrintText(QString(), kNmUnit, true, nullptr, kNoWidth, tabLeft, 0);
            r.NewRow(rs1, 12);
            r.EndDontPrintEmptyLines();
        });
        QStringList texts;
        for (const auto& row : report->Page(1).BodyRows) {
            if (row->Items().Count() > 0)
                texts << PrintOpRowTexts(*row).join(u'|');
        }
        // The blank line and the memo's two lines; the line of the empty field is gone.
        QCOMPARE(texts, (QStringList{"  ", "aaaa bbbb", "cc"}));
    }

    void expression_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("exportText");
        QTest::addColumn<int>("kind");
        // The value is 1234.5 * 2 = 2469. The page shows no decimals because the least is 0, while
        // the export writes the most, two; the integer in the next row is exported without
        // decimals.
        QTest::newRow("float") << "GetFloatData('A1', 0.0) * 2" << "float" << "2469" << "2469.00" << 1;
        QTest::newRow("integer through a float format") << "2 + 3" << "float" << "5" << "5" << 1;
        QTest::newRow("boolean") << "1 < 2" << "boolean" << "Ja" << "Ja" << 0;
        QTest::newRow("text needs no format") << "'abc' + 1" << "none" << "abc1" << "abc1" << 0;
        // A kind of -1 marks a row that must raise, and "display" then holds the expected message.
        QTest::newRow("float with a boolean format raises") << "1.5" << "boolean" << "Invalid class typecast" << "" << -1;
        QTest::newRow("integer without format raises") << "1" << "none" << "Invalid class typecast" << "" << -1;
    }
    void expression()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, display);
        QFETCH(QString, exportText);
        QFETCH(int, kind);
        const TFormatFloat number(szAlways, 0, 2, dsDefault, false, QString(), stoNoSeparation);
        const TFormatBoolean yesNo(QStringLiteral("Ja"), QStringLiteral("Nei"));
        // The cast gives the branches a common base type, which the conditional needs because the
        // two formats are of different classes.
        const TFormatFieldData* chosen = format == QLatin1String("float") ? static_cast<const TFormatFieldData*>(&number)
                                         : format == QLatin1String("boolean") ? &yesNo : nullptr;
        // Without a provider of its own the expression reads the report's.
        TZolReportExprEval expression(text);
        // The expression text knows the field by the short name "A1", and this links it to the
        // address of "Amount".
        expression.AddAddress(QStringLiteral("A1"), Named(QStringLiteral("Amount")));
        std::shared_ptr<ScriptedReport> report;
        const QString raised = vntest::RaisedText([&] {
            report = Run([&](ScriptedReport& r) { r.PrintExpression(expression, chosen, kNmUnit, nullptr, 30, tabRight, 50); });
        });
        // After a raise the report pointer was never assigned, so the test has to return before
        // Placed() would use it.
        if (kind < 0) {
            QCOMPARE(raised, display);
            return;
        }
        QCOMPARE(raised, QString());
        const TPrnTextObj& placed = Placed(*report);
        QCOMPARE(placed.DisplayText, display);
        QCOMPARE(placed.ExportText(), exportText);
        QCOMPARE(int(placed.ValueKind), kind);
        QVERIFY(placed.IsData);
        QVERIFY(!placed.IsEmpty);
        QCOMPARE(placed.Width, 30.0);
    }
};

VN_TEST_CLASS(TstReportPrintOperations);
#include "tst_ReportPrintOperations.moc"
