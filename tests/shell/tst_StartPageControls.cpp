/*
 * Pins down colour adjustment, layout, painting, scrolling and mouse handling of the start page
 * boxes with exact pixel numbers. A box test sizes a box under a parent widget, fills it, and then
 * reads its rectangles, its rendered image or what its callbacks have collected. Helpers at the
 * top search images for caption pixels, fill and measure content boxes and send wheel events. The
 * expected numbers hold for the size set in the same test, so changing one means working out the
 * other again. The parent is declared before the box so that the box is destroyed first; otherwise
 * the parent would delete a child that lives on the stack.
 */
#include "common/TestSupport.h"
#include "shell/StartPageControls.h"
#include "shell/StartPageItemBoxes.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

namespace {

// All three channels must exceed 200, so dark band colours and black icon pixels fail. The box
// background 0xF5 (245) passes as well, which is why callers search only inside the title band.
bool ControlsNearWhite(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

// The first column of the title band that holds caption pixels.
int ControlsFirstCaptionColumn(const QImage& image, const QRect& band)
{
    // Goes column by column, so the first hit is the leftmost one whatever its row.
    for (int x = band.left(); x <= band.right(); ++x) {
        // QRect's bottom is inclusive, so two rows are left out at either end: the band at 8 with
        // height 32 is searched in rows 10 to 37, the same rows as the caption's text rectangle.
        for (int y = band.top() + 2; y < band.bottom() - 1; ++y) {
            if (ControlsNearWhite(image.pixel(x, y)))
                return x;
        }
    }
    // With no caption found, -1 fails the callers' lower bounds, as the bearing they add is never
    // below zero.
    return -1;
}

// A content box with five items of text, laid out at the given size.
void ControlsFillContent(TStartPageContentBox& box, int items)
{
    // Numbering starts at 0, in titles and links alike; readMoreLinks relies on it to tell which
    // link was opened.
    for (int i = 0; i < items; ++i)
        box.AddItem(QStringLiteral("Tittel %1").arg(i), QStringLiteral("Litt tekst om saken"), nullptr, 0,
                    QStringLiteral("https://example.test/%1").arg(i));
}

// Adds heights only, so the sum does not depend on the scroll position. It can stand for the full
// content height as long as items follow each other without gaps.
int ControlsItemsHeight(const TStartPageCustomItemBox& box)
{
    int total = 0;
    for (int i = 0; i < box.ItemCount(); ++i)
        total += box.Items(i)->Rect.height();
    return total;
}

void ControlsWheel(QWidget& target, int delta, bool& accepted)
{
    // The delta goes in as the angle, with an empty pixel delta; -120 is one notch of an ordinary
    // wheel, turned to scroll down. The point 60, 60 lies inside the client area, which starts at
    // 40, 48.
    QWheelEvent wheel(QPointF(60, 60), target.mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivery is synchronous, so the accepted flag can be read right afterwards. Qt offers an
    // ignored wheel event to the parent widgets too, and the plain parent used here ignores it as
    // well.
    QApplication::sendEvent(&target, &wheel);
    accepted = wheel.isAccepted();
}

} // namespace

// A slot ending in _data supplies the rows for the test of the same name, which then runs once per
// row. Boxes are built anew in each test that needs one, so no state is carried from one to the
// next.
class TstStartPageControls : public QObject
{
    Q_OBJECT
private slots:
    void adjustColor_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("expected");
        // A fifth of 245 is 49, which leaves 196, or 0xC4. The painted outlines further down are
        // compared with the same colour.
        QTest::newRow("background darkened by a fifth") << QColor(0xF5, 0xF5, 0xF5) << -20 << QColor(0xC4, 0xC4, 0xC4);
        // 86 - 17.2 and 137 - 27.4 truncate toward zero.
        QTest::newRow("dark blue darkened by a fifth") << QColor(0, 86, 137) << -20 << QColor(0, 69, 110);
        // The change is truncated, not the result: 5 % of 206 is 10.3, taken as 10, giving 196,
        // whereas cutting 195.7 would give 195. Likewise 231 - 11 = 220 and 247 - 12 = 235.
        QTest::newRow("highlight darkened by 5 %") << QColor(0xCE, 0xE7, 0xF7) << -5 << QColor(196, 220, 235);
        // Only the red channel hits the limit, 200 + 100 = 300; the others go on to 150 and 15
        // independently, so the hue may shift.
        QTest::newRow("lightening stops at 255") << QColor(200, 100, 10) << 50 << QColor(255, 150, 15);
        QTest::newRow("darkening stops at 0") << QColor(200, 100, 10) << -150 << QColor(0, 0, 0);
    }
    void adjustColor()
    {
        QFETCH(QColor, colour);
        QFETCH(int, percent);
        QFETCH(QColor, expected);
        QCOMPARE(AdjustColor(colour, percent), expected);
    }

    // The caption starts 8 pixels into the band without an icon and right of the icon cell with one.
    void captionPlace()
    {
        QWidget parent;
        TStartPageCustomBox box(&parent);
        box.resize(300, 120);
        box.SetCaption(QStringLiteral("Klienter"));
        QImage image = box.RenderImage();
        const QRect band = box.TitleBandRect();
        // The band covers columns 0 to 267 and rows 8 to 39 of the 300 pixel wide box.
        QCOMPARE(band, QRect(0, 8, 268, 32));
        // Column 2 lies left of the caption, so this pixel shows the band's bare fill.
        QCOMPARE(image.pixel(2, 20), ThemeColor(TStartPageThemeColor::tcDarkBlue).rgb());
        // The glyph's own bearing comes on top of the text rectangle's left edge.
        const int bearing = std::max(0, QFontMetrics(startpage::SizedFont(box.font(), 12)).leftBearing(u'K'));
        const int plain = ControlsFirstCaptionColumn(image, band);
        // One column of slack, because a faintly smoothed first column may stay below the
        // near-white threshold. The column found is printed on failure.
        QVERIFY2(plain >= 8 + bearing && plain <= 9 + bearing, qPrintable(QString::number(plain)));

        QPixmap icon(16, 16);
        icon.fill(Qt::black);
        box.SetIcon(icon);
        image = box.RenderImage();
        // The text starts at 36 and is 228 wide, so it ends before column 264, inside the band.
        QCOMPARE(box.TitleTextRect(), QRect(36, 10, 300 - 36 - 36, 28));
        // The icon sits centred in the cell 4, 12 - 28, 36.
        QCOMPARE(QColor(image.pixel(8, 16)), QColor(Qt::black));
        // The search starts at column 30, past the icon cell's right edge at 28, so nothing drawn
        // in the cell can count as caption.
        const int withIcon = ControlsFirstCaptionColumn(image, band.adjusted(30, 0, 0, 0));
        QVERIFY2(withIcon >= 36 + bearing && withIcon <= 37 + bearing, qPrintable(QString::number(withIcon)));
        // The box itself: background with its outline darkened by a fifth; client rectangle inside.
        QCOMPARE(QColor(image.pixel(32, 60)), QColor(0xC4, 0xC4, 0xC4));
        QCOMPARE(QColor(image.pixel(100, 80)), QColor(0xF5, 0xF5, 0xF5));
        // Eight pixels inside the outline at column 32, and eight short of the right and bottom
        // edges: 40 + 252 = 292 and 48 + 64 = 112.
        QCOMPARE(box.ClientRect(), QRect(40, 48, 252, 64));
    }

    void tabStrip_data()
    {
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("boxBottom");
        QTest::addColumn<bool>("arrows");
        // Without a strip the box reaches the last row, 199. A strip takes 24 rows from it, hence
        // 175 in the rows below.
        QTest::newRow("one tab shows no strip") << QStringList{"Oversikt"} << 199 << false;
        QTest::newRow("two tabs") << QStringList{"A", "B"} << 175 << false;
        QTest::newRow("tabs wider than the box")
            << QStringList{"Første fane med lang tekst", "Andre fane med lang tekst", "Tredje fane med lang tekst"}
            << 175 << true;
    }
    void tabStrip()
    {
        QFETCH(QStringList, tabs);
        QFETCH(int, boxBottom);
        QFETCH(bool, arrows);
        QWidget parent;
        TStartPageGroupBox box(&parent);
        box.resize(260, 200);
        box.SetTabs(tabs);
        QCOMPARE(box.GetBoxRect().bottom(), boxBottom);
        QCOMPARE(box.TabOverflow() > 0, arrows);
        const QImage image = box.RenderImage();
        // Near the bottom right: box background without a strip, the white strip with one.
        const QColor corner(image.pixel(box.width() - 30, box.height() - 4));
        // The sampled point is 230, 196, which belongs to the box in the first row and lies below
        // it in the other two.
        if (!box.ShowsTabs()) {
            QCOMPARE(corner, QColor(0xF5, 0xF5, 0xF5));
            return;
        }
        // Row 176, directly under the box's last row 175.
        QCOMPARE(box.TabRect(0).top(), 200 - 24);
        if (!arrows) {
            QCOMPARE(box.TabRect(0).left(), 32);
            QCOMPARE(corner, QColor(Qt::white));
            return;
        }
        // The first tab starts at the left arrow's right edge less one.
        QCOMPARE(box.LeftArrowRect(), QRect(32, 175, 23, 23));
        // Columns 237 to 259, flush with the right edge. The arrows start on row 175 and so
        // overlap the box's bottom line by one pixel.
        QCOMPARE(box.RightArrowRect(), QRect(237, 175, 23, 23));
        QCOMPARE(box.TabRect(0).left(), 54);
        const QColor outline = AdjustColor(box.BackgroundColor(), -20);
        // Columns 32 and 259 are the outer edges of the two arrows, so both show the outline; 35,
        // 178 is inside the left one and shows its fill.
        QCOMPARE(QColor(image.pixel(32, 180)), outline);
        QCOMPARE(QColor(image.pixel(box.width() - 1, 180)), outline);
        QCOMPARE(QColor(image.pixel(35, 178)), box.BackgroundColor());

        // Pressing the right arrow scrolls one tab and starts the repeat at 500 ms.
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, box.RightArrowRect().center());
        // The first step comes with the press itself, not with the timer. The release has to stop
        // the timer, or the strip would go on scrolling.
        QCOMPARE(box.FirstVisibleTab(), 1);
        QVERIFY(box.RepeatTimer().isActive());
        QCOMPARE(box.RepeatTimer().interval(), 500);
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, box.RightArrowRect().center());
        QVERIFY(!box.RepeatTimer().isActive());
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, box.LeftArrowRect().center());
        QCOMPARE(box.FirstVisibleTab(), 0);
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, box.LeftArrowRect().center());
    }

    // A tab pressed and released on itself becomes the tab index; a caption button reports its click.
    void tabAndButtonClicks()
    {
        QWidget parent;
        TStartPageGroupBox box(&parent);
        box.resize(300, 200);
        parent.show();
        box.SetTabs({"A", "B"});
        box.SetButtons({TStartPageButtonType::spbClose, TStartPageButtonType::spbUndock});
        QList<int> changes;
        QList<TStartPageButtonType> clicks;
        box.OnTabChange = [&](TStartPageGroupBox*, int index) { changes << index; };
        box.OnButtonClick = [&](TStartPageGroupBox*, TStartPageButtonType button) { clicks << button; };
        const QPoint tab = box.TabRect(1).center();
        QTest::mouseMove(&box, tab);
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, tab);
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, tab);
        QCOMPARE(box.TabIndex(), 1);
        // One entry exactly: press and release together report a single change.
        QCOMPARE(changes, QList<int>{1});
        // The buttons start at column 276, right of the band's end at 267, and stand below each
        // other with two rows between: 8 to 22, then 25 to 39.
        QCOMPARE(box.ButtonRect(TStartPageButtonType::spbClose), QRect(276, 8, 16, 15));
        QCOMPARE(box.ButtonRect(TStartPageButtonType::spbUndock), QRect(276, 25, 16, 15));
        const QPoint close = box.ButtonRect(TStartPageButtonType::spbClose).center();
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, close);
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, close);
        QCOMPARE(clicks, QList<TStartPageButtonType>{TStartPageButtonType::spbClose});
    }

    // Overflowing by 100 pixels gives 136 of scrolling: the last item clears the down bar.
    void contentBoxScrollRange()
    {
        QWidget parent;
        TStartPageContentBox box(&parent);
        // High enough for all six items, so their natural height can be measured before the box is
        // made too small for them.
        box.resize(300, 2000);
        parent.show();
        ControlsFillContent(box, 6);
        QVERIFY(!box.HasArrowBars());
        const int items = ControlsItemsHeight(box);
        // 56 is what lies outside the client area, 48 above and 8 below, so the client area
        // becomes exactly 100 pixels lower than the items.
        box.resize(300, items - 100 + 56);
        // The extra 36 is 18 pixels of room at the top and 18 at the bottom, 16 of them taken by
        // the bar at the top.
        QCOMPARE(box.MaxScrollPos(), 136);
        QCOMPARE(box.Items(0)->Rect.top(), box.ClientRect().top() + 18);
        QCOMPARE(box.UpBarRect(), QRect(40, 48, 252, 16));
        // The bound of 100 steps makes a box that stops moving fail the next comparison instead of
        // hanging the test. The last step must land on the maximum, not beyond it.
        for (int i = 0; i < 100 && box.ScrollPos() < box.MaxScrollPos(); ++i)
            box.ScrollStep(true);
        QCOMPARE(box.ScrollPos(), 136);
        QVERIFY(box.Items(5)->Rect.bottom() < box.DownBarRect().top());
        // An item scrolled to the top sits just below the up bar's room.
        box.ScrollToItem(1);
        QCOMPARE(box.Items(1)->Rect.top(), box.ClientRect().top() + 18);
    }

    void wheel_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("items fit: ignored") << 1 << false;
        // One column answers three questions: whether there are bars, whether the event is
        // accepted and whether the position moves. The client area is 244 pixels high here, too
        // low for twelve items.
        QTest::newRow("overflow: one step") << 12 << true;
    }
    void wheel()
    {
        QFETCH(int, items);
        QFETCH(bool, scrolls);
        QWidget parent;
        TStartPageContentBox box(&parent);
        box.resize(300, 300);
        ControlsFillContent(box, items);
        QCOMPARE(box.HasArrowBars(), scrolls);
        bool accepted = false;
        ControlsWheel(box, -120, accepted);
        QCOMPARE(accepted, scrolls);
        QCOMPARE(box.ScrollPos() > 0, scrolls);
    }

    void readMoreLinks_data()
    {
        // The numbers are those of the links, not of the items.
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("released");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("same link") << 1 << 1 << QStringList{"https://example.test/1"};
        QTest::newRow("pressed on one, released on another") << 0 << 1 << QStringList{};
    }
    void readMoreLinks()
    {
        QFETCH(int, pressed);
        QFETCH(int, released);
        QFETCH(QStringList, opened);
        QWidget parent;
        TStartPageContentBox box(&parent);
        box.resize(400, 600);
        // The heading becomes item 0, so link n belongs to item n + 1; the item without a link
        // ends up as item 3.
        box.AddGroup(QStringLiteral("Nytt"));
        ControlsFillContent(box, 2);
        box.AddItem(QStringLiteral("Uten lenke"), QString(), nullptr, 0, QString());
        QStringList clicked;
        box.OnLinkClick = [&](TStartPageContentBox*, const QString& url) { clicked << url; };
        QVERIFY(box.LinkRect(3).isEmpty());
        // The link sits indented under a heading, 14 pixels above its item's bottom.
        const QRect first = box.LinkRect(1);
        QCOMPARE(first.left(), 40 + 4 + 16);
        // The + 1 on both sides turns QRect's inclusive bottom into the edge below it.
        QCOMPARE(first.bottom() + 1, box.Items(1)->Rect.bottom() + 1 - 14);
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, box.LinkRect(pressed + 1).center());
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, box.LinkRect(released + 1).center());
        QCOMPARE(clicked, opened);
        // The item without a link does nothing when its area is clicked.
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, box.Items(3)->Rect.center());
        QCOMPARE(clicked, opened);
    }

    // Actions run on a click of their item; a disabled one is grey and does nothing.
    void listBoxActions()
    {
        QWidget parent;
        TStartPageListBox box(&parent);
        // 4 * 24 + 56 leaves a client area of four rows of 24, so the two actions fit without
        // scrolling.
        box.resize(300, 4 * 24 + 56);
        QAction open(QStringLiteral("&Åpne"));
        QAction locked(QStringLiteral("&Låst"));
        locked.setEnabled(false);
        int opened = 0, lockedRuns = 0;
        connect(&open, &QAction::triggered, [&] { ++opened; });
        connect(&locked, &QAction::triggered, [&] { ++lockedRuns; });
        box.AddAction(&open, 0);
        box.AddAction(&locked, 0);
        // The second row starts at 48 + 24 = 72; unlike in an overflowing content box, no room is
        // kept above the first.
        QCOMPARE(box.Items(1)->Rect, QRect(40, 72, 252, 24));
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, box.Items(0)->Rect.center());
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, box.Items(1)->Rect.center());
        QCOMPARE(opened, 1);
        QCOMPARE(lockedRuns, 0);
        // Pressed on one item and released on another runs neither.
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, box.Items(0)->Rect.center());
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, box.Items(1)->Rect.center());
        QCOMPARE(opened, 1);
        // The disabled caption is drawn grey.
        const QImage image = box.RenderImage();
        bool grey = false;
        // Skips the first 32 pixels of the row and searches the next 40 columns. The match is
        // exact, so one fully covered pixel of a letter is enough and ends both loops.
        const QRect text = box.Items(1)->Rect.adjusted(32, 0, 0, 0);
        for (int x = text.left(); x < text.left() + 40 && !grey; ++x)
            for (int y = text.top(); y <= text.bottom() && !grey; ++y)
                grey = QColor(image.pixel(x, y)) == startpage::kGrayText;
        QVERIFY(grey);
        parent.show();
        // The character is matched with the letter after the ampersand regardless of case: å runs
        // "&Åpne". The l belongs to the disabled action, so it is reported as not handled.
        QVERIFY(box.HandleDialogChar(u'å'));
        QCOMPARE(opened, 2);
        QVERIFY(!box.HandleDialogChar(u'l'));
    }
};

VN_TEST_CLASS(TstStartPageControls);
#include "tst_StartPageControls.moc"
