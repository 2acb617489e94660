/*
 * Checks how TTkXMLPictureManager keeps the pictures of one node in a folder named after that
 * node. Each case works in a temporary folder with pictures drawn on the spot, or with junk files,
 * and compares the manager's list with what is really on disk. The cases follow a picture from
 * being added under a new id, through lookup by id or href, to the clearing of unused files and
 * copying to another node. They also pin down which file names, hrefs and folder names are
 * refused, and how pixels become lengths.
 */
#include "common/TestSupport.h"
#include "docgen/TkXmlPictureManager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* const kNode = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

// A file that cannot be opened gives the same empty array as an empty file, so two missing files
// would compare as equal. Callers should check the file list as well.
QByteArray PictureFileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture of that size written in the format its name's extension selects.
QString MakePicture(const QTemporaryDir& dir, const QString& name, const char* format, int width = 300,
                    int height = 150)
{
    // The encoding follows the format argument and not the extension, so "photo.jpeg" can hold
    // proper JPEG data and still be refused for its name.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

void Touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // One byte is enough for the file to exist without being a readable picture.
    file.write("x");
}

QStringList FolderEntries(const QString& folder)
{
    // Hidden entries and subfolders are included so that nothing left behind goes unseen; the
    // callers sort their expected lists to match.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.sort();
    return entries;
}

} // namespace

class TstTkXmlPictureManager : public QObject
{
    Q_OBJECT
private slots:
    void addPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("taken");
        // The extension decides, in either case of letters: "Photo.JPG" is taken, while
        // "photo.jpeg" is refused although its content is JPEG.
        QTest::newRow("jpeg copied as it is") << "Photo.JPG" << "JPG" << true;
        QTest::newRow("bitmap converted") << "Logo.bmp" << "BMP" << true;
        QTest::newRow("png refused") << "logo.png" << "PNG" << false;
        QTest::newRow("jpeg spelt jpeg refused") << "photo.jpeg" << "JPG" << false;
    }

    void addPicture()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString source = MakePicture(dir, name, qPrintable(format));
        // The folder "unpacked" does not exist yet, so adding a picture has to create the path.
        TTkXMLPictureManager pictures(QString::fromLatin1(kNode), dir.filePath(QStringLiteral("unpacked")));
        double width = 0;
        double height = 0;
        const QString id = pictures.AddPicture(source, width, height);
        // A refused picture is no error: the id is empty, and neither the list nor the folder
        // gains anything.
        if (!taken) {
            QVERIFY(id.isEmpty());
            QCOMPARE(pictures.GetCount(), 0);
            QVERIFY(pictures.ListFiles().isEmpty());
            return;
        }
        // The id is a GUID in braces with capital hex digits, and the stored file is that id with
        // ".jpg".
        QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$")).match(id).hasMatch());
        QVERIFY(pictures.Contains(id));
        QCOMPARE(pictures.ListFiles(), QStringList{id + QStringLiteral(".jpg")});
        const QByteArray stored = PictureFileBytes(pictures.GetPicturePath(id));
        // FF D8 opens every JPEG file, so the bitmap must have been re-encoded, while a JPEG
        // source has to arrive byte for byte.
        QVERIFY(stored.startsWith("\xFF\xD8"));
        if (format == QLatin1String("JPG"))
            QCOMPARE(stored, PictureFileBytes(source));
        // The offscreen screen has 96 pixels per inch.
        QCOMPARE(width, 79.38);
        // 150 pixels / 96 * 25.4 = 39.6875 mm, rounded to two decimals; 300 pixels give 79.375 and
        // so 79.38.
        QCOMPARE(height, 39.69);
    }

    void damagedPictureLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("broken.jpg"));
        Touch(source);
        TTkXMLPictureManager pictures(QString::fromLatin1(kNode), dir.path());
        double width = 0;
        double height = 0;
        // The name passes the extension check, so the failure comes from the content. It must be
        // raised as an error, and no half-made copy may stay in the folder.
        QVERIFY(!vntest::RaisedText([&] { pictures.AddPicture(source, width, height); }).isEmpty());
        QVERIFY(pictures.ListFiles().isEmpty());
        QCOMPARE(pictures.GetCount(), 0);
    }

    void lengths()
    {
        QCOMPARE(PixelsToMm(300, 96), 79.38);
        QCOMPARE(PixelsToMm(150, 96), 39.69);
        // 2.54 cm is one inch, or 1440 twips. 1 cm is 566.9 twips and is rounded up to 567, not
        // cut off.
        QCOMPARE(CmToTwips(2.54), 1440);
        QCOMPARE(TwipsToCm(1440), 2.54);
        QCOMPARE(CmToTwips(1.0), 567);
    }

    void pathFromHref_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("found");
        QTest::newRow("picture of this node") << "#Pictures/{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}.jpg" << true;
        QTest::newRow("climbing out") << "#Pictures/../../x.jpg" << false;
        // A valid id at the start is not enough; the whole rest of the href has to be the id and
        // ".jpg".
        QTest::newRow("guid then climbing out") << "#Pictures/{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}/../x.jpg" << false;
        QTest::newRow("no braces") << "#Pictures/0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.jpg" << false;
        // "#Picture5/" is as long as "#Pictures/", so skipping ten characters without comparing
        // them would let it through.
        QTest::newRow("other folder") << "#Picture5/{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}.jpg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }

    void pathFromHref()
    {
        QFETCH(QString, href);
        QFETCH(bool, found);
        QTemporaryDir dir;
        TTkXMLPictureManager pictures(QString::fromLatin1(kNode), dir.path());
        vn::XmlDocument document;
        vn::XmlNode image = document.CreateDocumentElement(QStringLiteral("draw:image"));
        image.SetAttribute(QStringLiteral("xlink:href"), href);
        const QString path = pictures.GetPicturePathFromHref(image);
        // mid(10) drops "#Pictures/" and chopped(4) drops ".jpg", which leaves the id. No such
        // file was stored: the path is judged by the form of the href alone.
        QCOMPARE(path, found ? pictures.GetPicturePath(href.mid(10).chopped(4)) : QString());
        if (found)
            QCOMPARE(path, dir.path() + u'/' + QString::fromLatin1(kNode) + u'/' + href.mid(10));
    }

    void folderNameMustBeOneName_data()
    {
        // The name becomes one folder below the base path, so anything empty, relative or with a
        // separator is refused by the constructor.
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << "";
        QTest::newRow("parent") << "..";
        QTest::newRow("path") << "a/b";
        QTest::newRow("absolute") << "/tmp";
    }

    void folderNameMustBeOneName()
    {
        QFETCH(QString, folder);
        QVERIFY(vntest::RaisedText([&] { TTkXMLPictureManager pictures(folder, QStringLiteral("/tmp/x")); })
                    .contains(QStringLiteral("invalid folder name")));
    }

    void deleteUnusedTouchesPlainFilesOnly()
    {
        QTemporaryDir dir;
        const QString photo = MakePicture(dir, QStringLiteral("photo.jpg"), "JPG", 4, 4);
        // Held by pointer so that the manager can be replaced by a fresh one on the same folder,
        // and destroyed before the last check.
        auto pictures = std::make_unique<TTkXMLPictureManager>(QString::fromLatin1(kNode), dir.path());
        const QString folder = pictures->PictureFolder();
        double w = 0;
        double h = 0;
        const QString old = pictures->AddPicture(photo, w, h);
        QDir(folder).mkdir(QStringLiteral("sub"));
        Touch(folder + QStringLiteral("/sub/keep.jpg"));
        Touch(folder + QStringLiteral("/stray.txt"));

        // A stored text uses two new copies; the picture it no longer uses and the stray go.
        pictures = std::make_unique<TTkXMLPictureManager>(QString::fromLatin1(kNode), dir.path());
        // Reading the folder counts plain files of any type, here the old picture and stray.txt,
        // but not the subfolder.
        pictures->Refresh();
        QCOMPARE(pictures->GetCount(), 2);
        // Lookup ignores case and accepts the id with its extension.
        QVERIFY(pictures->Contains(old.toLower() + QStringLiteral(".JPG")));
        // The source lies in the manager's own folder, and it still becomes a new copy with an id
        // of its own, so the old file is free to go.
        const QString first = pictures->AddPicture(pictures->GetPicturePath(old), w, h);
        const QString second = pictures->AddPicture(photo, w, h);
        // Files added since the refresh count as used. Those known only from reading the folder
        // are deleted, while "sub" and its content stay.
        pictures->DeleteUnused();
        QStringList kept{first + QStringLiteral(".jpg"), second + QStringLiteral(".jpg"), QStringLiteral("sub")};
        kept.sort();
        QCOMPARE(FolderEntries(folder), kept);
        QVERIFY(QFile::exists(folder + QStringLiteral("/sub/keep.jpg")));

        pictures->DeleteAllFiles();
        QCOMPARE(FolderEntries(folder), QStringList{QStringLiteral("sub")});
        // The destructor removes the folder only when it is empty, so the subfolder has to go
        // first.
        QDir(folder + QStringLiteral("/sub")).removeRecursively();
        pictures.reset();
        // The empty folder goes with the list.
        QVERIFY(!QDir(folder).exists());
    }

    void copyFrom()
    {
        QTemporaryDir dir;
        const QString photo = MakePicture(dir, QStringLiteral("photo.jpg"), "JPG", 4, 4);
        TTkXMLPictureManager source(QStringLiteral("{A}"), dir.path());
        TTkXMLPictureManager target(QStringLiteral("{B}"), dir.path());
        double w = 0;
        double h = 0;
        const QString id = source.AddPicture(photo, w, h);
        const QString left = target.AddPicture(photo, w, h);
        // The target's former files are replaced, and the copies keep their ids so that hrefs in
        // copied text still fit. They are on disk, but not counted until the list is read.
        target.CopyFrom(source);
        QCOMPARE(target.GetCount(), 0);
        QCOMPARE(target.ListFiles(), QStringList{id + QStringLiteral(".jpg")});
        QCOMPARE(PictureFileBytes(target.GetPicturePath(id)), PictureFileBytes(source.GetPicturePath(id)));
        QVERIFY(!QFile::exists(target.GetPicturePath(left)));

        // From an empty folder: nothing left, and no folder made.
        TTkXMLPictureManager empty(QStringLiteral("{C}"), dir.path());
        TTkXMLPictureManager fresh(QStringLiteral("{D}"), dir.path());
        fresh.CopyFrom(empty);
        QVERIFY(!QDir(fresh.PictureFolder()).exists());
        // Copying from a node without pictures still clears the target.
        target.CopyFrom(empty);
        QVERIFY(target.ListFiles().isEmpty());
    }
};

VN_TEST_CLASS(TstTkXmlPictureManager);
#include "tst_TkXmlPictureManager.moc"
