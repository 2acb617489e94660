/*
 * Checks the visual styles and the small text helpers of the form controls against fixed values.
 * The style manager is a single shared object and its choice depends on the screen, so a pinned
 * display replaces the real one before each test and the style is put back afterwards. Colour maps
 * are built directly, without the manager, while the style and hyperlink tests go through it.
 * Colours are written as 0xBBGGRR, with red in the lowest byte.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "common/TestSupport.h"

#include <QtTest>

namespace {

// A desktop with pinned depth, theme availability and colours.
class TPinnedDisplay : public IVifDisplay
{
public:
    // Depth and themes vary by test because the choice of style depends on them; the colours stay
    // fixed so that blended results can be worked out by hand.
    TPinnedDisplay(int depth, bool themes) : m_depth(depth), m_themes(themes) {}
    int ScreenDepth() const override { return m_depth; }
    bool ThemesAvailable() const override { return m_themes; }
    // Index 15 is the button face of Windows. Its three channels differ, so a mix-up of red and
    // blue would show in a blend.
    TColor SystemColorValue(int index) const override { return index == 15 ? 0x102030 : 0x000000; }
    TColor ThemeBorderColor() const override { return 0x808080; }
    TColor ThemeTabFillColor() const override { return 0xFCFCFC; }

private:
    int m_depth;
    bool m_themes;
};

void PinDisplay(int depth, bool themes)
{
    // Ownership passes to the style code, and a later call replaces the display set here.
    SetVifDisplay(std::make_unique<TPinnedDisplay>(depth, themes));
}

// Any kind other than the first two gives the theme map, so a misspelt name in a row would quietly
// test that one.
std::unique_ptr<TVifBaseColorMap> MakeMap(const QString& kind)
{
    if (kind == "classic")
        return std::make_unique<TVifClassicColorMap>();
    if (kind == "modern")
        return std::make_unique<TVifModernColorMap>();
    return std::make_unique<TVifWindowsThemeColorMap>();
}

} // namespace

class TstVifStyles : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each row too. With 32 bits and themes, no style has to fall back
    // unless a test pins another display.
    void init() { PinDisplay(32, true); }
    void cleanup()
    {
        // The display goes first, since SetStyle picks its style by the display in force. Without
        // this reset, the style of one test would carry over into the next.
        SetVifDisplay(nullptr);
        TVifStyleManager::GetInstance().SetStyle(2);
    }

    void colorMaps_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("entry");
        QTest::addColumn<uint>("expected");
        for (const char* map : {"classic", "modern", "theme"}) {
            QTest::addRow("%s TextColor black", map) << map << 27 << 0x000000u;
            QTest::addRow("%s DisabledTextColor", map) << map << 26 << 0x808080u;
        }
        // Entries 14 to 25 share one value in the classic map, so each gets a row of its own and a
        // failure names the entry.
        for (int entry = 14; entry <= 25; ++entry)
            QTest::addRow("classic entry %d black", entry) << "classic" << entry << 0u;
        // The expected value is the symbolic system colour, not the pinned 0x102030: the map hands
        // it on unresolved.
        QTest::newRow("classic page is the button face") << "classic" << 4 << uint(clBtnFace);
        QTest::newRow("classic hyperlink green") << "classic" << 10 << 0x008000u;
        // In 0xBBGGRR this is red 0xB5, green 0xBA and blue 0xCE.
        QTest::newRow("modern selected row") << "modern" << 6 << 0xCEBAB5u;
        QTest::newRow("modern button border") << "modern" << 14 << 0x733900u;
        // Blend(0xDC8764, white, 60): red (100*60 + 255*195) div 256 = 217, green 225, blue 245.
        QTest::newRow("theme AreaColor3") << "theme" << 13 << 0xF5E1D9u;
        // The same with 160: red 157, green 179, blue 232.
        QTest::newRow("theme AreaColor1") << "theme" << 11 << 0xE8B39Du;
        // Blend(border 0x808080, white, 60): (128*60 + 255*195) div 256 = 224 per channel.
        QTest::newRow("theme column lines") << "theme" << 5 << 0xE0E0E0u;
        QTest::newRow("theme page from the tab fill") << "theme" << 4 << 0xFCFCFCu;
        QTest::newRow("theme frame from the border") << "theme" << 20 << 0x808080u;
        QTest::newRow("theme disabled field") << "theme" << 3 << uint(clBtnFace);
    }
    void colorMaps()
    {
        QFETCH(QString, map);
        QFETCH(int, entry);
        QFETCH(uint, expected);
        QCOMPARE(uint(MakeMap(map)->Entry(entry)), expected);
    }

    void blendResolvesSystemColorsAndRefusesHeavyWeights()
    {
        // The pinned button face is 0x102030: each channel c * 255 div 256 loses one step.
        QCOMPARE(uint(Blend(clBtnFace, clWhite, 255)), 0x0F1F2Fu);
        // The weights add up to 255 but the sum is divided by 256, so even pure white loses a
        // step: 255 * 255 div 256 = 254, or 0xFE.
        QCOMPARE(uint(Blend(clBlack, clWhite, 0)), 0xFEFEFEu);
        // A weight of 256 would leave the second colour with 255 - 256 = -1, so it has to raise an
        // error.
        QVERIFY(!vntest::RaisedText([] { Blend(clBlack, clWhite, 256); }).isEmpty());
    }

    void setStyleAndFallbacks_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("themes");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::newRow("theme on a high-colour screen") << 32 << true << 2 << int(TVifStyleKind::WindowsTheme);
        // Too few colours for the theme style also rule out the modern one here, so the fallback
        // goes straight to classic. In the next row 16 bits are enough for modern, and only the
        // themes are lacking.
        QTest::newRow("theme on 15 bits falls to classic") << 15 << true << 2 << int(TVifStyleKind::Classic);
        QTest::newRow("theme without themes falls to modern") << 16 << false << 2 << int(TVifStyleKind::Modern);
        QTest::newRow("modern on 16 bits") << 16 << true << 1 << int(TVifStyleKind::Modern);
        QTest::newRow("modern on 8 bits falls to classic") << 8 << true << 1 << int(TVifStyleKind::Classic);
        QTest::newRow("classic") << 32 << true << 0 << int(TVifStyleKind::Classic);
    }
    void setStyleAndFallbacks()
    {
        QFETCH(int, depth);
        QFETCH(bool, themes);
        QFETCH(int, index);
        QFETCH(int, kind);
        // Pinned before SetStyle, which looks at the display when it chooses.
        PinDisplay(depth, themes);
        TVifStyleManager& manager = TVifStyleManager::GetInstance();
        manager.SetStyle(index);
        QCOMPARE(int(manager.Style().Kind()), kind);
        // The index stays the one asked for even after a fallback: 2 on a 15-bit screen gives the
        // classic style but still reads back as 2.
        QCOMPARE(manager.StyleIndex(), index);
        // The flat look belongs to both the modern and the theme style, the modern controls to the
        // modern style alone.
        QCOMPARE(manager.UsesFlatLook(), kind != int(TVifStyleKind::Classic));
        QCOMPARE(manager.Style().UsesModernControls(), kind == int(TVifStyleKind::Modern));
    }

    void unknownStyleIndexKeepsTheStyle()
    {
        TVifStyleManager& manager = TVifStyleManager::GetInstance();
        manager.SetStyle(1);
        // No style has index 7. The modern style stays in use, while the index still reports the
        // 7.
        manager.SetStyle(7);
        QCOMPARE(int(manager.Style().Kind()), int(TVifStyleKind::Modern));
        QCOMPARE(manager.StyleIndex(), 7);
    }

    void textStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        // A negative height follows the Windows font convention: it measures the characters
        // themselves, without the internal leading.
        QTest::newRow("field normal") << int(tsFieldNormal) << "Courier New" << -13 << false << false;
        QTest::newRow("header 1") << int(tsHeader1) << "Arial" << -17 << true << false;
        QTest::newRow("narrow button") << int(tsButtonNarrow) << "Small Fonts" << -9 << false << false;
        QTest::newRow("hyperlink bold field") << int(tsHTFieldBold) << "Courier New" << -13 << true << true;
        QTest::newRow("big header") << int(tsBigHeader) << "Arial" << -24 << true << false;
        QTest::newRow("17 gives normal") << 17 << "Arial" << -12 << false << false;
        QTest::newRow("negative gives normal") << -1 << "Arial" << -12 << false << false;
    }
    void textStyles()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        QFETCH(int, height);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        const TTextStyleFont font = TextStyleFont(style);
        QCOMPARE(font.Name, name);
        QCOMPARE(font.Height, height);
        QCOMPARE(font.Bold, bold);
        QCOMPARE(font.Underline, underline);
        // In these rows the underlined styles are the hyperlinks. Their colour is read from the
        // map in force, so the check holds whichever style is active; the others are black.
        QCOMPARE(uint(font.Color), underline ? uint(TVifStyleManager::GetInstance().GetColorMap().HyperlinkColor) : 0u);
    }

    void hyperlinkColourIsTakenWhenApplied()
    {
        TVifStyleManager::GetInstance().SetStyle(0);
        // The font is a copy made under the classic style. Changing the style later does not
        // recolour it, so a caller has to ask again, as the last check does.
        const TTextStyleFont classic = TextStyleFont(tsHTNormal);
        TVifStyleManager::GetInstance().SetStyle(1);
        QCOMPARE(uint(classic.Color), 0x008000u);
        QCOMPARE(uint(TextStyleFont(tsHTNormal).Color), 0x800000u);
    }

    void fieldNoFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        // The first character is dropped whatever it is, and the whole remainder must be a number
        // that fits in 32 bits. Otherwise the fallback passed by the caller, 42 here, comes back.
        QTest::newRow("letter and digits") << "F123" << 123;
        QTest::newRow("any first character") << "x7" << 7;
        QTest::newRow("signed") << "F-5" << -5;
        QTest::newRow("empty") << "" << 42;
        QTest::newRow("letter only") << "F" << 42;
        QTest::newRow("not a number") << "Fx1" << 42;
        QTest::newRow("trailing letters") << "F12a" << 42;
        QTest::newRow("beyond 32 bits") << "F99999999999" << 42;
    }
    void fieldNoFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, expected);
        QCOMPARE(FieldNoFromName(name, 42), expected);
    }

    void numberMask_data()
    {
        QTest::addColumn<uint>("style");
        QTest::addColumn<QString>("mask");
        // Each flag changes one part of the mask: the first removes the comma, the second turns
        // the final 0 into #, so that a zero shows no digit.
        QTest::newRow("plain") << 0u << "#,##0";
        QTest::newRow("no thousands") << FieldStyleFlag(fsNoThousand) << "###0";
        QTest::newRow("no zero") << FieldStyleFlag(fsNoZero) << "#,###";
        QTest::newRow("both, other bits ignored")
            << (FieldStyleFlag(fsNoThousand) | FieldStyleFlag(fsNoZero) | FieldStyleFlag(fsSummation)) << "####";
    }
    void numberMask()
    {
        QFETCH(uint, style);
        QFETCH(QString, mask);
        QCOMPARE(BuildNumberMask(style), mask);
    }

    void linkMarkup_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no markup") << "Sum & total" << "Sum & total";
        // The part from the opening bracket through the comma goes, and so does the closing
        // bracket, which leaves the link text.
        QTest::newRow("link in the middle") << "See [5,this note] first" << "See this note first";
        // After a G the text starts behind the second comma, not the first.
        QTest::newRow("G link") << "[G,12,Open] now" << "Open now";
        QTest::newRow("two links") << "[1,One] and [G,2,Two]" << "One and Two";
        QTest::newRow("no closing bracket") << "a [b,c" << "a [b,c";
        // The comma is searched for beyond the bracket: "[1]a," is removed as a whole, and the b
        // after it remains.
        QTest::newRow("closing bracket cut away") << "x [1]a,b" << "x b";
    }
    void linkMarkup()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QCOMPARE(StripLinkMarkup(caption), shown);
    }

    void acceleratorChar()
    {
        QVERIFY(IsAcceleratorChar(u'o', QStringLiteral("&Open")));
        // A doubled ampersand stands for a plain one, so the accelerator here is the c. The checks
        // with o and C also show that case does not matter.
        QVERIFY(!IsAcceleratorChar(u'o', QStringLiteral("Save && &close")) );
        QVERIFY(IsAcceleratorChar(u'C', QStringLiteral("Save && &close")));
        QVERIFY(!IsAcceleratorChar(u'x', QStringLiteral("No accelerator")));
    }
};

VN_TEST_CLASS(TstVifStyles);
#include "tst_VifStyles.moc"
