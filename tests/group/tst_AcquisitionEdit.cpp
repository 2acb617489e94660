/*
 * Tests the rules for choosing acquisition rows, for share changes and for K3 dates without
 * opening a dialog. Prompts are answered by an InputScript, group questions by a QuestionScript,
 * and the current day is passed in as kToday. Messages go to a handler that init installs and
 * cleanup takes away, so m_messages holds only what the current data row caused. The later tests
 * build a small group in a ListRoot and check both the returned value and what was stored in the
 * companies.
 */
#include "common/TestSupport.h"
#include "CompanyListTestSupport.h"

#include "System/Base/DateRules.h"
#include "group/AcquisitionEdit.h"
#include "group/GroupMessages.h"
#include "group/K3Dates.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QTest>

// QFETCH and addColumn need TDaughter as a Qt metatype, and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(TDaughter)

namespace {

// A row of the row-choice tables: "Id:RmType:Flags:Caption", with "+" after the Id for a
// connected row.
std::unique_ptr<TAmRow> RowOf(const QString& description)
{
    // "40+:1::Goodwill" gives Id 40, RmType 1, no flags, the caption Goodwill and a balance
    // connection to {G40}. Parts left out of the text read as empty, and as 0 for a number.
    const QStringList f = description.split(u':');
    auto row = std::make_unique<TAmRow>();
    QString id = f.value(0);
    const bool connected = id.endsWith(u'+');
    id.remove(u'+');
    row->Id = id.toInt();
    row->RmType = quint8(f.value(1).toInt());
    row->Flags = f.value(2);
    row->Caption = f.value(3);
    if (connected)
        row->Connect(TAmLayout::Balance, QStringLiteral("{G%1}").arg(row->Id));
    return row;
}

// Keeps the order of the rows, so the expected texts check the order too; no rows give an empty
// text.
QString Ids(const std::vector<TAmRow*>& rows)
{
    QStringList ids;
    for (const TAmRow* row : rows)
        ids << QString::number(row->Id);
    return ids.join(u',');
}

// The name is used for two of the fields, and no company stands behind the daughter.
TDaughter Daughter(const QString& name, const QString& date, bool k3)
{
    return TDaughter{name, date, name, k3, nullptr};
}

// The input box of the K3 prompts, answering from a script and recording what it was asked.
struct InputScript
{
    QStringList Answers;
    QStringList Asked;
    // The returned function refers to this object, so the script must outlive it. Once the answers
    // are used up it returns an empty text, which the date prompt takes as no date.
    TAskDateText Box()
    {
        return [this](const QString& caption, const QString& prompt, const QString& defaultText) {
            Asked << caption + u'|' + prompt + u'|' + defaultText;
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        };
    }
};

// A fixed day keeps "in the future" the same whenever the tests run: 2030-01-01 and 2025-01-01 are
// after it, 2024-01-01 is before.
const QDate kToday(2024, 6, 15);

} // namespace

// The rules behind the acquisition dialogs: which acquisition rows a layout row may take, the
// range of a share change, and the K3 checks of the acquisition dates.
class TstAcquisitionEdit : public QObject
{
    Q_OBJECT

    QStringList m_messages;
    TGroupMessageHandler m_previous;

private slots:
    // The date texts in the tables are written day first, so the locale and date rules are set up
    // once before the tests read any of them.
    void initTestCase()
    {
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        GetDateRules().Load(1044, vntest::BuildProgramDir());
    }
    // Qt Test runs this before each data row, not just once per test function, so the messages of
    // one row cannot reach the next.
    void init()
    {
        m_messages.clear();
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) {
            // A message is kept as the first character of its tag, a blank and its parameter. The
            // expected texts beginning with "V " and the mid(2) in the K3 test depend on this
            // form.
            m_messages << QStringLiteral("%1 %2").arg(m.Tag.left(1), m.Parameter);
        });
    }
    // Runs after a failed row as well, so the handler, which refers to this object, does not stay
    // installed.
    void cleanup() { SetGroupMessageHandler(std::move(m_previous)); }

    // Rows are first narrowed by layout kind and RmType, then divided by flag: X in either case
    // sends a row to the multi list, while another flag such as Y leaves it in the single list.
    void rowChoiceLists_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("multi");
        const QStringList types{"10:0::Inntekt", "11:1::Goodwill", "12:2::Funksjon", "13:3::Art", "14:7::Ingen"};
        QTest::newRow("balance sheet takes RmType 1") << types << 1 << "11" << "";
        QTest::newRow("function-divided takes RmType 0 and 2") << types << 2 << "10,12" << "";
        QTest::newRow("by nature takes RmType 0 and 3") << types << 3 << "10,13" << "";
        // Row 21 has the X flag as well, yet it appears in neither list, because the caption rules
        // it out first.
        QTest::newRow("caption . is never offered") << QStringList{"20:1::.", "21:1:X:.", "22:1::Varer"} << 1 << "22" << "";
        QTest::newRow("flags X go to the other list, x too")
            << QStringList{"30:1:X:Egenkapital", "31:1:x:Annen", "32:1:Y:Bank"} << 1 << "32" << "30,31";
        // Connected row 40 is gone from the single list, whereas connected row 41 can be chosen
        // again because of its X flag.
        QTest::newRow("connected: single rows leave, multi rows stay")
            << QStringList{"40+:1::Goodwill", "41+:1:X:Egenkapital", "42:1::Varer"} << 1 << "42" << "41";
    }
    void rowChoiceLists()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, kind);
        QFETCH(QString, single);
        QFETCH(QString, multi);
        TAmRows amRows;
        for (const QString& rowText : rows)
            amRows.Add(RowOf(rowText));
        TNewAmConnection model(amRows);
        // The kind decides which RmType values qualify, so it is set before the lists are asked
        // for.
        model.LayoutKind = kind;
        QCOMPARE(Ids(model.SingleRows()), single);
        QCOMPARE(Ids(model.MultiRows()), multi);
    }

    // The change is counted in percentage points and must keep the share within 0 to 100: from 40
    // it may go down by 40 or up by 60.
    void shareChangeRanges_data()
    {
        QTest::addColumn<int>("share");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // A whole company can only be sold from; 0 is in reach but OK stays off there.
        QTest::newRow("100 %: disposals only") << 100 << -100 << 0;
        QTest::newRow("40 %") << 40 << -40 << 60;
        QTest::newRow("70 %") << 70 << -70 << 30;
        QTest::newRow("no share") << 0 << 0 << 100;
    }
    void shareChangeRanges()
    {
        QFETCH(int, share);
        const TShareChangeRange range = ShareChangeRange(share);
        QTEST(range.Minimum, "minimum");
        QTEST(range.Maximum, "maximum");
    }

    // ---- K3 ----

    void k3DatesInDateOrder_data()
    {
        QTest::addColumn<QList<TDaughter>>("daughters");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("error");
        const QString later = QStringLiteral(" er kjøpt opp senere enn et selskap som følger ny standard (enhetssyn). Dette er ikke tillatt.");
        // By their characters "02.03.2021" comes before "15.01.2021"; as dates it is the other way.
        QTest::newRow("earlier rules after K3 fails, whatever the text order")
            << QList<TDaughter>{Daughter("Alfa", "15.01.2021", true), Daughter("Beta", "02.03.2021", false)} << false
            << "Beta" + later;
        QTest::newRow("earlier rules before K3 passes")
            << QList<TDaughter>{Daughter("Alfa", "02.03.2021", true), Daughter("Beta", "15.01.2021", false)} << true << "";
        // Alfa's date is in ISO form and the others are in user form. Beta from 2021 comes before
        // Alfa and is allowed; Gamma, bought in March 2022, comes after Alfa's January date and is
        // the one named.
        QTest::newRow("ISO and user dates sort together")
            << QList<TDaughter>{Daughter("Alfa", "2022-01-15", true), Daughter("Beta", "02.03.2021", false),
                                Daughter("Gamma", "02.03.2022", false)}
            << false << "Gamma" + later;
        QTest::newRow("no date sorts last and is allowed without K3")
            << QList<TDaughter>{Daughter("Alfa", "", false), Daughter("Beta", "02.03.2021", true)} << true << "";
        QTest::newRow("K3 without a date fails")
            << QList<TDaughter>{Daughter("Alfa", "", true)} << false
            << "Alfa mangler oppkjøpsdato og følger ny standard (enhetssyn). Dette er ikke tillatt.";
    }
    void k3DatesInDateOrder()
    {
        QFETCH(QList<TDaughter>, daughters);
        QFETCH(bool, valid);
        QFETCH(QString, error);
        std::vector<TDaughter> list(daughters.begin(), daughters.end());
        InputScript input;
        QCOMPARE(ValidateK3Daughters(list, true, input.Box(), kToday), valid);
        // Only the first message is compared, without its tag character and blank; a valid row
        // must have produced none.
        QCOMPARE(m_messages.isEmpty() ? QString() : m_messages.first().mid(2), error);
        // The check itself never prompts here, not even for the K3 daughter without a date.
        QVERIFY(input.Asked.isEmpty());
    }

    // The answer comes in user form and is returned in ISO form. A future date gives a warning but
    // is still returned, whereas 31.02.2021 gives a message and an empty result. An empty answer
    // passes in silence.
    void askedDates_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("a date") << "02.03.2021" << "2021-03-02" << "";
        QTest::newRow("a future date warns and stays") << "01.01.2030" << "2030-01-01" << "V Oppkjøpsdato er etter dagens dato";
        QTest::newRow("no date") << "31.02.2021" << "" << "V 31.02.2021 er ikke en gyldig dato";
        QTest::newRow("nothing") << "" << "" << "";
    }
    void askedDates()
    {
        QFETCH(QString, answer);
        InputScript input;
        input.Answers << answer;
        QTEST(AskAcquisitionDateWith(input.Box(), QString(), QStringLiteral("01.01.2021"), kToday), "date");
        QTEST(m_messages.join(u'|'), "message");
        // The list has exactly one entry, so an invalid answer does not lead to a second prompt.
        QCOMPARE(input.Asked, QStringList{QStringLiteral("Oppkjøpsdato|Oppgi oppkjøpsdato:|01.01.2021")});
    }

    // A date given for a subsidiary during the check is stored, and only the next check passes.
    void missingDateAskedAndStored()
    {
        grouptest::ListRoot root;
        grouptest::QuestionScript questions(kGroupAnswerYes);
        root.List->AddGroupCompany(grouptest::MakeCompany(&root, "M1", "Mor"));
        root.List->GetParentCompany()->SetK3Mode(1);
        TJuridicalPerson* daughter = root.List->AddOwnedCompany(grouptest::MakeCompany(&root, "D1", "Datter"), false);
        daughter->SetK3Mode(1);
        InputScript input;
        input.Answers << QStringLiteral("02.03.2021");
        // The check fails although the date was given during it; the stored value counts from the
        // next call on.
        QVERIFY(!CheckK3DatesWith(*root.List, nullptr, true, input.Box(), kToday));
        QCOMPARE(questions.Asked, QStringList{QStringLiteral("0 Datter mangler oppkjøpsdato. Vil du oppgi dette nå?")});
        QCOMPARE(daughter->GetAcquisitionDate(), QStringLiteral("2021-03-02"));
        QVERIFY(CheckK3DatesWith(*root.List, nullptr, true, input.Box(), kToday));
        // Outside K3 nothing is asked.
        root.List->GetParentCompany()->K3Mode = 0;
        // The subsidiary is still marked K3 and lacks a date again, so it is the parent's mode of
        // 0 that makes the check pass without asking.
        daughter->SetAcquisitionDate(QString());
        QVERIFY(CheckK3DatesWith(*root.List, nullptr, true, input.Box(), kToday));
        // Still the single question from the first check: the two later ones asked nothing.
        QCOMPARE(questions.Asked.size(), 1);
    }

    // The switch always leaves the parent company in K3, the group with it: also when the group
    // holds its parent alone or every subsidiary already follows K3. A group already in K3 is
    // only checked, and a group without a parent company is not switched.
    void switchReachesTheParent_data()
    {
        QTest::addColumn<bool>("withParent");
        QTest::addColumn<int>("parentBefore");
        QTest::addColumn<QList<int>>("subsidiariesBefore");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<QString>("after");
        QTest::newRow("parent alone") << true << 0 << QList<int>{} << true << "K3 group, parent 1";
        QTest::newRow("subsidiaries already in K3") << true << 0 << QList<int>{1, 1} << true << "K3 group, parent 1, 1, 1";
        // Mode 2 is changed to 1 just as 0 is, so the switch levels the modes and does not merely
        // fill in missing ones.
        QTest::newRow("subsidiaries on the earlier rules") << true << 0 << QList<int>{0, 2} << true << "K3 group, parent 1, 1, 1";
        QTest::newRow("group already in K3") << true << 1 << QList<int>{1} << true << "K3 group, parent 1, 1";
        QTest::newRow("no parent company") << false << 0 << QList<int>{0} << false << "not K3, 0";
    }
    void switchReachesTheParent()
    {
        QFETCH(bool, withParent);
        QFETCH(int, parentBefore);
        QFETCH(QList<int>, subsidiariesBefore);
        QFETCH(bool, switched);
        QFETCH(QString, after);
        grouptest::ListRoot root;
        // No is only a fallback, as the test ends by checking that no question was asked at all.
        grouptest::QuestionScript questions(kGroupAnswerNo);
        if (withParent) {
            root.List->AddGroupCompany(grouptest::MakeCompany(&root, "M1", "Mor"));
            root.List->GetParentCompany()->K3Mode = uint8_t(parentBefore);
        }
        std::vector<TJuridicalPerson*> subsidiaries;
        for (int i = 0; i < subsidiariesBefore.size(); ++i) {
            const QString id = QStringLiteral("D%1").arg(i + 1);
            TJuridicalPerson* company =
                root.List->AddOwnedCompany(grouptest::MakeCompany(&root, id, QStringLiteral("Datter ") + id), false);
            QVERIFY(company);
            company->K3Mode = uint8_t(subsidiariesBefore.at(i));
            // Each subsidiary gets a date of its own, 01.01.2020, 02.01.2020 and so on, so that no
            // missing date can cause a prompt. The pattern holds for up to nine of them.
            company->SetAcquisitionDate(QStringLiteral("0%1.01.2020").arg(i + 1));
            subsidiaries.push_back(company);
        }
        InputScript input;
        QCOMPARE(SwitchGroupToK3With(*root.List, input.Box(), kToday), switched);
        // The state becomes one text: the group, the parent if there is one, then the subsidiaries
        // in order. In "not K3, 0" the 0 is therefore the subsidiary, left as it was.
        QStringList state{root.List->IsK3Group() ? QStringLiteral("K3 group") : QStringLiteral("not K3")};
        if (TJuridicalPerson* parent = root.List->GetParentCompany())
            state << QStringLiteral("parent %1").arg(parent->K3Mode);
        for (const TJuridicalPerson* company : subsidiaries)
            state << QString::number(company->K3Mode);
        QCOMPARE(state.join(QStringLiteral(", ")), after);
        QVERIFY(questions.Asked.isEmpty());
        QVERIFY(input.Asked.isEmpty());
    }

    void wizardDates_data()
    {
        QTest::addColumn<QString>("earlierRules");
        QTest::addColumn<QString>("k3");
        QTest::addColumn<bool>("valid");
        QTest::newRow("earlier rules first") << "2020-01-01" << "2021-01-01" << true;
        QTest::newRow("earlier rules later") << "2022-01-01" << "2021-01-01" << false;
        // With today as 2024-06-15, the K3 date 2025-01-01 is taken as that day, and 2024-01-01
        // still comes before it.
        QTest::newRow("a K3 date in the future counts as today") << "2024-01-01" << "2025-01-01" << true;
    }
    void wizardDates()
    {
        QFETCH(QString, earlierRules);
        QFETCH(QString, k3);
        QFETCH(bool, valid);
        // Each pair is a date and whether the company follows K3; a date under the earlier rules
        // must not come after the K3 date.
        QCOMPARE(CheckWizardK3DatesAt({{earlierRules, false}, {k3, true}}, true, kToday), valid);
        // A refusal gives exactly one message, and an accepted pair gives none.
        QCOMPARE(m_messages.size(), valid ? 0 : 1);
    }
};

VN_TEST_CLASS(TstAcquisitionEdit);
#include "tst_AcquisitionEdit.moc"
