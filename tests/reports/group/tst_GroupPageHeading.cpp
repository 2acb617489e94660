/*
 * Checks the heading and the field-note listing of group pages on the generated rows, without
 * drawing or printing a page. Generated() makes a BodyPage, gives it a root, a fixed report date
 * and a body function, and runs Generate(), which calls back into the header and body overrides.
 * The tests then turn the header and body rows of a page into strings and compare them. Page
 * numbers count from 1.
 */
#include "GroupPagesExample.h"
#include "common/TestSupport.h"
#include "System/Base/DateRules.h"
#include "System/Base/FieldNote.h"
#include "reports/RendableReport.h"
#include "System/Data/DataProvider.h"
#include "reports/group/VnPrnPageBase.h"

#include <QTest>
#include <functional>

using namespace grouppages;

namespace {

// A group page whose body the test gives.
class BodyPage : public TVnPrnPageBase
{
public:
    BodyPage() : TVnPrnPageBase(std::make_shared<TDataProvider>(), QStringLiteral("Firmaliste")) {}
    // Runs during Generate(). The group heading comes after whatever the base class prints, and
    // the extra row at the end is added even when there is no parent company to show.
    void PrintPageHeader(int page) override
    {
        TVnPrnPageBase::PrintPageHeader(page);
        PrintGroupReportHeader(*this, QStringLiteral("Firmaliste"), GroupRoot());
        NewRow(rs1, 0);
    }
    void PrintBody() override
    {
        if (Body)
            Body(*this);
    }
    // Has to be set before Generate(); an empty function leaves the body blank.
    std::function<void(BodyPage&)> Body;
};

// Root, date and body are set before Generate(), because the header and body are produced inside
// that call. The root may be null, as the field-note test shows. It is passed as a plain pointer,
// so the caller keeps it alive. The fixed date makes the printed date in the heading predictable:
// 14.03.2023.
std::shared_ptr<BodyPage> Generated(IGroupRoot* root, std::function<void(BodyPage&)> body)
{
    auto page = MakeReport<BodyPage>();
    page->SetGroupRoot(root);
    page->SetReportDate(QDateTime(QDate(2023, 3, 14), QTime(9, 30)));
    page->Body = std::move(body);
    page->Generate();
    return page;
}

// Gives one string per row, with the cells joined by " | ". A cell reads position, alignment,
// style and text: "0:l:H1:Firmaliste" is a left-aligned H1 text at position 0.
QStringList Texts(const TRowList& rows)
{
    QStringList texts;
    for (const auto& row : rows)
        texts << RowTexts(*row);
    return texts;
}

} // namespace

// The heading every group page carries and the field-note listing of the page base.
class TstGroupPageHeading : public QObject
{
    Q_OBJECT

private slots:
    // The heading test compares formatted dates such as "01. januar 2022", so the date rules are
    // loaded before the first page is generated.
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void fourRowsUnderTheParentCompany()
    {
        Example example;
        const auto page = Generated(&example.Group.Root, [](BodyPage& p) {
            p.PrintText(QStringLiteral("body"), QStringLiteral("NM"), false, nullptr, -1, tabLeft, 0);
        });
        QCOMPARE(page->EffectiveMargins(1).Left, 17);
        // The right-hand column ends at the printable width. Reading it from the page keeps the
        // expected strings independent of paper size and margins.
        const int right = page->GetPrintableWidth();
        // Takes the first four rows because BodyPage adds one more behind the heading. The page
        // number is still the placeholder "#page" in the generated rows.
        QCOMPARE(Texts(page->Page(1).HeaderRows).mid(0, 4),
                 (QStringList{QStringLiteral("0:l:H1:Firmaliste"),
                              QStringLiteral("0:l:BM:Vantrelnavn | 60:l:BM:Periode | 120:l:BM:Skrevet ut | %1:r:BM:Side")
                                  .arg(right),
                              QStringLiteral("0:l:NM:Mor AS | 60:l:NM:01. januar 2022-31. desember 2022 | "
                                             "120:l:NM:14.03.2023 | %1:r:NM:#page")
                                  .arg(right),
                              QStringLiteral("0:l:NM:911111111")}));
        QCOMPARE(page->Page(1).HeaderRows[0]->Spacing, rs2);
    }

    void noParentNoHeading()
    {
        tabletest::TableRoot root;
        const auto page = Generated(&root, [](BodyPage& p) {
            p.PrintText(QStringLiteral("body"), QStringLiteral("NM"), false, nullptr, -1, tabLeft, 0);
        });
        QCOMPARE(page->Pages().size(), std::size_t(1));
        QStringList header = Texts(page->Page(1).HeaderRows);
        // Rows without text may remain in the header, among them the one BodyPage adds. They are
        // dropped so that the check is about printed text alone.
        header.removeAll(QString());
        QVERIFY2(header.isEmpty(), qPrintable(header.join('\n')));
        QCOMPARE(RowStrings(*page->Page(1).BodyRows[0]), QStringList{QStringLiteral("body")});
    }

    void fieldNoteListing()
    {
        // Serves each message as "m" and its number, which is why the expected listing holds
        // strings like m10552 instead of real wording.
        tabletest::MessageTexts texts;
        TFieldNote first;
        first.SetTitle(QStringLiteral("Driftsmidler"));
        first.AddItem({QStringLiteral("Maskiner"), 1234.5});
        // The zero amount and the item without a caption below are missing from the expected
        // listing. They do not count in the sum either: 1234,50 - 34,25 = 1200,25, with the 99
        // left out.
        first.AddItem({QStringLiteral("Uten beløp"), 0});
        first.AddItem({QString(), 99});
        first.AddItem({QStringLiteral("Inventar"), -34.25});
        first.SetComment(QStringLiteral("Etter avtale"));
        TFieldNote second;
        // A note with a title and nothing else prints just its numbered title, without column
        // headings, sum or comment heading.
        second.SetTitle(QStringLiteral("Bare tittel"));
        // The lambda holds references to the notes. That works because Generated() finishes
        // generating before it returns.
        const auto page = Generated(nullptr, [&](BodyPage& p) {
            p.PrintText(QStringLiteral("table"), QStringLiteral("NM"), false, nullptr, -1, tabLeft, 0);
            p.NewRow(rs1, 0);
            p.PrintFieldNotes({&first, &second});
        });
        const int right = page->GetPrintableWidth();
        // The table stays on page 1 and the notes begin a page of their own.
        QCOMPARE(page->Pages().size(), std::size_t(2));
        QStringList listing = Texts(page->Page(2).BodyRows);
        listing.removeAll(QString());
        QCOMPARE(listing, (QStringList{
                              QStringLiteral("0:l:BL:m10552"),
                              QStringLiteral("0:l:BS:1: Driftsmidler"),
                              QStringLiteral("0:l:BS:m10551"),
                              QStringLiteral("0:l:NS:m10547 | %1:r:NS:m10548").arg(right),
                              QStringLiteral("0:l:NS:Maskiner | %1:r:NS:1\u00a0234,50").arg(right),
                              QStringLiteral("0:l:NS:Inventar | %1:r:NS:-34,25").arg(right),
                              QStringLiteral("%1:l:BS:m10549 | %2:r:BS:1\u00a0200,25").arg(right - 35).arg(right),
                              QStringLiteral("0:l:BS:m10550"),
                              QStringLiteral("0:l:NS:Etter avtale"),
                              QStringLiteral("0:l:BS:2: Bare tittel"),
                          }));
        // Nothing at all for no notes.
        const auto none = Generated(nullptr, [](BodyPage& p) {
            p.PrintText(QStringLiteral("table"), QStringLiteral("NM"), false, nullptr, -1, tabLeft, 0);
            p.NewRow(rs1, 0);
            p.PrintFieldNotes({});
        });
        // The body is the same as above except for the empty list, so the second page there came
        // from the notes.
        QCOMPARE(none->Pages().size(), std::size_t(1));
    }
};

VN_TEST_CLASS(TstGroupPageHeading);
#include "tst_GroupPageHeading.moc"
