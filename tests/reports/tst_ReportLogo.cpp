/*
 * Checks how a logo picture in the current folder is found, sized and drawn. Each test builds a
 * LogoFolder, which makes a temporary folder current, writes one or two files into it and then
 * creates a TReportLogo, which is asked for its size or told to draw on a canvas. The folder
 * object is declared before the logo, so it outlives it and the old current folder comes back at
 * the end of the test.
 */
#include "ReportsTestSupport.h"
#include "common/TestSupport.h"
#include "reports/ReportLogo.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes a fresh temporary folder the current one for the test's lifetime, where the logo is
// looked for.
class LogoFolder
{
public:
    LogoFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    // The switch back runs before m_dir is destroyed and removes its folder, so the process is not
    // left in a folder that is gone.
    ~LogoFolder() { QDir::setCurrent(m_previous); }

    // A red picture of that size, saved in the format the name's extension says.
    void WritePicture(const QString& name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        // QVERIFY returns from this helper alone: a failed save is recorded as a failure, but the
        // calling test runs on.
        QVERIFY(image.save(m_dir.filePath(name)));
    }
    void WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope, so the bytes are written out by the time
        // the helper returns.
        file.write(bytes);
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

} // namespace

class TstReportLogo : public QObject
{
    Q_OBJECT
private slots:
    void size_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("units");
        // The height stops at 150 units and the width follows it: 600 * 150 / 300 = 300.
        QTest::newRow("height limited, width in proportion") << "LOGO.BMP" << QSize(600, 300) << QSize(300, 150);
        QTest::newRow("small bitmap keeps its size") << "LOGO.BMP" << QSize(200, 100) << QSize(200, 100);
        // The same limit makes this picture narrower: 100 * 150 / 300 = 50.
        QTest::newRow("tall picture") << "LOGO.BMP" << QSize(100, 300) << QSize(50, 150);
        QTest::newRow("JPEG") << "LOGO.JPG" << QSize(60, 30) << QSize(60, 30);
        QTest::newRow("another name is no logo") << "logo.bmp" << QSize(60, 30) << QSize(0, 0);
    }
    void size()
    {
        QFETCH(QString, name);
        QFETCH(QSize, pixels);
        const LogoFolder folder;
        folder.WritePicture(name, pixels.width(), pixels.height());
        const TReportLogo logo;
        QTEST(QSize(logo.Width(), logo.Height()), "units");
    }

    void bitmapWinsOverJpeg()
    {
        const LogoFolder folder;
        // The two pictures differ in size, so the size alone tells which file was read.
        folder.WritePicture(QStringLiteral("LOGO.JPG"), 60, 30);
        folder.WritePicture(QStringLiteral("LOGO.BMP"), 200, 100);
        const TReportLogo logo;
        QCOMPARE(QSize(logo.Width(), logo.Height()), QSize(200, 100));
    }

    void damagedFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("bitmap of text") << "LOGO.BMP" << QByteArray("not a picture");
        QTest::newRow("empty JPEG") << "LOGO.JPG" << QByteArray();
        // The length is given because the literal holds zero bytes; without it the copy would end
        // at the first one, after three bytes.
        QTest::newRow("bitmap header only") << "LOGO.BMP" << QByteArray("BM\x10\x00\x00\x00", 6);
    }
    void damagedFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const LogoFolder folder;
        folder.WriteBytes(name, bytes);
        const TReportLogo logo;
        QVERIFY(!logo.HasImage());
        QCOMPARE(logo.Width(), 0);
        QCOMPARE(logo.Height(), 0);
        QImage image = WhiteCanvasImage(10, 10);
        QPainter painter(&image);
        // Draw is called although there is no image: it must leave the canvas untouched.
        logo.Draw(painter, 0, 300, 0);
        painter.end();
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    }

    // Drawn stretched to its size at the canvas's resolution: 300 x 150 units at 150 dpi are
    // 150 x 75 pixels.
    void draw()
    {
        const LogoFolder folder;
        folder.WritePicture(QStringLiteral("LOGO.BMP"), 600, 300);
        const TReportLogo logo;
        QImage image = WhiteCanvasImage(200, 120);
        QPainter painter(&image);
        logo.Draw(painter, 10, 150, 20);
        painter.end();
        // Starting at (10, 20), 150 x 75 pixels cover columns 10 to 159 and rows 20 to 94. The
        // first two checks take opposite corners, the other three the pixels just outside on the
        // right, below and on the left.
        QCOMPARE(image.pixel(10, 20), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(159, 94), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(160, 50), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(50, 95), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(9, 50), qRgb(255, 255, 255));
    }
};

VN_TEST_CLASS(TstReportLogo);
#include "tst_ReportLogo.moc"
