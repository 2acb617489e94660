/*
 * Drives the toggle control through the Execute messages a form view would send, and checks its
 * texts, its clicks, its messages and its painting. Most click tests build a TogglePage, which
 * initialises the control against a ToggleBridge, and then read what the control left in the
 * bridge and in the page owner. One test swaps the recorder for a real form page, so that a click
 * is followed down to the stored value. The display and the style are shared by the process, so
 * they are set before the first test and put back after the last.
 */
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/ToggleCtrl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "PageFormSupport.h"
#include "RecordingBridge.h"
#include "common/TestSupport.h"

#include <QPainter>
#include <QtTest>

namespace {

// Notes what is written and which fields changed; the older bridge when asked.
class ToggleBridge : public TRecordingBridge
{
public:
    explicit ToggleBridge(bool engine = true) : m_engine(engine) {}
    std::vector<bool> written;
    std::vector<int> changed;
    bool value = false;
    // The control reads its state from this flag. SetBoolean only records and does not change the
    // flag, so a test sees exactly what the control wrote, repeated writes included.
    bool GetBoolean(const IControlDataHandle*) override { return value; }
    void SetBoolean(const IControlDataHandle*, bool v) override { written.push_back(v); }
    void FieldChanged(int fieldNo) override { changed.push_back(fieldNo); }
    bool IsEngineBridge() override { return m_engine; }

private:
    bool m_engine;
};

// A toggle set up as field 5 at value address 20, ready for use once constructed. The page is
// declared first because owner and toggle take its address. It is also destroyed after them: a
// QWidget deletes its remaining children, and the toggle is a member, not a heap object.
struct TogglePage
{
    explicit TogglePage(bool engine = true, bool readOnly = false) : owner(&page), toggle(&page)
    {
        bridge = std::make_shared<ToggleBridge>(engine);
        // The 5 in the name is the field number the tests later find in focusAsked and in changed.
        toggle.SetFieldName(QStringLiteral("F5"));
        toggle.SetValueAddress(20);
        toggle.SetReadOnly(readOnly);
        // Name, address and read-only flag are set before dcInit, which connects the control to
        // the owner and the bridge.
        TInitControlParam init(&owner, bridge, 0);
        toggle.Execute(dcInit, &init);
    }
    QWidget page;
    pagetest::PageOwner owner;
    TToggleCtrl toggle;
    std::shared_ptr<ToggleBridge> bridge;
};

} // namespace

class TstToggleCtrl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallQtVifDisplay();
        // The modern look: the marks are drawn by the style, not by the desktop.
        TVifStyleManager::GetInstance().SetStyle(1);
    }
    void cleanupTestCase()
    {
        // The style manager is a singleton, so style 1 would otherwise stay in force for whatever
        // runs later in the same process.
        SetVifDisplay(nullptr);
        TVifStyleManager::GetInstance().SetStyle(2);
    }
    // QtTest calls this after each test function and data row, also after a failed one, so a
    // message handler never reaches the next test.
    void cleanup() { SetMessageHandler(nullptr); }

    void textsFollowTheKind()
    {
        TToggleCtrl toggle;
        QCOMPARE(toggle.Kind(), int(tkCheck));
        // The check kind keeps its fixed "X" whatever text is set. The "Ja" is not saved for later
        // either: under tkCustomText below the text starts out empty.
        toggle.SetTrueText(QStringLiteral("Ja"));
        QCOMPARE(toggle.TrueText(), QString("X"));
        QCOMPARE(toggle.MarkSize(), QSize(13, 13));

        toggle.SetKind(tkYesNo);
        QCOMPARE(toggle.TrueText(), QString("Yes"));
        QCOMPARE(toggle.FalseText(), QString("No"));
        // Text widths depend on the font, so only a lower bound is tested: more than half the
        // width of "Yes", and not the 13 pixels of the check square.
        QVERIFY(toggle.MarkSize().width() > QFontMetrics(QFont()).horizontalAdvance("Yes") / 2);
        QVERIFY(toggle.MarkSize().width() != 13);
        const int yesNoWidth = toggle.MarkSize().width();

        toggle.SetKind(tkCustomText);
        QCOMPARE(toggle.TrueText(), QString());
        // Checked, so that the true text set next is the one in use when the mark is measured.
        toggle.SetCheckedValue(true, false);
        toggle.SetTrueText(QStringLiteral("Selected and confirmed"));
        QVERIFY(toggle.MarkSize().width() > yesNoWidth);
    }

    void checkedToItsOwnValueChangesOnlyTheText()
    {
        TogglePage page;
        QCOMPARE(page.toggle.BoolText(), QString("False"));
        // The bridge answered false at dcInit, so this sets the value the toggle already has and
        // must not reach SetBoolean. The later change to true is written exactly once.
        page.toggle.SetChecked(false);
        QCOMPARE(page.toggle.BoolText(), QString("False"));
        QVERIFY(page.bridge->written.empty());
        page.toggle.SetChecked(true);
        QCOMPARE(page.toggle.BoolText(), QString("True"));
        QCOMPARE(page.bridge->written, std::vector<bool>{true});
    }

    void clickAsksForFocusThenFlips()
    {
        TogglePage page;
        page.toggle.Click();
        QCOMPARE(page.owner.focusAsked, std::vector<int>{5});
        QVERIFY(!page.toggle.Checked()); // not current yet: the view gives it the focus first
        // The test plays the view's part here: the first click only asked the owner for field 5,
        // and this message makes that field current.
        TActivateControlParam activate(5);
        page.toggle.Execute(dcActivateControl, &activate);
        QCOMPARE(activate.Control, static_cast<QObject*>(&page.owner.toggle));
        QCOMPARE(page.toggle.Color(), TVifStyleManager::GetInstance().GetColorMap().FocusedFieldColor);
        // With the focus in place the same call now flips the toggle, writes true once and reports
        // field 5 as changed.
        page.toggle.Click();
        QVERIFY(page.toggle.Checked());
        QCOMPARE(page.bridge->written, std::vector<bool>{true});
        QCOMPARE(page.bridge->changed, std::vector<int>{5});
        page.toggle.Execute(dcDeactivateControl, nullptr);
        QCOMPARE(page.toggle.Color(), TVifStyleManager::GetInstance().GetColorMap().FieldColor);
    }

    void readOnlyClickOnlyAsksForFocus()
    {
        TogglePage page(true, true);
        // Activated first, so the click is not held back by the missing focus as in the test
        // above. Only the read-only flag is left to stop the flip.
        TActivateControlParam activate(5);
        page.toggle.Execute(dcActivateControl, &activate);
        page.toggle.Click();
        QVERIFY(!page.toggle.Checked());
        QVERIFY(page.bridge->written.empty());
        QVERIFY(page.bridge->changed.empty());
    }

    void fieldNoteMessageOnlyOnTheEngineBridge_data()
    {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("engine bridge") << true << QList<int>{3505};
        QTest::newRow("older bridge") << false << QList<int>{};
    }
    void fieldNoteMessageOnlyOnTheEngineBridge()
    {
        QFETCH(bool, engine);
        QFETCH(QList<int>, shown);
        auto messages = std::make_shared<pagetest::NotedMessages>();
        SetMessageHandler(messages);
        // The row's flag becomes the answer of IsEngineBridge, the only difference between the two
        // rows.
        TogglePage page(engine);
        page.toggle.Execute(dcShowFieldNote, nullptr);
        QCOMPARE(messages->numbers, shown);
        if (!shown.isEmpty())
            QCOMPARE(messages->texts.value(0), QString("You can not make a field note for a checkbox field."));
    }

    void engineValueOnTheFixtureForm()
    {
        formstest::FormsEngine engine;
        pagetest::FormPage k1(QStringLiteral("K1"), 1);
        // Address 20 is the one the toggle is given below. The value must be stored before dcInit,
        // since the toggle is expected to be checked straight after it.
        QVERIFY(SetDuzoBoolean(*k1.At(20), true));
        QWidget page;
        pagetest::PageOwner owner(&page);
        TToggleCtrl toggle(&page);
        toggle.SetFieldName(QStringLiteral("F5"));
        toggle.SetValueAddress(20);
        TInitControlParam init(&owner, k1.bridge, 0);
        toggle.Execute(dcInit, &init);
        QVERIFY(toggle.Checked());
        // During dcInit the control also registers itself with the owner for navigation, as field
        // 5 and enabled.
        QCOMPARE(owner.navigateInfo.back().FieldNo, quint16(5));
        QVERIFY(!owner.navigateInfo.back().Disabled);
        TActivateControlParam activate(5);
        toggle.Execute(dcActivateControl, &activate);
        toggle.Click();
        // The click turned true into false, and the form page holds the result as text.
        QCOMPARE(k1.Stored(20), QString("False"));
    }

    void paintsInEveryMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("blackFrame");
        QTest::newRow("window") << 1 << false;
        QTest::newRow("layout") << 2 << true;
        QTest::newRow("print") << 3 << true;
        QTest::newRow("cell") << 4 << true;
    }
    void paintsInEveryMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, blackFrame);
        TToggleCtrl toggle;
        toggle.SetCaption(QStringLiteral("Approved"));
        toggle.SetCheckedValue(true, false);
        const QColor background(0x12, 0x34, 0x56);
        QImage image(toggle.size(), QImage::Format_RGB32);
        image.fill(background);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter painter(&image);
            toggle.PaintInto(painter, mode);
        }
        // The mark's frame: black in the printout modes, the style's in the window.
        const QRect mark(QPoint(0, (toggle.height() - 13 + 1) / 2), QSize(13, 13));
        // Counts black pixels down the mark's left edge. With a height of 20 the mark starts at
        // (20 - 13 + 1) / 2 = 4 and covers rows 4 to 16, bottom included. More than 3 black ones
        // of the 13 count as a black frame, so a few stray dark pixels do not.
        int black = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            black += image.pixelColor(0, y) == QColor(Qt::black) ? 1 : 0;
        QCOMPARE(black > 3, blackFrame);
        // The middle of the mark must have been painted over, except in mode 2, where either
        // result passes.
        QVERIFY(image.pixelColor(6, mark.center().y()) != background || mode == 2);
    }
};

VN_TEST_CLASS(TstToggleCtrl);
#include "tst_ToggleCtrl.moc"
