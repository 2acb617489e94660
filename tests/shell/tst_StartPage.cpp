/*
 * Checks the start page at two levels: the calendar and news documents with the frame that shows
 * them, and the same page inside the program's main window. The helpers at the top build entries,
 * read and write the user's calendar changes in the registry, set addresses and script server
 * answers. A test prepares settings, registry, cache folder and loopback server first, then
 * creates the frame or the application, and compares boxes, registry, files and recorded calls.
 * That order matters, because the page reads its sources while it is set up. Settings, registry
 * and cache outlive a single test, so each class resets shared state or a test prepares its own.
 */
#include "GroupFileTestSupport.h"
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLauncher.h"
#include "common/RecordingMessages.h"
#include "System/Base/MakerAddresses.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/MessageDialogs.h"
#include "clientregister/ClientRegisterLibrary.h"
#include "clientregister/QvRegManager.h"
#include "framework/ui/WindowManager.h"
#include "platform/FormatSettings.h"
#include "platform/Registry.h"
#include "shell/EmbeddedStartForm.h"
#include "shell/StartPageFrame.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Stands for the result of an earlier download. Its one title differs from those in the new
// calendar, so a test can tell from the titles alone which file was used.
const QByteArray kStartPageOldCalendar =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<Calendar>\n"
    "<CalendarEntry Id=\"1\" Title=\"Gammel frist\" Date=\"2024-01-31\">Fra forrige nedlasting</CalendarEntry>\n"
    "</Calendar>\n";
// LastUpdate has no time of day here, so the notice made from it shows the date alone. One group
// with one item gives two rows in the news box.
const QByteArray kStartPageOldInformation =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<Information LastUpdate=\"2024-01-02\">\n"
    "<Group Title=\"Tidligere\"><Item Title=\"Gammel nyhet\">Tekst</Item></Group>\n</Information>\n";
// The two entries stand with the later date first, and the download test expects the titles in
// this file order. In the second title the escape \xe6 ends at the letter r, which is no
// hexadecimal digit; a letter from a to f in that place would be read as part of the escape.
const QByteArray kStartPageNewCalendar = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<Calendar>\n"
                                         "<CalendarEntry Id=\"3\" Title=\"Moms\" Link=\"https://skatt.example/moms\" "
                                         "Date=\"2024-04-10\">Termin 1</CalendarEntry>\n"
                                         // The files are Latin-1, as their declaration says.
                                         "<CalendarEntry Id=\"4\" Title=\"Aksjon\xe6rregister\" Date=\"2024-01-31\"/>\n"
                                         "</Calendar>\n";
// One group with two items gives three rows in the news box. The icon word is in lower case on
// purpose, since documentAttributes checks that it is read and then written back as "Warning".
const QByteArray kStartPageNewInformation =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<Information LastUpdate=\"2024-03-01T12:30:00\">\n"
    "<Group Title=\"Nytt i 2021.1\"><Item Title=\"Ny rapport\" Icon=\"warning\" Link=\"https://x.example/r\">Les om "
    "den</Item>"
    "<Item Title=\"Rettelse\">Feil rettet</Item></Group>\n</Information>\n";

// Builds a scripted answer for the loopback server. cutAfter is set only for a stalled answer.
vntest::LoopbackAnswer StartPageServed(const QByteArray& body, bool stall = false)
{
    vntest::LoopbackAnswer answer;
    answer.body = body;
    answer.stall = stall;
    // The calendar served this way is much longer than 20 bytes, so the mark falls inside its XML
    // declaration and no complete document can have arrived.
    if (stall)
        answer.cutAfter = 20;
    return answer;
}

// Gives a day as a TDateTime whose unit is one day, so a test can add a time as a fraction: 12:30
// is 12.5 / 24.
TDateTime StartPageDay(int year, int month, int day)
{
    TDateTime value = 0;
    vn::TryEncodeDate(year, month, day, value);
    return value;
}

// Adds an entry straight to the calendar document, which creates the child itself; callers only
// borrow the pointer. Nothing is written to the registry and no box is refilled, so a test calls
// FillCalendarBox afterwards when it needs the rows.
TCalendarEntryXml* StartPageEntry(TCalendarXml& calendar, qint32 id, const QString& title, const QDate& date,
                                  const QString& link = QString())
{
    auto* entry = calendar.NewChild<TCalendarEntryXml>();
    entry->SetId(id);
    entry->SetTitle(title);
    entry->SetDate(vn::FromQDate(date));
    entry->SetLink(link);
    return entry;
}

// Returns titles in document order, not by date. With withHidden false, the entries the user has
// removed are left out; they stay in the document, so the two calls can differ in length.
QStringList StartPageTitles(const TCalendarXml& calendar, bool withHidden)
{
    QStringList titles;
    for (int i = 0; i < calendar.EntryCount(); ++i) {
        if (withHidden || !calendar.Entry(i)->Hidden())
            titles << calendar.Entry(i)->Title();
    }
    return titles;
}

// The registry values of the user's calendar changes as "name=value", sorted.
QStringList StartPageRegistryValues()
{
    vn::Registry registry;
    QStringList values;
    // The key is opened without creating it. After a test that saved nothing it may not exist, and
    // then the list is simply empty.
    if (!registry.OpenKey(GetImportantDatesKey(), false))
        return values;
    for (const QString& name : registry.GetValueNames())
        values << name + u'=' + registry.ReadString(name);
    // The sort compares character codes, so capitals come before small letters: DelDateTags,
    // OwnDatesCount, id0, id1. Expected lists in the tests must be written in that order.
    values.sort();
    return values;
}

// Replaces the whole key rather than adding to it, so no value of an earlier test survives. With
// an empty list the key stays deleted, which is how init() uses it.
void StartPageWriteRegistry(const QStringList& values)
{
    vn::Registry registry;
    registry.DeleteKey(GetImportantDatesKey());
    if (values.isEmpty())
        return;
    // A failed check returns from this helper only; the calling test is marked as failed but runs
    // on.
    QVERIFY(registry.OpenKey(GetImportantDatesKey(), true));
    // Only the first equals sign separates name from value. From "id0=2024-03-15
    // Møte=Styre=agenda" the name is id0 and the value keeps both later parts, "2024-03-15
    // Møte=Styre=agenda".
    for (const QString& value : values)
        registry.WriteString(value.section(u'=', 0, 0), value.section(u'=', 1));
}

// Writes the address where the program looks it up, under the section and name that belong to it.
// The settings must have been initialised first, and the value stays until it is overwritten.
void StartPageSetAddress(TMakerAddress which, const QString& value)
{
    TZOLSettings::GetInstance().WriteString(MakerAddressSection(which), MakerAddressName(which), false, value);
}

// Records the default answer of each question and answers with `answer`.
class StartPageQuestions : public vntest::RecordingMessages
{
public:
    // One entry per question, in the order asked. Messages that are not questions do not come
    // through AskMsg and so leave both lists unchanged.
    QList<TZOLDefaultAnswer> defaults;
    QStringList texts;
    TZOLAnswer AskMsg(int number, const QString& text, const QString& detail, TZOLQuestionButtons buttons,
                      const QString& help, TZOLDefaultAnswer defaultAnswer, bool offer, bool& ticked) override
    {
        defaults << defaultAnswer;
        texts << text;
        // The base class does the rest, including the reply taken from `answer`, so a test sets
        // `answer` before it triggers the question.
        return RecordingMessages::AskMsg(number, text, detail, buttons, help, defaultAnswer, offer, ticked);
    }
};

// A frame of the worked example's size, shown so that its boxes lay out.
struct StartPageHost
{
    // Declared before the frame because the frame's initialiser takes its address as parent. The
    // window then owns the frame and deletes it, which is why there is no destructor here.
    QWidget window;
    TStartPageFrame* frame;
    // Size and geometry are set before the window is shown, so the boxes are laid out once for the
    // wanted size and their rectangles can be used right after construction.
    StartPageHost(int width = 1200, int height = 800) : frame(new TStartPageFrame(&window))
    {
        window.resize(width, height);
        frame->setGeometry(0, 0, width, height);
        window.show();
    }
};

} // namespace

// Tests the documents and the frame without the program around them. Qt Test calls initTestCase
// once, init before each test function and each data row, and cleanupTestCase at the end; a slot
// ending in _data supplies the rows for the test of the same name.
class TstStartPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Drops any global object left by an earlier test class, so the version set on the next
        // line goes into a fresh one. The version also names the news file: the download test
        // serves it as 2021.1.xml.
        FreeZOLGlobal();
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        InitCommonSettings(QStringLiteral("Tarvesk"));
        // Has to come before the first init(), which already writes an address to these settings.
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        RegisterClientRegister();
        RegisterStartPageXmlClasses();
        // Expected texts contain Norwegian dates such as "20. mars 2024". Fixing the locale keeps
        // them independent of the machine the tests run on.
        vn::FormatSettings::SetCurrentLcid(1044);
        // Fixes today as 15 March at 09:00. addAndDeleteEntries relies on it, since a new entry is
        // offered with today's date.
        vn::SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 0)); });
    }
    void cleanupTestCase()
    {
        // An empty function takes the fixed clock away again, so later test classes do not inherit
        // it.
        vn::SetClock({});
        TQvRegManager::FreeInstance();
        TZOLSettings::FreeInstance();
    }
    // Gives each test and each data row the same start: no calendar changes by the user, no cached
    // files and no download address.
    void init()
    {
        StartPageWriteRegistry({});
        const QString cache = TQvRegManager::Instance()->GetCacheFolder(false);
        // The folder itself goes too. A test that needs cached files asks for it again with true
        // and writes the files itself.
        QDir(cache).removeRecursively();
        StartPageSetAddress(TMakerAddress::StartPageBase, QString());
    }

    void calendarSort_data()
    {
        // Each entry is a date and a title in one string, parted by the first space.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        // "bank" is in small letters because a comparison by character code would give Avstemming,
        // Moms, bank. Ignoring case puts it in the middle.
        QTest::newRow("one day: titles without regard to case")
            << QStringList{"2024-03-15 Moms", "2024-03-15 bank", "2024-03-15 Avstemming"}
            << QStringList{"Avstemming", "bank", "Moms"};
        // Here title order and date order disagree, A before Z but the 20th after the 10th, so the
        // row passes only if the date decides first.
        QTest::newRow("the day before the title")
            << QStringList{"2024-03-20 A", "2024-03-10 Z"} << QStringList{"Z", "A"};
        QTest::newRow("time of day ignored")
            << QStringList{"2024-03-10T18:00:00 b", "2024-03-10T08:00:00 a"} << QStringList{"a", "b"};
    }
    void calendarSort()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        TCalendarXml calendar;
        for (const QString& text : entries) {
            auto* entry = calendar.NewChild<TCalendarEntryXml>();
            // The first field goes through the parser used for XML attributes, so a time may
            // follow the date after a T; it holds no space and stays in the same field. The
            // remaining words form the title.
            entry->SetDate(TXmlObject::XmlTextToDateTime(text.section(u' ', 0, 0)));
            entry->SetTitle(text.section(u' ', 1));
        }
        calendar.Sort();
        QCOMPARE(StartPageTitles(calendar, true), expected);
    }

    // The cached calendar with the user's registry changes merged in.
    void calendarWithOwnDates()
    {
        // The cache folder is passed to the loader directly, so this test needs neither a frame
        // nor a server. Ids 1, 2, 7, 12 and 72 are chosen because some contain the digits of
        // others, and the unknown element must be passed over.
        const QString cache = TQvRegManager::Instance()->GetCacheFolder(true);
        QVERIFY(vntest::WriteFileBytes(QDir(cache).filePath(QStringLiteral("Calendar.xml")),
                                       "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<Calendar>"
                                       "<CalendarEntry Id=\"1\" Title=\"En\" Date=\"2024-03-01\"/>"
                                       "<CalendarEntry Id=\"2\" Title=\"To\" Date=\"2024-03-02\"/>"
                                       "<CalendarEntry Id=\"7\" Title=\"Sju\" Date=\"2024-03-07\"/>"
                                       "<CalendarEntry Id=\"12\" Title=\"Tolv\" Date=\"2024-03-12\"/>"
                                       "<CalendarEntry Id=\"72\" Title=\"Syttito\" Date=\"2024-03-22\"/>"
                                       "<Unknown Id=\"9\"/></Calendar>"));
        // Each hidden id stands between its own pair of asterisks, so *7* does not match 72, and
        // *12* matches neither 1 nor 2. The count of 4 covers id0 to id3: id1 has month 13 and is
        // dropped, id2 is absent and skipped, and id3 is still read after that gap.
        StartPageWriteRegistry({"DelDateTags=*7**12*", "OwnDatesCount=4",
                                QString::fromUtf8("id0=2024-03-15 Møte=Styre=agenda"), "id1=2024-13-01 Måned tretten",
                                "id3=2024-03-16 Uten tekst"});
        TCalendarXml calendar;
        LoadStartPageCalendar(calendar, cache);
        QCOMPARE(StartPageTitles(calendar, false),
                 (QStringList{"En", "To", "Syttito", QString::fromUtf8("Møte"), "Uten tekst"}));
        // Five entries from the file and two valid own dates make seven. The hidden ones, 7 and
        // 12, are marked but not removed, since saving needs their ids.
        QCOMPARE(StartPageTitles(calendar, true).size(), 7);
        // Own dates follow the five file entries, so the first has index 5. Its title ends at the
        // first equals sign and the rest, with a further equals sign, is the description.
        const TCalendarEntryXml* meeting = calendar.Entry(5);
        QVERIFY(meeting->Own());
        QCOMPARE(meeting->DatePart(), QDate(2024, 3, 15));
        QCOMPARE(meeting->Description(), QStringLiteral("Styre=agenda"));
        QCOMPARE(calendar.Entry(6)->Description(), QString());

        // Saving writes the hidden ids and the own entries back as they were read.
        StartPageWriteRegistry({"id7=stale"});
        // Saving replaces what the key held: the stale id7 disappears. The two own dates are
        // numbered anew without gaps, so the former id3 becomes id1, and it gains a closing equals
        // sign because its description is empty.
        SaveStartPageOwnDates(calendar);
        QCOMPARE(StartPageRegistryValues(),
                 (QStringList{"DelDateTags=*7**12*", "OwnDatesCount=2",
                              QString::fromUtf8("id0=2024-03-15 Møte=Styre=agenda"), "id1=2024-03-16 Uten tekst="}));
    }

    // Attributes as the files carry them: the icon word in any case, defaults left out.
    void documentAttributes()
    {
        TInformationXml information;
        // Decoded as Latin-1 to match the encoding the document declares.
        information.LoadFromString(QString::fromLatin1(kStartPageNewInformation));
        QCOMPARE(information.GroupCount(), 1);
        const TGroupXml* group = information.Group(0);
        QCOMPARE(group->ItemCount(), 2);
        // The word "warning" reads as 1, and an item without the attribute gets 0.
        QCOMPARE(group->Item(0)->Icon(), quint8(1));
        QCOMPARE(group->Item(1)->Icon(), quint8(0));
        // 12:30 is 12.5 of 24 hours, about 0.52 of a day on top of the whole day number.
        QCOMPARE(information.LastUpdate(), StartPageDay(2024, 3, 1) + 12.5 / 24);
        // The second item had no icon. Setting 2 must bring the attribute into the written text as
        // "Error", while the first item is written with a capital letter although it was read in
        // small letters.
        group->Item(1)->SetIcon(2);
        const QString written = information.AsString();
        QVERIFY(written.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")));
        QVERIFY(written.contains(QStringLiteral("Icon=\"Warning\"")));
        QVERIFY(written.contains(QStringLiteral("Icon=\"Error\"")));
        // Visible was never changed from its default, so it must not appear in the text.
        QVERIFY(!written.contains(QStringLiteral("Visible")));

        TCalendarXml calendar;
        // The id is 0 on purpose: unlike the defaults above it must still be written. Own copies
        // of calendar entries carry this id.
        TCalendarEntryXml* entry = StartPageEntry(calendar, 0, QStringLiteral("Frist"), QDate(2024, 5, 31));
        entry->SetDescription(QStringLiteral("A & B"));
        const QString calendarText = calendar.AsString();
        QVERIFY2(calendarText.contains(QStringLiteral("Id=\"0\"")), qPrintable(calendarText));
        QVERIFY(calendarText.contains(QStringLiteral("Date=\"2024-05-31\"")));
        TCalendarXml again;
        // Reading the text back shows that the ampersand was escaped when written and restored
        // when read.
        again.LoadFromString(calendarText);
        QCOMPARE(again.Entry(0)->DatePart(), QDate(2024, 5, 31));
        QCOMPARE(again.Entry(0)->Description(), QStringLiteral("A & B"));
    }

    void frameLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<QRect>>("boxes");
        // Two gaps of 16 px leave 1168 of 1200 px. The widths 315, 537 and 315 fit 27, 46 and 27
        // per cent of that, rounded down. The right column starts at 315 + 16 + 537 + 16 = 884 and
        // ends at 1199, one pixel short of the edge.
        QTest::newRow("1200 x 800") << 1200 << 800
                                    << QList<QRect>{QRect(0, 0, 315, 128), QRect(0, 144, 315, 656),
                                                    QRect(331, 0, 537, 800), QRect(884, 0, 315, 584),
                                                    QRect(884, 600, 315, 200)};
        // The same shares of 1000 - 32 = 968 px give 261, 445 and 261. The client box keeps its
        // height of 128 and the links box its 200; the recent files and calendar boxes take up the
        // difference in height.
        QTest::newRow("1000 wide") << 1000 << 600
                                   << QList<QRect>{QRect(0, 0, 261, 128), QRect(0, 144, 261, 456),
                                                   QRect(277, 0, 445, 600), QRect(738, 0, 261, 384),
                                                   QRect(738, 400, 261, 200)};
    }
    void frameLayout()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<QRect>, boxes);
        StartPageHost host(width, height);
        TStartPageFrame& frame = *host.frame;
        // The expected heights belong to three client actions and the six links passed to Init, so
        // changing either number calls for a new look at the rectangles.
        QAction a(QStringLiteral("Ny")), b(QStringLiteral("Åpne")), c(QStringLiteral("Filliste"));
        for (QAction* action : {&a, &b, &c})
            frame.AddClientAction(action, 0);
        frame.Init({TStartPageLink::splNews, TStartPageLink::splWorkProcess, TStartPageLink::splHomepage,
                    TStartPageLink::splSupport, TStartPageLink::splTeamviewer, TStartPageLink::splSkatteetaten},
                   QString());
        // The order is the one used in the data rows: the left column from top to bottom, the
        // middle, then the right column from top to bottom.
        QCOMPARE((QList<QRect>{frame.ClientBox->geometry(), frame.RecentFilesBox->geometry(), frame.InfoBox->geometry(),
                               frame.CalendarBox->geometry(), frame.LinkBox->geometry()}),
                 boxes);
    }

    void componentCentresTheFrame()
    {
        QWidget window;
        auto* component = new TStartPageComponent(&window);
        window.resize(1920, 1000);
        component->setGeometry(0, 0, 1920, 1000);
        window.show();
        // The frame stops at 1600 x 900. The 320 px left over in width are split evenly, 160 on
        // each side; of the 100 px left in height only a third, 33, lies above it.
        QCOMPARE(component->Frame()->geometry(), QRect(160, 33, 1600, 900));
        // Below that limit the frame fills the component completely. The window is visible, so the
        // new geometry takes effect at once and needs no waiting.
        component->setGeometry(0, 0, 1200, 800);
        QCOMPARE(component->Frame()->geometry(), QRect(0, 0, 1200, 800));
    }

    // Filling for 15.03: the first later date opens the list, earlier ones lie above it.
    void calendarFillScrollsPastToday()
    {
        // Every date here is different, so each entry takes two rows, a heading at an even index
        // and the entry after it: 0 for the 10th, 2 for the 15th and 4 for the 20th.
        StartPageHost host;
        TStartPageFrame& frame = *host.frame;
        TCalendarXml& calendar = frame.Calendar();
        StartPageEntry(calendar, 1, QStringLiteral("Før"), QDate(2024, 3, 10));
        StartPageEntry(calendar, 2, QStringLiteral("I dag"), QDate(2024, 3, 15));
        StartPageEntry(calendar, 3, QStringLiteral("Etter"), QDate(2024, 3, 20));
        // These eleven entries make the list longer than the box. Without them there would be no
        // room to scroll the 20th to the top, and no arrow bars.
        for (int day = 21; day <= 31; ++day)
            StartPageEntry(calendar, day, QStringLiteral("Frist %1").arg(day), QDate(2024, 3, day));
        frame.FillCalendarBox(QDate(2024, 3, 15));
        TStartPageContentBox& box = *frame.CalendarBox;
        QVERIFY(box.HasArrowBars());
        // The cast gives null if the row is an entry instead of a heading, so the next check fails
        // cleanly before Text is read.
        auto* heading = dynamic_cast<TStartPageContentBox::TGroupItem*>(box.Items(4));
        QVERIFY(heading);
        QCOMPARE(heading->Text, QStringLiteral("20. mars 2024"));
        // A row counts as being on top when it starts 18 px below the top of the client area; the
        // check after GoToDate uses the same offset.
        QCOMPARE(box.Items(4)->Rect.top(), box.ClientRect().top() + 18);
        // Going to a date puts its heading on top.
        frame.GoToDate(QDate(2024, 3, 11));
        // There is no entry on the 11th, so the next date that has one, the 15th at index 2, is
        // taken.
        QCOMPARE(box.Items(2)->Rect.top(), box.ClientRect().top() + 18);

        // The wheel scrolls the box under the cursor, whichever widget receives it.
        const int before = box.ScrollPos();
        // The global position lies over the calendar box, but the event is sent to the news box
        // with a local position inside that one. Only the global position can lead the scrolling
        // to the calendar.
        const QPointF over = box.mapToGlobal(QPointF(100, 200));
        // An angle of -120 is one notch of an ordinary wheel, turned towards the user, which moves
        // the list down and so raises ScrollPos.
        QWheelEvent wheel(QPointF(5, 5), over, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame.InfoBox, &wheel);
        QVERIFY(box.ScrollPos() > before);
    }

    // Editing a downloaded entry hides it by its id and keeps the user's copy as an own date.
    void editDownloadedEntry()
    {
        // The entry has a link and an id of its own, so the test can show that the user's copy
        // takes over neither.
        StartPageHost host;
        TStartPageFrame& frame = *host.frame;
        StartPageEntry(frame.Calendar(), 5, QStringLiteral("Moms"), QDate(2024, 3, 20),
                       QStringLiteral("https://skatt.example"));
        frame.FillCalendarBox(QDate(2024, 3, 1));
        QStringList shown;
        // Takes the place of the dialog. The frame passes the current values by reference, reads
        // the changed ones back, and goes on only when the function returns true.
        frame.EditEntryDialog = [&](QDate& date, QString& title, QString& text) {
            shown << date.toString(Qt::ISODate) + u' ' + title;
            date = QDate(2024, 3, 21);
            title = QStringLiteral("Moms flyttet");
            text = QStringLiteral("Ny frist");
            return true;
        };
        // Opening the menu at a point decides which entry its commands act on, so this call must
        // come before the trigger. Row 0 is the date heading and row 1 the entry.
        frame.CalendarPopupMenuPopup(frame.CalendarBox->Items(1)->Rect.center());
        frame.EditCalendarEntryMenuItem->trigger();
        QCOMPARE(shown, QStringList{"2024-03-20 Moms"});
        // The download itself is not changed: id 5 goes on the hidden list and the edited text is
        // stored as the first own date. A later download therefore cannot overwrite the user's
        // version.
        QCOMPARE(StartPageRegistryValues(),
                 (QStringList{"DelDateTags=*5*", "OwnDatesCount=1", "id0=2024-03-21 Moms flyttet=Ny frist"}));
        // Index 0 is still the downloaded entry, now hidden; the copy was added after it.
        const TCalendarEntryXml* copy = frame.Calendar().Entry(1);
        QVERIFY(copy->Own());
        QCOMPARE(copy->Link(), QString());
        QCOMPARE(copy->Id(), 0);
        QCOMPARE(StartPageTitles(frame.Calendar(), false), QStringList{"Moms flyttet"});

        // Over a heading there is no entry to edit.
        frame.CalendarPopupMenuPopup(frame.CalendarBox->Items(0)->Rect.center());
        frame.EditCalendarEntryMenuItem->trigger();
        // The count of dialog calls is still one, so opening the menu over a heading also let go
        // of the entry chosen before.
        QCOMPARE(shown.size(), 1);
    }

    void addAndDeleteEntries()
    {
        StartPageHost host;
        TStartPageFrame& frame = *host.frame;
        auto messages = std::make_shared<StartPageQuestions>();
        SetMessageHandler(messages);
        // Returning false for any date but today makes a wrong suggested date visible: no entry
        // would be stored and the next comparison would fail.
        frame.AddEntryDialog = [](QDate& date, QString& title, QString& text) {
            if (date != QDate(2024, 3, 15))
                return false;
            title = QStringLiteral("Egen");
            text = QStringLiteral("Linje 1\nLinje 2");
            return true;
        };
        frame.AddCalendarEntryMenuItem->trigger();
        // The line break in the text must reach the registry value unchanged.
        QCOMPARE(StartPageRegistryValues(), (QStringList{"OwnDatesCount=1", "id0=2024-03-15 Egen=Linje 1\nLinje 2"}));
        // Adding has refilled the box, so the rectangles are fetched now: row 0 is the heading for
        // today and row 1 the new entry.
        frame.CalendarPopupMenuPopup(frame.CalendarBox->Items(1)->Rect.center());
        // No is the default and keeps the entry.
        messages->answer = TZOLAnswer::No;
        frame.DeleteCalendarEntryMenuItem->trigger();
        QCOMPARE(messages->defaults, QList<TZOLDefaultAnswer>{TZOLDefaultAnswer::No});
        QCOMPARE(messages->texts, QStringList{"Vil du slette elementet Egen fra kalenderen?"});
        QCOMPARE(frame.Calendar().EntryCount(), 1);
        messages->answer = TZOLAnswer::Yes;
        // The menu is not opened again. After the answer No the entry is still the chosen one, and
        // this second attempt works on it.
        frame.DeleteCalendarEntryMenuItem->trigger();
        QCOMPARE(frame.Calendar().EntryCount(), 0);
        // An own entry is really removed, so no id is put on the hidden list, and its id0 value is
        // gone along with it.
        QCOMPARE(StartPageRegistryValues(), QStringList{"OwnDatesCount=0"});
        SetMessageHandler(nullptr);
    }

    // The web links open the installation's addresses; remote help asks first.
    void links()
    {
        // Catches programs and addresses that would be opened and keeps them as text, "open" with
        // an address or "start" with a command, so the test starts nothing on the machine.
        vntest::RecordingLauncher launcher;
        auto messages = std::make_shared<StartPageQuestions>();
        SetMessageHandler(messages);
        StartPageSetAddress(TMakerAddress::SoftwareSite, QStringLiteral("https://programvare.example"));
        StartPageSetAddress(TMakerAddress::HomePage, QString());
        StartPageSetAddress(TMakerAddress::Privacy, QStringLiteral("https://personvern.example"));
        StartPageSetAddress(TMakerAddress::RemoteHelpCommand, QStringLiteral("fjernhjelp --start"));
        StartPageHost host;
        TStartPageFrame& frame = *host.frame;
        // The list is indexed by the numeric value of the link. Init is not called in this test,
        // so the actions exist as soon as the frame is constructed.
        frame.LinksActionList[int(TStartPageLink::splSupport)]->trigger();
        QCOMPARE(launcher.calls, QStringList{"open https://programvare.example/support/url/support_vantrel.html"});
        frame.LinksActionList[int(TStartPageLink::splHomepage)]->trigger();
        // This link ends in message 1710 and nothing is launched, so the number of calls stays at
        // one.
        QCOMPARE(messages->Numbers(), QList<int>{1710});
        QCOMPARE(launcher.calls.size(), 1);

        messages->answer = TZOLAnswer::No;
        frame.LinksActionList[int(TStartPageLink::splTeamviewer)]->trigger();
        // Only one text is recorded although two messages have been shown, since 1710 was a notice
        // and not a question.
        QCOMPARE(messages->texts.size(), 1);
        QVERIFY(messages->texts[0].contains(QStringLiteral("finner du på https://personvern.example.")));
        QVERIFY(messages->texts[0].endsWith(QStringLiteral("ønsker å laste ned TeamViewer:")));
        QCOMPARE(launcher.calls.size(), 1);
        messages->answer = TZOLAnswer::Yes;
        frame.LinksActionList[int(TStartPageLink::splTeamviewer)]->trigger();
        QCOMPARE(launcher.calls.size(), 2);
        // The stored command is split at its first space into program and arguments, shown here on
        // either side of the bar.
        QVERIFY(launcher.calls[1].startsWith(QStringLiteral("start fjernhjelp | --start")));

        // A handler that takes the link leaves nothing to the frame.
        frame.OnLinkClick = [](TStartPageFrame*, TStartPageLink, bool& handled) { handled = true; };
        frame.LinksActionList[int(TStartPageLink::splSupport)]->trigger();
        QCOMPARE(launcher.calls.size(), 2);

        // Links of downloaded files: web and mail addresses only.
        frame.LinkClick(QStringLiteral("file:///etc/passwd"));
        frame.LinkClick(QStringLiteral("mailto:support@example.test"));
        QCOMPARE(launcher.calls.size(), 3);
        QCOMPARE(launcher.calls[2], QStringLiteral("open mailto:support@example.test"));
        QVERIFY(vntest::LogTexts().last().contains(QStringLiteral("file:///etc/passwd")));
        SetMessageHandler(nullptr);
        // init() resets only the download address, so the command set above would otherwise stay
        // in the settings for later tests.
        StartPageSetAddress(TMakerAddress::RemoteHelpCommand, QString());
    }

    void download_data()
    {
        QTest::addColumn<QByteArray>("calendar");
        QTest::addColumn<QByteArray>("information");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("notice");
        // The time of day appears in the notice because this LastUpdate has one.
        QTest::newRow("a fresh download fills the boxes")
            << kStartPageNewCalendar << kStartPageNewInformation
            << QStringList{"Moms", QString::fromUtf8("Aksjonærregister")} << "Oppdatert 01.03.2024 12:30";
        // A server may answer with a web page instead of the document. Such a body must not
        // replace the cached files, and the old titles and the old date remain on show.
        QTest::newRow("html answers keep the old files")
            << QByteArray("<html><body>Vedlikehold</body></html>") << QByteArray("<html></html>")
            << QStringList{"Gammel frist"} << "Oppdatert 02.01.2024";
    }
    void download()
    {
        QFETCH(QByteArray, calendar);
        QFETCH(QByteArray, information);
        QFETCH(QStringList, titles);
        QFETCH(QString, notice);
        const QDir cache(TQvRegManager::Instance()->GetCacheFolder(true));
        // Both files are cached in both rows, so the first row shows that they are replaced and
        // the second that they survive.
        QVERIFY(vntest::WriteFileBytes(cache.filePath(QStringLiteral("Calendar.xml")), kStartPageOldCalendar));
        QVERIFY(vntest::WriteFileBytes(cache.filePath(QStringLiteral("Information.xml")), kStartPageOldInformation));
        vntest::LoopbackHttpServer server;
        // The path is the base address, the country, the product and the file name. The news file
        // is named after the short version on the server but is kept as Information.xml in the
        // cache.
        server.Script("/sp/NO/Vantrel/Calendar.xml", StartPageServed(calendar));
        server.Script("/sp/NO/Vantrel/2021.1.xml", StartPageServed(information));
        StartPageSetAddress(TMakerAddress::StartPageBase, server.Url(QStringLiteral("/sp")));
        StartPageHost host;
        // Calendar and notice are compared straight afterwards without waiting, so Init has to
        // finish the transfers or give them up before it returns.
        host.frame->Init({}, QString());
        QCOMPARE(StartPageTitles(host.frame->Calendar(), true), titles);
        QCOMPARE(host.frame->InfoBox->Notice(), notice);
        QCOMPARE(host.frame->InfoBox->Caption(), QStringLiteral("Informasjon om Vantrel"));
        // Only the row with new files expects two titles, so the number of titles tells the rows
        // apart. News rows are then one heading plus two items, or one heading plus one. The dates
        // differ in each calendar, so the calendar box gets two rows per title.
        const bool fresh = titles.size() > 1;
        QCOMPARE(host.frame->InfoBox->ItemCount(), fresh ? 3 : 2);
        if (!fresh) {
            QCOMPARE(vntest::FileBytes(cache.filePath(QStringLiteral("Calendar.xml"))), kStartPageOldCalendar);
            QCOMPARE(vntest::FileBytes(cache.filePath(QStringLiteral("Information.xml"))), kStartPageOldInformation);
        }
        // The calendar box fills a moment later.
        QTRY_COMPARE(host.frame->CalendarBox->ItemCount(), 2 * titles.size());
    }

    // A server that stops answering: the page comes up from the old files, and closing it cancels
    // the transfer instead of waiting for the server's time-out (30 s).
    void stalledDownload()
    {
        const QDir cache(TQvRegManager::Instance()->GetCacheFolder(true));
        QVERIFY(vntest::WriteFileBytes(cache.filePath(QStringLiteral("Calendar.xml")), kStartPageOldCalendar));
        // Declared before the inner block, so the server is still there, holding the connection
        // open, while the frame is destroyed.
        vntest::LoopbackHttpServer server;
        server.Script("/sp/NO/Vantrel/Calendar.xml", StartPageServed(kStartPageNewCalendar, true));
        StartPageSetAddress(TMakerAddress::StartPageBase, server.Url(QStringLiteral("/sp")));
        // Lives outside the inner block but is started as its last statement. What it measures is
        // therefore the destruction of the frame, not the time Init took.
        QElapsedTimer clock;
        {
            StartPageHost host;
            host.frame->Init({}, QString());
            QCOMPARE(StartPageTitles(host.frame->Calendar(), true), QStringList{"Gammel frist"});
            clock.start();
        }
        // The limit is half of the server's time-out: waiting for that would take 30 s and fail,
        // while cancelling leaves ample room on a slow machine.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        // The part that did arrive must not have been written over the cached file.
        QCOMPARE(vntest::FileBytes(cache.filePath(QStringLiteral("Calendar.xml"))), kStartPageOldCalendar);
    }

    // Without a connection nothing is fetched and the cache is shown.
    void offline()
    {
        const QDir cache(TQvRegManager::Instance()->GetCacheFolder(true));
        QVERIFY(vntest::WriteFileBytes(cache.filePath(QStringLiteral("Calendar.xml")), kStartPageOldCalendar));
        vntest::LoopbackHttpServer server;
        // The address is valid and the server is running, so an empty request list can only come
        // from the connection setting.
        StartPageSetAddress(TMakerAddress::StartPageBase, server.Url(QStringLiteral("/sp")));
        vn::Registry registry;
        const QString key = QStringLiteral("\\Software\\Tarvesk\\Common settings\\InternetConnection");
        QVERIFY(registry.OpenKey(key, true));
        registry.WriteInteger(QStringLiteral("ConnectionType"), 0);
        StartPageHost host;
        host.frame->Init({}, QString());
        // Removed before the checks, because a failed check leaves the test at once and the
        // setting would then keep later tests offline.
        registry.DeleteKey(key);
        QVERIFY(server.Requests().isEmpty());
        QCOMPARE(StartPageTitles(host.frame->Calendar(), true), QStringList{"Gammel frist"});
    }
};

VN_TEST_CLASS(TstStartPage);

// The start page of the program's main window.
class TstStartPageApp : public QObject
{
    Q_OBJECT
private slots:
    // Registers what the whole application needs. The manager is created as the program's own
    // class here, but is reached and freed through its base class.
    void initTestCase()
    {
        shelltest::RegisterGroupFileLibraries();
        // As the program registers it: help requests reach the help system.
        RegisterBase();
        RegisterStartPageXmlClasses();
        TVnQvRegManager::CreateInstance();
    }
    void cleanupTestCase()
    {
        // The manager goes before the libraries are unregistered, the reverse of the order in
        // which they were set up.
        TQvRegManager::FreeInstance();
        shelltest::UnregisterGroupFileLibraries();
    }
    void init() { shelltest::ResetGroupFileGlobals(); }

    // Missing files and files that are no group files are left out; a click opens the entry's file.
    void recentFilesOpen()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("Konsern A.vtr"));
        const QString second = dir.filePath(QStringLiteral("Konsern B.vtr"));
        shelltest::WriteGroup(first, false);
        shelltest::WriteGroup(second, false);
        QVERIFY(vntest::WriteFileBytes(dir.filePath(QStringLiteral("notes.vtr")), "not a group file"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings& settings = TZOLSettings::GetInstance();
        // Entries left from earlier runs would add rows to the list and shift the indexes checked
        // below.
        settings.EraseSection(QStringLiteral("Last files2"), false);
        // The missing file and the false group file stand before the good ones, so the test also
        // shows that the two remaining files move up to rows 0 and 1 in their stored order.
        const QStringList files{dir.filePath(QStringLiteral("gone.vtr")), first,
                                dir.filePath(QStringLiteral("notes.vtr")), second};
        for (int i = 0; i < files.size(); ++i)
            settings.WriteString(QStringLiteral("Last files2"), QStringLiteral("F%1").arg(i), false, files[i]);

        // The news and dates of the last download.
        const QDir cache(TQvRegManager::Instance()->GetCacheFolder(true));
        QVERIFY(vntest::WriteFileBytes(cache.filePath(QStringLiteral("Calendar.xml")), kStartPageNewCalendar));
        QVERIFY(vntest::WriteFileBytes(cache.filePath(QStringLiteral("Information.xml")), kStartPageNewInformation));

        // Declared before the application, so it is still there for messages that come while the
        // application closes.
        shelltest::GroupFileMessages messages;
        // Settings and cached files are in place by now, because the start page takes its content
        // from them.
        auto created = TProtoPlatForm::Create<shelltest::GroupFileApp>();
        QVERIFY(created);
        shelltest::GroupFileApp& app = *created;
        // The cast gives null if the main form is of another class, and the check below then stops
        // the test before the pointer is used.
        auto* main = qobject_cast<TVnMainForm*>(static_cast<TWindowManager*>(app.WindowManager())->MainForm());
        QVERIFY(main && main->StartForm());
        main->resize(1400, 900);
        main->show();
        app.ShowStartPage(true);
        TStartPageFrame* frame = main->StartForm()->StartPage()->Frame();
        TStartPageListBox* recent = frame->RecentFilesBox;
        QCOMPARE(recent->ItemCount(), 2);
        QCOMPARE(static_cast<TStartPageListBox::TFileInfo*>(recent->Items(1))->FileName,
                 QStringLiteral("Konsern B.vtr"));
        QCOMPARE(frame->ClientBox->ItemCount(), 3);
        QCOMPARE(frame->LinkBox->ItemCount(), 6);
        QCOMPARE(frame->InfoBox->ItemCount(), 3);
        // The calendar box is filled a little later than the others, so this waits for it: two
        // dates, each with a heading and an entry.
        QTRY_COMPARE(frame->CalendarBox->ItemCount(), 4);
        // The click goes to the centre of the row's rectangle, so the window must already have
        // been sized and shown.
        QTest::mouseClick(recent, Qt::LeftButton, Qt::NoModifier, recent->Items(1)->Rect.center());
        QVERIFY(app.Group());
        QCOMPARE(app.Group()->SaveName(), QStringLiteral("Konsern B.vtr"));
    }

    // On a screen of 800 x 600 the start page's boxes, laid out for at least 850 px, are not cut
    // off at the window's right edge: the page scrolls, and scrolled to its end the links box shows
    // whole. Before, "Arbeidsgang" and "Skatteetaten" stood cut at the edge with no way to them.
    void startPageScrollsToItsBoxesAt800x600()
    {
        shelltest::GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<shelltest::GroupFileApp>();
        QVERIFY(app);
        auto* main = qobject_cast<TVnMainForm*>(static_cast<TWindowManager*>(app->WindowManager())->MainForm());
        QVERIFY(main && main->StartForm());
        main->show();
        app->ShowStartPage(true);
        // The program opens its window maximised; the user makes it smaller.
        QTest::qWait(50);
        // The maximised state has to end first, or the size set next would not be the one the
        // window keeps.
        main->showNormal();
        main->resize(800, 600);
        QTest::qWait(50);
        QCOMPARE(main->size(), QSize(800, 600));
        TStartPageFrame* frame = main->StartForm()->StartPage()->Frame();
        QWidget* links = frame->LinkBox;
        // This is true even when the box lies outside the visible part of the page; it only says
        // that the box is not hidden. The checks after scrolling deal with the position.
        QVERIFY(links->isVisible());
        auto* scroller = main->StartForm()->findChild<QAbstractScrollArea*>();
        QVERIFY2(scroller, "the start page does not scroll");
        QScrollBar* across = scroller->horizontalScrollBar();
        QVERIFY(across->isVisible());
        across->setValue(across->maximum());
        QTest::qWait(20);
        // The box's position is converted to the main window's coordinates, so the scrolled offset
        // is included.
        const QRect shown(links->mapTo(main, QPoint()), links->size());
        QVERIFY2(main->rect().contains(shown), qPrintable(QStringLiteral("links at %1,%2 %3x%4 in 800 x 600")
                                                              .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        // Lying inside the window is not enough, since the scroll area could still clip the box.
        // The visible region has to equal the whole rectangle.
        QCOMPARE(links->visibleRegion(), QRegion(links->rect()));
    }

    // The program builds its window before it reads its settings, which name the address: the
    // download waits for them. A calendar that cannot be fetched leaves the news to come.
    void contentComesOnceTheSettingsAreRead()
    {
        QDir cache(TQvRegManager::Instance()->GetCacheFolder(true));
        // An empty cache makes sure that the three news rows checked below come from the server.
        QVERIFY(cache.removeRecursively());
        vntest::LoopbackHttpServer server;
        const QByteArray versionFile = "/sp/NO/Vantrel/" + kVnProgramVersion.toUtf8() + ".xml";
        // Only the news file is scripted, under the program's own version. The calendar is left
        // without an answer, which is the failure this test needs.
        server.Script(versionFile, StartPageServed(kStartPageNewInformation));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // The settings exist for a moment only to store the address. They are then freed, and the
        // application has to read the address back from where it was saved.
        StartPageSetAddress(TMakerAddress::StartPageBase, server.Url(QStringLiteral("/sp")));
        // As the program starts: no settings until the application reads them.
        TZOLSettings::FreeInstance();
        shelltest::GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<shelltest::GroupFileApp>();
        QVERIFY(app);
        auto* main = qobject_cast<TVnMainForm*>(static_cast<TWindowManager*>(app->WindowManager())->MainForm());
        QVERIFY(main && main->StartForm());
        TStartPageFrame* frame = main->StartForm()->StartPage()->Frame();
        // The requests are read right after creation without waiting, so the download must have
        // run while the application started.
        QStringList asked;
        for (const vntest::LoopbackRequest& request : server.Requests())
            asked << QString::fromLatin1(request.target);
        // The calendar is tried first in the product's folder and then one level up; when both
        // fail, the news file is still asked for.
        QCOMPARE(asked, (QStringList{"/sp/NO/Vantrel/Calendar.xml", "/sp/NO/Calendar.xml", QString::fromUtf8(versionFile)}));
        QCOMPARE(frame->InfoBox->ItemCount(), 3);
        QCOMPARE(frame->Calendar().EntryCount(), 0);
        // The folder was removed above, so the download must also have created it again.
        QVERIFY(QFile::exists(cache.filePath(QStringLiteral("Information.xml"))));
        StartPageSetAddress(TMakerAddress::StartPageBase, QString());
    }
    // A first start with no connection and nothing fetched before: the news box does not stand
    // empty; it says the news were not fetched and offers the program's own pages, which its
    // "Les mer" links open in the local help.
    void withoutTheNetTheNewsBoxOffersTheProgramsOwnPages()
    {
        QDir cache(TQvRegManager::Instance()->GetCacheFolder(true));
        QVERIFY(cache.removeRecursively());
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        StartPageSetAddress(TMakerAddress::StartPageBase, QString());
        QStringList viewed;
        // The viewer keeps a reference to the local list, so it has to be taken away again before
        // the test ends. The file is recorded relative to its folder, which leaves the result
        // independent of where the help is installed.
        SetHelpPageViewer([&viewed](const QString& folder, const QString& file) {
            viewed << QDir(folder).relativeFilePath(file);
        });
        shelltest::GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<shelltest::GroupFileApp>();
        QVERIFY(app);
        auto* main = qobject_cast<TVnMainForm*>(static_cast<TWindowManager*>(app->WindowManager())->MainForm());
        QVERIFY(main && main->StartForm());
        // The rectangles of the links clicked below exist only after the page has been laid out in
        // a visible window.
        main->resize(1400, 900);
        main->show();
        app->ShowStartPage(true);
        QTest::qWait(20);
        TStartPageContentBox* news = main->StartForm()->StartPage()->Frame()->InfoBox;
        QCOMPARE(news->Notice(), QStringLiteral("Ikke hentet fra nettet"));
        // A heading and two items.
        QCOMPARE(news->ItemCount(), 3);
        // Row 0 is the heading, so the links belong to rows 1 and 2, and the click order fixes the
        // order of the pages compared below.
        QTest::mouseClick(news, Qt::LeftButton, Qt::NoModifier, news->LinkRect(1).center());
        QTest::mouseClick(news, Qt::LeftButton, Qt::NoModifier, news->LinkRect(2).center());
        QApplication::processEvents();
        // The picture is for a person to look at; no check depends on it.
        main->grab().save(vntest::GrabPath(QStringLiteral("start-page-offline.png")));
        SetHelpPageViewer(nullptr);
        QCOMPARE(viewed, (QStringList{QStringLiteral("nyheter.html"), QStringLiteral("arbeidsgang.html")}));
        // Starting without a connection must pass without bothering the user, so no message may
        // have been recorded.
        QCOMPARE(messages.entries, QStringList());
    }
};

VN_TEST_CLASS(TstStartPageApp);
#include "tst_StartPage.moc"
