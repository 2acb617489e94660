/*
 * Checks the chart frame and its window from two ends. Three tests fill a TDataCarrierForGraph by
 * hand, pass it to a TGraphFrame and read back the legend, label decimals, axis, points or saved
 * bitmap. The last starts from a form formula instead: it loads a schema, creates a form, sets the
 * first field and inspects the modal TGraphForm that opens. That test works on process-wide state,
 * namely session 0, the root ids and the registered external functions, so it sets these up first
 * and releases the session and the functions at its end.
 */
#include "common/TestSupport.h"
#include "TablesUiTesting.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoApi/StandardExternalFunctions.h"
#include "System/Base/TempFiles.h"
#include "common/DialogTesting.h"
#include "tables/ui/GraphView.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QLineSeries>
#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vn::duzo;

namespace {

// A form whose second field asks for a chart once the first holds a positive number.
const char* const kChartSchema = R"(duzoschema 1
form G #1 {
  page 1 #10 {
    field 1 #11 Int value #12
    field 2 #13 Bool value #14 calc { F1 > 0 and call ShowGraphics(list(list(1, 2, 3), list(4, 5, 6)), list("Intäkter", "Kostnader"), list("2019", "2020", "2021"), "Resultat; per år", "", 1.0, "År;Belopp") }
  }
}
)";

// Gives nullptr when the text does not parse as a path.
IDuzoAddressPtr At(const QString& text)
{
    TBinPathObj path;
    return path.SetFromText(text) ? NewDuzoAddressFromBinPath(path, true) : nullptr;
}

} // namespace

class TstGraphView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpTablesUi(); }
    void cleanupTestCase() { TearDownTablesUi(); }

    // The legend stands only beside more than one series; small values get labels with decimals.
    void chartOfCarrier_data()
    {
        QTest::addColumn<QList<double>>("first");
        QTest::addColumn<QList<double>>("second");
        QTest::addColumn<bool>("legend");
        QTest::addColumn<int>("decimals");
        // An empty second list stands for a single series.
        QTest::newRow("one series") << QList<double>{10, 20, 30} << QList<double>{} << false << -1;
        QTest::newRow("two series") << QList<double>{10, 20} << QList<double>{30, 40} << true << -1;
        // The data touches both limits, so exactly -1 and exactly 1 must still give two decimals.
        QTest::newRow("between -1 and 1") << QList<double>{-1, 0.5, 1} << QList<double>{} << false << 2;
        QTest::newRow("from 0 to 5") << QList<double>{0, 2.5, 5} << QList<double>{} << false << 1;
    }
    // Qt Test runs this once for each row of chartOfCarrier_data, matched by the name.
    void chartOfCarrier()
    {
        QFETCH(QList<double>, first);
        QFETCH(QList<double>, second);
        QFETCH(bool, legend);
        QFETCH(int, decimals);
        TDataCarrierForGraph carrier;
        std::vector<std::vector<double>> data{std::vector<double>(first.begin(), first.end())};
        if (!second.isEmpty())
            data.emplace_back(second.begin(), second.end());
        // Two names are passed even when there is one series, so the legend has to follow the data
        // and not the number of names.
        carrier.SetDataSeries({QStringLiteral("A"), QStringLiteral("B")}, {}, data);
        carrier.Labels = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        TGraphFrame frame;
        frame.SetDataCarrier(&carrier);
        QCOMPARE(frame.LegendShown(), legend);
        QCOMPARE(frame.LabelDecimals(), decimals);
        // For 10, 20, 30 the bound is min(0, 10) = 0, so the axis may not start at 10; for -1,
        // 0.5, 1 it is -1.
        QVERIFY(frame.AxisMinimum() <= std::min(0.0, *std::min_element(first.begin(), first.end())));
    }

    // A divisor of 1000 draws 125 000 as 125.
    void divisorScalesThePoints()
    {
        TDataCarrierForGraph carrier;
        carrier.SetDataSeries({}, {}, {{125000, 250000}});
        carrier.Labels = {QStringLiteral("2020"), QStringLiteral("2021")};
        carrier.SetDivisor(1000);
        TGraphFrame frame;
        frame.SetDataCarrier(&carrier);
        // value(0) yields nullptr for an empty series list and qobject_cast passes that on, so the
        // next check catches both a missing series and one of another type.
        auto* line = qobject_cast<QLineSeries*>(frame.Chart()->series().value(0));
        QVERIFY(line);
        QCOMPARE(line->at(0).y(), 125.0);
        QCOMPARE(line->at(1).y(), 250.0);
    }

    // The picture for copy and save is made in memory: saving writes a bitmap where the user chose
    // and nothing under a fixed name in the temporary folder.
    void saveWritesOnlyTheChosenBitmap()
    {
        TDataCarrierForGraph carrier;
        carrier.SetDataSeries({}, {}, {{1, 2}});
        carrier.Labels = {QStringLiteral("a"), QStringLiteral("b")};
        TGraphFrame frame;
        frame.resize(300, 200);
        frame.SetDataCarrier(&carrier);
        frame.show();
        // The chart area's size is compared with the saved picture below, so the window is shown
        // and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("diagram.bmp"));
        QVERIFY(frame.SaveTo(file));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // A BMP file begins with the two bytes "BM", which proves the format whatever the file
        // name says.
        QCOMPARE(saved.read(2), QByteArray("BM"));
        QCOMPARE(QImage(file).size(), frame.ChartArea()->size());
        frame.Copy();
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("GraphTemp.BMP"))));
        QVERIFY(!QFile::exists(QDir(GetTempFolder()).filePath(QStringLiteral("GraphTemp.BMP"))));
    }

    // A form formula calling ShowGraphics with seven arguments opens the chart window at 600 x 400;
    // "C&opy" puts a picture of the chart view's size on the clipboard.
    void formulaOpensTheChartWindow()
    {
        // The schema's formula calls ShowGraphics, so the functions are registered before it is
        // loaded.
        RegisterStandardExternalFunctions();
        TRootIdManager::Reset();
        TDuzoInterface& session = GetDuzoInterface(0);
        DuzoInProcessCore(session)->LoadSchemaText(QString::fromUtf8(kChartSchema));
        int root = -1;
        QVERIFY(TRootIdManager::CreateRoot(QString(), root));
        TBinMsgArgObj create;
        QVERIFY(create.Path().SetFromText("0 BG"));
        create.Path().Inst = 1;
        QVERIFY(session.Execute(cmdCreateForm, create));

        // Filled while the window is open and compared after it has closed; a QVERIFY failing
        // inside the lambda leaves only the lambda.
        QSize windowSize, pictureSize, areaSize;
        QString title, buttons;
        bool empty = true;
        // Set up before F1 gets its value, since the formula then opens a modal window that this
        // handler must close.
        vntest::WhenModal<TGraphForm>([&](TGraphForm& form) {
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            windowSize = form.size();
            title = form.windowTitle();
            TGraphFrame* frame = form.Component()->Frame();
            areaSize = frame->ChartArea()->size();
            for (QPushButton* button : frame->ButtonPanel()->findChildren<QPushButton*>())
                if (button->isVisibleTo(frame))
                    buttons += button->text() + u' ';
            frame->CopyAction()->trigger();
            const QImage picture = QApplication::clipboard()->pixmap().toImage();
            pictureSize = picture.size();
            // The null test comes first so that no pixel is read from a missing image; a corner
            // coloured like the centre counts as nothing drawn.
            empty = picture.isNull() || picture.pixelColor(0, 0) == picture.pixelColor(picture.width() / 2,
                                                                                           picture.height() / 2);
            form.Component()->Frame()->grab().save(vntest::GrabPath(QStringLiteral("cf1-graph.png")));
            frame->CloseAction()->trigger();
        });
        const IDuzoAddressPtr value = At("0 BG 1 sid1 F1 value");
        QVERIFY(value);
        // With F1 = 1 the left side of "F1 > 0 and call ShowGraphics(...)" holds, so the call is
        // needed to decide F2.
        QVERIFY(SetDuzoValueText(*value, "1"));
        QVERIFY(IsDuzoTrue(*At("0 BG 1 sid1 F2 value")));
        QCOMPARE(title, QStringLiteral("Graph"));
        QCOMPARE(windowSize, QSize(600, 400));
        QCOMPARE(pictureSize, areaSize);
        // The button panel takes part of the window's 400 pixels, yet the chart must keep more
        // than half.
        QVERIFY(areaSize.height() < 400 && areaSize.height() > 200);
        QVERIFY(!empty);
        // Each visible button adds its text and a space, hence the space at the end.
        QCOMPARE(buttons, QStringLiteral("OK &Help &Save... C&opy "));
        FreeDuzoInterface();
        UnregisterStandardExternalFunctions();
    }
};

VN_TEST_CLASS(TstGraphView);
#include "tst_GraphView.moc"
