/*
 * Checks bevels, labels, groups and the background picture mostly without showing a window.
 * Painting tests set up a control in code, draw it over a known ground colour and probe single
 * pixels; streaming tests send layout text through the component reader and writer; the link test
 * clicks a label and compares what a recording bridge and owner received. Expected colours come
 * from the application palette and the shared style manager, so the palette is fixed once at the
 * start and the style is set again before each test.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/BackgroundPicture.h"
#include "Engines/DuzoModelManager/ui/BevelCtrl.h"
#include "Engines/DuzoModelManager/ui/GroupCtrl.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "RecordingBridge.h"
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Differs from every other colour NamedColor can give, so an untouched pixel cannot pass for a
// painted one.
const QColor kBackground(0x12, 0x34, 0x56);

// Calls the control's own painting directly, so it need not be shown. The image takes the
// control's size, which must therefore be set, or measured from the text, beforehand.
QImage Paint(TPageControl& control, const QColor& background = kBackground)
{
    QImage image(control.size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    control.PaintInto(painter, TPageControl::pmWindow);
    return image;
}

// Looks the colours up at the time of the call, so they follow the current palette and style. The
// name bg, like any name not listed, gives the ground colour.
QColor NamedColor(const QString& name)
{
    if (name == "shadow")
        return ToQColor(clBtnShadow);
    if (name == "light")
        return ToQColor(clBtnHighlight);
    if (name == "black")
        return Qt::black;
    if (name == "area3")
        return ToQColor(TVifStyleManager::GetInstance().GetColorMap().AreaColor3);
    return kBackground;
}

// The darkest pixel of an image, by grey value.
int DarkestGray(const QImage& image)
{
    // White is the starting point, so an image without pixels counts as white.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The reader picks the class by the name in the text, which works only while the page control
// classes are registered. The caller owns the result, and references cast from it are valid only
// as long as that pointer lives.
std::unique_ptr<vn::Reflectable> ReadLayout(const QString& text)
{
    return vn::ComponentReader().ReadNew(vn::ReadComponentText(text));
}

} // namespace

class TstStaticPageControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Distinct bevel colours, whatever the desktop would give.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Dark, QColor(0x70, 0x70, 0x70));
        palette.setColor(QPalette::Light, QColor(0xFE, 0xFE, 0xFE));
        // disabledLabelDrawsInGrayText looks for this grey, 0xA0, in the painted text.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xA0, 0xA0, 0xA0));
        QApplication::setPalette(palette);
        InstallQtVifDisplay();
        RegisterPageControlClasses();
    }
    void cleanupTestCase()
    {
        UnregisterPageControlClasses();
        SetVifDisplay(nullptr);
        TVifStyleManager::GetInstance().SetStyle(2);
    }
    // Qt Test calls this before each test function and each data row; the area colour expected
    // below belongs to style 2.
    void init() { TVifStyleManager::GetInstance().SetStyle(2); }

    // Each entry in the last column reads x,y=colour name, and entries are separated by spaces.
    // Pixels not listed are not checked. For a 10 by 10 bevel 0,5 is the middle of the left edge,
    // 5,9 the middle of the bottom edge and 5,5 the inside.
    void bevelPainting_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<QString>("pixels");
        // 10 x 10 bevels; line end points are not drawn.
        QTest::newRow("box, lowered") << 0 << int(bvlLowered) << false
                                      << "0,5=shadow 5,0=shadow 0,9=shadow 9,5=light 5,9=light 9,0=light 5,5=bg";
        // Light and shadow change places against the lowered box.
        QTest::newRow("box, raised") << 0 << int(bvlRaised) << false << "0,5=light 5,0=light 9,5=shadow 5,9=shadow";
        // The 3-D groove: every side on its own, black inside the left and top edges.
        QTest::newRow("four sides, lowered 3-D")
            << 15 << int(bvlLowered3D) << false << "0,5=shadow 1,5=black 5,1=black 8,5=shadow 9,5=light 5,9=light 5,5=bg";
        // Any other style: the double box, light box one pixel in and down, then the dark one.
        QTest::newRow("four sides, raised")
            << 15 << int(bvlRaised) << false << "0,5=light 1,5=shadow 8,5=light 9,5=shadow 5,9=shadow 5,5=bg";
        // Shape 1 is the bit for the left side alone, as 15 in the rows above is all four bits, 1
        // + 2 + 4 + 8.
        QTest::newRow("left side only, lowered black") << 1 << int(bvlLoweredBlack) << false
                                                       << "0,5=black 1,5=light 5,0=bg 9,5=bg";
        // The fill stops at 8 in both directions, which leaves 4,9 and 9,5 in the ground colour.
        // The dots run along the outermost pixels at steps of three from 0, so they also reach 9,0
        // and 3,9.
        QTest::newRow("coloured with dots") << 0 << int(bvlColored) << true
                                            << "0,0=black 1,0=area3 3,0=black 9,0=black 5,5=area3 3,9=black 4,9=bg 9,5=bg";
        QTest::newRow("coloured without dots") << 0 << int(bvlColored) << false << "0,0=area3 3,0=area3 8,8=area3";
        QTest::newRow("invisible") << 0 << int(bvlInvisible) << false << "0,0=bg 0,5=bg 5,5=bg 9,9=bg";
        // A layout can hold a style number the painter has no case for; such a bevel must draw
        // nothing, even with all sides set.
        QTest::newRow("stored style beyond the known") << 15 << 9 << false << "0,0=bg 0,5=bg 9,9=bg";
    }
    void bevelPainting()
    {
        QFETCH(int, shape);
        QFETCH(int, style);
        QFETCH(bool, dots);
        QFETCH(QString, pixels);
        TBevelCtrl bevel;
        bevel.resize(10, 10);
        bevel.SetShape(shape);
        bevel.SetStyle(style);
        // Set for every row, though only the coloured style may let it show.
        bevel.SetBevelColor(bcColor3);
        bevel.SetUseDots(dots);
        const QImage image = Paint(bevel);
        for (const QString& item : pixels.split(' ')) {
            const QStringList parts = item.split('=');
            const QStringList xy = parts[0].split(',');
            const QColor actual = image.pixelColor(xy[0].toInt(), xy[1].toInt());
            // The message names the probe and the colour found, since the plain check would show
            // neither. The first mismatch ends the data row.
            QVERIFY2(actual == NamedColor(parts[1]), qPrintable(item + " is " + actual.name()));
        }
    }

    // The bevel test takes its expected area colour from the same colour map as the painter, so a
    // wrong map would go unnoticed there. This pins the actual value.
    void themeAreaColourReachesThePixels()
    {
        QCOMPARE(NamedColor("area3"), QColor(0xD9, 0xE1, 0xF5));
    }

    void disabledLabelDrawsInGrayText()
    {
        TLabelCtrl label;
        label.SetTextStyle(tsHeader1);
        label.SetCaption(QStringLiteral("MMMM"));
        // No size is set here: the label measures itself from its caption, and a width near zero
        // would leave the following pixel checks nothing to find.
        QVERIFY(label.width() > 40);
        QVERIFY(DarkestGray(Paint(label, Qt::white)) < 40);
        label.SetEnabled(false);
        const int darkest = DarkestGray(Paint(label, Qt::white));
        // Text smoothing may keep the darkest pixel from the exact grey, so with 0xA0 being 160
        // anything from 149 to 171 is accepted.
        QVERIFY2(qAbs(darkest - 0xA0) < 12, qPrintable(QString::number(darkest)));
    }

    void labelShowsAmpersandAndMeasuresWithoutMarkup()
    {
        TLabelCtrl plain;
        plain.SetCaption(QStringLiteral("Sum & total"));
        TLabelCtrl linked;
        linked.SetCaption(QStringLiteral("Sum [G,4,&] total"));
        // Only the last part of the bracketed markup, the ampersand, may count for the width; both
        // captions then measure the same text.
        QCOMPARE(linked.width(), plain.width());
        QVERIFY(DarkestGray(Paint(plain, Qt::white)) < 60);
    }

    // The commands column lists what the bridge must receive, as number and name joined by a
    // colon. 0x7000 is 28672, and with 12 added it gives 28684.
    void linkClick_data()
    {
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<bool>("refuseFirst");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("ownerNotices");
        // First command 9, then the standard command 12 with its offset 0x7000.
        QTest::newRow("link runs both commands") << false << false << "9:,28684:https://example.org" << 1;
        // The owner is still notified once: a refusal keeps back the second command, not the
        // notice.
        QTest::newRow("refused first command stops the link") << false << true << "9:" << 1;
        QTest::newRow("word-wrapping label has no links") << true << false << "" << 0;
    }
    void linkClick()
    {
        QFETCH(bool, wordWrap);
        QFETCH(bool, refuseFirst);
        QFETCH(QString, commands);
        QFETCH(int, ownerNotices);
        QWidget page;
        page.resize(300, 100);
        auto* label = new TLabelCtrl(&page);
        label->SetWordWrap(wordWrap);
        TLabelStringList segments(2);
        segments[0].Text = QStringLiteral("Read ");
        segments[1].Text = QStringLiteral("the guide");
        // Here 12 is the standard command, which takes the address as its name, and 9 is the
        // command sent before it with an empty name.
        segments[1].Data = {bkStandard, 12, QStringLiteral("https://example.org"), 9, true, 0};
        label->SetSegments(segments);
        label->setGeometry(0, 0, 200, 20);
        auto bridge = std::make_shared<TRecordingBridge>();
        if (refuseFirst)
            bridge->Refused = {9};
        TRecordingOwner owner;
        TInitControlParam init(&owner, bridge, 0);
        QCOMPARE(label->Execute(dcInit, &init), 0);
        Paint(*label); // the segments learn their widths
        // Three pixels past the width of the first segment falls inside the link text. Before
        // painting, that width is not known and the point would be wrong.
        const int linkX = label->Segments()[0].Data.Width + 3;
        QCOMPARE(bool(label->LinkSegmentAt(linkX, 8)), !wordWrap);
        // Two pixels from the left is still within the first segment, which is no link.
        QVERIFY(!label->LinkSegmentAt(2, 8));
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(linkX, 8));
        QStringList seen;
        for (const auto& command : bridge->Commands)
            seen << QString::number(command.Command) + ':' + command.Name;
        QCOMPARE(seen.join(','), commands);
        QCOMPARE(int(owner.Notified.size()), ownerNotices);
        // Guards the index: the word-wrapping row expects no notice, so the list is empty there.
        // The notice carries the first command's number, 9.
        if (ownerNotices)
            QCOMPARE(owner.Notified[0], std::make_pair(int(ocButtonCommand), 9));
    }

    void pageLayoutsReadAndWriteTheControls()
    {
        auto bevel = ReadLayout("object Bevel1: TBevelCtrl\n Left = 8\n Top = 16\n Width = 120\n Height = 2\n"
                                " Shape = 2\n Style = bvlColored\n BevelColor = bcColor2\n UseDots = True\nend");
        auto& b = dynamic_cast<TBevelCtrl&>(*bevel);
        QCOMPARE(b.geometry(), QRect(8, 16, 120, 2));
        QCOMPARE(b.Style(), int(bvlColored));
        QCOMPARE(b.BevelColor(), int(bcColor2));
        // The text holds no Tag; the control sets it from its own kind, and the writer leaves it
        // out again.
        QCOMPARE(b.Tag(), int(ckBevel));
        b.SetStyle(bvlRaised); // colour and dots are kept only with the coloured style
        const QString written = vn::WriteComponentText(vn::ComponentWriter().Write(b));
        QVERIFY(!written.contains("BevelColor"));
        QVERIFY(!written.contains("Tag"));

        auto group = ReadLayout("object Group1: TGroupCtrl\n Left = 0\n Top = 0\n Width = 10\n Height = 10\n"
                                " Fields.Strings = (\n  'F20'\n  'F10')\n Ident = 'G1'\nend");
        auto& g = dynamic_cast<TGroupCtrl&>(*group);
        // The list sorts what it reads: F20 and F10 come out as F10, F20.
        QCOMPARE(g.Fields()->Lines(), QStringList({"F10", "F20"}));
        // The text says nothing about visibility, so a group starts out hidden.
        QVERIFY(!g.Visible());
        const QString groupText = vn::WriteComponentText(vn::ComponentWriter().Write(g));
        QVERIFY(groupText.contains("Fields.Strings"));
        QVERIFY(!groupText.contains("visible"));
    }

    void labelTextListStreams()
    {
        TLabelCtrl label;
        label.setObjectName("Label1");
        label.SetWordWrap(false);
        TLabelStringList segments(1);
        segments[0].Text = QStringLiteral("Hjelp");
        segments[0].Data.IsLink = true;
        label.SetSegments(segments);
        const QString text = vn::WriteComponentText(vn::ComponentWriter().Write(label));
        // The segments are stored as one binary block, which the text form shows in braces.
        // Reading that text back tests the encoder and the decoder together.
        QVERIFY(text.contains("TextList = {"));
        auto read = ReadLayout(text);
        auto& copy = dynamic_cast<TLabelCtrl&>(*read);
        QCOMPARE(copy.Segments().size(), std::size_t(1));
        QCOMPARE(copy.Segments()[0].Text, QStringLiteral("Hjelp"));
        QVERIFY(!copy.WordWrap());

        // A damaged block is a read error of the page.
        QVERIFY_THROWS_EXCEPTION(vn::EReadError,
                                 ReadLayout("object L: TLabelCtrl\n Left = 0\n Top = 0\n Width = 9\n Height = 9\n"
                                            " TextList = {FFFF0000}\nend"));
    }

    void assignPrintOrderAndPrintMapping()
    {
        TBevelCtrl source;
        source.setGeometry(5, 40, 30, 3);
        source.SetShape(2);
        source.SetStyle(bvlColored);
        source.SetUseDots(true); // not copied
        source.SetHint(QStringLiteral("line"));
        TBevelCtrl copy;
        copy.Assign(source);
        QCOMPARE(copy.geometry(), QRect(5, 40, 30, 3));
        QCOMPARE(copy.Style(), int(bvlColored));
        QCOMPARE(copy.Hint(), QStringLiteral("line"));
        // The copy keeps its own value, although the source had dots switched on before the
        // copying.
        QVERIFY(!copy.UseDots());

        TBevelCtrl above, left;
        above.setGeometry(100, 10, 5, 5);
        left.setGeometry(0, 40, 5, 5);
        // Top decides first and Left only between equal tops. The bevel at 100,10 comes before the
        // source at 5,40 although it lies further right; the one at 0,40 comes before it by its
        // Left. Equal positions compare as 0.
        QVERIFY(CompareControlPosition(above, source) < 0);
        QVERIFY(CompareControlPosition(left, source) < 0);
        QCOMPARE(CompareControlPosition(source, copy), 0);

        QImage sheet(200, 200, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter painter(&sheet);
            // A logical area of 100 by 100 is spread over 200 by 200 pixels, a factor of 2. The
            // one-unit square at 10,10 thus covers pixels 20 and 21 each way, so 21,21 is black
            // and 22,22 still white.
            SetPrintMapping(painter, QSize(100, 100), QSize(200, 200), QPoint(0, 0));
            painter.fillRect(QRect(10, 10, 1, 1), Qt::black);
        }
        QCOMPARE(sheet.pixelColor(21, 21), QColor(Qt::black));
        QCOMPARE(sheet.pixelColor(22, 22), QColor(Qt::white));
    }

    void backgroundPicture()
    {
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        TBackgroundPicture background;
        background.SetPicture(picture);
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(kBackground);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            background.DrawBackground(painter, 0, bsRightBottom, 10, 10, 0);
        }
        // Aligned to the right and bottom of a 10 by 10 area, the 2 by 2 picture covers 8 and 9
        // each way; 7,7 is the first pixel outside it.
        QCOMPARE(image.pixelColor(9, 9), QColor(Qt::red));
        QCOMPARE(image.pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(image.pixelColor(7, 7), kBackground);

        QTemporaryDir folder;
        QVERIFY(picture.save(folder.filePath("page1.png")));
        QImage loaded;
        SetBitmapLibrary(folder.filePath("missing"));
        LoadLibraryBitmap("page1", loaded);
        QVERIFY(loaded.isNull());
        SetBitmapLibrary(folder.path());
        // The name is given without its extension; the file found is page1.png.
        LoadLibraryBitmap("page1", loaded);
        QCOMPARE(loaded.size(), QSize(2, 2));
        // The image still holds the picture loaded before, so this also shows that a failed load
        // empties it.
        LoadLibraryBitmap("nothing", loaded);
        QVERIFY(loaded.isNull());
        LoadLibraryBitmap("../page1", loaded);
        QVERIFY(loaded.isNull());
        // The folder setting is shared and outlasts this test, while the temporary folder is
        // deleted at its end.
        SetBitmapLibrary(QString());
    }
};

VN_TEST_CLASS(TstStaticPageControls);
#include "tst_StaticPageControls.moc"
