/*
 * Checks how TDGDStream opens, changes and saves packed document files. Most of the flow is the
 * same: a .dgd file is written into a temporary folder, a stream opens it by name, the node tree
 * or the unpacked picture folder is changed, and the saved archive is read back through its
 * entries or a second stream. Where an open or a save is meant to fail, the file's bytes are taken
 * beforehand and compared afterwards, since a failure must leave the stored document untouched.
 * New-document text, version comparison and kind matching are checked without a file.
 */
#include "DgdAddressDouble.h"
#include "DgdTestDocuments.h"
#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/ZipFile.h"
#include "common/TestSupport.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace dgdtest;

class TstDgdStream : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGivesUntitledDocument()
    {
        // The folder is declared ahead of the stream, so the stream is destroyed first, while the
        // folder still exists. Later tests keep the same order.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("none.dgd"));
        // Opening a name that does not exist is no error here: the stream starts as a new document
        // with one text node. LoadFromFile on the same name answers false instead of raising, and
        // the tree remains the untitled one.
        TDGDStream stream(QString(), nullptr, false, false, name);
        QCOMPARE(stream.Root()->GetName(), QStringLiteral("Untitled"));
        QCOMPARE(stream.Root()->Count(), 1);
        QCOMPARE(stream.Root()->Child(0)->NodeType(), quint8(TTreeNodeData::ntText));
        QVERIFY(IsDgdNodeId(stream.Root()->Child(0)->Id()));
        QCOMPARE(stream.GetDgdVersion(), QStringLiteral("6"));
        QVERIFY(!stream.LoadFromFile(name));
        QCOMPARE(stream.Root()->GetName(), QStringLiteral("Untitled"));
    }

    void newDocumentSkeletonIsGolden()
    {
        QString xml = TDGDStream::NewDocumentXml();
        // New ids are made on each call, so they are replaced by a fixed text before comparing.
        // The pattern takes upper-case hexadecimal digits; an id in another form would stay in the
        // text and fail the comparison.
        xml.replace(QRegularExpression(QStringLiteral("\\{[0-9A-F-]{36}\\}")), QStringLiteral("{ID}"));
        const QString expected = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<tkab:document xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\" xmlns:office=\"http://openoffice.org/2000/office\" "
            "xmlns:style=\"http://openoffice.org/2000/style\" xmlns:text=\"http://openoffice.org/2000/text\" "
            "xmlns:table=\"http://openoffice.org/2000/table\" xmlns:draw=\"http://openoffice.org/2000/drawing\" "
            "xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "xmlns:number=\"http://openoffice.org/2000/datastyle\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
            "xmlns:chart=\"http://openoffice.org/2000/chart\" xmlns:dr3d=\"http://openoffice.org/2000/dr3d\" "
            "xmlns:math=\"http://www.w3.org/1998/Math/MathML\" xmlns:form=\"http://openoffice.org/2000/form\" "
            "xmlns:script=\"http://openoffice.org/2000/script\" tkab:name=\"Untitled\" tkab:version=\"1.0\" tkab:dgd-version=\"6\">"
            "<tkab:documentdata><tkab:comment>New document</tkab:comment><tkab:defaultpagestyle fo:page-width=\"21.0cm\" "
            "fo:page-height=\"29.7cm\" fo:margin-top=\"1.50cm\" fo:margin-bottom=\"1.50cm\" fo:margin-left=\"2.50cm\" "
            "fo:margin-right=\"2.00cm\"/></tkab:documentdata><tkab:node tkab:id=\"{ID}\" tkab:name=\"Text\" tkab:version=\"1.0\" "
            "tkab:node_kind=\"text\"><tkab:content><special-field-addresses/><special-field-formats/><office:automatic-styles/>"
            "<tkab:text-frame/></tkab:content></tkab:node></tkab:document>");
        // Comparing the whole text also pins the order of the namespaces and attributes, so a
        // reordering that means the same in XML still fails here.
        QCOMPARE(xml, expected);
        // The page group: five new ids in document order, a section with header and footer.
        vn::XmlDocument group;
        // Parsing the group by itself shows that its text is well formed and declares the prefixes
        // it uses without a document around it.
        group.LoadString(TDGDStream::NewPageGroupXml());
        const QString text = group.DocumentElement().ToString();
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("tkab:id=\"\\{[0-9A-F-]{36}\\}\""))), 5);
        QCOMPARE(group.DocumentElement().AttributeValue(QStringLiteral("tkab:group_kind")), QStringLiteral("section"));
        QVERIFY(text.contains(QStringLiteral("tkab:group_kind=\"head\" tkab:id=")));
        QVERIFY(text.contains(QStringLiteral("<style:properties fo:min-height=\"0cm\" fo:margin-top=\"0.5cm\"/>")));
    }

    void formatVersions_data()
    {
        // An empty error column means that the document must open. A missing version counts as an
        // old one, and 10 is there because a text comparison would place it below 6 and let the
        // document through.
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("error");
        QTest::newRow("5 is upgraded") << QStringLiteral(" tkab:dgd-version=\"5\"") << QString();
        QTest::newRow("6 opens") << QStringLiteral(" tkab:dgd-version=\"6\"") << QString();
        QTest::newRow("none is upgraded") << QString() << QString();
        QTest::newRow("7 is newer") << QStringLiteral(" tkab:dgd-version=\"7\"")
                                    << QStringLiteral("TDGDStream.OpenXML: Newer version of DGD. (7)");
        QTest::newRow("10 is newer, as a number") << QStringLiteral(" tkab:dgd-version=\"10\"")
                                                  << QStringLiteral("TDGDStream.OpenXML: Newer version of DGD. (10)");
    }

    void formatVersions()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("doc.dgd"));
        WriteDgd(name, DocumentXml(attribute, TextNodeXml(QLatin1String(kTextId), {})));
        // Taken before opening, so that a refused document can be shown to be unchanged on disk.
        const QByteArray stored = vntest::FileBytes(name);
        std::unique_ptr<TDGDStream> stream;
        // The constructor does the opening, so it has to run inside the lambda for its exception
        // to be caught. After a refusal the pointer stays null, which is why the test returns
        // before using the stream.
        const QString raised = vntest::RaisedText([&] { stream = std::make_unique<TDGDStream>(QString(), nullptr, false, false, name); });
        QCOMPARE(raised, error);
        if (!error.isEmpty()) {
            QCOMPARE(vntest::FileBytes(name), stored);
            return;
        }
        QCOMPARE(stream->Root()->GetName(), QStringLiteral("Report"));
        QVERIFY(stream->SaveToFile(name));
        // Whatever version came in, the save writes 6. For the rows with version 5 and with none,
        // this shows that the upgrade reaches the file.
        QVERIFY(QString::fromUtf8(EntryBytes(name, QStringLiteral("DGD.XML"))).contains(QStringLiteral("tkab:dgd-version=\"6\"")));
    }

    void comparesFormatVersionsAsNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        // Two numbers are compared by value, so 10 comes after 6. As soon as one side is no number
        // both are compared as text: "6a" starts with "6" and is longer, so it comes after. An
        // empty version comes before 6.
        QTest::newRow("10 after 6") << "10" << "6" << 1;
        QTest::newRow("5 before 6") << "5" << "6" << -1;
        QTest::newRow("equal") << "6" << "6" << 0;
        QTest::newRow("empty before 6") << "" << "6" << -1;
        QTest::newRow("text as text") << "6a" << "6" << 1;
    }

    void comparesFormatVersionsAsNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = CompareDgdVersion(a, b);
        // The size of the result is left open and its sign is what counts, so it is reduced to -1,
        // 0 or 1 before comparing.
        QCOMPARE(result < 0 ? -1 : (result > 0 ? 1 : 0), sign);
    }

    void savesOverAnExistingFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("doc.dgd"));
        WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), TextNodeXml(QLatin1String(kTextId), {})));
        {
            // The block ends the first stream before the second one opens the file, so the new
            // name must have come from disk.
            TDGDStream stream(QString(), nullptr, false, false, name);
            stream.Root()->SetName(QStringLiteral("Renamed"));
            QVERIFY(stream.SaveToFile(name));
        }
        TDGDStream again(QString(), nullptr, false, false, name);
        QCOMPARE(again.Root()->GetName(), QStringLiteral("Renamed"));
        // The node keeps its stored id through the save; a new one would break references made to
        // it.
        QCOMPARE(again.Root()->Child(0)->Id(), QLatin1String(kTextId));
        // Nothing of the save is left beside the file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.dgd")});
    }

    void failedPackKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("doc.dgd"));
        WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), {}));
        // The save has to build its archive apart from the target and replace the target after
        // success. Written straight over the old file, the failed pack would have changed these
        // bytes.
        const QByteArray stored = vntest::FileBytes(name);
        TDGDStream stream(QString(), nullptr, false, false, name);
        // A link to nothing in the folder cannot be packed.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), stream.TempFolder() + QStringLiteral("broken")));
        QVERIFY(!vntest::RaisedText([&] { stream.SaveToFile(name); }).isEmpty());
        QCOMPARE(vntest::FileBytes(name), stored);
        // The half-made archive must be gone as well, or each failed save would leave a file
        // beside the document.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.dgd")});
    }

    void unreadableFileIsReportedAndNotSavedOver_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("truncated archive") << QStringLiteral("truncated.dgd");
        QTest::newRow("entry leaving the folder") << QStringLiteral("traversal.dgd");
    }

    void unreadableFileIsReportedAndNotSavedOver()
    {
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        const QString name = dir.filePath(fixture);
        // Works on a copy, so the shared fixture cannot be changed by a save.
        QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/docgen/dgd/") + fixture, name));
        const QByteArray stored = vntest::FileBytes(name);
        // Opening it fails with the storage layer's exception naming the file.
        try {
            // Catching the storage type alone makes the test fail on an exception of another type,
            // and the message has to name the file so that a user can tell which document is
            // damaged.
            TDGDStream opened(QString(), nullptr, false, false, name);
            QFAIL("the damaged document opened");
        } catch (const EStorageException& e) {
            QVERIFY2(e.Message().contains(name), qPrintable(e.Message()));
        }
        // A stream that held another document refuses to save the empty one in its place.
        TDGDStream stream(QString(), nullptr, false, false, QString());
        // After the failed load the stream holds an untitled empty document. Saving it under the
        // same name would replace a file whose contents were never read, so the save raises and
        // names the file.
        QVERIFY(!vntest::RaisedText([&] { stream.LoadFromFile(name); }).isEmpty());
        QCOMPARE(stream.Root()->GetName(), QStringLiteral("Untitled"));
        QVERIFY(vntest::RaisedText([&] { stream.SaveToFile(name); }).contains(name));
        QCOMPARE(vntest::FileBytes(name), stored);
        // An entry named "../x" would unpack to this place, one level above the stream's folder,
        // so nothing may exist there.
        QVERIFY(!QFileInfo::exists(QDir(stream.TempFolder()).absoluteFilePath(QStringLiteral("../x"))));
    }

    void purgeRemovesAnEmptiedPictureFolder()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("doc.dgd"));
        // Pictures lie in a folder named after their node, and the archive entry has the same
        // path: node id, slash, picture id and extension.
        const QString picture = QLatin1String(kTextId) + QStringLiteral("/") + QLatin1String(kPictureId) + QStringLiteral(".jpg");
        WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), TextNodeXml(QLatin1String(kTextId), {})),
                 {{picture, JpegBytes()}});
        TDGDStream stream(QString(), nullptr, false, false, name);
        std::unique_ptr<TTkXMLPictureManager> listed = stream.CreatePictureManager(QLatin1String(kTextId));
        QCOMPARE(listed->ListFiles(), QStringList{QLatin1String(kPictureId) + QStringLiteral(".jpg")});
        // The node's pictures are now one new picture: the stored one is purged, the new one stays.
        QTemporaryDir sourceDir;
        const QString source = sourceDir.filePath(QStringLiteral("new.jpg"));
        QVERIFY(vntest::WriteFileBytes(source, JpegBytes()));
        double width = 0, height = 0;
        // AddPicture returns the name without its extension and fills width and height. Listing
        // the folder does not make a picture one of the manager's own, but adding does, so the
        // purge deletes the stored file and keeps this one.
        const QString added = listed->AddPicture(source, width, height);
        stream.PurgeNodePictures(*listed);
        QCOMPARE(listed->ListFiles(), QStringList{added + QStringLiteral(".jpg")});
        // A list without the picture: the file and its folder go, and so does the entry.
        TTkXMLPictureManager emptied(QLatin1String(kTextId), stream.TempFolder());
        stream.PurgeNodePictures(emptied);
        QVERIFY(!QFileInfo::exists(stream.TempFolder() + QLatin1String(kTextId)));
        QVERIFY(stream.SaveToFile(name));
        QCOMPARE(EntryNames(name), QStringList{QStringLiteral("DGD.XML")});
    }

    void pictureFoldersAreNodeIdsOnly()
    {
        TDGDStream stream(QString(), nullptr, false, false, QString());
        // The id becomes part of a folder path. Text such as "../../X" is no node id and is
        // refused before a manager exists that could work outside the stream's folder.
        QVERIFY(vntest::RaisedText([&] { stream.CreatePictureManager(QStringLiteral("../../X")); })
                    .startsWith(QStringLiteral("TDGDStream.CreatePictureManager")));
    }

    void hasAnyKind_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("second item, other case") << QStringLiteral("Other,TAX") << true;
        QTest::newRow("none of them") << QStringLiteral("Other,Notes") << false;
        QTest::newRow("first item") << QStringLiteral("annual") << true;
    }

    void hasAnyKind()
    {
        QFETCH(QString, kinds);
        QFETCH(bool, expected);
        // The stream has the kinds Annual and Tax, and the argument is a comma list of its own.
        // One common item is enough and case is ignored, so "Other,TAX" matches by its second
        // item; an empty list matches nothing.
        TDGDStream stream(QStringLiteral("Annual,Tax"), nullptr, false, false, QString());
        QCOMPARE(stream.HasAnyKind(kinds), expected);
    }
};

VN_TEST_CLASS(TstDgdStream);
#include "tst_DgdStream.moc"
