/*
 * Checks how module forms are created, filled, read back and stored, from field access by page,
 * instance and field number up to saving and loading a document. Small byte helpers build stored
 * form records by hand, so each read test knows which byte stands where. Those bytes go to the
 * readers either directly through a QBuffer or, wrapped as a storage entry, through a saved
 * document. Most tests start from a fixture with one open root whose module is current, because
 * many of the procedures called take no root and work on the current one. Process-wide settings,
 * such as the history store and the running conversion, are put back by scope guards even when a
 * check fails.
 */
#include "FeModuleTestSupport.h"

#include "framework/DefaultStorageManager.h"
#include "framework/SeStartup.h"
#include "dc/FeConvert.h"
#include "dc/FeDocumentNavigator.h"
#include "dc/FeFieldProcedures.h"
#include "dc/FeForm.h"
#include "dc/FePage.h"
#include "framework/legacy/ListField.h"
#include "framework/ui/HistCollection.h"
#include "System/Base/storage/ZipStorage.h"

#include <QBuffer>
#include <QTest>
#include <QScopeGuard>

#include "System/Base/ZolGlobal.h"
#include "dc/FeLegacyConversion.h"

using namespace fetest;

namespace {

// A form FEM of instance 2 in the module of a new root, the root and module current.
struct ModuleFixture
{
    // The order matters: the root is selected before its module is made, and the module is made
    // current before the form is asked for. Calls such as FeSetNumber(1, 2, ...) name neither root
    // nor module and depend on this selection.
    ModuleFixture() : app(NewModuleApp())
    {
        root = dynamic_cast<ModuleRoot*>(app->OpenNewRoot());
        SelectRootById(root->RootId());
        module = dynamic_cast<TModule*>(root->EnsureModule(kModule));
        root->SetCurrentModule(module);
        form = root->FindOrCreateForm(QStringLiteral("FEM"), 2);
    }
    // Owns the application. The three raw pointers below are borrowed, and a test that closes the
    // fixture's root does not touch them afterwards.
    std::unique_ptr<dctest::TestBaseApp> app;
    ModuleRoot* root = nullptr;
    TModule* module = nullptr;
    TForm* form = nullptr;
};

// Takes ints so that values above 127, such as 0xFE, can be listed without narrowing errors; each
// one is cut to its low 8 bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += char(value);
    return bytes;
}

// Four bytes with the lowest first, whatever the host's byte order: 44 becomes 2C 00 00 00. The
// damage tests rely on this when they change a length through its first byte.
QByteArray Int32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// The eight bytes of the number, also lowest first, which is the value size the form record
// announces with its 8.
QByteArray Double(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<double>(value, bytes.data());
    return bytes;
}

// A name as a short string in a field of `size` bytes.
QByteArray Name(const char* text, int size)
{
    // The first byte holds the length, the text follows and the rest stays zero: Name("FEB", 5)
    // gives 03 F E B 00. The text may have at most size - 1 characters, since replace() would
    // otherwise lengthen the field and shift whatever follows. "XXXX" in 5 bytes just fits.
    QByteArray field(size, '\0');
    field[0] = char(qstrlen(text));
    field.replace(1, int(qstrlen(text)), text);
    return field;
}

// A form record of FEB instance 2 holding 42 in field 1 of page 3, in the layout of a version.
QByteArray FebRecord(int version, int instance = 2)
{
    // Width of the name fields by version: 5 bytes below 512, 16 from 512 to 776, 19 from 777 on.
    // The tests that append a closing "ZZZZ" name must use the same width.
    const int nameSize = version >= 777 ? 19 : version >= 512 ? 16 : 5;
    // The two header numbers take one byte up to version 510 and two bytes after it. The high byte
    // is fixed at 0, so an instance passed here has to stay below 256.
    const auto small = [version](int value) { return version > 510 ? Bytes({value, 0}) : Bytes({value}); };
    QByteArray body = Bytes({3}); // form flags
    body += Bytes({3}) + (version > 507 ? Bytes({0, 0}) : Bytes({0})); // page 3, current field
    body += Int32(1) + Bytes({64, 0x04, 8}) + Double(42); // field 1: number record, visible, 8 bytes
    // Field number 0 comes where the next field number would stand, followed by two fixed bytes
    // and a last name. For version 1104 the body is 1 + 3 + 4 + 3 + 8 + 4 + 2 + 19 = 44 bytes, for
    // version 500 it is 29.
    body += Int32(0) + Bytes({0xFE, 0xFF}) + Name("XXXX", nameSize);
    // The header goes before the body because it carries the body's length. From version 777 on it
    // is 19 + 2 + 2 + 1 + 1 + 4 = 29 bytes, which puts the kind at offset 24, the length at 25 and
    // the body at 29. Tests that patch single bytes count on these offsets.
    QByteArray record = Name("FEB", nameSize) + small(instance) + small(0);
    if (version >= 509)
        record += Bytes({0});
    // The kind byte 1 marks the record as one to be read; a record with 3 here is passed over by
    // the length that follows.
    record += Bytes({1}) + Int32(std::uint32_t(body.size())) + body;
    return record;
}

// Notes what a running conversion is handed while module forms are read.
class RecordingLegacyConversion : public TProtoConvert, public IFeLegacyConversion
{
public:
    QStringList seen;
    bool BeginLegacyInstance(const QString& formId, int instance, int enclosureNumber, std::uint8_t flag) override
    {
        seen << QStringLiteral("instance %1 %2 %3 %4").arg(formId).arg(instance).arg(enclosureNumber).arg(flag);
        return true;
    }
    void ConvertLegacyValue(QChar module, const QString& formId, const QString& text, double number, std::uint8_t,
                            int type, std::uint32_t field, int instance, std::int32_t pageKey, std::uint8_t page) override
    {
        // Text and number stand together without a blank, so a number record with an empty text
        // reads "42". The unnamed byte argument is not recorded.
        seen << QStringLiteral("value %1 %2 %3%4 %5 %6 %7 %8 %9")
                    .arg(module).arg(formId, text).arg(number).arg(type).arg(field).arg(instance).arg(pageKey).arg(page);
    }
};

// An "FE_FORM" entry of FEB instance 2 holding the bytes given.
class RawFormEntry : public IStorageWriteEntry
{
public:
    explicit RawFormEntry(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QString GetEntryType() const override { return QStringLiteral("FE_FORM"); }
    QString GetDescription() const override { return QStringLiteral("FE Form Data"); }
    bool HasStreams() override { return true; }
    // Each call hands out a new buffer placed at the start of the bytes, and the caller owns it.
    // There is just this one stream, so NextStream answers null at once.
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override
    {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(m_bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings&) override
    {
        // These attributes name the same form, instance and group as the record FebRecord() builds
        // by default. Change both together, or the entry and its content will disagree.
        info.SetAttribute(QStringLiteral("ModuleID"), QStringLiteral("A"));
        info.SetAttribute(QStringLiteral("FormID"), QStringLiteral("FEB"));
        info.SetAttribute(QStringLiteral("MultNo"), QStringLiteral("2"));
        info.SetAttribute(QStringLiteral("Group"), QStringLiteral("0"));
    }
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    QByteArray m_bytes;
};

// A module root that stores one more form entry of the bytes given.
class RootWithRawForm : public ModuleRoot
{
public:
    void CollectStorageEntries(IStorageWriteManager* collector) override
    {
        // The root's own entries go first and the raw one is added after them. The base call is
        // made even for a null collector; only the extra entry depends on having one.
        ModuleRoot::CollectStorageEntries(collector);
        // The entry lives on the stack and is gone when this method returns, so it can serve only
        // for the duration of WriteEntry().
        RawFormEntry entry(bytes);
        if (collector)
            collector->WriteEntry(entry, TXMLEntryType());
    }
    // Has to be set before the document is saved; the test does so in its root maker, right after
    // construction.
    QByteArray bytes;
};

// A module whose forms live for the session only.
class PassingModule : public TModule
{
public:
    using TModule::TModule;
    // This one answer has two effects the tests look at: the root reports the module as read-only,
    // and its forms are not found again after saving and loading.
    bool IsPersistent() override { return false; }
};

// Gives a PassingModule for whatever module number is asked, so no module of such a root reaches
// the file with its forms.
class PassingModuleRoot : public TFeRoot
{
protected:
    std::unique_ptr<TResMod> CreateModule(int number) override { return std::make_unique<PassingModule>(number, 10); }
};

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each of its data rows, so
// no row sees forms or settings left in the environment by another. A fixture is local to its test
// and is therefore destroyed before the environment it was built in.
class TstFeModules : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<ModuleEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void aModuleFormComesBackFromTheFileWithEveryFieldType()
    {
        QString file;
        {
            ModuleFixture fixture;
            QVERIFY(fixture.form);
            TModule& module = *fixture.module;
            // The setters take page, instance, a flag, the value and, last, the field number,
            // while the getters take page, instance and field. Page and instance are both small
            // numbers here, so swapping them would still compile.
            module.SetNumber(1, 2, true, 1234, 1);
            module.SetText(1, 2, true, QStringLiteral("Årsregnskap"), 2);
            module.SetDate(1, 2, true, TLegacyDate{2031, 11, 17}, 3);
            module.SetMemo(1, 2, QStringLiteral("Første linje\r\nandre linje"), 4);
            module.SetToggle(1, 2, true, 1, 5);
            module.SetNumber(1, 2, false, 2.75, 9);
            module.SetNumber(2, 2, false, 10, 10 | RowToFieldRef(1));
            // Row 2 is written through field 11 alone. Field 10 holds a value in row 1 only, yet
            // it must report two rows after loading, because both fields are columns of one
            // endless group.
            module.SetText(2, 2, false, QStringLiteral("rad to"), 11 | RowToFieldRef(2));
            module.SetNumber(2, 2, false, -7, 12);
            fixture.form->SetGroup(4);
            file = vn::EnsureTempRootDir() + QStringLiteral("/Modules.vtr");
            QVERIFY(TDefaultStorageManager::SaveDocument(fixture.root, file));
            // The root is closed before loading, so the values checked below can come only from
            // the file.
            fixture.app->CloseRoot(fixture.root->RootId());

            auto* reopened = dynamic_cast<ModuleRoot*>(LoadDocumentFile(file, false));
            QVERIFY(reopened);
            auto* again = dynamic_cast<TModule*>(reopened->ModuleByNumber(kModule));
            QVERIFY(again);
            TForm* form = again->FindForm(QStringLiteral("FEM"), 2);
            QVERIFY(form);
            QCOMPARE(form->Group(), std::uint8_t(4));
            QCOMPARE(again->GetNumber(1, 2, 1), 1234.0);
            QCOMPARE(again->GetText(1, 2, 2), QStringLiteral("Årsregnskap"));
            const TLegacyDate date = again->GetDate(1, 2, 3);
            QCOMPARE(QList<int>({date.Year, date.Month, date.Day}), QList<int>({2031, 11, 17}));
            QCOMPARE(again->GetMemo(1, 2, 1000, 4), QStringLiteral("Første linje\r\nandre linje"));
            QCOMPARE(again->GetToggle(1, 2, 5), std::uint8_t(1));
            // Toggle 7 was never set, and it must come back as 0 rather than take over the 1 of
            // toggle 5.
            QCOMPARE(again->GetToggle(1, 2, 7), std::uint8_t(0));
            QCOMPARE(again->GetNumber(1, 2, 9), 2.75);
            QCOMPARE(again->GetNumber(2, 2, 10 | RowToFieldRef(1)), 10.0);
            QCOMPARE(again->GetText(2, 2, 11 | RowToFieldRef(2)), QStringLiteral("rad to"));
            QCOMPARE(again->GetNumber(2, 2, 12), -7.0);
            QCOMPARE(again->FindPage(2, 2)->FindField(10)->RowCount(), 2);
        }
    }

    void aDocumentOfARootWithoutModulesPassesTheModuleEntriesOver()
    {
        ModuleFixture fixture;
        fixture.module->SetNumber(1, 2, false, 5, 1);
        const QString file = vn::EnsureTempRootDir() + QStringLiteral("/Plain.vtr");
        QVERIFY(TDefaultStorageManager::SaveDocument(fixture.root, file));
        fixture.app->CloseRoot(fixture.root->RootId());
        // Loading builds its root through rootMaker, so changing the maker between saving and
        // loading opens the same file with another kind of root. This one has no module to receive
        // the stored form entries.
        fixture.app->rootMaker = [] { return std::make_unique<TFeRoot>(); };
        auto* reopened = dynamic_cast<TFeRoot*>(LoadDocumentFile(file, false));
        QVERIFY(reopened);
        QVERIFY(!reopened->ModuleByNumber(kModule));
        // Passing entries over must not count as a change, or the user would be asked to save a
        // document that was merely opened.
        QVERIFY(!reopened->GetModified());
    }

    void readOnlyModules()
    {
        ModuleFixture fixture;
        QVERIFY(!fixture.root->IsModuleReadOnly(kModule));
        QVERIFY(fixture.root->IsModuleReadOnly(kModule + 1)); // the root has no such module
        fixture.app->rootMaker = [] { return std::make_unique<PassingModuleRoot>(); };
        auto* root = dynamic_cast<TFeRoot*>(fixture.app->OpenNewRoot());
        QVERIFY(root);
        SelectRootById(root->RootId());
        // Creating the form first proves that the module exists, so the read-only answer on the
        // next line comes from the module itself and not from its absence, as it did for kModule +
        // 1.
        QVERIFY(root->FindOrCreateForm(QStringLiteral("FEM"), 2));
        QVERIFY(root->IsModuleReadOnly(kModule));
        // A module that keeps nothing in the document has its forms left out of the file.
        const QString file = vn::EnsureTempRootDir() + QStringLiteral("/Passing.vtr");
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        fixture.app->CloseRoot(root->RootId());
        fixture.app->rootMaker = [] { return std::make_unique<ModuleRoot>(); };
        auto* reopened = dynamic_cast<TFeRoot*>(LoadDocumentFile(file, false));
        QVERIFY(reopened);
        auto* again = dynamic_cast<TModule*>(reopened->ModuleByNumber(kModule));
        // Either outcome is right: the module may not have been created while loading, or it
        // exists without the form.
        QVERIFY(!again || !again->FindForm(QStringLiteral("FEM"), 2));
    }

    void showFormOfModuleTakesTheFormFromItsModule()
    {
        ModuleFixture fixture;
        TRawFormRecord record;
        QVERIFY(GetRawFormRecord(QStringLiteral("FEM"), record));
        // Instance 7 is made beside the fixture's instance 2, so the checks can tell that one
        // instance is taken out of the module and the other left alone.
        QVERIFY(fixture.module->CreateForm(record, 7, 0));
        // An unknown form id must change nothing, even though its instance number matches an
        // existing form.
        fixture.root->ShowFormOfModule(QStringLiteral("NOSUCHFORM"), 7);
        QVERIFY(fixture.module->FindForm(QStringLiteral("FEM"), 7));
        fixture.root->ShowFormOfModule(QStringLiteral("FEM"), 7);
        QVERIFY(!fixture.module->FindForm(QStringLiteral("FEM"), 7));
        QVERIFY(fixture.module->FindForm(QStringLiteral("FEM"), 2));
    }

    // The root's history entries land in the program's collection, the one the input and file
    // dialogs offer again: a kind gets its entry on first use even without a text.
    void historyEntriesReachTheProgramsCollection()
    {
        ModuleFixture fixture;
        IHistoryStore* before = GetHistoryStore();
        HistCollection().Clear();
        SetHistoryStore(&HistCollection());
        // The store is shared by the whole process. A failing QVERIFY returns from the test early,
        // so only a guard makes sure that the collection is emptied and the former store set
        // again.
        auto reset = qScopeGuard([before] {
            HistCollection().Clear();
            SetHistoryStore(before);
        });
        // An empty text creates kind 7 but adds no line to it, which is why the list further down
        // holds just the one text added later.
        fixture.root->AddHistoryEntry(7, QString());
        QVERIFY(HistCollection().FindKind(7));
        QVERIFY(HistCollection().HistoryTexts(7).isEmpty());
        fixture.root->AddHistoryEntry(7, QStringLiteral("Konsern 2024"));
        fixture.root->AddHistoryEntry(3, QStringLiteral("a.vtr"));
        QCOMPARE(HistCollection().HistoryTexts(7), QStringList{QStringLiteral("Konsern 2024")});
        QCOMPARE(HistCollection().HistoryTexts(3), QStringList{QStringLiteral("a.vtr")});
    }

    void versionedFormRecords_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("500: 5-byte name, 1-byte numbers, no group") << 500;
        QTest::newRow("777: 19-byte name, 2-byte numbers, group") << 777;
        QTest::newRow("1104") << 1104;
    }
    void versionedFormRecords()
    {
        QFETCH(int, version);
        ModuleFixture fixture;
        QBuffer stream;
        // A name of "ZZZZ" ends the list of forms and one more byte follows it. The reader has to
        // consume both, otherwise atEnd() fails below.
        stream.setData(FebRecord(version) + Name("ZZZZ", version >= 777 ? 19 : version >= 512 ? 16 : 5) + Bytes({0}));
        stream.open(QIODevice::ReadOnly);
        fixture.module->ReadLegacyModule(stream, version, QStringLiteral("2021.1"), false);
        QVERIFY(stream.atEnd());
        TForm* form = fixture.module->FindForm(QStringLiteral("FEB"), 2);
        QVERIFY(form);
        QCOMPARE(fixture.module->GetNumber(3, 2, 1), 42.0);
        QCOMPARE(form->FormFlagsByte(), std::uint8_t(3));
        // Records are written in one version only, so just the row of that version can be compared
        // byte by byte with what was read.
        if (version == kFormRecordWriteVersion) {
            QBuffer written;
            written.open(QIODevice::ReadWrite);
            form->WriteRecord(written);
            QCOMPARE(written.data().toHex(), FebRecord(version).toHex());
        }
    }

    void seekingInAVersionedStream()
    {
        ModuleFixture fixture;
        QBuffer stream;
        stream.setData(FebRecord(777, 2) + FebRecord(777, 5) + Name("ZZZZ", 19));
        stream.open(QIODevice::ReadOnly);
        int instance = 5;
        int group = -1;
        // Instance 5 is the second record, so the search has to step over the whole first one. The
        // group goes in as -1 and comes back as the stored 0.
        QVERIFY(SeekForm(stream, QStringLiteral("FEB"), instance, group, 777));
        QCOMPARE(group, 0);
        // These calls build on each other: each starts where the one before left the stream, from
        // form to page to field to value. Leaving one out or reordering them would read from the
        // wrong position.
        QVERIFY(SeekPage(stream, 3, 777));
        QVERIFY(SeekField(stream, 1, 777));
        const TStoredFieldValue value = ReadFieldValue(stream, 777, 1);
        QCOMPARE(value.Type, std::uint8_t(64));
        QCOMPARE(value.Value.toDouble(), 42.0);
        stream.seek(0);
        // Instance 0 takes the first record of the form and reports which one it was, here 2.
        instance = 0;
        QVERIFY(SeekForm(stream, QStringLiteral("FEB"), instance, group, 777));
        QCOMPARE(instance, 2);
        stream.seek(0);
        // The search stops at the "ZZZZ" name. Rewinding first matters, since a search runs
        // forward from the current position.
        QVERIFY(!SeekForm(stream, QStringLiteral("FEM"), instance, group, 777));

        QBuffer blocks;
        blocks.setData(QByteArray("A") + Int32(3) + "abc" + "B" + Int32(1) + "x" + Bytes({0x14, 2}) + "vn");
        blocks.open(QIODevice::ReadOnly);
        // A block is a letter, a 4-byte length and its data. Looking for B steps over A by its
        // length of 3 and leaves the stream at the data of B.
        QVERIFY(SeekBlock(blocks, 'B'));
        QCOMPARE(blocks.read(1), QByteArray("x"));
        blocks.seek(0);
        QVERIFY(!SeekBlock(blocks, 'C'));
        // The failed search for C must stop at the signature and not run past it, as the signature
        // can still be checked from there. The stored "vn" is accepted for "VN", so case does not
        // count.
        QVERIFY(CheckSignature(blocks, QStringLiteral("VN")));
    }

    void aRecordOfAnotherKindIsPassedOverByItsLength()
    {
        ModuleFixture fixture;
        QByteArray other = FebRecord(1104);
        // The offset skips the 19-byte name, the two 2-byte numbers and the group byte, which
        // gives 24. The length stays valid, so the reader can still find the record behind this
        // one.
        other[19 + 2 + 2 + 1] = 3; // kind 3
        QBuffer stream;
        stream.setData(other + FebRecord(1104) + Name("ZZZZ", 19) + Bytes({0}));
        stream.open(QIODevice::ReadOnly);
        fixture.module->ReadLegacyModule(stream, 1104, QString(), false);
        QVERIFY(stream.atEnd());
        QCOMPARE(fixture.module->GetNumber(3, 2, 1), 42.0);
    }

    // While a conversion runs, a stored instance and its values go to it and the module creates
    // nothing; without one the same record sets the value on the module's form.
    void aRunningConversionTakesTheModuleValues()
    {
        ModuleFixture fixture;
        QBuffer stream;
        stream.setData(FebRecord(1104) + Name("ZZZZ", 19) + Bytes({0}));
        stream.open(QIODevice::ReadOnly);
        RecordingLegacyConversion conversion;
        GetZOLGlobal().SetRunningConversion(&conversion);
        // The global holds a plain pointer to a local object. The guard is declared after the
        // conversion and so runs before it is destroyed, even if a check fails on the way.
        const auto stop = qScopeGuard([] { GetZOLGlobal().SetRunningConversion(nullptr); });
        fixture.module->ReadLegacyModule(stream, 1104, QStringLiteral("2013.1"), true);
        QVERIFY(stream.atEnd());
        const QString letter(fixture.module->ModuleLetter());
        // The value line reads: number 42, type 64, field 1, instance 2, page key 1, page 3. The
        // instance must be announced before its values.
        QCOMPARE(conversion.seen, (QStringList{"instance FEB 2 0 3", "value " + letter + " FEB 42 64 1 2 1 3"}));
        QVERIFY(!fixture.module->FindForm(QStringLiteral("FEB"), 2));

        // The same bytes are read again with no conversion set, which shows that the conversion
        // alone kept the module from creating the form.
        GetZOLGlobal().SetRunningConversion(nullptr);
        stream.seek(0);
        fixture.module->ReadLegacyModule(stream, 1104, QStringLiteral("2013.1"), true);
        QCOMPARE(fixture.module->GetNumber(3, 2, 1), 42.0);
    }

    void aDamagedFormStreamFailsAndKeepsNoForm_data()
    {
        QTest::addColumn<QByteArray>("record");
        // An intact record of 73 bytes: 29 of header and 44 of body. Each case below spoils one
        // thing in it, three of them by a single byte.
        const QByteArray good = FebRecord(1104);
        QByteArray longer = good;
        // Offset 25 is the lowest byte of the length. It turns 44 into 127, while only 44 bytes
        // follow.
        longer[19 + 2 + 2 + 1 + 1] = char(0x7F); // length beyond the stream
        QByteArray shorter = good;
        // The length becomes 42, so the body is read two bytes beyond its announced end.
        shorter[19 + 2 + 2 + 1 + 1] = char(good.at(25) - 2); // the body runs past its length
        QByteArray badType = good;
        // The body starts at 19 + 10 = 29; flags, page, current field and field number take 8 more
        // bytes, so offset 37 holds the value type, 64 until now.
        badType[19 + 10 + 1 + 1 + 2 + 4] = char(99); // value record of an unknown type
        QTest::newRow("length beyond the stream") << longer;
        QTest::newRow("body longer than its length") << shorter;
        QTest::newRow("unknown value type") << badType;
        // The first 63 of 73 bytes remain. The value 42 is complete by then and the cut falls
        // inside the last name, so the reader may already have filled a form when it fails.
        QTest::newRow("cut short") << good.left(good.size() - 10);
    }
    void aDamagedFormStreamFailsAndKeepsNoForm()
    {
        QFETCH(QByteArray, record);
        ModuleFixture fixture;
        const int formsBefore = fixture.module->Count();
        QBuffer stream;
        stream.setData(record);
        stream.open(QIODevice::ReadOnly);
        QCOMPARE(ReadStoredFormRecord(*fixture.module, stream, 1104, false), 12);
        // A failed read must leave the module as it was: no half-filled form may stay behind,
        // however far the reading had come.
        QCOMPARE(fixture.module->Count(), formsBefore);
        QVERIFY(!fixture.module->FindForm(QStringLiteral("FEB"), 2));
    }

    void aDocumentWithADamagedFormEntryOpensNothing_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("opens");
        QByteArray cut = FebRecord(1104);
        cut.chop(10);
        QTest::newRow("sound") << FebRecord(1104) << true;
        QTest::newRow("cut short") << cut << false;
    }
    void aDocumentWithADamagedFormEntryOpensNothing()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, opens);
        auto app = NewModuleApp();
        // The maker holds a reference to the row's data and hands its bytes to the new root. It is
        // replaced before loading, so the reopened document gets an ordinary root without the
        // extra entry.
        app->rootMaker = [&record] {
            auto root = std::make_unique<RootWithRawForm>();
            root->bytes = record;
            return root;
        };
        auto* root = dynamic_cast<TSeRoot*>(app->OpenNewRoot());
        const QString file = vn::EnsureTempRootDir() + QStringLiteral("/Damaged.vtr");
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        app->CloseRoot(root->RootId());
        app->rootMaker = [] { return std::make_unique<ModuleRoot>(); };
        // Loading reports the damage by raising; the text is caught here so the test can go on and
        // look at what remained open.
        const QString raised = vntest::RaisedText([&] { LoadDocumentFile(file, false); });
        QCOMPARE(raised.isEmpty(), opens);
        // A damaged entry fails the whole document: no root may stay open with part of its forms.
        // The count can be 0 because the saving root was closed before.
        QCOMPARE(app->Count(), opens ? 1 : 0);
        if (opens) {
            auto* reopened = dynamic_cast<ModuleRoot*>(app->RootAt(0));
            QCOMPARE(reopened->ModuleByNumber(kModule)->GetNumber(3, 2, 1), 42.0);
        }
    }

    void findFieldSelectsRowsAndReportsMisses_data()
    {
        QTest::addColumn<std::uint32_t>("ref");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("shown");
        // Rows are counted from 1 in a field reference but from 0 in CurrentRow(), so row 3 is
        // expected as 2.
        QTest::newRow("field 10, row 3") << (10u | RowToFieldRef(3)) << true << 2 << QStringList();
        QTest::newRow("plain field 12") << 12u << true << 0 << QStringList();
        QTest::newRow("missing 5 without row") << 5u << false << 0 << QStringList{"F1356 10092"};
        QTest::newRow("missing 5, row 3") << (5u | RowToFieldRef(3)) << false << 0 << QStringList{"F1357 10092"};
        // With row 300 the miss is silent, unlike row 3, so the lookup has to return null without
        // a message.
        QTest::newRow("missing 5, row 300") << (5u | RowToFieldRef(300)) << false << 0 << QStringList();
    }
    void findFieldSelectsRowsAndReportsMisses()
    {
        QFETCH(std::uint32_t, ref);
        QFETCH(bool, found);
        QFETCH(int, row);
        QFETCH(QStringList, shown);
        ModuleFixture fixture;
        dctest::MessageRecorder messages;
        TFePage* page = fixture.module->FindPage(2, 2);
        QVERIFY(page);
        // HasField() asks the same question as FindField() but must never put up a message. It is
        // called first so that the empty list can prove this.
        QCOMPARE(page->HasField(ref), found);
        QVERIFY(messages.shown.isEmpty());
        TField* field = page->FindField(ref);
        QCOMPARE(field != nullptr, found);
        if (field)
            QCOMPARE(field->CurrentRow(), row);
        QCOMPARE(messages.shown, shown);
    }

    // Field 10 of page 2 is endless, field 12 is not.
    void adjustFieldRef_data()
    {
        QTest::addColumn<std::uint32_t>("ref");
        QTest::addColumn<int>("base");
        QTest::addColumn<std::uint32_t>("rows");
        QTest::addColumn<std::uint32_t>("adjusted");
        QTest::addColumn<int>("kind");
        // The row part sits above the low 16 bits: base 4 and one row from 0x00010000 add up to 5,
        // which gives 12 + 0x50000.
        QTest::newRow("rows of a plain field") << 12u << 4 << 0x00010000u << (12u + 0x50000u) << 4;
        QTest::newRow("row 0 of an endless field") << 10u << 0 << 0u << 10u << 3;
        QTest::newRow("a row of an endless field") << 10u << 1 << 0u << (10u + 0x10000u) << -1;
        QTest::newRow("a plain field") << 12u << 0 << 0u << 12u << -1;
    }
    void adjustFieldRef()
    {
        QFETCH(std::uint32_t, ref);
        QFETCH(int, base);
        QFETCH(std::uint32_t, rows);
        ModuleFixture fixture;
        TFeConvert convert;
        // Kind, flags and reference are all changed in place. The starting values -1 and 7 are
        // picked so that an untouched kind or flag can be told from one that was set; flags turn
        // to 0 exactly in the rows where the kind changes.
        int kind = -1;
        int flags = 7;
        convert.AdjustFieldRef(2, 2, kind, flags, base, rows, ref);
        QTEST(ref, "adjusted");
        QTEST(kind, "kind");
        QCOMPARE(flags, kind == -1 ? 7 : 0);
    }

    void deletingAnEndlessRowKeepsTheRowsBelow()
    {
        ModuleFixture fixture;
        const int id = fixture.root->RootId();
        for (int row : {1, 2, 3}) {
            // Both columns are filled with values that name their row, 100 to 300 and "rad 1" to
            // "rad 3", so a shifted row can be recognised in either column.
            FeSetNumber(2, 2, 10 | RowToFieldRef(row), 100 * row);
            FeSetText(2, 2, 11 | RowToFieldRef(row), QStringLiteral("rad %1").arg(row));
        }
        // Here the field comes before the instance: page 2, field 10, instance 2. FeGetNumberIn()
        // and FeFieldTypeIn() take the instance before the field.
        QVERIFY(IsEndlessFieldIn(id, kLetter, 2, 10, 2));
        QVERIFY(!IsEndlessFieldIn(id, kLetter, 2, 12, 2));
        QCOMPARE(EndlessRowCountIn(id, kLetter, 2, 10, 2), 3);
        // Deleting through field 10 removes the row from the whole group. Old row 3 moves up to
        // row 2 in both columns, giving 300 and "rad 3".
        fixture.module->DeleteEndlessRow(2, 2, 10 | RowToFieldRef(2));
        QCOMPARE(EndlessRowCountIn(id, kLetter, 2, 10, 2), 2);
        QCOMPARE(FeGetNumber(2, 2, 10 | RowToFieldRef(2)), 300.0);
        QCOMPARE(FeGetText(2, 2, 11 | RowToFieldRef(2)), QStringLiteral("rad 3"));
        // The only row stays, emptied.
        fixture.module->DeleteEndlessRow(2, 2, 10 | RowToFieldRef(1));
        // The delete before this one left the row with 300 as the last. Deleting again must clear
        // its values but keep the count at 1.
        fixture.module->DeleteEndlessRow(2, 2, 10 | RowToFieldRef(1));
        QCOMPARE(EndlessRowCountIn(id, kLetter, 2, 10, 2), 1);
        QCOMPARE(FeGetNumber(2, 2, 10 | RowToFieldRef(1)), 0.0);
        QCOMPARE(FeGetText(2, 2, 11 | RowToFieldRef(1)), QString());
    }

    void memoProcedures()
    {
        ModuleFixture fixture;
        SetMemoText(1, 2, 4, QStringLiteral("notat"));
        QCOMPARE(MemoLength(1, 2, 4), 5);
        // Field 2 is a text field, not a memo, so its length as a memo is 0.
        QCOMPARE(MemoLength(1, 2, 2), 0);
        QCOMPARE(GetMemoText(1, 2, 4), QStringLiteral("notat"));
        QCOMPARE(GetMemoTextOf(fixture.root->RootId(), kLetter, 1, 4, 2), QStringLiteral("notat"));
        // A letter without a module in this root gives an empty text instead of an error.
        QCOMPARE(GetMemoTextOf(fixture.root->RootId(), u'B', 1, 4, 2), QString());
        QCOMPARE(FormFlagsOf(QStringLiteral("FEM"), 2), std::uint8_t(3));
    }

    void pagesOfTheFormAndTheirEndlessGroups()
    {
        ModuleFixture fixture;
        TFePage* second = fixture.module->FindPage(2, 2);
        QVERIFY(second && second->HasEndlessGroups());
        // Fields 10 and 11 are columns of the same collection, so there is one collection and not
        // one for each field.
        QCOMPARE(second->EndlessCollections()->Count(), 1);
        auto* column = dynamic_cast<TTextListfield*>(second->FindField(11));
        QVERIFY(column);
        QCOMPARE(column->Column(), 1);
        QVERIFY(!fixture.module->FindPage(1, 2)->HasEndlessGroups());
        QVERIFY(!fixture.module->FindPage(1, 3));
        QCOMPARE(fixture.module->PageTitle(2, 2), QStringLiteral("Title 2"));
        QCOMPARE(fixture.module->FormCaption(QStringLiteral("FEM"), 2), QStringLiteral("FEM 2"));
    }

    void numbersRoundUnlessTheFieldKeepsDecimals_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        // Halves go to the even neighbour: 2.5 becomes 2 while 3.5 becomes 4. Rounding halves
        // upwards would give 3 for the first.
        QTest::newRow("2.5 to 2") << 1 << 2.5 << 2.0;
        QTest::newRow("3.5 to 4") << 1 << 3.5 << 4.0;
        QTest::newRow("decimals kept") << 9 << 2.5 << 2.5;
    }
    void numbersRoundUnlessTheFieldKeepsDecimals()
    {
        QFETCH(int, field);
        QFETCH(double, value);
        QFETCH(double, stored);
        ModuleFixture fixture;
        FeSetNumber(1, 2, std::uint32_t(field), value);
        QCOMPARE(FeGetNumber(1, 2, std::uint32_t(field)), stored);
    }

    void wrongTypesAndMissingPagesAnswerEmpty()
    {
        ModuleFixture fixture;
        dctest::MessageRecorder messages;
        fixture.module->SetText(1, 2, false, QStringLiteral("x"), 1);
        QCOMPARE(fixture.module->GetNumber(1, 2, 2), 0.0);
        QCOMPARE(fixture.module->GetText(1, 7, 2), QString());
        // Three calls give four messages, and the comparison fixes their order too. Each wrong
        // access still returns an empty answer or does nothing, so callers can go on.
        QCOMPARE(messages.shown, QStringList({"F1257 10093", "F1262 10098", "F1256 10092", "F1258 10094"}));
    }

    void updateCounterAndFormCreation()
    {
        ModuleFixture fixture;
        // An EndUpdate() without a matching BeginUpdate() must not take the counter below 0, or a
        // later BeginUpdate() would leave it at 0 while an update is running.
        fixture.module->EndUpdate();
        QCOMPARE(fixture.module->UpdateCount(), 0);
        fixture.module->BeginUpdate();
        fixture.module->BeginUpdate();
        fixture.module->EndUpdate();
        QCOMPARE(fixture.module->UpdateCount(), 1);
        TRawFormRecord record;
        QVERIFY(GetRawFormRecord(QStringLiteral("FEM"), record));
        // Instance 0 is refused. An existing instance is handed back rather than created twice, so
        // the next call returns the fixture's own form.
        QVERIFY(!fixture.module->CreateForm(record, 0, 0));
        QCOMPARE(fixture.module->CreateForm(record, 2, 0), fixture.form);
        QVERIFY(fixture.module->CreateForm(record, 7, 0));
        QCOMPARE(fixture.module->HighestInstance(QStringLiteral("FEM")), 7);
        QCOMPARE(fixture.module->LowestInstance(QStringLiteral("FEM")), 2);
        // With no form of that id the highest instance is 0, which cannot be mistaken for a real
        // one as CreateForm() accepts no instance 0.
        QCOMPARE(fixture.module->HighestInstance(QStringLiteral("FEB")), 0);
        fixture.module->DeleteForm(QStringLiteral("FEM"), 7);
        QCOMPARE(fixture.module->HighestInstance(QStringLiteral("FEM")), 2);
    }

    void fieldHasValue_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasValue");
        QTest::newRow("number 0") << 1 << "0" << false;
        QTest::newRow("number 5") << 1 << "5" << true;
        QTest::newRow("text of blanks") << 2 << "   " << false;
        QTest::newRow("text") << 2 << " a " << true;
        QTest::newRow("no date") << 3 << "" << false;
        QTest::newRow("date") << 3 << "2031-11-17" << true;
        QTest::newRow("empty memo") << 4 << "" << false;
        QTest::newRow("memo") << 4 << "m" << true;
        QTest::newRow("toggle off") << 5 << "0" << false;
        QTest::newRow("toggle on") << 5 << "1" << true;
        QTest::newRow("button") << 6 << "" << false;
        QTest::newRow("no such field") << 50 << "" << false;
    }
    void fieldHasValue()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, hasValue);
        ModuleFixture fixture;
        const auto ref = std::uint32_t(field);
        // The setter follows the type the field reports. Button 6 and the unknown field 50 match
        // none of these, so they are queried without having been set.
        if (FeFieldIsNumber(1, 2, ref))
            FeSetNumber(1, 2, ref, text.toDouble());
        else if (FeFieldIsText(1, 2, ref))
            FeSetText(1, 2, ref, text);
        else if (FeFieldIsMemo(1, 2, ref))
            fixture.module->SetMemo(1, 2, text, ref);
        else if (FeFieldIsToggle(1, 2, ref))
            FeSetToggle(1, 2, ref, std::uint8_t(text.toInt()));
        else if (FeFieldIsDate(1, 2, ref) && !text.isEmpty())
            FeSetDate(1, 2, ref, TLegacyDate{2031, 11, 17});
        // The date row uses its text only as a sign that a date is wanted; the date set is fixed.
        QCOMPARE(FeFieldHasValue(1, 2, ref), hasValue);
        QCOMPARE(FeFieldHasValueIn(fixture.root->RootId(), kLetter, 1, 2, ref), hasValue);
    }

    void toggleGroup_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("7 of 5, 7, 8") << 7 << QList<int>{0, 1, 0};
        QTest::newRow("outside the set") << 9 << QList<int>{0, 0, 0};
    }
    void toggleGroup()
    {
        QFETCH(int, selected);
        QFETCH(QList<int>, values);
        ModuleFixture fixture;
        // All three toggles start at 1, so the result shows that the others are switched off and
        // not merely that the chosen one is on.
        for (int field : {5, 7, 8})
            FeSetToggle(1, 2, std::uint32_t(field), 1);
        // A set of 256 bits with field n at bit n % 8 of byte n / 8. Fields 5 and 7 give 0xA0 in
        // byte 0, field 8 gives 0x01 in byte 1.
        QByteArray set(32, '\0');
        for (int field : {5, 7, 8})
            set[field / 8] = char(set[field / 8] | (1 << (field % 8)));
        // Choosing 9, which is not in the set, switches off all three and turns none on.
        FeSetToggleGroup(1, 2, std::uint32_t(selected), set);
        QList<int> now;
        for (int field : {5, 7, 8})
            now << FeGetToggle(1, 2, std::uint32_t(field));
        QCOMPARE(now, values);
    }

    void createFormFollowsTheAllowedKinds_data()
    {
        QTest::addColumn<QString>("formId");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("FEM kind 2") << "FEM" << 2 << 0;
        QTest::newRow("FEM kind 5") << "FEM" << 5 << 0;
        QTest::newRow("FEM kind 3") << "FEM" << 3 << 1;
        QTest::newRow("FEM kind 16") << "FEM" << 16 << 1;
        QTest::newRow("FEB kind 3") << "FEB" << 3 << 0;
        QTest::newRow("FEB kind 20") << "FEB" << 20 << 0;
        QTest::newRow("unknown form") << "NOSUCH" << 5 << 1;
    }
    void createFormFollowsTheAllowedKinds()
    {
        QFETCH(QString, formId);
        QFETCH(int, kind);
        QFETCH(int, status);
        ModuleFixture fixture;
        // Status 0 means created and 1 refused. The check after it makes sure that a refusal
        // leaves no form behind.
        QCOMPARE(FeCreateFormIn(fixture.root->RootId(), formId, 3, kind), status);
        QCOMPARE(FeFormExistsIn(fixture.root->RootId(), formId, 3), status == 0);
        // The fixture opens one root, so an id 40 higher names none, and creation is refused even
        // for a kind the form allows.
        QCOMPARE(FeCreateFormIn(fixture.root->RootId() + 40, formId, 3, kind), 1);
    }

    void accessThroughARootAndLetter()
    {
        ModuleFixture fixture;
        FeSetNumber(1, 2, 1, 77);
        const int id = fixture.root->RootId();
        QCOMPARE(FeGetNumberIn(id, kLetter, 1, 2, 1), 77.0);
        // An unknown root or letter gives the neutral value of the type asked for: 0 for a number,
        // a blank for a field type.
        QCOMPARE(FeGetNumberIn(id + 40, kLetter, 1, 2, 1), 0.0);
        QCOMPARE(FeGetNumberIn(id, u'B', 1, 2, 1), 0.0);
        QCOMPARE(FeFieldTypeIn(id, kLetter, 1, 2, 3), QChar(u'D'));
        QCOMPARE(FeFieldTypeIn(id + 40, kLetter, 1, 2, 3), QChar(u' '));
        QCOMPARE(CurrentModuleLetterOf(id), kLetter);
        // The letter is found from the form id alone; the fixture has created no FEB form.
        QCOMPARE(FormModuleLetter(QStringLiteral("FEB")), kLetter);
        QCOMPARE(FePageName(kLetter, 2), QStringLiteral("FEM-2"));
        QCOMPARE(FeLowestInstanceIn(id, QStringLiteral("FEM")), 2);
    }

    void navigatorOfAFormPage()
    {
        ModuleFixture fixture;
        const int id = fixture.root->RootId();
        TFeDocumentNavigator first(id, 1, 2, kModule, QStringLiteral("FEM"));
        TFeDocumentNavigator second(id, 2, 2, kModule, QStringLiteral("FEM"));
        TFeDocumentNavigator same(id, 1, 2, kModule, QStringLiteral("FEM"));
        QVERIFY(first.IsSamePlace(&same));
        QVERIFY(!first.IsSamePlace(&second));
        QVERIFY(first.IsValid());
        // Instance 5 does not exist. A navigator may still be built for it, so callers have to ask
        // IsValid() before going there.
        QVERIFY(!TFeDocumentNavigator(id, 1, 5, kModule, QStringLiteral("FEM")).IsValid());
        fixture.module->DeleteForm(QStringLiteral("FEM"), 2);
        // Validity is looked up at the time of the call and not kept from construction, so the
        // same navigator turns invalid once its form is deleted.
        QVERIFY(!first.IsValid());
    }

    void linksChainAndPassOverMissingTargets()
    {
        ModuleFixture fixture;
        dctest::MessageRecorder messages;
        QVERIFY(fixture.root->FindOrCreateForm(QStringLiteral("FEL"), 1));
        TModule& module = *fixture.module;
        // The targets get their values first, since a link applies the change of its source to
        // whatever the target holds at that moment. Setting field 1 below is what starts the
        // chain.
        module.SetNumber(4, 1, false, 1.5, 2);
        module.SetNumber(5, 1, false, 10, 2);
        // 5 - 0 added to 1.5; FEL-5 number 1 becomes 5 and takes 5 - 0 from 10.
        module.SetNumber(4, 1, false, 5, 1);
        QCOMPARE(module.GetNumber(4, 1, 2), 6.5);
        QCOMPARE(module.GetNumber(5, 1, 1), 5.0);
        QCOMPARE(module.GetNumber(5, 1, 2), 5.0);
        // The change is 7 - 5 = 2 everywhere.
        module.SetNumber(4, 1, false, 7, 1);
        QCOMPARE(module.GetNumber(4, 1, 2), 8.5);
        QCOMPARE(module.GetNumber(5, 1, 1), 7.0);
        QCOMPARE(module.GetNumber(5, 1, 2), 3.0);
        // The links of these fields must not put up a message, neither while following the chain
        // nor for a target that cannot be found.
        QCOMPARE(messages.shown, QStringList());
    }

    void openFormPageCommandFromItsPacket()
    {
        ModuleFixture fixture;
        TFormCommandParam param;
        BuildFormPacket(kWmCommand, kCommandOpenFormPage, fixture.root->RootId(), param, 3, QStringLiteral("FEM-2"),
                        QStringLiteral("FEM"));
        QCOMPARE(param.Message, kWmCommand);
        QCOMPARE(param.Command, std::uint32_t(kCommandOpenFormPage));
        const TFormPagePacket* packet = param.Packet;
        QCOMPARE(packet->Value, fixture.root->RootId());
        // The form id is stored with its length in front. The literal is split because \x would
        // otherwise take F and E as further hex digits.
        QCOMPARE(QByteArray(packet->FormRecord + 2, 4), QByteArray("\x03" "FEM"));
        QCOMPARE(int(packet->Instance), 3);
        // The page name has a fixed length of 22 (0x16): the 5 characters of "FEM-2" and 17
        // blanks.
        QCOMPARE(QByteArray(packet->PageName, 23), QByteArray("\x16" "FEM-2                 "));

        // The message carries the packet as a plain address, so param has to live until
        // HandleCommand() returns.
        TMessage message{param.Message, param.Command, reinterpret_cast<std::intptr_t>(param.Packet), 0};
        fixture.app->HandleCommand(message);
        QVERIFY(fixture.module->FindForm(QStringLiteral("FEM"), 3));
        QCOMPARE(message.WParam, std::uintptr_t(0)); // handled

        // An unknown form leaves the packet alone; an empty form id clears it.
        BuildFormPacket(kWmCommand, kCommandOpenFormPage, 9, param, 4, QStringLiteral("X-1"), QStringLiteral("NOFORM"));
        // The instance is still 3 from the first build, not the 4 just passed. A caller therefore
        // cannot tell from the packet alone whether the last build took effect.
        QCOMPARE(int(param.Packet->Instance), 3);
        BuildFormPacket(kWmCommand, kCommandOpenFormPage, 9, param, 4, QString(), QString());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(param.Packet), 512), QByteArray(512, '\0'));
        // A packet naming a root that is not open opens nothing.
        BuildFormPacket(kWmCommand, kCommandOpenFormPage, fixture.root->RootId() + 50, param, 5, QStringLiteral("FEM-1"),
                        QStringLiteral("FEM"));
        TMessage elsewhere{param.Message, param.Command, reinterpret_cast<std::intptr_t>(param.Packet), 0};
        fixture.app->HandleCommand(elsewhere);
        QVERIFY(!fixture.module->FindForm(QStringLiteral("FEM"), 5));
    }

    void moduleStartAfterTheBlockList_data()
    {
        QTest::addColumn<QByteArray>("afterSignature");
        // Each named block is a short string, a 4-byte length and its data. Both may be absent,
        // and the reader has to find the module start in each case.
        const QByteArray qov = QByteArray("\x07QOVINFO") + Int32(3) + "qqq";
        const QByteArray info = QByteArray("\x0CINFODOCUMENT") + Int32(2) + "ii";
        QTest::newRow("both blocks") << qov + info;
        QTest::newRow("info only") << info;
        QTest::newRow("neither") << QByteArray();
    }
    void moduleStartAfterTheBlockList()
    {
        QFETCH(QByteArray, afterSignature);
        QBuffer stream;
        stream.setData(QByteArray("A") + Int32(3) + "abc" + Bytes({0x14, 2}) + "VN" + afterSignature + "M");
        stream.open(QIODevice::ReadOnly);
        QVERIFY(SeekModuleStart(stream, 1104));
        // The next byte must be the M itself. When no block follows the signature, the reader may
        // look at that byte but has to give it back.
        QCOMPARE(stream.read(1), QByteArray("M"));
    }

    void blocksOfAnOlderFileCannotBeSkipped()
    {
        QBuffer stream;
        // In this version the block name is followed directly by the next data, with no length to
        // skip by, so the seek must throw instead of guessing where the module starts.
        stream.setData(Bytes({0x14, 2}) + "VN" + "\x07QOVINFO" + "M");
        stream.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(EInOutError, SeekModuleStart(stream, 770));
    }

private:
    // Held by pointer so that init() can build a fresh environment and cleanup() can tear it down
    // between tests, while the test object itself lives on.
    std::unique_ptr<ModuleEnvironment> m_env;
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code has to be included after it, as the last line does.
VN_TEST_CLASS(TstFeModules);
#include "tst_FeModules.moc"
