/*
 * Sends "ShowGraphics" calls through the dispatcher and compares both the answer left in the
 * message and the request that reaches the chart window. Call builds the message from a short text
 * and gives back the answer, while the hook set in initTestCase flattens each request into one
 * line of m_requests. init empties that list before each row, so a row also shows when no request
 * was made. The hook captures the test object and is therefore removed in cleanupTestCase.
 */
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/ShowGraphicsFunction.h"
#include "Engines/DuzoApi/StandardExternalFunctions.h"

#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// Arguments written "S:text", "E:text", "I:n", "D:x", "B:true" or "N", separated by "; ".
QString Call(const QString& arguments)
{
    TBinMsgArgObj message;
    message.Command = ntfExternalFunction;
    TBinPathObj caller;
    caller.SetFromText("0 BK 1 sid1");
    message.SetPath(&caller);
    // Parameter 0 carries the function's name and the arguments follow from 1. After the call the
    // answer stands at 0.
    message.Params().Add().SetAsString(QStringLiteral("ShowGraphics"));
    for (const QString& argument : arguments.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        TBinParamObj& param = message.Params().Add();
        // "N" has no text behind it; mid(2) then gives an empty string, which the default branch
        // ignores.
        const QString value = argument.mid(2);
        switch (argument.at(0).unicode()) {
        case 'S': param.SetAsString(value); break;
        case 'E': param.SetAsEncoded(value); break;
        case 'I': param.SetAsInteger(value.toInt()); break;
        case 'D': param.SetAsDouble(value.toDouble()); break;
        case 'B': param.SetAsBoolean(value == QLatin1String("true")); break;
        default: param.SetNothing(); break;
        }
    }
    try {
        GetDuzoExternalFunctionManager().HandleCall(message, false);
    } catch (const Exception&) {
        return QStringLiteral("raises");
    }
    return message.Params().Item(0).AsText();
}

// Call cuts only at a semicolon followed by a blank, so "År;Belopp" stays one argument. In the
// matrix neither x nor Nothing is a number, and both reach the chart as 0: "1 2.5 0,0 4".
const QString kSeven = QStringLiteral("E:[[1, 2.5, x], [Nothing, 4]]; E:[\"A\", \"B\"]; E:[\"2020\", \"2021\"]; "
                                      "S:Titel; S:Under; D:1000; S:År;Belopp");

} // namespace

// "ShowGraphics": the argument lists it takes and what it hands to the chart window.
class TstShowGraphicsFunction : public QObject
{
    Q_OBJECT

    QStringList m_requests;

private slots:
    void initTestCase()
    {
        RegisterStandardExternalFunctions();
        SetShowGraphicsHook([this](const TShowGraphicsRequest& r) {
            QStringList series;
            for (const std::vector<double>& values : r.Data) {
                QStringList texts;
                for (double v : values)
                    texts << QString::number(v);
                series << texts.join(u' ');
            }
            // The first arg call fills %1 to %5 together. Each later one takes the lowest marker
            // still left, so their order has to follow %6 to %14.
            m_requests << QStringLiteral("%1|%2|%3|%4|%5/%6|%7|kind %8|%9|width %10|%11|%12|%13x%14")
                              .arg(series.join(u','), r.Legends.join(u','), r.Labels.join(u','), r.Title, r.Subtitle)
                              .arg(r.Scale)
                              .arg(r.AxisTexts)
                              .arg(r.ChartKind)
                              .arg(r.HasStacking ? (r.Stacked ? "stacked" : "unstacked") : "-")
                              .arg(r.BarWidth)
                              .arg(r.FileName)
                              .arg(r.Flag ? "flag" : "-")
                              .arg(r.Width)
                              .arg(r.Height);
        });
    }
    void cleanupTestCase()
    {
        // The hook goes first, as it holds a pointer to this object.
        SetShowGraphicsHook({});
        UnregisterStandardExternalFunctions();
    }
    void init() { m_requests.clear(); }

    void argumentLists_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("request");
        const QString data = QStringLiteral("1 2.5 0,0 4|A,B|2020,2021|Titel|Under/1000|År;Belopp");
        // The bar width depends on the number of arguments: 130 for seven and 100 for eight, while
        // eleven take it from the ninth argument.
        QTest::newRow("seven") << kSeven << "True" << data + "|kind 0|-|width 130||-|600x400";
        QTest::newRow("eight, bars") << kSeven + "; I:1" << "True" << data + "|kind 1|unstacked|width 100||-|600x400";
        QTest::newRow("eight, stacked") << kSeven + "; I:2" << "True" << data + "|kind 1|stacked|width 100||-|600x400";
        QTest::newRow("eight, pie") << kSeven + "; I:3" << "True" << data + "|kind 8|-|width 100||-|600x400";
        QTest::newRow("eight, nothing") << kSeven + "; N" << "True" << data + "|kind 0|-|width 100||-|600x400";
        // An unknown chart type is passed on as kind -1 and still answered with True.
        QTest::newRow("eight, unknown type") << kSeven + "; I:24" << "True" << data + "|kind -1|-|width 100||-|600x400";
        // Code 0 as the ninth argument gives width 40. In the next row Nothing there gives 130,
        // and Nothing for the file name and the flag leaves both unset.
        QTest::newRow("eleven") << kSeven + "; I:23; I:0; S:bild.bmp; B:true" << "True"
                                << data + "|kind 20|-|width 40|bild.bmp|flag|600x400";
        QTest::newRow("eleven, nothings") << kSeven + "; I:5; N; N; N" << "True"
                                          << data + "|kind 11|-|width 130||-|600x400";
        // Seven, eight and eleven arguments are accepted; the counts between them raise.
        QTest::newRow("nine") << kSeven + "; I:1; I:2" << "raises" << "";
        QTest::newRow("ten") << kSeven + "; I:1; I:2; S:x" << "raises" << "";
        QTest::newRow("wrong type") << QString(kSeven).replace("D:1000", "S:1000") << "raises" << "";
    }
    void argumentLists()
    {
        QFETCH(QString, arguments);
        QFETCH(QString, request);
        QTEST(Call(arguments), "answer");
        // For rows that raise, the empty text proves that the arguments were refused before a
        // request was sent.
        QCOMPARE(m_requests.join(u'\n'), request);
    }

    void barWidths()
    {
        // The widths grow from code 0 to code 5; code 6 falls back to 100.
        const int widths[] = {40, 60, 80, 100, 130, 150, 100};
        for (int code = 0; code < 7; ++code)
            QCOMPARE(ShowGraphicsBarWidth(code), widths[code]);
    }
};

VN_TEST_CLASS(TstShowGraphicsFunction);
#include "tst_ShowGraphicsFunction.moc"
