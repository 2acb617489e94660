/*
 * Checks the printing of field notes at three levels: the report of one note, the compact report
 * of a list, and the print tree whose nodes start the reports. The report tests generate in memory
 * and compare the body rows as text, while the print-run test registers recording renderers and
 * counts the entries they leave in a log. Whether the tree prints compactly or one note per page
 * comes from stored settings, so a test saves its choice before it builds a tree.
 */
#include "GroupPagesExample.h"
#include "common/TestSupport.h"
#include "reports/GeneratorDoubles.h"

#include "System/Base/ZolSettings.h"
#include "platform/FormatSettings.h"
#include "reports/RendableReport.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"
#include "reports/group/FieldNotePrint.h"
#include "reports/group/FieldNotePrintTree.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "framework/FieldNotesModelManager.h"

#include <QTest>

using namespace grouppages;

namespace {

// The least a note list needs in order to be created here: saving does nothing and there are no
// show options, as the tests just fill the list and hand it to reports and print trees.
class PrintList : public TFieldNoteList
{
public:
    void Save() override {}
    std::unique_ptr<TFieldNoteShowOptions> CreateShowOptions(const IFieldNotePtr&, const TFieldNotePrintEvent&,
                                                             const TPrintFieldNoteHeader&) override
    {
        return nullptr;
    }
};

// A note that copies itself, as the print tree needs.
class CopyNote : public TFieldNote
{
public:
    IFieldNotePtr Clone() const override
    {
        // Assign carries the contents over to a new object, so the copy has the same title but
        // another address, which branch() checks.
        auto copy = std::make_shared<CopyNote>();
        copy->Assign(*this);
        return copy;
    }
};

std::shared_ptr<CopyNote> Note(const QString& caption, const QString& title)
{
    auto note = std::make_shared<CopyNote>();
    note->SetCaption(caption);
    note->SetTitle(title);
    return note;
}

// Generates the report itself, so a caller passes one that has not been generated yet. Pages count
// from 1, and their rows are joined into one list, so page breaks do not show in the result. Rows
// without text come out of RowTexts as empty strings and are removed, which keeps spacing rows out
// of the expected lists.
QStringList BodyTexts(TZolReport& report)
{
    report.Generate();
    QStringList texts;
    for (std::size_t p = 1; p <= report.Pages().size(); ++p) {
        for (const auto& row : report.Page(int(p)).BodyRows)
            texts << RowTexts(*row);
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TstFieldNotePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString()); }
    // Locale 1044 is Norwegian, which the expected amounts rely on: a decimal comma and a no-break
    // space between thousands, as in 1 500,00.
    void init() { vn::FormatSettings::SetCurrentLcid(1044); }

    // One note: title, the lines worth printing with their sum, the comment; the header handler
    // gets each page.
    void oneNote()
    {
        auto note = Note(QStringLiteral("Balanse"), QStringLiteral("Leie"));
        // Of the three lines the one with neither text nor amount is left out of the print, while
        // the one with an amount alone stays. The sum is 1500 + 250.5 = 1750.50.
        note->AddItem({QStringLiteral("Jan"), 1500});
        note->AddItem({QString(), 0});
        note->AddItem({QString(), 250.5});
        note->SetComment(QStringLiteral("Avtalt"));
        QList<int> headerPages;
        auto report = MakeReport<TFieldNotesPrint>(nullptr, std::make_shared<TDataProvider>(), note,
                                                   [&](TObject*, int page) { headerPages << page; });
        QCOMPARE(report->GetName(), QStringLiteral("Balanse  Leie"));
        // Amounts end at the right edge of the printable width and "Sum:" starts 35 to the left of
        // it, so the expected positions are worked out from the report and not written as fixed
        // numbers.
        const int right = report->GetPrintableWidth();
        QCOMPARE(BodyTexts(*report),
                 (QStringList{QStringLiteral("0:l:BM:Leie"), QStringLiteral("0:l:BS:Calculations:"),
                              QStringLiteral("0:l:NS:Text: | %1:r:NS:Amount:").arg(right),
                              QStringLiteral("0:l:NS:Jan | %1:r:NS:1\u00a0500,00").arg(right),
                              QStringLiteral("0:l:NS: | %1:r:NS:250,50").arg(right),
                              QStringLiteral("%1:l:BS:Sum: | %2:r:BS:1\u00a0750,50").arg(right - 35).arg(right),
                              QStringLiteral("0:l:BS:Annotations:"), QStringLiteral("0:l:NS:Avtalt")}));
        // The handler fills this list while BodyTexts generates the report, so the check has to
        // come after it.
        QCOMPARE(headerPages, QList<int>{1});

        // Without lines neither "Calculations:" nor "Sum:".
        auto bare = MakeReport<TFieldNotesPrint>(nullptr, std::make_shared<TDataProvider>(),
                                                 Note(QStringLiteral("B"), QStringLiteral("Bare")), nullptr);
        // With no comment on the note "Annotations:" is left out as well, and a null header
        // handler is accepted.
        QCOMPARE(BodyTexts(*bare), QStringList{QStringLiteral("0:l:BM:Bare")});
    }

    // Notes that follow each other with the same caption share one heading.
    void compactHeadings()
    {
        PrintList list;
        list.Add(Note(QStringLiteral("A"), QStringLiteral("a1")));
        list.Add(Note(QStringLiteral("A"), QStringLiteral("a2")));
        list.Add(Note(QStringLiteral("B"), QStringLiteral("b1")));
        auto report = MakeReport<TFieldNotesPrintCompact>(nullptr, std::make_shared<TDataProvider>(), list, nullptr);
        QCOMPARE(BodyTexts(*report),
                 (QStringList{QStringLiteral("0:l:H2:All field notes"), QStringLiteral("0:l:BL:A"),
                              QStringLiteral("0:l:BM:a1"), QStringLiteral("0:l:BM:a2"), QStringLiteral("0:l:BL:B"),
                              QStringLiteral("0:l:BM:b1")}));
    }

    // The branch: one node per note with "caption : title", copies of the notes; the settings
    // text follows the stored choice; a print-only list refuses saving.
    void branch()
    {
        // Saved before the tree is built, because the main node takes its settings text from the
        // stored choice.
        TFieldNoteMainPrintSettings settings;
        settings.CompactPrintOut = true;
        settings.Save();
        PrintList tableNotes;
        auto note = Note(QStringLiteral("Konsernbalanse"), QStringLiteral("Leie"));
        tableNotes.Add(note);
        TZOLStorageUnit unit(nullptr);
        auto main = BuildFieldNotePrintNode(&unit, &tableNotes);
        QCOMPARE(main->Caption, QStringLiteral("All field notes"));
        QCOMPARE(main->SettingsText, QStringLiteral("Compact printout"));
        QCOMPARE(main->Count(), 1);
        auto* child = dynamic_cast<TFieldNotePrintNode*>(main->Child(0));
        QCOMPARE(child->Caption, QStringLiteral("Konsernbalanse : Leie"));
        // Compares the pointers, so it proves that the node holds another object; the title check
        // after it proves that the contents came along.
        QVERIFY(child->Note != note);
        QCOMPARE(child->Note->Title(), QStringLiteral("Leie"));
        settings.CompactPrintOut = false;
        settings.Save();
        // A new node is needed to see the changed setting; this one is made directly, without a
        // list of table notes.
        TFieldNoteMainPrintNode again(&unit, nullptr);
        QCOMPARE(again.SettingsText, QStringLiteral("One field note per page"));
        QVERIFY(vntest::RaisedText([&] { again.CompactList.Save(); }).startsWith(QStringLiteral("TDummyFieldNoteList.Save")));

        // Without table notes and without a manager, building the tree makes none.
        TZOLStorageUnit empty(nullptr);
        auto none = BuildFieldNotePrintNode(&empty, nullptr);
        QCOMPARE(none->Count(), 0);
        QVERIFY(!empty.FindModelManager<TFieldNotesModelManager>());
    }

    // The print runs of the branch: compact prints the ticked notes in one report even when the
    // folder was not ticked; one per page prints each ticked note its copies, and previews once.
    void printRuns()
    {
        // The recording generators leave with the test, also when a check fails on the way.
        struct FreshGenerators
        {
            // Freed at the start too, so that renderers registered earlier take no part in the
            // counts below.
            FreshGenerators() { FreeReportGeneratorManager(); }
            ~FreshGenerators() { FreeReportGeneratorManager(); }
        } generators;
        QStringList log;
        // Both recorders write to the same log, where "preview page" and "printout begin" entries
        // tell the two kinds of output apart.
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<RecordingPreview>(log));
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<RecordingRenderer>(log, QStringLiteral("printout")));
        // The children follow the order of the list, so child 1 is b, child 2 is c and child 3 is
        // d.
        PrintList notes;
        for (const char* title : {"a", "b", "c", "d", "e"})
            notes.Add(Note(QStringLiteral("Balanse"), QLatin1String(title)));
        TZOLStorageUnit unit(nullptr);
        TFieldNoteMainPrintSettings settings;
        settings.CompactPrintOut = true;
        settings.Save();
        auto compact = BuildFieldNotePrintNode(&unit, &notes);
        // A copy count of 1 ticks a note. Here b and d are ticked, and the folder's own count is
        // left alone.
        compact->Child(1)->Copies = 1;
        compact->Child(3)->Copies = 1;
        for (int i = 0; i < compact->Count(); ++i)
            compact->Child(i)->Print(false);
        // In compact mode the notes print nothing themselves; the single report comes from the
        // folder's Print below.
        QVERIFY(log.isEmpty());
        compact->Print(false);
        QCOMPARE(log.count(QStringLiteral("printout begin")), 1);
        QCOMPARE(compact->CompactList.Count(), 2);
        // GetNote counts from zero, so index 1 is the second ticked note, d.
        QCOMPARE(compact->CompactList.GetNote(1)->Title(), QStringLiteral("d"));
        // The folder ends with one copy although the test never set its count.
        QCOMPARE(compact->Copies, 1);

        log.clear();
        settings.CompactPrintOut = false;
        settings.Save();
        auto onePerPage = BuildFieldNotePrintNode(&unit, &notes);
        onePerPage->Child(2)->Copies = 2;
        // The roles are swapped in this mode: the folder prints nothing and each note prints for
        // itself.
        onePerPage->Print(false);
        QVERIFY(log.isEmpty());
        for (int i = 0; i < onePerPage->Count(); ++i)
            onePerPage->Child(i)->Print(false);
        // Every child is asked to print, but c alone has copies, so its two copies make the two
        // print runs.
        QCOMPARE(log.count(QStringLiteral("printout begin")), 2);
        log.clear();
        onePerPage->Child(2)->Print(true);
        // Child 2 still has two copies here, yet the preview shows a single page and nothing goes
        // to the printout renderer.
        QCOMPARE(log.filter(QStringLiteral("preview page")).size(), 1);
        QCOMPARE(log.count(QStringLiteral("printout begin")), 0);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in this source
// file and not in a header.
VN_TEST_CLASS(TstFieldNotePrint);
#include "tst_FieldNotePrint.moc"
