/*
 * Saves company records and ownership trees to bytes, reads them back and compares both the fields
 * and the bytes. A shared sample company supplies the data: tests save it whole, cut the bytes
 * short, alter texts before saving or write an older layout by hand. Ownership trees get the same
 * treatment with patched bytes and excessive depth. The remaining tests check derived values:
 * share, acquisition date, year's result, period end, 6-byte reals and the lookup of form
 * instances. The set-up slot must run first, because reading dates and notes depends on what it
 * loads and registers.
 */
#include "GroupTestSupport.h"
#include "common/TestSupport.h"

#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/Ownership.h"
#include "System/Base/DateRules.h"

#include "group/ConsolidatedDataXml.h"

#include <QTest>

using namespace grouptest;

namespace {

// Builds the company that many tests save or alter. The fields hold recognisable, mainly non-empty
// values, so that a field read from the wrong place shows up. Other tests rely on particular
// values here, above all accounts 1930 and 3010 with their balances, the currency SEK and the
// short name NOHAN; change them only together with those tests.
std::unique_ptr<TJuridicalPerson> SampleCompany(IGroupRoot* root)
{
    auto c = std::make_unique<TJuridicalPerson>(root);
    c->ClientNumber = "10042";
    c->Relation = "DS";
    c->SetCompanyId("556677-8899");
    c->SetCompanyName("Nordiska Handels AB");
    c->SetShortName("NOHAN");
    c->Share = "60";
    c->Address = "Storgatan 1";
    c->ZipCode = "111 22";
    c->City = "Göteborg";
    c->Period = "01012021-31122021";
    c->EMail = "ekonomi@example.se";
    c->SourceFile = "C:\\Klienter\\nordiska.sie";
    c->ImportTime = "12:30:00";
    c->ImportDate = "15.02.2022";
    // The empty line in the middle checks that the memo keeps blank lines and does not close the
    // gap between the first and third.
    c->SetMemoLines({"Första raden", "", "Tredje"});
    c->SetForeign(true);
    c->SourceChosen = 1;
    c->K3Mode = 2;
    c->ConsolidatedFile = "C:\\Klienter\\nordiska.bks";
    c->ConsolidatedFileTime = "2022-02-15 12:30:00";
    c->ConsolidatedStamp = 123456;
    c->ConsolidatedPeriod = "01012021-31122021";
    c->Notes().AddNote()->SetId("Note 1");
    c->Notes().GetNote(0)->SetName(QStringLiteral("Varige driftsmidler \u20AC \u0151"));
    c->SourceKind = kSourceYearEnd;
    c->SetAcquisitionDate("2019-06-30");
    TSortedAccountList accounts(root);
    // Account mode, not row mode: yearResult() counts on it, since its intervals are matched
    // against account numbers.
    accounts.SetRowMode(false);
    accounts.SetCurrency("SEK");
    for (auto [number, balance] : {std::pair{1930, 1500.0}, {3010, -2000.0}}) {
        auto a = std::make_unique<TAccountClass>(root);
        a->Number = number;
        a->Balance = balance;
        // The class follows from the number; for 3010 it is kAccountIncome, which the test of
        // dropped characters expects to read back.
        a->AccountClass = DefaultAccountClass(number);
        accounts.Insert(std::move(a));
    }
    c->SetAccounts(accounts);
    c->SpecialRows().SetYearResultIntervals("2099,8999");
    return c;
}

// The saved form of a company, used to compare two companies in full. Equal bytes cannot reveal a
// field that the writer leaves out altogether, which is why the round trip also checks fields by
// name.
QByteArray CompanyBytes(const TJuridicalPerson& c)
{
    return Bytes([&](QIODevice& d) { c.SaveToStream(d); });
}

} // namespace

// Qt Test runs initTestCase() once before the other slots. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once for each row and fetches its
// columns by name and exact type.
class TstCompanies : public QObject
{
    Q_OBJECT
private slots:
    // Dates are read and written by the shipped date rules.
    // The notes are read by element classes registered at start-up.
    void initTestCase()
    {
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        RegisterConsolidatedDataXmlClasses();
    }

    void companyRecordRoundTripsByteForByte()
    {
        // Declared before the companies that are given its address, so it is destroyed after them.
        // The other tests with a root keep the same order.
        TestRoot root;
        auto company = SampleCompany(&root);
        const QByteArray stored = CompanyBytes(*company);
        QBuffer buffer;
        buffer.setData(stored);
        buffer.open(QIODevice::ReadOnly);
        TJuridicalPerson read(&root);
        // The caller supplies the version, and it decides which fields the reader expects. It must
        // match what the writer produces, otherwise the reader stops too early or takes later
        // bytes for the wrong fields.
        read.LoadFromStream(buffer, "2015.1");
        // Nothing may be left over: unread bytes would mean that reader and writer disagree about
        // the length of the record.
        QCOMPARE(buffer.bytesAvailable(), qint64(0));
        QCOMPARE(read.CompanyId(), QStringLiteral("556677-8899"));
        QCOMPARE(read.Name(), QStringLiteral("Nordiska Handels AB"));
        QCOMPARE(read.City, QStringLiteral("Göteborg"));
        QCOMPARE(read.MemoLines(), (QStringList{"Första raden", "", "Tredje"}));
        QVERIFY(read.IsForeign());
        QCOMPARE(read.K3Mode, uint8_t(2));
        QCOMPARE(read.GetAcquisitionDate(), QStringLiteral("2019-06-30"));
        QCOMPARE(read.GetCurrency(), QStringLiteral("SEK"));
        QCOMPARE(read.Accounts().CompanyId(), QStringLiteral("556677-8899"));
        QCOMPARE(read.FindAccountByNumber(3010)->Balance, -2000.0);
        // A number that is not in the list gives null, so callers have to test the result before
        // using it.
        QVERIFY(!read.FindAccountByNumber(99));
        QCOMPARE(read.SpecialRows().YearResultIntervalsText(), QStringLiteral("2099,8999"));
        QCOMPARE(read.SourceKind, uint8_t(kSourceYearEnd));
        QCOMPARE(read.NoteCount(), 1);
        QVERIFY(read.FindNote(QStringLiteral("Note 1")));
        // A character outside the 8-bit code page survives as a reference.
        QCOMPARE(read.GetNote(0)->Name(), QStringLiteral("Varige driftsmidler \u20AC \u0151"));
        // Loading a company does not count as a use of it; compare the ownership tree test, where
        // the count is 1 once a tree has been read.
        QCOMPARE(read.UseCount, 0);
        // Saving the loaded company again also covers the stored fields that have no check of
        // their own above.
        QCOMPARE(CompanyBytes(read), stored);
    }

    // A text block cannot hold a NUL (the reader ends the block there) nor a CR or LF inside a
    // line (the reader ends the line there): the writer drops them, logged, so the fields after
    // the name and the account's class come back as they were.
    void unreadableCharactersInTextsAreDropped_data()
    {
        QTest::addColumn<QChar>("character");
        QTest::newRow("NUL") << QChar(0);
        QTest::newRow("CR") << QChar(u'\r');
        QTest::newRow("LF") << QChar(u'\n');
    }
    // Puts the character into the company name and into one account name. If a line feed got
    // through, "Nordiska" would end the name line and " Handels AB" would be read as the short
    // name, moving each later field of the block down by one. The checks after the name look for
    // just such a shift.
    void unreadableCharactersInTextsAreDropped()
    {
        QFETCH(QChar, character);
        TestRoot root;
        auto company = SampleCompany(&root);
        const QString name = company->Name();
        company->SetCompanyName(QStringLiteral("Nordiska") + character + QStringLiteral(" Handels AB"));
        company->EditAccountByNumber(3010)->Name = QStringLiteral("Försälj") + character + QStringLiteral("ning");
        const auto logged = [] { return vntest::LogTexts().filter(QStringLiteral("TGroupWriter.WriteTextBlock")).size(); };
        // Earlier rows and tests may already have logged the same text, so only the increase is
        // compared.
        const qsizetype loggedBefore = logged();
        QByteArray stored = CompanyBytes(*company);
        // One entry for the company name and one for the name of account 3010.
        QCOMPARE(logged() - loggedBefore, 2);
        QBuffer buffer(&stored);
        buffer.open(QIODevice::ReadOnly);
        TJuridicalPerson read(&root);
        read.LoadFromStream(buffer, "2015.1");
        QCOMPARE(read.Name(), name);
        QCOMPARE(read.ShortName(), QStringLiteral("NOHAN"));
        QCOMPARE(read.Period, QStringLiteral("01012021-31122021"));
        QCOMPARE(read.SourceFile, QStringLiteral("C:\\Klienter\\nordiska.sie"));
        QCOMPARE(read.ImportDate, QStringLiteral("15.02.2022"));
        QCOMPARE(read.FindAccountByNumber(3010)->Name, QStringLiteral("Försäljning"));
        QCOMPARE(read.FindAccountByNumber(3010)->AccountClass, uint8_t(kAccountIncome));
    }

    // A record of version 2004.1 ends after IsForeign and the accounts: no SourceChosen, K3,
    // consolidated fields, special rows or SourceKind; the kind follows the file name.
    void olderRecordsSkipNewerFields_data()
    {
        QTest::addColumn<QString>("sourceFile");
        QTest::addColumn<int>("kind");
        // The two rows show that the file's extension decides the kind: "Dotter.vtr" is a group
        // file, while "vtr" in a folder name does not make "dotter.se" one.
        QTest::newRow("sub-group file") << "C:\\Koncern\\Dotter.vtr" << int(kSourceGroupFile);
        QTest::newRow("SIE file") << "C:\\vtr.files\\dotter.se" << int(kSourceCompanyFile);
    }
    // Writes the old layout by hand, because SaveToStream() of a company produces the current one.
    // The order of the calls to the writer is the record's layout, so it must not be rearranged.
    void olderRecordsSkipNewerFields()
    {
        QFETCH(QString, sourceFile);
        TestRoot root;
        auto company = SampleCompany(&root);
        company->SourceFile = sourceFile;
        QByteArray old;
        QBuffer out(&old);
        out.open(QIODevice::WriteOnly);
        TGroupWriter w(out);
        // The position in this list decides which field a text belongs to; the empty strings hold
        // the places of unused fields and cannot be left out.
        w.WriteTextBlock({"", "DS", "556677-8899", "Gamla AB", "GAMLA", "100", "", "", "", "01012004-31122004", "", "",
                          "", "", sourceFile, "", ""});
        w.WriteTextBlock({});
        w.WriteByte(1);
        w.WriteByte(1); // IsForeign, from 2004.1
        company->Accounts().SaveToStream(w);
        out.close();
        QBuffer in(&old);
        in.open(QIODevice::ReadOnly);
        TJuridicalPerson read(&root);
        read.LoadFromStream(in, "2004.1");
        // Had the reader looked for a newer field, it would have run past the end and failed; had
        // it skipped one of the old ones, bytes would remain here.
        QCOMPARE(in.bytesAvailable(), qint64(0));
        QVERIFY(read.IsForeign());
        // Fields that the old version lacks keep their initial value of 0 and are not taken from
        // whatever follows.
        QCOMPARE(read.SourceChosen, uint8_t(0));
        QCOMPARE(read.K3Mode, uint8_t(0));
        QCOMPARE(read.Name(), QStringLiteral("Gamla AB"));
        QCOMPARE(read.Accounts().Count(), 2);
        QTEST(int(read.SourceKind), "kind");
    }

    void truncatedCompanyRecordIsALoadError()
    {
        TestRoot root;
        const QByteArray stored = CompanyBytes(*SampleCompany(&root));
        // Cuts near the start, in the middle and one byte before the end. The last case matters
        // because even a single missing byte must raise an error and not give a company with a
        // partly read final field.
        for (int keep : {2, 40, int(stored.size()) / 2, int(stored.size()) - 1}) {
            QByteArray part = stored.left(keep);
            QBuffer buffer(&part);
            buffer.open(QIODevice::ReadOnly);
            TJuridicalPerson read(&root);
            QVERIFY_THROWS_EXCEPTION(EGroupReadError, read.LoadFromStream(buffer, "2015.1"));
        }
    }

    // Records that once misread (the reproducers begin with the fuzz target's choice of record
    // and version): an acquisition date far past any calendar is refused; equity rows whose
    // year-result intervals once changed on saving read back as they were saved.
    void hostileCompanyRecords()
    {
        TestRoot root;
        // The first two bytes are the choice of record and version and do not belong to the
        // record. The version is given to LoadFromStream() below instead.
        QByteArray date = vntest::SharedFixtureBytes("hostile/ubsan-acquisition-date-float-cast.bin").mid(2);
        QVERIFY(!date.isEmpty());
        QBuffer dateBuffer(&date);
        dateBuffer.open(QIODevice::ReadOnly);
        TJuridicalPerson refused(&root);
        // Catches the error by hand to check its message too: a record that is too short also
        // raises EGroupReadError, and that would not prove that the date was refused.
        try {
            refused.LoadFromStream(dateBuffer, "2014.2");
            QFAIL("the date was read");
        } catch (const EGroupReadError& e) {
            QVERIFY2(e.Message().contains("is no date"), qPrintable(e.Message()));
        }

        // Only one byte is removed here, as special rows are read without a version.
        QByteArray intervals = vntest::SharedFixtureBytes("hostile/dataloss-interval-text-changes.bin").mid(1);
        QBuffer buffer(&intervals);
        buffer.open(QIODevice::ReadOnly);
        TSpecialRowHandling first(&root, nullptr);
        first.LoadFromStream(buffer);
        // The comparison starts from the first saved form and not from the fixture's own bytes:
        // what has been saved once must come back unchanged after another load and save.
        const QByteArray saved = Bytes([&](QIODevice& d) { first.SaveToStream(d); });
        QByteArray copy = saved;
        QBuffer back(&copy);
        back.open(QIODevice::ReadOnly);
        TSpecialRowHandling second(&root, nullptr);
        second.LoadFromStream(back);
        QCOMPARE(second.YearResultIntervalsText(), first.YearResultIntervalsText());
        QCOMPARE(Bytes([&](QIODevice& d) { second.SaveToStream(d); }), saved);
    }

    // A K3 company with an acquisition form takes its share and date from the form.
    void shareAndDateFromTheAcquisitionForm()
    {
        TestRoot root;
        FakeDataApi api;
        TJuridicalPerson company(&root);
        company.Share = "100";
        auto form = std::make_unique<TDcForm>();
        form->FormName = "FORVARV";
        // The fourth word is the form's instance, here 2, and matches the instance in the
        // api.Field() calls below.
        form->Path.Words = {7, 1, 0, 2, 0};
        company.Forms().Add(std::move(form));
        api.Field("FORVARV", 2, 1, 11).Float = 0.6;
        api.Field("FORVARV", 2, 1, 18).Text = "";
        api.Field("FORVARV", 2, 1, 55).Text = "2020-03-31";

        QCOMPARE(company.GetShare(), QStringLiteral("100")); // not K3: the stored share
        company.K3Mode = 1;
        // The form holds the share as a fraction and the company gives it as a percentage text:
        // 0.6 becomes "60", and the stored "100" is passed over.
        QCOMPARE(company.GetShare(), QStringLiteral("60"));
        QCOMPARE(company.GetAcquisitionDate(), QStringLiteral("31.03.2020"));

        // Writing a date stores it in field 55 while field 18 is empty.
        company.SetAcquisitionDate("2021-01-15");
        QCOMPARE(api.Field("FORVARV", 2, 1, 55).Text, QStringLiteral("2021-01-15"));
        // A text in field 18 wins when reading.
        api.Field("FORVARV", 2, 1, 18).Text = "01.07.2018";
        QCOMPARE(company.GetAcquisitionDate(), QStringLiteral("01.07.2018"));
        // The record stores the date as a date-time value, whatever form its text had.
        const QByteArray stored = CompanyBytes(company);
        QBuffer buffer;
        buffer.setData(stored);
        buffer.open(QIODevice::ReadOnly);
        TJuridicalPerson read(&root);
        read.LoadFromStream(buffer, "2015.1");
        QCOMPARE(read.Forms().AcquisitionDate, QStringLiteral("2018-07-01"));
    }

    // The year's result of a K3 company: the sum of the accounts within the intervals in account
    // mode, translated into the group currency.
    void yearResult()
    {
        TestRoot root;
        // The table must be in the root before a result is asked for. SEK stands at 96 per 100
        // units for the rate used here, so -2000 becomes -2000 * 96 / 100 = -1920 and 1500 becomes
        // 1440.
        root.LoadTable(StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
        auto company = SampleCompany(&root); // 1930 = 1500, 3010 = -2000 in SEK
        QVERIFY(company->SpecialRows().SetYearResultIntervals("3000-3999"));
        QCOMPARE(company->SpecialRows().YearResult(), -1920.0);
        // Several intervals are added together: 1440 from account 1930 and -1920 from account 3010
        // give -480.
        QVERIFY(company->SpecialRows().SetYearResultIntervals("1000-1999,3000-3999"));
        QCOMPARE(company->SpecialRows().YearResult(), -1920.0 + 1440.0); // rate kind 0 on both
        // No account lies within this interval; the result is then 0 and not an error.
        QVERIFY(company->SpecialRows().SetYearResultIntervals("8000-8999"));
        QCOMPARE(company->SpecialRows().YearResult(), 0.0);
    }

    void shareValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("share");
        QTest::newRow("whole") << 60.0 << "60";
        QTest::newRow("nearest") << 33.4 << "33";
        // A tie goes to the even neighbour, so 50.5 gives 50, where ordinary rounding up would
        // give 51.
        QTest::newRow("half to even") << 50.5 << "50";
        QTest::newRow("not a number leaves it") << std::nan("") << "100";
    }
    void shareValue()
    {
        QFETCH(double, value);
        TJuridicalPerson company;
        company.Share = "100";
        company.SetShareValue(value);
        QTEST(company.Share, "share");
        // A share text that is no number counts as 0 when read as a value.
        company.Share = "abc";
        QCOMPARE(company.GetShareValue(), 0.0);
    }

    void periodEndNumber_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("number");
        // The result is the first six digits after the dash, so 31122021 gives 311220 with the
        // year cut to its first two digits.
        QTest::newRow("eight-digit dates") << "01012021-31122021" << 311220;
        // With only four digits after the dash, 20 is put in front of them: 1221 gives 201221.
        QTest::newRow("six-digit start") << "010121-1221" << 201221;
        QTest::newRow("no dash") << "01012021" << 0;
        // Text that cannot be read as a number gives 0, the same result as a period without a
        // dash.
        QTest::newRow("not a number") << "01012021-xx122021" << 0;
    }
    void periodEndNumber()
    {
        QFETCH(QString, period);
        TJuridicalPerson company;
        company.Period = period;
        QTEST(company.PeriodEndNumber(), "number");
    }

    // Builds a parent with two children, changes their order, and checks that order, figures and
    // company links survive a save and a read. The tree holds plain pointers to the companies,
    // which the unique_ptr variables own; they are declared first and so outlive both trees.
    void ownershipTreeRoundTrip()
    {
        TestRoot root;
        auto parent = SampleCompany(&root);
        parent->SetCompanyId("PARENT");
        auto child1 = SampleCompany(&root);
        child1->SetCompanyId("CHILD-1");
        auto child2 = SampleCompany(&root);
        child2->SetCompanyId("CHILD-2");
        TGroup tree;
        tree.Company = parent.get();
        for (TJuridicalPerson* c : {child1.get(), child2.get()}) {
            auto leaf = std::make_unique<TOwnershipLeaf>();
            leaf->Company = c;
            tree.AddChild(std::move(leaf));
        }
        // -1.5 has an exact 6-byte form, so the value read back can be compared without a
        // tolerance.
        tree.Figure3 = -1.5; // stored as a 6-byte real
        // Moves the second child to the front, making the order CHILD-2, CHILD-1. The checks below
        // would otherwise not notice a reader that sorted the children.
        tree.MoveChild(1, 0);
        tree.MoveChild(0, 5); // out of range: nothing
        QCOMPARE(tree.GetChild(0)->Company, child2.get());
        const QByteArray stored = Bytes([&](QIODevice& d) { tree.SaveToStream(d); });

        QMap<QString, TJuridicalPerson*> companies{{"PARENT", parent.get()}, {"CHILD-1", child1.get()},
                                                   {"CHILD-2", child2.get()}};
        QBuffer buffer;
        buffer.setData(stored);
        buffer.open(QIODevice::ReadOnly);
        // The stream holds company ids, not companies, so the reader asks this function for each
        // one. QMap::value() gives null for an unknown id.
        auto read = TOwnership::ReadNode(buffer, [&](const QString& id) { return companies.value(id); });
        QCOMPARE(read->Kind(), int16_t(kOwnershipGroup));
        QCOMPARE(read->ChildCount(), 2);
        QCOMPARE(read->GetChild(0)->Company, child2.get());
        QCOMPARE(read->Figure3, -1.5);
        QVERIFY(read->Equals(tree));
        QVERIFY(read->GetChild(1)->Equals(*tree.GetChild(1)));
        // A leaf and the group above it must not count as equal.
        QVERIFY(!read->GetChild(1)->Equals(*read));
        // The count is 1 although two trees now point to this company.
        QCOMPARE(parent->UseCount, 1);
        QCOMPARE(child1->UseCount, 1);
        QCOMPARE(Bytes([&](QIODevice& d) { read->SaveToStream(d); }), stored);

        // RemoveChild() returns the position the child had, or -1 for a node that is not a direct
        // child, in which case nothing is removed.
        QCOMPARE(read->RemoveChild(read->GetChild(1)), 1);
        QCOMPARE(read->RemoveChild(&tree), -1);
        QCOMPARE(read->ChildCount(), 1);
    }

    void damagedOwnershipTree_data()
    {
        QTest::addColumn<int>("patchAt");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("reason");
        // Root record: kind 2, 8 + 8 + 6 bytes of figures, "P" (2 bytes), child count at 26,
        // first child's kind at 30, its id's length byte at 54.
        QTest::newRow("unknown child kind") << 30 << 9 << "unknown ownership node kind 9";
        QTest::newRow("child count beyond the data") << 26 << 100 << "child count 100";
        QTest::newRow("unknown company") << 55 << int('X') << "the company X";
    }
    // Saves a small sound tree, overwrites one byte and expects the reader to refuse it for the
    // reason given in the row. Numbers are stored low byte first, so patching the first byte of
    // the count turns 1 into 100.
    void damagedOwnershipTree()
    {
        QFETCH(int, patchAt);
        QFETCH(int, value);
        QFETCH(QString, reason);
        TJuridicalPerson parent, child;
        parent.SetCompanyId("P");
        child.SetCompanyId("C");
        TGroup tree;
        tree.Company = &parent;
        auto leaf = std::make_unique<TOwnershipLeaf>();
        leaf->Company = &child;
        tree.AddChild(std::move(leaf));
        QByteArray stored = Bytes([&](QIODevice& d) { tree.SaveToStream(d); });
        // The offsets in the table hold only for this layout: 30 bytes for the root and 2 + 22 + 2
        // + 4 for the leaf, 60 in all. If the layout changes, this fails before a patch can land
        // in the wrong field.
        QCOMPARE(stored.size(), 30 + 2 + 22 + 2 + 4);
        stored[patchAt] = char(value);
        QBuffer buffer(&stored);
        buffer.open(QIODevice::ReadOnly);
        try {
            TOwnership::ReadNode(buffer, [&](const QString& id) {
                // Id X, made by patching the child's single letter, matches neither company and
                // gives null, which the reader must report as an unknown company.
                return id == "P" ? &parent : id == "C" ? &child : nullptr;
            });
            QFAIL("the damaged tree was read");
        } catch (const EGroupReadError& e) {
            QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
        }
    }

    // One depth limit for reading and writing the tree; a deeper stored tree is refused before
    // the reader's recursion could use up the stack.
    void ownershipDepthLimit()
    {
        // Builds the bytes of a tree with one node per level, without recursion, so that depth is
        // limited only by memory. Each level takes 29 bytes: kind 2, figures 22, an id of length 0
        // in 1, child count 4. Groups state one child; the leaf on the last level states none.
        const auto chain = [](int depth) {
            QByteArray bytes;
            const QByteArray figures(22, '\0');
            for (int level = 1; level <= depth; ++level) {
                const bool leaf = level == depth;
                bytes += QByteArray::fromHex(leaf ? "0100" : "0200") + figures + '\0';
                bytes += QByteArray::fromHex(leaf ? "00000000" : "01000000");
            }
            return bytes;
        };
        const auto read = [](QByteArray bytes) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            return TOwnership::ReadNode(buffer, {});
        };
        // The limit itself is still allowed: this tree must load and save back to the same bytes.
        const QByteArray deepest = chain(kMaxOwnershipDepth);
        const std::unique_ptr<TOwnership> tree = read(deepest);
        QCOMPARE(Bytes([&](QIODevice& d) { tree->SaveToStream(d); }), deepest);
        // One level too many tests the exact boundary; 100000 levels test that the refusal comes
        // during the descent and not after the whole tree has been read.
        for (int depth : {kMaxOwnershipDepth + 1, 100000})
            QVERIFY_THROWS_EXCEPTION(EGroupReadError, read(chain(depth)));

        // One level more than the reader takes is not written.
        TOwnership* lowestGroup = tree.get();
        // Walks down to the group whose only child is the leaf on the deepest permitted level.
        // Replacing that leaf with a group that has its own leaf puts the new leaf one level
        // beyond the limit.
        while (lowestGroup->GetChild(0)->ChildCount() > 0)
            lowestGroup = lowestGroup->GetChild(0);
        auto group = std::make_unique<TGroup>();
        group->AddChild(std::make_unique<TOwnershipLeaf>());
        lowestGroup->RemoveChild(lowestGroup->GetChild(0));
        lowestGroup->AddChild(std::move(group));
        QVERIFY_THROWS_EXCEPTION(EGroupWriteError, Bytes([&](QIODevice& d) { tree->SaveToStream(d); }));
    }

    void real48_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero") << 0.0 << QByteArray::fromHex("000000000000");
        QTest::newRow("one") << 1.0 << QByteArray::fromHex("810000000000");
        QTest::newRow("minus one and a half") << -1.5 << QByteArray::fromHex("8100000000c0");
        // The first byte is the exponent with 129 added, the last holds the sign and the top of
        // the fraction: 0x87 - 129 = 6 and 0x48 / 128 = 0.5625, so 64 * 1.5625 = 100.
        QTest::newRow("hundred") << 100.0 << QByteArray::fromHex("870000000048");
    }
    void real48()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(DoubleToReal48(value), bytes);
        QCOMPARE(Real48ToDouble(bytes), value);
    }

    // Adds three forms out of order and checks how they are sorted, counted, changed and removed.
    // Later checks use positions in the sorted list, so they depend on the sort texts given here.
    void formInstances()
    {
        TDcForms forms;
        auto add = [&](const QString& name, int instance, const QString& sortText, int sortIndex = -1) {
            auto f = std::make_unique<TDcForm>();
            f->FormName = name;
            f->Path.Words = {7, 1, 0, instance, 0};
            f->SortText = sortText;
            f->SortIndex = sortIndex;
            forms.Add(std::move(f));
        };
        add("ACQ", 2, "b");
        add("FORVARV", 1, "a");
        add("acq", 3, "c");
        // Added second but sorted first, because its text "a" comes before "b" and "c".
        QCOMPARE(forms.Get(0)->FormName, QStringLiteral("FORVARV"));
        int first = -1;
        // Counting ignores case, so "Acq" finds both "ACQ" and "acq"; first receives the position
        // of the earlier one, 1.
        QCOMPARE(forms.CountByName("Acq", first), 2);
        QCOMPARE(first, 1);
        QVERIFY(forms.HasInstance("ACQ", 2));
        // Instance 3 exists only under the name "acq", and unlike the count above this lookup does
        // not accept it for "ACQ".
        QVERIFY(!forms.HasInstance("ACQ", 3));
        forms.SetPage("ACQ", 2, 4);
        QCOMPARE(forms.Get(1)->Page, 4);
        TValuePath path;
        path.Words = {7, 1, 0, 3, 0};
        // The path picks the form by its instance, 3, and the value replaces that form's sort
        // text.
        forms.SetValueByPath(path, "new value");
        QCOMPARE(forms.Get(2)->SortText, QStringLiteral("new value"));
        // Removing instance 3 by its path and instance 2 by its name leaves only FORVARV.
        forms.RemoveByPath(path);
        forms.RemoveByName("ACQ", 2);
        QCOMPARE(forms.Count(), 1);
    }
};

VN_TEST_CLASS(TstCompanies);
#include "tst_Companies.moc"
