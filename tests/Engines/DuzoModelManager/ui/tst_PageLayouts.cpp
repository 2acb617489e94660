#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/BevelCtrl.h"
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

// A page that holds the controls read from a layout, as the form page proxy does.
class TTestPage : public QWidget, public vn::Reflectable, public vn::IStreamComponent
{
    VN_REFLECTABLE
public:
    TTestPage()
    {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
    }
    QString ComponentName() const override { return objectName(); }
    void SetComponentName(const QString& name) override { setObjectName(name); }
    std::vector<const Reflectable*> StreamChildren() const override
    {
        std::vector<const Reflectable*> out;
        for (QObject* child : children())
            if (auto* control = dynamic_cast<const vn::Reflectable*>(child))
                out.push_back(control);
        return out;
    }
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override
    {
        auto* widget = dynamic_cast<QWidget*>(child.get());
        if (!widget)
            throw vn::EReadError(QStringLiteral("TTestPage cannot hold a %1").arg(child->ClassName()));
        widget->setParent(this);
        return child.release();
    }
    template <class T>
    T* Control(const char* name) const
    {
        return findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }
};

const vn::ClassInfo& TTestPage::StaticClassInfo()
{
    static const vn::ClassInfo info("TTestPage", nullptr);
    return info;
}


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
        FreeDuzoPackageData();

        TTestPage page;
        page.resize(300, 150);
        vn::ComponentReader reader;
        // The page's own properties belong to the page proxy, not to this test page.
        reader.OnUnknownProperty = [&page](vn::Reflectable& object, const vn::StreamProperty&) {
            return &object == &page;
        };
        reader.ReadInto(page, layout);

        auto* frame = page.Control<TBevelCtrl>("Frame");
        auto* area = page.Control<TBevelCtrl>("Area");
        auto* heading = page.Control<TLabelCtrl>("Heading");
        auto* link = page.Control<TLabelCtrl>("Link");
        auto* group = page.Control<TGroupCtrl>("Group1");
        QVERIFY(frame && area && heading && link && group);
        QCOMPARE(frame->geometry(), QRect(4, 4, 200, 60));
        QCOMPARE(heading->TextStyle(), int(tsHeader2));
        QCOMPARE(link->Segments().size(), std::size_t(2));
        QCOMPARE(link->Segments()[1].Text, QStringLiteral("veiledningen"));
        QCOMPARE(group->Fields()->Lines(), QStringList({"F14", "F4"}));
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
        bool blue = false;
        for (int y = linkRect.top(); y <= linkRect.bottom() && !blue; ++y)
            for (int x = linkRect.left(); x <= linkRect.right() && !blue; ++x) {
                const QColor c = image.pixelColor(x, y);
                blue = c.blue() > 100 && c.red() < 60 && c.green() < 60;
            }
        QVERIFY(blue);

        // Written again, the layout reads back to the same controls.
        const vn::StreamObject written = vn::ComponentWriter().Write(page);
        QCOMPARE(written.Children.size(), std::size_t(5));
        QCOMPARE(written.Children.at(3).FindProperty("TextList")->Value.Bytes, link->Segments().empty()
                                                                                    ? QByteArray()
                                                                                    : WriteTextList(link->Segments()));
    }
};

VN_TEST_CLASS(TstPageLayouts);
#include "tst_PageLayouts.moc"
