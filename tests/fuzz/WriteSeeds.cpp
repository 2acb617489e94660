// vn_fuzzseeds <corpus folder> <form definitions folder>: writes the seeds of the fuzz targets,
// each made by the program's own writer, into corpus/<target>/seed-*; the form package is compiled
// from the definitions (tests/fixtures/forms). Built on request only:
//   cmake --build build-test --target vn_fuzzseeds
//   build-test/fuzz/vn_fuzzseeds tests/fuzz/corpus tests/fixtures/forms
#include "FuzzEngineSchema.h"
#include "FuzzSupport.h"
#include "FuzzXmlClasses.h"
#include "MessageSource.h"

#include "Engines/DuzoApi/DcXml.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoMessageStream.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "FormCompiler.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoCore/Core.h"
#include "System/Base/storage/StorageIndex.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/storage/ZipStorage.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "framework/DefaultStorageManager.h"
#include "group/BalansAvsInd.h"
#include "group/CashFlowLayoutHooks.h"
#include "group/CompanyList.h"
#include "group/ConsolidatedDataXml.h"
#include "group/CurrencyTranslationForm.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/VnArchiveEntries.h"
#include "group/VnConsolidatedDataXml.h"
#include "group/VnRoot.h"
#include "platform/Text8.h"
#include "tables/TablesLibrary.h"
#include "group/EquityRowHandling.h"
#include "group/JuridicalPerson.h"
#include "group/Ownership.h"
#include "group/GroupLibrary.h"
#include "group/SortedAccountList.h"
#include "group/ResultatAvsInd.h"
#include "group/RowManager.h"
#include "notes/NoteGroups.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteManager.h"
#include "notes/NotesLibrary.h"
#include "notes/VnNoteManager.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "platform/ComponentStream.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/XmlDom.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Set by main before the first seed function runs; Put builds each path from it.
QString g_corpus;

// Makes the target's folder when needed and replaces a seed of the same name, so the program can
// be run again over an existing corpus. A failed open or a short write ends the whole run through
// Finding.
void Put(const char* target, const QString& name, const QByteArray& data)
{
    const QString folder = g_corpus + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/seed-") + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        vn::fuzz::Finding("seeds", QStringLiteral("cannot write ") + file.fileName());
}

// Runs a writer against a buffer in memory and returns the bytes. The buffer is open for writing
// only, so a writer that reads back from its device cannot be used with this.
template <class Write>
QByteArray Written(Write write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

// Builds one object with many kinds of values, a nested list, a collection and two children.
// ComponentSeeds writes the same tree as text and as binary, so a change here alters both seeds.
vn::StreamObject ObjectTree()
{
    vn::StreamObject root;
    root.ClassName = QStringLiteral("TForm");
    root.Name = QStringLiteral("Form1");
    // Tag does not fit in 16 bits and Big is the lowest 64-bit number, spelled as a subtraction
    // because its positive counterpart does not fit in a qint64 literal. Caption mixes quotes, a
    // character outside Latin-1 (U+0141) and a run of 70 letters.
    root.Properties = {
        {QStringLiteral("Tag"), vn::StreamValue::Integer(-70000)},
        {QStringLiteral("Big"), vn::StreamValue::Integer(Q_INT64_C(-9223372036854775807) - 1)},
        {QStringLiteral("Width"), vn::StreamValue::Float64(1.25)},
        {QStringLiteral("Caption"), vn::StreamValue::Str(QString::fromUtf8("Årsresultat 'netto' \u0141 ") + QString(70, u'x'))},
        {QStringLiteral("Kind"), vn::StreamValue::Identifier(QStringLiteral("vsThousend"))},
        {QStringLiteral("Visible"), vn::StreamValue::Boolean(false)},
        {QStringLiteral("Owner"), vn::StreamValue::NilValue()},
        {QStringLiteral("Data"), vn::StreamValue::BinaryData(QByteArray(40, '\x5A'))},
        {QStringLiteral("Options"), vn::StreamValue::SetOf({QStringLiteral("opA"), QStringLiteral("opB")})},
        {QStringLiteral("Amount"), vn::StreamValue::CurrencyValue(-123456789)},
    };
    // Float64 makes the value and the type is changed afterwards, so the same double is tagged as
    // Single. 0.5 is exact in single precision and loses nothing.
    vn::StreamValue single = vn::StreamValue::Float64(0.5);
    single.Type = vn::ValueType::Single;
    vn::StreamValue date = vn::StreamValue::Float64(45000.75);
    date.Type = vn::ValueType::Date;
    root.Properties.push_back({QStringLiteral("Ratio"), single});
    root.Properties.push_back({QStringLiteral("Created"), date});
    root.Properties.push_back({QStringLiteral("Lines"), vn::StreamValue::ListOf({vn::StreamValue::Str("a"),
                                                                                  vn::StreamValue::ListOf({vn::StreamValue::Integer(1)})})});
    vn::StreamValue collection;
    collection.Type = vn::ValueType::Collection;
    vn::StreamCollectionItem item;
    item.HasIndex = true;
    item.Index = vn::StreamValue::Integer(3);
    item.Properties = {{QStringLiteral("Width"), vn::StreamValue::Integer(10)}};
    // One item with an index and a property, then one left as it is constructed.
    collection.Collection = {item, vn::StreamCollectionItem{}};
    root.Properties.push_back({QStringLiteral("Columns"), collection});
    vn::StreamObject child;
    child.ClassName = QStringLiteral("TLabel");
    // ChildPos is filled in together with its flag; the second child has flags 0 and position 0.
    child.Flags = vn::ffInherited | vn::ffChildPos;
    child.ChildPos = 2;
    child.Properties = {{QStringLiteral("Font.Name"), vn::StreamValue::Str("Arial")}};
    root.Children = {child, vn::StreamObject{0, 0, QStringLiteral("TPanel"), QStringLiteral("P"), {}, {}}};
    return root;
}

void ComponentSeeds()
{
    const vn::StreamObject tree = ObjectTree();
    Put("component_text", "form.txt", vn::WriteComponentText(tree).toUtf8());
    Put("component_binary", "form.bin", vn::WriteComponentBinary(tree));
}

void LayoutSeeds()
{
    // A static hook, so this fixed text stays in force after the function returns. With it the
    // seed does not take its version from the running program.
    TRowManager::ProgramVersion = [] { return QStringLiteral("2021.1"); };
    TRowManager layout;
    layout.SetRootCaption(QStringLiteral("Balance"));
    auto heading = std::make_unique<TRMRow>();
    heading->SetCaption(QStringLiteral("Assets"));
    // The layout takes ownership of the row. The plain pointer that comes back is used only to
    // hang further rows below it while the layout lives.
    TRMRow* assets = layout.AppendRow(nullptr, std::move(heading));
    auto bank = std::make_unique<TRMRow>();
    bank->SetCaption(QStringLiteral("Bank"));
    TRMRow* row = layout.AddChildRow(assets, std::move(bank));
    QStringList texts{QStringLiteral("1900-1959,2081"), QStringLiteral("+3000")};
    row->SetAccountIntervals(0, texts);
    // The variable moves to the new row on each pass, so the three empty rows nest instead of
    // becoming siblings: Assets, Bank, then three levels below Bank.
    TRMRow* deeper = row;
    for (int i = 0; i < 3; ++i)
        deeper = layout.AddChildRow(deeper, std::make_unique<TRMRow>());
    Put("row_layout", "layout.bin", Written([&](QIODevice& d) { layout.SaveToStream(d); }));
}

// Packs the same two entries and the same comment twice, so the two archives differ in the
// password that is set.
void ZipSeeds()
{
    TStorageMetaData metaData;
    metaData.SetDescription(QStringLiteral("Konsern 2021"));
    for (const bool encrypted : {false, true}) {
        const QString file = vn::fuzz::WorkFolder() + QStringLiteral("/seed.zip");
        // Both passes use one file name; without this the second would find the first archive in
        // its place.
        QFile::remove(file);
        std::unique_ptr<IZipFile> zip = CreateZipFile();
        zip->SetFileName(file);
        zip->SetPassword(encrypted ? ArchivePasswordFor(QString()) : QString());
        for (const auto& [name, data] : {std::pair{QStringLiteral("index.xml"), QByteArray("<file/>")},
                                         std::pair{QStringLiteral("dir/0.tmp"), QByteArray(300, 'q')}}) {
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            zip->AddStream(buffer, name);
        }
        zip->SetComment(metaData.SaveToText());
        // A zip file ends with its directory and comment, so the file is complete and can be read
        // back only after Close.
        zip->Close();
        Put("zip_archive", encrypted ? "encrypted.zip" : "plain.zip", vn::fuzz::ReadWholeFile(file));
    }
}

// Builds an index three levels deep: a unit with two names and an attribute, a child with one
// name, and a grandchild with only a type.
void IndexSeeds()
{
    TXMLFileType index = NewIndexDocument();
    // The entries are handles into the document: what is set through unit and child shows up when
    // index is saved.
    TXMLEntryType unit = index.Add();
    unit.SetType(QStringLiteral("Fuzz"));
    unit.SetDescr(QStringLiteral("Storage unit"));
    unit.GetNames().Add(QStringLiteral("0.tmp"));
    unit.GetNames().Add(QStringLiteral("1.tmp"));
    unit.GetInfo().SetAttribute(QStringLiteral("version"), QStringLiteral("2021.1"));
    TXMLEntryType child = unit.GetChildren().Add();
    child.SetType(QStringLiteral("Fuzz"));
    child.SetName(QStringLiteral("2.tmp"));
    child.GetChildren().Add().SetType(QStringLiteral("Other"));
    Put("storage_index", "index.xml", index.SaveToBytes());
}

void XmlSeeds()
{
    vn::XmlDocument doc;
    vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("x:report"));
    root.SetAttribute(QStringLiteral("xmlns:x"), QStringLiteral("urn:x"));
    // Holds an ampersand, quotes, a line feed and U+0141, which the writer has to escape or encode
    // inside an attribute.
    root.SetAttribute(QStringLiteral("name"), QString::fromUtf8("A & B \"c\" \u0141\n"));
    root.AppendComment(QStringLiteral(" a comment "));
    root.AppendElement(QStringLiteral("row")).SetText(QString::fromUtf8("æøå < € \u65e5"));
    root.AppendCData(QStringLiteral("raw <data>"));
    root.AppendText(QStringLiteral("\n  "));
    Put("xml_dom", "utf8.xml", doc.Save(vn::XmlEncoding::Utf8));
    // The same document is changed and saved again. The attribute becomes plain ASCII, while the
    // row keeps U+65E5, a character Windows-1252 has no code for, so the writer has to express it
    // in some other way.
    root.SetAttribute(QStringLiteral("name"), QStringLiteral("ascii"));
    root.ChildElement(QStringLiteral("row")).SetText(QString::fromUtf8("æøå \u65e5"));
    Put("xml_dom", "windows1252.xml", doc.Save(vn::XmlEncoding::Windows1252));

    // The registration comes before any object of these classes is made or saved.
    vn::fuzz::RegisterFuzzXmlClasses();
    vn::fuzz::TKindsXml kinds;
    // Each of the sixteen properties gets a value other than its starting one, so none of them
    // stands at its default when the object is saved.
    kinds.SetActive(false);
    kinds.SetAmount(-1234.5);
    kinds.SetAt(0.5);
    kinds.SetCreated(45000.25);
    kinds.SetDay(45001);
    kinds.SetRate(1.5e-7);
    // 2 to the power of 40 needs more than 32 bits. In the same way -300 below does not fit in a
    // signed byte, and 200 fits in an unsigned byte but not in a signed one.
    kinds.SetBig(Q_INT64_C(1) << 40);
    kinds.SetCount(3);
    kinds.SetSmall(-300);
    kinds.SetTiny(200);
    // 5 sets bits 0 and 2 and leaves the one between them clear; Bits below gets 3, both of its
    // named bits.
    kinds.SetFlags(5);
    kinds.SetBits(3);
    kinds.SetKindValue(vn::fuzz::TKindsXml::kdGroup);
    kinds.SetLetter(u'A');
    kinds.SetName(QString::fromUtf8("A & B \u0141"));
    kinds.SetExtra(QStringLiteral("v"));
    kinds.SetComment(QStringLiteral("made by the seed writer"));
    kinds.SetElementText(QStringLiteral("Root text"));
    kinds.NewChild<vn::fuzz::TItemXml>()->SetLabel(QStringLiteral("first"));
    // The second item has no label set and holds another Kinds object, left at its starting
    // values, in contrast to the filled root.
    kinds.NewChild<vn::fuzz::TItemXml>()->NewChild<vn::fuzz::TKindsXml>();
    Put("xml_object", "kinds.xml", Written([&](QIODevice& d) { kinds.SaveToStream(d); }));
}

// Writes two ini files and a registry hive through the settings classes, then copies the files
// those classes leave on disk.
void SettingsSeeds()
{
    const QString own = vn::fuzz::WorkFolder() + QStringLiteral("/own.ini");
    const QString shared = vn::fuzz::WorkFolder() + QStringLiteral("/shared.ini");
    QFile::remove(own);
    QFile::remove(shared);
    vn::IniFile sharedIni(shared);
    sharedIni.WriteString(QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("C:\\Data\\Vantrel"));
    // The quotes belong to the value, and the next value has two blanks at either end. Both would
    // change if a reader stripped quotes or trimmed blanks.
    sharedIni.WriteString(QStringLiteral("Paths"), QStringLiteral("Quoted"), QStringLiteral("\"as typed\""));
    sharedIni.WriteString(QStringLiteral("Network"), QStringLiteral("Padded"), QStringLiteral("  blanks  "));
    // This file may switch to UTF-8, and the folder name holds U+0141, which Latin-1 lacks. The
    // shared file uses the default character handling and gets only ASCII.
    vn::IniFile ownIni(own, vn::IniCharacters::Utf8WhenNeeded);
    ownIni.WriteString(QStringLiteral("MASTER"), QStringLiteral("Folder"), QString::fromUtf8("/home/\u0141ukasz/data"));
    // Both IniFile objects are still alive here, so this counts on WriteString having reached the
    // disk already. If writes were ever held back until destruction, the objects would have to go
    // out of scope first.
    Put("settings_ini", "shared.ini", vn::fuzz::ReadWholeFile(shared));
    Put("settings_ini", "own.ini", vn::fuzz::ReadWholeFile(own));

    vn::Registry reg;
    reg.OpenKey(QStringLiteral("\\Software\\Tarvesk\\Vantrel\\SingleUser\\Grid"), true);
    reg.WriteInteger(QStringLiteral("Width"), 100);
    // The text holds a backslash, quotes, a tab and the control character 1.
    reg.WriteString(QStringLiteral("Folder"), QStringLiteral("C:\\Data \"x\"\t\x01"));
    reg.WriteFloat(QStringLiteral("Zoom"), 1.5);
    // The same object moves on to a second key, so the hive ends up with values under two separate
    // paths.
    reg.OpenKey(QStringLiteral("\\Software\\Tarvesk\\Common settings"), true);
    reg.WriteString(QStringLiteral("Language"), QString::fromUtf8("nb \u0141"));
    // The hive is an ordinary file here. As with the ini files, it is read while the registry
    // object is still open, so the values must already be written.
    Put("settings_registry", "user.reg", vn::fuzz::ReadWholeFile(vn::RegistryHiveFile(vn::RegistryHive::CurrentUser)));
}

void MessageSeeds()
{
    // The doubled backslashes put a literal backslash and letter into the source, for the message
    // compiler to interpret, while a single \n ends a source line. The same source is stored as it
    // is for one target and compiled into records for the other.
    const QByteArray source = "# Messages of the seed\n[430]\ntext = Vantrel\n[1715]\n"
                              "text = Cannot create temp path \"%1\".\\r\\nUsing \"%2\" instead.\n"
                              "detail = Check the folder \\\\ rights.\n[10014]\ntext = The currency table could not be read.\n";
    Put("message_compiler", "source.txt", source);
    Put("message_file", "messages.msg", WriteMessageRecords(ParseMessageSource(source, QStringLiteral("seed"))));
}

// Fills one company and saves it whole and in parts, each part behind the byte that selects its
// record. The company is then reused as the owner in an ownership tree, and a currency table
// follows.
void GroupSeeds()
{
    TJuridicalPerson company;
    company.SetCompanyId(QStringLiteral("10042"));
    company.SetCompanyName(QString::fromUtf8("Nordiska Handels AB"));
    company.Period = QStringLiteral("01012021-31122021");
    company.K3Mode = 1;
    company.SetAcquisitionDate(QStringLiteral("2019-03-04"));
    // The second memo line is empty, so the list has to keep its length of two and not drop blank
    // lines.
    company.SetMemoLines({QStringLiteral("first"), QString()});
    auto account = std::make_unique<TAccountClass>();
    account->Name = QStringLiteral("Bank");
    account->Number = 1920;
    account->Balance = -2.25;
    company.AddAccount(std::move(account));
    company.SpecialRows().SetYearResultIntervals(QStringLiteral("2099,+8900-8999,(-88)"));
    // The first byte names the record (see fuzz_group_records.cpp), a company's second its version.
    Put("group_records", "company.bin", "\x01\x05" + Written([&](QIODevice& d) { company.SaveToStream(d); }));
    Put("group_records", "equity-rows.bin",
        "\x04" + Written([&](QIODevice& d) { company.SpecialRows().SaveToStream(d); }));
    // The zero byte is made with a count because the literal "\0" would be taken as an empty C
    // string and add nothing. Items(0) needs the account added above.
    Put("group_records", "account.bin",
        QByteArray(1, '\0') + Written([&](QIODevice& d) { company.Accounts().Items(0)->SaveToStream(d); }));

    // The tree points at the company without owning it. The company is declared first and so
    // destroyed last, which keeps the pointers valid for as long as the tree exists.
    TGroup tree;
    tree.Company = &company;
    auto leaf = std::make_unique<TOwnershipLeaf>();
    leaf->Figure1 = 60;
    leaf->Figure3 = 0.6;
    leaf->Company = &company;
    auto group = std::make_unique<TGroup>();
    group->AddChild(std::move(leaf));
    tree.AddChild(std::move(group));
    Put("group_records", "ownership.bin", "\x02" + Written([&](QIODevice& d) { tree.SaveToStream(d); }));
    Put("group_records", "accounts.bin", "\x03" + Written([&](QIODevice& d) { company.Accounts().SaveToStream(d); }));

    TCurrencyTranslationForm table{TCurrencyTranslationForm::NoStandardFile{}};
    table.EnableTable();
    table.AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100);
    table.AddCurrency(QStringLiteral("Euro"), QStringLiteral("EUR"), 1);
    // The rate is text with a decimal comma, which fits the Norwegian format settings that Prepare
    // selects.
    table.SetRateText(1, kRateClosing, QStringLiteral("11,25"));
    Put("currency_table", "table.bin", Written([&](QIODevice& d) { table.SaveToStream(d); }));
}

// Makes two seeds: a message with one parameter of each of several types, and a root saved by an
// engine core that runs on the shared schema.
void EngineSeeds()
{
    using namespace vn::duzo;
    TBinMsgArgObj message;
    message.Header = 1;
    message.Command = 402;
    message.Path().Package = QStringLiteral("VN");
    message.Path().Root = 3;
    // The reference is used before the next Add, so it does not matter whether a growing list
    // moves its items.
    TBinParamObj& text = message.Params().Add();
    text.SetAsString(QString::fromUtf8("verdi æøå"));
    message.Params().Add().SetAsDouble(0.1);
    message.Params().Add().SetAsCurrency(12.5);
    message.Params().Add().SetAsBoolean(true);
    TBinParamObj& stored = message.Params().Add();
    stored.SetAsInteger(-7);
    // The path is declared in the same scope as the message and still exists when the message is
    // written.
    TStoragePathObj path;
    path.Package = QStringLiteral("VN");
    path.Form = QStringLiteral("K1");
    path.Endless = QStringLiteral("Rows");
    stored.SetStoragePath(&path);
    Put("engine_message", "message.bin", WriteDuzoMessage(message));

    Core core(Schema::Parse(QString::fromLatin1(vn::fuzz::kEngineSchema)));
    // Wraps a command, a path and values into one message; the values become parameters in the
    // order given. The other engine calls below go through this.
    const auto run = [&](int command, CorePath at, const QList<CoreValue>& values = {}) {
        CoreMessage m;
        m.Command = command;
        m.Path = at;
        for (const CoreValue& v : values) {
            CoreParam p;
            p.Value = v;
            m.Params << p;
        }
        core.Execute(m);
    };
    // The text path names the place from the root down: "0 BK1 2 sid1 F1 value" is root 0, form
    // K1, instance 2, page 1, field 1. Paths into endless rows add the group, the block and the
    // row number before the field.
    const auto set = [&](const QString& text, const CoreValue& value) {
        CorePath at;
        core.TextToPath(text, at);
        run(cmdSetData, at, {value});
    };
    // The order matters: the root comes before its forms, the forms before their values, and a
    // RowCount before a value in one of the rows it creates.
    run(cmdCreateRoot, CorePath{0});
    run(cmdCreateForm, CorePath{0, 1, -1, 2});
    // 32767 is the highest instance number the schema allows for K2.
    run(cmdCreateForm, CorePath{0, 2, -1, 32767});
    set(QStringLiteral("0 BK1 2 sid1 F1 value"), CoreValue::MakeInteger(-7));
    set(QStringLiteral("0 BK1 2 sid1 F10 value"), CoreValue::MakeString(QStringLiteral("nothing")));
    set(QStringLiteral("0 BK1 2 sid1 F11 value"), CoreValue::MakeString(QStringLiteral("2024-2-29")));
    set(QStringLiteral("0 BK1 2 sid1 F6 value"), CoreValue::MakeDouble(0.1 + 0.2));
    set(QStringLiteral("0 BK1 2 sid2 Lines Rows RowCount"), CoreValue::MakeInteger(3));
    set(QStringLiteral("0 BK1 2 sid2 Lines Rows 1 F20 value"), CoreValue::MakeString(QStringLiteral("rad <1> & \"2\"")));
    set(QStringLiteral("0 BK2 32767 sid1 Rows RowCount"), CoreValue::MakeInteger(2));
    const QString file = vn::fuzz::WorkFolder() + QStringLiteral("/root.xml");
    // The save command takes a file name, so the root goes through a file in the work folder and
    // is read back from there.
    run(cmdSaveRoot, CorePath{0}, {CoreValue::MakeString(file), CoreValue::MakeString(QStringLiteral("2021.1"))});
    Put("engine_root", "root.xml", vn::fuzz::ReadWholeFile(file));
}

// Accounts as a text file: number, name and amount, each line once with tabs and, for the three-line
// formatting, once a field per line; the first byte holds the target's options.
void TextImportSeeds()
{
    TJuridicalPerson company;
    company.SetCompanyName(QString::fromUtf8("Nordiska Handels AB"));
    // Only this variant starts with lines for the name, a short name and the period; the
    // three-line variant starts directly with the first account.
    QStringList oneLine{company.Name(), QStringLiteral("Kort namn"), QStringLiteral("01012021-31122021")};
    QStringList threeLines;
    for (const auto& [number, name, amount] : {std::tuple{1920, "Bank", "1 234,50"}, std::tuple{3010, "Försäljning", "-900"},
                                               std::tuple{2081, "Aktiekapital", "-50000"}}) {
        // Gives lines such as "1920", "Bank" and "1 234,50" joined by tabs. The name and amount go
        // in through one arg call, so a percent sign with a digit in the name would not be taken
        // as a placeholder.
        oneLine << QStringLiteral("%1\t%2\t%3").arg(number).arg(QString::fromUtf8(name), QString::fromUtf8(amount));
        // Three entries per account, so the three accounts give nine lines.
        threeLines << QString::number(number) << QString::fromUtf8(name) << QString::fromUtf8(amount);
    }
    // The two seeds differ in more than layout: this one has option byte 0, CR LF line ends and
    // ToText8 encoding, the next has option byte 0x20, bare line feeds and UTF-8.
    Put("text_import", "one-line.txt", QByteArray(1, '\x00') + vn::ToText8(oneLine.join(QStringLiteral("\r\n"))));
    Put("text_import", "three-lines.txt", QByteArray(1, '\x20') + threeLines.join(u'\n').toUtf8());
}

// A root of the engine's forms with values on both forms and in endless rows, written by both
// form-data XML writers; the first byte picks the dialect.
void DcXmlSeeds()
{
    // The schema has to be loaded into the engine behind interface 0 first, since the calls below
    // create forms K1 and K2 by name.
    DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(QString::fromLatin1(vn::fuzz::kEngineSchema));
    // CreateRoot fills in the number. Unlike EngineSeeds, which uses root 0 throughout, the paths
    // here are built from whatever number comes back.
    int root = -1;
    TRootIdManager::CreateRoot(QString(), root);
    TDuzoForms::CreateFormInstance(QString(), root, QStringLiteral("K1"), 2);
    TDuzoForms::CreateFormInstance(QString(), root, QStringLiteral("K2"), 1);
    // Puts the root number in front of the path, parses it into a binary path and sets the value
    // as text, so numbers and dates are passed as strings too.
    const auto set = [root](const char* path, const QString& text) {
        const auto bin = TBinPathObj::CreateFromText(QString::number(root) + u' ' + QLatin1String(path));
        SetDuzoValueText(TDuzoAddress(*bin, true), text);
    };
    set("BK1 2 sid1 F1 value", QStringLiteral("-7"));
    set("BK1 2 sid1 F6 value", QStringLiteral("0.125"));
    set("BK1 2 sid1 F8 value", QStringLiteral("0.5"));
    set("BK1 2 sid1 F10 value", QString::fromUtf8("Året <rundt> & \"x\""));
    set("BK1 2 sid1 F11 value", QStringLiteral("2024-2-29"));
    set("BK1 2 sid2 Lines Rows RowCount", QStringLiteral("2"));
    set("BK1 2 sid2 Lines Rows 1 F20 value", QStringLiteral("rad"));
    set("BK2 1 sid1 Rows RowCount", QStringLiteral("1"));
    // Both writers get the same root with no change in between, so the two files differ only in
    // their dialect and first byte.
    Put("dc_xml", "file.xml", QByteArray(1, '\x00') + Written([&](QIODevice& d) { TDcXmlFile().WriteRoot(root, d); }));
    Put("dc_xml", "storage.xml",
        QByteArray(1, '\x01') + Written([&](QIODevice& d) { TDuzoXmlStorage().WriteRoot(root, d); }));
    // The root is deleted while the interface still exists; freeing the interface comes last.
    TRootIdManager::DeleteRoot(QString(), root);
    FreeDuzoInterface();
}

// The package the form compiler makes of the test forms, as a file and as its four tables.
void PackageSeeds(const QString& forms)
{
    const TCompiledForms compiled = CompileForms(forms);
    Put("package_data", "package.dat", QByteArray(1, '\x00') + compiled.Package);
    const QString file = vn::fuzz::WorkFolder() + QStringLiteral("/seed-package.dat");
    // The zip reader opens archives by name, so the package goes to a file, which is closed before
    // it is opened again to get every byte on disk.
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(compiled.Package);
    out.close();
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(file, true);
    QByteArray tables(1, '\x01');
    // The order of the tables is part of the seed format, since nothing but the position tells
    // them apart.
    for (const QString& entry : {kDuzoPageTableEntry, kDuzoFormTableEntry, kDuzoTargetTableEntry}) {
        const QByteArray table = zip->ExtractToBytes(entry, 1 << 20);
        // The length goes first as two bytes, low byte first: a table of 300 bytes (0x012C) starts
        // with 2C 01. Two bytes reach 65535, so each of these three tables must stay within that
        // size.
        tables += char(table.size() & 0xFF);
        tables += char(table.size() >> 8);
        tables += table;
    }
    // The last table has no length in front; it takes up the rest of the data.
    tables += zip->ExtractToBytes(kDuzoEndlessTableEntry, 1 << 20);
    zip->Close();
    Put("package_data", "tables.bin", tables);
}

// A document of every element: identity, a year, rows with values, a note with a group and fields.
template <class Document>
void FillConsolidatedData(Document& document)
{
    // Only calls that both document classes offer are used, so the plain and the group document
    // get the same content from one body.
    document.SetName(QString::fromUtf8("Nordiska Handels AB"));
    document.SetOrgNo(QStringLiteral("556677-8899"));
    document.SetCity(QString::fromUtf8("Malmö"));
    // From the first to the last day, both counted, this is 365 days.
    document.AddFinancialYear(44197, 44561);
    TConsolidatedDataRowXml* income = document.GetIncomeStatement();
    TConsolidatedDataRowXml* row = income->AddRow();
    row->SetId(QStringLiteral("{8F1C0A52-7E0B-4B8B-9E61-3C2E0F6D1A11}"));
    row->SetCaption(QString::fromUtf8("Nettoomsättning"));
    row->SetRowType(2);
    row->AddValue(-123456789);
    row->AddValue(5);
    document.GetBalanceSheet()->AddRow()->SetCaption(QStringLiteral("Bank"));
    TConsolidatedDataNoteXml* note = document.AddNote();
    note->SetId(QStringLiteral("N1"));
    note->SetName(QStringLiteral("Anställda"));
    note->SetNoteNumber(3);
    TConsolidatedDataNoteFieldXml* field = note->AddGroup()->AddField();
    // The group note in ConsolidatedDataSeeds has a field with the same number, 12.
    field->SetFieldNo(12);
    field->SetRow(1);
    field->SetTitle(QStringLiteral("Antal"));
}

void ConsolidatedDataSeeds()
{
    // Both sets of classes are registered before any document is built or saved.
    RegisterConsolidatedDataXmlClasses();
    RegisterNoConsolidatedDataVantrolXmlClasses();
    TConsolidatedDataXml plain;
    FillConsolidatedData(plain);
    Put("consolidated_data", "document.xml", Written([&](QIODevice& d) { plain.SaveToStream(d); }));
    TVnConsolidatedDataXml group;
    FillConsolidatedData(group);
    Put("vn_consolidated_data", "document.xml", Written([&](QIODevice& d) { group.SaveToStream(d); }));

    TJuridicalPerson daughter;
    daughter.SetCompanyId(QStringLiteral("10042"));
    // Added after the group document was saved above, so this note is only in the third seed,
    // although both come from the same object.
    auto* groupNote = group.NewChild<TConsolidatedDataVantrolNoteXml>();
    // Note 0 is the one FillConsolidatedData added; without it there would be nothing to link to.
    groupNote->LinkCompanyNote(group.GetNote(0));
    groupNote->AddDaughterNote(&daughter, group.GetNote(0), true);
    auto* groupField = groupNote->NewChild<TConsolidatedDataVantrolNoteFieldXml>();
    groupField->SetFieldNo(12);
    groupField->SetCompanyAmount(0, 1.5);
    groupField->SetCompanyAmount(1, -2);
    groupField->SetElimination(0.25);
    Put("vantrol_consolidated_data", "document.xml", Written([&](QIODevice& d) { group.SaveToStream(d); }));
}

// Year-end notes of a company as the notes view attaches them: a text note and a note of a
// header and a three-column table.
void GiveNotes(TVnRoot& root, const TJuridicalPerson& company, int number)
{
    // The notes are gathered in a local manager that carries the company's id and name, and
    // attached from there to the manager of the root at the end.
    TNoteManager set;
    set.SetCompanyId(company.CompanyId());
    set.SetCompanyName(company.Name());
    // Gives each note its own id as long as the companies have different numbers: company 1 gets 2
    // and 3, company 2 gets 4 and 5, padded with zeros to twelve digits.
    const auto id = [number](int which) {
        return QStringLiteral("{00000001-0000-0000-0000-%1}").arg(number * 2 + which, 12, 10, QLatin1Char('0'));
    };
    std::unique_ptr<TNote> text = TNote::Create(id(0), QStringLiteral("Ställda säkerheter"), QStringLiteral("TYP"));
    text->RowCaptions() = QStringList{QStringLiteral("Bank")};
    auto words = TTextGroup::Create();
    words->SetText(QStringLiteral("Företagsinteckningar\r\n& 2 < 3"));
    text->AddChild(std::move(words));
    set.AddChild(std::move(text));

    std::unique_ptr<TNote> table = TNote::Create(id(1), QStringLiteral("Varulager"),
                                                 QStringLiteral("VL"));
    TColumns columns;
    // The order of the types decides which class each cell has further down: a text column, then
    // two amount columns that are also marked as having a sum.
    for (const quint8 type : {nftText, nftAmount, nftAmount}) {
        TColumn column;
        column.FieldType = type;
        column.Header = type == nftText ? QStringLiteral("Slag") : QStringLiteral("Belopp");
        column.ReportWidth = 30;
        if (type == nftAmount)
            column.Set(coHasSum);
        columns.push_back(column);
    }
    table->AddChild(TListHeaderGroup::Create(columns, 0));
    // Made from the same columns as the header above, so the headings and the cells stay in step.
    std::unique_ptr<TListGroup> rows = TListGroup::Create(columns, 0, 1);
    for (int r = 0; r < 3; ++r) {
        // Adds rows only until row r exists, so it does not matter how many rows a new group
        // starts with.
        while (rows->RowCount() <= r)
            rows->Grid()->AddRow();
        // Cells are addressed by column, then row. The casts are unchecked and rely on the column
        // types above, so a change of column order needs a change here.
        static_cast<TStrMd*>(rows->Grid()->GetCell(0, r))->SetValue(QStringLiteral("Rad %1").arg(r + 1));
        static_cast<TFloatMd*>(rows->Grid()->GetCell(1, r))->SetValue(1000.5 * (r + 1));
        // The rows get 0, -12.25 and -24.5; the first is negative zero in floating point, since a
        // negative number is multiplied by 0.
        static_cast<TFloatMd*>(rows->Grid()->GetCell(2, r))->SetValue(-12.25 * r);
    }
    table->AddChild(std::move(rows));
    set.AddChild(std::move(table));
    TVnNoteManager* manager = GetVnNoteManager(root);
    manager->Notes().AttachCompanyNotes(set);
    manager->UpdateCompanyOrder();
    // Comes after the notes are attached and ordered, so that there are notes to connect. The cash
    // flow may be missing, and null is passed for its layout then.
    manager->ConnectRowsByCaptions(root.GetBalanceLayout(), root.ResultLayout(),
                                   root.CashFlow() ? &root.CashFlow()->Layout() : nullptr);
}

// Builds a group of two companies with one account each, optionally adds notes, saves it as a
// document and copies the saved file into the corpus.
void GroupFileSeed(const QString& version, bool notes)
{
    // The version is global, so it must be set before the save and stays in force until the next
    // call replaces it.
    GetZOLGlobal().SetShortVersion(version);
    TVnRoot root;
    for (const auto& [id, name, parent] : {std::tuple{"556677-8899", "Mor AB", true}, std::tuple{"10042", "Datter AS", false}}) {
        auto company = std::make_unique<TJuridicalPerson>(&root);
        company->SetCompanyId(QLatin1String(id));
        company->SetCompanyName(QLatin1String(name));
        company->Period = QStringLiteral("01012021-31122021");
        auto account = std::make_unique<TAccountClass>(&root);
        account->Name = QStringLiteral("Bank");
        account->Number = 1920;
        // The parent flag decides both the balance and, below, the call that adds the company: the
        // parent as a group company, the other as an owned one.
        account->Balance = parent ? 800 : -12.5;
        company->AddAccount(std::move(account));
        if (parent)
            root.GetCompanyList()->AddGroupCompany(std::move(company));
        else
            root.GetCompanyList()->AddOwnedCompany(std::move(company), false);
    }
    if (notes) {
        // Counts from 1 through the increment before each call, and GiveNotes derives the note ids
        // from it. The companies have to be in the list already.
        int number = 0;
        for (const auto& company : root.GetCompanyList()->Companies())
            GiveNotes(root, *company, ++number);
    }
    const QString name = notes ? QStringLiteral("group-notes.vtr") : QStringLiteral("group.vtr");
    const QString file = vn::fuzz::WorkFolder() + QStringLiteral("/seed-") + name;
    QFile::remove(file);
    TDefaultStorageManager::SaveDocument(&root, file);
    // Releases the document's file before it is read back.
    root.UnlockDocumentFile();
    Put("group_file", name, vn::fuzz::ReadWholeFile(file));
}

// A group of a parent and a subsidiary with accounts, saved as the program saves it: once as an
// earlier version saved it, once as this version saves it, with year-end notes.
void GroupFileSeeds()
{
    // The registrations, the application code and the settings come before the first root is made,
    // as both calls at the end depend on them.
    RegisterTables();
    RegisterGroupEntries();
    RegisterModelView();
    RegisterNotes();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    GroupFileSeed(QStringLiteral("2021.1"), false);
    // The version comes from the build, so running this again after a version change gives a
    // different seed.
    GroupFileSeed(QStringLiteral("%1.%2").arg(VN_VERSION_MAJOR).arg(VN_VERSION_MINOR), true);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vn_fuzzseeds <corpus folder> <form definitions folder>\n");
        return 2;
    }
    // Comes before any seed function, because it creates the work folder many of them write to and
    // sets the folder variables and number formats.
    vn::fuzz::Prepare();
    RegisterGroup();
    g_corpus = QString::fromLocal8Bit(argv[1]);
    ComponentSeeds();
    LayoutSeeds();
    ZipSeeds();
    IndexSeeds();
    XmlSeeds();
    SettingsSeeds();
    MessageSeeds();
    GroupSeeds();
    EngineSeeds();
    TextImportSeeds();
    DcXmlSeeds();
    // Only this seed uses the second argument, the folder with the form definitions.
    PackageSeeds(QString::fromLocal8Bit(argv[2]));
    ConsolidatedDataSeeds();
    GroupFileSeeds();
    // Reached only when every seed was written, since a failed write aborts in Put.
    std::printf("seeds written to %s\n", argv[1]);
    return 0;
}
