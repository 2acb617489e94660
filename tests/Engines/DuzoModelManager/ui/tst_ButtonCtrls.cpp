/*
 * Drives push, bit and speed buttons and the column header in a test page and compares what they
 * send out with what was expected. Most tests set a control's properties, then run dcInit through
 * InitButton, which hands it the page owner and the bridge. A press then leaves its command number
 * and name in the bridge, and the owner notes the button commands, navigation and focus requests.
 * The remaining tests paint a control into an image and read single pixels back. Where focus or
 * real key presses matter, the page has to be shown and exposed first.
 */
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/EndlessHeaderCtrl.h"
#include "Engines/DuzoModelManager/ui/SpeedCtrl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "PageFormSupport.h"
#include "RecordingBridge.h"
#include "common/TestSupport.h"

#include <QDialog>
#include <QPainter>
#include <QtTest>

namespace {

// Notes page commands and answers Booleans from a table of attributes.
class ButtonBridge : public TRecordingBridge
{
public:
    // Kept apart from the inherited Commands list, because the header reports through PageCommand
    // and the buttons do not.
    std::vector<int> pageCommands;
    std::map<int, bool> answers;
    IControlDataHandlePtr GetFormHandle() override { return std::make_shared<TControlDataHandle>(nullptr, 0); }
    bool GetBoolean(const IControlDataHandle* handle) override
    {
        // A null handle is looked up as field 0, and a field without an entry answers false. A
        // test therefore only fills in the fields that have to be true.
        const auto found = answers.find(handle ? handle->GetFieldNo() : 0);
        return found != answers.end() && found->second;
    }
    void PageCommand(int value) override { pageCommands.push_back(value); }
};

// Runs dcInit on a control whose properties are already set. It is a template so that the push,
// bit and speed buttons can share it. The parameter object lives only for the duration of the
// Execute call.
template <class Button>
void InitButton(Button& button, IControlOwner& owner, const IDuzoViewBridgePtr& bridge, int controlStyle = 0)
{
    TInitControlParam init(&owner, bridge, controlStyle);
    button.Execute(dcInit, &init);
}

} // namespace

class TstButtonCtrls : public QObject
{
    Q_OBJECT
private slots:
    // The display and the style manager are shared by the whole process, so they are set once for
    // the class here and set again in cleanupTestCase, before other test classes run.
    void initTestCase()
    {
        InstallQtVifDisplay();
        TVifStyleManager::GetInstance().SetStyle(1);
    }
    void cleanupTestCase()
    {
        SetVifDisplay(nullptr);
        TVifStyleManager::GetInstance().SetStyle(2);
    }

    // The expected column is the number sent to the bridge, ownerCommand the one reported to the
    // page owner. Standard commands are moved up by 0x7000, so 7 becomes 0x7007. Application
    // command 0 becomes 0x700D and travels with the event name, while a windows command keeps its
    // number.
    void commandNumbers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("ownerCommand");
        QTest::newRow("standard 0: evPrint") << int(bkStandard) << 0 << 0x7000 << 0x7000;
        QTest::newRow("standard 7: delete a row") << int(bkStandard) << 7 << 0x7007 << 0x7007;
        QTest::newRow("application 0: the named event") << int(bkApplication) << 0 << 0x700D << 0x700D;
        QTest::newRow("windows 9: help") << int(bkWindows) << 9 << 9 << 9;
        // 0x10002 plus 0x7000 is 0x17002. The bridge gets the low 16 bits, 0x7002, while the owner
        // still sees the full sum.
        QTest::newRow("in 16 bits, reported whole") << int(bkStandard) << 0x10002 << 0x7002 << 0x17002;
    }
    // Gives a push button and a speed button the same kind, command and name and presses both, so
    // the two classes must number their commands alike.
    void commandNumbers()
    {
        QFETCH(int, kind);
        QFETCH(int, command);
        QFETCH(int, expected);
        QFETCH(int, ownerCommand);
        QWidget page;
        pagetest::PageOwner owner(&page);
        auto bridge = std::make_shared<ButtonBridge>();
        TButtonCtrl push(&page);
        push.SetKind(kind);
        push.SetCommand(command);
        push.SetCommandParam(QStringLiteral("MyEvent"));
        push.SetModalResult(1);
        InitButton(push, owner, bridge);
        TSpeedCtrl speed(&page);
        speed.SetKind(kind);
        speed.SetCommand(command);
        speed.SetCommandParam(QStringLiteral("MyEvent"));
        speed.SetCloseButton(true);
        InitButton(speed, owner, bridge);
        push.Press();
        speed.Press();
        QCOMPARE(bridge->Commands.size(), size_t(2));
        for (const auto& sent : bridge->Commands) {
            QCOMPARE(int(sent.Command), expected);
            QCOMPARE(sent.Name, QString("MyEvent"));
        }
        QCOMPARE(owner.buttonCommands, (std::vector<int>{ownerCommand, ownerCommand}));
        // The navigation info holds the 16 bit number like the bridge, not the whole one given to
        // the owner.
        QCOMPARE(int(owner.navigateInfo.back().CommandNo), expected);
    }

    void commandsReachTheEngineEvents_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("event");
        QTest::newRow("standard 0") << int(bkStandard) << 0 << "evPrint";
        QTest::newRow("standard 3") << int(bkStandard) << 3 << "PF8";
        QTest::newRow("application 0") << int(bkApplication) << 0 << "MyEvent";
    }
    // Uses a real engine and form in place of the recording bridge, so the number has to survive
    // the way into the engine and come out as an event name. The form stores the event it heard,
    // and Stored(2) reads it back.
    void commandsReachTheEngineEvents()
    {
        QFETCH(int, kind);
        QFETCH(int, command);
        QFETCH(QString, event);
        // Declared before the form page and the button, so it is destroyed after them.
        formstest::FormsEngine engine;
        pagetest::FormPage k3(QStringLiteral("K3"), 1);
        QWidget page;
        pagetest::PageOwner owner(&page);
        TButtonCtrl push(&page);
        push.SetKind(kind);
        push.SetCommand(command);
        push.SetCommandParam(QStringLiteral("MyEvent"));
        push.SetAssociateAddress(10); // the page: where the form's events are heard
        InitButton(push, owner, k3.bridge);
        push.click();
        QCOMPARE(k3.Stored(2), event);
        // The click asks the owner for focus exactly once, with 0, as this button was given no
        // field name.
        QCOMPARE(owner.focusAsked, std::vector<int>{0});
    }

    // Enter belongs to the push button that has the focus, and the default button gets it only
    // when no other push button is focused. Command 1 stands for the default button and 2 for the
    // other, so the recorded number tells which one was pressed.
    void enterClicksTheFocusedPushButton()
    {
        QWidget page;
        pagetest::PageOwner owner(&page);
        auto bridge = std::make_shared<ButtonBridge>();
        TButtonCtrl save(&page);
        save.SetDefault(true);
        save.SetCommand(1);
        TButtonCtrl other(&page);
        other.SetCommand(2);
        // Both buttons would otherwise lie on top of each other at the page's origin.
        other.move(0, 40);
        InitButton(save, owner, bridge);
        InitButton(other, owner, bridge);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        other.setFocus();
        // The default look follows the focus: it leaves the default button as soon as another push
        // button is focused, though its default setting stays.
        QVERIFY(!save.DefaultLook());
        QTest::keyClick(&other, Qt::Key_Return);
        QCOMPARE(bridge->Commands.size(), size_t(1));
        QCOMPARE(int(bridge->Commands[0].Command), 2);
        // With the focus elsewhere the default button takes Enter again.
        other.clearFocus();
        page.setFocus();
        QVERIFY(save.DefaultLook());
        QTest::keyClick(&page, Qt::Key_Return);
        QCOMPARE(bridge->Commands.size(), size_t(2));
        QCOMPARE(int(bridge->Commands[1].Command), 1);
    }

    // Style 0 keeps the default setting but strips the ampersands, the doubled one included, so
    // the caption becomes plain text. Style 1 does the reverse: the caption stays as written and
    // the default setting is dropped.
    void defaultButtonByControlStyle_data()
    {
        QTest::addColumn<int>("controlStyle");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("caption");
        QTest::newRow("plain look: no accelerators") << 0 << true << "Save it";
        QTest::newRow("other look: no default button") << 1 << false << "&&Save &it";
    }
    // Default and caption are set before dcInit, and the control style arrives with it, so the
    // getters must show the adjusted values afterwards.
    void defaultButtonByControlStyle()
    {
        QFETCH(int, controlStyle);
        QFETCH(bool, isDefault);
        QFETCH(QString, caption);
        QWidget page;
        pagetest::PageOwner owner(&page);
        TButtonCtrl save(&page);
        save.SetDefault(true);
        save.SetCaption(QStringLiteral("&&Save &it"));
        InitButton(save, owner, std::make_shared<ButtonBridge>(), controlStyle);
        QCOMPARE(save.Default(), isDefault);
        QCOMPARE(save.Caption(), caption);
    }

    // A button that loses its enabled state while focused has to pass the focus on. It does so
    // through the owner command queue and not by a direct call, so the owner sees the navigation
    // only once the queue has run.
    void focusedButtonDisabledMovesRightFirst()
    {
        QWidget page;
        pagetest::PageOwner owner(&page);
        auto bridge = std::make_shared<ButtonBridge>();
        // Field 8 is the address given to SetEnabledAddress. It must answer true before dcInit,
        // because a disabled widget cannot take the focus that the test needs.
        bridge->answers[8] = true;
        TButtonCtrl push(&page);
        push.SetFieldName(QStringLiteral("F3"));
        push.SetEnabledAddress(8);
        InitButton(push, owner, bridge);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        push.setFocus();
        QVERIFY(push.hasFocus());
        bridge->answers[8] = false;
        // Makes the button ask the bridge again. Changing the answer alone does not reach the
        // control.
        push.Execute(dcSetFieldEnabled, nullptr);
        QVERIFY(!push.Enabled());
        QVERIFY(owner.navigateInfo.back().Disabled);
        FlushOwnerCommands();
        QCOMPARE(owner.navigations, std::vector<int>{6});
        // The queue keeps a pointer to this local owner, so nothing for it may remain queued when
        // the test returns.
        RemoveOwnerCommands(&owner);
    }

    void modalResultClosesOnlyOnSuccess_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("result");
        QTest::newRow("done") << false << 1;
        QTest::newRow("refused") << true << 0;
    }
    // The command goes out first and the dialog closes only if the bridge accepts it. A refused
    // command leaves the dialog open with result 0 and is not reported to the owner, so the user
    // can correct the input and try again.
    void modalResultClosesOnlyOnSuccess()
    {
        QFETCH(bool, refused);
        QFETCH(int, result);
        QDialog dialog;
        pagetest::PageOwner owner(&dialog);
        auto bridge = std::make_shared<ButtonBridge>();
        if (refused)
            bridge->Refused.push_back(9);
        TButtonCtrl ok(&dialog);
        ok.SetCommand(9);
        ok.SetModalResult(1);
        InitButton(ok, owner, bridge);
        dialog.show();
        ok.click();
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.isVisible(), refused);
        QCOMPARE(owner.buttonCommands.size(), size_t(refused ? 0 : 1));
    }

    // Circle and hyperlink buttons are marked disabled in the navigation info, yet they show the
    // hand cursor and so still invite a click. Pictures and static texts are the opposite case:
    // not marked, and with the normal arrow.
    void bitButtonLinksAreForTheMouse_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("cursor");
        QTest::newRow("circle") << int(bsCircle) << true << 1;
        QTest::newRow("hyperlink") << int(bsHyperLink) << true << 1;
        QTest::newRow("picture") << int(bsBitmap) << false << 0;
        QTest::newRow("static text") << int(bsStaticText) << false << 0;
    }
    void bitButtonLinksAreForTheMouse()
    {
        QFETCH(int, style);
        QFETCH(bool, disabled);
        QFETCH(int, cursor);
        QWidget page;
        pagetest::PageOwner owner(&page);
        TBitBtnCtrl button(&page);
        button.SetStyle(style);
        InitButton(button, owner, std::make_shared<ButtonBridge>());
        QCOMPARE(owner.navigateInfo.back().Disabled, disabled);
        QCOMPARE(button.Cursor(), cursor);
        // Cursor() is the control's own number and cursor() the Qt cursor really shown, so both
        // have to agree.
        QCOMPARE(button.cursor().shape(), cursor == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    // A speed button takes no keys itself. On activation the owner's shared speed editor is tied
    // to it, and a space typed into that editor presses the button. Standard command 5 then
    // arrives as 0x7005.
    void speedEditorPressesTheButton()
    {
        QWidget page;
        pagetest::PageOwner owner(&page);
        auto bridge = std::make_shared<ButtonBridge>();
        TSpeedCtrl speed(&page);
        speed.SetFieldName(QStringLiteral("F4"));
        speed.SetCommand(5);
        speed.SetKind(bkStandard);
        InitButton(speed, owner, bridge);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TActivateControlParam activate(4);
        speed.Execute(dcActivateControl, &activate);
        QVERIFY(speed.IsActive());
        QCOMPARE(owner.speed.Control(), static_cast<IFlyWeightButton*>(&speed));
        QTest::keyClick(&owner.speed, Qt::Key_Space);
        QCOMPARE(bridge->Commands.size(), size_t(1));
        QCOMPARE(int(bridge->Commands[0].Command), 0x7005);
    }

    void alphaGlyphOnADarkerBoxWhileHot()
    {
        // The second argument is a percentage: -10 leaves nine tenths of each channel, so 200,
        // 100, 50 become 180, 90, 45, and -50 halves them.
        QCOMPARE(Darken(QColor(200, 100, 50), -10), QColor(180, 90, 45));
        QCOMPARE(Darken(QColor(200, 100, 50), -50), QColor(100, 50, 25));
        // Two pixels: the enabled half opaque red, the disabled half transparent.
        QByteArray file(54 + 8, '\0');
        // Builds a bitmap file by hand: 54 header bytes and two pixels of 4 bytes. The format
        // stores its numbers in little-endian order, hence the explicit conversion on any host.
        file[0] = 'B';
        file[1] = 'M';
        qToLittleEndian<quint32>(54, file.data() + 10);
        qToLittleEndian<quint32>(40, file.data() + 14);
        qToLittleEndian<qint32>(2, file.data() + 18);
        qToLittleEndian<qint32>(1, file.data() + 22);
        qToLittleEndian<quint16>(1, file.data() + 26);
        qToLittleEndian<quint16>(32, file.data() + 28);
        // The bytes run blue, green, red, alpha. The second pixel has full green but zero alpha,
        // so it would show up as green if the alpha were ignored.
        const char pixels[8] = {0, 0, char(255), char(255), 0, char(255), 0, 0};
        memcpy(file.data() + 54, pixels, 8);
        TBitBtnCtrl button;
        button.resize(10, 10);
        button.SetGlyphFile(file);
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(QColor(100, 100, 100));
        {
            // The painter lives in its own block because it must have finished before the image is
            // read.
            QPainter painter(&image);
            QVERIFY(button.DrawAlphaGlyph(painter));
        }
        QCOMPARE(image.pixelColor(1, 1), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(2, 1), QColor(100, 100, 100));
    }

    // The header reports by PageCommand and works without an owner, so dcInit gets a null one. Its
    // button face decides whether it is enabled, shows the hand cursor and sends its command.
    void headerSizeCommandAndState()
    {
        QWidget page;
        auto bridge = std::make_shared<ButtonBridge>();
        TEndlessHeaderCtrl header(&page);
        header.SetCommand(42);
        header.SetHeaderText({QStringLiteral("Amount"), QStringLiteral("this year")});
        header.FitHeightToText();
        const QFontMetrics metrics(header.font());
        // The probe text has both an accent and a descender and so measures a full line. The
        // fitted height is the text's extent less half of that, rounded down: a line of 17 takes
        // off 8.
        const int halfLine = metrics.boundingRect(QRect(), 0, QStringLiteral("\u00C4g")).height() / 2;
        QCOMPARE(header.Height(), header.TextExtent().height() - halfLine);
        QVERIFY(header.TextExtent().height() >= 2 * metrics.height() - 2);
        // Both lines fit whole.
        QVERIFY(header.Height() >= 2 * metrics.height());
        TInitControlParam init(nullptr, bridge, 0);
        QCOMPARE(header.Execute(dcInit, &init), 0);

        // Without a button face the header is flat, disabled and sends nothing.
        QVERIFY(!header.Enabled());
        QCOMPARE(header.Cursor(), 0);
        QTest::mouseClick(&header, Qt::LeftButton);
        QVERIFY(bridge->pageCommands.empty());
        header.SetButtonFace(true);
        QVERIFY(header.Enabled());
        QCOMPARE(header.Cursor(), 1);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(&header, Qt::LeftButton);
        QCOMPARE(bridge->pageCommands, std::vector<int>{42});

        // An index outside the known alignments falls back to left and is not kept. The second
        // getter gives the flag value for the index: 0x800 for left and 0x802 for right.
        header.SetTextHorisontalAlignIndex(7);
        QCOMPARE(header.TextHorisontalAlignIndex(), int(ehHorisontalLeft));
        QCOMPARE(header.TextHorisontalAlign(), quint16(0x800));
        header.SetTextHorisontalAlignIndex(ehHorisontalRight);
        QCOMPARE(header.TextHorisontalAlign(), quint16(0x802));
    }

    void printedButtonsShowTheirFieldNames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("framed");
        QTest::newRow("window") << 1 << false;
        QTest::newRow("layout") << 2 << true;
        QTest::newRow("cell") << 4 << true;
    }
    // Painting in mode 1 leaves a flat button without a frame, while modes 2 and 4 draw one. The
    // frame is detected by counting the pixels of the top row that differ from the background.
    void printedButtonsShowTheirFieldNames()
    {
        QFETCH(int, mode);
        QFETCH(bool, framed);
        TSpeedCtrl speed;
        speed.SetFieldName(QStringLiteral("F4"));
        speed.SetFlat(true);
        const QColor background(0x12, 0x34, 0x56);
        QImage image(speed.size(), QImage::Format_RGB32);
        image.fill(background);
        {
            QPainter painter(&image);
            speed.PaintInto(painter, mode);
        }
        int drawn = 0;
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, 0) != background ? 1 : 0;
        // A frame colours far more than four pixels of the row, so a few stray ones do not count
        // as a frame.
        QCOMPARE(drawn > 4, framed);
    }
};

// The class has Q_OBJECT inside a .cpp, so the generated moc source is included below, after the
// full class definition.
VN_TEST_CLASS(TstButtonCtrls);
#include "tst_ButtonCtrls.moc"
