/*
 * Checks how field values are converted, how a definition is resolved to a place in a form, and
 * how prefill data is fetched and applied, with doubles standing in for the forms engine and the
 * prefill service. One double answers value lookups from a table, another keeps form instances and
 * records writes, and a third collects messages and can fail at a chosen field. Before each test,
 * init builds fresh definitions and doubles and registers the definitions and the manager
 * globally; cleanup withdraws them before the objects go. A prefill test sets the download
 * function first, runs the fetch, and then compares messages, instances and writes.
 */
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnPrefillManager.h"
#include "altinn/AltinnPrefillXml.h"
#include "altinn/AltinnServices.h"
#include "altinn/VnAltinnManager.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "common/DataApiDouble.h"
#include "common/TestSupport.h"
#include "platform/soap/SoapTypes.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One value of the forms-engine double.
struct FieldsTestValue
{
    int fieldType = 9;
    // With value type 5 IsEmptyValue looks at the number, with other types at the text.
    int valueType = 256;
    double number = 0;
    QString text;
};

// The data API over a table of values named "form|instance|page|row|field".
class FieldsTestDataApi : public vntest::DataApiDouble
{
public:
    QMap<QString, FieldsTestValue> values;
    // Keys in the order they were first located. The position is handed out inside the value path
    // and is the way back to the value, so entries must keep their places while a path is in use.
    QStringList keys;
    // Writes are logged here as "key=value" and do not change the table, so a later read still
    // gives the old value.
    QStringList written;

    // Page and field are names and not numbers here, for example "RF1028|1|sid1|-1|F7".
    static QString Key(const QString& form, int instance, const QString& page, int row, const QString& field)
    {
        return QStringLiteral("%1|%2|%3|%4|%5").arg(form).arg(instance).arg(page).arg(row).arg(field);
    }
    bool LocateValueShort(int, const QString& form, int instance, const QString& page, int row, const QString& field,
                          const QString&, TDcValueInfo& info) override
    {
        const QString key = Key(form, instance, page, row, field);
        // An unknown key leaves info untouched, so the caller may use it only after true.
        if (!values.contains(key))
            return false;
        // A key located twice keeps its first position, so both paths lead to the same value.
        if (!keys.contains(key))
            keys << key;
        const FieldsTestValue& value = values[key];
        // The other methods read only the second word, the position in keys.
        info.Path.Words = {1, int32_t(keys.indexOf(key)), 0, instance, row};
        info.FieldType = uint8_t(value.fieldType);
        info.ValueType = uint16_t(value.valueType);
        info.Float = value.number;
        // The conversion cuts off decimals: 0.25 gives 0 here while Float keeps it.
        info.Integer = int64_t(value.number);
        info.Text = value.text;
        return true;
    }
    bool IsEmptyValue(const TValuePath& path) override
    {
        // The path must come from LocateValueShort, since its second word is used as an index
        // without a check.
        const FieldsTestValue& value = values[keys.at(path.Words[1])];
        return value.valueType == 5 ? value.number == 0 : value.text.isEmpty();
    }
    QString GetStringValue(const TValuePath& path) override { return values[keys.at(path.Words[1])].text; }
    bool SetText(const TValuePath& path, const QString& text) override
    {
        written << keys.at(path.Words[1]) + QStringLiteral("=") + text;
        return true;
    }
    bool SetFloat(const TValuePath& path, double number) override
    {
        // QString::number keeps six significant digits by default, so 1234567 would be logged as
        // "1.23457e+06".
        written << keys.at(path.Words[1]) + QStringLiteral("=") + QString::number(number);
        return true;
    }
};

// The forms engine's instances and pages as a table; writes of values are recorded.
class FieldsTestManager : public TVnAltinnManager
{
public:
    // Existing instance numbers by form name. Tests fill this before a run and compare it
    // afterwards to see what was created or deleted.
    QMap<QString, QSet<int>> instances;
    QSet<QString> hiddenPages;
    QStringList writes;
    QString archiveFolder;
    // Stands for the call to the service. It must be set before a fetch gets as far as
    // downloading, because calling an empty std::function throws.
    std::function<bool(TAltinnPrefillXml&)> download;

    QString GetArchiveFolder() const override { return archiveFolder; }
    QString GetDcRootId() const override { return QStringLiteral("1"); }
    QString GetOrgNo(const TAltinnDefSchemaXml*) const override { return QStringLiteral("910000001"); }
    QString GetDataSystemPassword() const override { return QStringLiteral("hemmelig"); }
    int GetFiscalYear() const override { return 2026; }
    int FirstFormInstance(const QString& form) override
    {
        // A QSet has no order, so the lowest number has to be searched for. A form without
        // instances gives 0, which is no valid instance number.
        const QSet<int>& numbers = instances[form];
        return numbers.isEmpty() ? 0 : *std::min_element(numbers.begin(), numbers.end());
    }
    int LastFormInstance(const QString& form) override
    {
        const QSet<int>& numbers = instances[form];
        return numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
    }
    int FreeFormInstance(const QString& form) override
    {
        // Gives the lowest unused number from 1 up: with 1, 2 and 4 taken the answer is 3.
        // Creating is a separate step, so two calls in a row give the same number.
        int number = 1;
        while (instances[form].contains(number))
            ++number;
        return number;
    }
    bool CreateFormInstance(const QString& form, int instance) override
    {
        instances[form].insert(instance);
        return true;
    }
    bool DeleteFormInstance(const QString& form, int instance) override { return instances[form].remove(instance); }
    bool FormInstanceExists(const QString& form, int instance) override
    {
        // An instance of 0 or less asks whether the form has any instance at all.
        return instance > 0 ? instances[form].contains(instance) : !instances[form].isEmpty();
    }
    bool FindFormPage(const QString& form, int page, bool& hidden) override
    {
        // Every page is found; only the hidden flag varies, through keys such as "RF1028-4".
        hidden = hiddenPages.contains(form + QLatin1Char('-') + QString::number(page));
        return true;
    }
    bool SetFieldValueAt(const QString& form, int instance, int page, int fieldNo, int row, const QString& value) override
    {
        // Gives form/instance/page/field/row=value, for example "RS0001/1/2/F5/1=10". Tests
        // compare the list as a whole, so the order of the writes counts too.
        writes << QStringLiteral("%1/%2/%3/F%4/%5=%6").arg(form).arg(instance).arg(page).arg(fieldNo).arg(row).arg(value);
        return true;
    }
    bool DownloadPrefill(TAltinnPrefillXml& prefill, int) override { return download(prefill); }
};

class FieldsTestPrefillManager : public TAltinnPrefillManager
{
public:
    using TAltinnPrefillManager::TAltinnPrefillManager;
    QStringList shown;
    int failAtField = 0; // the field (counted from 1) whose applying fails; 0 none

    void ApplyField(const TAltinnDataFieldXml& data, TAltinnDefFieldXml& field) override
    {
        // Counts down before the test: 14 reaches 0 on the fourteenth call, after thirteen fields
        // went through. A start of 0 becomes -1 on the first call and moves away from 0, so
        // nothing fails.
        if (--failAtField == 0)
            throw EAltinnPrefillException(QStringLiteral("Feltet kunne ikke fylles"));
        TAltinnPrefillManager::ApplyField(data, field);
    }

protected:
    // Both kinds of message go into one list with a prefix, so a test can tell an error from a
    // warning and see that nothing else was shown.
    void ShowError(const QString& text) override { shown << QStringLiteral("error: ") + text; }
    void ShowWarning(const QString& text) override { shown << QStringLiteral("warning: ") + text; }
};

// The definitions behind the expected values below. Navn has both an ordinary and a prefill field
// number, and Kode points to a custom form. Rad-grp-10 goes to page 2 of RS0001 with ten rows to
// an instance, and RS0001 is also the form to delete before prefill. Skjult-grp-20 lies on a page
// of its own, so a test can hide that page alone.
QString FieldsTestDefinitions()
{
    return QStringLiteral(R"(<AltinnDef Version="1">
  <Authority AuthorityId="SKD" Name="Skatteetaten">
    <Schema Form="RF1028" SchemaId="RF-1028" SchemaNo="890" SchemaVersion="2" Seres="True"
            PrefillForm="RF1028" PrefillPageNo="1" PrefillDeleteForms="RS0001">
      <Group Name="Selskap-grp-100" PageNo="1">
        <Field FieldNo="7" Name="Navn" Orid="100" PrefillFieldNo="3" />
        <Field Name="Kode" Orid="102" ErrorRefSource="Custom" CustomForm="RS0002" CustomPageNo="1" CustomFieldNo="4" />
      </Group>
      <Group Name="Rad-grp-10" MinCount="0" MaxCount="99" PrefillForm="RS0001" PrefillPageNo="2"
             PrefillInstance="New" PrefillStaticCount="10">
        <Field Name="Belop" Orid="11" PrefillFieldNo="5" />
      </Group>
      <Group Name="Skjult-grp-20" Form="RF1028" PageNo="4" MinCount="0" />
    </Schema>
  </Authority>
</AltinnDef>)");
}

// Makes form data with count repetitions of the group, worth 10, 20, 30 and so on, so a value
// tells which repetition it came from. A count of 0 gives a document without groups.
QString FieldsTestRows(int count)
{
    QString text = QStringLiteral("<melding dataFormatProvider=\"SERES\" dataFormatId=\"890\" dataFormatVersion=\"2\">");
    for (int r = 1; r <= count; ++r)
        text += QStringLiteral("<Rad-grp-10><Belop>%1</Belop></Rad-grp-10>").arg(r * 10);
    return text + QStringLiteral("</melding>");
}

// The prefill service's answer with one form task holding the form data.
std::unique_ptr<TRemotable> FieldsTestAnswer(bool found, const QString& formData)
{
    // The answer is built from the inside out: form, task, result. Each object is moved into its
    // holder and its pointer is empty afterwards, so its members must be set before the move.
    std::shared_ptr<IPreFillEUSExternalBasic> proxy = CreatePrefillProxy();
    std::unique_ptr<TRemotable> result = proxy->New(QStringLiteral("PrefillDataBEv2"));
    result->SetBoolean(QStringLiteral("PrefillDataFound"), found);
    std::unique_ptr<TRemotable> form = proxy->New(QStringLiteral("PrefillForm"));
    // This number stays 890 whatever the form data says. A test can therefore put another number
    // in the document alone.
    form->SetText(QStringLiteral("DataFormatID"), QStringLiteral("890"));
    form->SetText(QStringLiteral("FormDataXML"), formData);
    std::unique_ptr<TRemotable> task = proxy->New(QStringLiteral("PrefillFormTaskv2"));
    std::vector<TSoapValue> forms;
    forms.push_back(TSoapValue::OfObject(std::move(form)));
    task->Set(QStringLiteral("PreFillForms"), TSoapValue::OfItems(std::move(forms)));
    std::vector<TSoapValue> tasks;
    tasks.push_back(TSoapValue::OfObject(std::move(task)));
    result->Set(QStringLiteral("PreFillFormTaskBEList"), TSoapValue::OfItems(std::move(tasks)));
    return result;
}

// The field has no owner, so the rules under test see only what the test itself sets on it.
std::unique_ptr<TAltinnDefFieldXml> FieldsTestField(TAltinnDefFieldType type)
{
    auto field = std::make_unique<TAltinnDefFieldXml>();
    field->SetFieldType(type);
    return field;
}

} // namespace

class TstAltinnFields : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TAltinnDefXml> m_defs;
    std::unique_ptr<FieldsTestDataApi> m_api;
    // Borrowed: TAltinnManager takes the ownership in init, and the pointer is good until cleanup
    // sets the instance to null.
    FieldsTestManager* m_manager = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;

    // The orid must exist in schema 890, as the result is dereferenced without a check.
    TAltinnDefFieldXml& Field(int orid) { return *m_defs->FindFieldByOrid(orid, 890); }

private slots:
    void initTestCase()
    {
        RegisterAltinn();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void init()
    {
        m_defs = std::make_unique<TAltinnDefXml>();
        m_defs->LoadFromString(FieldsTestDefinitions());
        // Only a pointer is registered; m_defs keeps the ownership and must live until cleanup has
        // taken the registration back.
        SetAltinnDefinitions(m_defs.get());
        m_api = std::make_unique<FieldsTestDataApi>();
        // A new folder for each test keeps the archives apart; replacing the old object removes
        // the folder of the test before.
        m_dir = std::make_unique<QTemporaryDir>();
        auto manager = std::make_unique<FieldsTestManager>();
        manager->archiveFolder = m_dir->path();
        // The plain pointer is taken before the move, which leaves the local one empty.
        m_manager = manager.get();
        TAltinnManager::SetInstance(std::move(manager));
    }
    void cleanup()
    {
        // The manager and the registered definitions are withdrawn before m_defs is freed, so no
        // global pointer is left to a deleted tree.
        TAltinnManager::SetInstance(nullptr);
        SetAltinnDefinitions(nullptr);
        m_api.reset();
        m_defs.reset();
        // prefillPeriodMessage sets a fixed clock; without this reset the tests after it would run
        // on that date.
        vn::SetClock({});
    }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    // An expected result beginning with "!" is the text of the exception instead of a value.
    void valueRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("result");
        // The pattern allows no, one or two decimals, so a value keeps those it has. The row with
        // precision 2 and no pattern fills up with zeros instead.
        const QString upTo2 = QStringLiteral("-?[0-9]+(\\.[0-9]{0,2})?");
        QTest::newRow("decimal 12, 0-2") << int(aftDecimal) << upTo2 << 0 << 0 << 0 << "12" << "12";
        QTest::newRow("decimal 12.5, 0-2") << int(aftDecimal) << upTo2 << 0 << 0 << 0 << "12.5" << "12.5";
        QTest::newRow("decimal 12.25, 0-2") << int(aftDecimal) << upTo2 << 0 << 0 << 0 << "12.25" << "12.25";
        QTest::newRow("decimal 12, exactly 2") << int(aftDecimal) << "" << 2 << 0 << 0 << "12" << "12.00";
        QTest::newRow("integer too many digits") << int(aftInteger) << "" << 0 << 3 << 0 << "1234"
                                                 << "!Innholdet (1234) overskrider antall siffer (3)";
        // Three digits are allowed, and "-999" has four characters but three digits.
        QTest::newRow("integer sign is no digit") << int(aftInteger) << "" << 0 << 3 << 0 << "-999" << "-999";
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where ordinary
        // rounding would give 3 for the first.
        QTest::newRow("integer 2.5 to even") << int(aftInteger) << "" << 0 << 0 << 0 << "2.5" << "2";
        QTest::newRow("integer 3.5 to even") << int(aftInteger) << "" << 0 << 0 << 0 << "3.5" << "4";
        QTest::newRow("integer no number") << int(aftInteger) << "" << 0 << 0 << 0 << "12a"
                                           << "!Innholdet (12a) er et ugyldig tall, eller innholder ugyldige tegn!";
        // An ISO date loses its time of day; the day-first form in the next row is refused rather
        // than guessed at.
        QTest::newRow("date with time") << int(aftDate) << "" << 0 << 0 << 0 << "2021-03-05T10:11:12" << "2021-03-05";
        QTest::newRow("date day first") << int(aftDate) << "" << 0 << 0 << 0 << "05.03.2021"
                                        << "!Innholdet (05.03.2021) er ikke en gyldig dato!";
        QTest::newRow("string shorter than 5") << int(aftString) << "" << 0 << 0 << 5 << "abc"
                                               << "!Innholdet (abc) er kortere enn minimumslengde (5)";
        // The minimum length holds only for a value that is there, so an empty text passes a
        // minimum of 5.
        QTest::newRow("empty string passes") << int(aftString) << "" << 0 << 0 << 5 << "" << "";
        // Different spellings of a truth value come out as "True" or "False".
        QTest::newRow("boolean true") << int(aftBoolean) << "" << 0 << 0 << 0 << "true" << "True";
        QTest::newRow("boolean False") << int(aftBoolean) << "" << 0 << 0 << 0 << "False" << "False";
        QTest::newRow("boolean 1") << int(aftBoolean) << "" << 0 << 0 << 0 << "1" << "True";
        QTest::newRow("single 0") << int(aftSingle) << "" << 0 << 0 << 0 << "0" << "0";
        QTest::newRow("single negative") << int(aftSingle) << "" << 0 << 0 << 0 << "-2.5" << "-2.5";
        // The largest single-precision number is about 3.4e38. The message shows the number as
        // parsed and formatted again, hence "4e+38" for "4e38".
        QTest::newRow("single too large") << int(aftSingle) << "" << 0 << 0 << 0 << "4e38"
                                          << "!Innholdet (4e+38) er utenfor tillatte verdier.";
    }
    void valueRules()
    {
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(int, precision);
        QFETCH(int, digits);
        QFETCH(int, minLength);
        QFETCH(QString, value);
        QFETCH(QString, result);
        const std::unique_ptr<TAltinnDefFieldXml> owned = FieldsTestField(TAltinnDefFieldType(type));
        TAltinnDefFieldXml& field = *owned;
        field.SetFormat(format);
        field.SetPrecision(precision);
        field.SetDigits(digits);
        field.SetMinLength(minLength);
        if (result.startsWith(QLatin1Char('!'))) {
            // The mark is cut off before comparing. The return keeps the same value from being
            // converted again outside the guard, where its exception would end the test.
            QCOMPARE(vntest::RaisedText([&] { TAltinnManager::FormatFieldValue(field, value); }), result.mid(1));
            return;
        }
        QCOMPARE(TAltinnManager::FormatFieldValue(field, value), result);
    }

    void rangeMessage()
    {
        const std::unique_ptr<TAltinnDefFieldXml> owned = FieldsTestField(aftInteger);
        TAltinnDefFieldXml& field = *owned;
        // The limits are set as text, and both are named in the message, on a line of its own.
        field.SetMinValue(QStringLiteral("1"));
        field.SetMaxValue(QStringLiteral("10"));
        QCOMPARE(vntest::RaisedText([&] { TAltinnManager::FormatFieldValue(field, QStringLiteral("11")); }),
                 QStringLiteral("Innholdet (11) er utenfor tillatte verdier.\r\nMå være mellom 1 og 10"));
    }

    // Percent fields read as hundredths, text fields trimmed, identity numbers as digits.
    void readingValues_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<int>("valueType");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("percent") << 7 << 5 << 0.25 << "" << "25";
        // Blanks go at both ends only, and the line break inside becomes a single "\n".
        QTest::newRow("text") << 9 << 256 << 0.0 << "  Linje\r\nto  " << "Linje\nto";
        QTest::newRow("identity number") << 11 << 257 << 0.0 << "010170 12345" << "01017012345";
    }
    void readingValues()
    {
        QFETCH(int, fieldType);
        QFETCH(int, valueType);
        QFETCH(double, number);
        QFETCH(QString, text);
        // The value is stored under row -1 while the read below asks for row 0, and page 1 and
        // field 7 become "sid1" and "F7". A key built otherwise would not be found, and
        // GetFieldTextAt would give false.
        m_api->values[FieldsTestDataApi::Key(QStringLiteral("RF1028"), 1, QStringLiteral("sid1"), -1, QStringLiteral("F7"))] =
            {fieldType, valueType, number, text};
        QString read;
        QVERIFY(m_manager->GetFieldTextAt(QStringLiteral("RF1028"), 1, 1, 7, 0, read));
        QTEST(read, "read");
    }

    // The error-reference text points elsewhere; its last token needs no separator after it.
    void errorReferenceText()
    {
        m_manager->instances[QStringLiteral("RF1028")] = {1};
        // The reference is stored beside the field, under its name with a prefix. By its own
        // definition the field lies on page 1 of RF1028; the text leads to form RS0001, page 3,
        // instance 2 and field 12 instead.
        m_api->values[FieldsTestDataApi::Key(QStringLiteral("RF1028"), 1, QStringLiteral("sid1"), -1,
                                             QStringLiteral("AltinnErrorRef_F7"))] = {9, 256, 0, QStringLiteral("BRS0001 sid3.{MULT2}F12")};
        m_api->values[FieldsTestDataApi::Key(QStringLiteral("RS0001"), 2, QStringLiteral("sid3"), -1, QStringLiteral("F12"))] =
            {9, 256, 0, QStringLiteral("x")};
        QString form;
        int instance = 0, page = 0, fieldNo = 0, row = 0;
        QVERIFY(m_manager->FindFieldReference(Field(100), form, instance, page, fieldNo, row));
        QCOMPARE(QStringList({form, QString::number(instance), QString::number(page), QString::number(fieldNo)}),
                 QStringList({"RS0001", "2", "3", "12"}));
    }

    void customInstanceTakesTheCallers_data()
    {
        QTest::addColumn<int>("callerInstance");
        QTest::addColumn<int>("found");
        QTest::newRow("caller's instance") << 3 << 3;
        QTest::newRow("none passed: its own") << 0 << 2;
    }
    void customInstanceTakesTheCallers()
    {
        QFETCH(int, callerInstance);
        QFETCH(int, found);
        // The field's own instance is 2. Values exist in both 2 and 3, so the instance found
        // depends on which one is chosen and not on where a value happens to be.
        Field(102).SetInstance(2);
        for (int i : {2, 3})
            m_api->values[FieldsTestDataApi::Key(QStringLiteral("RS0002"), i, QStringLiteral("sid1"), -1, QStringLiteral("F4"))] =
                {9, 256, 0, QStringLiteral("v")};
        QString form;
        // The instance goes in as well as out: a number above 0 is the caller's choice, and 0
        // leaves it to the field.
        int instance = callerInstance, page = 0, fieldNo = 0, row = 0;
        QVERIFY(m_manager->FindFieldReference(Field(102), form, instance, page, fieldNo, row));
        QCOMPARE(form, QStringLiteral("RS0002"));
        QCOMPARE(instance, found);
    }

    void hiddenPageIsNotFound()
    {
        TAltinnDefGroupXml& group = *m_defs->FindSchemaByNo(890)->FindGroupByName(QStringLiteral("Skjult-grp-20"), false);
        // With this source the group is looked up by its ordinary form and page, RF1028 page 4.
        group.SetErrorRefSource(aersGeneral);
        m_manager->instances[QStringLiteral("RF1028")] = {1};
        QString form;
        int instance = 0, page = 0;
        // Found while the page is visible, so the failure below can come only from hiding it.
        QVERIFY(m_manager->FindGroupReference(group, form, instance, page));
        m_manager->hiddenPages.insert(QStringLiteral("RF1028-4"));
        QVERIFY(!m_manager->FindGroupReference(group, form, instance, page));
    }

    // 25 repetitions with "New" instances and 10 per instance, after the old rows were deleted;
    // the archive keeps the answer with the password masked.
    void prefillSpreadsRepetitions()
    {
        // Four old instances, while 25 rows need three. If the old ones were not deleted first,
        // number 4 would remain and new instances would take other numbers.
        m_manager->instances[QStringLiteral("RS0001")] = {1, 2, 3, 4};
        m_manager->download = [](TAltinnPrefillXml& prefill) {
            prefill.FillFromResult(*FieldsTestAnswer(true, FieldsTestRows(25)));
            return true;
        };
        FieldsTestPrefillManager prefill(*m_manager);
        QString form;
        int instance = 0;
        QVERIFY(prefill.FetchAndApplyPrefill(890, form, instance));
        QVERIFY2(prefill.shown.isEmpty(), qPrintable(prefill.shown.join(u'\n')));
        QCOMPARE(form, QStringLiteral("RF1028"));
        QCOMPARE(instance, 1);
        QCOMPARE(m_manager->instances[QStringLiteral("RS0001")], (QSet<int>{1, 2, 3}));
        QStringList expected;
        for (int r = 1; r <= 25; ++r)
            expected << QStringLiteral("RS0001/%1/2/F5/%2=%3").arg((r + 9) / 10).arg((r - 1) % 10 + 1).arg(r * 10);
        QCOMPARE(m_manager->writes, expected);

        std::unique_ptr<IZipFile> zip = CreateZipFile();
        // The archive lies in a folder named after the fiscal year, in a file named after the
        // organisation number; both come from the manager double.
        const QDir year(m_dir->filePath(QStringLiteral("2026")));
        zip->Open(year.filePath(QStringLiteral("910000001.aip")), false);
        zip->SetPassword(TAltinnManager::ArchivePassword());
        QByteArray text;
        // The entry is searched for by the end of its name, which leaves the folder part open. If
        // it is not there, text stays empty and the check for the masked password fails.
        for (int i = 0; i < zip->GetCount(); ++i) {
            if (zip->GetZipEntry(i).GetName().endsWith(QLatin1String("/Prefill.xml")))
                text = zip->ExtractIndexToBytes(i, 1 << 20);
        }
        QVERIFY(text.contains("DataSystemPassword=\"XXXXX\""));
        // This is the password the manager double hands out, so it must not appear anywhere in the
        // archived text.
        QVERIFY(!text.contains("hemmelig"));
    }

    // An answer whose schema has no definition changes no form.
    void failedPrefillLeavesTheForms()
    {
        m_manager->instances[QStringLiteral("RS0001")] = {1, 2, 3, 4};
        m_manager->download = [](TAltinnPrefillXml& prefill) {
            QString rows = FieldsTestRows(2);
            // The number is changed inside the form data only. The message names 999, which shows
            // that the definition is looked up by the number in the document.
            rows.replace(QStringLiteral("dataFormatId=\"890\""), QStringLiteral("dataFormatId=\"999\""));
            prefill.FillFromResult(*FieldsTestAnswer(true, rows));
            return true;
        };
        FieldsTestPrefillManager prefill(*m_manager);
        QString form;
        int instance = 0;
        QVERIFY(!prefill.FetchAndApplyPrefill(890, form, instance));
        QCOMPARE(prefill.shown, QStringList{"error: En feil oppsto under behandling av prefilldata: Definisjon for skjema 999 ikke funnet"});
        // The old instances are still there, so the definition must be found before the deletion
        // starts.
        QCOMPARE(m_manager->instances[QStringLiteral("RS0001")], (QSet<int>{1, 2, 3, 4}));
        QVERIFY(m_manager->writes.isEmpty());
    }

    // A failure halfway through the answer leaves the user's forms as they were: nothing deleted,
    // no instance made, no value written.
    void prefillFailingWhileApplyingLeavesTheForms()
    {
        m_manager->instances[QStringLiteral("RS0001")] = {1, 2, 3, 4};
        m_manager->download = [](TAltinnPrefillXml& prefill) {
            prefill.FillFromResult(*FieldsTestAnswer(true, FieldsTestRows(25)));
            return true;
        };
        FieldsTestPrefillManager prefill(*m_manager);
        // Each repetition has one field, so the failure comes at row 14, in the middle of the
        // second instance. Thirteen fields have been applied by then, yet none of them may show up
        // in writes.
        prefill.failAtField = 14;
        QString form;
        int instance = 0;
        QVERIFY(!prefill.FetchAndApplyPrefill(890, form, instance));
        QCOMPARE(prefill.shown, QStringList{"error: Feltet kunne ikke fylles"});
        QCOMPARE(m_manager->instances[QStringLiteral("RS0001")], (QSet<int>{1, 2, 3, 4}));
        QVERIFY(m_manager->writes.isEmpty());
    }

    void noPrefillData()
    {
        TPrefillStatus status = psNone;
        // Starts at a value no count can have, so the check for 0 also shows that the download
        // ran.
        int shipments = -1;
        m_manager->download = [&status, &shipments](TAltinnPrefillXml& prefill) {
            // The answer carries a complete form although it says that nothing was found. The flag
            // decides: the form is ignored and no shipment is made.
            prefill.FillFromResult(*FieldsTestAnswer(false, FieldsTestRows(1)));
            status = prefill.Status();
            shipments = prefill.ShipmentCount();
            return true;
        };
        FieldsTestPrefillManager prefill(*m_manager);
        QString form;
        int instance = 0;
        QVERIFY(!prefill.FetchAndApplyPrefill(890, form, instance));
        QCOMPARE(status, psNotFound);
        QCOMPARE(shipments, 0);
        // Finding nothing is told as a warning, but the fetch still returns false.
        QCOMPARE(prefill.shown, QStringList{"warning: Det ble ikke funnet prefilldata for denne klienten"});
    }

    void cdataWrappedFormData()
    {
        TAltinnPrefillXml plain, wrapped;
        plain.FillFromResult(*FieldsTestAnswer(true, FieldsTestRows(3)));
        // The form data may come wrapped in a CDATA section. The unwrapped answer with the same
        // rows serves as the measure, so the wrapping must leave no trace in the document.
        wrapped.FillFromResult(*FieldsTestAnswer(true, QStringLiteral("<![CDATA[") + FieldsTestRows(3) + QStringLiteral("]]>")));
        const TAltinnDataSchemaXml& data = wrapped.Shipment(0)->Schema(0)->FormData();
        QCOMPARE(data.CountGroupsNamed(QStringLiteral("Rad-grp-10")), 3);
        QCOMPARE(data.AsString(), plain.Shipment(0)->Schema(0)->FormData().AsString());
    }

    // The period open for prefill is where the authority's and the schema's overlap.
    void prefillPeriodMessage_data()
    {
        QTest::addColumn<QDate>("authorityStart");
        QTest::addColumn<QDate>("authorityEnd");
        QTest::addColumn<QDate>("schemaStart");
        QTest::addColumn<QDate>("schemaEnd");
        QTest::addColumn<QString>("message");
        // An invalid QDate means that the limit is not set.
        QTest::newRow("only an end") << QDate() << QDate() << QDate() << QDate(2026, 2, 28)
                                     << "Prefilldata er ikke tilgjengelig etter 28.02.2026!";
        QTest::newRow("earlier end of the two") << QDate() << QDate(2026, 1, 31) << QDate() << QDate(2026, 2, 28)
                                                << "Prefilldata er ikke tilgjengelig etter 31.01.2026!";
        QTest::newRow("later start of the two") << QDate(2026, 4, 1) << QDate() << QDate(2026, 5, 1) << QDate()
                                                << "Prefilldata er ikke tilgjengelig før 01.05.2026!";
        // The later start, 1 May over 1 April, and the earlier end, 30 September over 31 December,
        // give the period in the message.
        QTest::newRow("between") << QDate(2026, 4, 1) << QDate(2026, 9, 30) << QDate(2026, 5, 1) << QDate(2026, 12, 31)
                                 << "Prefilldata er kun tilgjengelig mellom 01.05.2026 og 30.09.2026!";
    }
    void prefillPeriodMessage()
    {
        QFETCH(QDate, authorityStart);
        QFETCH(QDate, authorityEnd);
        QFETCH(QDate, schemaStart);
        QFETCH(QDate, schemaEnd);
        // A limit that is not set is passed as the date value 0.
        const auto day = [](const QDate& date) { return date.isValid() ? vn::FromQDate(date) : TDateTime(0); };
        // 15 March 2026 lies outside the period of every row: after the ends in January and
        // February, before the starts in May.
        vn::SetClock([] { return QDateTime(QDate(2026, 3, 15), QTime(12, 0)); });
        TAltinnDefSchemaXml& schema = *m_defs->FindSchemaByNo(890);
        schema.GetAuthority()->SetPrefillPeriodStart(day(authorityStart));
        schema.GetAuthority()->SetPrefillPeriodEnd(day(authorityEnd));
        schema.SetPrefillPeriodStart(day(schemaStart));
        schema.SetPrefillPeriodEnd(day(schemaEnd));
        FieldsTestPrefillManager prefill(*m_manager);
        QString form;
        int instance = 0;
        // No download function is set in this test, so the period must be checked before the
        // service is asked.
        QVERIFY(!prefill.FetchAndApplyPrefill(890, form, instance));
        QFETCH(QString, message);
        QCOMPARE(prefill.shown, QStringList{QStringLiteral("error: ") + message});
    }
};

VN_TEST_CLASS(TstAltinnFields);
#include "tst_AltinnFields.moc"
