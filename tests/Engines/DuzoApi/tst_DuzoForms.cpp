/*
 * Works on forms the way the program does: an address is built from names and numbers, typed
 * functions read or write the value there, and TDuzoForms creates, finds, renumbers and deletes
 * instances. init gives each test a new session with the in-process core, loads the schema and
 * makes root 0, in that order, and a handler lists the forms created in m_created. Between these
 * stand tests of plain text functions for instance ranges, lists, tuples and dates, which need no
 * form.
 */
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"

#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// Null when the text is no path. The tests use the result without asking, so the paths they pass
// must fit the schema.
IDuzoAddressPtr At(const QString& textPath)
{
    TBinPathObj path;
    if (!path.SetFromText(textPath))
        return nullptr;
    return NewDuzoAddressFromBinPath(path, true);
}

} // namespace

// Engine addresses, typed value access and form instances, through the session and the
// in-process core with the schema of tests/fixtures/duzo/forms.dzs and one root 0.
class TstDuzoForms : public QObject
{
    Q_OBJECT

    QStringList m_created;

private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir(); // the date rules
    }

    void init()
    {
        // Root numbers start again at 0; the paths in the tests are written for that root.
        TRootIdManager::Reset();
        TDuzoInterface& session = GetDuzoInterface(0);
        DuzoInProcessCore(session)->LoadSchemaText(vntest::FixtureText("duzo/forms.dzs"));
        int root = -1;
        QVERIFY(TRootIdManager::CreateRoot(QString(), root));
        QCOMPARE(root, 0);
        m_created.clear();
        // Records the form and the instance, such as "B(1)", in the order the session reports
        // them.
        session.AddPostCreateFormHandler([this](const QString& formId, const IDuzoAddress& address) {
            m_created << QStringLiteral("%1(%2)").arg(formId).arg(address.GetInstance());
        });
    }
    // The flags and handlers that a test changes belong to the session and go with it.
    void cleanup() { FreeDuzoInterface(); }

    void rootIdsAreReusedLastReleasedFirst()
    {
        // Root 0 exists from init, so the next three are 1, 2 and 3.
        int a = -1, b = -1, c = -1;
        QVERIFY(TRootIdManager::CreateRoot(QString(), a) && TRootIdManager::CreateRoot(QString(), b)
                && TRootIdManager::CreateRoot(QString(), c));
        QCOMPARE((QList<int>{a, b, c}), (QList<int>{1, 2, 3}));
        QVERIFY(TRootIdManager::DeleteRoot(QString(), 1));
        QVERIFY(TRootIdManager::DeleteRoot(QString(), 3));
        QVERIFY(!TRootIdManager::DeleteRoot(QString(), 3)); // refused: the id is not released twice
        // Released numbers come back like a stack: 1 and then 3 were released, so 3 comes first,
        // then 1. With none left, the next is a new number, 4.
        QCOMPARE(NewRootId(), 3);
        QCOMPARE(NewRootId(), 1);
        QCOMPARE(NewRootId(), 4);
    }

    // Saved roots carry this number, so the same definitions must keep giving the same value: it is
    // pinned here as the known value of the fixture, not taken from the code under test.
    void rootCrcIsTheSchemaFingerprint()
    {
        // Asked before another schema is loaded, since the first answer is the one that is kept.
        const QString crc = TRootIdManager::GetRootCrc(QString());
        QCOMPARE(crc, QStringLiteral("-214692975"));
        // Kept for the process: a later schema does not change it.
        DuzoInProcessCore(GetDuzoInterface())->LoadSchemaText("duzoschema 1 form Z #1 { }");
        QCOMPARE(TRootIdManager::GetRootCrc(QString()), crc);
    }

    void addressBuilders()
    {
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "B", 1));
        // The last three numbers are the field, the page and the instance; the flag before them
        // says whether an invalid path raises or gives null.
        const IDuzoAddressPtr value = NewFieldValueAddress(QString(), 0, "B", false, 1, 1, 1);
        QVERIFY(value);
        QCOMPARE(value->GetBinPath().GetAsText(), QString("0 BB 1 sid1 F1 value"));
        // Field 0 and an empty attribute leave those parts out, which gives the address of the
        // page itself.
        const IDuzoAddressPtr page = NewFieldAddress(QString(), 0, "B", false, QString(), 0, 1, 1);
        QCOMPARE(page->GetBinPath().GetAsText(), QString("0 BB 1 sid1"));
        // Page 0 makes the path invalid. Without the flag the answer is null, so a caller that
        // passes false has to check it.
        QVERIFY(!NewFieldAddress(QString(), 0, "B", false, QString(), 0, 0, 1));
        try {
            // With the flag the same mistake raises, and the message lists the parts of the path
            // so the wrong one can be seen: here page sid0.
            NewFieldAddress("P", 0, "B", true, "value", 0, 0, 1);
            QFAIL("no exception");
        } catch (const EDuzoException& e) {
            QCOMPARE(e.Message(), QString("The path \"Package:P Root:0 Form:B Instance:1 Page:sid0 Group: Endless: "
                                          "EndlessRow:-1 Field: Attribute:value\" is not an valid path."));
        }
        // Adds the attribute to a new address; page itself stays as it was and is used again
        // below.
        const IDuzoAddressPtr extended = page->NewExtendWithAttribute("CurrField", false);
        QCOMPARE(extended->GetBinPath().GetAsText(), QString("0 BB 1 sid1 CurrField"));
        QVERIFY(!page->NewExtendWithAttribute("Nope", false));
        QVERIFY_THROWS_EXCEPTION(EDuzoException, page->NewExtendWithAttribute("Nope", true));

        // A clone has no package, so it differs from an address that had one.
        const IDuzoAddressPtr root = NewDuzoRootAddress("P", 0);
        QVERIFY(!root->Clone()->IsEqual(*root));
        QVERIFY(root->Clone()->IsEqual(*NewDuzoRootAddress(QString(), 0)));

        TDuzoCellPos position = 0;
        // Field and row share one number. Setting the row, even twice, must leave the field alone:
        // the row ends as 7 and the field is still 3.
        SetCellPosField(position, 3);
        SetCellPosRow(position, 5);
        SetCellPosRow(position, 7);
        QCOMPARE(CellPosRow(position), 7);
        QCOMPARE(qint16(CellPosField(position)), qint16(3));
    }

    void valuesOfEveryType()
    {
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "B", 1));
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "A", 1));
        // The flag true makes an invalid field raise, so the result can be dereferenced at once.
        // The address lives until the end of the statement that uses it.
        const auto field = [](int number) { return NewFieldValueAddress(QString(), 0, "A", true, number, 1, 1); };
        QVERIFY(SetDuzoInteger(*field(1), 12));
        QCOMPARE(GetDuzoInteger(*field(1)), 12);
        // Writing a value also locks it; the lock can then be taken off without touching the
        // value.
        QVERIFY(IsDuzoValueLocked(*field(1)));
        QVERIFY(SetDuzoLocked(*field(1), false));
        QVERIFY(!IsDuzoValueLocked(*field(1)));
        QVERIFY(SetDuzoString(*field(2), "tekst"));
        QCOMPARE(GetDuzoString(*field(2)), QString("tekst"));
        QVERIFY(SetDuzoDate(*field(3), QDate(2024, 2, 9)));
        QCOMPARE(GetDuzoEncodedText(*field(3)), QString("<<2024-2-9>>"));
        // The same date as a number: whole days since 30 December 1899.
        QCOMPARE(GetDuzoDate(*field(3)), double(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 9))));
        QCOMPARE(GetDuzoValueText(*field(3), true), QString("09.02.2024"));
        QVERIFY(SetDuzoEncodedString(*field(4), "01017012345"));
        QCOMPARE(GetDuzoDecodedText(*field(4)), QString("01017012345"));
        QVERIFY(SetDuzoFloat(*field(6), 0.125));
        // The flag chooses between the plain text and the form the user sees: 0.125 in a percent
        // field is "0.125" or "12,5", and the date above is shown as 09.02.2024.
        QCOMPARE(GetDuzoValueText(*field(6), false), QString("0.125"));
        QCOMPARE(GetDuzoValueText(*field(6), true), QString("12,5"));
        QCOMPARE(GetDuzoValueClass(*field(6)), 3);
        QVERIFY(SetDuzoBoolean(*field(7), true));
        QVERIFY(IsDuzoTrue(*field(7)));
        QVERIFY(SetDuzoValueText(*field(7), "true")); // only "True" is true
        QVERIFY(!IsDuzoTrue(*field(7)));
        QVERIFY(SetDuzoValueText(*field(3), "2023-12-31"));
        QCOMPARE(GetDuzoValueText(*field(3), false), QString("2023-12-31"));
        QVERIFY(SetDuzoNothing(*field(2)));
        // Nothing counts as unset and as empty, but undefined is a state of its own.
        QVERIFY(IsDuzoValueUnset(*field(2)) && IsDuzoValueEmpty(*field(2)) && !IsDuzoValueUndefined(*field(2)));
        QCOMPARE(GetDuzoString(*field(1)), QString()); // an Integer is no String

        // The typed text accessors by field type.
        QVERIFY(SetTextAt(field(3).get(), QString()));
        QVERIFY(IsDuzoValueUnset(*field(3)));
        QVERIFY(SetTextAt(field(4).get(), "12345678901"));
        QCOMPARE(GetTextAt(field(4).get()), QString("12345678901"));
        // F1 is an integer, which the text accessors do not handle. Reading and writing raise
        // different exceptions, while a null address only answers false.
        QVERIFY_THROWS_EXCEPTION(EDuzoGetDataException, GetTextAt(field(1).get()));
        QVERIFY_THROWS_EXCEPTION(EDuzoSetDataException, SetTextAt(field(1).get(), "1"));
        QVERIFY(!SetTextAt(nullptr, "1"));
        IDuzoAddressPtr notes;
        // Takes root, form, instance and page from the address of F1 and changes the field to F2.
        QVERIFY(MakeFieldAttributeAddress(field(1).get(), 2, notes, "value"));
        QCOMPARE(notes->GetBinPath().GetAsText(), QString("0 BA 1 sid1 F2 value"));
    }

    void emptyValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("empty");
        // Currency has four decimals: 0.00004 rounds to zero and is empty, 0.00006 rounds to
        // 0.0001 and is not.
        QTest::newRow("currency below half a unit") << int(vtCurrency) << 0.00004 << true;
        QTest::newRow("currency above half a unit") << int(vtCurrency) << 0.00006 << false;
        // Doubles have a small tolerance as well: the limit lies between 1e-15 and 1e-13, so the
        // remains of a calculation count as empty.
        QTest::newRow("tiny double") << int(vtDouble) << 1e-15 << true;
        QTest::newRow("double") << int(vtDouble) << 1e-13 << false;
        QTest::newRow("integer zero") << int(vtInteger) << 0.0 << true;
        QTest::newRow("nothing") << int(vtNothing) << 0.0 << true;
    }
    void emptyValues()
    {
        QFETCH(int, type);
        QFETCH(double, number);
        // The check needs only a parameter, not a field in a form. The type chooses the setter,
        // and for Nothing the number is unused.
        TBinParamObj param;
        if (type == vtCurrency)
            param.SetAsCurrency(number);
        else if (type == vtDouble)
            param.SetAsDouble(number);
        else if (type == vtInteger)
            param.SetAsInteger(int(number));
        else
            param.SetNothing();
        QTEST(IsDuzoParamEmpty(param), "empty");
    }

    void instanceRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        // Neighbouring numbers are joined into runs; the missing 4 splits the text in two.
        QTest::newRow("runs") << "1,2,3,5,6" << "1-3,5-6";
        // The numbers are sorted, and the 2 that already lies in 1-3 is not repeated.
        QTest::newRow("unordered and twice") << "5,1-3,2" << "1-3,5";
        QTest::newRow("range backwards") << "3-1" << "";
        // An invalid range is left out as a whole: 0-4 is not cut down to 1-4.
        QTest::newRow("range from 0") << "0-4" << "";
        // Instance numbers are kept in 16 bits, so 65537 becomes 65537 - 65536 = 1.
        QTest::newRow("sixteen bits") << "65537" << "1";
        QTest::newRow("single") << "7" << "7";
    }
    void instanceRanges()
    {
        QFETCH(QString, text);
        QTEST(NormalizeInstanceRange(text), "normalized");
    }

    void listsAndTuples_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tuple");
        QTest::addColumn<bool>("unquote");
        QTest::addColumn<QStringList>("items");
        // Only commas at the outermost level separate items; those inside parentheses, brackets or
        // quotes belong to the item.
        QTest::newRow("tuple and quoted text") << "[a, (b, c), \"d, e\"]" << false << false
                                               << QStringList{"a", "(b, c)", "\"d, e\""};
        QTest::newRow("unquoted") << "[a, (b, c), \"d, e\"]" << false << true << QStringList{"a", "(b, c)", "d, e"};
        QTest::newRow("nested list") << "[[1, 2], 3]" << false << false << QStringList{"[1, 2]", "3"};
        // In a tuple the word Nothing becomes an empty item, as the last argument of the call
        // below asks.
        QTest::newRow("tuple") << "(x, [y, z], Nothing)" << true << false << QStringList{"x", "[y, z]", ""};
        // A comma after a backslash does not separate, and the backslash stays in the item.
        QTest::newRow("escaped comma") << "[a\\, b, c]" << false << false << QStringList{"a\\, b", "c"};
        QTest::newRow("captions") << "[\"Start\",\"#Modal\",\"End\"]" << false << true
                                  << QStringList{"Start", "#Modal", "End"};
    }
    void listsAndTuples()
    {
        QFETCH(QString, text);
        QFETCH(bool, tuple);
        QFETCH(bool, unquote);
        QStringList items;
        if (tuple)
            SplitDuzoTuple(items, text, unquote, true);
        else
            SplitDuzoList(items, text, unquote, false);
        QTEST(items, "items");
    }

    void datesInTheUsersForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("day month year") << "09.02.2024" << "2024-2-9";
        // Eight digits without separators are read as day, month and year.
        QTest::newRow("compact") << "09022024" << "2024-2-9";
        QTest::newRow("iso") << "2024-02-09" << "2024-2-9";
        // A text that is no date gives zeros, not an empty text, so callers have to compare with
        // "0-0-0".
        QTest::newRow("no date") << "hello" << "0-0-0";
    }
    void datesInTheUsersForm()
    {
        QFETCH(QString, text);
        QTEST(NormalizeDateText(text), "plain");
    }

    void requiredFormLists()
    {
        // A list of lists: the first index chooses the inner list, the second the form in it. The
        // leading B of each name is taken off.
        const TRequiredFormList list("[[\"BX1\",\"BX2\"],[\"BY\"]]");
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Item(0, 0), QString("X1"));
        QCOMPARE(list.Item(0, 1), QString("X2"));
        QCOMPARE(list.Item(1, 0), QString("Y"));
        // An index beyond the inner list gives an empty text instead of an error.
        QCOMPARE(list.Item(1, 1), QString());
        QCOMPARE(TDuzoForms::FormIdFromTextPath("3 B10 1 sid1"), QString("10"));
        QCOMPARE(TDuzoForms::FormIdFromTextPath("3 B10"), QString("10"));
        // A path that stops at the root has no form, and the answer is empty.
        QCOMPARE(TDuzoForms::FormIdFromTextPath("3"), QString());
    }

    void instancesAreCreatedWithTheFormsTheyRequire()
    {
        // C requires A, which requires B.
        IDuzoAddressPtr address;
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "C", address, 1));
        QCOMPARE(address->GetBinPath().GetAsText(), QString("0 BC 1"));
        // Creation follows the requirements to the end, and the handler hears of the innermost
        // form first: B, then A, then C.
        QCOMPARE(m_created, (QStringList{"B(1)", "A(1)", "C(1)"}));
        QVERIFY(TDuzoForms::FormExists(QString(), 0, "A", 1) && TDuzoForms::FormExists(QString(), 0, "B", 1));

        // An existing instance answers true and creates nothing.
        m_created.clear();
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "C", 1));
        QVERIFY(m_created.isEmpty());

        // A required form that cannot be created takes the new instance with it.
        GetDuzoInterface().OnPreCreateForm = [](const QString& formId, const IDuzoAddress&) { return formId != "B"; };
        // B has to go first; with B 1 in place, A 2 would find its requirement met and the refusal
        // would not be reached.
        QVERIFY(TDuzoForms::DeleteFormInstance(QString(), 0, "B", 1));
        QVERIFY(!TDuzoForms::CreateFormInstance(QString(), 0, "A", 2));
        QVERIFY(!TDuzoForms::FormExists(QString(), 0, "A", 2));
        QVERIFY(!TDuzoForms::FormExists(QString(), 0, "B", 1));

        // Without required-form handling nothing more is created.
        GetDuzoInterface().SetStateFlags(GetDuzoInterface().Flags() & ~quint16(dsfRequiresOn));
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "A", 2));
        QVERIFY(!TDuzoForms::FormExists(QString(), 0, "B", 1));
    }

    void exclusions()
    {
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "A", 1)); // excludes X
        QString text;
        QVERIFY(TDuzoForms::IsFormExcluded(QString(), 0, "X", text));
        QCOMPARE(text, QString("[\"BX\"]"));
        QVERIFY(!TDuzoForms::IsFormExcluded(QString(), 0, "XY", text)); // the id as a whole
        QVERIFY(!TDuzoForms::CreateFormInstance(QString(), 0, "X", 1));
        // The flag governs both the question and the creation: with it off, X is no longer
        // reported as excluded and can be created beside A.
        GetDuzoInterface().SetStateFlags(GetDuzoInterface().Flags() & ~quint16(dsfExcludesOn));
        QVERIFY(!TDuzoForms::IsFormExcluded(QString(), 0, "X", text));
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "X", 1));
    }

    void instanceNumbers()
    {
        QCOMPARE(TDuzoForms::GetFreeInstanceNo(QString(), 0, "B"), 1);
        // Created out of order on purpose. First and last must go by number, and the free number
        // is the first gap: 3 between 2 and 4.
        for (int number : {4, 1, 2})
            QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "B", number));
        QCOMPARE(TDuzoForms::GetFirstInstanceNo(QString(), 0, "B"), 1);
        QCOMPARE(TDuzoForms::GetLastInstanceNo(QString(), 0, "B"), 4);
        QCOMPARE(TDuzoForms::GetFreeInstanceNo(QString(), 0, "B"), 3);
        // The new number comes before the old one: instance 1 becomes 7, and 2, 4 and 7 remain.
        QVERIFY(TDuzoForms::ChangeInstanceNo(QString(), 0, "B", 7, 1));
        QVERIFY(!TDuzoForms::ChangeInstanceNo(QString(), 0, "B", 7, 2)); // 7 is taken
        QVERIFY(!TDuzoForms::ChangeInstanceNo(QString(), 0, "B", 8, 1)); // 1 is gone
        // Renumbering left 1 unused, so it is the lowest free number again.
        QCOMPARE(TDuzoForms::GetFreeInstanceNo(QString(), 0, "B"), 1);
        IDuzoAddressPtr address;
        // Instance 1 no longer exists, and the flag true asks for an exception in that case.
        QVERIFY_THROWS_EXCEPTION(EDuzoException, TDuzoForms::GetFormAddress(QString(), 0, "B", address, true, 1));
        TDuzoForms::GetPageAddress(QString(), 0, "B", address, true, 1, 7);
        QCOMPARE(address->GetBinPath().GetAsText(), QString("0 BB 7 sid1"));
        QVERIFY(TDuzoForms::DeleteAllFormInstances(QString(), 0, "B"));
        // 0 means that the form has no instances; the free numbers begin at 1.
        QCOMPARE(TDuzoForms::GetFirstInstanceNo(QString(), 0, "B"), 0);
    }

    void endlessRowsAndModalCancel()
    {
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "A", 1));
        TDuzoInterface& session = GetDuzoInterface();
        const IDuzoAddressPtr block = At("0 BA 1 sid2 Rows");
        const IDuzoAddressPtr value = NewFieldValueAddress(QString(), 0, "A", true, 1, 1, 1);
        // Written before undo begins, so this is the value that cancelling must bring back.
        QVERIFY(SetDuzoInteger(*value, 1));

        // A modal page: begin undo, change things, cancel back to the level before.
        QVERIFY(session.BeginUndo(0));
        const int level = session.GetUndoLevel(0);
        QCOMPARE(level, 1);
        QVERIFY(SetDuzoInteger(*value, 2));
        // A copy, because adding a row writes the new row's number into the address: 0 for the
        // first, 1 for the second.
        IDuzoAddressPtr row = block->Clone();
        QVERIFY(EndlessAddRow(row.get()));
        QCOMPARE(row->GetBinPath().Row, 0);
        QVERIFY(EndlessAddRow(row.get()));
        QCOMPARE(row->GetBinPath().Row, 1);
        // Inserts a row before the one addressed, so two rows become three; deleting one below
        // leaves two.
        QVERIFY(EndlessCommand309(row.get())); // before row 1
        QCOMPARE(GetDuzoInteger(*At("0 BA 1 sid2 Rows RowCount")), 3);
        QVERIFY(EndlessDeleteRow(row.get()));
        QCOMPARE(GetDuzoInteger(*At("0 BA 1 sid2 Rows RowCount")), 2);
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, "A", 2));

        // The level was read after BeginUndo and is 1, so one less goes back to the state before
        // the page was opened. The changed value, the rows and the new form instance must all be
        // undone together.
        QVERIFY(session.UndoTo(0, level - 1));
        QCOMPARE(GetDuzoInteger(*value), 1);
        QCOMPARE(GetDuzoInteger(*At("0 BA 1 sid2 Rows RowCount")), 0);
        QVERIFY(!TDuzoForms::FormExists(QString(), 0, "A", 2));
        // Going back does not close the undo; it still has to be ended, and that must succeed.
        QVERIFY(session.EndUndo(0));
    }
};

VN_TEST_CLASS(TstDuzoForms);
#include "tst_DuzoForms.moc"
