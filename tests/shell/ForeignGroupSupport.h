#pragma once

// The pieces of a group with Swedish subsidiaries that several shell tests build alike: their SIE
// files, SEK's rates in the currency table, a company's dialog from the company list and "Nytt år"
// from the menu.

#include "AcquisitionFormsSupport.h"
#include "CashFlowWindowSupport.h"
#include "ImportedGroup.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/SortedAccountList.h"
#include "group/VnConsolidatedDataXml.h"
#include "import/CompanyDataRules.h"
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "platform/Text8.h"
#include "tables/GridManager.h"
#include "tables/VnColumn.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace shelltest {

// A company of the calendar year Year on the Swedish chart whose file closes the year (the result
// on 2099 through 8999), every account named so that the import asks nothing. Amounts in öre.
inline SieText ClosedSieCompany(const QString& orgNo, const QString& name, int year,
                                const std::vector<std::pair<int, qint64>>& balances,
                                const std::vector<std::pair<int, qint64>>& results)
{
    const auto kronor = [](qint64 ore) {
        return QStringLiteral("%1%2.%3")
            .arg(ore < 0 ? u"-"_qs : QString())
            .arg(std::abs(ore) / 100)
            .arg(std::abs(ore) % 100, 2, 10, QLatin1Char('0'));
    };
    QStringList lines{u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"',
                      QStringLiteral("#RAR 0 %1 %2").arg(year * 10000 + 101).arg(year * 10000 + 1231),
                      u"#KPTYP EUBAS97"_qs};
    for (const auto& amounts : {balances, results})
        for (const auto& [account, amount] : amounts)
            lines << QStringLiteral("#KONTO %1 \"Konto %1\"").arg(account);
    lines << u"#KONTO 8999 \"Årets resultat\""_qs;
    for (const auto& [account, amount] : balances)
        lines << QStringLiteral("#UB 0 %1 %2").arg(account).arg(kronor(amount));
    qint64 result = 0;
    for (const auto& [account, amount] : results) {
        lines << QStringLiteral("#RES 0 %1 %2").arg(account).arg(kronor(amount));
        result += amount;
    }
    lines << QStringLiteral("#RES 0 8999 %1").arg(kronor(-result));
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs, lines};
}

// A file of the shared SIE fixtures (written by other accounting programs) as its company would
// file it for the calendar year Year: its year lines moved, its figures as they are.
inline SieText FixtureInYear(const QString& name, int year)
{
    QFile file(importtest::SieFixturesDir() + u'/' + name);
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = vn::FromText8(file.readAll(), vn::CodePage::Dos437).split(u'\n');
    for (QString& line : lines) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() >= 4 && fields[0] == u"#RAR" && (fields[1] == u"0" || fields[1] == u"-1")) {
            const int of = fields[1] == u"0" ? year : year - 1;
            line = QStringLiteral("#RAR %1 %2 %3").arg(fields[1]).arg(of * 10000 + 101).arg(of * 10000 + 1231);
        }
        line.remove(u'\r');
    }
    return {name, lines};
}

// The subsidiary whose name holds Name; null without one.
inline TJuridicalPerson* CompanyNamed(TVnRoot& root, const QString& name)
{
    for (int i = 0; i < root.GetCompanyList()->GetChildCount(); ++i)
        if (root.GetCompanyList()->GetChildCompany(i)->Name().contains(name))
            return root.GetCompanyList()->GetChildCompany(i);
    return nullptr;
}

// A currency's rates in the group's currency table, as the settings' page takes them.
inline void SetCurrencyRates(TVnRoot& root, const QString& abbreviation, const QString& average, const QString& closing)
{
    TCurrencyTranslationForm* table = root.CurrencyTable();
    const int currency = table->Abbreviations().indexOf(abbreviation);
    QVERIFY(currency >= 0);
    table->SetRateText(currency, kRateAverage, average);
    table->SetRateText(currency, kRateClosing, closing);
    table->CommitTable();
    TBroadcast::Send(&root, kbcCurrencyTableChanged);
    TBroadcast::Send(&root, kbcGroupDataChanged);
}

// SEK in the group's currency table at the rates per 100 kronor, as the settings' page takes them.
inline void SetSekRates(TVnRoot& root, const QString& average, const QString& closing)
{
    TCurrencyTranslationForm* table = root.CurrencyTable();
    if (table->Abbreviations().indexOf(QStringLiteral("SEK")) < 0)
        table->AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100);
    SetCurrencyRates(root, QStringLiteral("SEK"), average, closing);
}

// EUR's rates (the currency table holds EUR from the start).
inline void SetEurRates(TVnRoot& root, const QString& average, const QString& closing)
{
    SetCurrencyRates(root, QStringLiteral("EUR"), average, closing);
}

// "Nytt år" from the Arkiv menu, the wizard's Next and Finish.
inline bool NewYearFromTheMenu(ImportedGroup& group, QMainWindow& main)
{
    vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
        form.NextButton->click();
        form.FinishButton->click();
    });
    group.Module.UpdateActions();
    const bool clicked = vntest::ClickMenuItem(main, QStringLiteral("&Arkiv"), QString::fromUtf8("N&ytt räkenskapsår / Ny period..."));
    group.RunQueue();
    return clicked;
}

// Opens the company whose name holds Name from the company list, as a double click does, and
// runs Work on its dialog.
inline bool WorkOnCompany(ImportedGroup& group, const QString& name, std::function<void(TShowCompanyDataForm&)> work)
{
    vntest::WhenModal<TShowCompanyDataForm>([&](TShowCompanyDataForm& dialog) { work(dialog); });
    if (!group.Run("ShowCompanyListAction"))
        return false;
    auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(group.Windows()->ActiveMonitor());
    if (!list)
        return false;
    bool found = false;
    for (int row = 0; row < list->ListView()->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->ListView()->topLevelItem(row);
        if (item->text(0).contains(name) || item->text(1).contains(name)) {
            list->ListView()->setCurrentItem(item);
            found = true;
        }
    }
    if (found)
        list->Action(QStringLiteral("ShowCompanyAction"))->trigger();
    group.RunQueue();
    return found;
}

// The company whose name holds Name opened from the company list and made foreign in Currency
// on its "Saldo" page ("Utländskt bolag" ticked, the currency chosen), then OK.
inline bool MadeForeign(ImportedGroup& group, const QString& name, const QString& currency)
{
    return WorkOnCompany(group, name, [currency](TShowCompanyDataForm& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
        dialog.ForeignCompanyCheckBox->setChecked(true);
        dialog.ExchangeTypeComboBox->setCurrentIndex(dialog.ExchangeTypeComboBox->findText(currency));
        dialog.ExchangeTypeComboBoxChange();
        dialog.OKButton->click();
    });
}

// The balance the "Saldo" page shows on the balance sheet's year-result row.
inline QString YearResultShown(TShowCompanyDataForm& dialog)
{
    TSortedAccountList& accounts = dialog.WorkingAccounts();
    for (int i = 0; i < accounts.Count(); ++i)
        if (accounts.Items(i)->Id.compare(kConsolidatedBalanceResultGuid, Qt::CaseInsensitive) == 0)
            return dialog.SaldoModel().index(i, TAccountSaldoModel::kBalanceColumn).data().toString();
    return {};
}

// What the "Saldo" page shows: the year-result row's balance and the Differens in the company's
// currency and in kroner.
struct SaldoShown
{
    QString YearResult, Own, Kroner;
    // What the page says to type in the translation-difference field; empty when it says nothing.
    QString Booking;
    // What it says the group's elimination moves back of it; empty when it says nothing.
    QString MovedBack;
};
inline SaldoShown ShownOnSaldo(TShowCompanyDataForm& dialog)
{
    dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
    return {YearResultShown(dialog), dialog.SaldoTotLabel->text(), dialog.SekTotLabel->text(),
            dialog.BookingHintLabel->isVisibleTo(&dialog) ? dialog.BookingHintLabel->text() : QString(),
            dialog.BookingNoteLabel->isVisibleTo(&dialog) ? dialog.BookingNoteLabel->text() : QString()};
}

// Every row the "Saldo" page of the company whose name holds Name shows, by its caption (without
// the mark of rows the reader's closing booked): the balance in the company's currency, the rate
// and the balance in kroner, as the page writes them (blanks for the thousands). The page is
// closed with OK when Save, else with Avbryt.
inline bool SaldoRowsShown(ImportedGroup& group, const QString& name, bool save, QHash<QString, QStringList>& shown)
{
    shown.clear();
    return WorkOnCompany(group, name, [&shown, save](TShowCompanyDataForm& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
        const QAbstractItemModel& model = dialog.SaldoModel();
        const auto text = [&model](int row, int column) {
            return model.index(row, column).data().toString().replace(QChar(0xA0), u' ');
        };
        for (int row = 0; row < dialog.WorkingAccounts().Count(); ++row)
            shown.insert(dialog.WorkingAccounts().Items(row)->Name,
                         {text(row, TAccountSaldoModel::kBalanceColumn), text(row, TAccountSaldoModel::kRateColumn),
                          text(row, TAccountSaldoModel::kTranslatedColumn)});
        if (save)
            dialog.OKButton->click();
        else
            dialog.reject();
    });
}

// The translation difference of the company whose name holds Company (Datter unless said) typed on
// its "Saldo" page as the help says (the field, then Return) and the page's OK: what the page
// showed after the booking. Look names a picture of the page taken before the typing; none when
// empty.
inline bool BookOnSaldo(ImportedGroup& group, const QString& typed, SaldoShown& shown, const QString& look = {},
                        const QString& company = u"Datter"_qs)
{
    return WorkOnCompany(group, company, [&](TShowCompanyDataForm& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
        if (!look.isEmpty())
            SaveLook(&dialog, look);
        // A user types into the page of the window in front: until it is, the keys would reach
        // the window behind it (Return in the company list opens the company again).
        dialog.activateWindow();
        if (!QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }))
            return;
        dialog.CurrencyRoundValueEdit->setFocus();
        dialog.CurrencyRoundValueEdit->selectAll();
        QTest::keyClicks(dialog.CurrencyRoundValueEdit, typed);
        QTest::keyClick(dialog.CurrencyRoundValueEdit, Qt::Key_Return);
        shown = ShownOnSaldo(dialog);
        dialog.OKButton->click();
    });
}

// Datter's translation difference booked as its "Saldo" page asks, after the page was read: true
// where the page asked for "asked" kroner and, booked, shows none left to translate.
inline bool BookAsAsked(ImportedGroup& group, double asked, SaldoShown& shown)
{
    if (!WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }))
        return false;
    const QString expected = u"Skriv "_qs + BalanceText(asked) + u" i feltet for omregningsdifferanse"_qs;
    if (shown.Booking != expected) {
        qWarning("the page asked: %s", qPrintable(shown.Booking));
        return false;
    }
    if (!BookOnSaldo(group, QString::number(asked, 'f', 0), shown))
        return false;
    if (shown.Kroner != BalanceText(0)) {
        qWarning("left after the booking: %s", qPrintable(shown.Kroner));
        return false;
    }
    return true;
}

// The company's "Saldo" page made SEK: "Utländskt bolag" ticked and SEK chosen.
inline void MakeSek(TShowCompanyDataForm& dialog)
{
    dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
    dialog.ForeignCompanyCheckBox->setChecked(true);
    dialog.ExchangeTypeComboBox->setCurrentIndex(dialog.ExchangeTypeComboBox->findText(u"SEK"_qs));
    dialog.ExchangeTypeComboBoxChange();
}

// SEK's rates typed in the currency table and Datter made a SEK company on its "Saldo" page, as
// the help has a user do it.
inline bool DatterMadeSek(ImportedGroup& group, const QString& average, const QString& closing)
{
    SetSekRates(*group.Root(), average, closing);
    return WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
        MakeSek(dialog);
        dialog.OKButton->click();
    });
}

// 80 % of Datter bought on 1 January 2010 for Price kroner when its equity was ShareCapital and
// OtherEquity in its currency, goodwill over five years, and Rate typed in the analysis window.
// BeforeTheRate runs once the analysis is shown, before the rate is typed.
inline bool BuyEightyPercentAt(ImportedGroup& group, QWidget& main, int price, int shareCapital, int otherEquity,
                        const QString& rate, const std::function<void()>& beforeTheRate = {})
{
    TVnRoot& root = *group.Root();
    if (!EnterAcquisition(root, "2010-1-1", price, shareCapital, otherEquity)
        || !DcSetInteger(FormField(root, "ACQ", 1, "sid1 F23 value"), 5))
        return false;
    group.RunQueue();
    if (beforeTheRate)
        beforeTheRate();
    group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
    group.RunQueue();
    if (!ActiveFormManager(group) || !ActiveFormManager(group)->CurrentView())
        return false;
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main))
        return false;
    TypeInto(group, *ActiveFormManager(group)->CurrentView(), "FieldRate", rate);
    return !QTest::currentTestFailed();
}

// Datter made SEK on its "Saldo" page and 80 % of it bought on 1 January 2010 for Price kroner at
// Rate when its equity was 100 000 and 50 000 SEK.
inline void DatterMadeSekAndBought(ImportedGroup& group, QWidget& main, int price, const QString& rate)
{
    QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
        MakeSek(dialog);
        dialog.OKButton->click();
    }));
    TJuridicalPerson* datter = EightyPercentSubsidiary(*group.Root());
    QVERIFY(datter && datter->IsForeign());
    QVERIFY(BuyEightyPercentAt(group, main, price, 100000, 50000, rate));
}

// The group of the sale tests, once its companies are read: Datter made SEK and 80 % of it bought
// for 132 000 kroner at 0,88, the goodwill (150 000 - 120 000 = 30 000 SEK) not amortised.
inline void BuyForTheSale(ImportedGroup& group, QWidget& main)
{
    DatterMadeSekAndBought(group, main, 132000, u"0,88"_qs);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(DcSetInteger(FormField(*group.Root(), "ACQ", 1, "sid1 F23 value"), 0));
    group.RunQueue();
}

// Sells shares through "Nytt förvärv/avyttring" from the balance worksheet (the change, negative:
// minus the share held sells every share) and types the sale on its page: its date, the price (all
// of it received in cash this year), the company's equity at the sale, and of a foreign company the
// sale's rate typed in its field (none given: nothing typed). The balance worksheet is shown after.
// The sale is the analysis numbered Analysis: the second, after one purchase.
inline void SellShares(ImportedGroup& group, QWidget& main, int change, const char* date, int price, int shareCapital,
                       int otherEquity, int result, const QString& rate = {}, int analysis = 2)
{
    TVnRoot* root = group.Root();
    QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
    group.RunQueue();
    const std::optional<bool> refused = PressNewAcquisition(group, &main, change);
    QVERIFY(refused && !*refused);
    QCOMPARE(DcGetFloat(FormField(*root, "ACQ", analysis, "sid1 F2 value")), change / 100.0);
    QVERIFY(DcSetString(FormField(*root, "ACQ", analysis, "sid1 F1 value"), QString::fromLatin1(date)));
    QVERIFY(DcSetInteger(FormField(*root, "ACQ", analysis, "sid1 F3 value"), price));
    QVERIFY(DcSetInteger(FormField(*root, "ACQ", analysis, "sid1 F4 value"), price));
    QVERIFY(DcSetInteger(FormField(*root, "ACQ", analysis, "sid1 F10 value"), shareCapital));
    QVERIFY(DcSetInteger(FormField(*root, "ACQ", analysis, "sid1 F11 value"), otherEquity));
    QVERIFY(DcSetInteger(FormField(*root, "ACQ", analysis, "sid1 F13 value"), result));
    group.RunQueue();
    if (!rate.isEmpty()) {
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), analysis);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        TypeInto(group, *ActiveFormManager(group)->CurrentView(), "FieldRate", rate);
    }
    QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
    group.RunQueue();
}

// The parent's part of a share issue in its subsidiary eliminated as a user does, in a column of
// its own in the balance worksheet: Paid kroner out of "Investeringer i datterselskap" against the
// paid-in rows of the subsidiary it bought (caption, kroner), as the worksheet shows them.
inline bool EliminateShareIssue(TVnRoot& root, double paid, std::initializer_list<std::pair<QString, double>> rows)
{
    auto* balance = dynamic_cast<TGridManager*>(root.BalanceLayout()->GridManager());
    if (!balance)
        return false;
    auto column = std::make_unique<TVnColumn>(balance->RowCount());
    column->SetId(u"emisjon"_qs);
    column->SetCaption(u"Emisjon i Datter AB"_qs);
    column->SetKind(6);
    if (!balance->AddGroupColumn(std::move(column))
        || !balance->SetGroupCellValue(RowOfCaption(*root.BalanceLayout(), u"Investeringer i datterselskap"_qs),
                                       u"emisjon"_qs, -paid, 6))
        return false;
    for (const auto& [caption, amount] : rows)
        if (!balance->SetGroupCellValue(RowOfCaption(*root.BalanceLayout(), caption), u"emisjon"_qs, amount, 6))
            return false;
    return true;
}

// Equity paid in from outside the group typed in the row "Innbetalt egenkapital" of the cash-flow
// layout editor (Vantrol > Avsnittsindelning kassaflöde), then Bruk.
inline void TypePaidInOnTheCashFlow(ImportedGroup& group, QMainWindow& main, const QString& typed)
{
    group.Module.UpdateActions();
    QVERIFY(vntest::ClickMenuItem(main, u"&Vantrol"_qs, QString::fromUtf8("Avsnittsindelning &kassaflöde")));
    auto* editor = Shown<TCashFlowRMForm>(group);
    QVERIFY(editor);
    TVnCashflowRowManager* layout = CashFlowLayout(group);
    int index = -1;
    for (int i = 0; i < layout->VisibleRowCount() && index < 0; ++i)
        if (layout->GetVisibleRow(i)->Caption() == u"Innbetalt egenkapital"_qs)
            index = i;
    QVERIFY(index >= 0);
    editor->SetCurrentIndex(index);
    auto* ub = qobject_cast<QLineEdit*>(editor->Control(u"UbEdit"_qs));
    QVERIFY(ub && ub->isEnabled());
    ub->setFocus();
    ub->selectAll();
    QTest::keyClicks(ub, typed);
    auto* apply = qobject_cast<QPushButton*>(editor->Control(u"ApplyButton"_qs));
    QVERIFY(apply && apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    group.RunQueue();
}

// The worksheets as the menu opens them, the acquisition module's cells written: false when the
// menu's action for either is not there.
inline bool ShowWorksheets(ImportedGroup& group)
{
    bool shown = true;
    for (const char* action : {"ShowTableIncomeRowmanagerAction", "ShowTableBalanceRowManagerAction"})
        shown = group.Run(action) && shown;
    group.RunQueue();
    group.Root()->GetAcquisitionModule()->RecalculateRows();
    return shown;
}

// A figure of a worked example: a worksheet row's group total (layout "B" or "I", the income
// worksheet's at the accounts' sign), or a field of "Egenkapital i konsernet" ("EKKC"), of the
// summary of surplus values ("SUMVARDE") or of the group's cash flow ("KOMPKFSUM").
struct ExampleFigure
{
    const char* Where;
    const char* What;
    double Expected;
};

// The figures as the program has them now, each named with what it is and what it should be.
inline QStringList WrongFigures(ImportedGroup& group, std::initializer_list<ExampleFigure> figures)
{
    TVnRoot& root = *group.Root();
    ShowWorksheets(group);
    // The income statement's figures are written at the accounts' sign; a layout that shows it
    // reversed shows each the other way.
    const double incomeShown = root.IncomeLayout()->ChangeSign() ? -1 : 1;
    QStringList wrong;
    for (const ExampleFigure& figure : figures) {
        const QString where = QLatin1String(figure.Where);
        const QString what = QString::fromUtf8(figure.What);
        double found = 0, expected = figure.Expected;
        if (where == u"EKKC" || where == u"SUMVARDE" || where == u"KOMPKFSUM") {
            found = DcGetFloat(FormField(root, figure.Where, 1, figure.What));
        } else if (where == u"I") {
            found = WorksheetTotal(*root.IncomeLayout(), what);
            expected *= incomeShown;
        } else {
            found = WorksheetTotal(*root.BalanceLayout(), what);
        }
        if (std::isnan(found) || std::fabs(found - expected) > 0.001)
            wrong << QStringLiteral("%1 %2: %3, not %4").arg(where, what).arg(found, 0, 'f', 2).arg(expected, 0, 'f', 2);
    }
    return wrong;
}

} // namespace shelltest
