#include "CompanyDataTestSupport.h"

#include "common/DialogTesting.h"
#include "group/CompanyListHooks.h"
#include "group/CurrencyTranslationForm.h"
#include "group/VnShellHooks.h"
#include "import/ui/ImportUiLibrary.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewGenerator.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace companydatatest;

namespace {

using Column = TAccountSaldoModel::TColumn;

bool Bold(const QLabel* label)
{
    return label->font().bold();
}

bool HasLine(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
}

// The shell's settings dialog as the company data dialog asks for it.
class SettingsDialogRequests : public IVnShellHooks
{
public:
    SettingsDialogRequests() { SetVnShellHooks(this); }
    ~SettingsDialogRequests() override { SetVnShellHooks(nullptr); }
    void QueueShowForm(const QString&, int) override {}
    void ActivePageCommand(bool) override {}
    void PostCommandId(int) override {}
    bool ShowSettingsDialog(IGroupRoot* root, int page, const QString& currency) override
    {
        requests << QStringLiteral("%1 %2 %3").arg(root != nullptr).arg(page).arg(currency);
        return true;
    }
    QStringList requests;
};

// The numbers of the printout as pdftotext shows them: a plain blank between the thousands.
QString Spaced(const QString& pattern)
{
    return QString(pattern).replace(u' ', QStringLiteral("\\s"));
}

// Every numbered message is shown as a real modal box and closed as a user closes it, by Return or
// by its "Lukk" button in turn: the grid's editor must outlive the nested event loop.
struct ModalMessages
{
    ModalMessages()
    {
        TTvMessageHooks hooks;
        hooks.ShowByTag = [this](const QString&, int number, const QStringList& texts, bool&, bool,
                                 const QString&, int) {
            shown << number;
            QMessageBox box(QMessageBox::Information, u"Vantrel"_qs, texts.join(u' '), QMessageBox::NoButton,
                            QApplication::activeWindow());
            QPushButton* close = box.addButton(u"Lukk"_qs, QMessageBox::AcceptRole);
            box.setDefaultButton(close);
            const bool byKey = shown.size() % 2 == 1;
            QTimer::singleShot(0, &box, [&box, close, byKey] {
                if (byKey)
                    QTest::keyClick(&box, Qt::Key_Return);
                else
                    QTest::mouseClick(close, Qt::LeftButton);
            });
            box.exec();
        };
        SetTvMessageHooks(hooks);
    }
    ~ModalMessages() { SetTvMessageHooks({}); }
    QList<int> shown;
};

} // namespace

class CompanyAccountsPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpCompanyData(); }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    // The SEK company at the rates per 100 GK 96 and BK 95: its group-currency column and its
    // totals; the stored translation difference closes the gap.
    void foreignCompanyShowsRatesAndTotals()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        QTableView* grid = dialog.Form.AccountSaldoTkOvcTable;
        QVERIFY(!grid->isColumnHidden(Column::kRateColumn));
        QVERIFY(!grid->isColumnHidden(Column::kTranslatedColumn));
        QVERIFY(grid->isColumnHidden(Column::kNumberColumn));
        QCOMPARE(grid->columnWidth(Column::kNameColumn), 290);
        const std::pair<const char*, const char*> expected[] = {
            {"Salgsinntekt", "-1 920,00"}, {"Varekostnad", "1 440,00"}, {"Bankinnskudd", "1 425,00"}, {"Leverandørgjeld", "-950,00"}};
        for (const auto& [caption, amount] : expected)
            QCOMPARE(dialog.Cell(QString::fromUtf8(caption), Column::kTranslatedColumn), Nb(QString::fromUtf8(amount)));
        QCOMPARE(dialog.Cell(u"Salgsinntekt"_qs, Column::kRateColumn), u"GK"_qs);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kRateColumn), u"BK"_qs);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kBalanceColumn), Nb(u"1 500,00"_qs));
        QCOMPARE(dialog.Form.SaldoTotLabel->text(), u"0,00"_qs);
        QVERIFY(!Bold(dialog.Form.SaldoTotLabel));
        QCOMPARE(dialog.Form.SekTotLabel->text(), u"-5,00"_qs);
        QVERIFY(Bold(dialog.Form.SekTotLabel));
        // A grid of the accounts and one free row; the rows follow the layouts.
        QCOMPARE(dialog.Form.SaldoModel().rowCount(), dialog.Form.WorkingAccounts().Count() + 1);
        QCOMPARE(dialog.Form.SaldoModel().headerData(Column::kNameColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
                 u"Rad"_qs);

        dialog.Form.CurrencyRoundValueEdit->setText(u"5,00"_qs);
        dialog.Form.CurrencyRoundValueEditExit();
        QCOMPARE(dialog.Form.CurrencyRoundValueEdit->text(), u"5,00"_qs);
        QCOMPARE(dialog.Form.SekTotLabel->text(), u"0,00"_qs);
        QVERIFY(!Bold(dialog.Form.SekTotLabel));
        QVERIFY(dialog.Form.IsChanged());
    }

    // Accounts that do not balance in the company's own currency leave their Differens in SEK and
    // in kroner, as a Norwegian company's leave theirs; the page says to book only what the rates
    // left as translation difference. SEK 1 000 more in the bank (2 500) make the Differens
    // 1 000,00 SEK and 945,00 kroner (-5,00 + 1 000 x 0,95); the rates still leave -5,00, the
    // income at GK 0,96 less at BK 0,95 (-2 000 x 0,96 + 1 500 x 0,95 ... = -5,00), so the booking
    // stays 5,00, not -945,00.
    void unbalancedAccountsAreNoTranslationDifference()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.PageControl1->setCurrentIndex(1);
        const QString booking = u"Skriv "_qs + BalanceText(5) + u" i feltet for omregningsdifferanse"_qs;
        QVERIFY(dialog.Form.BookingHintLabel->isVisibleTo(&dialog.Form));
        QCOMPARE(dialog.Form.BookingHintLabel->text(), booking);
        QVERIFY(dialog.EditCell(u"Bankinnskudd"_qs, Column::kBalanceColumn, u"2500"_qs));
        QCOMPARE(dialog.Form.SaldoTotLabel->text(), BalanceText(1000));
        QCOMPARE(dialog.Form.SekTotLabel->text(), BalanceText(945));
        QVERIFY(dialog.Form.BookingHintLabel->isVisibleTo(&dialog.Form));
        QCOMPARE(dialog.Form.BookingHintLabel->text(), booking);
    }

    // The company keyed in with its year's result in its equity (500 on "Aksjekapital", which
    // takes the closing rate: -475) but without its closing transfer on the income statement: the
    // page's Differens in SEK is the transfer it lacks, -500,00. In kroner the rows give -1 920 +
    // 1 440 + 1 425 - 950 - 475 = -480. The rates moved nothing: the balance sheet holds its net
    // assets, 500 SEK at 0,95 = 475, against the same equity at 0,95. The transfer the income
    // statement lacks is its own figure, at the average rate its rows take, -500 x 0,96 = -480,
    // which leaves nothing to book, and the page says nothing. Before, it took the whole Differens
    // at the closing rate (-475) and said to book 5,00: the result's 500 x (0,95 - 0,96).
    void resultNotClosedIsNoTranslationDifference()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.PageControl1->setCurrentIndex(1);
        QVERIFY(dialog.EditCell(u"Aksjekapital"_qs, Column::kBalanceColumn, u"-500"_qs));
        QCOMPARE(dialog.Cell(u"Aksjekapital"_qs, Column::kTranslatedColumn), Nb(u"-475,00"_qs));
        QCOMPARE(dialog.Form.SaldoTotLabel->text(), BalanceText(-500));
        QCOMPARE(dialog.Form.SekTotLabel->text(), BalanceText(-480));
        QVERIFY2(!dialog.Form.BookingHintLabel->isVisibleTo(&dialog.Form), qPrintable(dialog.Form.BookingHintLabel->text()));
    }

    // What may be typed in the rate column: a rate kind in any case, a number, nothing else.
    void rateColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("translated");
        QTest::newRow("bk") << u"bk"_qs << true << int(kRateClosing) << 0.0 << u"1 425,00"_qs;
        QTest::newRow("ek") << u"EK"_qs << true << int(kRateOwn) << 0.0 << u"1 455,00"_qs;
        // Ten times BK 0,95 is 9,50, still taken without a question: 1 500 x 9,5 = 14 250.
        QTest::newRow("9,5") << u"9,5"_qs << true << int(kRateClosing) << 9.5 << u"14 250,00"_qs;
        QTest::newRow("x") << u"x"_qs << false << int(kRateClosing) << 0.0 << u"1 425,00"_qs;
        // Kroner with øre show both decimals: 1 500 x 1,2346 = 1 851,90 (it once showed 1 851,9).
        QTest::newRow("kroner keep both decimals") << u"1,2346"_qs << true << int(kRateClosing) << 1.2346 << u"1 851,90"_qs;
        // 10 per one SEK: 1 500 x 10 = 15 000; the point before other than three digits is the
        // decimal mark, before three it groups thousands.
        QTest::newRow("point decimal") << u"1.2345"_qs << true << int(kRateClosing) << 1.2345 << u"1 851,75"_qs;
        // A point in a rate is its decimal mark: 1 500 x 1,234 = 1 851.
        QTest::newRow("point in a rate") << u"1.234"_qs << true << int(kRateClosing) << 1.234 << u"1 851,00"_qs;
        QTest::newRow("zero") << u"0"_qs << false << int(kRateClosing) << 0.0 << u"1 425,00"_qs;
        QTest::newRow("negative") << u"-1,2345"_qs << false << int(kRateClosing) << 0.0 << u"1 425,00"_qs;
    }
    void rateColumn()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, kind);
        QFETCH(double, rate);
        QFETCH(QString, translated);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        QCOMPARE(dialog.EditCell(u"Bankinnskudd"_qs, Column::kRateColumn, typed), accepted);
        QCOMPARE(int(dialog.Account(u"Bankinnskudd"_qs).RateKind), kind);
        QCOMPARE(dialog.Account(u"Bankinnskudd"_qs).ExplicitRate, rate);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kTranslatedColumn), Nb(translated));
        // The refusal is said once the edit is over, never from inside it.
        QCOMPARE(group.Shown(), QList<int>{});
        QTRY_COMPARE(group.Shown(), accepted ? QList<int>{} : QList<int>{47});
        QCOMPARE(dialog.Form.IsChanged(), accepted);
    }

    // The strings of every field typed into the Kurs cell with keys and Return or Tab, or pasted,
    // SEK 1 500 in the bank at the table's BK 95 per 100 (0,95 a unit, 1 425 kroner). In a rate a
    // point is the decimal mark: 0.880 gives 1 500 x 0,88 = 1 320, 1.234 gives 1 500 x 1,234 =
    // 1 851. A rate above ten times 0,95 (9,50) is asked about (10869) and kept out on No: 12.500
    // is 12,5, 50 375,78 is far above. What is no rate is refused with 47; BK stays.
    void rateTypedAndPasted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QList<int>>("shown");
        const QList<int> none;
        const std::tuple<const char*, double, const char*, QList<int>, QList<int>> table[] = {
            {"50375,78", 0, "1 425,00", {10869}, none}, {"50 375,78", 0, "1 425,00", {10869}, none},
            {"50375.78", 0, "1 425,00", {10869}, none}, {"-1.234,5", 0, "1 425,00", none, {47}},
            {"12.500", 0, "1 425,00", {10869}, none},   {"1.234", 1.234, "1 851,00", none, none},
            {"12,5", 0, "1 425,00", {10869}, none},     {"abc", 0, "1 425,00", none, {47}},
            {"0.880", 0.88, "1 320,00", none, none}};
        for (const auto& [typed, rate, translated, asked, shown] : table) {
            for (const char* how : {"return", "tab", "pasted"})
                QTest::addRow("%s %s", typed, how) << QString::fromUtf8(typed) << rate << Nb(QString::fromUtf8(translated))
                                                   << asked << shown;
        }
    }
    void rateTypedAndPasted()
    {
        QFETCH(QString, typed);
        QFETCH(double, rate);
        QFETCH(QString, translated);
        QFETCH(QList<int>, asked);
        QFETCH(QList<int>, shown);
        const QString how = QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.PageControl1->setCurrentIndex(1);
        QApplication::setActiveWindow(&dialog.Form);
        QVERIFY(QTest::qWaitForWindowActive(&dialog.Form));
        QTableView* grid = dialog.Form.AccountSaldoTkOvcTable;
        const QModelIndex cell = dialog.Form.SaldoModel().index(dialog.Row(u"Bankinnskudd"_qs), Column::kRateColumn);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = grid->indexWidget(cell);
        QVERIFY(editor);
        editor->setFocus();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        if (how == u"pasted") {
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(focused, typed);
        }
        QTest::keyClick(focused, how == u"tab" ? Qt::Key_Tab : Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(group.Asked(), asked);
        QCOMPARE(group.Shown(), shown);
        QCOMPARE(dialog.Account(u"Bankinnskudd"_qs).ExplicitRate, rate);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kTranslatedColumn), translated);
    }

    // A rate more than ten times the table's (9,51 against BK 0,95, ten times 9,50) is asked about
    // with what it makes of one SEK, and taken only on Yes: 1 500 x 9,51 = 14 265 kroner. Without
    // a table rate for the currency, a rate above 1 000 kroner a unit is asked about.
    void rateFarFromTheTableIsAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("translated");
        QTest::newRow("no keeps BK") << 7 << 0.0 << Nb(u"1 425,00"_qs);
        QTest::newRow("yes takes it") << 6 << 9.51 << Nb(u"14 265,00"_qs);
    }
    void rateFarFromTheTableIsAsked()
    {
        QFETCH(int, answer);
        QFETCH(double, rate);
        QFETCH(QString, translated);
        ExampleGroup group;
        group.Tv.answer = answer;
        OpenDialog dialog(group, *group.Svensk);
        QVERIFY(!dialog.EditCell(u"Bankinnskudd"_qs, Column::kRateColumn, u"9,51"_qs));
        // Asked once the edit is over, never from inside it.
        QCOMPARE(group.Asked(), QList<int>{});
        QTRY_COMPARE(group.Asked(), QList<int>{10869});
        QCOMPARE(group.Tv.asked.value(0), (QStringList{u"9,51"_qs, u"kolonnen «Kurs»"_qs, u"SEK"_qs, u"9,51"_qs, u"0,95"_qs}));
        QTRY_COMPARE(dialog.Account(u"Bankinnskudd"_qs).ExplicitRate, rate);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kTranslatedColumn), translated);
        QCOMPARE(dialog.Form.IsChanged(), answer == 6);
        QCOMPARE(group.Shown(), QList<int>{});
        dialog.Form.PageControl1->setCurrentIndex(1);
        dialog.Form.resize(800, 600);
        dialog.Form.grab().save(vntest::GrabPath(answer == 6 ? u"saldo-rate-taken-800.png"_qs : u"saldo-rate-kept-800.png"_qs));
    }

    // A refused rate typed in the Kurs cell and Return: the message comes as a real modal box and
    // closing it (Return, then "Lukk") leaves the program running, the earlier rate kept, the grid
    // ready for the next entry. Several times over, as a user tries again.
    void refusedRateMessageClosedManyTimes()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        ModalMessages messages;
        dialog.Form.PageControl1->setCurrentIndex(1);
        QApplication::setActiveWindow(&dialog.Form);
        QVERIFY(QTest::qWaitForWindowActive(&dialog.Form));
        QTableView* grid = dialog.Form.AccountSaldoTkOvcTable;
        const QModelIndex cell = dialog.Form.SaldoModel().index(dialog.Row(u"Bankinnskudd"_qs), Column::kRateColumn);
        const QStringList refused = {u"abc"_qs, u"-1.234,5"_qs, u"0"_qs, u"1,2,3"_qs, u"abc"_qs, u"x"_qs};
        // The cell's editor as the user finds it: open again after a refusal (the grid edits the
        // current cell), else opened with F2.
        const auto openEditor = [&]() -> QWidget* {
            // The offscreen platform hands the activation back to no window when a box closes; a
            // desktop gives it to the dialog.
            QApplication::setActiveWindow(&dialog.Form);
            if (!grid->indexWidget(cell)) {
                grid->setFocus();
                grid->setCurrentIndex(cell);
                QTest::keyClick(grid, Qt::Key_F2);
            }
            QWidget* editor = grid->indexWidget(cell);
            if (editor)
                editor->setFocus();
            return editor ? QApplication::focusWidget() : nullptr;
        };
        for (int attempt = 0; attempt < refused.size(); ++attempt) {
            QWidget* focused = openEditor();
            QVERIFY2(focused, qPrintable(QStringLiteral("the Kurs cell's editor is open at attempt %1").arg(attempt)));
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focused, refused[attempt]);
            QTest::keyClick(focused, Qt::Key_Return);
            QTRY_COMPARE(messages.shown.size(), attempt + 1);
            QTest::qWait(20);
            QCOMPARE(messages.shown.last(), 47);
            QCOMPARE(int(dialog.Account(u"Bankinnskudd"_qs).RateKind), int(kRateClosing));
            QCOMPARE(dialog.Account(u"Bankinnskudd"_qs).ExplicitRate, 0.0);
            QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kRateColumn), u"BK"_qs);
            // The refused cell is current again, its editor open for the next try.
            QCOMPARE(grid->currentIndex(), cell);
        }
        // The grid still takes a good rate the same way, and Return moves down.
        QWidget* focused = openEditor();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, u"1,2345"_qs);
        QTest::keyClick(focused, Qt::Key_Return);
        QTRY_COMPARE(dialog.Account(u"Bankinnskudd"_qs).ExplicitRate, 1.2345);
        QTRY_COMPARE(grid->currentIndex().row(), cell.row() + 1);
        QCOMPARE(messages.shown.size(), refused.size());
        QVERIFY(dialog.Form.IsChanged());
    }

    // The strings of every field and cell typed into the Saldo column with keys and Return or Tab,
    // or pasted: the balance meant, kept to the øre, or message 10861 (after the edit is over) and
    // the earlier balance 1 500,00 kept; 10873 for a figure longer than the column's 16 characters,
    // the balance kept (typed, the 17th key was once dropped and 1 234 567 890 123 456 taken; pasted,
    // the text cut to that figure). An emptied cell is 0, and its kroner 0 beside it (they
    // were once left blank, as a balance the table cannot translate is). Kroner at BK 95 per 100,
    // where the figure is checked, with its øre: 12 500 x 0,95 = 11 875,00; 1 500 x 0,95 = 1 425,00;
    // 0 x 0,95 = 0,00.
    void balanceTypedAndPasted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("kroner");
        QTest::addColumn<int>("said");
        const std::tuple<const char*, bool, double, const char*, const char*, int> table[] = {
            {"50375,78", true, 50375.78, "50 375,78", nullptr, 0}, {"50 375,78", true, 50375.78, "50 375,78", nullptr, 0},
            {"50375.78", true, 50375.78, "50 375,78", nullptr, 0}, {"-1.234,5", true, -1234.5, "-1 234,50", nullptr, 0},
            {"12.500", true, 12500, "12 500,00", "11 875,00", 0},      {"1.234", true, 1234, "1 234,00", nullptr, 0},
            {"12,5", true, 12.5, "12,50", nullptr, 0},             {"abc", false, 1500, "1 500,00", "1 425,00", 10861},
            {"", true, 0, "0,00", "0,00", 0},
            // 16 characters fit: 1 234 567,45 x 0,95 = 1 172 839,0775, 1 172 839,08 kroner.
            {"0000001234567,45", true, 1234567.45, "1 234 567,45", "1 172 839,08", 0},
            {"12345678901234567", false, 1500, "1 500,00", "1 425,00", 10873}};
        for (const auto& [typed, accepted, stored, shown, kroner, said] : table) {
            for (const char* how : {"return", "tab", "pasted"})
                QTest::addRow("%s %s", typed, how) << QString::fromUtf8(typed) << accepted << stored
                                                   << Nb(QString::fromUtf8(shown))
                                                   << (kroner ? Nb(QString::fromUtf8(kroner)) : QString()) << said;
        }
    }
    void balanceTypedAndPasted()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        const QString how = QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.PageControl1->setCurrentIndex(1);
        QApplication::setActiveWindow(&dialog.Form);
        QVERIFY(QTest::qWaitForWindowActive(&dialog.Form));
        QTableView* grid = dialog.Form.AccountSaldoTkOvcTable;
        const QModelIndex cell = dialog.Form.SaldoModel().index(dialog.Row(u"Bankinnskudd"_qs), Column::kBalanceColumn);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        if (!grid->indexWidget(cell))
            QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        QVERIFY(editor);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        if (how == u"pasted") {
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor, typed);
        }
        QTest::keyClick(editor, how == u"tab" ? Qt::Key_Tab : Qt::Key_Return);
        QTest::qWait(20);
        QCOMPARE(dialog.Account(u"Bankinnskudd"_qs).Balance, stored);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kBalanceColumn), shown);
        QFETCH(QString, kroner);
        if (!kroner.isEmpty())
            QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kTranslatedColumn), kroner);
        QFETCH(int, said);
        QCOMPARE(accepted, said == 0);
        QCOMPARE(group.Shown(), accepted ? QList<int>{} : QList<int>{said});
    }

    // A balance typed in the grid changes the totals; one "," can be typed, while a figure too long
    // for the column is typed whole and said when the edit ends.
    void balanceColumn()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        QVERIFY(dialog.EditCell(u"Bankinnskudd"_qs, Column::kBalanceColumn, u"1500,01"_qs));
        QCOMPARE(dialog.Form.SaldoTotLabel->text(), u"0,01"_qs);
        QVERIFY(Bold(dialog.Form.SaldoTotLabel));
        TSaldoFieldValidator validator;
        int pos = 0;
        // What is no amount ("12a") is typed and refused with a word when the edit ends.
        for (QString text : {u"-1234,5"_qs, u"-1.234,5"_qs, u"50 375,78"_qs, u"50375.78"_qs, u"12a"_qs,
                             u"12345678901234567"_qs}) {
            QCOMPARE(validator.validate(text, pos), QValidator::Acceptable);
        }
        for (QString text : {u"12,3,4"_qs})
            QCOMPARE(validator.validate(text, pos), QValidator::Invalid);
    }

    void choosingAForeignCurrency_data()
    {
        QTest::addColumn<bool>("withRates");
        QTest::newRow("SEK without rates") << false;
        QTest::newRow("SEK at 95 and 97") << true;
    }
    // A home-currency company shows neither rate nor group-currency column; choosing SEK shows
    // both and asks to mark the company foreign, then, where the table has no rates for SEK yet,
    // to open the currency settings.
    void choosingAForeignCurrency()
    {
        QFETCH(bool, withRates);
        ExampleGroup group;
        if (!withRates) {
            TCurrencyTranslationForm* table = group.Root.CurrencyTable();
            const int sek = int(table->Abbreviations().indexOf(u"SEK"_qs));
            for (const uint8_t kind : {kRateAverage, kRateClosing})
                table->SetRateText(sek, kind, QString());
        }
        TJuridicalPerson* norsk = group.Root.GetCompanyList()->AddOwnedCompany(
            tableexample::Company(group.Root, u"944444444"_qs, u"Norsk AS"_qs, u"NORSK"_qs, {}, u"NOK"_qs), false);
        SetRowBalances(*norsk, u"NOK"_qs, {{u"Bankinnskudd"_qs, 100}});
        OpenDialog dialog(group, *norsk);
        QTableView* grid = dialog.Form.AccountSaldoTkOvcTable;
        QVERIFY(grid->isColumnHidden(Column::kRateColumn));
        QVERIFY(grid->isColumnHidden(Column::kTranslatedColumn));
        QVERIFY(!dialog.Form.SaldoTotLabel->isVisible() || dialog.Form.SaldoTotLabel->isHidden());
        QCOMPARE(grid->columnWidth(Column::kNameColumn), 450);

        group.Tv.answer = 6;
        SettingsDialogRequests settings;
        dialog.Form.ExchangeTypeComboBox->setCurrentText(u"SEK"_qs);
        dialog.Form.ExchangeTypeComboBoxChange();
        QCOMPARE(group.Asked(), (withRates ? QList<int>{300} : QList<int>{300, 228}));
        // The program settings on the currency page, SEK chosen.
        QCOMPARE(settings.requests, withRates ? QStringList() : QStringList{u"1 2 SEK"_qs});
        QVERIFY(dialog.Form.ForeignCompanyCheckBox->isChecked());
        QVERIFY(!grid->isColumnHidden(Column::kRateColumn));
        QVERIFY(!grid->isColumnHidden(Column::kTranslatedColumn));
        QCOMPARE(dialog.Form.WorkingAccounts().Currency(), u"SEK"_qs);
        QCOMPARE(norsk->GetCurrency(), u"NOK"_qs);
    }

    // A company held per account (as after an SIE import) opens with one line per saldo row of
    // the two layouts; "Avbryt" keeps its accounts.
    void companyHeldPerAccount()
    {
        ExampleGroup group;
        RegisterImportUi();
        const int accounts = group.Datter->Accounts().Count();
        QVERIFY(!group.Datter->Accounts().RowMode());
        TAvsIndSaldoRowInfoList rows;
        group.Root.CollectSaldoRows(tableexample::kSubId, rows);
        QStringList captions;
        vntest::WhenModal<TShowCompanyDataForm>([&captions](TShowCompanyDataForm& form) {
            const TSortedAccountList& working = form.WorkingAccounts();
            QVERIFY(working.RowMode());
            for (int i = 0; i < working.Count(); ++i)
                captions << working.Items(i)->Name;
            form.CancelButton->click();
        });
        QVERIFY(!ShowCompanyDataDialog(*group.Datter, &group.Root));
        SetShowCompanyDataDialogHook({});
        // Every saldo row but the translation difference, which the page edits beside the grid.
        QStringList expected;
        for (int i = 0; i < rows.Count(); ++i) {
            if (rows[i].RowGuid != tableexample::kDiffGuid)
                expected << rows[i].Caption;
        }
        QCOMPARE(captions, expected);
        QVERIFY(group.Asked().isEmpty());
        QVERIFY(!group.Datter->Accounts().RowMode());
        QCOMPARE(group.Datter->Accounts().Count(), accounts);
    }

    // The printout of the SEK company: the rates per unit, each row with its rate and translated
    // balance, the translation difference and both totals.
    void printoutOfAForeignCompany()
    {
        PaperPrinter paper;
        ExampleGroup group;
        group.Svensk->Accounts().SetCurrencyDiff(5);
        PrintCompanyData(*group.Svensk, 0, 1, false);
        const QString text = paper.LayoutText();
        for (const char* expected : {"Kontoplan for firma", "Svensk AB", "556111-1111", "Kurser", "Rad", "Saldo SEK",
                                     "Kurs", "NOK", "Mor AS"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        QVERIFY2(HasLine(text, u"GK = 0,96\\s+BK = 0,95\\s+EK = 0,97"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Salgsinntekt\\s+-2 000,00\\s+GK\\s+-1 920,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Varekostnad\\s+1 500,00\\s+GK\\s+1 440,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Bankinnskudd\\s+1 500,00\\s+BK\\s+1 425,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Leverandørgjeld\\s+-1 000,00\\s+BK\\s+-950,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Omregningsdifferanse\\s+5,00\\s*$"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Checksumma\\s+0,00\\s+0,00\\s*$"_qs), qPrintable(text));
    }

    // The print tree's basic-data entry prints the shipped page "Utskrift basuppgifter" over the
    // dialog's fields: the group heading, the company's name, id, city, type and its memo as wrapped
    // lines; and nothing else is said.
    void printTreeEntryPrintsTheBasicData()
    {
        PaperPrinter paper;
        ExampleGroup group;
        group.Svensk->SetMemoLines({u"Revisor: Berit Ask"_qs, u"Styremøte i mai"_qs});
        RegisterImportUi();
        TCompanyBasicInfoPrintTree node(u"Basuppgifter"_qs, &group.Root);
        node.Copies = 1;
        node.Companies = QStringList{kSwedishId};
        node.Print(false);
        SetShowCompanyDataDialogHook({});
        SetGroupPrintTreePrinters({});
        const QString text = paper.LayoutText();
        for (const char* expected : {"Basuppgifter", "Mor AS", "Svensk AB", "556111-1111", "Göteborg",
                                     "Revisor: Berit Ask", "Styremøte i mai"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        QVERIFY2(!text.contains(u"Kontoplan for firma"_qs), qPrintable(text));
        QVERIFY(group.Shown().isEmpty());
    }

    // F6 previews what the page in front prints: the basic data on the base page, the accounts on
    // the saldo page.
    void f6PreviewsThePageInFront()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Parent);
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPreviewGenerator>());
        QStringList previewed;
        for (QWidget* page : {dialog.Form.BasePage, dialog.Form.SaldoPage}) {
            dialog.Form.PageControl1->setCurrentWidget(page);
            vntest::WhenModal<TPreviewForm>([&](TPreviewForm& preview) {
                previewed << preview.windowTitle();
                preview.reject();
            });
            QTest::keyClick(&dialog.Form, Qt::Key_F6);
        }
        QCOMPARE(previewed.size(), 2);
        QVERIFY2(previewed[0].contains(u"Utskrift basuppgifter"_qs), qPrintable(previewed[0]));
        QVERIFY2(!previewed[1].contains(u"Utskrift basuppgifter"_qs), qPrintable(previewed[1]));
    }

    // The print tree's accounts entry prints the chosen companies' accounts through the dialog.
    void printTreeEntryPrintsTheAccounts()
    {
        PaperPrinter paper;
        ExampleGroup group;
        RegisterImportUi();
        TCompanyAccountPrintTree node(u"Kontoplaner"_qs, &group.Root);
        node.Copies = 1;
        node.Companies = QStringList{kSwedishId};
        node.Print(false);
        SetShowCompanyDataDialogHook({});
        SetGroupPrintTreePrinters({});
        const QString text = paper.LayoutText();
        // Only the chosen company.
        QCOMPARE(text.count(u"Kontoplan for firma"_qs), 1);
        QVERIFY2(text.contains(kSwedishId), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Salgsinntekt\\s+-2 000,00\\s+GK\\s+-1 920,00\\s*$"_qs)), qPrintable(text));
    }

    // A company in the group's own currency prints no rates, leaves out rows without balance
    // and closes with the group total alone; in a NOK group a NOK company is such a company.
    void printoutOfAHomeCurrencyCompany()
    {
        PaperPrinter paper;
        ExampleGroup group;
        SetRowBalances(*group.Parent, u"NOK"_qs, {{u"Bankinnskudd"_qs, 800}, {u"Leverandørgjeld"_qs, -300}});
        PrintCompanyData(*group.Parent, 0, 1, false);
        const QString text = paper.LayoutText();
        QVERIFY2(HasLine(text, u"^\\s*Bankinnskudd\\s+800,00\\s*$"_qs), qPrintable(text));
        // The share capital comes with the parent's amount on its row.
        QVERIFY2(HasLine(text, u"^\\s*Aksjekapital\\s+-500,00\\s*$"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Leverandørgjeld\\s+-300,00\\s*$"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Checksumma\\s+0,00\\s*$"_qs), qPrintable(text));
        for (const char* absent : {"Kurser", "Saldo NOK", "GK", "Salgsinntekt", "Omregningsdifferanse"})
            QVERIFY2(!text.contains(QString::fromUtf8(absent)), qPrintable(QString::fromUtf8(absent) + "\n" + text));
    }
};

VN_TEST_CLASS(CompanyAccountsPageTest);
#include "tst_CompanyAccountsPage.moc"
