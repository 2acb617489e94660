/*
 * Checks how TLogo finds, decodes, measures and draws a logo picture. The program folder is global
 * state, so it points to a temporary folder while the class runs and is restored at the end. Tests
 * write the LOGO.BIN or LOGO.BMP they need into that folder before they call LoadLogo(). The
 * outcome is read through LogoFile(), which is null when no picture could be used, and through the
 * sizes converted to 300 dpi.
 */
#include "common/TestSupport.h"
#include "System/Base/ZolGlobal.h"
#include "framework/legacy/Logo.h"
#include "platform/Log.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A LOGO.BIN header: width, height and resolution, little-endian.
QByteArray BinHeader(int width, int height, int resolution)
{
    // Each value takes two bytes, so it must lie in 0 to 65535; 300 becomes 2C 01.
    QByteArray header;
    for (int value : {width, height, resolution})
        header.append(char(value & 0xFF)).append(char(value >> 8));
    return header;
}

// 20 pixels wide, two rows of 3 bytes: row 0 has its first and last pixel black, row 1 its second.
QByteArray TwentyPixelLogo(int resolution)
{
    // Twenty pixels need 3 bytes, with the last 4 bits unused. In row 0, 80 sets pixel 0 and the
    // 10 in the third byte sets bit 3 from the left, which is pixel 16 + 3 = 19. In row 1, 40 sets
    // pixel 1.
    return BinHeader(20, 2, resolution) + QByteArray::fromHex("800010") + QByteArray::fromHex("400000");
}

bool IsBlack(const QImage& image, int x, int y)
{
    // Compares the colour and not the stored bit, so it works for a one-bit image with its colour
    // table as well as for the RGB page.
    return image.pixelColor(x, y) == QColor(Qt::black);
}

} // namespace

class TstLogo : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    QString m_savedFolder;

    void Write(const QString& name, const QByteArray& data)
    {
        // The file is closed when it goes out of scope, so the content is on disk before
        // LoadLogo() reads it.
        QFile file(m_folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    void WriteBmp(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(m_folder.filePath(QStringLiteral("LOGO.BMP")), "BMP"));
    }

private slots:
    void initTestCase()
    {
        m_savedFolder = GetZOLGlobal().ProgramFolder();
        // QTemporaryDir::path() has no slash at its end, so one is added here.
        GetZOLGlobal().SetProgramFolder(m_folder.path() + u'/');
    }
    void cleanupTestCase() { GetZOLGlobal().SetProgramFolder(m_savedFolder); }
    void cleanup()
    {
        // Runs after each test and each data row. A LOGO.BIN left behind would win over the
        // LOGO.BMP of a later test.
        QFile::remove(m_folder.filePath(QStringLiteral("LOGO.BIN")));
        QFile::remove(m_folder.filePath(QStringLiteral("LOGO.BMP")));
    }

    void binRowsAreUnpaddedBitsMostSignificantFirst()
    {
        Write(QStringLiteral("LOGO.BIN"), TwentyPixelLogo(150));
        TLogo logo;
        logo.LoadLogo();
        QVERIFY(logo.LogoFile());
        const QImage& image = logo.LogoFile()->Image();
        QCOMPARE(image.format(), QImage::Format_Mono);
        QCOMPARE(image.size(), QSize(20, 2));
        QVERIFY(IsBlack(image, 0, 0));
        QVERIFY(!IsBlack(image, 1, 0));
        QVERIFY(IsBlack(image, 19, 0));
        QVERIFY(IsBlack(image, 1, 1));
        QVERIFY(!IsBlack(image, 0, 1));
        // 150 dpi doubles at 300 dpi.
        QCOMPARE(logo.LogoWidth300(), 40);
        QCOMPARE(logo.LogoHeight300(), 4);
    }

    void binWinsOverBmp()
    {
        WriteBmp(7, 5);
        Write(QStringLiteral("LOGO.BIN"), TwentyPixelLogo(300));
        TLogo logo;
        logo.LoadLogo();
        // The class of the loaded file tells which of the two was taken; the width of 20 instead
        // of 7 confirms it.
        QVERIFY(dynamic_cast<const TLogoBinFile*>(logo.LogoFile()));
        QCOMPARE(logo.LogoWidth300(), 20);
    }

    void bmpIsTakenAt300Dpi()
    {
        WriteBmp(7, 5);
        TLogo logo;
        logo.LoadLogo();
        QVERIFY(dynamic_cast<const TLogoBMPFile*>(logo.LogoFile()));
        // No resolution is set when the bitmap is saved, yet it counts as 300 dpi, so its pixel
        // size is also its size at 300 dpi.
        QCOMPARE(logo.LogoFile()->Resolution(), 300);
        QCOMPARE(logo.LogoWidth300(), 7);
        QCOMPARE(logo.LogoHeight300(), 5);
    }

    void damagedBinLeavesNoLogo_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Three of the six header bytes.
        QTest::newRow("header cut short") << BinHeader(20, 2, 300).left(3);
        QTest::newRow("one row of two") << BinHeader(20, 2, 300) + QByteArray::fromHex("800010");
        // The header asks for 8192 bytes x 65535 rows, about 537 million bytes, and none follow.
        QTest::newRow("huge size, no rows") << BinHeader(65535, 65535, 300);
        QTest::newRow("no pixels") << BinHeader(0, 2, 300);
        // Read as a header, "BM" is the width 0x4D42 = 19778, followed by height 6 and resolution
        // 0. The length 6 is given because the zero bytes would otherwise end the string.
        QTest::newRow("a bitmap named LOGO.BIN") << QByteArray("BM\x06\x00\x00\x00", 6);
    }
    void damagedBinLeavesNoLogo()
    {
        QFETCH(QByteArray, content);
        Write(QStringLiteral("LOGO.BIN"), content);
        TLogo logo;
        // LoadLogo() lets no exception out: the failure goes to the log with the file's name, and
        // the logo stays unset with a width of 0.
        logo.LoadLogo();
        QVERIFY(!logo.LogoFile());
        QCOMPARE(logo.LogoWidth300(), 0);
        QFile log(vn::LogFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("LOGO.BIN"));
    }

    void missingFileCannotBeOpened()
    {
        const QString name = m_folder.filePath(QStringLiteral("LOGO.BIN"));
        TLogoBinFile file;
        // Load() itself throws and names the full path, while LoadLogo() below treats the absence
        // of both files as having no logo.
        QCOMPARE(vntest::RaisedText([&] { file.Load(name); }), QStringLiteral("Can not open file ") + name);
        TLogo logo;
        logo.LoadLogo();
        QVERIFY(!logo.LogoFile());
    }

    void switchedOffLoadsNothing()
    {
        Write(QStringLiteral("LOGO.BIN"), TwentyPixelLogo(300));
        TLogo logo;
        logo.SetSwitchedOff(true);
        logo.LoadLogo();
        QVERIFY(!logo.LogoFile());
    }

    void drawsOnePrinterPixelPerLogoPixel()
    {
        Write(QStringLiteral("LOGO.BIN"), TwentyPixelLogo(300));
        TLogo logo;
        logo.LoadLogo();
        QImage page(60, 20, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels of the page are read.
            QPainter printer(&page);
            printer.scale(2, 2);
            // Position (5, 3) under a scale of 2 is pixel (10, 6) on the page.
            logo.DrawLogo(printer, 5, 3);
        }
        // The position follows the painter's scale, the picture does not.
        QVERIFY(IsBlack(page, 10, 6));
        // With a doubled picture, logo pixel 0 would cover x 11 too.
        QVERIFY(!IsBlack(page, 11, 6));
        // Logo pixel 19 lands at 10 + 19 = 29, and row 1 at y 7 just below.
        QVERIFY(IsBlack(page, 29, 6));
        QVERIFY(IsBlack(page, 11, 7));
        QVERIFY(!IsBlack(page, 10, 8));
    }
};

VN_TEST_CLASS(TstLogo);
#include "tst_Logo.moc"
