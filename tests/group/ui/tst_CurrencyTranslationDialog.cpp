#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupMessages.h"
#include "group/GroupPrinting.h"
#include "group/ui/AddCurrencyForm.h"
#include "group/ui/CurrencyTranslationDialog.h"
#include "System/Base/LocaleValueTexts.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The group model's messages as "number tag parameter"; questions answered Yes and recorded.
class Messages
{
public:
    Messages()
    {
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) {
            Shown << QStringLiteral("%1 %2 %3").arg(m.Number).arg(m.Tag, m.Parameter);
        });
        m_previousQuestion = SetGroupQuestionHandler([this](const TGroupQuestion& q) {
            Asked << q.Number;
            return kGroupAnswerYes;
        });
    }
    ~Messages()
    {
        SetGroupMessageHandler(std::move(m_previous));
        SetGroupQuestionHandler(std::move(m_previousQuestion));
    }
    QStringList Shown;
    QList<int> Asked;

private:
    TGroupMessageHandler m_previous;
    TGroupQuestionHandler m_previousQuestion;
    vntest::DialogLog m_dialogs;
};

// A committed table of three currencies, as a group document holds it.
std::unique_ptr<TCurrencyTranslationForm> ThreeCurrencies()
{
    auto table = std::make_unique<TCurrencyTranslationForm>(TCurrencyTranslationForm::NoStandardFile{});
    table->AddCurrency(u"Amerikanske dollar"_qs, u"USD"_qs, 100);
    table->AddCurrency(u"Svenske kroner"_qs, u"SEK"_qs, 100);
    table->AddCurrency(u"Euro"_qs, u"EUR"_qs, 1);
    const QString rates[3][3] = {{u"1050"_qs, u"1010"_qs, u"1000"_qs},
                                 {u"95"_qs, u"96"_qs, u"97"_qs},
                                 {u"11,5"_qs, u"11,2"_qs, u"11"_qs}};
    for (int i = 0; i < 3; ++i) {
        table->SetRateText(i, kRateClosing, rates[i][0]);
        table->SetRateText(i, kRateAverage, rates[i][1]);
        table->SetRateText(i, kRateOwn, rates[i][2]);
    }
    table->EnableTable();
    table->CommitTable();
    return table;
}

// Types into a field as a user does, then leaves it.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

} // namespace

class CurrencyTranslationDialogTest : public QObject
{
    Q_OBJECT
private:
    // The text entered in the field as a user does: typed or pasted over what it held, then left
    // with Return or Tab ("return", "tab", "pasted").
    static void EnterText(QLineEdit* edit, const QString& typed, const QString& how)
    {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (how == u"pasted") {
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, typed);
        }
        QTest::keyClick(edit, how == u"tab" ? Qt::Key_Tab : Qt::Key_Return);
    }

private slots:
    void init() { vn::FormatSettings::SetCurrentLcid(1044); }

    // "USD" is current at the start; the outgoing lists show "SEK" and cannot be used.
    void initialSelection()
    {
        Messages messages;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        QCOMPARE(dialog.InNameList->currentText(), u"Amerikanske dollar"_qs);
        QCOMPARE(dialog.InAbbreviationList->currentText(), u"USD (100)"_qs);
        QCOMPARE(dialog.OutAbbreviationList->currentText(), u"SEK (100)"_qs);
        QVERIFY(!dialog.OutNameList->isEnabled());
        QCOMPARE(dialog.ClosingRateEdit->text(), u"1\u00A0050"_qs);
        QCOMPARE(dialog.TestAmountCurrency->text(), u"USD"_qs);
        // Without "USD" the first currency is the current one.
        TCurrencyTranslationForm noUsd(TCurrencyTranslationForm::NoStandardFile{});
        noUsd.AddCurrency(u"Euro"_qs, u"EUR"_qs, 1);
        noUsd.AddCurrency(u"Svenske kroner"_qs, u"SEK"_qs, 100);
        noUsd.EnableTable();
        TCurrencyTranslationDialog other(noUsd);
        QCOMPARE(other.Table().CurrentIndex(), 0);
        QCOMPARE(other.InAbbreviationList->currentText(), u"EUR (1)"_qs);
    }

    // Typed rates: stored as typed, decimals and all; 0 and text never replace a rate.
    void typedRates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero keeps the rate") << u"0"_qs << u"95"_qs << u"95"_qs;
        // In a rate a point is the decimal mark: a point and a comma make no rate.
        QTest::newRow("point and comma") << u"1.234,5"_qs << u"95"_qs << u"95"_qs;
        QTest::newRow("not a number") << u"x"_qs << u"95"_qs << u"95"_qs;
        QTest::newRow("decimals") << u"96,125"_qs << u"96,125"_qs << u"96,125"_qs;
    }
    void typedRates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Messages messages;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        QVERIFY(dialog.SelectCurrency(u"sek"_qs));
        Type(dialog.ClosingRateEdit, typed);
        QCOMPARE(dialog.Table().RateText(1, kRateClosing), stored);
        QCOMPARE(dialog.ClosingRateEdit->text(), shown);
        QCOMPARE(dialog.Table().RateText(1, kRateAverage), u"96"_qs);
        QCOMPARE(table->RateText(1, kRateClosing), u"95"_qs); // the source is not touched
    }

    // The strings of every field and cell, typed into the closing rate of SEK (95 per 100 SEK) and
    // left with Return or Tab, or pasted: each is the rate meant, stored in the table's plain
    // form, or is refused with message 10861 naming the field (no rate, or none above 0) and the
    // rate from before stays. A cleared field keeps its rate. In a rate a point is the decimal
    // mark: 12.500 is 12,5 per 100 SEK, 0,125 a unit. A rate more than ten times 95 (above 950)
    // or under a tenth of it (below 9,5) is asked about (10869) and kept out on No: 50 375,78,
    // 1.234 (1,234), 1.2345 and 0.880 (0,88).
    void typedAndPastedRates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<double>("perUnit");
        const QStringList asked{u"?10869"_qs};
        const QStringList refused{u"V6861 10861"_qs};
        const std::tuple<const char*, const char*, const char*, QStringList, double> table[] = {
            {"50375,78", "95", "95", asked, 0},       {"50 375,78", "95", "95", asked, 0},
            {"50375.78", "95", "95", asked, 0},       {"-1.234,5", "95", "95", refused, 0},
            {"12.500", "12,5", "12,5", {}, 0.125},    {"1.234", "95", "95", asked, 0},
            {"12,5", "12,5", "12,5", {}, 0.125},      {"abc", "95", "95", refused, 0},
            {"", "95", "95", {}, 0},                  {"0", "95", "95", refused, 0},
            {"1.2345", "95", "95", asked, 0},         {"0.880", "95", "95", asked, 0},
            {"96.5", "96,5", "96,5", {}, 0.965}};
        for (const auto& [typed, stored, shown, said, perUnit] : table) {
            for (const char* how : {"return", "tab", "pasted"})
                QTest::addRow("%s %s", typed, how) << QString::fromUtf8(typed) << QString::fromUtf8(stored)
                                                   << QString::fromUtf8(shown).replace(u' ', QChar(0xA0)) << said
                                                   << perUnit;
        }
    }
    void typedAndPastedRates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QStringList, said);
        const QString how = QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1);
        vntest::TvMessageLog messages;
        // Standing alone the dialog takes Return for OK and asks whether to keep the changes: yes.
        Messages questions;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.SelectCurrency(u"sek"_qs));
        QLineEdit* edit = dialog.ClosingRateEdit;
        EnterText(edit, typed, how);
        QTRY_COMPARE(messages.entries, said);
        QTest::qWait(10);
        QCOMPARE(messages.entries, said);
        QCOMPARE(dialog.Table().RateText(1, kRateClosing), stored);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(dialog.Table().RateText(1, kRateAverage), u"96"_qs);
        QCOMPARE(table->RateText(1, kRateClosing), u"95"_qs); // the source is not touched
    }

    // Last year's closing rate reads the same strings the same way, judged against the table's
    // closing rate (95 per 100): a refused, unconfirmed or empty entry keeps the rate it had (90
    // per 100), an accepted one is kept per unit (the table's 100).
    void lastYearsClosingRateReadTheOneWay_data() { typedAndPastedRates_data(); }
    void lastYearsClosingRateReadTheOneWay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, said);
        QFETCH(double, perUnit);
        const QString how = QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1);
        vntest::TvMessageLog messages;
        Messages questions;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        dialog.SetLastClosingRates({{u"SEK"_qs, 0.9}});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.SelectCurrency(u"sek"_qs));
        QLineEdit* edit = dialog.LastClosingRateEdit;
        QCOMPARE(edit->text(), u"90"_qs);
        EnterText(edit, typed, how);
        QTRY_COMPARE(messages.entries, said);
        QTest::qWait(10);
        // The closing rate's row keeps 95 where this one keeps 90.
        const bool kept = !said.isEmpty() || typed.trimmed().isEmpty();
        QCOMPARE(edit->text(), kept ? u"90"_qs : shown);
        QCOMPARE(dialog.LastClosingRates().value(u"SEK"_qs), kept ? 0.9 : perUnit);
        QCOMPARE(dialog.LastClosingRatesTyped().contains(u"SEK"_qs), !kept);
    }

    // A rate just above ten times the one it replaces (1 000 against 95 per 100 SEK, ten times
    // being 950) is asked about, naming what it makes of one SEK (10 kroner against 0,95), and
    // taken only on Yes; so for last year's closing rate against the table's.
    void rateFarFromTheTableIsAsked_data()
    {
        QTest::addColumn<bool>("lastYear");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("closing no") << false << 7 << false;
        QTest::newRow("closing yes") << false << 6 << true;
        QTest::newRow("last year no") << true << 7 << false;
        QTest::newRow("last year yes") << true << 6 << true;
    }
    void rateFarFromTheTableIsAsked()
    {
        QFETCH(bool, lastYear);
        QFETCH(int, answer);
        QFETCH(bool, taken);
        vntest::TvMessageLog messages;
        messages.answer = answer;
        Messages questions;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        dialog.SetLastClosingRates({{u"SEK"_qs, 0.9}});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.SelectCurrency(u"sek"_qs));
        QLineEdit* edit = lastYear ? dialog.LastClosingRateEdit : dialog.ClosingRateEdit;
        EnterText(edit, u"1000"_qs, u"tab"_qs);
        QTRY_COMPARE(messages.entries, QStringList{u"?10869"_qs});
        const QString field = lastYear ? u"feltet «Fjorårets balansekurs»"_qs : u"feltet «Balansdagens kurs (BK)»"_qs;
        QCOMPARE(messages.asked.value(0), (QStringList{u"1000"_qs, field, u"SEK"_qs, u"10"_qs, u"0,95"_qs}));
        QTest::qWait(10);
        QCOMPARE(edit->text(), taken ? u"1\u00A0000"_qs : lastYear ? u"90"_qs : u"95"_qs);
        if (lastYear)
            QCOMPARE(dialog.LastClosingRates().value(u"SEK"_qs), taken ? 10.0 : 0.9);
        else
            QCOMPARE(dialog.Table().RateText(1, kRateClosing), taken ? u"1000"_qs : u"95"_qs);
    }

    // 1000 SEK at 95 per 100 is 950; the other rate kinds and a currency without a rate follow.
    void testCalculation()
    {
        Messages messages;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        QVERIFY(dialog.SelectCurrency(u"SEK"_qs));
        Type(dialog.TestAmountEdit, u"1000"_qs);
        QCOMPARE(dialog.ResultEdit->text(), u"950"_qs);
        QCOMPARE(dialog.TestAmountEdit->text(), u"1\u00A0000"_qs);
        dialog.OwnKindButton->click();
        QCOMPARE(dialog.ResultEdit->text(), u"970"_qs);
        Type(dialog.TestAmountEdit, u"1,25"_qs);
        dialog.AverageKindButton->click();
        QCOMPARE(dialog.ResultEdit->text(), u"1,2"_qs);
        QCOMPARE(dialog.ResultCurrency->text(), u"SEK"_qs);
    }

    void numberDisplay_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << u"2"_qs;
        QTest::newRow("no trailing zeros") << 0.125 << u"0,125"_qs;
        QTest::newRow("thousands") << 1234567.5 << u"1\u00A0234\u00A0567,5"_qs;
        QTest::newRow("six decimals at most") << 0.12345678 << u"0,123457"_qs;
    }
    void numberDisplay()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TCurrencyTranslationDialog::NumberDisplay(value), text);
    }

    // A fourth currency gets "1" in each block, which keep their currency order; "usd" when
    // USD exists is refused with message 28.
    void addCurrency_data()
    {
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("new") << u"dkk"_qs << 4 << QStringList();
        QTest::newRow("already listed") << u"usd"_qs << 3 << QStringList{u"28 F3611 USD"_qs};
    }
    void addCurrency()
    {
        QFETCH(QString, abbreviation);
        QFETCH(int, count);
        QFETCH(QStringList, shown);
        Messages messages;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        vntest::WhenModal<TAddCurrencyForm>([abbreviation](TAddCurrencyForm& form) {
            QVERIFY(!form.AddButton->isEnabled());
            form.NameEdit->setText(u"Danske kroner"_qs);
            QTest::keyClicks(form.AbbreviationEdit, abbreviation);
            QCOMPARE(form.UnitsEdit->text(), u"100"_qs);
            QTest::mouseClick(form.AddButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.AddCurrencyButton, Qt::LeftButton);
        QCOMPARE(messages.Shown, shown);
        QCOMPARE(messages.Asked, QList<int>{29});
        QCOMPARE(dialog.Table().Count(), count);
        if (count == 4) {
            QCOMPARE(dialog.Table().Rates(),
                     (QStringList{u"1050"_qs, u"95"_qs, u"11,5"_qs, u"1"_qs, u"1010"_qs, u"96"_qs, u"11,2"_qs, u"1"_qs,
                                  u"1000"_qs, u"97"_qs, u"11"_qs, u"1"_qs}));
            QCOMPARE(dialog.InAbbreviationList->currentText(), u"DKK (100)"_qs);
            QCOMPARE(dialog.Table().CurrentIndex(), 3);
        }
    }

    // A units text that is not a whole number shows message 51 and is cleared.
    void unitsMustBeWhole()
    {
        Messages messages;
        TAddCurrencyForm form(true, {});
        form.UnitsEdit->clear();
        QTest::keyClicks(form.UnitsEdit, u"1x"_qs);
        QCOMPARE(messages.Shown, QStringList{u"51 F3620 "_qs});
        QCOMPARE(form.UnitsEdit->text(), QString());
        QVERIFY(!form.AddButton->isEnabled());
    }

    // OK on a changed table asks question 29 and commits; the caller takes the copy over.
    void okCommitsAndCancelReverts()
    {
        Messages messages;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        dialog.show();
        Type(dialog.ClosingRateEdit, u"1100"_qs);
        QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(messages.Asked, QList<int>{29});
        QVERIFY(!dialog.Table().IsModified());
        QCOMPARE(dialog.Table().RateText(0, kRateClosing), u"1100"_qs);

        TCurrencyTranslationDialog other(*table);
        other.show();
        Type(other.ClosingRateEdit, u"1200"_qs);
        QTest::mouseClick(other.CancelButton, Qt::LeftButton);
        QCOMPARE(other.result(), int(QDialog::Rejected));
        QCOMPARE(other.Table().RateText(0, kRateClosing), u"1050"_qs);
    }

    // The print button previews one copy of the working table.
    void printPreviewsTheTable()
    {
        Messages messages;
        auto table = ThreeCurrencies();
        TCurrencyTranslationDialog dialog(*table);
        QStringList printed;
        TGroupPrinters printers;
        printers.CurrencyTable = [&](const TCurrencyTranslationForm& t, int copies, bool preview) {
            printed << QStringLiteral("%1 %2 %3").arg(t.Count()).arg(copies).arg(preview);
        };
        TGroupPrinters previous = SetGroupPrinters(printers);
        QTest::mouseClick(dialog.PrintButton, Qt::LeftButton);
        SetGroupPrinters(previous);
        QCOMPARE(printed, QStringList{u"3 1 1"_qs});
    }
};

VN_TEST_CLASS(CurrencyTranslationDialogTest);
#include "tst_CurrencyTranslationDialog.moc"
