/*
 * Checks the values handed to the rich text editor: paragraph styles turned into key and value
 * pairs, and picture resolutions in dots per inch. For the styles, one heading is set up in
 * millimetres on top of the default style, the whole collection is converted, and each row looks
 * up a single key. For the pictures, small files and images with known densities are made and
 * measured, including input that has no resolution to give.
 */
#include "common/TestSupport.h"
#include "docgen/JfifTestImage.h"
#include "docgen/RichTextImages.h"
#include "docgen/RichTextWpStyles.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlStyle.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A JPEG whose JFIF header says the units and the horizontal density given.
QString RichTextDataJpeg(const QTemporaryDir& dir, int units, int density)
{
    // Both numbers go into the file name, so different combinations in one folder do not overwrite
    // each other.
    return docgentest::WriteJfifTestImage(dir.filePath(QStringLiteral("p%1-%2.jpg").arg(units).arg(density)), 40, 10,
                                          units, density);
}

} // namespace

class TstRichTextEditorData : public QObject
{
    Q_OBJECT

private slots:
    void editorStylesCarryTheEffectiveValues_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // 50 mm is 2834.6 twips, 30 mm 1700.8, 10 mm 567, 5 mm 283.5 (to even: 283).
        QTest::newRow("right tab, then a left one") << "Heading" << "Tabs" << "r2835;1701;";
        // Exact spacing is stored as a negative number of twips: 5 mm gives -283 under
        // SpaceBetween. Proportional spacing goes under LineHeight as a percentage instead.
        QTest::newRow("exact spacing") << "Heading" << "SpaceBetween" << "-283";
        QTest::newRow("end alignment") << "Heading" << "Align" << "2";
        QTest::newRow("indent in twips") << "Heading" << "IndentLeft" << "567";
        QTest::newRow("own bold") << "Heading" << "Bold" << "1";
        QTest::newRow("font from the parent") << "Heading" << "Font" << "Times New Roman";
        QTest::newRow("based on") << "Heading" << "StyleBaseOn" << "Normal tekst";
        QTest::newRow("next is itself") << "Heading" << "Next" << "Heading";
        QTest::newRow("single spacing") << "Normal tekst" << "LineHeight" << "100";
        QTest::newRow("no tabs") << "Normal tekst" << "Tabs" << "";
    }
    void editorStylesCarryTheEffectiveValues()
    {
        QFETCH(QString, style);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TTkXMLStyleManager styles(true);
        const QString name = styles.AddStyle(QStringLiteral("Heading"),
                                             std::make_unique<TXMLParagraphStyle>(QStringLiteral("Heading"), QString()));
        // The style is looked up by the name AddStyle returned, not by the one asked for.
        auto* heading = static_cast<TXMLParagraphStyle*>(styles.FindStyle(name));
        // The heading sets no font of its own, so the font row passes only if the value is taken
        // from this parent.
        heading->SetParentStyle(styles.DefaultStyleName(), &styles, false);
        heading->SetTabCount(2);
        heading->SetTabPosition(0, 50);
        heading->SetTabKind(0, 2);
        heading->SetTabPosition(1, 30);
        heading->SetTabKind(1, 1);
        // The flags are edited in a local copy, so they have no effect on the style until they are
        // set again below.
        TParagraphProperties own = heading->ParagraphFlags();
        own.Include(ppTabs);
        heading->SetParagraphFlags(own);
        heading->SetLineSpacing(lsExact);
        heading->SetLineSpacingValue(5);
        heading->SetAlignment(1);
        heading->SetMarginLeft(10);
        heading->SetBold(true);
        TWPStyleCollection editorStyles(3);
        CopyXMLStylesToWPStyles(editorStyles, styles);
        const auto found = std::find_if(editorStyles.begin(), editorStyles.end(),
                                        [&](const TWPParagraphStyle& s) { return s.Name == style; });
        QVERIFY(found != editorStyles.end());
        QCOMPARE(found->Values.value(key, QStringLiteral("<none>")), value);
        QCOMPARE(found->IsDefault, style == styles.DefaultStyleName());
        // Spacing is either proportional or exact, never both.
        QVERIFY(!(found->Values.contains(QStringLiteral("LineHeight")) && found->Values.contains(QStringLiteral("SpaceBetween"))));
        // Together with the check on the style found, this makes sure that exactly one style is
        // the default, whichever row runs.
        QCOMPARE(std::count_if(editorStyles.begin(), editorStyles.end(), [](const auto& s) { return s.IsDefault; }), 1);
    }

    void jpegResolutionFromItsHeader_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("resolution");
        QTest::newRow("dots per inch") << 1 << 300 << 300;
        // 118 dots per centimetre times 2.54 is 299.7, which has to be rounded to 300 and not cut
        // to 299.
        QTest::newRow("dots per centimetre") << 2 << 118 << 300;
        // Without units the density gives only the pixel proportions, so 72 must not be taken for
        // a resolution.
        QTest::newRow("no units") << 0 << 72 << 0;
    }
    void jpegResolutionFromItsHeader()
    {
        QFETCH(int, units);
        QFETCH(int, density);
        QFETCH(int, resolution);
        QTemporaryDir dir;
        QCOMPARE(TJPGUtils::GetResolution(RichTextDataJpeg(dir, units, density)), resolution);
    }

    void resolutionOfOtherFiles()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("x.jpg"));
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture at all");
        file.close();
        // A file that is no picture and a file that does not exist both give 0, the same answer as
        // for an unknown resolution, and neither may raise.
        QCOMPARE(TJPGUtils::GetResolution(text), 0);
        QCOMPARE(TJPGUtils::GetResolution(dir.filePath(QStringLiteral("missing.jpg"))), 0);
        QImage bitmap(20, 20, QImage::Format_RGB32);
        // 11811 dots per metre times 0.0254 is 299.9994, so this too depends on rounding.
        bitmap.setDotsPerMeterX(11811);
        QCOMPARE(TBMPUtils::GetResolution(bitmap), 300);
        QCOMPARE(TBMPUtils::GetResolution(QImage()), 0);
        // 1200 pixels at 300 dots per inch are 4 inches, and 4 times 1440 twips is 5760.
        QCOMPARE(RichTextImageTwips(1200, 300), 5760);
    }
};

VN_TEST_CLASS(TstRichTextEditorData);
#include "tst_RichTextEditorData.moc"
