/*
 * Drives panels, the proxy that docks them and the spin button with the commands a page would
 * send, using a bridge that gives canned answers and an owner that records what the controls
 * report. A test reads a layout from text or builds a control, initialises it with owner and
 * bridge, then sends redraws, keys or clicks and looks at the owner's records. Navigation and
 * relayout do not happen on the spot: commands to the owner are flushed and the event loop is run
 * before their results are checked.
 */
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/PanelCtrl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "PageFormSupport.h"
#include "RecordingBridge.h"
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"

#include <QPainter>
#include <QtTest>
#include <map>

namespace {

// Answers the Boolean attributes it is told, True for the others.
class AttributeBridge : public TRecordingBridge
{
public:
    std::map<int, bool> answers;
    bool GetBoolean(const IControlDataHandle* handle) override
    {
        // A null handle is looked up as field number 0, so it is answered True unless a test
        // stores an answer for 0.
        const auto found = answers.find(handle ? handle->GetFieldNo() : 0);
        return found == answers.end() || found->second;
    }
};

// Lays the page out again when a panel asks, as the view does.
class LayoutOwner : public pagetest::PageOwner
{
public:
    LayoutOwner(QWidget* page, TFormProxy& proxy) : PageOwner(page), m_proxy(proxy) {}
    // Only marks the layout as pending; the docking itself runs later from the event loop. The
    // command still goes on to the base class, so its records stay complete.
    int Notify(quint8 command, TObject* param) override
    {
        if (command == ocLayoutChanged) {
            ++layoutRequests;
            m_proxy.SetLayoutPending();
        }
        return PageOwner::Notify(command, param);
    }
    int layoutRequests = 0;

private:
    // Held by reference, so the proxy must outlive the owner. The tests declare the proxy first,
    // which destroys it last.
    TFormProxy& m_proxy;
};

// The outermost object of the text is read into the proxy passed in, not into a new one; the
// objects nested in it become the page's controls.
void ReadPage(TFormProxy& proxy, const QString& text)
{
    vn::ComponentReader().ReadInto(proxy, vn::ReadComponentText(text));
}

using pagetest::InitControls;

// Three docked panels and a free one: Second (visible at attribute 40) above First, both docked
// at the top; Side docked at the left.
const char* const kDockedPage = R"(object Proxy: TFormProxy
  object First: TPanelCtrl
    Left = 100
    Top = 50
    Width = 200
    Height = 30
    Align = alTop
    FieldName = 'F31'
  end
  object Second: TPanelCtrl
    Left = 100
    Top = 10
    Width = 180
    Height = 20
    Align = alTop
    FieldName = 'F32'
    VisibleAddress = 40
    object Inside: TFieldCtrl
      Left = 4
      Top = 2
      Width = 60
      FieldName = 'F7'
      ValueAddress = 7
    end
  end
  object Side: TPanelCtrl
    Left = 10
    Top = 10
    Width = 40
    Height = 60
    Align = alLeft
    FieldName = 'F33'
  end
  object Free: TPanelCtrl
    Left = 300
    Top = 300
    Width = 20
    Height = 20
    FieldName = 'F34'
  end
end
)";

} // namespace

class TstPanelCtrl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallQtVifDisplay();
        RegisterPageControlClasses();
        TVifStyleManager::GetInstance().SetStyle(0);
    }
    void cleanupTestCase()
    {
        UnregisterPageControlClasses();
        SetVifDisplay(nullptr);
        // The style manager is a single shared instance, so the style chosen for these tests would
        // stay in force after them.
        TVifStyleManager::GetInstance().SetStyle(2);
    }
    // Qt Test runs this after each test function and each data row, so no queued command is
    // carried over into the next.
    void cleanup() { FlushOwnerCommands(); }

    // Shape is a set of side bits: 5 is 1 for the left side plus 4 for the right. The four flags
    // say which edges of the panel must differ from the ground colour. The first row gives a shape
    // but no style, and nothing may be drawn.
    void bevelOfAPanel_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("leftLines");
        QTest::addColumn<bool>("topLine");
        QTest::addColumn<bool>("rightLines");
        QTest::addColumn<bool>("bottomLine");
        QTest::newRow("no Style: invisible") << "Shape = 5" << int(bvlInvisible) << false << false << false << false;
        QTest::newRow("Shape 5: left and right") << "Style = bvlRaised\n Shape = 5" << int(bvlRaised) << true << false
                                                 << true << false;
        QTest::newRow("Shape 0: a frame") << "Style = bvlRaised" << int(bvlRaised) << true << true << true << true;
    }
    void bevelOfAPanel()
    {
        QFETCH(QString, properties);
        QFETCH(int, style);
        QFETCH(bool, leftLines);
        QFETCH(bool, topLine);
        QFETCH(bool, rightLines);
        QFETCH(bool, bottomLine);
        TFormProxy proxy;
        ReadPage(proxy, QStringLiteral("object Proxy: TFormProxy\n object P: TPanelCtrl\n Width = 40\n Height = 30\n %1\n end\nend\n")
                            .arg(properties));
        auto* panel = proxy.Page()->findChild<TPanelCtrl*>(QStringLiteral("P"));
        QVERIFY(panel);
        QCOMPARE(panel->Style(), style);
        QImage image(panel->size(), QImage::Format_RGB32);
        // On green, so that the light and the dark lines both show.
        const QColor ground(10, 200, 10);
        image.fill(ground);
        // DrawChildren alone leaves out the window background, which would otherwise cover the
        // green ground and make every pixel count as marked.
        panel->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto marked = [&](int x, int y) { return image.pixelColor(x, y) != ground; };
        // The panel is 40 by 30, so column 39 and row 29 are its last. Each probe sits midway
        // along its side, clear of the corners, where a neighbouring side could leave a mark.
        QCOMPARE(marked(0, 15), leftLines);
        QCOMPARE(marked(20, 0), topLine);
        QCOMPARE(marked(39, 15), rightLines);
        QCOMPARE(marked(20, 29), bottomLine);
        // The sides of a shape are double lines, the frame of shape 0 a single one.
        QCOMPARE(marked(1, 15), leftLines && properties.contains(u"Shape"));
    }

    void proxyDocksAndLaysOutPanelsInOrder()
    {
        TFormProxy proxy;
        ReadPage(proxy, QString::fromLatin1(kDockedPage));
        // Panels with an Align value are moved into this container, while a panel without one,
        // such as Free, stays directly on the page.
        TPanelCtrl* container = proxy.PanelContainer();
        QVERIFY(container);
        auto* first = proxy.Page()->findChild<TPanelCtrl*>(QStringLiteral("First"));
        auto* second = proxy.Page()->findChild<TPanelCtrl*>(QStringLiteral("Second"));
        auto* side = proxy.Page()->findChild<TPanelCtrl*>(QStringLiteral("Side"));
        auto* free = proxy.Page()->findChild<TPanelCtrl*>(QStringLiteral("Free"));
        QCOMPARE(first->parentWidget(), container);
        QCOMPARE(side->parentWidget(), container);
        QCOMPARE(free->parentWidget(), proxy.Page());
        // The left panel first, then the top panels by their place as read.
        QCOMPARE(side->pos(), QPoint(0, 10));
        // Docking changes only the coordinate along which panels stack. Second was read with Top
        // 10 and First with Top 50, so Second goes to 0 and First to 20, right below it; both keep
        // Left 100. Side in turn takes Left 0 and keeps Top 10.
        QCOMPARE(second->pos(), QPoint(100, 0));
        QCOMPARE(first->pos(), QPoint(100, 20));
        // Left panels add their widths, the others their heights; each raises the other measure.
        QCOMPARE(container->size(), QSize(200 + 2, 60 + 20 + 30 + 2));

        // The engine hides Second: its field goes with it and the page is laid out again.
        auto bridge = std::make_shared<AttributeBridge>();
        LayoutOwner owner(proxy.Page(), proxy);
        TInitControlParam init(&owner, bridge, 1);
        InitControls(proxy.Page(), init);
        auto* inside = proxy.Page()->findChild<TFieldCtrl*>(QStringLiteral("Inside"));
        QVERIFY(inside->isVisibleTo(proxy.Page()));
        // The bridge's answer and the value in the notification are both False, so they agree
        // whichever of the two the panel goes by.
        bridge->answers[40] = false;
        auto hidden = pagetest::Notification(40, [](TBinParamObj& p) { p.SetAsBoolean(false); });
        TRedrawParam redraw(hidden.get());
        QCOMPARE(proxy.BroadcastToPage(dcRedraw, &redraw), 1);
        QVERIFY(!second->isVisibleTo(proxy.Page()));
        QVERIFY(!inside->isVisibleTo(proxy.Page()));
        QCOMPARE(owner.layoutRequests, 1);
        // Field number 32 comes from the panel's field name F32. The panel reports itself again
        // when it is hidden, this time as disabled.
        QCOMPARE(owner.navigateInfo.back().FieldNo, quint16(32));
        QVERIFY(owner.navigateInfo.back().Disabled);
        // Until the event loop has run, the layout is only pending and First still stands below
        // the place of the hidden panel. Afterwards it moves up to 0 and the height loses Second's
        // 20, from 112 to 92.
        QCoreApplication::processEvents();
        QVERIFY(!proxy.LayoutPending());
        QCOMPARE(first->pos(), QPoint(100, 0));
        QCOMPARE(container->size(), QSize(200 + 2, 60 + 30 + 2));
    }

    void fieldsOnAPanelReportIt()
    {
        TFormProxy proxy;
        ReadPage(proxy, QString::fromLatin1(kDockedPage));
        auto bridge = std::make_shared<AttributeBridge>();
        LayoutOwner owner(proxy.Page(), proxy);
        TInitControlParam init(&owner, bridge, 1);
        InitControls(proxy.Page(), init);
        // Searched by number, because the panels report themselves to the same list and the order
        // is not what is tested.
        const auto field = std::find_if(owner.navigateInfo.begin(), owner.navigateInfo.end(),
                                        [](const TSetNavigateInfoParam& info) { return info.FieldNo == 7; });
        QVERIFY(field != owner.navigateInfo.end());
        // Inside lies on Second, whose field name F32 supplies the parent number.
        QCOMPARE(field->ParentFieldNo, quint16(32));
    }

    // The last column is the navigation kind the owner must record; 0 stands for no navigation at
    // all. Qt delivers Shift+Tab as the key Backtab, so that row uses it together with the Shift
    // modifier.
    void spinKeysNavigate_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("kind");
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 8;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 7;
        QTest::newRow("Shift+Up") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 9;
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << 15;
        QTest::newRow("Up stays with the button") << int(Qt::Key_Up) << int(Qt::NoModifier) << 0;
        QTest::newRow("Ctrl+Left stays") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 0;
    }
    void spinKeysNavigate()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, kind);
        QWidget page;
        pagetest::PageOwner owner(&page);
        TSpinCtrl spin(&page);
        spin.SetFieldName(QStringLiteral("F9"));
        auto bridge = std::make_shared<AttributeBridge>();
        TInitControlParam init(&owner, bridge, 1);
        spin.Execute(dcInit, &init);
        // The number has to match the spin button's field name F9. The parameter also carries the
        // reply: the control that accepts the activation enters itself in Control.
        TActivateControlParam activate(9);
        spin.Execute(dcActivateControl, &activate);
        QCOMPARE(activate.Control, static_cast<QObject*>(&spin));
        QVERIFY(spin.TabStop());
        QTest::keyClick(&spin, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The navigation is queued by the key press and reaches the owner only with this flush.
        FlushOwnerCommands();
        QCOMPARE(owner.navigations, kind ? std::vector<int>{kind} : std::vector<int>{});
        spin.Execute(dcDeactivateControl, nullptr);
        QVERIFY(!spin.TabStop());
        // Inactive, a press on an arrow only asks for the focus.
        owner.focusAsked.clear();
        QTest::mouseClick(&spin, Qt::LeftButton, Qt::NoModifier, QPoint(5, 3));
        QCOMPARE(owner.focusAsked, std::vector<int>{9});
    }

    void spinLosesARemovedAssociate()
    {
        TFormProxy proxy;
        ReadPage(proxy, QStringLiteral("object Proxy: TFormProxy\n"
                                       " object Value: TFieldCtrl\n Left = 10\n Top = 20\n Width = 60\n end\n"
                                       " object Spin: TSpinCtrl\n Left = 70\n Top = 20\n Associate = Value\n end\nend\n"));
        auto* spin = proxy.Page()->findChild<TSpinCtrl*>(QStringLiteral("Spin"));
        auto* value = proxy.Page()->findChild<TFieldCtrl*>(QStringLiteral("Value"));
        QCOMPARE(spin->Associate(), static_cast<TPageControl*>(value));
        spin->SetAlignButton(udLeft);
        // Placed at the left, the button ends where the field begins: the field's Left is 10, so
        // the button's Left is 10 minus its own width, with the same Top of 20.
        QCOMPARE(spin->pos(), QPoint(10 - spin->width(), 20));
        // The field is deleted directly, without telling the spin button first. The button must
        // notice this by itself, or it would keep a dangling pointer and the writer would store a
        // reference to a control that is gone.
        delete value;
        QCOMPARE(spin->Associate(), nullptr);
        QVERIFY(!vn::ComponentWriter().Write(*spin).FindProperty(QStringLiteral("Associate")));
    }
};

VN_TEST_CLASS(TstPanelCtrl);
#include "tst_PanelCtrl.moc"
