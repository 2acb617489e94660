/*
 * Tests how texts of account intervals are read, brought to one canonical form, registered for
 * rows and looked up by account number, and how group lists are parsed, written and matched. In
 * the lookup tests a text goes through RegisterRowIntervals into a TAccountIntervalLists, and
 * FindRowsForAccount or RowsOf then answers with one row slot per interval kind. The interval set,
 * the last argument when registering, keeps the same accounts apart. Each test builds its own
 * lists; the one thing shared is the static ShowErrorHook, which the test that sets it clears
 * again.
 */
#include "common/TestSupport.h"
#include "group/AccountIntervals.h"
#include "group/IntervalInfoList.h"

#include <QTest>
#include <limits>

// The interval functions never look into the rows they register, so distinct addresses do.
static TRMRow* const kRowA = reinterpret_cast<TRMRow*>(quintptr(0x1000));
static TRMRow* const kRowB = reinterpret_cast<TRMRow*>(quintptr(0x2000));
static TRMRow* const kRowC = reinterpret_cast<TRMRow*>(quintptr(0x3000));

class TstAccountIntervals : public QObject
{
    Q_OBJECT
private slots:
    // One item is taken off the front of the text per call. A reversed range shrinks to its start,
    // so 5000-3000 gives 3000 alone instead of the start 5000: the lower bound is what remains.
    void parseItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("rest");
        QTest::newRow("range") << "3000-3999,4000" << 3000 << 3999 << 0 << "4000";
        QTest::newRow("blanks and case") << " +u 3000 , 1" << 3000 << 3000 << int(ikPlusUB) << "1";
        QTest::newRow("minus I range") << "-I2440-2449" << 2440 << 2449 << int(ikMinusIB) << "";
        QTest::newRow("reversed") << "5000-3000" << 3000 << 3000 << 0 << "";
        // A range without an end gives 0 to 0 and does not fall back to the single account 3000.
        QTest::newRow("open end") << "3000-" << 0 << 0 << 0 << "";
        QTest::newRow("not numeric") << "ABC" << 0 << 0 << 0 << "";
        QTest::newRow("empty item") << ",3000" << 0 << 0 << 0 << "3000";
    }
    void parseItem()
    {
        QFETCH(QString, text);
        // No row expects -1, so an output that the call leaves unwritten fails the test.
        qint32 from = -1;
        qint32 to = -1;
        int kind = -1;
        ParseIntervalItem(text, from, to, kind);
        QTEST(int(from), "from");
        QTEST(int(to), "to");
        QTEST(kind, "kind");
        // The text is input and output at once: after the call it holds what follows the first
        // comma, ready for the next item.
        QTEST(text, "rest");
    }

    // The merged column is true where items of different kinds were combined, not where ranges of
    // one kind were joined. 3000-3999 and 4000-4499 touch and become 3000-4499 with merged false,
    // while +3000 and -3000 become the unsigned 3000 with merged true.
    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<bool>("merged");
        QTest::newRow("touching ranges join") << "3000-3999, 4000-4499" << "3000-4499" << false;
        QTest::newRow("plus and minus give none") << "+3000,-3000" << "3000" << true;
        QTest::newRow("UB and IB give plus") << "+U1510,+I1510" << "+1510" << true;
        // Both items start at 2440, so that account gets the combined kind -, and the UB range
        // keeps the remainder, 2441-2449.
        QTest::newRow("same start splits") << "-U2440-2449,-I2440" << "-2440,-U2441-2449" << true;
        QTest::newRow("overlap dropped") << "3000-3999,3500-4500" << "3000-3999" << false;
        QTest::newRow("reversed") << "5000-3000" << "3000" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("blanks") << "   " << "" << false;
        QTest::newRow("zero") << "0" << "" << false;
        QTest::newRow("accountant's text") << "2081, 1900-1959" << "1900-1959,2081" << false;
        QTest::newRow("kinds in order") << "-I5,+U4,-U3,-2,+1,6" << "6,+1,-2,+U4,-U3,-I5" << false;
        QTest::newRow("same end splits") << "+U100-110,+I105-110" << "+105-110,+U100-104" << true;
        // Accounts 105-110 lie in both ranges, but neither the starts nor the ends are equal, so
        // nothing is split. In the row before, the shared end 110 is what causes the split.
        QTest::newRow("overlap without shared bound stays")
            << "+U100-110,+I105-120" << "+U100-110,+I105-120" << false;
    }
    void normalize()
    {
        QFETCH(QString, text);
        QString result;
        // Within a data row the tag is not null, so merged starts as false and a true result must
        // come from the call.
        bool merged = !QTest::currentDataTag();
        NormalizeIntervals(text, nullptr, IntervalKindBit(ikNone), result, 0, merged, false);
        QTEST(result, "canonical");
        QTEST(merged, "merged");
    }

    // The last argument chooses between adding (true) and removing (false) the account in info,
    // and the kind bit says which kind is affected. Removing 3500 from 3000-3999 leaves 3000-3499
    // and 3501-3999, and +4000 is untouched because its kind differs.
    void normalizeAddsAndRemovesAnAccount()
    {
        QString result;
        bool merged = false;
        TAccountIntervalInfo info{3500, 3500, nullptr, 0};
        NormalizeIntervals("3000-3999,+4000", &info, IntervalKindBit(ikNone), result, 0, merged, false);
        QCOMPARE(result, QStringLiteral("3000-3499,3501-3999,+4000"));
        info = {4000, 4000, nullptr, 0};
        NormalizeIntervals("3000-3999,+4000", &info, IntervalKindBit(ikPlus), result, 0, merged, false);
        QCOMPARE(result, QStringLiteral("3000-3999"));
        // The info still holds 4000 here. Added beside 3000-3999 it touches the end and is joined
        // to the range.
        NormalizeIntervals("3000-3999", &info, IntervalKindBit(ikNone), result, 0, merged, true);
        QCOMPARE(result, QStringLiteral("3000-4000"));
        // Taking the first account away moves the start to 3001 and leaves no empty range in front
        // of it.
        info = {3000, 3000, nullptr, 0};
        NormalizeIntervals("3000-3002", &info, IntervalKindBit(ikNone), result, 0, merged, false);
        QCOMPARE(result, QStringLiteral("3001-3002"));
    }

    // The order of registration matters: +3500 is refused when 3000-3999 is already there, but the
    // unsigned range is accepted after +3500. Opposite signs may share an account, and so may the
    // UB and IB halves of one sign, but +U may not follow a whole +.
    void conflictRules_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plus after none") << "3000-3999" << "+3500" << true;
        QTest::newRow("none after plus") << "+3500" << "3000-3999" << false;
        QTest::newRow("plus and minus") << "+3500" << "-3500" << false;
        QTest::newRow("plus U after plus") << "+3500" << "+U3500" << true;
        QTest::newRow("minus I after plus") << "+3500" << "-I3500" << false;
        QTest::newRow("plus U after plus I") << "+I3500" << "+U3500" << false;
        QTest::newRow("disjoint") << "3000-3999" << "4000" << false;
    }
    void conflictRules()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        TAccountIntervalLists lists;
        QCOMPARE(RegisterRowIntervals(lists, kRowA, first, 0), nullptr);
        // The result names the row that already holds the account, hence kRowA on a refusal, and
        // null means accepted.
        TRMRow* conflict = RegisterRowIntervals(lists, kRowB, second, 0);
        QFETCH(bool, refused);
        QCOMPARE(conflict, refused ? kRowA : nullptr);
        // Another interval set never conflicts.
        QCOMPARE(RegisterRowIntervals(lists, kRowC, second, 1), nullptr);
    }

    // A row can conflict with itself: +3500 falls in the row's own 3000-3999, so kRowA is
    // returned. Registration stops there, 5000 is never entered, and what came before stays in the
    // lists until the row is unregistered.
    void conflictStopsLaterItems()
    {
        TAccountIntervalLists lists;
        QCOMPARE(RegisterRowIntervals(lists, kRowA, "3000-3999,+3500,5000", 0), kRowA);
        TRMRowFromAccountNo rows;
        QVERIFY(!FindRowsForAccount(lists, 5000, rows, 0));
        QVERIFY(FindRowsForAccount(lists, 3999, rows, 0));
        UnregisterRowIntervals(lists, kRowA, 0);
        QVERIFY(!FindRowsForAccount(lists, 3999, rows, 0));
    }

    void lookupBySlots()
    {
        TAccountIntervalLists lists;
        RegisterRowIntervals(lists, kRowA, "+1000-1999", 0);
        RegisterRowIntervals(lists, kRowB, "-1500", 0);
        // One row may fill two slots for the same account: 2000 is found under both ikPlusUB and
        // ikPlusIB.
        RegisterRowIntervals(lists, kRowC, "+U2000,+I2000,2500", 0);
        TRMRowFromAccountNo rows;
        QVERIFY(FindRowsForAccount(lists, 1500, rows, 0));
        QCOMPARE(rows.Rows[ikPlus], kRowA);
        QCOMPARE(rows.Rows[ikMinus], kRowB);
        QCOMPARE(rows.Rows[ikNone], nullptr);
        QVERIFY(FindRowsForAccount(lists, 2000, rows, 0));
        QCOMPARE(rows.Rows[ikPlusUB], kRowC);
        QCOMPARE(rows.Rows[ikPlusIB], kRowC);
        // A kind-0 row is the only answer even when signed rows also hold the account.
        RegisterRowIntervals(lists, kRowA, "+2500", 1);
        // The unsigned 2500 has to come second, as the conflict rules refuse a signed item after
        // an unsigned one.
        RegisterRowIntervals(lists, kRowB, "2500", 1);
        QVERIFY(FindRowsForAccount(lists, 2500, rows, 1));
        QCOMPARE(rows.Rows[ikNone], kRowB);
        QCOMPARE(rows.Rows[ikPlus], nullptr);
        QVERIFY(!FindRowsForAccount(lists, 2600, rows, 0));
    }

    // With AllowMultiple the sign no longer matters: +1000-1999 is entered as kind 0, which is why
    // the plus list stays empty. Account 1500 then has two answers in the array, and the plain
    // result repeats the first of them. The set comparison leaves their order open.
    void multiplePlacementCollectsAll()
    {
        TAccountIntervalLists lists;
        // Set before the first registration, since it decides which list an item is entered in.
        lists.AllowMultiple = true;
        QCOMPARE(RegisterRowIntervals(lists, kRowA, "+1000-1999", 0), nullptr);
        QCOMPARE(RegisterRowIntervals(lists, kRowB, "1500", 0), nullptr);
        QCOMPARE(lists.Lists[ikPlus].Count(), 0);
        TRMRowFromAccountNo rows;
        TRMRowFromAccountNoArray all;
        QVERIFY(FindRowsForAccount(lists, 1500, rows, 0, &all));
        QCOMPARE(all.size(), size_t(2));
        QSet<TRMRow*> found{all[0].Rows[0], all[1].Rows[0]};
        QCOMPARE(found, (QSet<TRMRow*>{kRowA, kRowB}));
        QCOMPARE(rows.Rows[0], all[0].Rows[0]);
    }

    void accountArithmetic()
    {
        QCOMPARE(IncrementAccount("1999"), QStringLiteral("2000"));
        QCOMPARE(DecrementAccount("2000"), QStringLiteral("1999"));
        // 999 would have fewer digits than 1000, and the step must keep the length of the number.
        // The same holds upwards for 9999.
        QVERIFY_THROWS_EXCEPTION(EZOLAccountException, DecrementAccount("1000"));
        try {
            IncrementAccount("9999");
            QFAIL("no exception");
        } catch (const EZOLAccountException& e) {
            QCOMPARE(e.Message(), QStringLiteral("Fel vid ökning av konto"));
        }
    }

    void steppedAccount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("result"); // null: not possible
        QTest::newRow("up") << "1999" << 1 << "2000";
        QTest::newRow("down") << "2000" << -1 << "1999";
        QTest::newRow("no predecessor at the length") << "1000" << -1 << QString();
        QTest::newRow("no successor at the length") << "9999" << 1 << QString();
        QTest::newRow("not a number") << "19x9" << 1 << QString();
    }
    void steppedAccount()
    {
        QFETCH(QString, text);
        QFETCH(int, delta);
        QFETCH(QString, result);
        const std::optional<QString> stepped = SteppedAccount(text, delta);
        // A null QString in the table marks a step that cannot be made, so those rows must use
        // QString() and not an empty literal, which is not null.
        QCOMPARE(stepped.has_value(), !result.isNull());
        QCOMPARE(stepped.value_or(QString()), result);
    }

    // Items are written with groups first and then accounts, both sorted. Signs are lost when
    // differing ones meet: (+30) and (-30) give (30), and -1200 inside +1000-1999 leaves the whole
    // range unsigned.
    void groupLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("adjacent join") << "2000-2099,2100-2199" << "2000-2199";
        QTest::newRow("group kinds differ") << "(+30),(-30)" << "(30)";
        QTest::newRow("covered signed account") << "1000-1999,+1200" << "1000-1999";
        QTest::newRow("signed range loses sign") << "+1000-1999,-1200" << "1000-1999";
        QTest::newRow("groups first, sorted") << "2000, (40),1930,(+30)" << "(+30),(40),1930,2000";
        QTest::newRow("line breaks removed") << "1000\r\n,1001" << "1000-1001";
        QTest::newRow("single non-numeric") << "A1" << "A1";
        // 1000 has no four-digit predecessor and 9999 no successor, so both can only join towards
        // the middle.
        QTest::newRow("edges of the length join inward") << "9999,1000,9998,1001" << "1000-1001,9998-9999";
        // The order of the items does not change what a text reads as.
        QTest::newRow("signed range after the account it covers") << "8,+7-9" << "7-9";
        QTest::newRow("range after the account it covers") << "8,7-9" << "7-9";
        QTest::newRow("signed range after accounts it covers") << "1201,+1000-1999,1202" << "1000-1999";
    }
    // What a list writes reads back as the same list.
    void groupLists()
    {
        QFETCH(QString, text);
        TIntervalInfoList list;
        QVERIFY(list.ParseIntervals(text, false));
        QTEST(list.IntervalsText(), "result");
        TIntervalInfoList again;
        QVERIFY(again.ParseIntervals(list.IntervalsText(), false));
        QCOMPARE(again.IntervalsText(), list.IntervalsText());
    }

    // The cases differ in how far the parser gets: a bare ( already lacks its id and is an
    // incorrect definition, while (30 has one and only misses the closing character.
    void groupListErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty item") << "1000,,2000" << "No account is defined between two \",\".";
        QTest::newRow("lengths") << "999-1000"
                                 << "In an interval the start and end account must have the same numbers of "
                                    "characters. (999-1000)";
        QTest::newRow("order") << "2000-1000"
                               << "In an interval the start account must be lower than the end account. "
                                  "(2000-1000)";
        QTest::newRow("non numeric") << "A1-A2" << "Accounts that are not numeric can not be included in an "
                                                   "interval.";
        QTest::newRow("group open") << "(" << "Incorrect group definition.";
        QTest::newRow("group empty id") << "()" << "Incorrect group definition.";
        QTest::newRow("group not closed") << "(30" << "The character ) is missing.";
        QTest::newRow("group trailing") << "(30)x" << "Wrong characters \")x\".";
        QTest::newRow("stop trailing") << "1000-1999(" << "Wrong characters \"(\".";
        QTest::newRow("after start") << "1000(" << "Wrong characters \"(\".";
    }
    void groupListErrors()
    {
        QFETCH(QString, text);
        TIntervalInfoList list;
        // The list is filled first so that the count of 0 below shows that a failed parse empties
        // it.
        QVERIFY(list.ParseIntervals("3000", false));
        int shownNumber = 0;
        QString shown;
        TIntervalInfoList::ShowErrorHook = [&](int number, const QString& t) {
            shownNumber = number;
            shown = t;
        };
        const bool ok = list.ParseIntervals(text, true);
        // The hook is static and refers to local variables, so it is cleared before the first
        // check that could leave the function early.
        TIntervalInfoList::ShowErrorHook = nullptr;
        QVERIFY(!ok);
        QCOMPARE(list.Count(), 0);
        QCOMPARE(shownNumber, 2700);
        QTEST(shown, "message");
    }

    // 3010 lies outside 2000-2099, so only the group (30) can match it, and that counts only when
    // the second argument is true. 20500 differs in length from the bounds and is no match, and
    // the non-numeric A1 does not match even itself.
    void groupListMatching()
    {
        TIntervalInfoList list;
        QVERIFY(list.ParseIntervals("(30),2000-2099,A1", false));
        QVERIFY(list.Matches("3010", true));
        QVERIFY(!list.Matches("3010", false));
        QVERIFY(list.Matches("2050", false));
        QVERIFY(!list.Matches("20500", false));
        QVERIFY(!list.Matches("A1", false));
        TCustomIntervalInfo* item = nullptr;
        QVERIFY(list.FindMatch("2099", item, true));
        QCOMPARE(item->GetText(), QStringLiteral("2000-2099"));
        QCOMPARE(item->List(), &list);
    }

    void groupItemXml()
    {
        QMap<QString, QString> attributes;
        TIntervalInfo interval("1000", "1999", 2);
        interval.SaveToXml([&](const QString& n, const QString& v) { attributes.insert(n, v); });
        QCOMPARE(attributes, (QMap<QString, QString>{
                                 {"kind", "-"}, {"type", "interval"}, {"startid", "1000"}, {"stopid", "1999"}}));
        // A kind text that SaveToXml did not write must not spoil the reading: the result still
        // passes SameAs against the interval of kind 2.
        attributes["kind"] = "x";
        TIntervalInfo read("", "", 0);
        read.LoadFromXml([&](const QString& n) { return attributes.value(n); });
        QVERIFY(read.SameAs(interval));
        TGroupIntervalInfo group("30", 0);
        // The writer only inserts, so attributes left from the interval would break the comparison
        // of the whole map. A group of kind 0 writes no kind attribute.
        attributes.clear();
        group.SaveToXml([&](const QString& n, const QString& v) { attributes.insert(n, v); });
        QCOMPARE(attributes, (QMap<QString, QString>{{"type", "group"}, {"groupid", "30"}}));
    }

    // The table worked out once per set answers every account as the search over the lists does,
    // at the edges of the intervals too, and follows the lists when they change.
    void rowTableAnswersAsTheSearch_data()
    {
        QTest::addColumn<QStringList>("texts"); // rows A, B, C
        QTest::addColumn<bool>("multiple");
        QTest::newRow("signed halves") << QStringList{"+1000-1999", "-1500-2499", "+U2000,+I2000,2500"} << false;
        QTest::newRow("kind 0 between signed") << QStringList{"+U1000-1199,+U1301-1999", "1200-1300", "-U1000-1199"} << false;
        QTest::newRow("single accounts") << QStringList{"1000", "1001", "1003"} << false;
        // Accounts 1500-1600 lie in the intervals of all three rows, which only multiple placement
        // lets through here.
        QTest::newRow("multiple placement") << QStringList{"+1000-1999", "1500-2500", "1400-1600"} << true;
    }
    void rowTableAnswersAsTheSearch()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, multiple);
        TAccountIntervalLists lists;
        lists.AllowMultiple = multiple;
        TRMRow* const rowsOf[] = {kRowA, kRowB, kRowC};
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(RegisterRowIntervals(lists, rowsOf[i], texts.at(i), 1), nullptr);
        // Set 0 gets a wide interval of its own, so an answer taken from the wrong set would show.
        RegisterRowIntervals(lists, kRowA, "900-2600", 0);
        // Returns the first account whose slots differ, so a failure names the number, or -1 when
        // none does. Accounts without a row are compared too.
        auto sameAsSearch = [&](qint32 from, qint32 to) {
            for (quint8 set = 0; set < 2; ++set) {
                for (qint32 number = from; number <= to; ++number) {
                    TRMRowFromAccountNo searched;
                    FindRowsForAccount(lists, number, searched, set);
                    if (lists.RowsOf(number, set).Rows != searched.Rows)
                        return number;
                }
            }
            return -1;
        };
        QCOMPARE(sameAsSearch(890, 2610), -1);
        // The extreme values lie far outside the intervals and must give an empty answer.
        QVERIFY(!lists.RowsOf(std::numeric_limits<qint32>::max(), 1).Any());
        QVERIFY(!lists.RowsOf(std::numeric_limits<qint32>::min(), 1).Any());
        // A change of the lists is seen by the next lookup.
        UnregisterRowIntervals(lists, kRowB, 1);
        // The comparison above has already asked the table about this set, so an answer kept from
        // before the change would differ from the search here.
        QCOMPARE(sameAsSearch(890, 2610), -1);
        RegisterRowIntervals(lists, kRowB, "2550-2600", 1);
        QCOMPARE(lists.RowsOf(2575, 1).Rows[ikNone], kRowB);
        QCOMPARE(sameAsSearch(890, 2610), -1);
    }
};

VN_TEST_CLASS(TstAccountIntervals);
#include "tst_AccountIntervals.moc"
