/*
 * Checks how the page number, text logo, title and graphic logo settings are stored and read back.
 * Two small templates turn a settings object into bytes and fill another one from bytes, so the
 * stream test can compare what went in with what came out, including texts cut to a fixed length
 * and a stream that ends early. The other tests feed tag lines and stored settings into the same
 * types. Stored settings live in one shared TZOLSettings instance, set up before and freed after
 * each test function.
 */
#include "wordproc/WpPageSettings.h"

#include "System/Base/ZolSettings.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QtTest>

namespace {

template <class T>
QByteArray PageSettingsBytes(const T& settings)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    settings.SaveToStream(buffer);
    return buffer.data();
}

// The bytes are taken by value because the buffer reads from that copy through a pointer, so it
// has to live until the load is done.
template <class T>
void PageSettingsRead(T& settings, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    settings.LoadFromStream(buffer);
}

} // namespace

class TstWpPageSettings : public QObject
{
    Q_OBJECT

private slots:
    void init() { TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString()); }
    void cleanup() { TZOLSettings::FreeInstance(); }

    void streamsRoundTrip()
    {
        TZolPageNo page;
        page.UsePageNumber = 0;
        page.FirstPage = 3;
        page.OnFirstPage = 1;
        page.TopPosition = 1;
        page.Alignment = 2;
        page.TabPos = -20;
        page.Format = QStringLiteral("Side %P av %S");
        const QByteArray pageBytes = PageSettingsBytes(page);
        // Numbers are stored low byte first: FirstPage 3 is 0300 and TabPos -20 is ecff. The
        // format comes last, after its length in four bytes, here 0d000000 for 13 characters.
        QCOMPARE(pageBytes.toHex(), QByteArray("000300010102ecff0d00000053696465202550206176202553"));
        TZolPageNo pageRead;
        PageSettingsRead(pageRead, pageBytes);
        QCOMPARE(PageSettingsBytes(pageRead), pageBytes);

        TZolTextLogo logo;
        logo.Alignment = 1;
        logo.SetTextLine(2, QStringLiteral("Bøgata 7"));
        logo.SetTextLine(3, QString(60, u'x'));
        // The line is cut when it is set, before any stream is involved: 60 characters leave 50.
        QCOMPARE(logo.GetTextLine(3).size(), 50);
        TZolTextLogo logoRead;
        PageSettingsRead(logoRead, PageSettingsBytes(logo));
        QCOMPARE(logoRead.GetTextLine(2), QStringLiteral("Bøgata 7"));
        QCOMPARE(logoRead.Alignment, quint8(1));

        // A title written with 45 characters reads back the first 40.
        TZolTitle title;
        title.OnFollowingPages = 1;
        title.TitleText = QString(45, u't');
        TZolTitle titleRead;
        PageSettingsRead(titleRead, PageSettingsBytes(title));
        QCOMPARE(titleRead.TitleText, QString(40, u't'));
        QVERIFY(titleRead.IsActive());

        // The file path is not part of a graphic logo's stream.
        TZolGraphicLogoFooter footer;
        footer.OnFirstPage = 1;
        footer.TabPos = 300;
        footer.Lead = 0;
        footer.FilePath = QStringLiteral("/bilder/logo.png");
        TZolGraphicLogoFooter footerRead;
        PageSettingsRead(footerRead, PageSettingsBytes(footer));
        QCOMPARE(PageSettingsBytes(footer).size(), 7);
        QCOMPARE(footerRead.TabPos, qint16(300));
        QCOMPARE(footerRead.Lead, quint8(0));
        QVERIFY(footerRead.FilePath.isEmpty());

        TZolTitle cut;
        // Seven bytes end before the title's text does, so the load has to raise an error about
        // reading rather than return quietly.
        QVERIFY(vntest::RaisedText([&] { PageSettingsRead(cut, PageSettingsBytes(title).left(7)); })
                    .contains(QStringLiteral("read")));
    }

    // Tag lines first, then the "WpTextLogo" settings, which win where they are present.
    void tagsThenSettings()
    {
        TZOLSettings& settings = TZOLSettings::GetInstance();
        settings.WriteString(kWpTextLogoSection, QStringLiteral("TLITextLines1"), false, QStringLiteral("Revisor AS"));
        settings.WriteInteger(kWpTextLogoSection, QStringLiteral("TLIAlignment"), false, 2);
        // The page number format is read from this same section and cut to 30 characters.
        settings.WriteString(kWpTextLogoSection, QStringLiteral("PNIFormatStr"), false, QString(35, u'#'));
        TZolTextLogo logo;
        logo.LoadFromTagList({QStringLiteral("<Rows Nr=\"2\">Tredje linje</Rows>"),
                              QStringLiteral("<Alignment>1</Alignment>"), QStringLiteral("<TabPos>40</TabPos>"),
                              QStringLiteral("<OnRestOfPages>0</OnRestOfPages>")});
        QCOMPARE(logo.GetTextLine(0), QStringLiteral("Revisor AS"));
        QCOMPARE(logo.GetTextLine(2), QStringLiteral("Tredje linje"));
        // The setting 2 wins over the tag's 1, while TabPos has no setting and keeps the tag's 40.
        QCOMPARE(logo.Alignment, quint8(2));
        QCOMPARE(logo.TabPos, qint16(40));
        QCOMPARE(logo.OnFollowingPages, quint8(0));

        TZolPageNo page;
        page.LoadFromTagList({QStringLiteral("<UsePageNo>0</UsePageNo>"), QStringLiteral("<FirstPage>5</FirstPage>")});
        QCOMPARE(page.UsePageNumber, quint8(0));
        QCOMPARE(page.FirstPage, qint16(5));
        QCOMPARE(page.Format, QString(30, u'#'));

        TZolGraphicLogoHeader header;
        header.OnFollowingPages = 1;
        header.FilePath = QStringLiteral("/logo/topp.png");
        header.SaveSettings();
        TZolGraphicLogoHeader reread;
        reread.LoadSettings();
        QCOMPARE(reread.OnFollowingPages, quint8(1));
        QCOMPARE(reread.FilePath, QStringLiteral("/logo/topp.png"));
    }

    void badNumberInTextLogoTags()
    {
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        TZolTextLogo logo;
        logo.LoadFromTagList({QStringLiteral("<TabPos>x1</TabPos>"), QStringLiteral("<OnFirstPage>0</OnFirstPage>")});
        // The recorder is taken out before the checks, since a failed QCOMPARE leaves the function
        // at once.
        SetMessageHandler(nullptr);
        QCOMPARE(messages->Numbers(), QList<int>{1249});
        QVERIFY(messages->shown.front().contains(QStringLiteral("Error parsing parameter TabPos in TZolTextLogo.")));
        // Reading stopped at the bad line.
        QCOMPARE(logo.OnFirstPage, quint8(1));

        TZolTitle title;
        // Unlike the text logo, which reports the bad number as a message, a title lets the error
        // out to its caller.
        QVERIFY(vntest::RaisedText([&] { title.LoadFromTagList({QStringLiteral("<TabPos>x</TabPos>")}); })
                    .contains(QStringLiteral("not a valid integer")));
    }
};

VN_TEST_CLASS(TstWpPageSettings);
#include "tst_WpPageSettings.moc"
