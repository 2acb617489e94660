/*
 * Checks the reading of report layouts written as nested object text, from the stored values to
 * the errors that stop the reading. ForeLayoutWith() wraps a test's lines in a root object,
 * ReadForeText() reads the result into a new TForeReport, and FindForeComponent() fetches single
 * components by name. Properties are checked as they are read, so their order in the text can
 * decide whether a layout is accepted. Joining items to rows is a separate step after reading,
 * made by AttachItemsToRows. The layout classes are registered once for all tests and unregistered
 * at the end.
 */
#include "common/TestSupport.h"
#include "reports/ForeLayout.h"
#include "reports/ForePrintables.h"
#include "System/Data/ReportDataLibrary.h"

#include <QTest>

namespace {

// A layout whose root holds the given objects' lines.
QString ForeLayoutWith(const QString& body)
{
    // The body must end with a line break, or the closing "end" would land on its last line.
    return QStringLiteral("object Layout: TForeReport\n  Left = 0\n  Width = 794\n%1end\n").arg(body);
}

std::unique_ptr<TForeReport> ReadForeText(const QString& text)
{
    // If the reading raises an error, the unique pointer frees the half-filled layout on the way
    // out.
    auto layout = std::make_unique<TForeReport>();
    ReadForeLayout(*layout, text);
    return layout;
}

template <class T>
T* FindForeComponent(const TForeReport& layout, const QString& name)
{
    // Components() is a flat list that includes nested objects, so one loop finds those inside
    // sections as well. The result is null for an unknown name and also when the named component
    // is not a T. The pointer belongs to the layout and is valid no longer than it.
    for (const auto& component : layout.Components()) {
        if (component->ComponentName() == name)
            return dynamic_cast<T*>(component.get());
    }
    return nullptr;
}

} // namespace

// Reading band layouts: values, validation in reading order, the platform properties passed over,
// and which row an item belongs to.
class TstForeLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the first test; cleanupTestCase takes the layout classes out again
        // after the last.
        RegisterReportData();
        RegisterForeClasses();
    }
    void cleanupTestCase() { UnregisterForeClasses(); }

    void refusedLayouts_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        // 101 is the first value too large: storedValues reads a left margin of 100. A negative
        // margin, in the next row, gets the same "Too long" wording.
        QTest::newRow("left margin 101") << "  LeftMargin = 101\n" << "Too long left margin: 101";
        QTest::newRow("top margin -1") << "  TopMargin = -1\n" << "Too long top margin: -1";
        // The start of 120 is compared with the end position the memo has at that moment, before
        // the 150 is read. M1 in storedValues has the same two values with the end first, and is
        // accepted.
        QTest::newRow("memo start after the default end")
            << "  object M: TForeMemoField\n    StartPosition = 120\n    EndPosition = 150\n  end\n"
            << "StartPosition must be <= EndPosition";
        // Here the start of 50 passes against the default end, and it is the later end of 40 that
        // is refused. Both setters keep the same rule.
        QTest::newRow("memo end before start")
            << "  object M: TForeMemoField\n    StartPosition = 50\n    EndPosition = 40\n  end\n"
            << "StartPosition must be <= EndPosition";
        QTest::newRow("negative position") << "  object M: TForeMemoField\n    StartPosition = -1\n  end\n"
                                           << "Position must be >= 0";
        // The message names the class and the property, not the object's own name T.
        QTest::newRow("unknown property")
            << "  object T: TForeText\n    Colour = 5\n  end\n"
            << "Error reading TForeText.Colour: Property Colour does not exist";
        // A body does not publish the code hook of sections.
        QTest::newRow("property the class keeps to itself")
            << "  object B: TForeBody\n    CodeHook = 'X'\n  end\n"
            << "Error reading TForeBody.CodeHook: Property CodeHook does not exist";
        QTest::newRow("unknown class") << "  object B: TForeBand\n  end\n" << "Class TForeBand not found";
        // Items stand after their row as siblings, not inside it; itemsJoinTheRowBeforeThem shows
        // how they are joined.
        QTest::newRow("child of a row") << "  object R: TForeRow\n    object T: TForeText\n    end\n  end\n"
                                        << "TForeRow cannot hold a TForeText";
    }
    void refusedLayouts()
    {
        QFETCH(QString, body);
        QFETCH(QString, error);
        // RaisedText hands back the text of the error raised in the lambda, so the wording is
        // compared in full.
        QCOMPARE(vntest::RaisedText([&] { ReadForeText(ForeLayoutWith(body)); }), error);
    }

    void storedValues()
    {
        // Font.Name, Frame.Borders and ParentFont have no check below: what counts is that they
        // are read without an error.
        const auto layout = ReadForeText(ForeLayoutWith(QStringLiteral(
            "  ReportId = 'BAL01'\n  Orientation = poLandscape\n  Font.Name = 'Arial'\n  LeftMargin = 100\n"
            "  object S: TForeSection\n    Top = 7\n    Height = 20\n    CodeHook = 'companyheader'\n"
            "    Flags = [sfQuick]\n    Frame.Borders = [bsTop]\n    ParentFont = False\n"
            "    object M1: TForeMemoField\n      EndPosition = 150\n      StartPosition = 120\n      SpacePt = 14\n"
            "    end\n"
            "    object M2: TForeMemoField\n      SpacePt = -1\n    end\n"
            "    object N: TForeNumberField\n      MinDecimals = 3\n      MaxDecimals = 1\n    end\n"
            "    object T: TForeText\n      Left = 4\n    end\n"
            "  end\n")));
        QCOMPARE(layout->ReportId(), QStringLiteral("BAL01"));
        QCOMPARE(layout->Orientation(), poLandscape);
        QCOMPARE(layout->LeftMargin(), 100);
        const auto* section = FindForeComponent<TForeSection>(*layout, "S");
        QVERIFY(section);
        // The hook is stored in upper case whatever the layout says.
        QCOMPARE(section->CodeHook(), QStringLiteral("COMPANYHEADER"));
        QCOMPARE(section->Flags(), kSfQuick);
        QCOMPARE(section->Top(), 7);
        QCOMPARE(section->Printables().size(), std::size_t(4));
        QCOMPARE(FindForeComponent<TForeMemoField>(*layout, "M1")->StartPosition(), 120);
        QCOMPARE(FindForeComponent<TForeMemoField>(*layout, "M1")->SpacePt(), 14);
        // The -1 given in the layout is not kept as a distance; 12 is read back.
        QCOMPARE(FindForeComponent<TForeMemoField>(*layout, "M2")->SpacePt(), 12);
        // Setting the maximum below the minimum lowers the minimum.
        QCOMPARE(int(FindForeComponent<TForeNumberField>(*layout, "N")->MinDecimals()), 1);
        QCOMPARE(FindForeComponent<TForeNumberField>(*layout, "N")->TabAlign(), tabRight);
        // The layout gives T no caption, so the class name stands in for it.
        QCOMPARE(FindForeComponent<TForeText>(*layout, "T")->Caption(), QStringLiteral("TForeText"));
        QCOMPARE(FindForeComponent<TForeText>(*layout, "T")->TabAlign(), tabLeft);
        // New sections: a body prints in both kinds of printout, the others in detailed ones.
        QCOMPARE(TForeBody().Flags(), TForeSectionFlagsSet(kSfDetail | kSfQuick));
        QCOMPARE(TForeHeader().Flags(), kSfDetail);
    }

    void itemsJoinTheRowBeforeThem()
    {
        // The item before the first row belongs to none; two rows in succession: the first keeps
        // no item; an item after a nested section still joins the row before it.
        const auto layout = ReadForeText(ForeLayoutWith(QStringLiteral(
            "  object B: TForeBody\n"
            "    object Early: TForeText\n    end\n"
            "    object R1: TForeRow\n    end\n"
            "    object R2: TForeRow\n    end\n"
            "    object A: TForeText\n    end\n"
            "    object S: TForeSection\n      object R3: TForeRow\n      end\n    end\n"
            "    object C: TForeText\n    end\n"
            "  end\n")));
        // Reading alone does not fill the rows' item lists; they are looked at after this call.
        layout->AttachItemsToRows();
        QVERIFY(FindForeComponent<TForeRow>(*layout, "R1")->Items().empty());
        // The size is compared first because a failed QCOMPARE leaves the test, so second[0] is
        // not reached on an empty list.
        const auto& second = FindForeComponent<TForeRow>(*layout, "R2")->Items();
        QCOMPARE(second.size(), std::size_t(1));
        QCOMPARE(second[0]->ComponentName(), QStringLiteral("A"));
        const auto& third = FindForeComponent<TForeRow>(*layout, "R3")->Items();
        QCOMPARE(third.size(), std::size_t(1));
        // C stands outside section S, yet joins R3 inside it: reading order decides, not nesting.
        QCOMPARE(third[0]->ComponentName(), QStringLiteral("C"));
        // Four items, three rows and a section would be wrong to count from the names alone: the
        // eight are B, Early, R1, R2, A, S, R3 and C, without the root.
        QCOMPARE(layout->Components().size(), std::size_t(8));
    }
};

VN_TEST_CLASS(TstForeLayout);
#include "tst_ForeLayout.moc"
