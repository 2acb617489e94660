#include "FixtureProgramFolder.h"
#include "GroupFileTestSupport.h"
#include "AcquisitionFormsSupport.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "framework/QovDocument.h"
#include "group/CurrencyTranslationForm.h"
#include "group/ForeignCarry.h"
#include "group/GroupMessages.h"
#include "group/SortedAccountList.h"
#include "import/ImportLibrary.h"
#include "platform/FolderRoles.h"
#include "tables/GridManager.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/TableFieldNote.h"
#include "tables/VnColumn.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace shelltest;

namespace {

// The fixture: a group of two SIE companies, the second in SEK, with an elimination and its field
// note, saved by the program of version 2021.1 before the product forms came; beside it, what that
// build read back from it, in the form of GroupContents.
const QString kFixtureVersion = QStringLiteral("2021.1");
QString FixtureFile(const QString& extension)
{
    return vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2021.1.") + extension;
}

// The companies with their accounts and currency, and every cell of the group columns that holds
// an amount or a field note.
QStringList GroupContents(TVnRoot& root)
{
    QStringList lines;
    TCompanyList* companies = root.FindCompanyList();
    QList<const TJuridicalPerson*> all{companies->GetParentCompany()};
    for (int i = 0; i < companies->GetChildCount(); ++i)
        all << companies->GetChildCompany(i);
    for (const TJuridicalPerson* company : all) {
        QStringList accounts;
        const TSortedAccountList& list = company->Accounts();
        for (int i = 0; i < list.Count(); ++i)
            accounts << QStringLiteral("%1 %2=%3").arg(list.Items(i)->Number).arg(list.Items(i)->Name)
                            .arg(list.Items(i)->Balance, 0, 'f', 2);
        lines << QStringLiteral("company %1|%2|%3|%4|%5").arg(company->CompanyId(), company->Name(),
                                                              company->Relation, list.Currency(), accounts.join(u';'));
    }
    const QList<QPair<QString, TVnRowManager*>> layouts{{"I", root.IncomeLayout()}, {"B", root.BalanceLayout()}};
    for (const auto& [tag, layout] : layouts) {
        auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
        for (int kind = 0; kind <= 6; ++kind) {
            TVnGroupColumn* group = grid->GetGroupColumn(kind);
            for (int c = 0; group && c < group->ColumnCount(); ++c) {
                TVnColumn* column = group->GetColumn(c);
                for (int r = 0; r < grid->RowCount(); ++r) {
                    TVnCell* cell = column->GetCell(r);
                    if (!cell || (cell->StoredValue() == 0 && !cell->HasFieldNote()))
                        continue;
                    QString line = QStringLiteral("cell %1 %2 %3 %4=%5").arg(tag).arg(kind).arg(column->Id()).arg(r)
                                       .arg(cell->StoredValue(), 0, 'f', 2);
                    if (cell->HasFieldNote()) {
                        const TTableFieldNote& note = cell->FieldNote();
                        line += QStringLiteral(" note %1|%2").arg(note.Title(), note.Comment());
                        for (int i = 0; i < note.ItemCount(); ++i)
                            line += QStringLiteral("|%1=%2").arg(note.Item(i).Text).arg(note.Item(i).Value, 0, 'f', 2);
                    }
                    lines << line;
                }
            }
        }
    }
    return lines;
}

QStringList FixtureContents(const QString& version = kFixtureVersion)
{
    return vntest::FixtureText(QStringLiteral("compat/Konsern-%1.txt").arg(version)).split(u'\n', Qt::SkipEmptyParts);
}


// The program, running as `version`. The forms record makes every build whose forms differ from
// the fixture's carry a later version than the fixture's, which is how such a build meets it.
std::unique_ptr<GroupFileApp> ProgramOfVersion(const QString& version)
{
    auto app = TProtoPlatForm::Create<GroupFileApp>();
    GetZOLGlobal().SetShortVersion(version);
    return app;
}

TDuzoAddress At(int root, const QString& path)
{
    const auto bin = TBinPathObj::CreateFromText(QString::number(root) + u' ' + path);
    return TDuzoAddress(*bin, true);
}

int EngineRoot(TVnRoot& root)
{
    return root.StorageUnit()->FindModelManager<TDuzoModelManager>()->Root();
}

void ReplaceInFile(const QString& fileName, const QString& before, const QString& after)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY2(text.contains(before), qPrintable(before));
    text.replace(before, after);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// A copy of the fixture forms, as a test package the program is built with.
QString FixtureFormsCopy(const QString& name)
{
    const QString target = vn::EnsureTempRootDir() + u'/' + name;
    QDir(target).removeRecursively();
    const QDir source(vntest::FixturesDir() + QStringLiteral("/forms"));
    for (const QString& form : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(target + u'/' + form);
        for (const QString& file : QDir(source.filePath(form)).entryList(QDir::Files))
            QFile::copy(source.filePath(form) + u'/' + file, target + u'/' + form + u'/' + file);
    }
    return target;
}

// What the user typed on the acquisition analysis and its surplus value, and the goodwill it gave,
// as "form <address>=<text>".
QStringList FormContents(TVnRoot& group, bool surplusValue = true)
{
    QStringList lines;
    const int root = EngineRoot(group);
    QStringList fields{QStringLiteral("BACQ 1 sid1 F1"),  QStringLiteral("BACQ 1 sid1 F2"),
                       QStringLiteral("BACQ 1 sid1 F3"),  QStringLiteral("BACQ 1 sid1 F7"),
                       QStringLiteral("BACQ 1 sid1 F10"), QStringLiteral("BACQ 1 sid1 F11"),
                       QStringLiteral("BACQ 1 sid1 F22"), QStringLiteral("BACQ 1 sid1 F23")};
    if (surplusValue)
        fields << QStringLiteral("BVARDE 101 sid1 F3") << QStringLiteral("BVARDE 101 sid1 F4")
               << QStringLiteral("BVARDE 101 sid1 F6");
    for (const QString& field : fields)
        lines << QStringLiteral("form %1=%2").arg(field, GetDuzoValueText(At(root, field + QStringLiteral(" value")), false));
    return lines;
}

// The group's year and its currency table as typed: "year <start>", then per currency
// "currency <abbreviation>|<name>|<units>|<average>|<closing>|<own>".
QStringList YearAndRates(TVnRoot& group)
{
    QStringList lines{QStringLiteral("year %1").arg(group.GetCompanyList()->GetYearStart())};
    const TCurrencyTranslationForm* table = group.CurrencyTable();
    for (int i = 0; i < table->Abbreviations().size(); ++i)
        lines << QStringLiteral("currency %1|%2|%3|%4|%5|%6")
                     .arg(table->Abbreviations()[i], table->Names()[i], table->Units()[i], table->RateText(i, kRateAverage),
                          table->RateText(i, kRateClosing), table->RateText(i, kRateOwn));
    return lines;
}

// What the 2021.11 fixture holds: its companies, the acquisition as typed, the year and the rates.
QStringList Contents2111(TVnRoot& group)
{
    return GroupContents(group).filter(QRegularExpression(QStringLiteral("^company "))) + FormContents(group, false)
           + YearAndRates(group);
}

// What each company's "Saldo" page keeps: "saldo <id>|<foreign>|<translation difference>", the
// difference as typed in kroner.
QStringList SaldoContents(TVnRoot& group)
{
    QStringList lines;
    TCompanyList* companies = group.FindCompanyList();
    QList<const TJuridicalPerson*> all{companies->GetParentCompany()};
    for (int i = 0; i < companies->GetChildCount(); ++i)
        all << companies->GetChildCompany(i);
    for (const TJuridicalPerson* company : all)
        lines << QStringLiteral("saldo %1|%2|%3").arg(company->CompanyId()).arg(company->IsForeign() ? 1 : 0)
                     .arg(company->Accounts().GetCurrencyDiff(), 0, 'f', 2);
    return lines;
}

// What "Nytt år" carried into the group's year, asked of the carry as its readers ask it:
// "carry rate <currency>=<rate>" for each currency of the table (its last closing rate in kroner
// for one unit, 0 when not known); for each company "carry company <id>|<currency>|<closing>|
// <average>|<paid-in kr>|<paid-in own>|<earned kr>|<earned own>|<equity known>" (or "|none") and
// "carry rows <id>|<rows>=<debits>/<credits>|<group rows>=<debits>/<credits>" (or "|none"), the
// rows' kroner added up by sign, so that amounts of opposite sign cannot hide each other.
QStringList CarryContents(TVnRoot& group)
{
    QStringList lines;
    const TForeignCarry& carry = *group.ForeignCarry();
    for (const QString& currency : group.CurrencyTable()->Abbreviations())
        lines << QStringLiteral("carry rate %1=%2").arg(currency).arg(carry.LastClosingRateOfCurrency(currency), 0, 'g', 12);
    // Added in order of size, so that the hash's order makes no difference to the last øre.
    const auto rows = [](const QHash<QString, double>& amounts) {
        QList<double> sorted = amounts.values();
        std::sort(sorted.begin(), sorted.end());
        double debits = 0, credits = 0;
        for (double amount : sorted)
            (amount < 0 ? credits : debits) += amount;
        return QStringLiteral("%1=%2/%3").arg(amounts.size()).arg(debits, 0, 'f', 2).arg(credits, 0, 'f', 2);
    };
    TCompanyList* companies = group.FindCompanyList();
    QList<const TJuridicalPerson*> all{companies->GetParentCompany()};
    for (int i = 0; i < companies->GetChildCount(); ++i)
        all << companies->GetChildCompany(i);
    for (const TJuridicalPerson* company : all) {
        const QString id = company->CompanyId();
        const TForeignCarryRecord* record = carry.Find(id);
        lines << (record ? QStringLiteral("carry company %1|%2|%3|%4|%5|%6|%7|%8|%9")
                               .arg(id, record->Currency)
                               .arg(record->ClosingRate, 0, 'g', 12)
                               .arg(record->AverageRate, 0, 'g', 12)
                               .arg(record->PaidInKr, 0, 'f', 2)
                               .arg(record->PaidInOwn, 0, 'f', 2)
                               .arg(record->EarnedKr, 0, 'f', 2)
                               .arg(record->EarnedOwn, 0, 'f', 2)
                               .arg(record->EquityKnown ? 1 : 0)
                         : QStringLiteral("carry company %1|none").arg(id));
        const TCarriedRows* carried = carry.Rows(id);
        lines << (carried ? QStringLiteral("carry rows %1|%2|%3").arg(id, rows(carried->OwnKr), rows(carried->GroupKr))
                          : QStringLiteral("carry rows %1|none").arg(id));
    }
    return lines;
}

// What the 2021.12 fixture holds: as the 2021.11 one, with each company's "Saldo" page and what
// its "Nytt år" carried.
QStringList Contents2112(TVnRoot& group)
{
    return Contents2111(group) + SaldoContents(group) + CarryContents(group);
}


// Each equity account "Nytt år" carried of each foreign company, in key order: "carry account
// <id>|<key>=<kroner>/<own>".
QStringList CarriedAccounts(TVnRoot& group)
{
    QStringList lines;
    TCompanyList* companies = group.FindCompanyList();
    for (int i = 0; i < companies->GetChildCount(); ++i) {
        const QString id = companies->GetChildCompany(i)->CompanyId();
        const TForeignCarryRecord* record = group.ForeignCarry()->Find(id);
        if (!record)
            continue;
        QStringList keys = record->EquityAccounts.keys();
        keys.sort();
        for (const QString& key : keys)
            lines << QStringLiteral("carry account %1|%2=%3/%4").arg(id, key)
                         .arg(record->EquityAccounts[key].Kr, 0, 'f', 2).arg(record->EquityAccounts[key].Own, 0, 'f', 2);
    }
    return lines;
}

// The flows typed on the companies' pages "Kontantstrøm" (one instance a company) that hold a
// figure: "flow BKOMPKF <instance> F<field>=<text>".
QStringList TypedFlows(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    for (int instance = 1; instance <= group.FindCompanyList()->GetChildCount() + 1; ++instance)
        for (int field = 1; field <= 40; ++field) {
            const QString name = QStringLiteral("BKOMPKF %1 sid1 F%2").arg(instance).arg(field);
            const QString text = GetDuzoValueText(At(root, name + QStringLiteral(" value")), false);
            if (!text.isEmpty() && text != u"0")
                lines << QStringLiteral("flow %1=%2").arg(name, text);
        }
    return lines;
}

// What the 2022.1 fixture holds: as the 2021.12 one, with the worksheets' elimination cells, each
// equity account carried and the flows typed.
QStringList Contents2201(TVnRoot& group)
{
    return GroupContents(group) + FormContents(group, false) + YearAndRates(group) + SaldoContents(group)
           + CarryContents(group) + CarriedAccounts(group) + TypedFlows(group);
}

// What the user typed on a sale's analysis (the second instance) and the gain it gave: "form
// <address>=<text>".
QStringList SaleContents(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    for (const int field : {1, 3, 4, 7, 10, 11, 13, 24}) {
        const QString name = QStringLiteral("BACQ 2 sid1 F%1").arg(field);
        lines << QStringLiteral("form %1=%2").arg(name, GetDuzoValueText(At(root, name + QStringLiteral(" value")), false));
    }
    return lines;
}

// What the 2022.2 fixture holds: as the 2022.1 one, with the sale.
QStringList Contents2202(TVnRoot& group)
{
    return Contents2201(group) + SaleContents(group);
}

// The column "I fjor" of "Egenkapital i konsernet" as "Nytt år" kept it: "equity last year
// F<field>=<text>".
QStringList EquityLastYear(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    for (int field = 20; field <= 25; ++field) {
        const QString name = QStringLiteral("BEKKC 1 sid1 F%1").arg(field);
        lines << QStringLiteral("equity last year F%1=%2").arg(field).arg(GetDuzoValueText(At(root, name + QStringLiteral(" value")), false));
    }
    return lines;
}

// What the 2022.3 fixture holds: as the 2022.2 one, with the surplus value typed on the analysis
// and the equity summary's last year.
QStringList Contents2203(TVnRoot& group)
{
    return GroupContents(group) + FormContents(group) + YearAndRates(group) + SaldoContents(group)
           + CarryContents(group) + CarriedAccounts(group) + TypedFlows(group) + SaleContents(group)
           + EquityLastYear(group);
}

// What the closing of a year kept of the acquisitions and of the minority's translation, for the
// years after it: "kept <address>=<text>".
QStringList KeptAtClosing(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    QStringList names;
    for (int instance = 1; instance <= 2; ++instance)
        names << QStringLiteral("BACQ %1 FollowUpKept").arg(instance) << QStringLiteral("BACQ %1 FollowUpCarriedKept").arg(instance);
    names << QStringLiteral("BKOMPKFSUM 1 ClosedYear") << QStringLiteral("BKOMPKFSUM 1 MinorityTranslationClosed");
    for (const QString& name : names)
        lines << QStringLiteral("kept %1=%2").arg(name, GetDuzoValueText(At(root, name), false));
    return lines;
}

// What the 2022.4 fixture holds: as the 2022.3 one, with what the closings kept.
QStringList Contents2204(TVnRoot& group)
{
    return Contents2203(group) + KeptAtClosing(group);
}

// What the closings kept of each company's rounding, so that the next years go on from the closed
// years' shown figures to the krone: "kept <address>=<text>".
QStringList RoundingKeptAtClosing(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    for (int instance = 1; instance <= 2; ++instance)
        for (const char* name : {"CompanyId", "CloseDone", "SurplusCarryKept", "MinorityStartKept"}) {
            const QString address = QStringLiteral("BKOPPLING %1 %2").arg(instance).arg(QLatin1String(name));
            lines << QStringLiteral("kept %1=%2").arg(address, GetDuzoValueText(At(root, address), false));
        }
    return lines;
}

// What the 2022.5 fixture holds: as the 2022.4 one, with the rounding the closings kept.
QStringList Contents2205(TVnRoot& group)
{
    return Contents2204(group) + RoundingKeptAtClosing(group);
}

// What a sale of every share kept: the sale's flag on its analysis, the company's mark that it
// left the group, the minority that left with it as last year's equity summary shows it, and the
// line of the sale's cash last year: "kept <address>=<text>".
QStringList WholeSaleKept(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    for (const char* name : {"BACQ 2 SellsAll", "BKOPPLING 2 SoldOut",
                             "BKOPPLING 2 SoldOutThisYear", "BEKKC 1 sid1 F16 value", "BEKKC 1 sid1 F26 value",
                             "BKOMPKFSUM 1 sid1 F98 value"}) {
        const QString address = QString::fromUtf8(name);
        lines << QStringLiteral("kept %1=%2").arg(address, GetDuzoValueText(At(root, address), false));
    }
    return lines;
}

// What the 2022.6 fixture holds: as the 2022.5 one, with what the sale of every share kept.
QStringList Contents2206(TVnRoot& group)
{
    return Contents2205(group) + WholeSaleKept(group);
}

// What "Nytt år" carried of each paid-in row the purchases eliminated, per company, rows in the
// order of their keys: "carry paid-in <company>|<row>=<kroner>".
QStringList PaidInEliminatedKept(TVnRoot& group)
{
    QStringList lines;
    const TForeignCarry& carry = *group.ForeignCarry();
    TCompanyList* companies = group.FindCompanyList();
    for (int i = 0; i < companies->GetChildCount(); ++i) {
        const QString id = companies->GetChildCompany(i)->CompanyId();
        const QHash<QString, double>* rows = carry.PaidInEliminated(id);
        if (!rows) {
            lines << QStringLiteral("carry paid-in %1|none").arg(id);
            continue;
        }
        QStringList keys = rows->keys();
        keys.sort();
        for (const QString& key : keys)
            lines << QStringLiteral("carry paid-in %1|%2=%3").arg(id, key).arg(rows->value(key), 0, 'f', 2);
    }
    return lines;
}

// What the 2022.7 fixture holds: as the 2022.6 one, with what "Nytt år" carried of the paid-in
// rows the purchases eliminated.
QStringList Contents2207(TVnRoot& group)
{
    return Contents2206(group) + PaidInEliminatedKept(group);
}

// A change of the share dated after the year's end, as the year counts it: the change's date, that
// it lies after the year, the share it counts with, and the consolidation's share and minority:
// "kept <address>=<text>".
QStringList ChangeAfterTheYearKept(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    for (const char* name : {"BACQ 2 sid1 F1 value", "BACQ 2 AfterTheYear", "BACQ 2 CountedShare",
                             "BKOPPLING 2 sid1 F1 value", "BKOPPLING 2 sid1 F3 value"}) {
        const QString address = QString::fromUtf8(name);
        lines << QStringLiteral("kept %1=%2").arg(address, GetDuzoValueText(At(root, address), false));
    }
    return lines;
}

// What the 2022.8 fixture holds: as the 2022.7 one, with a part sale dated after the year.
QStringList Contents2208(TVnRoot& group)
{
    return Contents2207(group) + ChangeAfterTheYearKept(group);
}

// How far the closed years' goodwill amortisation, as their statements showed it, lay from its exact
// kroner, as "Nytt år" kept it for the subsidiary, and the sale's gain: "kept <address>=<text>".
QStringList GoodwillShownKept(TVnRoot& group)
{
    QStringList lines;
    const int root = EngineRoot(group);
    for (const char* name : {"BKOPPLING 2 GoodwillShownKept", "BKOPPLING 2 GoodwillShownYear", "BACQ 2 sid1 F24 value"}) {
        const QString address = QString::fromUtf8(name);
        lines << QStringLiteral("kept %1=%2").arg(address, GetDuzoValueText(At(root, address), false));
    }
    return lines;
}

// What the 2022.9 fixture holds: as the 2022.8 one, with the closed years' goodwill rounding kept.
QStringList Contents2209(TVnRoot& group)
{
    return Contents2208(group) + GoodwillShownKept(group);
}

// The balance sheet's totals that differ from the figures given, "caption: shown".
QStringList WrongBalanceTotals(TVnRoot& group, std::initializer_list<std::pair<const char*, double>> figures)
{
    QStringList wrong;
    for (const auto& [caption, expected] : figures) {
        const double shown = WorksheetTotal(*group.BalanceLayout(), QString::fromUtf8(caption));
        if (std::fabs(shown - expected) >= 0.005)
            wrong << QStringLiteral("%1: %2").arg(QString::fromUtf8(caption)).arg(shown, 0, 'f', 2);
    }
    return wrong;
}

// What opening a fixture puts right of what its build saved wrong: the fixture's text's line as that
// build had it and the line as it stands now, and the messages that say so. The group is then
// opened as the program opens it, its acquisition module brought up to date.
struct PutRight
{
    QList<std::pair<QString, QString>> Lines;
    QStringList Said;
};

// Opens a copy of the fixture saved by Version as a user opens it (Ctrl+O): Contents gives what the
// fixture's text holds, but what Corrected puts right, and nothing is said to be left out, only
// what Corrected says, after which the group counts as changed; Opened checks the group further.
// Ctrl+S then writes it in today's form without asking for a name, and the file opens again with
// the same contents and nothing said; Reopened checks that group further.
void OpenSaveAndReopen(const QString& version, const std::function<QStringList(TVnRoot&)>& contents,
                       const std::function<void(TVnRoot&)>& opened, const std::function<void(TVnRoot&)>& reopened = {},
                       const PutRight& corrected = {})
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Konsern-%1.vtr").arg(version));
    QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/compat/Konsern-%1.vtr").arg(version), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QStringList expected = FixtureContents(version);
    for (const auto& [was, now] : corrected.Lines) {
        QVERIFY2(expected.contains(was), qPrintable(was));
        expected.replace(expected.indexOf(was), now);
    }
    {
        GroupFileMessages messages;
        // The group model's own messages, with every parameter.
        QStringList said;
        const TGroupMessageHandler shown = SetGroupMessageHandler([&said](const TGroupMessage& m) {
            said << QStringLiteral("%1 %2 %3").arg(m.Tag).arg(m.Number).arg((QStringList{m.Parameter} + m.MoreParameters).join(u'|'));
        });
        const auto restore = qScopeGuard([&shown] { SetGroupMessageHandler(shown); });
        auto app = ProgramOfVersion(kVnProgramVersion);
        app->services.synchronize = !corrected.Lines.isEmpty();
        QMainWindow* main = PressCtrlO(*app, file);
        QVERIFY(main);
        TVnRoot* group = app->Group();
        QVERIFY2(group, qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(contents(*group), expected);
        QVERIFY2(messages.entries.isEmpty(),
                 qPrintable((messages.entries + vntest::LogTexts().filter(QStringLiteral("left out"))).join(u'\n')));
        QCOMPARE(said, corrected.Said);
        QVERIFY(vntest::LogTexts().filter(QStringLiteral("left out")).isEmpty());
        QCOMPARE(group->GetModified(), !corrected.Said.isEmpty());
        opened(*group);
        if (QTest::currentTestFailed())
            return;

        group->SetModified(true);
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!group->GetModified());
        QCOMPARE(messages.entries, QStringList());
        group->UnlockDocumentFile();
    }
    TRootIdManager::Reset();
    GroupFileMessages messages;
    auto app = ProgramOfVersion(kVnProgramVersion);
    app->services.synchronize = !corrected.Lines.isEmpty();
    TVnRoot* group = OpenVnGroup(*app, file);
    QVERIFY2(group, qPrintable(messages.entries.join(u'\n')));
    QCOMPARE(contents(*group), expected);
    if (reopened)
        reopened(*group);
    QCOMPARE(messages.entries, QStringList());
}

// The fixture group opened by version 2021.2 with a form K2 given three values (page 1's F1
// "Start", page 2's F3 7, page 4's F4 5) and saved to File, its lock let go: what the open and the
// save said, or what failed.
QStringList SavedWithAK2(const QString& file)
{
    GroupFileMessages messages;
    auto app = ProgramOfVersion(QStringLiteral("2021.2"));
    app->ParseCommandLine({QStringLiteral("/D") + FixtureFile("vtr")});
    TVnRoot* group = app->Group();
    if (!group)
        return messages.entries + QStringList{QStringLiteral("the fixture did not open")};
    const int root = EngineRoot(*group);
    if (!TDuzoForms::CreateFormInstance(QString(), root, QStringLiteral("K2"), 1)
        || !SetDuzoString(At(root, QStringLiteral("BK2 1 sid1 F1 value")), QStringLiteral("Start"))
        || !SetDuzoInteger(At(root, QStringLiteral("BK2 1 sid2 F3 value")), 7)
        || !SetDuzoInteger(At(root, QStringLiteral("BK2 1 sid4 F4 value")), 5))
        return messages.entries + QStringList{QStringLiteral("the form K2 was not filled")};
    if (!TDefaultStorageManager::SaveDocument(group, file))
        return messages.entries + QStringList{QStringLiteral("the save failed")};
    group->UnlockDocumentFile();
    return messages.entries;
}

// The field notes of the first acquisition analysis's two pages as the fixture's text has them:
// each page's stored text, then a line per note (page, field, title, comment, the field's value).
QStringList ScheduleNotes(TVnRoot& group)
{
    QStringList lines;
    for (int page : {1, 2}) {
        TDuzoFieldNoteList list;
        if (!list.Load(QString(), group.RootId(), page, 1, QStringLiteral("ACQ")))
            return {QStringLiteral("page %1 has no notes attribute").arg(page)};
        lines << QStringLiteral("page %1 stored %2").arg(page).arg(list.StoredText());
        for (int i = 0; i < list.Count(); ++i) {
            auto note = std::dynamic_pointer_cast<TDuzoFieldNote>(list.GetNote(i));
            lines << QStringLiteral("note %1|%2|%3|%4|%5")
                         .arg(page)
                         .arg(note->FieldNo())
                         .arg(note->Title(), note->Comment())
                         .arg(note->GetFieldValue());
        }
    }
    return lines;
}

} // namespace

// Group files saved by an earlier build of the program open in every later one, with everything
// the user typed; a file that cannot be read says why.
class TstVnEarlierBuildFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        // The conversion of files of earlier versions, as the program's start installs it.
        RegisterImport();
    }
    void cleanupTestCase()
    {
        UnregisterQovDocument();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
        TRootIdManager::Reset();
    }

    // From the command line, as a double-click opens it: every company, account, balance and
    // currency, the elimination and its field note are what the build that saved it read back.
    void fileOfAnEarlierBuildOpensWhole()
    {
        GroupFileMessages messages;
        auto app = ProgramOfVersion(QStringLiteral("2021.2"));
        QVERIFY(app);
        app->ParseCommandLine({QStringLiteral("/D") + FixtureFile("vtr")});
        QVERIFY2(app->Group(), qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(GroupContents(*app->Group()), FixtureContents());
        QCOMPARE(messages.entries, QStringList());
    }

    // Saved by version 2021.9 with the product forms filled in: an 80 % subsidiary in SEK with its
    // acquisition analysis (bought for 1 700 kroner at 0,88 when its equity was 400 + 1 200 SEK)
    // and a building worth 260 SEK more than its book value. Every value the user typed stands,
    // nothing is said to be left out, and the goodwill is what that build showed: 1 700 / 0,88 -
    // 0,8 x (1 600 + 260 - 57.2 of deferred tax) = 1 931.82 - 1 442.40 = 489 SEK; (1 700 - 0,88 x
    // 1 442.40) / 0,88 the same.
    void productFormsOfAnEarlierBuildOpenWhole()
    {
        GroupFileMessages messages;
        auto app = ProgramOfVersion(kVnProgramVersion);
        app->ParseCommandLine({QStringLiteral("/D") + vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2021.9.vtr")});
        QVERIFY2(app->Group(), qPrintable(messages.entries.join(u'\n')));
        // The worksheet cells are left out: the forms work them out anew, and a later build may
        // work them out better.
        const QStringList contents =
            GroupContents(*app->Group()).filter(QRegularExpression(QStringLiteral("^company "))) + FormContents(*app->Group());
        QCOMPARE(contents, FixtureContents(QStringLiteral("2021.9")));
        QVERIFY2(messages.entries.isEmpty(),
                 qPrintable((messages.entries + vntest::LogTexts().filter(QStringLiteral("left out"))).join(u'\n')));
    }

    // Its cash-flow statement, laid out by that build, has no last year's figures to work from:
    // it shows no change and no start, and says so in words, as a group made today does.
    void earlierFileCashFlowSaysWhatItLacks()
    {
        GroupFileMessages messages;
        auto app = ProgramOfVersion(QStringLiteral("2021.2"));
        app->ParseCommandLine({QStringLiteral("/D") + FixtureFile("vtr")});
        QVERIFY2(app->Group(), qPrintable(messages.entries.join(u'\n')));
        auto* layout = dynamic_cast<TVnCashflowRowManager*>(app->Group()->CashFlowLayout());
        QVERIFY(layout);
        layout->BeginUpdate();
        layout->EndUpdate();
        QVERIFY(layout->MissingReference());
        QVERIFY(!layout->Notices().isEmpty());
        QVERIFY2(layout->Notices().front().startsWith(QString::fromUtf8("Fjorårets tall mangler")),
                 qPrintable(layout->Notices().front()));
        int changes = 0;
        for (TRMRow* row = layout->Root(); row; row = row->NextRow()) {
            if (auto* change = dynamic_cast<TVnDifferenceCFRow*>(row); change && change->LinkedRow()) {
                QVERIFY2(change->GetUB() == 0, qPrintable(change->Caption()));
                ++changes;
            }
        }
        QVERIFY(changes > 0);
    }

    // Saved by version 2021.11 after "Nytt år": a Norwegian parent and an 80 % subsidiary in SEK,
    // bought at 0,88, its year closed at 88 average and 90 closing per 100 SEK and the new year's
    // 92 and 95 typed. That build carried nothing of the closed year. Opened as a user opens it
    // (Ctrl+O), every value typed stands, nothing is said to be left out and last year's closing
    // rate is not known; saved with Ctrl+S, the file opens again with the same values.
    void groupOfTheYearAfterAnEarlierNewYear()
    {
        OpenSaveAndReopen(QStringLiteral("2021.11"), Contents2111, [](TVnRoot& group) {
            // Nothing carried: last year's closing rate of SEK is not known, neither by the
            // company nor by its currency, and the statement, which has no balances of the new
            // year yet to weigh (that build's "Nytt år" leaves them to the new files), works out
            // its words without failing.
            TJuridicalPerson* subsidiary = group.FindCompanyList()->GetChildCompany(0);
            QVERIFY(subsidiary && subsidiary->IsForeign());
            QVERIFY(group.ForeignCarry());
            QCOMPARE(group.ForeignCarry()->LastClosingRateOfCurrency(QStringLiteral("SEK")), 0.0);
            QCOMPARE(group.ForeignCarry()->LastClosingRate(subsidiary->CompanyId(), QStringLiteral("SEK")), 0.0);
            QVERIFY(!group.ForeignCarry()->Find(subsidiary->CompanyId()));
            auto* layout = dynamic_cast<TVnCashflowRowManager*>(group.CashFlowLayout());
            QVERIFY(layout);
            layout->Recalculate();
            QVERIFY(!layout->Notices().isEmpty());
        });
    }

    // Saved by version 2021.12 after "Nytt år", the group of the 2021.11 fixture made the same
    // way (SEK at 88 average and 90 closing per 100 in the year closed, 92 and 95 typed for the
    // new one), whose "Nytt år" carried SEK's closing rate and the subsidiary's equity and rows;
    // the subsidiary then read again from its file and its translation difference typed on its
    // "Saldo" page. Opened as a user opens it (Ctrl+O), every value typed and everything carried
    // stands and nothing is said to be left out; saved with Ctrl+S, the file opens again with the
    // same values and the same carry.
    //   But for the equity that build carried wrong: the purchase's rate 0,88 was typed after the
    // rates, and it carried the equity bought, and so the whole of the year of the purchase, at
    // the closing rate 0,90: paid in 100 000 SEK at -90 000 kroner, the rest 929 286 SEK at
    // -836 357,40 (929 286 x 0,90). Put right as the file opens and said with 10871, naming the
    // company: paid in 100 000 x 0,88 = 88 000; the rest holds no year's result at the average
    // (836 357,40 is 929 286 x 0,90 to the øre), so 929 286 x 0,88 = 817 771,68; the other way,
    // 836 357,40 less 929 286 x (0,90 - 0,88) = 18 585,72. Before, the carry stood as saved.
    void groupOfTheYearAfterANewYearThatCarried()
    {
        const PutRight corrected{
            {{u"carry company 556488-2362|SEK|0.9|0.88|-90000.00|-100000.00|-836357.40|-929286.00|1"_qs,
              u"carry company 556488-2362|SEK|0.9|0.88|-88000.00|-100000.00|-817771.68|-929286.00|1"_qs}},
            // Amounts as the format settings write them, a no-break space between the thousands.
            {u"I10871 10871 Exempelföretag 44|88\u00A0000|90\u00A0000|817\u00A0771,68|836\u00A0357,40"_qs}};
        TForeignCarry carried;
        OpenSaveAndReopen(
            QStringLiteral("2021.12"), Contents2112,
            [&carried](TVnRoot& group) {
                // Last year's closing rate is known, by the currency and by the company that keeps
                // it: 90 per 100 SEK.
                TJuridicalPerson* subsidiary = group.FindCompanyList()->GetChildCompany(0);
                QVERIFY(subsidiary && subsidiary->IsForeign());
                QCOMPARE(group.ForeignCarry()->LastClosingRateOfCurrency(QStringLiteral("SEK")), 0.9);
                QCOMPARE(group.ForeignCarry()->LastClosingRate(subsidiary->CompanyId(), QStringLiteral("SEK")), 0.9);
                const TForeignCarryRecord* record = group.ForeignCarry()->Find(subsidiary->CompanyId());
                QVERIFY(record && record->EquityKnown);
                QVERIFY(group.ForeignCarry()->Rows(subsidiary->CompanyId()));
                carried = *group.ForeignCarry();
            },
            [&carried](TVnRoot& group) { QVERIFY(*group.ForeignCarry() == carried); }, corrected);
    }

    // Saved by version 2022.1 in the second year of a worked example: a parent in kroner holding
    // 80 % of a Swedish subsidiary in SEK, bought on 1 January 2010 for 880 000 kroner at 0,88
    // when its equity was 500 000 and 300 000 SEK (goodwill 360 000 SEK over five years);
    // "Nytt år" into 2011 (SEK at 88 in 2010, 92 average and 93 closing in 2011), the companies
    // read from their 2011 files, the subsidiary's dividend of SEK 100 000 eliminated in a column
    // "Utbytte", its translation difference -52 000 typed on its "Saldo" page and its machines
    // bought (92 000) and the minority's dividend (18 400) typed on its page "Kontantstrøm".
    // Everything typed and carried stands, nothing is said to be left out, and the balance sheet
    // shows what the year showed, worked by hand:
    //   goodwill 360 000 - 2 x 72 000 = 216 000 SEK at 0,93 = 200 880; the other way, the
    //   316 800 kroner paid for it less 63 360 (72 000 x 0,88) and 66 240 (72 000 x 0,92) is
    //   187 200, with what the rates moved, 288 000 x (0,93 - 0,88) - 72 000 x (0,93 - 0,92) =
    //   13 680: 200 880;
    //   translation differences: the subsidiary's 0,8 x 52 000 = 41 600 and the goodwill's
    //   13 680: 55 280;
    //   the subsidiary's net assets 1 700 000 - 500 000 = 1 200 000 SEK x 0,93 = 1 116 000, the
    //   minority's fifth 223 200;
    //   assets 200 880 + machines 1 100 000 x 0,93 = 1 023 000 + bank 843 600 + 600 000 x 0,93 =
    //   1 401 600: 2 625 480; the other way, the debts 500 000 x 0,93 = 465 000 with the equity
    //   the parent's 1 723 600 - 880 000 + 0,8 x 1 116 000 + 200 880 = 1 937 280 and the
    //   minority's 223 200: 465 000 + 2 160 480 = 2 625 480.
    void groupSavedByTheVersionBefore()
    {
        OpenSaveAndReopen(QStringLiteral("2022.1"), Contents2201, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 200880},
                                                                 {"Sum eiendeler", 2625480},
                                                                 {"Minoritetsinteresser", -223200},
                                                                 {"Sum egenkapital", -2160480},
                                                                 {"Omregningsdifferanser", -55280}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }

    // Saved by version 2022.2 in the second year of a sale: a parent in kroner holding 80 % of a
    // Swedish subsidiary in SEK, bought on 1 January 2010 for 132 000 kroner at 0,88 when its
    // equity was 100 000 and 50 000 SEK (goodwill 150 000 - 120 000 = 30 000 SEK, not
    // amortised); "Nytt år" into 2011 (SEK at 89 average and 92 closing in 2010), the companies read
    // from their 2011 files, 20 of the 80 % sold on 1 July 2011 for 67 900 kroner at 0,97 (SEK at
    // 95 and 100 in 2011), and the subsidiary's translation difference -29 800 booked on its
    // "Saldo" page. The sale's gain and the carry stand as typed and carried, and the balance
    // sheet shows what the year showed, worked by hand:
    //   the shares sold as the group carried them: 0,2 x (88 000 + 115 200) = 40 640, the result to
    //   the sale 0,2 x 30 000 x 0,95 = 5 700 and the goodwill 7 500 x 0,88 = 6 600: 52 940; gain
    //   67 900 - 52 940 = 14 960;
    //   goodwill: the quarter sold 7 500 SEK, 22 500 SEK left at 1,00 = 22 500 kroner; the other
    //   way, the 26 400 kroner paid for it less the 6 600 sold, 19 800, and what the rates moved
    //   on what is left, 22 500 x (1,00 - 0,88) = 2 700: 22 500;
    //   "Omregningsdifferanser" 0,6 x 29 800 = 17 880 of the subsidiary's and 22 500 x (1,00 -
    //   0,88) = 2 700 of the goodwill kept: 20 580; the minority 0,4 x 290 000 = 116 000;
    //   assets 85 900 + 290 000 + 22 500 = 398 400; "Annen egenkapital" 0,8 x 71 200 = 56 960
    //   less the minority's result 17 100 = 39 860.
    void groupWithASaleSavedByVersion2022_2()
    {
        OpenSaveAndReopen(QStringLiteral("2022.2"), Contents2202, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 22500}, {"Sum eiendeler", 398400},
                                                                 {"Minoritetsinteresser", -116000},
                                                                 {"Omregningsdifferanser", -20580},
                                                                 {"Annen egenkapital", -39860},
                                                                 {"Sum egenkapital og gjeld", -398400}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }

    // Saved by version 2022.3 in the second year of a sale with a surplus value: as the 2022.2
    // fixture (80 % of the SEK subsidiary bought 1 January 2010 for 132 000 kroner at 0,88, a
    // quarter sold 1 July 2011 for 67 900 at 0,97, SEK at 89 / 92 and 95 / 100, -29 800 booked on
    // the subsidiary's "Saldo" page), with its machines worth SEK 20 000 more than their book
    // value, written off over five years, the deferred tax 27 % (SEK 5 400): goodwill SEK 150 000
    // - 0,8 x (150 000 + 20 000 - 5 400) = 18 320. "Nytt år" kept "Egenkapital i konsernet" of
    // 2010 in its column "I fjor". Worked by hand:
    //   the gain: the shares sold as the group carried them, share capital 0,2 x 100 000 x 0,88 =
    //   17 600, other equity 0,2 x 115 200 = 23 040, the result to the sale 0,2 x 30 000 x 0,95 =
    //   5 700, goodwill 4 580 x 0,88 = 4 030 and the surplus net of tax 0,2 x (14 600 x 0,88 -
    //   2 920 x 0,89 - 1 460 x 0,95) = 1 772: 52 142, 67 900 - 52 142 = 15 758; the other way,
    //   at the sale's rate the carrying amount (0,2 x (260 000 + 10 220) + 4 580) x 0,97 = 56 865
    //   less the translation the shares carried, 4 100 + 413 + 211 = 4 723: 67 900 - 56 865 +
    //   4 723 = 15 758;
    //   goodwill 13 740 SEK kept at 1,00 = 13 740 (18 320 less the quarter sold 4 580);
    //   assets 85 900 + 290 000 + the machines' 12 000 + 13 740 = 401 640, of which the deferred
    //   tax 3 240 (12 000 x 0,27) and the equity 398 400;
    //   the minority 0,4 x 290 000 = 116 000 and 0,4 x 8 760 (the surplus net of tax at 1,00) =
    //   3 504: 119 504; "Omregningsdifferanser" 0,6 x 29 800 = 17 880 of the subsidiary's and the
    //   elimination's 2 418 (by the rates the goodwill kept's 13 740 - 12 091 = 1 649 and 60 % of
    //   the surplus's 8 760 - (10 249 - 2 774) = 771, 2 420, less 2 of the amounts' rounding):
    //   20 298; the equity the other way 150 000 + 20 298 + 2010's
    //   54 881 + the year's 53 717 + 119 504 = 398 400.
    void groupWithSurplusValuesSoldSavedByVersion2022_3()
    {
        OpenSaveAndReopen(QStringLiteral("2022.3"), Contents2203, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 13740}, {"Sum eiendeler", 401640},
                                                                 {"Minoritetsinteresser", -119504},
                                                                 {"Omregningsdifferanser", -20298},
                                                                 {"Sum egenkapital", -398400},
                                                                 {"Sum egenkapital og gjeld", -401640}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }

    // Saved by version 2022.4 in the third year of the sale with a surplus value: the 2022.3
    // fixture's group booked -29 800, a second "Nytt år" into 2012, the companies read from their
    // 2012 files (the parent earns 20 000 kroner, the subsidiary SEK 50 000), SEK at 86 average and
    // 84 closing, and 17 600 booked in the subsidiary's field for the translation difference on its
    // "Saldo" page. The closing of 2011 kept what the quarter sold carried of the surplus value
    // net of tax (1 772,44) and the minority's translation; opened, the balance sheet shows what
    // 2012 showed, worked by hand:
    //   the subsidiary's bank SEK 340 000 x 0,84 = 285 600; the surplus value 20 000 - 3 x 4 000 =
    //   SEK 8 000 x 0,84 = 6 720 and its tax 27 %, 2 160 x 0,84 = 1 814; the goodwill kept, 60/80 of
    //   18 320 = 13 740 x 0,84 = 11 542;
    //   assets 105 900 + 285 600 + 6 720 + 11 542 = 409 762; the equity 409 762 - 1 814 = 407 948;
    //   the minority 0,4 x 285 600 + 0,4 x 5 840 x 0,84 = 114 240 + 1 962 = 116 202;
    //   "Omregningsdifferanser", a debit: the subsidiary's own -17 600 (2011's 29 800 and the
    //   year's SEK 290 000 x (0,84 - 1,00) + 50 000 x (0,84 - 0,86) = -47 400) less the minority's
    //   40 %, -10 560; the goodwill kept 13 740 x (0,84 - 0,88) = -549,6; 60 % of the surplus
    //   value's 5 840 x 0,84 = 4 905,6 less the 14 600 x 0,88 - 2 920 x (0,89 + 0,95 + 0,86) = 4 964
    //   the group carries it at, -35,04: -11 144,64, shown as the sum of its rounded amounts,
    //   11 144; the other way, the majority's equity 407 948 - 116 202 = 291 746 against the share
    //   capital 150 000 and the results kept, 54 881 + 53 717 + 44 293: 302 891 - 291 746 = 11 145.
    //   The krone between them is 2011's amortisation net of tax, which 2011 showed as the owners'
    //   1 941 and the minority's 833 and the acquisitions carry into 2012 as 1 942. A year closed by
    //   a later version keeps that krone and shows 11 145; 2022.4 closed 2011 keeping none, so the
    //   file shows the 11 144 it was saved with.
    void groupInItsThirdYearSavedByVersion2022_4()
    {
        OpenSaveAndReopen(QStringLiteral("2022.4"), Contents2204, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 11542}, {"Maskiner og anlegg", 6720},
                                                                 {"Sum eiendeler", 409762},
                                                                 {"Minoritetsinteresser", -116202},
                                                                 {"Omregningsdifferanser", 11144},
                                                                 {"Sum egenkapital", -407948},
                                                                 {"Sum egenkapital og gjeld", -409762}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }

    // Saved by version 2022.5 in the third year of the sale with a surplus value: the same group and
    // steps as the 2022.4 fixture, closed by a version that keeps the closed years' rounding. The
    // closing of 2011 kept the krone by which the acquisitions' own rounded shares of 2011's
    // amortisation net of tax (4 298 - 277 = 4 021 since the purchase, against 2010's 2 079 and
    // 2011's 1 941 shown, 4 020) miss what the years showed, so 2012 goes on from 2011 as shown:
    //   "Omregningsdifferanser", by the reserve's parts as the 2022.4 test works them: -10 560 of
    //   Datter's and the elimination's -585 (-549,6 on the goodwill kept, -35,04 on the surplus
    //   value, shown as its rounded amounts) = -11 145; the other way, the majority's equity
    //   407 948 - 116 202 = 291 746 against the share capital and the results kept, 150 000 +
    //   54 881 + 53 717 + 44 293 = 302 891: 11 145;
    //   "Annen egenkapital" -(407 948 - 150 000 + 11 145 - 60 489 - 116 202) = -92 402; the other
    //   way, 2011's -38 614 with 2011's result 69 984 moved in, less 2012's minority's 16 196.
    //   The rest as 2022.4 showed it: goodwill 11 542, the machines 6 720, assets 409 762, the
    //   minority 116 202, the equity 407 948.
    void groupInItsThirdYearSavedByVersion2022_5()
    {
        OpenSaveAndReopen(QStringLiteral("2022.5"), Contents2205, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 11542}, {"Maskiner og anlegg", 6720},
                                                                 {"Sum eiendeler", 409762},
                                                                 {"Minoritetsinteresser", -116202},
                                                                 {"Omregningsdifferanser", 11145},
                                                                 {"Annen egenkapital", -92402},
                                                                 {"Sum egenkapital", -407948},
                                                                 {"Sum egenkapital og gjeld", -409762}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }

    // Saved by version 2022.6 in 2012, the year after Datter AB was sold whole: the group of the
    // sale, 80 % of Datter bought on 1 January 2010 at 0,88, every share sold on 1 July 2011 for
    // 67 900, "Nytt år" into 2012 and the 2012 files read (the parent earns 20 000; Datter's SEK
    // 50 000 is no longer the group's). The group is the parent alone:
    //   the bank 105 900 = the assets; share capital 150 000, the year's result 20 000, and the
    //   other equity the loss on the sale carried, 64 100 (a debit): 2011's other equity 51 260
    //   and its result -115 360; the other way, the parent's own equity 105 900 less the share
    //   capital and the result, -64 100. No goodwill, translation or minority is left.
    //   "Egenkapital i konsernet" keeps 2011's minority that left with the sale, 50 440, as last
    //   year's.
    void groupAfterTheWholeSaleSavedByVersion2022_6()
    {
        OpenSaveAndReopen(QStringLiteral("2022.6"), Contents2206, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 0}, {"Sum eiendeler", 105900},
                                                                 {"Aksjekapital", -150000},
                                                                 {"Annen egenkapital", 64100},
                                                                 {"Omregningsdifferanser", 0},
                                                                 {"Årets resultat", -20000},
                                                                 {"Minoritetsinteresser", 0},
                                                                 {"Sum egenkapital", -105900},
                                                                 {"Sum egenkapital og gjeld", -105900}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }


    // Saved by version 2022.7 in 2012, the third year of a Swedish subsidiary's share issue: 80 % of
    // Datter bought on 1 January 2010 at 0,88 (share capital SEK 100 000, premium 50 000), SEK
    // 10 000 of share capital and 20 000 of premium issued in 2012 at 0,86, the parent's 20 640
    // eliminated in the issue's column, "Nytt år" twice, SEK at 86 / 84 in 2012. "Nytt år" carried
    // what the purchase eliminated of each paid-in row, share capital 70 400 and premium 35 200 (0,8
    // of SEK 100 000 and 50 000 at 0,88), so the group's paid-in rows are the parent's own:
    //   "Aksjekapital" 1 000 000 + SEK 110 000 of Datter (96 600) - 70 400 - the issue's 6 880 -
    //   the minority's 0,2 x 96 600 = 19 320: 1 000 000; "Overkurs" 61 200 - 35 200 - 13 760 -
    //   12 240 = 0. The other way: each krone of Datter's rows goes 0,8 to an elimination and 0,2
    //   to the minority, which leaves the parent's 1 000 000 and 0.
    //   The fund SEK 18 000 at 0,88 less the minority's 0,2: 15 840; the translation 0,8 x -11 700
    //   = -9 360 (a debit); the minority 0,2 x 243 600 = 48 720; the result 8 600; other equity
    //   18 360: the assets 838 560 + 243 600 = 1 082 160 less 1 000 000, 15 840, 48 720 and 8 600,
    //   plus the 9 360.
    void groupWithAShareIssueSavedByVersion2022_7()
    {
        OpenSaveAndReopen(QStringLiteral("2022.7"), Contents2207, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Aksjekapital", -1000000},
                                                                 {"Overkurs", 0},
                                                                 {"Andre bundne fond", -15840},
                                                                 {"Annen egenkapital", -18360},
                                                                 {"Omregningsdifferanser", 9360},
                                                                 {"Minoritetsinteresser", -48720},
                                                                 {"Årets resultat", -8600},
                                                                 {"Sum eiendeler", 1082160},
                                                                 {"Sum egenkapital", -1082160},
                                                                 {"Sum egenkapital og gjeld", -1082160}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }

    // Saved by version 2022.8 in 2010 with a sale dated after the year: P holds 80 % of S, bought on
    // 1 January 2010 for 1 500 (S's share capital 400 and other equity 1 200), and sells 29 % on
    // 1 July 2011, which is no change of 2010. The year keeps 80 % and the minority 20 %:
    //   goodwill 1 500 - 0,8 x 1 600 = 220; the bank P's 500 + S's 1 600 = 2 100; the assets
    //   2 320. Share capital P's 1 000 (S's 400 goes 320 to the purchase, 80 to the minority);
    //   the minority 0,2 x 1 600 = 320; the result P's 1 000; no other equity (S's 1 200 goes 960
    //   to the purchase and 240 to the minority). The other way: P's equity 2 000 and S's 1 600,
    //   less the shares' cost 1 500, plus the goodwill 220: 2 320.
    void groupWithASaleAfterTheYearSavedByVersion2022_8()
    {
        OpenSaveAndReopen(QStringLiteral("2022.8"), Contents2208, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 220},
                                                                 {"Sum eiendeler", 2320},
                                                                 {"Aksjekapital", -1000},
                                                                 {"Annen egenkapital", 0},
                                                                 {"Minoritetsinteresser", -320},
                                                                 {"Årets resultat", -1000},
                                                                 {"Sum egenkapital", -2320},
                                                                 {"Sum egenkapital og gjeld", -2320}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }


    // Saved by version 2022.9 in 2012 after Mor AB sold every share of Datter AB (SEK) on 1 July
    // 2012 for 250 000, bought 80 % at 0,88 in 2010 with goodwill over seven years, 2010 and 2011
    // closed with "Nytt år". "Nytt år" kept how far each closed year's goodwill amortisation as
    // shown lay from its exact kroner: 2010 SEK 30 000 x 12 / 84 x 0,89 = 3 814,29 shown 3 814,
    // 2011 x 0,95 = 4 071,43 shown 4 071: -0,29 - 0,43 = -0,71, of which 2011's -0,43.
    //   The group's gain: 250 000 less the 80 % as carried, 70 400 + 114 960 + 16 000 and the
    //   goodwill 26 400 - 3 814,29 - 4 071,43 - 2 143 = 16 371: 217 731, the gain 32 269; the other
    //   way M's own 118 000 less 0,8 x (71 200 + 28 500 + 20 000) = 95 760 and the amortisation
    //   10 028,72: 32 268,72, 32 269.
    //   The balance: M's cash 18 000 + 250 000 = 268 000 and nothing of Datter; share capital
    //   150 000; the result Datter's SEK 20 000 at 1,00 - 2 143 + 32 269 = 50 126 (the other way M's
    //   118 000 + 20 000 - 2 143 - 85 731); other equity 268 000 - 150 000 - 50 126 = 67 874, the
    //   other way 2011's 47 446 + 24 429, less the minority's 0,2 x 20 000 and the krone the gain
    //   took beyond what the reserve held.
    void groupWithClosedYearsGoodwillSavedByVersion2022_9()
    {
        OpenSaveAndReopen(QStringLiteral("2022.9"), Contents2209, [](TVnRoot& group) {
            const QStringList wrong = WrongBalanceTotals(group, {{"Goodwill", 0},
                                                                 {"Sum eiendeler", 268000},
                                                                 {"Aksjekapital", -150000},
                                                                 {"Omregningsdifferanser", 0},
                                                                 {"Minoritetsinteresser", 0},
                                                                 {"Annen egenkapital", -67874},
                                                                 {"Årets resultat", -50126},
                                                                 {"Sum egenkapital", -268000},
                                                                 {"Sum egenkapital og gjeld", -268000}});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
        });
    }

    // Saved by version 2022.10, whose "Avskrivningsplan" showed a purchase's goodwill on fields
    // 41, 43, 44 and 46: an 80 % subsidiary bought for 1 000 kroner when its equity was 500 + 300,
    // goodwill 1 000 - 0,8 x 800 = 360 over five years, with notes typed (Shift+F2) on the
    // goodwill (41), this year's amortisation (44) and what is left (46), and one on the surplus
    // values amortised before the year (30). The page shows the goodwill on fields 80 to 83 now:
    // each goodwill note is on the field that holds its figure (80, 82, 83: 360, 72 and 288, as
    // 41, 44 and 46 held them, the group holding every share), whole, and shows there; the note
    // on 30 and the analysis page stay as saved. Saved again, the file keeps them so. Before,
    // the notes stayed on 41, 44 and 46, which the page no longer shows.
    void scheduleNotesFollowTheirFigures()
    {
        // The page lists its notes in the order of their fields' nodes: 30's first now.
        const QStringList expected{
            u"page 1 stored []"_qs,
            u"page 2 stored [(30,\"Merverdier før året\",\"\",\"Ingen\",\"0\"),"
            u"(80,\"Goodwill ved kjøpet\",\"\",\"Kjøpesum 1 000 mot 80 % av 800\",\"0\"),"
            u"(82,\"Årets avskrivning\",\"\",\"Fem år, lineært\",\"0\"),(83,\"Rest\",\"\",\"\",\"0\")]"_qs,
            u"note 2|30|Merverdier før året|Ingen|0"_qs,
            u"note 2|80|Goodwill ved kjøpet|Kjøpesum 1 000 mot 80 % av 800|360"_qs,
            u"note 2|82|Årets avskrivning|Fem år, lineært|72"_qs,
            u"note 2|83|Rest||288"_qs,
        };
        // The notes are those that build read back, each on the field of its figure now.
        QStringList saved = FixtureContents(u"2022.10"_qs).filter(QRegularExpression(u"^note "_qs));
        for (QString& line : saved)
            line.replace(u"note 2|41|"_qs, u"note 2|80|"_qs).replace(u"note 2|44|"_qs, u"note 2|82|"_qs)
                .replace(u"note 2|46|"_qs, u"note 2|83|"_qs);
        std::sort(saved.begin(), saved.end());
        QCOMPARE(saved, expected.filter(QRegularExpression(u"^note "_qs)));

        QTemporaryDir dir;
        const QString file = dir.filePath(u"Konsern-2022.10.vtr"_qs);
        QVERIFY(QFile::copy(vntest::FixturesDir() + u"/compat/Konsern-2022.10.vtr"_qs, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            GroupFileMessages messages;
            auto app = ProgramOfVersion(kVnProgramVersion);
            QMainWindow* main = PressCtrlO(*app, file);
            QVERIFY(main);
            TVnRoot* group = app->Group();
            QVERIFY2(group, qPrintable(messages.entries.join(u'\n')));
            QCOMPARE(ScheduleNotes(*group), expected);
            QCOMPARE(messages.entries, QStringList());
            group->SetModified(true);
            VnResourceDataModule().UpdateActions();
            QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!group->GetModified());
            QCOMPARE(messages.entries, QStringList());
            group->UnlockDocumentFile();
        }
        // Saved again, in today's form: the notes stay where they are.
        TRootIdManager::Reset();
        GroupFileMessages messages;
        auto app = ProgramOfVersion(kVnProgramVersion);
        TVnRoot* group = OpenVnGroup(*app, file);
        QVERIFY2(group, qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(ScheduleNotes(*group), expected);
        QCOMPARE(messages.entries, QStringList());
    }

    // The same file under a program of its own version but other forms is refused: the message
    // and the log name the version and checksum of both, and no document stays open.
    void sameVersionOtherFormsIsRefusedNamingBoth()
    {
        GroupFileMessages messages;
        auto app = ProgramOfVersion(kFixtureVersion);
        QVERIFY(app);
        const QString own = TRootIdManager::GetRootCrc(QString());
        app->ParseCommandLine({QStringLiteral("/D") + FixtureFile("vtr")});
        QVERIFY(!app->Group());
        // The refusal as the open shows it (F2503 with the exception's text, message 10682 filled).
        const QStringList refusals = messages.entries.filter(QStringLiteral("F2503"));
        QVERIFY2(refusals.size() == 1, qPrintable(messages.entries.join(u'\n')));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Filen: versjon 2021\\.1, sjekksum (-?\\d+)\\.\\s+Programmet: versjon "
                                              "2021\\.1, sjekksum (-?\\d+)\\."))
                .match(refusals[0]);
        QVERIFY2(match.hasMatch(), qPrintable(refusals[0]));
        QCOMPARE(match.captured(2), own);
        QVERIFY(match.captured(1) != own);
        QVERIFY(!vntest::LogTexts().filter(QStringLiteral("with checksum %1").arg(own)).isEmpty());
    }

    // Saved by today's program with a test package, opened after the package lost a field that
    // held a value and gained two: the rest of the group and of the form is there, the new
    // fields start empty or computed, and the user is told once how many values were left out.
    void formsChangedSinceOpenWithTheRestAndTellTheCount()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Konsern.vtr"));
        {
            FixtureProgramFolder program(FixtureFormsCopy(QStringLiteral("saved-forms")));
            QCOMPARE(SavedWithAK2(file), QStringList());
        }
        TRootIdManager::Reset();
        const QString changed = FixtureFormsCopy(QStringLiteral("changed-forms"));
        ReplaceInFile(changed + QStringLiteral("/K2/form.dzs"), QStringLiteral("page 2 #30 \"Middle\" { field 3 #31 Int value #32 }"),
                      QStringLiteral("page 2 #30 \"Middle\" { }"));
        ReplaceInFile(changed + QStringLiteral("/K2/form.dzs"), QStringLiteral("field 4 #41 Int value #42 }"),
                      QStringLiteral("field 4 #41 Int value #42 field 5 #43 Int value #44 calc { F4 + 1 } "
                                     "field 6 #45 String value #46 }"));
        FixtureProgramFolder program(changed);
        GroupFileMessages messages;
        auto app = ProgramOfVersion(QStringLiteral("2021.3"));
        app->ParseCommandLine({QStringLiteral("/D") + file});
        TVnRoot* group = app->Group();
        QVERIFY2(group, qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(messages.entries, QStringList{QStringLiteral("V2504 10667 1")});
        QCOMPARE(GroupContents(*group), FixtureContents());
        const int root = EngineRoot(*group);
        QCOMPARE(GetDuzoValueText(At(root, QStringLiteral("BK2 1 sid1 F1 value")), false), QStringLiteral("Start"));
        QCOMPARE(GetDuzoInteger(At(root, QStringLiteral("BK2 1 sid4 F4 value"))), 5);
        QCOMPARE(GetDuzoInteger(At(root, QStringLiteral("BK2 1 sid4 F5 value"))), 6);
        QVERIFY(IsDuzoValueUnset(At(root, QStringLiteral("BK2 1 sid4 F6 value"))));
        QVERIFY(!vntest::LogTexts().filter(QStringLiteral("left out BK2 1 sid2 F3 value (no such value)")).isEmpty());
    }

    // Saved by today's program and damaged in its forms data afterwards, opened by the same program
    // with the same forms: a value that is not of its field's type, a field written twice and a form
    // the forms do not know are named as damage (form and field), not as a file of other forms
    // (10667); the rest of the group and of the form opens, a field written twice keeps its first
    // value, and the group is not changed until the user changes it.
    void damagedFormsValuesAreNamedAsDamage_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("named");
        QTest::addColumn<int>("f3");
        QTest::newRow("abc as a whole number")
            << QStringLiteral("(BK2 1 sid2 F3 value\\s*<v>)7(</v>)") << QStringLiteral("\\1abc\\2")
            << QStringLiteral("skjema K2 nr. 1, felt F3 (verdien passer ikke feltets type)") << 0;
        QTest::newRow("a field written twice")
            << QStringLiteral("(<a>\\s*BK2 1 sid4 F4 value\\s*<v>5</v>\\s*</a>)")
            << QStringLiteral("\\1<a>BK2 1 sid4 F4 value<v>9</v></a>")
            << QStringLiteral("skjema K2 nr. 1, felt F4 (skrevet to ganger; den første verdien står)") << 7;
        QTest::newRow("a form the forms do not know")
            << QStringLiteral("(</root>)")
            << QStringLiteral("<form>K9<instance>1<page>1<a>BK9 1 sid1 F1 value<v>1</v></a></page></instance></form>\\1")
            << QStringLiteral("skjema K9 nr. 1 (skjemaet finnes ikke)") << 7;
    }
    void damagedFormsValuesAreNamedAsDamage()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, named);
        QFETCH(int, f3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Konsern.vtr"));
        FixtureProgramFolder program(FixtureFormsCopy(QStringLiteral("saved-forms")));
        QCOMPARE(SavedWithAK2(file), QStringList());
        const QString forms = QString::fromUtf8(shelltest::GroupEntryBytes(file, QStringLiteral("DC_Data")));
        QString damaged = forms;
        damaged.replace(QRegularExpression(pattern), replacement);
        QVERIFY2(damaged != forms, qPrintable(forms.left(3000)));
        QVERIFY(shelltest::ReplaceGroupEntry(file, QStringLiteral("DC_Data"), damaged.toUtf8()));
        TRootIdManager::Reset();

        GroupFileMessages messages;
        auto app = ProgramOfVersion(QStringLiteral("2021.2"));
        app->ParseCommandLine({QStringLiteral("/D") + file});
        TVnRoot* group = app->Group();
        QVERIFY2(group, qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(messages.entries, QStringList{QStringLiteral("V2505 10876 ") + named});
        QCOMPARE(GroupContents(*group), FixtureContents());
        const int root = EngineRoot(*group);
        QCOMPARE(GetDuzoValueText(At(root, QStringLiteral("BK2 1 sid1 F1 value")), false), QStringLiteral("Start"));
        if (f3 != 0)
            QCOMPARE(GetDuzoInteger(At(root, QStringLiteral("BK2 1 sid2 F3 value"))), f3);
        else
            QVERIFY(IsDuzoValueUnset(At(root, QStringLiteral("BK2 1 sid2 F3 value"))));
        QCOMPARE(GetDuzoInteger(At(root, QStringLiteral("BK2 1 sid4 F4 value"))), 5);
        QVERIFY(!group->GetModified());
    }
};

VN_TEST_CLASS(TstVnEarlierBuildFiles);
#include "tst_VnEarlierBuildFiles.moc"
