/*
 * Takes one page of the fixture forms the whole way round: the forms are compiled into a package
 * folder, the page is fetched from it as a binary stream, parsed, read into a TFormProxy, painted
 * into an image and written out again. Controls are found by object name under the proxy's page
 * and checked first by their properties, then by their pixels. The pixel checks rely on the
 * display, the registered control classes and style 2, which are set up once before the test.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/BevelCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/GroupCtrl.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/FormsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"

#include <QPainter>
#include <QtTest>

namespace {

// Gives null when no direct child has both the name and the type, so callers check the result
// before using it.
template <class T>
T* Control(const TFormProxy& proxy, const char* name)
{
    return proxy.Page()->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// The bottom and right of a QRect are the last row and column inside it, so both loops include
// them. The rectangle has to lie within the image; an empty one gives 255, the same as pure white.
int DarkestGrayIn(const QImage& image, const QRect& rect)
{
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

class TstPageLayouts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallQtVifDisplay();
        RegisterPageControlClasses();
        TVifStyleManager::GetInstance().SetStyle(2);
    }
    void cleanupTestCase()
    {
        UnregisterPageControlClasses();
        SetVifDisplay(nullptr);
    }

    // The "About" page of the fixture forms, compiled into a package and read from it.
    void staticControlsReadAndPaintOffscreen()
    {
        const QString folder = vn::EnsureTempRootDir() + QStringLiteral("/program");
        CompileFormsInto(formstest::FixtureForms(), folder, QStringLiteral("VN"));
        GetDuzoPackageData().Open(folder, QStringLiteral("VN"));
        const auto stream = GetDuzoPackageData().GetDFMStream(QStringLiteral("INFO-1"));
        const vn::StreamObject layout = vn::ReadComponentBinary(stream->data());
        // The parsed layout is all that the rest needs, so the package can be let go before the
        // controls are built.
        FreeDuzoPackageData();

        TFormProxy proxy;
        vn::ComponentReader reader;
        reader.ReadInto(proxy, layout);
        QCOMPARE(proxy.Caption(), QStringLiteral("About"));
        QCOMPARE(proxy.Tag(), int(ckPageProxy));
        QWidget& page = *proxy.Page();
        page.resize(300, 150);
        QPalette white;
        white.setColor(QPalette::Window, Qt::white);
        page.setPalette(white);

        auto* frame = Control<TBevelCtrl>(proxy, "Frame");
        auto* area = Control<TBevelCtrl>(proxy, "Area");
        auto* heading = Control<TLabelCtrl>(proxy, "Heading");
        auto* link = Control<TLabelCtrl>(proxy, "Link");
        auto* group = Control<TGroupCtrl>(proxy, "Group1");
        QVERIFY(frame && area && heading && link && group);
        QCOMPARE(frame->geometry(), QRect(4, 4, 200, 60));
        QCOMPARE(heading->TextStyle(), int(tsHeader2));
        QCOMPARE(link->Segments().size(), std::size_t(2));
        QCOMPARE(link->Segments()[1].Text, QStringLiteral("veiledningen"));
        // Text order, not numeric order: F14 stands before F4 because 1 sorts before 4.
        QCOMPARE(group->Fields()->Lines(), QStringList({"F14", "F4"}));
        // isVisibleTo tells whether a control would show if the page did, so it works although the
        // page itself is never shown.
        QVERIFY(!group->isVisibleTo(&page));
        QVERIFY(frame->isVisibleTo(&page));

        QImage image(page.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        page.render(&image);
        QCOMPARE(image.pixelColor(4 + 1, 4 + 30), QColor(Qt::black));            // the groove's dark line
        QCOMPARE(image.pixelColor(4 + 199, 4 + 30), ToQColor(clBtnHighlight));    // its light edge
        QCOMPARE(image.pixelColor(60, 90), QColor(0xD9, 0xE1, 0xF5));             // the theme's area colour 3
        QVERIFY(DarkestGrayIn(image, heading->geometry()) < 60);                  // the heading's text
        QVERIFY(DarkestGrayIn(image, QRect(220, 10, 40, 40)) == 255);             // the group shows nothing
        // The link segment in the hyperlink colour of the theme style (0x800000: dark blue).
        const QRect linkRect = link->geometry();
        // One pixel near the full link colour is enough. Blue 0x80 is 128 and passes the limit of
        // 100 with red and green at 0, while an edge pixel blended half with white has red and
        // green far above 60 and is passed over.
        bool blue = false;
        for (int y = linkRect.top(); y <= linkRect.bottom() && !blue; ++y)
            for (int x = linkRect.left(); x <= linkRect.right() && !blue; ++x) {
                const QColor c = image.pixelColor(x, y);
                blue = c.blue() > 100 && c.red() < 60 && c.green() < 60;
            }
        QVERIFY(blue);

        // Written again, the layout reads back to the same controls.
        const vn::StreamObject written = vn::ComponentWriter().Write(proxy);
        QCOMPARE(written.Children.size(), std::size_t(5));
        // Compares the stored block byte for byte with a fresh encoding of the segments; index 3
        // is the Link label.
        QCOMPARE(written.Children.at(3).FindProperty("TextList")->Value.Bytes, link->Segments().empty()
                                                                                    ? QByteArray()
                                                                                    : WriteTextList(link->Segments()));
    }
};

VN_TEST_CLASS(TstPageLayouts);
#include "tst_PageLayouts.moc"
