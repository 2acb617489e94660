/*
 * Checks the lists that the program reads from XML, from single values up to whole files. The
 * first tests take typed values alone: making them from file text, comparing, formatting and
 * finding places in sorted items. The later ones write a list into the program folder, or into an
 * archive there, open it through the shared manager by its bare name and look at columns, rows,
 * sorting, searching and error texts. The manager holds the cache, the registered archives and the
 * event for calculated columns, and it is freed after every test so that none of this carries
 * over.
 */
#include "common/TestSupport.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "framework/StructuredInfoManager.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

using vntest::RaisedText;

namespace {

// Four accounts in key order, an amount column that may be sorted (one amount empty) and a
// date column.
const char* const kAccounts = R"(<list>
  <caption> Accounts </caption>
  <column-def width-unit="mm"/>
  <column><name>account</name><caption>Konto</caption><data-type>string</data-type><visible>true</visible><width>20</width></column>
  <column><name>account-name</name><data-type>string</data-type><sort>yes</sort><visible>true</visible></column>
  <column><name>amount</name><data-type>double</data-type><sort>yes</sort><format>#,##0.00</format><align>right</align></column>
  <column><name>opened</name><data-type>date</data-type><sort>no</sort></column>
  <row><account>1910</account><account-name>Kassa</account-name><amount>1234.5</amount><opened>2021-3-7</opened></row>
  <row><account>1930</account><account-name>bank</account-name><amount>-2</amount></row>
  <row><account>2440</account><account-name>Leverantörsskulder</account-name></row>
  <row><account>3010</account><account-name>Försäljning</account-name><amount>1,5</amount></row>
</list>)";

// The manager is asked for lists by bare name and finds them in this folder. An existing file is
// replaced, which lets a test write the same name again with other contents.
void WriteList(const QString& name, const QByteArray& xml)
{
    QVERIFY(vntest::WriteFileBytes(QDir(vn::ProgramDir()).filePath(name), xml));
}

// An archive in the program folder holding the lists, protected with the password when it is not empty.
QString WriteArchive(const QString& archiveName, const QString& password, const QString& entry, const QByteArray& xml)
{
    const QString path = QDir(vn::ProgramDir()).filePath(archiveName);
    std::unique_ptr<IZipFile> zip = OpenZipFile(path);
    // The password is set before the entry is added, so that it applies when the entry is packed.
    zip->SetPassword(password);
    // QBuffer works on a byte array that may change, so the constant argument is copied first.
    QByteArray bytes = xml;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    zip->AddStream(buffer, entry);
    // The archive has to be closed before the manager opens the same file by the returned path.
    zip->Close();
    return path;
}

// A list opened for one test, freed at its end.
struct OpenList
{
    explicit OpenList(const QString& name) : Info(GetStructuredInfoManager().GetInfo(name, nullptr, false)) {}
    // Runs also when a failed check leaves the test early, and before cleanup frees the manager
    // that the list has to be given back to.
    ~OpenList() { GetStructuredInfoManager().ReleaseInfo(Info, true); }
    TStructuredInfo* operator->() const { return Info; }
    TStructuredInfo* Info;
};

// Takes the rows in the order shown, so it reflects the current sorting. The texts are formatted
// as the column says, and an empty value gives an empty text.
QStringList ColumnTexts(TStructuredInfo& info, int column)
{
    QStringList texts;
    for (int i = 0; i < info.RowCount(); ++i) {
        QString text;
        info.GetRow(i)->GetText(column, text);
        texts << text;
    }
    return texts;
}

// Makes any value comparable as text, apart from the user's formats. A missing value becomes
// "none" and a value without content "empty", and both are settled before the casts.
QString ValueText(const TZolData* value)
{
    if (!value)
        return u"none"_qs;
    if (value->IsEmpty())
        return u"empty"_qs;
    switch (value->DataType()) {
    case zdtBoolean: return static_cast<const TBooleanZolData*>(value)->Value() ? u"true"_qs : u"false"_qs;
    // QString::number writes a decimal point whatever the user's settings, so 1.5 stays "1.5" here
    // although the lists show "1,5".
    case zdtDouble: return QString::number(static_cast<const TDoubleZolData*>(value)->Value());
    case zdtDate: return vn::DateOf(static_cast<const TDateZolData*>(value)->Value()).toString(Qt::ISODate);
    // What is not a boolean, number or date is treated as text, which covers the e-mail type. A
    // new value type with a class of its own needs its own case, or this cast is wrong.
    default: return static_cast<const TStringZolData*>(value)->Value();
    }
}

} // namespace

class TstStructuredInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fixes the user's formats for the whole class: decimal comma, hard space between
        // thousands and dates as 08.03.2021. The expected texts below are written for these.
        vn::FormatSettings::SetCurrentLcid(1044);
        // Written once, because no test changes this file.
        WriteList(u"accounts.xml"_qs, kAccounts);
    }
    void cleanup()
    {
        // Runs after every data row. It drops the cached lists, registered archives, the
        // evaluation event and a switched-off cache, so each row starts with a new manager.
        FreeStructuredInfoManager();
    }

    void createValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("number with point") << int(zdtDouble) << u"2.25"_qs << u"2.25"_qs;
        // In a file both point and comma work as the decimal sign.
        QTest::newRow("number with comma") << int(zdtDouble) << u"1,5"_qs << u"1.5"_qs;
        // The comma is not read as a thousands separator. A text with both signs is no number and
        // gives an empty value, not an error.
        QTest::newRow("comma and point") << int(zdtDouble) << u"1,234.5"_qs << u"empty"_qs;
        QTest::newRow("number not a number") << int(zdtDouble) << u"x1"_qs << u"empty"_qs;
        QTest::newRow("number empty") << int(zdtDouble) << QString() << u"empty"_qs;
        // Year, month and day in this order; month and day may have a single digit.
        QTest::newRow("date") << int(zdtDate) << u"2021-3-7"_qs << u"2021-03-07"_qs;
        QTest::newRow("date empty") << int(zdtDate) << QString() << u"empty"_qs;
        QTest::newRow("boolean true") << int(zdtBoolean) << u"true"_qs << u"true"_qs;
        // "true" gives true here, while "yes" gives false. Comparing with typed text works the
        // other way round, see compareText.
        QTest::newRow("boolean other") << int(zdtBoolean) << u"yes"_qs << u"false"_qs;
        QTest::newRow("boolean blank") << int(zdtBoolean) << u" "_qs << u"empty"_qs;
        QTest::newRow("e-mail") << int(zdtEMail) << u"a@b.se"_qs << u"a@b.se"_qs;
        QTest::newRow("string empty") << int(zdtString) << QString() << u"empty"_qs;
        // A type number that is not known gives no object at all, so callers get null rather than
        // an empty value.
        QTest::newRow("unknown type") << 9 << u"x"_qs << u"none"_qs;
    }
    void createValue()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(ValueText(CreateZolValue(text, std::uint8_t(type)).get()), value);
    }

    // Dates are stricter than numbers: a day that does not exist, or the parts in another order,
    // raises instead of leaving the value empty.
    void impossibleDateRaises()
    {
        QVERIFY(!RaisedText([] { CreateZolValue(u"2021-2-30"_qs, zdtDate); }).isEmpty());
        QVERIFY(!RaisedText([] { CreateZolValue(u"7.3.2021"_qs, zdtDate); }).isEmpty());
    }

    void compare_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        // An empty value comes before any other, even before a negative number, and two empty
        // values are equal.
        QTest::newRow("empty before value") << int(zdtDouble) << QString() << u"-5"_qs << -1;
        QTest::newRow("two empty") << int(zdtDate) << QString() << QString() << 0;
        QTest::newRow("numbers") << int(zdtDouble) << u"10"_qs << u"9"_qs << 1;
        QTest::newRow("false before true") << int(zdtBoolean) << u"false"_qs << u"true"_qs << -1;
        QTest::newRow("dates") << int(zdtDate) << u"2021-3-7"_qs << u"2021-3-7"_qs << 0;
        QTest::newRow("texts without case") << int(zdtString) << u"Bank"_qs << u"bank"_qs << 0;
        // The letter å has its own place after z and is not treated as a form of a.
        QTest::newRow("å after z") << int(zdtString) << u"Åtgärd"_qs << u"zebra"_qs << 1;
    }
    void compare()
    {
        QFETCH(int, type);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        // The result is compared exactly, so Compare must return -1, 0 or 1 and not just any
        // number with the right sign.
        QCOMPARE(CreateZolValue(a, std::uint8_t(type))->Compare(*CreateZolValue(b, std::uint8_t(type))), result);
    }

    void compareText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        // A text of blanks counts as empty. It equals an empty value and comes before any other.
        QTest::newRow("blank text, empty value") << int(zdtString) << QString() << u"  "_qs << 0;
        QTest::newRow("blank text, value") << int(zdtString) << u"a"_qs << QString() << 1;
        QTest::newRow("text, empty value") << int(zdtDouble) << QString() << u"1"_qs << -1;
        // The text is trimmed before it is compared, and case does not matter.
        QTest::newRow("text without case") << int(zdtString) << u"b"_qs << u" B "_qs << 0;
        // The text is read as the user types it, with the decimal comma, while the value comes
        // from the form used in files.
        QTest::newRow("number in user's format") << int(zdtDouble) << u"1.5"_qs << u"1,5"_qs << 0;
        // A text that is no number is taken as 0 and therefore equals the value 0.
        QTest::newRow("number not a number is 0") << int(zdtDouble) << u"0"_qs << u"abc"_qs << 0;
        // 7 March against the typed 8 March gives -1.
        QTest::newRow("date in user's format") << int(zdtDate) << u"2021-3-7"_qs << u"08.03.2021"_qs << -1;
        QTest::newRow("boolean yes") << int(zdtBoolean) << u"true"_qs << u"yes"_qs << 0;
        // Here "true" is not the word for true. It is read as false, and true comes after false,
        // hence 1.
        QTest::newRow("boolean other text") << int(zdtBoolean) << u"true"_qs << u"true"_qs << 1;
    }
    void compareText()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(int, result);
        QCOMPARE(CreateZolValue(value, std::uint8_t(type))->CompareText(text), result);
    }

    void formats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The text for false stands before the semicolon and the text for true behind it.
        QTest::newRow("boolean no;yes true") << int(zdtBoolean) << u"true"_qs << u"no;yes"_qs << u"yes"_qs;
        QTest::newRow("boolean no;yes false") << int(zdtBoolean) << u"false"_qs << u"no;yes"_qs << u"no"_qs;
        // Without a semicolon the format does not name two texts, so the built-in words Ja and Nej
        // are used.
        QTest::newRow("boolean x") << int(zdtBoolean) << u"true"_qs << u"x"_qs << u"Ja"_qs;
        QTest::newRow("boolean no format") << int(zdtBoolean) << u"false"_qs << QString() << u"Nej"_qs;
        QTest::newRow("number thousands") << int(zdtDouble) << u"1234.5"_qs << u"#,##0.00"_qs << u"1\u00a0234,50"_qs;
        // 0.125 lies exactly halfway between two results. Rounding up gives 0,13, where rounding
        // to the even digit would give 0,12.
        QTest::newRow("number rounded half up") << int(zdtDouble) << u"0.125"_qs << u"0.00"_qs << u"0,13"_qs;
        // A second section is used for negative numbers and replaces the sign, so the brackets
        // appear without a minus. With a single section, as in the next row, the minus is kept.
        QTest::newRow("number negative section") << int(zdtDouble) << u"-2"_qs << u"0.0;(0.0)"_qs << u"(2,0)"_qs;
        QTest::newRow("number negative, one section") << int(zdtDouble) << u"-1234"_qs << u"#,##0"_qs << u"-1\u00a0234"_qs;
        // The third section is used for zero, and quoted text in it is shown as it stands.
        QTest::newRow("number zero section") << int(zdtDouble) << u"0"_qs << u"0;-0;'nil'"_qs << u"nil"_qs;
        // A "#" behind the point shows a digit only if there is one, so 2.5 does not become 2,50.
        QTest::newRow("number optional decimals") << int(zdtDouble) << u"2.5"_qs << u"0.##' kr'"_qs << u"2,5 kr"_qs;
        // A format of blanks counts as none, and the number is shown plainly with the user's
        // decimal sign.
        QTest::newRow("number general") << int(zdtDouble) << u"1.5"_qs << u" "_qs << u"1,5"_qs;
        QTest::newRow("date default") << int(zdtDate) << u"2021-3-7"_qs << QString() << u"2021-03-07"_qs;
        // %C gives the century and %Y the last two digits of the year, together 2021.
        QTest::newRow("date macros") << int(zdtDate) << u"2021-3-7"_qs << u"%D.%M.%C%Y"_qs << u"07.03.2021"_qs;
        QTest::newRow("text ignores format") << int(zdtString) << u"abc"_qs << u"0.00"_qs << u"abc"_qs;
        QTest::newRow("empty value") << int(zdtDouble) << QString() << u"0.00"_qs << QString();
    }
    void formats()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        TFormatHandler handler;
        // Starts with a text that no row expects, so the empty-value row also proves that Format
        // overwrites it with an empty one.
        QString shown = u"unset"_qs;
        CreateZolValue(value, std::uint8_t(type))->Format(handler, format, shown);
        QCOMPARE(shown, text);
    }

    // Positions of values in items ordered either way, empty items first.
    void insertPosition_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("position");
        const QStringList ascending{QString(), u"1"_qs, u"3"_qs, u"3"_qs, u"5"_qs};
        const QStringList descending{QString(), u"5"_qs, u"3"_qs, u"3"_qs, u"1"_qs};
        QTest::newRow("no items") << QStringList() << true << u"4"_qs << 0;
        // An empty value goes to the very top, before the empty item already there. Other values
        // go behind their equals.
        QTest::newRow("empty value on top") << ascending << true << QString() << 0;
        // 0 is smaller than every number in the list but still comes after the empty item, so its
        // place is 1.
        QTest::newRow("ascending before all") << ascending << true << u"0"_qs << 1;
        // The items are empty, 1, 3, 3, 5. A new 3 goes behind both others to place 4, so equal
        // values keep the order in which they came.
        QTest::newRow("ascending after equal ones") << ascending << true << u"3"_qs << 4;
        QTest::newRow("ascending at the end") << ascending << true << u"9"_qs << 5;
        QTest::newRow("descending before all") << descending << false << u"9"_qs << 1;
        // The items are now empty, 5, 3, 3, 1. The new 3 again goes behind its equals, so the
        // direction does not turn their order round.
        QTest::newRow("descending after equal ones") << descending << false << u"3"_qs << 4;
        QTest::newRow("descending at the end") << descending << false << u"0"_qs << 5;
        QTest::newRow("descending empty value on top") << descending << false << QString() << 0;
    }
    void insertPosition()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, ascending);
        QFETCH(QString, value);
        QFETCH(int, position);
        std::vector<std::unique_ptr<TZolData>> values;
        for (const QString& item : items)
            values.push_back(CreateZolValue(item, zdtDouble));
        // Hands out borrowed pointers; the vector keeps the values and must outlive the call.
        const TSortedItem item = [&values](int i) { return values[std::size_t(i)].get(); };
        QCOMPARE(InsertPosition(int(values.size()), item, *CreateZolValue(value, zdtDouble), ascending), position);
    }

    void searchText_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("found");
        const QStringList abc{u"a"_qs, u"b"_qs, u"c"_qs};
        const QStringList cba{QString(), u"c"_qs, u"b"_qs, u"a"_qs};
        QTest::newRow("found without case") << abc << true << u"B"_qs << 1 << true;
        // "bb" is not there, so the answer is the next item, c at 2, with found false.
        QTest::newRow("next one") << abc << true << u"bb"_qs << 2 << false;
        // Behind the last item there is no next one, and the last index is given instead.
        QTest::newRow("after all: the last") << abc << true << u"d"_qs << 2 << false;
        // A text before the first item gives -1 here. In the descending list further down, which
        // has an empty item on top, the same case gives 1, the first item with content.
        QTest::newRow("before all: nothing") << QStringList{u"b"_qs, u"c"_qs} << true << u"a"_qs << -1 << false;
        // A blank text is not searched for: it finds nothing and gives -1.
        QTest::newRow("blank text") << abc << true << u" "_qs << -1 << false;
        QTest::newRow("no items") << QStringList() << true << u"a"_qs << -1 << false;
        QTest::newRow("empties first, ascending") << QStringList{QString(), u"a"_qs, u"b"_qs} << true << u"b"_qs << 2 << true;
        QTest::newRow("descending found") << cba << false << u"b"_qs << 2 << true;
        // The order shown is empty, c, b, a. "bb" falls between c and b, so the next one going
        // down the list is b at 2.
        QTest::newRow("descending next in display order") << cba << false << u"bb"_qs << 2 << false;
        QTest::newRow("descending before all") << cba << false << u"d"_qs << 1 << false;
        QTest::newRow("descending after all") << cba << false << u"0"_qs << 3 << false;
    }
    void searchText()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, ascending);
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(bool, found);
        std::vector<std::unique_ptr<TZolData>> values;
        for (const QString& item : items)
            values.push_back(CreateZolValue(item, zdtString));
        // 99 is no possible answer, so a search that leaves the index untouched is noticed.
        int at = 99;
        QCOMPARE(SearchText(int(values.size()), [&values](int i) { return values[std::size_t(i)].get(); }, text,
                            ascending, at),
                 found);
        QCOMPARE(at, index);
    }

    void readsDefinitions()
    {
        OpenList list(u"accounts.xml"_qs);
        // The file has blanks around the caption; they are taken off.
        QCOMPARE(list->GetCaption(), u"Accounts"_qs);
        QCOMPARE(list->GetWidthUnit(), std::uint8_t(siWidthMm));
        QCOMPARE(list->ColumnCount(), 4);
        QCOMPARE(list->RowCount(), 4);
        const TStructuredInfoColumn* account = list->GetColumn(0);
        QCOMPARE(account->Caption, u"Konto"_qs);
        QCOMPARE(account->Width, 20);
        QVERIFY(account->Visible);
        // Without "sort" a column is of kind key, without "visible" hidden.
        QCOMPARE(account->SortKind, std::uint8_t(siSortKey));
        QCOMPARE(list->GetColumn(2)->Alignment, std::uint8_t(siAlignRight));
        QVERIFY(!list->GetColumn(2)->Visible);
        // Without any call to sort, the list is sorted by its first column.
        QCOMPARE(list->SortColumn(), 0);
        QCOMPARE(list->ColumnIndex(u"amount"_qs), 2);
        // Column names are matched with their case, unlike the names of the lists themselves.
        QCOMPARE(list->ColumnIndex(u"Amount"_qs), -1);
        // The file writes these amounts as 1234.5, -2 and 1,5, yet all are shown in the one format
        // of the column. The account without an amount gives an empty text.
        QCOMPARE(ColumnTexts(*list.Info, 2), (QStringList{u"1\u00a0234,50"_qs, u"-2,00"_qs, QString(), u"1,50"_qs}));
        QCOMPARE(ValueText(list->GetRow(0)->GetValueByName(u"opened"_qs)), u"2021-03-07"_qs);
        // This row has no cell for the date, and it still gets a value, an empty one rather than
        // null.
        QCOMPARE(ValueText(list->GetRow(1)->GetValueByName(u"opened"_qs)), u"empty"_qs);
    }

    // The worked example: the account list searched by its key column.
    void findRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("found");
        // 1920 is missing and would stand between 1910 and 1930, so the index points at 1930 while
        // no row is returned.
        QTest::newRow("between accounts") << u"1920"_qs << 1 << QString();
        QTest::newRow("an account") << u"1930"_qs << 1 << u"1930"_qs;
        QTest::newRow("last account") << u"3010"_qs << 3 << u"3010"_qs;
    }
    void findRow()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, found);
        OpenList list(u"accounts.xml"_qs);
        int at = -1;
        const TStructuredInfoRow* row = list->FindRow(text, at);
        QCOMPARE(at, index);
        // A null row means that there is no exact match, even though the index then holds a usable
        // place. Both results have to be looked at.
        QCOMPARE(row ? ValueText(row->GetValue(0)) : QString(), found);
    }

    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("accounts");
        QTest::newRow("key ascending") << 0 << true << QStringList{u"1910"_qs, u"1930"_qs, u"2440"_qs, u"3010"_qs};
        QTest::newRow("key descending") << 0 << false << QStringList{u"3010"_qs, u"2440"_qs, u"1930"_qs, u"1910"_qs};
        // The account without an amount comes first, followed by -2, 1.5 and 1234.5.
        QTest::newRow("amount ascending, empty first") << 2 << true << QStringList{u"2440"_qs, u"1930"_qs, u"3010"_qs, u"1910"_qs};
        // The numbers turn round, but the empty amount stays on top.
        QTest::newRow("amount descending, empty first") << 2 << false << QStringList{u"2440"_qs, u"1910"_qs, u"3010"_qs, u"1930"_qs};
        // The order is bank, Försäljning, Kassa, Leverantörsskulder. Comparing by character codes
        // would put the small "bank" last.
        QTest::newRow("names by the collation") << 1 << true << QStringList{u"1930"_qs, u"3010"_qs, u"1910"_qs, u"2440"_qs};
    }
    void sorting()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, accounts);
        OpenList list(u"accounts.xml"_qs);
        // Column 0 is the sort column from the start, so its descending row also shows that
        // setting the same column again does not lose the direction.
        list->SetAscending(ascending);
        list->SetSortColumn(column);
        QCOMPARE(ColumnTexts(*list.Info, 0), accounts);
        if (column == 0) {
            // Searching follows the order shown.
            int at = -1;
            QVERIFY(list->FindRow(accounts[2], at));
            QCOMPARE(at, 2);
        }
    }

    void cellPlacement_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("cells");
        // The cell c goes to its own column, and the skipped column b gets an empty value.
        QTest::newRow("by name, gap filled") << u"<a>1</a><c>3</c>"_qs << u"1|empty|3"_qs;
        // Cells with names that no column has are placed one after the other from the first
        // column.
        QTest::newRow("unknown names in order") << u"<x>1</x><y>2</y>"_qs << u"1|2|empty"_qs;
        // Once b is placed, the cell a may not go back to column 0. It takes the next column, so
        // its 1 ends up under c.
        QTest::newRow("never back before the previous") << u"<b>2</b><a>1</a>"_qs << u"empty|2|1"_qs;
        QTest::newRow("trimmed") << u"<c> 3 </c>"_qs << u"empty|empty|3"_qs;
    }
    void cellPlacement()
    {
        QFETCH(QString, row);
        QFETCH(QString, cells);
        QByteArray xml = "<l><column><name>a</name></column><column><name>b</name></column>"
                         "<column><name>c</name></column><row>";
        xml += row.toUtf8() + "</row></l>";
        // Gives every column the string type without writing it three times. The cells of the rows
        // contain no name element, so the replacement does not touch them.
        xml.replace("</name>", "</name><data-type>string</data-type>");
        WriteList(u"cells.xml"_qs, xml);
        OpenList list(u"cells.xml"_qs);
        QStringList values;
        for (int i = 0; i < 3; ++i)
            values << ValueText(list->GetRow(0)->GetValue(i));
        QCOMPARE(values.join(u'|'), cells);
    }

    void calculatedColumns()
    {
        WriteList(u"calc.xml"_qs, R"(<l>
            <column><name>amount</name><data-type>double</data-type></column>
            <column><name>double</name><data-type>double</data-type><calculated>true</calculated><expression>amount * 2</expression></column>
            <column><name>other</name><data-type>string</data-type><calculated>true</calculated></column>
            <row><amount>2.5</amount></row></l>)");
        // The row in the file has a single cell. The second column is worked out from its
        // expression, 2.5 * 2 = 5, with no event set.
        OpenList list(u"calc.xml"_qs);
        QCOMPARE(ValueText(list->GetRow(0)->GetValue(1)), u"5"_qs);
        // The third column has neither an expression nor, so far, an event, so asking for its
        // value raises.
        QCOMPARE(RaisedText([&] { list->GetRow(0)->GetValue(2); }), u"Can not evaluate expression"_qs);
        // Once the event is set, the same cell of the same row gives a value. The failed attempt
        // before it was therefore not remembered.
        GetStructuredInfoManager().OnEvaluateExpression = [](TStructuredInfo&, TStructuredInfoRow&, TStructuredInfoColumn&) {
            return std::make_unique<TStringZolData>(u"from event"_qs);
        };
        QCOMPARE(ValueText(list->GetRow(0)->GetValue(2)), u"from event"_qs);
    }

    void translateQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("translated");
        // In the text behind "like", "*" becomes "%", and a real underscore is put in brackets so
        // that it does not work as a wildcard. The "*" after "select" is left alone.
        QTest::newRow("wildcards") << u"select * from data where name like 'a_b*'"_qs
                                   << u"select * from data where name like 'a[_]b%'"_qs;
        // "?" becomes "_", while "%" and "#" are put in brackets to stand for themselves. Repeated
        // blanks shrink to one.
        QTest::newRow("question mark, percent, hash, blanks")
            << u"select  *  from data where x like '?1%#'"_qs << u"select * from data where x like '_1[%][#]'"_qs;
    }
    void translateQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, translated);
        QCOMPARE(TranslateQuery(query), translated);
    }

    void cache()
    {
        TStructuredInfoManager& manager = GetStructuredInfoManager();
        TStructuredInfo* first = manager.GetInfo(u"accounts.xml"_qs, nullptr, true);
        // List names are matched without case, so both spellings give the same object.
        QCOMPARE(manager.GetInfo(u"ACCOUNTS.XML"_qs, nullptr, true), first);
        // Giving the list back with false leaves it in the cache, and the next request returns the
        // same object.
        manager.ReleaseInfo(first, false);
        QCOMPARE(manager.GetInfo(u"accounts.xml"_qs, nullptr, true), first);
        // With the cache off every request builds an object of its own, even for a list that was
        // cached before. Each of them has to be given back separately.
        manager.SetCacheEnabled(false);
        TStructuredInfo* a = manager.GetInfo(u"accounts.xml"_qs, nullptr, true);
        TStructuredInfo* b = manager.GetInfo(u"accounts.xml"_qs, nullptr, true);
        QVERIFY(a != b);
        manager.ReleaseInfo(a, false);
        manager.ReleaseInfo(b, false);
    }

    // Lists that cannot be read open as nothing, and nothing of them stays in the cache.
    void unreadableLists_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        // Rows are counted from one in the message. The second cell has no column left to go to.
        QTest::newRow("more cells than columns")
            << QByteArray("<l><column><name>a</name></column><row><a>1</a><b>2</b></row></l>")
            << u"Can not read \"bad.xml\": row 1 has more cells than the list has columns"_qs;
        // The error raised for the impossible date is passed on with the name of the list in
        // front.
        QTest::newRow("impossible date")
            << QByteArray("<l><column><name>d</name><data-type>date</data-type></column><row><d>2021-13-1</d></row></l>")
            << u"Can not read \"bad.xml\": '2021-13-1' is not a valid date"_qs;
        // The closing tag of the list is missing. The rest of the message comes from the XML
        // reader, so just its beginning is given, and the test compares beginnings for all rows.
        QTest::newRow("broken XML") << QByteArray("<l><column><name>a</name></column><row><a>1</a></l>")
                                    << u"Can not read \"bad.xml\": "_qs;
    }
    void unreadableLists()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        WriteList(u"bad.xml"_qs, xml);
        TStructuredInfoManager& manager = GetStructuredInfoManager();
        QVERIFY(RaisedText([&] { manager.GetInfo(u"bad.xml"_qs, nullptr, true); }).startsWith(error));
        WriteList(u"bad.xml"_qs, "<l><column><name>a</name></column><row><a>1</a></row></l>");
        // Same manager, same name and cache on: a single row can come only from reading the mended
        // file again.
        TStructuredInfo* mended = manager.GetInfo(u"bad.xml"_qs, nullptr, true);
        QCOMPARE(mended->RowCount(), 1);
    }

    void openingErrors()
    {
        TStructuredInfoManager& manager = GetStructuredInfoManager();
        // A database and a missing file are refused with the same message.
        QCOMPARE(RaisedText([&] { manager.GetInfo(u"chart.mdb"_qs, nullptr, true); }), u"Can not open file \"chart.mdb\""_qs);
        QCOMPARE(RaisedText([&] { manager.GetInfo(u"missing.xml"_qs, nullptr, true); }),
                 u"Can not open file \"missing.xml\""_qs);
        // Databases are not listed; they would not be read.
        manager.RegisterArchives({u"lists.mdb"_qs});
        QCOMPARE(manager.FindArchiveOf(u"lists.mdb"_qs), QString());
    }

    void archives_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("protected") << DefaultStructuredInfoArchivePassword();
        // An archive without a password must open too, although the manager has a password to try.
        QTest::newRow("unprotected") << QString();
    }
    void archives()
    {
        QFETCH(QString, password);
        const QString archive = WriteArchive(u"Lists.sia"_qs, password, u"chart-in-zip.xml"_qs, kAccounts);
        TStructuredInfoManager& manager = GetStructuredInfoManager();
        manager.RegisterArchives({archive});
        // The search inside archives ignores case as well. A list that lies openly in the folder
        // belongs to no archive and gives an empty text.
        QCOMPARE(manager.FindArchiveOf(u"CHART-IN-ZIP.xml"_qs), archive);
        QCOMPARE(manager.FindArchiveOf(u"accounts.xml"_qs), QString());
        TStructuredInfo* info = manager.GetInfo(u"chart-in-zip.xml"_qs, nullptr, true);
        QCOMPARE(info->RowCount(), 4);
        // An archive gone since it was registered is named as missing.
        manager.SetCacheEnabled(false);
        // Also clears the way for the next row, which writes an archive of the same name with
        // another password.
        QVERIFY(QFile::remove(archive));
        // The list is still known to belong to the archive, so the message names the archive and
        // not the list.
        QCOMPARE(RaisedText([&] { manager.GetInfo(u"chart-in-zip.xml"_qs, nullptr, true); }),
                 QStringLiteral("Can not open file \"%1\"").arg(archive));
    }

    // The password is a setting; the archives the program ships are packed with its default.
    void archivePasswordIsASetting()
    {
        TZOLSettings::Init(u"Tarvesk"_qs, u"Vantrel"_qs, QString());
        // With nothing stored yet, the setting answers with its default.
        QCOMPARE(StructuredInfoArchivePassword(), u"quietmorningGRkey"_qs);
        // The new value must be stored before the list is opened, since the password is needed to
        // read the entry.
        TZOLSettings::GetInstance().WriteString(u"StructuredInfo"_qs, u"ArchivePassword"_qs, false, u"otherword"_qs);
        const QString archive = WriteArchive(u"Other.sia"_qs, u"otherword"_qs, u"other.xml"_qs, kAccounts);
        TStructuredInfoManager& manager = GetStructuredInfoManager();
        manager.RegisterArchives({archive});
        QCOMPARE(manager.GetInfo(u"other.xml"_qs, nullptr, true)->RowCount(), 4);
        // Drops the stored word, so the password falls back to the default. It also keeps the
        // setting from reaching later tests.
        TZOLSettings::FreeInstance();
        // With the default word the entry does not open, and the error shows no password.
        manager.SetCacheEnabled(false);
        const QString error = RaisedText([&] { manager.GetInfo(u"other.xml"_qs, nullptr, true); });
        QVERIFY(error.startsWith(u"Can not read \"other.xml\""_qs));
        // Neither the word the archive was packed with nor the one that was tried may appear in
        // the message.
        QVERIFY(!error.contains(u"otherword"_qs) && !error.contains(u"quietmorning"_qs));
    }

    void metaData()
    {
        WriteList(u"meta.xml"_qs, R"(<l><meta-data kind="chart"><source>BAS</source></meta-data>
            <column><name>a</name></column></l>)");
        OpenList list(u"meta.xml"_qs);
        QString text;
        list->GetMetaData(text);
        // The element comes back as XML text with its own tag and attribute, not just its content.
        QCOMPARE(text, u"<meta-data kind=\"chart\"><source>BAS</source></meta-data>"_qs);
        // Filter answers false for this query, and the list keeps its column.
        QVERIFY(!list->Filter(u"select * from data where a like 'x*'"_qs));
        QCOMPARE(list->ColumnCount(), 1);
    }
};

VN_TEST_CLASS(TstStructuredInfo);
#include "tst_StructuredInfo.moc"
