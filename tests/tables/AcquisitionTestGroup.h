#pragma once

// A group on the program's own form package and layout template, with the forms engine in
// process: the acquisition forms are filled as a user fills them, and the worksheets' group
// columns are read back. Shared by the tests of the acquisition analysis, the minority and the
// intra-group eliminations.

#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "TablesTestSupport.h"
#include "framework/FrameworkTestSupport.h"
#include "group/CompanyListTestSupport.h"

#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "System/Base/ZolSettings.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/ConsolidationFunctions.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "group/LayoutFile.h"
#include "group/RateGroups.h"
#include "group/ResultatAvsInd.h"
#include "group/VnDcApi.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "tables/GridManager.h"
#include "tables/VnColumn.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <initializer_list>

namespace acqgroup {

// The group columns the acquisition forms post to.
constexpr int kSharesColumn = 2;
constexpr int kMinorityColumn = 3;

class GroupApp : public frametest::TestApp
{
public:
    std::unique_ptr<TProtoRoot> CreateRoot() override { return std::make_unique<TVnRoot>(); }
};

inline TVnRMRow* RowOf(TVnRowManager* layout, const QString& caption)
{
    TVnRMRow* found = nullptr;
    layout->ForEachRowButCompanyRows([&](TRMRow* row) {
        if (!found && row->Caption() == caption)
            found = dynamic_cast<TVnRMRow*>(row);
    });
    return found;
}

// A dividend of Amount from a subsidiary to its parent eliminated as a user does it: a group
// column Caption under "Utbytte og konsernbidrag" (kind 5) in both worksheets, the parent's income
// from the subsidiary taken out of the result (the income statement shows income positive) and
// given back to the subsidiary's other equity. False when a worksheet refuses the column or a cell.
inline bool EliminateDividend(TVnRowManager* incomeLayout, TVnRowManager* balanceLayout, const QString& caption,
                              double amount)
{
    auto* income = dynamic_cast<TGridManager*>(incomeLayout->GridManager());
    auto* balance = dynamic_cast<TGridManager*>(balanceLayout->GridManager());
    if (!income || !balance)
        return false;
    const QString id = QStringLiteral("utbytte");
    for (TGridManager* grid : {income, balance}) {
        auto column = std::make_unique<TVnColumn>(grid->RowCount());
        column->SetId(id);
        column->SetCaption(caption);
        column->SetKind(5);
        if (!grid->AddGroupColumn(std::move(column)))
            return false;
    }
    const auto rowIndex = [](TVnRowManager* layout, const char* rowCaption) {
        const TVnRMRow* row = RowOf(layout, QString::fromUtf8(rowCaption));
        return row ? row->TableRowIndex() : -1;
    };
    return income->SetGroupCellValue(rowIndex(incomeLayout, "Inntekt på investering i datterselskap"), id, -amount, 5)
           && balance->SetGroupCellValue(rowIndex(balanceLayout, "Annen egenkapital"), id, -amount, 5)
           && balance->SetGroupCellValue(rowIndex(balanceLayout, "Årets resultat"), id, amount, 5);
}

using Accounts = std::vector<std::pair<int32_t, double>>;

// A worksheet figure of an example: layout "B" or "I", the row's caption, kind 0 for the group
// total, else the company's cell of that group column.
struct WorksheetFigure
{
    const char* layout;
    const char* caption;
    int kind;
    double expected;
};

// A figure of the forms: the form, its instance (0 for the company's own form), the value's path.
struct FormFigure
{
    const char* form;
    int instance;
    const char* child;
    double expected;
};

// The rows of a worksheet-figure test, in the columns FetchedWorksheetFigure reads.
inline void AddWorksheetFigures(std::initializer_list<WorksheetFigure> rows)
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("expected");
    for (const WorksheetFigure& row : rows)
        QTest::addRow("%s %s kind %d", row.layout, row.caption, row.kind)
            << QString::fromLatin1(row.layout) << QString::fromUtf8(row.caption) << row.kind << row.expected;
}

// The rows of a form-figure test, in the columns FetchedFormFigure reads.
inline void AddFormFigures(std::initializer_list<FormFigure> rows)
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("instance");
    QTest::addColumn<QString>("child");
    QTest::addColumn<double>("expected");
    for (const FormFigure& row : rows)
        QTest::addRow("%s %d %s", row.form, row.instance, row.child)
            << QString::fromLatin1(row.form) << row.instance << QString::fromUtf8(row.child) << row.expected;
}

// The group and its engine session; Init and Cleanup run around every test function.
class AcquisitionTestGroup
{
public:
    TVnRoot* m_root = nullptr;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    static void InitTestCase()
    {
        tabletest::SetUpGroupFiles();
        RegisterRateXmlClasses();
        ResetRateGroups();
        RegisterConsolidationFunctions();
        // The forms create their VARDE, show messages and push tables through the engine's own
        // functions.
        RegisterDuzoApi();
    }
    static void CleanupTestCase()
    {
        UnregisterDuzoApi();
        UnregisterConsolidationFunctions();
        TZOLSettings::FreeInstance();
    }

    void Init()
    {
        m_groupMessages.clear();
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) {
            m_groupMessages << QString::number(m.Number) + u' ' + m.Tag + u' ' + m.Parameter;
        });
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        TRootIdManager::Reset();
        const QByteArray schema = vntest::FileBytes(QDir(vntest::BuildProgramDir()).filePath(QStringLiteral("DuzoSchema.txt")));
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(QString::fromUtf8(schema));
        SetQovDocumentCreator([](int id, std::uint8_t mode, const QString& name) {
            return std::make_unique<frametest::TestQovDocument>(id, mode, name);
        });
        m_app = TProtoPlatForm::Create<GroupApp>();
        m_root = static_cast<TVnRoot*>(m_app->OpenNewRoot());
        int rootId = m_root->RootId();
        TRootIdManager::CreateRoot(QString(), rootId);
        m_app->SetCurrentRoot(m_root->RootId());
        SetVnRootProvider([this](bool) -> IGroupRoot* { return m_root; });
        m_api = std::make_unique<TVnDcApi>();
    }
    void Cleanup()
    {
        m_api.reset();
        SetVnRootProvider({});
        m_root = nullptr;
        m_app.reset();
        SetQovDocumentCreator({});
        FreeDuzoInterface();
        FreeVnGlo();
        SetMessageHandler(nullptr);
        SetGroupMessageHandler(std::move(m_previous));
    }

    // The layouts of the template "VNMALL.001", the parent and one subsidiary owned `share` per
    // cent, in the calendar year `year`; the module switched on and its forms made.
    // `adaptLayouts` changes the template's rows before the companies are placed on them. A K3
    // mode other than 0 makes the group K3 and gives the subsidiary that mode.
    void BuildCompanies(int year, const QString& parentId, const Accounts& parent, const QString& subsidiaryId,
                        const Accounts& subsidiary, const QString& share, const std::function<void()>& adaptLayouts = {},
                        std::uint8_t subsidiaryK3Mode = 0, std::uint8_t subsidiaryChart = kChartNorwegian)
    {
        const QString period = QStringLiteral("0101%1-3112%1").arg(year);
        ReadLayoutFile(QDir(vntest::BuildProgramDir()).filePath(QStringLiteral("VNMALL.001")), *m_root, true, true, true);
        if (adaptLayouts)
            adaptLayouts();
        TCompanyList* list = m_root->GetCompanyList();
        auto owner = grouptest::MakeCompany(m_root, parentId, QStringLiteral("Mor AS"), parent, period);
        owner->K3Mode = subsidiaryK3Mode ? 1 : 0;
        list->AddGroupCompany(std::move(owner));
        auto owned = grouptest::MakeCompany(m_root, subsidiaryId, QStringLiteral("Datter AS"), subsidiary, period);
        owned->Share = share;
        owned->Relation = QStringLiteral("DS");
        owned->K3Mode = subsidiaryK3Mode;
        owned->ChartOfAccounts = subsidiaryChart;
        list->AddOwnedCompany(std::move(owned), false);
        // The income statement shows income positive and costs negative, as in the examples.
        m_root->IncomeLayout()->SetChangeSign(true);
        Module().SetActive(true);
        Module().Synchronize();
    }

    TAcquisitionModule& Module() { return *m_root->GetAcquisitionModule(); }
    TVnDcApi& DcApi() { return *m_api; }
    TVnRowManager* Balance() { return m_root->BalanceLayout(); }
    TVnRowManager* Income() { return m_root->IncomeLayout(); }
    // "B" the balance sheet, else the income statement.
    TVnRowManager* Layout(const QString& name) { return name == QLatin1String("B") ? Balance() : Income(); }

    // The worksheet figure the current data row names (AddWorksheetFigures), of the company's cells.
    double FetchedWorksheetFigure(const QString& companyId)
    {
        QFETCH(QString, layout);
        QFETCH(QString, caption);
        QFETCH(int, kind);
        return kind == 0 ? Total(Layout(layout), caption) : Cell(Layout(layout), caption, companyId, kind);
    }
    // The form figure the current data row names (AddFormFigures), of the company's forms.
    double FetchedFormFigure(const QString& companyId)
    {
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(QString, child);
        return FormValue(companyId, form, instance, child);
    }

    TValuePath Form(const QString& name, int instance)
    {
        TValuePath path;
        DcFindFormPath(m_root->RootId(), name, instance, path);
        return path;
    }
    TValuePath Field(const QString& form, int instance, const QString& child)
    {
        TValuePath path;
        DcChildPath(Form(form, instance), child, path);
        return path;
    }
    void SetAmount(const QString& form, int instance, const QString& field, int value)
    {
        QVERIFY2(DcSetInteger(Field(form, instance, field + QStringLiteral(" value")), value), qPrintable(field));
    }
    void SetShare(const QString& form, int instance, const QString& field, double value)
    {
        QVERIFY2(DcSetFloat(Field(form, instance, field + QStringLiteral(" value")), value), qPrintable(field));
    }
    void SetText(const QString& form, int instance, const QString& field, const QString& value)
    {
        QVERIFY2(DcSetString(Field(form, instance, field + QStringLiteral(" value")), value), qPrintable(field));
    }
    double Value(const QString& form, int instance, const QString& field)
    {
        return DcGetFloat(Field(form, instance, field + QStringLiteral(" value")));
    }
    // The company's form of that name (a company's KOPPLING need not be instance 1).
    TValuePath CompanyForm(const QString& companyId, const QString& name)
    {
        TJuridicalPerson* company = m_root->FindCompany(companyId);
        return company ? company->Forms().PathOfName(name) : TValuePath();
    }
    double CompanyValue(const QString& companyId, const QString& form, const QString& child)
    {
        TValuePath path;
        if (!DcChildPath(CompanyForm(companyId, form), child, path))
            return std::nan("");
        return DcGetFloat(path);
    }

    // A form's value: instance 0 is the company's own form of that name; NaN when there is none.
    double FormValue(const QString& companyId, const QString& form, int instance, const QString& child)
    {
        if (instance == 0)
            return CompanyValue(companyId, form, child);
        TValuePath path;
        return DcChildPath(Form(form, instance), child, path) ? DcGetFloat(path) : std::nan("");
    }

    // The company's cell of a group column on a layout row; NaN when there is none.
    double Cell(TVnRowManager* layout, const QString& caption, const QString& companyId, int kind = kSharesColumn)
    {
        auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
        const TVnRMRow* row = RowOf(layout, caption);
        TVnColumn* column = grid ? tabletest::InnerColumn(*grid, kind, companyId) : nullptr;
        return column && row ? column->GetCell(row->TableRowIndex())->GetValue() : std::nan("");
    }
    double Total(TVnRowManager* layout, const QString& caption)
    {
        const TVnRMRow* row = RowOf(layout, caption);
        return row ? layout->GridManager()->GetGroupTotal(row->TableRowIndex()) : std::nan("");
    }

    // "Spesifiser" on row `row` of the asset (or debt) table of an analysis: the event of its
    // button.
    void Specify(int acquisition, const char* block, const char* event, int row)
    {
        SpecifyOn(QStringLiteral("ACQ"), QStringLiteral("sid1"), acquisition, block, event, row);
    }
    // The same on the analysis page `page` of any form that carries one.
    void SpecifyOn(const QString& acq, const QString& page, int acquisition, const char* block, const char* event, int row)
    {
        const QString table = page + u' ' + QLatin1String(block);
        if (DcGetInteger(Field(acq, acquisition, table + QStringLiteral(" RowCount"))) <= row)
            QVERIFY(DcSetInteger(Field(acq, acquisition, table + QStringLiteral(" RowCount")), row + 1));
        QVERIFY(DcSetInteger(Field(acq, acquisition, table + QStringLiteral(" CurrRow")), row));
        QVERIFY(DcInjectEvent(*DcAddressOf(Field(acq, acquisition, page)), QLatin1String(event)));
    }
    void SetValuation(int instance, const QString& text, int row, int fair, int book, int life)
    {
        const QString varde = QStringLiteral("VARDE");
        SetText(varde, instance, QStringLiteral("sid1 F1"), text);
        SetAmount(varde, instance, QStringLiteral("sid1 F2"), row);
        SetAmount(varde, instance, QStringLiteral("sid1 F4"), book);
        SetAmount(varde, instance, QStringLiteral("sid1 F3"), fair);
        SetAmount(varde, instance, QStringLiteral("sid1 F6"), life);
    }

private:
    std::unique_ptr<GroupApp> m_app;
    std::unique_ptr<TVnDcApi> m_api;
    QStringList m_groupMessages;
    TGroupMessageHandler m_previous;
};

} // namespace acqgroup
