/*
 * Checks the memo control from reading its layout to printing it, and with it the combo field and
 * the small SRU labels. Controls are read from layout text or built in code, then get dcInit with
 * an owner and a bridge; from the bridge they take their value, and to the owner they report.
 * Activating, typing and deactivating follow in that order, since the text goes back to the engine
 * when the control is left. The classes must be registered before any layout is read.
 */
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/EnumCtrl.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/MemoCtrl.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/ToggleCtrl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "PageFormSupport.h"
#include "RecordingBridge.h"
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"

#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Page 1 of form K1 with a memo on the text field (value 30) and the amount field (value 18) below.
const char* const kMemoPage = R"(object Proxy: TFormProxy
  Caption = 'Memo'
  object Memo: TMemoCtrl
    Left = 8
    Top = 8
    FieldName = 'F30'
    ValueAddress = 30
    Text = 'stored in the layout'
  end
  object Below: TFieldCtrl
    Left = 8
    Top = 120
    Width = 80
    Kind = fkAmount
    FieldName = 'F18'
    ValueAddress = 18
  end
end
)";

// Counts what is stored.
class StoreBridge : public TRecordingBridge
{
public:
    // Only the number of stores counts; the text itself is dropped, and reading gives the same
    // fixed text each time.
    int stored = 0;
    void SetString(const IControlDataHandle*, const QString&) override { ++stored; }
    QString GetStringValue(const IControlDataHandle*) override { return QStringLiteral("engine text"); }
};

} // namespace

class TstMemoCtrl : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests: the reader finds classes such as TMemoCtrl by the names in the
    // layout text, so they have to be registered first.
    void initTestCase()
    {
        InstallQtVifDisplay();
        RegisterPageControlClasses();
        TVifStyleManager::GetInstance().SetStyle(1);
    }
    void cleanupTestCase()
    {
        UnregisterPageControlClasses();
        SetVifDisplay(nullptr);
        TVifStyleManager::GetInstance().SetStyle(2);
    }
    // Leaves neither a message handler nor queued owner commands for the next test, whose owner is
    // a different object.
    void cleanup()
    {
        SetMessageHandler(nullptr);
        FlushOwnerCommands();
    }

    void memoTextComesFromTheEngineOnly()
    {
        formstest::FormsEngine engine;
        pagetest::FormPage k1(QStringLiteral("K1"), 1);
        QVERIFY(SetDuzoValueText(*k1.At(30), QStringLiteral("from the engine")));
        TFormProxy proxy;
        vn::ComponentReader().ReadInto(proxy, vn::ReadComponentText(QString::fromLatin1(kMemoPage)));
        auto* memo = proxy.Page()->findChild<TMemoCtrl*>(QStringLiteral("Memo"));
        // The layout's own Text is read past and not shown, and the writer leaves the property out
        // too, so a saved layout can't carry an old value.
        QCOMPARE(memo->Text(), QString());
        QVERIFY(!vn::ComponentWriter().Write(*memo).FindProperty(QStringLiteral("Text")));

        pagetest::PageOwner owner(proxy.Page());
        TInitControlParam init(&owner, k1.bridge, 1);
        // From here the memo is tied to value 30 and takes over the engine's text.
        pagetest::InitControls(proxy.Page(), init);
        QCOMPARE(memo->Text(), QStringLiteral("from the engine"));
        const QFontMetrics metrics(memo->font());
        // The layout gives no size, so it follows from 5 rows of 20 characters: 20 times the width
        // of M plus 4, and 5 line heights plus 6.
        QCOMPARE(memo->size(), QSize(metrics.horizontalAdvance(QString(20, u'M')) + 4, metrics.height() * 5 + 6));

        // Typed into and left, the text is stored in the engine.
        TActivateControlParam activate(30);
        memo->Execute(dcActivateControl, &activate);
        QCOMPARE(activate.Control, static_cast<QObject*>(memo));
        QVERIFY(memo->Execute(dcIsEditing, nullptr) == 0);
        // The typed text has to land behind the engine's text, so the cursor is moved to the end
        // first.
        memo->Editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo->Editor(), QStringLiteral(" and typed"));
        QVERIFY(memo->Execute(dcIsEditing, nullptr) != 0);
        // Leaving the memo is what stores the text; until then it exists in the editor only.
        memo->Execute(dcDeactivateControl, nullptr);
        QCOMPARE(k1.Stored(30), QStringLiteral("from the engine and typed"));
    }

    // Going in and out without typing must not write the value back, so the bridge's counter stays
    // at 0.
    void leftUnchangedStoresNothing()
    {
        QWidget page;
        pagetest::PageOwner owner(&page);
        TMemoCtrl memo(&page);
        memo.SetFieldName(QStringLiteral("F30"));
        memo.SetValueAddress(30);
        auto bridge = std::make_shared<StoreBridge>();
        TInitControlParam init(&owner, bridge, 1);
        memo.Execute(dcInit, &init);
        QCOMPARE(memo.Text(), QStringLiteral("engine text"));
        TActivateControlParam activate(30);
        memo.Execute(dcActivateControl, &activate);
        memo.Execute(dcDeactivateControl, nullptr);
        QCOMPARE(bridge->stored, 0);
    }

    void lengthRules_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<int>("maxLength");
        // Any limit on a memo that doesn't scroll is the room it shows: 5 rows of 20 give 100,
        // although MaxLength is just 1.
        QTest::newRow("not scrollable: rows x length") << "Scrollable = False\n MaxLength = 1" << 100;
        QTest::newRow("not scrollable, no limit") << "Scrollable = False" << 0;
        // A scrollable memo has no limit, even with MaxLength = 7 in the layout; 0 means none.
        QTest::newRow("scrollable: no limit") << "MaxLength = 7\n Scrollable = True" << 0;
        // Here 2 rows of 10 give 20. MaxLength comes before the properties it depends on, so the
        // limit must not be settled while the layout is still being read.
        QTest::newRow("not scrollable, 2 x 10") << "MaxLength = 1\n Scrollable = False\n VisibleRowCount = 2\n VisibleLength = 10"
                                                << 20;
    }
    void lengthRules()
    {
        QFETCH(QString, properties);
        QFETCH(int, maxLength);
        TFormProxy proxy;
        vn::ComponentReader().ReadInto(
            proxy, vn::ReadComponentText(QStringLiteral("object P: TFormProxy\n object M: TMemoCtrl\n %1\n end\nend\n").arg(properties)));
        auto* memo = proxy.Page()->findChild<TMemoCtrl*>(QStringLiteral("M"));
        QCOMPARE(memo->MaxLength(), maxLength);
        if (maxLength > 0) {
            // Text set by code is cut as well, not just typed text: with a limit of 100, 105
            // characters go in and 100 remain.
            memo->Editor()->setPlainText(QString(maxLength + 5, u'x'));
            QCOMPARE(memo->Text().size(), maxLength);
        }
    }

    void tabLeavesTheMemo_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("kind");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 7;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << 8;
    }
    // Tab and Shift+Tab must leave the memo instead of adding a tab character, with kind 7
    // forwards and kind 8 back.
    void tabLeavesTheMemo()
    {
        QFETCH(int, key);
        QFETCH(int, kind);
        QWidget page;
        pagetest::PageOwner owner(&page);
        TMemoCtrl memo(&page);
        memo.SetFieldName(QStringLiteral("F30"));
        auto bridge = std::make_shared<StoreBridge>();
        TInitControlParam init(&owner, bridge, 1);
        memo.Execute(dcInit, &init);
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so both are sent
        // together.
        QTest::keyClick(memo.Editor(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // The request waits in the owner's command queue and reaches owner.navigations only when
        // the queue is flushed.
        FlushOwnerCommands();
        QCOMPARE(owner.navigations, std::vector<int>{kind});
        QVERIFY(!memo.Text().contains(u'\t'));
    }

    // Eight lines in a memo of 5 rows make it 3 line heights taller on paper, and the field below
    // moves down by the same amount.
    void printedMemoShowsEveryLineAndPushesTheRestDown()
    {
        formstest::FormsEngine engine;
        pagetest::FormPage k1(QStringLiteral("K1"), 1);
        QVERIFY(SetDuzoValueText(*k1.At(30), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8")));
        QVERIFY(SetDuzoValueText(*k1.At(18), QStringLiteral("777")));
        TFormProxy proxy;
        vn::ComponentReader().ReadInto(proxy, vn::ReadComponentText(QString::fromLatin1(kMemoPage)));
        pagetest::PageOwner owner(proxy.Page());
        TInitControlParam init(&owner, k1.bridge, 1);
        pagetest::InitControls(proxy.Page(), init);
        auto* memo = proxy.Page()->findChild<TMemoCtrl*>(QStringLiteral("Memo"));
        auto* below = proxy.Page()->findChild<TFieldCtrl*>(QStringLiteral("Below"));
        const int lineHeight = QFontMetrics(memo->font()).height();
        // Taken before printing, because the memo keeps its larger height afterwards.
        const int screenHeight = memo->height();
        QImage sheet(700, 1400, QImage::Format_RGB32);
        // 4724 dots per metre is about 120 dots per inch.
        sheet.setDotsPerMeterX(4724);
        sheet.setDotsPerMeterY(4724);
        sheet.fill(Qt::white);
        {
            // The inner block ends the painter before the sheet's pixels are read.
            QPainter painter(&sheet);
            proxy.PrintControls(painter, 0, false, QString());
        }
        QCOMPARE(memo->VisibleRowCount(), 8);
        QCOMPARE(memo->PrintGrowth(), 3 * lineHeight);
        QCOMPARE(memo->height(), screenHeight + 3 * lineHeight);
        // Between the memo's screen bottom and the field's pushed place nothing but the longer memo.
        const int header = pagetest::PrintHeaderHeight();
        // The field keeps its own y on the screen page, so its place on paper is worked out: y
        // plus 3 line heights plus the print header.
        const int pushed = below->y() + 3 * lineHeight + header;
        QVERIFY(pagetest::DarkRows(sheet, QRect(below->x(), pushed, below->width(), below->height())) > 0);
        // The strip starts one pixel below the memo and ends one pixel above the field, which
        // keeps their edges out of the count.
        QCOMPARE(pagetest::DarkRows(sheet, QRect(below->x(), memo->y() + memo->height() + header + 1, below->width(),
                                         pushed - (memo->y() + memo->height() + header) - 2)),
                 0);
    }

    void comboFieldTakesPartInNavigation()
    {
        TFormProxy proxy;
        vn::ComponentReader().ReadInto(proxy, vn::ReadComponentText(QStringLiteral(
                                                  "object P: TFormProxy\n object Choice: TEnumCtrl\n Left = 10\n Top = 10\n"
                                                  " Width = 80\n Height = 21\n FieldName = 'F40'\n ValueAddress = 40\n"
                                                  " TabStop = True\n Items.Strings = ('One' 'Two')\n Text = 'Two'\n end\nend\n")));
        auto* choice = proxy.Page()->findChild<TEnumCtrl*>(QStringLiteral("Choice"));
        QCOMPARE(choice->Box()->count(), 2);
        // The layout's Text picks the entry among the items, so the box shows "Two" and not the
        // first one.
        QCOMPARE(choice->Box()->currentText(), QStringLiteral("Two"));
        pagetest::PageOwner owner(proxy.Page());
        auto bridge = std::make_shared<StoreBridge>();
        TInitControlParam init(&owner, bridge, 1);
        choice->Execute(dcInit, &init);
        // On dcInit the control reports itself to the owner once, with its number, its tab stop
        // and its address, which is what navigation works with.
        QCOMPARE(owner.navigateInfo.size(), std::size_t(1));
        QCOMPARE(owner.navigateInfo[0].FieldNo, quint16(40));
        QVERIFY(owner.navigateInfo[0].TabStop);
        QCOMPARE(owner.navigateInfo[0].Control, static_cast<IDuzoControl*>(choice));
        TActivateControlParam activate(40);
        choice->Execute(dcActivateControl, &activate);
        QCOMPARE(activate.Control, static_cast<QObject*>(choice));
        // The holder must live as long as the redraw parameter, which is given only the plain
        // pointer.
        auto changed = pagetest::Notification(40, [](TBinParamObj& p) { p.SetAsInteger(1); });
        TRedrawParam redraw(changed.get());
        // A change notice for the control's own number 40 is answered with 1; the one for 41
        // concerns another field and gets 0.
        QCOMPARE(choice->Execute(dcRedraw, &redraw), 1);
        auto other = pagetest::Notification(41, [](TBinParamObj& p) { p.SetAsInteger(1); });
        TRedrawParam otherRedraw(other.get());
        QCOMPARE(choice->Execute(dcRedraw, &otherRedraw), 0);
    }

    void sruLabels()
    {
        QWidget page;
        page.resize(200, 100);
        TCtlExtraInfo empty(&page, false, QString(), 0, 0);
        TCtlExtraInfo silent(&page, true, QStringLiteral("123"), 0, 40);
        TCtlExtraInfo shown(&page, false, QStringLiteral("2045"), 0, 80);
        // Without a text to show, a label keeps 30 x 17. The one that shows its code is as wide as
        // the text plus 4.
        QCOMPARE(empty.size(), QSize(30, 17));
        QCOMPARE(silent.size(), QSize(30, 17));
        QCOMPARE(shown.width(), QFontMetrics(shown.font()).horizontalAdvance(QStringLiteral("2045")) + 4);
        for (TCtlExtraInfo* label : {&empty, &silent, &shown}) {
            QImage image(label->size(), QImage::Format_RGB32);
            // The image starts black so that yellow at (1, 1) can only come from the label.
            // Neither the label without a text nor the one whose flag is true may paint it.
            image.fill(Qt::black);
            label->render(&image);
            const bool yellow = image.pixelColor(1, 1) == QColor(Qt::yellow);
            QCOMPARE(yellow, label == &shown);
        }

        // The page puts one beside each control that has an SRU code.
        TFormProxy proxy;
        vn::ComponentReader().ReadInto(proxy, vn::ReadComponentText(QStringLiteral(
                                                  "object P: TFormProxy\n"
                                                  " object Coded: TFieldCtrl\n Left = 10\n Top = 20\n Width = 80\n SRUCode = '7001'\n"
                                                  " Alignment = taRightJustify\n end\n"
                                                  " object Plain: TFieldCtrl\n Left = 10\n Top = 50\n Width = 80\n end\n"
                                                  " object Check: TToggleCtrl\n Left = 120\n Top = 20\n SRUCode = '7002'\n"
                                                  " Alignment = taRightJustify\n end\n"
                                                  " object Captioned: TFieldCtrl\n Left = 10\n Top = 80\n Width = 120\n"
                                                  " SRUCode = '7003'\n FieldCaption = 'Amount'\n end\nend\n")));
        proxy.AddExtraInfo();
        // Four controls but three labels, because Plain has no code. Qt lists children in the
        // order they were added, so the indexes follow Coded, Check and Captioned.
        const QList<TCtlExtraInfo*> labels = proxy.Page()->findChildren<TCtlExtraInfo*>();
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels[0]->Text(), QStringLiteral("7001"));
        // For a right-aligned field without a caption the label starts at the field's own corner.
        QCOMPARE(labels[0]->pos(), QPoint(10, 20));
        auto* check = proxy.Page()->findChild<TToggleCtrl*>(QStringLiteral("Check"));
        // A toggle gets its label just past its right edge, at 120 plus its width, though its
        // alignment is the same as the field's above.
        QCOMPARE(labels[1]->pos(), QPoint(120 + check->width(), 20));
        // A caption on the left puts the label after it.
        auto* captioned = proxy.Page()->findChild<TFieldCtrl*>(QStringLiteral("Captioned"));
        QVERIFY(captioned->CaptionWidth() > 0);
        QCOMPARE(labels[2]->pos(), QPoint(10 + captioned->CaptionWidth(), 80));
    }
};

VN_TEST_CLASS(TstMemoCtrl);
#include "tst_MemoCtrl.moc"
