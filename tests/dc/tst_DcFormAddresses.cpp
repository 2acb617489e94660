/*
 * Reads the values of one small form through ever higher layers: a single address, a data
 * provider, a sorted loop and a report printed to PDF. The form is written to disk as source,
 * loaded by the forms engine and filled through paths that DcValue works out. Layout addresses
 * then have to find the same values again, whether their instance is fixed, taken from defaults or
 * set by a loop. Several tests keep two roots open or select another one, since an address belongs
 * to the root it was made for.
 */
#include "DcTestSupport.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "framework/SeStartup.h"
#include "dc/DcAddress.h"
#include "dc/DcDataProviderItem.h"
#include "dc/DcLoopIterator.h"
#include "dc/DcZolAddress.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"
#include "reports/ForestManager.h"
#include "reports/ForestReport.h"
#include "reports/PdfGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"
#include "System/Data/ProviderDefaultList.h"
#include "System/Data/ReportDataLibrary.h"
#include "System/Data/ZolExprEval.h"
#include "System/Data/ZolReportExprEval.h"
#include "reports/ForeTestSupport.h"
#include "reports/PdfTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Form K0042: amount 12, percent 13, check box 14 and date 15 on page 3, with an endless block
// of amounts 20.
const char* const kDcAddressForm = R"(form K0042 #3 instances 1-9 {
  page 3 #10 "Amounts" {
    field 12 #11 Double value #12
    field 13 #13 Percent value #14
    field 14 #15 Bool value #16
    field 15 #17 Date value #18
    group Lines #19 { endless Rows #20 { field 20 #21 Double value #22 } }
  }
}
)";

// Returns the folder above K0042, which holds one folder for each form. Both files are closed when
// the function returns, so their content is on disk before the engine reads it.
QString DcAddressForms()
{
    const QString folder = vn::EnsureTempRootDir() + QStringLiteral("/dcaddressforms/K0042");
    QDir().mkpath(folder);
    QFile form(folder + QStringLiteral("/form.dzs"));
    form.open(QIODevice::WriteOnly | QIODevice::Truncate);
    form.write(kDcAddressForm);
    QFile package(folder + QStringLiteral("/package.txt"));
    package.open(QIODevice::WriteOnly | QIODevice::Truncate);
    package.write("caption \"Amounts\"\n");
    return QFileInfo(folder).path();
}

struct DcAddressEnvironment
{
    DcAddressEnvironment()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        RegisterQovDocument();
        RegisterFrameworkDc();
        // Fixes the number format, so that a text such as "12,5" does not depend on the settings
        // of the machine.
        vn::FormatSettings::SetCurrentLcid(1044);
    }
    // Undoes the registrations in reverse order. The engine is a member and is destroyed after
    // this body, so it is still there while they are taken back.
    ~DcAddressEnvironment()
    {
        UnregisterFrameworkDc();
        UnregisterQovDocument();
    }
    // Initialized before the constructor body runs, so the form is written and the engine started
    // before anything is registered.
    formstest::FormsEngine engine{DcAddressForms(), vn::ProgramDir()};
};

// Works in two steps on one path: the first finds the form instance, the second goes on to the
// value of the field on page 3. The row is -1 because the fields asked for here lie outside the
// endless block.
TValuePath DcValue(int root, int instance, int field)
{
    TValuePath path;
    DcLocateForm(root, QStringLiteral("K0042"), instance, path);
    DcLocatePath(root, QStringLiteral("K0042"), instance, QStringLiteral("sid3"), -1, QStringLiteral("F%1").arg(field),
                 QStringLiteral("value"), path);
    return path;
}

// Instances 1, 3 and 4 of K0042 with amounts 100, 250.5 and 30; instance 3 holds 12.5 %, a set
// check box and 29 February 2024.
int FillRoot(TProtoRoot& root)
{
    const int id = root.RootId();
    // Instance 2 is left without values, so the list 1, 3, 4 expected later cannot come from mere
    // counting.
    for (const auto& [instance, amount] : {std::pair(1, 100.0), std::pair(3, 250.5), std::pair(4, 30.0)})
        DcSetFloat(DcValue(id, instance, 12), amount);
    // A percentage is set as a fraction: 0.125 here is read back as 12.5 by the addresses.
    DcSetFloat(DcValue(id, 3, 13), 0.125);
    DcSetBoolean(DcValue(id, 3, 14), true);
    DcSetString(DcValue(id, 3, 15), QStringLiteral("2024-02-29"));
    return id;
}

// The attribute is the engine's number for the value and not the field number of the form source;
// callers take it from the third word of a path made by DcValue.
TDCAddress FieldAddress(int root, int instance, int attribute)
{
    TDCAddress address;
    address.Init(root, QStringLiteral("K0042"), QStringLiteral("sid3"), instance, true, 0, attribute, QString());
    return address;
}

// The address starts with a fixed instance. Callers that want the instance from a loop or from
// defaults change the mode afterwards, and the number given here then no longer decides.
std::shared_ptr<TDcZolAddress> DataAddress(int instance, int field)
{
    auto address = std::make_shared<TDcZolAddress>();
    address->SetForm(QStringLiteral("K0042"));
    address->SetPage(3);
    address->SetInstance(instance);
    address->SetInstanceMode(zpmFixed);
    address->SetField(field);
    return address;
}

// Rows of the endless amounts of the instance, added to its endless block.
void AddEndlessRows(int root, int instance, const std::vector<double>& amounts)
{
    // A failed check in this function returns from here and not from the test that called it,
    // though the test is still marked as failed.
    const QString form = QStringLiteral("K0042");
    const QString page = QStringLiteral("sid3");
    TValuePath formPath;
    QVERIFY(DcLocateForm(root, form, instance, formPath));
    // Names the block itself, without field or row, because rows are added to the block and values
    // are set through addresses of their own.
    IDuzoAddressPtr block = NewDuzoAddress(QString(), root, form, true, QString(), QString(), -1,
                                           QStringLiteral("Rows"), QString(), page, instance);
    for (std::size_t row = 0; row < amounts.size(); ++row) {
        // The row has to exist before its value is addressed. Rows count from 0 and the block is
        // expected to be empty: 1200 and 75.5 land in rows 0 and 1.
        QVERIFY(EndlessAddRow(block.get()));
        IDuzoAddressPtr value = NewDuzoAddress(QString(), root, form, true, QStringLiteral("value"),
                                               QStringLiteral("F20"), int(row), QString(), QString(), page, instance);
        QVERIFY(SetDuzoFloat(*value, amounts[row]));
    }
}

// The layout holds an address as XML inside a quoted text, so the quotes are added here and the
// layout templates have none.
QString DcLayoutXml(const TZolAddressRef& address)
{
    return ForeQuoted(address->AsXml());
}

// A number field of the address with two decimals, a comma and spaces between thousands.
QString DcAmountField(const QString& name, const TZolAddressRef& address)
{
    // The row object is closed before the number field begins, so the two stand side by side: name
    // A gives ARow and then A. Both arguments are passed in one call, which replaces the markers
    // in one pass; a percent sign inside the XML is then not taken for a marker.
    return QStringLiteral("      object %1Row: TForeRow\n      end\n"
                          "      object %1: TForeNumberField\n        Position = 120\n"
                          "        Address.AddressStr = %2\n        MinDecimals = 2\n        MaxDecimals = 2\n"
                          "        ShowThousand = stoSpace\n        DecimalSeparator = dsComma\n      end\n")
        .arg(name, DcLayoutXml(address));
}

// The body holds a section over the instances of K0042, the largest amount first, and below it
// a section over the endless rows of instance 3.
QString DcReportLayout()
{
    // The address that drives the loop: with page 0 it is not tied to one page, and its instance
    // number is not used as a fixed choice.
    auto instances = DataAddress(0, 12);
    instances->SetPage(0);
    auto amount = DataAddress(0, 12);
    // Makes the field and the sort expression read the instance that the loop stands on.
    amount->SetInstanceMode(zpmInLoop);
    TZolReportExprEval sortBinding;
    // AMT is the name by which the sort expression in the layout finds this address; the two must
    // match.
    sortBinding.AddAddress(QStringLiteral("AMT"), amount);
    auto rows = DataAddress(3, 20);
    // Loops over the rows of instance 3. The address of the printed field below keeps that
    // instance and takes its row from the loop.
    rows->SetLoopKind(zlkRows);
    auto rowAmount = DataAddress(3, 20);
    rowAmount->SetRowMode(zpmInLoop);
    // The five markers are filled in one call, in the order loop address, sort address list and
    // field of the first section, then loop address and field of the second. The quotes around AMT
    // are doubled because the expression itself is a quoted text.
    return QStringLiteral("object L: TForeReport\n  ReportId = 'K0042'\n  DescriptionDetail = 'Amounts'\n"
                          "  IsDetail = True\n  object B: TForeBody\n"
                          "    object I: TForeSection\n      Top = 10\n      LoopAddress.AddressStr = %1\n"
                          "      SortOrder = dpsoDecreasing\n"
                          "      SortExprEval.Expr = 'GetFloatData(''AMT'', 0.0)'\n"
                          "      SortExprEval.AddressList = %2\n%3    end\n"
                          "    object R: TForeSection\n      Top = 20\n      LoopAddress.AddressStr = %4\n%5    end\n"
                          "  end\nend\n")
        .arg(DcLayoutXml(instances), ForeQuoted(sortBinding.AddressListText()), DcAmountField("A", amount),
             DcLayoutXml(rows), DcAmountField("N", rowAmount));
}

// The report of the layout over the values of the engine root, through the "PDF" export; the
// text of the file.
QString DcReportText(int root)
{
    // Holds both the layout store and the PDF file and is deleted on return, so the text must be
    // read before that.
    QTemporaryDir folder;
    WriteForeStore(folder.filePath(QStringLiteral("VNfore.dat")), kForeStoreWordDefault,
                   {{QStringLiteral("k0042.for"), vn::ToText8(DcReportLayout())}});
    GetForestManager().SetSource(folder.path(), QStringLiteral("VN"));
    auto provider = std::make_shared<TDataProvider>();
    // Ties the report to the given root by its number, so it prints that root even when another
    // one is selected.
    provider->RegisterItemProvider(QString(), std::make_shared<TDcDataProviderItem>(QString::number(root)));
    auto report = MakeReport<TForestReport>(provider, kForeFlagDetail, QStringLiteral("k0042.for"));
    auto settings = std::make_unique<TPdfExportSettings>();
    settings->SaveOnDestroy = false;
    settings->FileName = folder.filePath(QStringLiteral("k0042.pdf"));
    auto options = std::make_shared<TPdfExportOptions>();
    options->SetSettings(std::move(settings));
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    // Must come before the export, which looks the generator up by the name PDF.
    manager.RegisterExportMethod(std::make_shared<TPdfGenerator>());
    const bool exported = manager.ExportContainer(report, options, QStringLiteral("PDF"));
    // Both managers are freed before the result is looked at, so a failed export leaves nothing
    // behind either, and the next call can start with its own folder and generator.
    FreeReportGeneratorManager();
    FreeForestManager();
    // This text has no digits, so the list of amounts drawn from it is empty and the comparison in
    // the test fails.
    if (!exported)
        return QStringLiteral("(export failed)");
    return PdfToText(folder.filePath(QStringLiteral("k0042.pdf"))).Output;
}

// The numbers of the text, as printed, top to bottom.
QStringList DcPrintedAmounts(const QString& text)
{
    QStringList amounts;
    // A digit, then digits or spaces, then a comma and two digits. The space for thousands stays
    // within one amount, and the decimals end it: "30,00 1 200,00" gives "30,00" and "1 200,00".
    static const QRegularExpression amount(QStringLiteral("\\d[\\d ]*,\\d\\d"));
    for (auto match = amount.globalMatch(text); match.hasNext();)
        amounts << match.next().captured();
    return amounts;
}

} // namespace

class TstDcFormAddresses : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<DcAddressEnvironment>(); }
    // The application is local to each test and is gone by now, so its roots are closed before the
    // engine ends.
    void cleanup() { m_env.reset(); }

    void fieldValuesByType()
    {
        auto app = TProtoPlatForm::Create<dctest::TestBaseApp>(true);
        const int root = FillRoot(*app->OpenNewRoot());
        // The engine's field numbers of the values, as the layout editor stores them.
        TDCAddress percent = FieldAddress(root, 3, DcValue(root, 3, 13).Words[2]);
        QVERIFY(percent.IsNumber());
        QCOMPARE(percent.AsFloat(), 12.5);
        TDCAddress check = FieldAddress(root, 3, DcValue(root, 3, 14).Words[2]);
        QVERIFY(check.IsBoolean());
        QVERIFY(check.AsBoolean());
        // A check box has no value as a number: it reads 0.0 even though it is set.
        QCOMPARE(check.AsFloat(), 0.0);
        TDCAddress date = FieldAddress(root, 3, DcValue(root, 3, 15).Words[2]);
        QVERIFY(date.IsDate());
        // The century and the year within it are separate marks: 20 and 24 make 2024.
        QCOMPARE(date.AsDateText(QStringLiteral("%D.%M.%C%Y")), QStringLiteral("29.02.2024"));
        TDCAddress amount = FieldAddress(root, 3, DcValue(root, 3, 12).Words[2]);
        QCOMPARE(amount.AsFloat(), 250.5);
        // The form allows instances 1 to 9, but the list holds just the three that were filled.
        QCOMPARE(amount.InstanceList(), std::vector<int>({1, 3, 4}));
        // Instance 7 is allowed by the form but was never filled; the address is then undefined
        // and reads as zero.
        TDCAddress missing = FieldAddress(root, 7, DcValue(root, 3, 12).Words[2]);
        QVERIFY(missing.IsUndefined());
        QCOMPARE(missing.AsFloat(), 0.0);
    }

    void providerValues()
    {
        auto app = TProtoPlatForm::Create<dctest::TestBaseApp>(true);
        TProtoRoot* root = app->OpenNewRoot();
        const int id = FillRoot(*root);
        TDcDataProviderItem item(QString::number(id));
        QVERIFY(item.Accepts(QStringLiteral("DC")));
        QVERIFY(!item.Accepts(QStringLiteral("FE")));
        QCOMPARE(item.ValueAsFloat(nullptr, nullptr, DataAddress(3, 13)), 12.5);
        QCOMPARE(item.ValueAsString(nullptr, nullptr, DataAddress(3, 13)), QStringLiteral("12,5"));
        // The set check box gives 0 as an integer and true as a boolean, so the kind of question
        // decides the answer.
        QCOMPARE(item.ValueAsInteger(nullptr, nullptr, DataAddress(3, 14)), 0);
        QVERIFY(item.ValueAsBoolean(nullptr, nullptr, DataAddress(3, 14)));
        QCOMPARE(item.ValueType(nullptr, nullptr, DataAddress(3, 15)), int(dvtDateTime));
        QCOMPARE(item.ValueAsFloat(nullptr, nullptr, DataAddress(7, 12)), 0.0);
        // The root answers the same, and the default instance of the page fills the address.
        TProviderDefaultList defaults(QString(), QStringLiteral("DC"));
        defaults.SetDefault(QStringLiteral("instance"), QStringLiteral("4"));
        // The address names instance 1, whose amount is 100, but in default mode the 4 from the
        // defaults wins and gives 30. The fixed address in the last check ignores that default.
        auto byDefault = DataAddress(1, 12);
        byDefault->SetInstanceMode(zpmDefault);
        QCOMPARE(root->ValueAsFloat(nullptr, &defaults, byDefault), 30.0);
        QCOMPARE(root->ValueAsFloat(nullptr, &defaults, DataAddress(3, 12)), 250.5);
    }

    void instanceLoopSortedByAmount()
    {
        auto app = TProtoPlatForm::Create<dctest::TestBaseApp>(true);
        TProtoRoot* root = app->OpenNewRoot();
        const int id = FillRoot(*root);
        auto loopAddress = DataAddress(1, 12);
        loopAddress->SetPage(0);
        std::shared_ptr<IZolAddressIterator> loop = root->GetLoopIterator(nullptr, nullptr, loopAddress);
        // The sort key and loop mode checked here are reached through the concrete type, so the
        // cast also proves which iterator the root has made.
        auto* dcLoop = dynamic_cast<TDcLoopIterator*>(loop.get());
        QVERIFY(dcLoop);
        QCOMPARE(dcLoop->LoopMode(), std::uint8_t(zlkInstances));
        auto amount = DataAddress(0, 12);
        amount->SetInstanceMode(zpmInLoop);
        TZolExprEval sort(QStringLiteral("GetFloatData('amount')"));
        sort.SetOnGetFloatData([&](const QString&, double) {
            // Apply writes the current instance of the loop into the address it is given. Working
            // on a clone leaves the original in loop mode for the next instance.
            TZolAddressRef copy = amount->Clone();
            loop->Apply(copy);
            return root->ValueAsFloat(nullptr, nullptr, copy);
        });
        // The loop gets a pointer, so the expression has to stay alive while the loop is walked,
        // and the order has to be set before the first key is read.
        loop->SetSort(&sort, dpsoDecreasing);
        QStringList keys;
        // The loop already stands on its first key, so the end is checked before reading, and Next
        // is called after each key.
        for (bool end = loop->Eof(); !end; loop->Next(), end = loop->Eof())
            keys << dcLoop->CurrentKey();
        // By amount this is 250.5, 100 and 30.
        QCOMPARE(keys, QStringList({"3", "1", "4"}));
        QCOMPARE(id, root->RootId());
    }

    void theStoredRootIsAskedWhileItIsOpen()
    {
        auto app = TProtoPlatForm::Create<dctest::TestBaseApp>(true);
        TProtoRoot* first = app->OpenNewRoot();
        const int firstId = FillRoot(*first);
        TProtoRoot* second = app->OpenNewRoot();
        DcSetFloat(DcValue(second->RootId(), 3, 12), 7);
        // Makes the second root the current one; its amount of 7 in the same field shows which
        // root has answered.
        SelectRootById(second->RootId());
        TDCAddress amount = FieldAddress(firstId, 3, DcValue(firstId, 3, 12).Words[2]);
        QCOMPARE(amount.AsFloat(), 250.5);
        // A clone keeps the root of the original.
        QCOMPARE(amount.Clone()->AsFloat(), 250.5);
        app->CloseRoot(firstId);
        // With its own root closed, the address falls back to the current root, which holds 7.
        QCOMPARE(amount.AsFloat(), 7.0);
    }

    // A band layout over the form: the instances sorted by their amounts, then the endless rows,
    // printed into a PDF file; a group that is not the current one prints its own values.
    void reportOverTheFormThroughPdf()
    {
        PdfDesktop desktop(false);
        RegisterReportData();
        auto app = TProtoPlatForm::Create<dctest::TestBaseApp>(true);
        const int first = FillRoot(*app->OpenNewRoot());
        AddEndlessRows(first, 3, {1200, 75.5});
        TProtoRoot* second = app->OpenNewRoot();
        DcSetFloat(DcValue(second->RootId(), 2, 12), 7);
        // The row brings instance 3 into being without an amount in field 12, which is why the
        // report of this root prints 0,00 for it after the 7,00 of instance 2.
        AddEndlessRows(second->RootId(), 3, {9});
        SelectRootById(second->RootId());

        // Instances come first by falling amount, then the rows of instance 3 in the order they
        // were added. The other root is selected meanwhile, so these values prove that the report
        // kept to its own.
        QCOMPARE(DcPrintedAmounts(DcReportText(first)),
                 QStringList({"250,50", "100,00", "30,00", "1 200,00", "75,50"}));
        QCOMPARE(DcPrintedAmounts(DcReportText(second->RootId())), QStringList({"7,00", "0,00", "9,00"}));
        UnregisterReportData();
    }

private:
    std::unique_ptr<DcAddressEnvironment> m_env;
};

VN_TEST_CLASS(TstDcFormAddresses);
#include "tst_DcFormAddresses.moc"
