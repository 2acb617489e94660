/*
 * Writes, reads back and resolves document builder models, partly stream by stream through
 * TReadEntry and partly through a whole group file on disk. A reading test hands over the
 * information first, then the streams by number, and calls EndLoad last, after which the model can
 * be found in the manager. Other tests put the builder and word-processor managers into one
 * storage unit and check what passes between them: address lookups and the deletion of generated
 * documents. Factories, creators and storage units are shared by the whole program, so the class
 * enters its own before the first test and the tests remove the units they add.
 */
#include "BuilderTestModels.h"
#include "common/TestSupport.h"
#include "docgen/TemplateTestFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdHistory.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/StyleModelManager.h"
#include "docgen/Templates.h"
#include "platform/XmlDom.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WordprocLibrary.h"

#include <QBuffer>
#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

using namespace buildertest;

namespace {

// A builder attribute that keeps the bytes it reads.
class BuilderTestAttribute : public IDocumentBuilderAttribute
{
public:
    explicit BuilderTestAttribute(const QString& id) : m_id(id) {}
    QString GetId() const override { return m_id; }
    // The bytes stay as they came, so a test can tell which stream of the entry the reader handed
    // to the attribute.
    void LoadFromStream(const QByteArray& data) override { bytes = data; }
    // Returns a value even when there are no bytes, so an empty attribute is not mistaken for one
    // without a stream.
    std::optional<QByteArray> GetStream() const override { return bytes; }
    QByteArray bytes;

private:
    QString m_id;
};

class BuilderTestAttributeCreator : public IDocumentBuilderAttributeCreator
{
public:
    // Answers whatever id it is asked for; the tests reach it through the name "ba" under which
    // initTestCase enters it.
    std::shared_ptr<IDocumentBuilderAttribute> CreateAttribute(const QString& id) override
    {
        return std::make_shared<BuilderTestAttribute>(id);
    }
};

std::unique_ptr<QIODevice> BuilderReadBuffer(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    // The data must be set before the buffer is opened, because QBuffer ignores setData while it
    // is open. The buffer holds its own copy, so the caller's array need not live on.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// The information and the streams of a model entry as they would be written.
struct BuilderWritten
{
    QString info;
    // Kept in the order of writing, so the index is the stream number that ReadStream takes.
    QList<QByteArray> streams;
};

BuilderWritten BuilderWrittenEntry(TDocumentBuilderModel& model)
{
    BuilderWritten written;
    TWriteSettings settings;
    // The information is written after the streams, once the rows have added their extended data.
    for (auto stream = model.FirstStream(settings); stream; stream = model.NextStream(settings))
        written.streams << stream->readAll();
    vn::XmlDocument document;
    model.WriteInfo(document.CreateDocumentElement(QStringLiteral("info")), settings);
    written.info = QString::fromUtf8(document.Save());
    return written;
}

// Holds exactly one version, so a model that took the stream as its history ends up with 1 version
// and one that passed it over with 0.
QByteArray BuilderHistoryBytes(const QString& nodeId)
{
    TDgdHistory history;
    TDgdHistory::TVersion version;
    version.NodeId = nodeId;
    version.Version = QStringLiteral("1.2");
    version.Major = 1;
    version.Minor = 2;
    history.AddVersion(version);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    history.SaveToStream(buffer);
    return buffer.data();
}

// Writes a 32-bit length, the version text without a terminator, the model id and, where given,
// the language. Version "2" with model 4 and language 1033 gives 01 00 00 00, 32, 04 00 00 00, 09
// 04 00 00, which is 13 bytes; without the language it is 9.
QByteArray BuilderAttributeStream(const QByteArray& version, qint32 modelId, std::optional<qint32> language)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, and the result is compared byte for
    // byte with what the attribute saves.
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(version.size());
    out.writeRawData(version.constData(), int(version.size()));
    out << modelId;
    if (language)
        out << *language;
    return bytes;
}

// A word-processor document marked as made from the builder model.
void AddGeneratedDocument(TWordProcessorModelManager& documents, qint32 documentId, qint32 modelId)
{
    auto attribute = std::make_shared<TDocumentBuilderWordProcessorAttribute>();
    // This id is the link back to the builder: deleting the builder with it takes the document
    // along.
    attribute->ModelId = modelId;
    attribute->Language = kSv;
    documents.GetOrCreateModel(documentId, QString()).Attributes().push_back(attribute);
}

// Lists the ids in the manager's own order, so a comparison with the result checks the order as
// well.
QList<qint32> DocumentIds(TWordProcessorModelManager& documents)
{
    QList<qint32> ids;
    for (int i = 0; i < documents.GetModelCount(); ++i)
        ids << documents.GetModel(i)->DocumentId();
    return ids;
}

} // namespace

class TstDocumentBuilderModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registers only when the entry type is not known yet. cleanupTestCase has no counterpart
        // to this step and leaves the type registered.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        RegisterDGDStyleModelManager();
        RegisterWordproc();
        RegisterDocgen();
        GetDocumentBuilderAttributeFactory().Creators.push_back(
            {QStringLiteral("ba"), std::make_shared<BuilderTestAttributeCreator>()});
    }
    void cleanupTestCase()
    {
        // The creators go first, then the registrations in the reverse order of initTestCase.
        // clear() empties the whole list, not just the "ba" entry.
        GetDocumentBuilderAttributeFactory().Creators.clear();
        UnregisterDocgen();
        UnregisterWordproc();
        UnregisterDGDStyleModelManager();
    }

    // "storagestart" tells where extended data and attributes begin; without it (older files)
    // stream 3 is already the first of them and no history is read.
    void storageStartPlacesTheStreams_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("versions");
        QTest::addColumn<QByteArray>("attribute");
        const QByteArray history = BuilderHistoryBytes(QStringLiteral("{N}"));
        // With storagestart 4, stream 3 is the history and stream 4 the first attribute. The
        // second row has the same start but no history flag, so stream 3 is passed over and 0
        // versions remain.
        QTest::newRow("current") << QStringLiteral("storagestart=4 history=1") << 1 << QByteArray("ATTR");
        QTest::newRow("no history flag") << QStringLiteral("storagestart=4") << 0 << QByteArray("ATTR");
        // Here the attribute begins at stream 3 and therefore receives the history bytes as its
        // own data; "ATTR" in stream 4 finds no further attribute to go to.
        QTest::newRow("older file") << QString() << 0 << history;
    }
    void storageStartPlacesTheStreams()
    {
        QFETCH(QString, flags);
        QFETCH(int, versions);
        QFETCH(QByteArray, attribute);
        auto source = std::make_shared<TDocumentBuilderModelManager>();
        TDocumentBuilderModel& original = AddTwoLanguageBuilder(*source, 3, QStringLiteral("DBD_STUB3"));
        const BuilderWritten written = BuilderWrittenEntry(original);

        auto manager = std::make_shared<TDocumentBuilderModelManager>();
        vn::XmlDocument document;
        vn::XmlNode info = document.CreateDocumentElement(QStringLiteral("info"));
        info.SetAttribute(QStringLiteral("ID"), QStringLiteral("3"));
        // Each "name=value" part becomes an attribute of the information element. An empty text
        // yields no parts, which gives the older form without storagestart and history.
        for (const QString& flag : flags.split(u' ', Qt::SkipEmptyParts))
            info.SetAttribute(flag.section(u'=', 0, 0), flag.section(u'=', 1));
        // Differs from the "Builder 3" of the source model, so the title checked below can only
        // have come from this element.
        info.AppendElement(QStringLiteral("title")).SetText(QStringLiteral("Årsredovisning"));
        info.AppendElement(QStringLiteral("attributes")).SetText(QStringLiteral("ba"));
        TDocumentBuilderModel::TReadEntry entry(TXMLEntryType(), nullptr);
        // The information has to be read before the streams, because storagestart, the history
        // flag and the attribute list decide what the later streams are taken for.
        entry.ReadInfo(info);
        // The index is the stream number: 0 and 1 are real streams of the source model, 2 is
        // empty, 3 holds a history and 4 the attribute's bytes. The files are the same in every
        // row, so different results come from the flags alone.
        const QList<QByteArray> files = {written.streams[0], written.streams[1], QByteArray(),
                                         BuilderHistoryBytes(QStringLiteral("{N}")), QByteArray("ATTR")};
        for (int i = 0; i < files.size(); ++i) {
            std::unique_ptr<QIODevice> stream = BuilderReadBuffer(files[i]);
            entry.ReadStream(stream, i, static_cast<TObject*>(manager.get()));
        }
        entry.EndLoad(static_cast<TObject*>(manager.get()));

        TDocumentBuilderModel* model = manager->FindModel(3);
        QVERIFY(model);
        QCOMPARE(model->Title, QStringLiteral("Årsredovisning"));
        QCOMPARE(int(model->History().Versions().size()), versions);
        QCOMPARE(model->Attributes().size(), size_t(1));
        QCOMPARE(static_cast<BuilderTestAttribute*>(model->Attributes()[0].get())->bytes, attribute);
        QCOMPARE(BuilderRowCaptions(model->GetRows().RootRow()),
                 (QStringList{QStringLiteral("Introduction"), QStringLiteral("Signatures")}));
        manager->Close();
        source->Close();
    }

    // Four streams plus one per attribute; the data-file name only with template metadata, and
    // "data.dbd" when reading metadata without it.
    void savingWritesTheEntry_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::newRow("no template") << false;
        QTest::newRow("template") << true;
    }
    void savingWritesTheEntry()
    {
        QFETCH(bool, withTemplate);
        auto manager = std::make_shared<TDocumentBuilderModelManager>();
        TDocumentBuilderModel& model = AddTwoLanguageBuilder(*manager, 9, QStringLiteral("DBD_STUB9"));
        auto attribute = std::make_shared<BuilderTestAttribute>(QStringLiteral("ba"));
        attribute->bytes = "kept";
        model.Attributes().push_back(attribute);
        if (withTemplate) {
            auto metadata = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QStringLiteral("/mal/Bygger.dgt"));
            metadata->Name = QStringLiteral("Bygger");
            model.SetTemplateMetadata(std::move(metadata));
            model.DataFileName = QStringLiteral("rows.dbd");
        }
        const BuilderWritten written = BuilderWrittenEntry(model);
        // Streams 0 to 3 are there for every model and the single attribute follows as stream 4,
        // which is the number that storagestart states.
        QCOMPARE(written.streams.size(), 5);
        QCOMPARE(written.streams[4], QByteArray("kept"));
        QVERIFY(written.info.contains(QStringLiteral("storagestart=\"4\"")));
        QVERIFY(written.info.contains(QStringLiteral("history=\"1\"")));
        QVERIFY(written.info.contains(QStringLiteral("<external_address>DBD_STUB9</external_address>")));
        QVERIFY(written.info.contains(QStringLiteral("<attributes>ba</attributes>")));
        // The element must be there with a template and be absent without one, so the flag of the
        // row serves as the expected value.
        QCOMPARE(written.info.contains(QStringLiteral("<DataFileName_In_MetaData>rows.dbd</DataFileName_In_MetaData>")),
                 withTemplate);

        // Read back without the element: the default name.
        vn::XmlDocument document;
        // This information holds the id alone, and only streams 0 to 2 are read. Template metadata
        // found afterwards must therefore come from one of those three.
        document.CreateDocumentElement(QStringLiteral("info")).SetAttribute(QStringLiteral("ID"), QStringLiteral("9"));
        auto reader = std::make_shared<TDocumentBuilderModelManager>();
        TDocumentBuilderModel::TReadEntry entry(TXMLEntryType(), nullptr);
        entry.ReadInfo(document.DocumentElement());
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<QIODevice> stream = BuilderReadBuffer(written.streams[i]);
            entry.ReadStream(stream, i, static_cast<TObject*>(reader.get()));
        }
        entry.EndLoad(static_cast<TObject*>(reader.get()));
        TDocumentBuilderModel* read = reader->FindModel(9);
        QCOMPARE(read->TemplateMetadata() != nullptr, withTemplate);
        // The writer held "rows.dbd", but that name travels in the information and not in the
        // streams, so the reader falls back to its default.
        if (withTemplate)
            QCOMPARE(read->DataFileName, QStringLiteral("data.dbd"));
        reader->Close();
        manager->Close();
    }

    // A group file with a word-processor document and a builder opens with everything as saved.
    void groupFileRoundTrips()
    {
        QTemporaryDir dir;
        // The units get a pointer to this platform, so it is declared ahead of them and lives
        // until the last one is removed.
        BuilderTestPlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        const QString path = dir.filePath(QStringLiteral("group.vtr"));
        BuilderWritten written;
        {
            TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
            auto builders = unit->GetModelManager<TDocumentBuilderModelManager>();
            TDocumentBuilderModel& model = AddTwoLanguageBuilder(*builders, 1, QStringLiteral("DBD_STUB1"));
            // The temporary buffer lives until the end of the full expression, so it is still open
            // while the history reads from it.
            model.History().LoadFromStream(*BuilderReadBuffer(BuilderHistoryBytes(QStringLiteral("{N}"))));
            AddGeneratedDocument(*unit->GetModelManager<TWordProcessorModelManager>(), 5, 1);
            TStorageMetaData metaData;
            SaveStorage({StorageObjectOf(*unit)}, metaData, path, nullptr, nullptr);
            // Taken before the unit is removed, as the state with which the reloaded model is
            // compared.
            written = BuilderWrittenEntry(model);
            units.RemoveStorageUnit(unit->Id());
        }
        // A new unit with nothing in it yet, so what is found below has come out of the file.
        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        LoadStorage(path, nullptr, static_cast<TObject*>(unit));
        // Uses FindModelManager because GetModelManager delivers a manager for a new unit too and
        // would hide that loading had made none.
        auto builders = unit->FindModelManager<TDocumentBuilderModelManager>();
        QVERIFY(builders);
        TDocumentBuilderModel* model = builders->FindModel(1);
        QVERIFY(model);
        QCOMPARE(model->Title, QStringLiteral("Builder 1"));
        QCOMPARE(model->GetRows().Languages, (std::vector<int>{kSv, kEn}));
        QCOMPARE(model->History().Versions().size(), size_t(1));
        const BuilderWritten again = BuilderWrittenEntry(*model);
        QCOMPARE(again.info, written.info);
        // The comparison starts at index 1; stream 0 takes no part in it. The remaining streams
        // must agree byte for byte.
        QCOMPARE(again.streams.mid(1), written.streams.mid(1));
        auto documents = unit->FindModelManager<TWordProcessorModelManager>();
        QCOMPARE(DocumentIds(*documents), QList<qint32>{5});
        const auto* attribute = dynamic_cast<TDocumentBuilderWordProcessorAttribute*>(
            documents->FindModel(5)->FindAttribute(kDocumentBuilderAttributeId).get());
        QVERIFY(attribute);
        QCOMPARE(attribute->ModelId, 1);
        QCOMPARE(attribute->Language, kSv);
        units.RemoveStorageUnit(unit->Id());
    }

    // Only "DBD_STUB" addresses are answered, by the last model that bears the address; the
    // word-processor documents reach the builder through their manager.
    void externalAddressesResolve_data()
    {
        QTest::addColumn<QString>("address");
        // The id of the model that should answer, or 0 for no answer.
        QTest::addColumn<int>("expected");
        QTest::newRow("shared stub: the later model") << QStringLiteral("DBD_STUB7") << 2;
        QTest::newRow("own stub") << QStringLiteral("DBD_STUB8") << 3;
        // Model 4 does bear this address, but without the prefix it is not answered.
        QTest::newRow("no stub prefix") << QStringLiteral("RAPPORT") << 0;
        QTest::newRow("prefix not at the start") << QStringLiteral("xDBD_STUB7") << 0;
        QTest::newRow("unknown stub") << QStringLiteral("DBD_STUB9") << 0;
    }
    void externalAddressesResolve()
    {
        QFETCH(QString, address);
        QFETCH(int, expected);
        BuilderTestPlatform platform;
        TZOLStorageUnit* unit = GetZOLStorageUnitManager().AddStorageUnit(&platform);
        auto builders = unit->GetModelManager<TDocumentBuilderModelManager>();
        builders->GetOrCreateModel(1).ExternalAddress = QStringLiteral("DBD_STUB7");
        builders->GetOrCreateModel(2).ExternalAddress = QStringLiteral("DBD_STUB7");
        builders->GetOrCreateModel(3).ExternalAddress = QStringLiteral("DBD_STUB8");
        builders->GetOrCreateModel(4).ExternalAddress = QStringLiteral("RAPPORT");
        const auto answer = builders->GetExternalGroupSettings(address);
        // 0 can stand for no answer because the models here are numbered from 1.
        QCOMPARE(answer ? dynamic_cast<TDocumentBuilderModel*>(answer.get())->Id() : 0, expected);
        // Nothing in this test has asked for the document manager before. It must be found in the
        // unit all the same and lead to the same builder as the direct call.
        auto documents = unit->FindModelManager<TWordProcessorModelManager>();
        QVERIFY(documents);
        const auto viaDocuments = std::dynamic_pointer_cast<TDocumentBuilderModel>(
            documents->GetExternalGroupSource(nullptr, address));
        QCOMPARE(viaDocuments ? viaDocuments->Id() : 0, expected);
        GetZOLStorageUnitManager().RemoveStorageUnit(unit->Id());
    }

    // Deleting a builder deletes the documents made from it; closing the builder manager keeps
    // every document and stops answering addresses.
    void generatedDocumentsGoOnlyWithTheirBuilder()
    {
        BuilderTestPlatform platform;
        TZOLStorageUnit* unit = GetZOLStorageUnitManager().AddStorageUnit(&platform);
        auto builders = unit->GetModelManager<TDocumentBuilderModelManager>();
        builders->GetOrCreateModel(1).ExternalAddress = QStringLiteral("DBD_STUB1");
        builders->GetOrCreateModel(2);
        auto documents = unit->GetModelManager<TWordProcessorModelManager>();
        // Documents 10 and 12 belong to builder 1 and document 11 to builder 2, while 13 bears no
        // builder attribute. Deleting builder 1 must therefore leave 11 and 13.
        AddGeneratedDocument(*documents, 10, 1);
        AddGeneratedDocument(*documents, 11, 2);
        AddGeneratedDocument(*documents, 12, 1);
        documents->GetOrCreateModel(13, QString());

        builders->DeleteModel(1);
        QCOMPARE(DocumentIds(*documents), (QList<qint32>{11, 13}));
        // Builder 1 is made again so that its address is answered once more. Without this the last
        // check would pass even if removing the manager changed nothing.
        builders->GetOrCreateModel(1).ExternalAddress = QStringLiteral("DBD_STUB1");
        QVERIFY(documents->GetExternalGroupSource(nullptr, QStringLiteral("DBD_STUB1")));

        // Builder 2 goes with its manager here, yet its document 11 has to stay: only DeleteModel
        // takes documents along.
        unit->RemoveModelManager(typeid(TDocumentBuilderModelManager));
        QCOMPARE(DocumentIds(*documents), (QList<qint32>{11, 13}));
        QVERIFY(!documents->GetExternalGroupSource(nullptr, QStringLiteral("DBD_STUB1")));
        GetZOLStorageUnitManager().RemoveStorageUnit(unit->Id());
    }

    void attributeStreamVersions_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("version 2 stores the language") << BuilderAttributeStream("2", 4, kEn) << kEn << QString();
        // The stream ends after the model id, so the language must come from the program, which
        // the test sets to 1044. The row above expects 1033 under the same setting, which tells a
        // stored language from a filled-in one.
        QTest::newRow("version 1: the program's language") << BuilderAttributeStream("1", 4, std::nullopt) << 1044
                                                           << QString();
        // The 0 is not compared with anything, because the test ends once the error text has been
        // checked.
        QTest::newRow("empty version") << BuilderAttributeStream("", 4, std::nullopt) << 0
                                       << QStringLiteral("'' is not a valid integer value");
    }
    void attributeStreamVersions()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, language);
        QFETCH(QString, error);
        // The language is a setting of the whole program, so the old one is kept and put back
        // right after loading, before the results are compared.
        const int programLanguage = GetZOLGlobal().Language();
        GetZOLGlobal().SetLanguage(1044);
        const auto attribute = CreateAttribute(kDocumentBuilderAttributeId);
        QVERIFY(attribute);
        // RaisedText catches the error of the empty version, so the line that restores the
        // language is still reached.
        const QString raised = vntest::RaisedText([&] { attribute->LoadFromStream(stream); });
        GetZOLGlobal().SetLanguage(programLanguage);
        QCOMPARE(raised, error);
        if (!error.isEmpty())
            return;
        const auto* builderAttribute = static_cast<TDocumentBuilderWordProcessorAttribute*>(attribute.get());
        QCOMPARE(builderAttribute->ModelId, 4);
        QCOMPARE(builderAttribute->Language, language);
        // Both rows save as version 2. The 9 bytes of the version 1 stream come back as 13, now
        // with the language written out.
        QCOMPARE(*attribute->SaveToStream(), BuilderAttributeStream("2", 4, language));
        QVERIFY(!CreateAttribute(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    }

    // A template is found again by its name, then by the name it is based on; else loading fails.
    void relinkTemplatesFindsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("basedOn");
        QTest::addColumn<QString>("found");
        // Both templates exist in this row, so finding b.dgt shows that the own name goes before
        // the based-on name. In the next row no template is called "Borte", and the search goes on
        // to "Standard" in s.dgt.
        QTest::newRow("by name") << QStringLiteral("Bygger") << QStringLiteral("Standard") << QStringLiteral("b.dgt");
        QTest::newRow("by based-on name") << QStringLiteral("Borte") << QStringLiteral("Standard")
                                          << QStringLiteral("s.dgt");
        QTest::newRow("nowhere") << QStringLiteral("Borte") << QStringLiteral("Ukjent") << QString();
    }
    void relinkTemplatesFindsByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, basedOn);
        QFETCH(QString, found);
        QTemporaryDir dir;
        const QString folder = QDir::toNativeSeparators(dir.path()) + QDir::separator();
        templatetest::WriteTemplate(dir.filePath(QStringLiteral("b.dgt")),
                                    {QStringLiteral("Bygger"), QStringLiteral("Bygger"), tsSystem, QStringLiteral("DBD")});
        templatetest::WriteTemplate(dir.filePath(QStringLiteral("s.dgt")),
                                    {QStringLiteral("Standard"), QStringLiteral("Standard"), tsSystem, QStringLiteral("DBD")});
        auto manager = std::make_shared<TDocumentBuilderModelManager>();
        // This callback and the next refer to local variables, so they may run only while this
        // method is active; RelinkTemplates is called before it ends.
        manager->Settings().OnGetTemplateFolders = [&](QString& folders) { folders = folder; };
        QStringList checked;
        manager->Settings().OnCheckModel = [&](TDocumentBuilderModel* model) { checked << model->Title; };
        // Has no template metadata, so it is checked like the other model but needs no template to
        // be found.
        manager->GetOrCreateModel(1).Title = QStringLiteral("plain");
        TDocumentBuilderModel& model = manager->GetOrCreateModel(2);
        model.Title = QStringLiteral("templated");
        // The stored path is neither of the two files written above, which leaves the names as the
        // way to a template.
        auto metadata = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QStringLiteral("/borte/x.dgt"));
        metadata->Name = name;
        metadata->BasedOnName = basedOn;
        metadata->Description = QStringLiteral("Årsredovisning");
        metadata->TemplateType = QStringLiteral("DBD");
        model.SetTemplateMetadata(std::move(metadata));

        const QString raised = vntest::RaisedText([&] { manager->RelinkTemplates(); });
        // This holds in the failing row too: both models have been checked although the search for
        // the second one's template raises an error.
        QCOMPARE(checked, (QStringList{QStringLiteral("plain"), QStringLiteral("templated")}));
        if (found.isEmpty()) {
            // The message is made from the description and the based-on name; the template's own
            // name "Borte" does not appear in it.
            QCOMPARE(raised, QStringLiteral("Can not find document template Årsredovisning, based on Ukjent"));
        } else {
            QCOMPARE(raised, QString());
            QCOMPARE(QFileInfo(model.TemplateMetadata()->FileName()).fileName(), found);
        }
        manager->Close();
    }

    // The template's version of the nodes comes out of the data file inside the template.
    void templateFileIsExtracted()
    {
        QTemporaryDir dir;
        const QString dataFile = dir.filePath(QStringLiteral("data.zip"));
        WriteZipEntries(dataFile, {{QStringLiteral("rows.dgd"), QByteArray("template nodes")}});
        const QString templateFile = dir.filePath(QStringLiteral("b.dgt"));
        // The bytes of the archive become the entry data.dbd of the template, so the nodes lie two
        // levels deep: rows.dgd inside data.dbd inside b.dgt.
        templatetest::WriteTemplate(templateFile, {QStringLiteral("Bygger"), QStringLiteral("Bygger")},
                                    {{QStringLiteral("data.dbd"), vntest::FileBytes(dataFile)}});
        auto manager = std::make_shared<TDocumentBuilderModelManager>();
        TDocumentBuilderModel& model = manager->GetOrCreateModel(1);
        bool deleteAfterUse = false;
        // Starts with a text so that the check below proves the call empties the name when the
        // model has no template.
        QString fileName = QStringLiteral("stale");
        model.GetTemplateFile(deleteAfterUse, fileName);
        QVERIFY(fileName.isEmpty());
        QVERIFY(!model.HasTemplate(QString()));
        model.SetTemplateMetadata(std::make_unique<TTemplateMetadata>(kTemplateFileKind, templateFile));
        model.GetTemplateFile(QString(), deleteAfterUse, fileName);
        // The nodes were unpacked into a file of their own, and the flag passes the duty to delete
        // it to the caller, as this test does after reading it.
        QVERIFY(deleteAfterUse);
        QCOMPARE(vntest::FileBytes(fileName), QByteArray("template nodes"));
        QFile::remove(fileName);
        manager->Close();
    }
};

VN_TEST_CLASS(TstDocumentBuilderModel);
#include "tst_DocumentBuilderModel.moc"
