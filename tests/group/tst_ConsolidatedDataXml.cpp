/*
 * Tests the XML documents that hold consolidated figures and notes, from single amounts up to a
 * company's whole set of notes. Most cases build a document in memory or read one from literal
 * bytes, then compare the written text or the objects found in it. Written and Read carry that
 * traffic through a memory buffer, so the expected strings pin the exact output, line ends
 * included. Cases that depend on regional settings hold a LocaleScope while they run. The XML
 * classes are registered once, before the first case; each case then makes its own documents and
 * shares none with the others.
 */
#include "GroupTestSupport.h"
#include "common/TestSupport.h"

#include "group/Broadcast.h"
#include "group/ConsolidatedDataXml.h"
#include "group/GroupLibrary.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/VnArchiveEntries.h"
#include "group/VnConsolidatedDataXml.h"
#include "group/VnFileUtils.h"
#include "platform/FormatSettings.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace grouptest;

namespace {

// The bytes are decoded as Latin-1 because the documents declare iso-8859-1. Each byte becomes one
// character, so toLatin1 on the result gives the same bytes back for a second Read.
QString Written(TXmlObject& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document.SaveToStream(buffer);
    return QString::fromLatin1(buffer.data());
}

void Read(TXmlObject& document, const QByteArray& text)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, since QBuffer ignores setData while it
    // is open.
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    document.LoadFromStream(buffer);
}

// The locale the process would use and the program's format settings, both set for one case.
class LocaleScope
{
public:
    // The member initializer copies the current settings before the body replaces them; taken any
    // later, the copy would hold the test's own settings.
    LocaleScope(const QString& localeName, int lcid) : m_settings(vn::FormatSettings::Current())
    {
        QLocale::setDefault(QLocale(localeName));
        vn::FormatSettings::SetCurrentLcid(lcid);
    }
    // The format settings go back to the saved copy, but the Qt locale is set to C whatever it was
    // before. A scope nested in another would therefore leave the outer one running with the C
    // locale.
    ~LocaleScope()
    {
        QLocale::setDefault(QLocale::c());
        vn::FormatSettings::SetCurrent(m_settings);
    }

private:
    vn::FormatSettings m_settings;
};

} // namespace

// Qt Test runs the private slots as test cases, apart from initTestCase, which runs first, and
// those ending in _data, which only fill the table for the case of the same name.
class TstConsolidatedDataXml : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterConsolidatedDataXmlClasses();
        RegisterNoConsolidatedDataVantrolXmlClasses();
    }

    // Shared table: a case that uses it runs once per row, and the same expected text must hold in
    // both, so a decimal comma that slips in from either setting shows up.
    void locales_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("lcid");
        QTest::newRow("C, decimal point") << "C" << 1033;
        QTest::newRow("Norwegian, decimal comma") << "nb_NO" << 1044;
    }

    // Qt Test finds a data function by the test's name, so this one only passes the call on to the
    // shared table.
    void groupFieldWritesAndReadsAmountsWithAPoint_data() { locales_data(); }
    void groupFieldWritesAndReadsAmountsWithAPoint()
    {
        QFETCH(QString, locale);
        QFETCH(int, lcid);
        // The scope needs a name: an unnamed temporary would end with this statement and restore
        // the settings before anything is written.
        const LocaleScope scope(locale, lcid);
        TConsolidatedDataXml document;
        auto* note = document.NewChild<TConsolidatedDataVantrolNoteXml>();
        note->SetId(QStringLiteral("N1"));
        auto* field = note->NewChild<TConsolidatedDataVantrolNoteFieldXml>();
        field->SetFieldNo(3);
        field->SetCompanyAmount(0, 1500);
        field->SetCompanyAmount(1, -20.5);
        field->SetCompanyAmount(2, 0);
        field->SetElimination(-100);
        // The element's text is the sum of the company amounts and the elimination: 1500 - 20.5 +
        // 0 - 100 = 1379.5. The attributes always show two decimals, the total only those it
        // needs.
        QVERIFY2(Written(document).contains(QStringLiteral(
                     "<VantrolNoteField FieldNo=\"3\" TitleFieldNo=\"0\" VantrelFieldNo=\"0\" "
                     "CompanyAmounts=\"1500.00;-20.50;0.00\" Elimination=\"-100.00\">1379.5</VantrolNoteField>")),
                 qPrintable(Written(document)));

        // An unreadable company amount counts as zero and keeps its place, so 2.5 stays at index
        // 2. The total becomes 10 + 0 + 2.5 - 1.25 = 11.25, held as 112500 ten-thousandths, and
        // the stored 999 is ignored.
        TConsolidatedDataXml read;
        Read(read, "<ConsolidatedData><VantrolNote Id=\"N1\" NoteNumber=\"2\"><VantrolNoteField FieldNo=\"3\" "
                   "CompanyAmounts=\"10;abc;2.5\" Elimination=\"-1.25\">999</VantrolNoteField></VantrolNote>"
                   "</ConsolidatedData>");
        auto* readField = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(read.FindNote("N1")->FindField(3, -1, true));
        QVERIFY(readField);
        QCOMPARE(readField->CompanyAmountCount(), 3);
        QCOMPARE(readField->GetCompanyAmount(0), 10.0);
        QCOMPARE(readField->GetCompanyAmount(1), 0.0);
        QCOMPARE(readField->GetCompanyAmount(2), 2.5);
        QCOMPARE(readField->Elimination(), -1.25);
        // The text is the total of what was read, not the stored one.
        QCOMPARE(readField->GetAmount(), TFixedAmount(112500));
    }

    // Amounts are written with two decimals, so they are read with two: a file holding more (a fuzz
    // finding: an elimination of ".205") saves and reads again with the same amounts and total.
    void groupFieldAmountsKeepTheirWrittenDecimals()
    {
        // Each amount is rounded before it is added: 2.35 + 0.00 - 1.25 = 1.10, or 11000. Adding
        // the stored decimals first would give 1.0947, a total that changes once the file has been
        // saved.
        const QByteArray stored = "<ConsolidatedData><VantrolNote Id=\"N1\"><VantrolNoteField FieldNo=\"3\" "
                                  "CompanyAmounts=\"2.3456;0.004\" Elimination=\"-1.2549\">0</VantrolNoteField>"
                                  "</VantrolNote></ConsolidatedData>";
        TConsolidatedDataXml first;
        Read(first, stored);
        auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(first.FindNote("N1")->FindField(3, -1, true));
        QVERIFY(field);
        QCOMPARE(field->GetCompanyAmount(0), 2.35);
        QCOMPARE(field->GetCompanyAmount(1), 0.0);
        QCOMPARE(field->Elimination(), -1.25);
        QCOMPARE(field->GetAmount(), TFixedAmount(11000));
        // Reading the first output and writing it again must change nothing, which shows that one
        // save is enough to settle the amounts.
        TConsolidatedDataXml second;
        Read(second, Written(first).toLatin1());
        QCOMPARE(Written(second), Written(first));
    }

    void amountTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("fixed");
        // The locale name goes into the row name so that the same text gets a distinct row under
        // each locale. The expected values are ten-thousandths: 1234.5 becomes 12345000.
        for (const auto& [name, lcid] : {std::pair{"C", 1033}, std::pair{"nb_NO", 1044}}) {
            const QString tag = QString::fromLatin1(name);
            QTest::newRow(qPrintable(tag + " decimals")) << tag << lcid << "1234.5" << qint64(12345000);
            QTest::newRow(qPrintable(tag + " empty")) << tag << lcid << "" << qint64(0);
            QTest::newRow(qPrintable(tag + " negative whole")) << tag << lcid << "-12" << qint64(-120000);
            // 0.03125 is exact in binary and scales to 312.5, a true tie. Rounding to even gives
            // 312, where rounding half up would give 313.
            QTest::newRow(qPrintable(tag + " half to even")) << tag << lcid << "0.03125" << qint64(312);
        }
    }
    void amountTexts()
    {
        QFETCH(QString, locale);
        QFETCH(int, lcid);
        QFETCH(QString, text);
        QFETCH(qint64, fixed);
        const LocaleScope scope(locale, lcid);
        TConsolidatedDataXml document;
        Read(document, QStringLiteral("<ConsolidatedData><Row Id=\"A\"><Value>%1</Value></Row></ConsolidatedData>")
                           .arg(text)
                           .toLatin1());
        QCOMPARE(document.FindRow(QStringLiteral("A"))->GetValue(0)->GetAmount(), fixed);
    }

    void valueThatIsNoNumberIsAConversionError()
    {
        TConsolidatedDataXml document;
        // Reading accepts the text as it stands; the error comes only when GetAmount converts it.
        // Read is therefore outside the lambda, and an error raised there would fail the case.
        Read(document, "<ConsolidatedData><Row Id=\"A\"><Value>1,5</Value></Row></ConsolidatedData>");
        QVERIFY(vntest::RaisedText([&] { document.FindRow(QStringLiteral("A"))->GetValue(0)->GetAmount(); })
                    .contains(QStringLiteral("'1,5' is not a valid floating point value")));
    }

    // Defaults are left out, FinancialYear writes its start first, a Row its type by name.
    void elementsWriteTheirAttributesAsTheYearEndProgramDoes()
    {
        TConsolidatedDataXml document;
        // OrgNo is set before Name but written after it: the attribute order does not follow the
        // order of the calls.
        document.SetOrgNo(QStringLiteral("911111111"));
        document.SetName(QStringLiteral("Mor & Co"));
        // The two arguments are day numbers, 364 days apart, and come out as 2021-01-01 and
        // 2021-12-31.
        document.AddFinancialYear(44197, 44561);
        TConsolidatedDataRowXml* row = document.GetIncomeStatement()->AddRow();
        row->SetId(QStringLiteral("{R}"));
        row->SetRowType(cdrtSum);
        // The second call to GetIncomeStatement gives the row the first one made, so both new rows
        // end up under a single IncomeStatement. This row is given no type, and no RowType is
        // written for it.
        document.GetIncomeStatement()->AddRow()->SetCaption(QStringLiteral("Uten type"));
        TConsolidatedDataNoteXml* note = document.AddNote();
        note->SetNoteId(QStringLiteral("kosa"));
        // Only FieldNo is set, yet TitleFieldNo and VantrelFieldNo are written as 0, as is
        // NoteNumber on the note: these numbers are not left out when they are zero.
        note->AddField()->SetFieldNo(7);
        QCOMPARE(Written(document),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                                "<ConsolidatedData Name=\"Mor &amp; Co\" OrgNo=\"911111111\">\r\n"
                                "  <FinancialYear StartDate=\"2021-01-01\" EndDate=\"2021-12-31\" />\r\n"
                                "  <Row Id=\"IncomeStatement\">\r\n"
                                "    <Row Id=\"{R}\" RowType=\"cdrtSum\" />\r\n"
                                "    <Row Caption=\"Uten type\" />\r\n"
                                "  </Row>\r\n"
                                "  <Note NoteId=\"kosa\" NoteNumber=\"0\">\r\n"
                                "    <Field FieldNo=\"7\" TitleFieldNo=\"0\" VantrelFieldNo=\"0\" />\r\n"
                                "  </Note>\r\n"
                                "</ConsolidatedData>\r\n"));
        QVERIFY(note->IsCashFlowNote());
    }

    void readingFindsElementsAndRefusesWrongNesting()
    {
        TConsolidatedDataXml document;
        // The input has the end date before the start date and with a time of day, a field inside
        // a group, and an element of no known kind, which is passed over without an error.
        Read(document, "<ConsolidatedData><FinancialYear EndDate=\"2021-12-31T00:00:00\" StartDate=\"2021-01-01\"/>"
                       "<Note Id=\"a\"><Group Name=\"Inner\"><Field FieldNo=\"4\" Row=\"2\">5</Field></Group>"
                       "<Field FieldNo=\"4\">0</Field></Note>"
                       "<VantrolNote Id=\"g\"><ConsolidatedDataVantrolDaughterNote Id=\"x\" NoteId=\"y\" "
                       "ManuallyMatched=\"True\"/></VantrolNote><Unknown/></ConsolidatedData>");
        QCOMPARE(document.FinancialYearCount(), 1);
        QCOMPARE(document.GetFinancialYear(0)->StartText(), QStringLiteral("01012021"));
        QCOMPARE(document.GetFinancialYear(0)->EndText(), QStringLiteral("31122021"));
        // The count takes in the VantrolNote as well as the plain Note.
        QCOMPARE(document.NoteCount(), 2);
        TConsolidatedDataNoteXml* note = document.FindNote(QStringLiteral("a"));
        // Field 4 occurs twice. With false only the note's own field is found, whose text is 0;
        // with true the search goes into groups as well, and row 2 picks the one holding 5, or
        // 50000 ten-thousandths.
        QCOMPARE(note->FindField(4, -1, false)->GetAmount(), TFixedAmount(0));
        QCOMPARE(note->FindField(4, 2, true)->GetAmount(), TFixedAmount(50000));
        QCOMPARE(note->FindFields(4, true).size(), size_t(2));
        // The group is stored as "Inner", so the lookup by name must ignore case.
        QVERIFY(note->FindGroup(QStringLiteral("inner"), false));
        QVERIFY(!note->FindGroup(QStringLiteral("inner"), false)->IsEmpty());
        // The later of Id and NoteId wins.
        auto* group = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(document.FindNote(QStringLiteral("g")));
        QVERIFY(group);
        QCOMPARE(group->GetDaughterNote(0)->Id(), QStringLiteral("y"));
        QVERIFY(group->GetDaughterNote(0)->ManuallyMatched());
        // No top rows in the file: asking for one appends it.
        QVERIFY(!document.FindRow(QStringLiteral("IncomeStatement")));
        QCOMPARE(document.GetIncomeStatement()->Id(), QStringLiteral("IncomeStatement"));
        QCOMPARE(document.GetChild(document.GetChildCount() - 1), document.GetIncomeStatement());

        // Dates are checked while the document is read, so here the error comes from Read itself,
        // unlike that of a Value, which waits until its amount is asked for.
        QCOMPARE(vntest::RaisedText([&] {
                     Read(document, "<ConsolidatedData><FinancialYear StartDate=\"2021-13-01\" EndDate=\"2021-12-31\"/>"
                                    "</ConsolidatedData>");
                 }),
                 QStringLiteral("'2021-13-01' is not a valid date"));

        // A known element in the wrong place raises an error that names both classes, whereas an
        // unknown element is skipped.
        TConsolidatedDataXml wrong;
        QVERIFY(vntest::RaisedText([&] { Read(wrong, "<ConsolidatedData><Row><Note/></Row></ConsolidatedData>"); })
                    .contains(QStringLiteral("TConsolidatedDataRowXml cannot contain a TConsolidatedDataNoteXml")));
    }

    // A group note links the parent's note and, per owned company, that company's note.
    void groupNoteLinksCompanyNotes()
    {
        TestRoot root;
        TJuridicalPerson company(&root);
        company.SetCompanyId(QStringLiteral("922222222"));
        TConsolidatedDataXml parentNotes;
        TConsolidatedDataNoteXml* parentNote = parentNotes.AddNote();
        parentNote->SetId(QStringLiteral("P7"));
        parentNote->SetNoteId(QStringLiteral("VDM"));
        parentNote->SetNoteNumber(7);
        parentNote->SetDuplicate(true);
        company.Notes().AddNote()->SetId(QStringLiteral("D3"));

        // The group note points at the parent's note rather than copying it, as CompanyNote shows
        // below. The notes linked to are declared before this document and so are destroyed after
        // it.
        TConsolidatedDataXml groupNotes;
        auto* note = groupNotes.NewChild<TConsolidatedDataVantrolNoteXml>();
        note->LinkCompanyNote(parentNote);
        // The company's note was given only an Id, yet D3 is written both as Id and as NoteId of
        // the daughter note.
        note->AddDaughterNote(&company, company.FindNote(QStringLiteral("D3")), false);
        QCOMPARE(note->FindDaughterNote(&company)->Note(), company.FindNote(QStringLiteral("D3")));
        QCOMPARE(Written(groupNotes),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                                "<ConsolidatedData>\r\n"
                                "  <VantrolNote Duplicate=\"True\" Id=\"P7\" NoteId=\"VDM\" NoteNumber=\"7\">\r\n"
                                "    <ConsolidatedDataVantrolDaughterNote CompanyId=\"922222222\" Id=\"D3\" "
                                "ManuallyMatched=\"False\" NoteId=\"D3\" />\r\n"
                                "  </VantrolNote>\r\n"
                                "</ConsolidatedData>\r\n"));
        // Assign carries the links over too: the copy refers to the very same parent note, and its
        // daughter note is still found by the company object.
        TConsolidatedDataXml copy;
        copy.Assign(groupNotes);
        auto* copied = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(copy.GetNote(0));
        QCOMPARE(copied->CompanyNote(), parentNote);
        QCOMPARE(copied->FindDaughterNote(&company)->CompanyId(), QStringLiteral("922222222"));
        note->ClearDaughterNotes();
        QCOMPARE(note->DaughterNoteCount(), 0);
        QVERIFY(!note->FindDaughterNote(&company));
    }

    void groupFieldKeepsItsFieldNote()
    {
        TConsolidatedDataXml document;
        auto* note = document.NewChild<TConsolidatedDataVantrolNoteXml>();
        auto* field = note->NewChild<TConsolidatedDataVantrolNoteFieldXml>();
        field->FieldNote().SetTitle(QStringLiteral("Avstemming"));
        field->FieldNote().AddItem({QStringLiteral("Bank"), 12.5});
        // Neither amounts nor a field number were set, so the field note alone must make the field
        // count as filled; otherwise it could be taken for an empty one.
        QVERIFY(!field->IsEmpty());
        TConsolidatedDataXml read;
        Read(read, Written(document).toLatin1());
        auto* readField = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(read.GetNote(0)->FindField(0, -1, false));
        QCOMPARE(readField->FieldNote().Title(), QStringLiteral("Avstemming"));
        QCOMPARE(readField->FieldNote().ItemCount(), 1);
        // A note that does not read leaves the field without one.
        Read(read, "<ConsolidatedData><VantrolNote><VantrolNoteField FieldNote=\"0201\"/></VantrolNote></ConsolidatedData>");
        // The second Read replaced the document's content, so the field has to be looked up again;
        // the earlier pointer belongs to the old content.
        readField = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(read.GetNote(0)->FindField(0, -1, false));
        QVERIFY(readField->FieldNote().IsEmpty());
        QVERIFY(readField->IsEmpty());
    }

    // The stamp is the CRC-32 register without its final inversion, in the read entry as well.
    void stampOfTheEntryBytes()
    {
        // The usual CRC-32 of "abc" is 0x352441C2; with every bit inverted it is 0xCADBBE3D, the
        // value of the register before the last step.
        QCOMPARE(ConsolidatedStampOf(QByteArray("abc")), 0xCADBBE3Du);
        TConsolidatedReadEntry entry(TXMLEntryType(), nullptr);
        std::unique_ptr<QIODevice> stream = std::make_unique<QBuffer>();
        static_cast<QBuffer&>(*stream).setData("abc");
        stream->open(QIODevice::ReadOnly);
        entry.ReadStream(stream, 0, nullptr);
        QCOMPARE(entry.Crc(), 0xCADBBE3Du);

        const QByteArray text = "<?xml version=\"1.0\"?><ConsolidatedData OrgNo=\"1\"/>";
        TVnConsolidatedDataXml document;
        Read(document, text);
        QCOMPARE(document.OrgNo(), QStringLiteral("1"));
        // The stamp covers the bytes exactly as they were read, XML declaration included, not the
        // text the document would write.
        QCOMPARE(document.Crc(), ConsolidatedStampOf(text));
    }

    void fileTimeTexts()
    {
        // The Qt locale is C while the program's settings are Norwegian, so the day-first date
        // below can only come from the program's settings. The combined date and time keeps its
        // year-first form regardless.
        const LocaleScope scope(QStringLiteral("C"), 1044);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.bks"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Qt can set a file's time only while the file is open, so this comes before close.
        QVERIFY(file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(FileDateTimeText(path), QStringLiteral("2021-03-04 05:06:07"));
        QCOMPARE(FileDateText(path), QStringLiteral("04.03.2021"));
        QCOMPARE(FileTimeText(path), QStringLiteral("05:06:07"));
        // A missing file and an empty path both give an empty text rather than an error.
        QCOMPARE(FileDateTimeText(dir.filePath(QStringLiteral("missing.bks"))), QString());
        QCOMPARE(FileDateTimeText(QString()), QString());
        QCOMPARE(RemoveInvalidFileNameChars(QStringLiteral("a<b>:c\"d/e\\f|g.vtr")), QStringLiteral("abcdefg.vtr"));
    }

    void companyNotesAreReplacedWithEvent31()
    {
        TestRoot root;
        // The log listens from before the first note is added. The single event expected at the
        // end therefore also shows that adding a note directly sends none.
        EventLog log(root.Hub);
        TJuridicalPerson company(&root);
        company.Notes().AddNote()->SetId(QStringLiteral("old"));
        TConsolidatedDataXml source;
        source.AddNote()->SetId(QStringLiteral("A"));
        source.NewChild<TConsolidatedDataVantrolNoteXml>()->SetNoteId(QStringLiteral("X"));
        // This adds a top-level row to the source, which must not be counted among the company's
        // notes: two remain.
        source.GetIncomeStatement();
        company.ReplaceNotes(source);
        QCOMPARE(company.NoteCount(), 2);
        QVERIFY(!company.FindNote(QStringLiteral("old")));
        // The pointers must differ because the company gets notes of its own and does not share
        // those of the source document.
        QVERIFY(company.FindNote(QStringLiteral("A")) != source.FindNote(QStringLiteral("A")));
        QCOMPARE(company.NotesWithNoteId(QStringLiteral("X")).size(), size_t(1));
        QCOMPARE(log.Events, std::vector<int>{kbcCompanyNotesReplaced});
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it; without
// that its meta-object would be undefined at link time.
VN_TEST_CLASS(TstConsolidatedDataXml);
#include "tst_ConsolidatedDataXml.moc"
