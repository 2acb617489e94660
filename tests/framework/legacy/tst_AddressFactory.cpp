/*
 * Checks how a shared registry of address factories passes a request along its list, and how
 * legacy dates turn into text. Two small factories feed the registry: one leaves the numeric
 * requests to its base class, the other answers them with a NumberAddress that carries the field
 * number back to the test. The registry is one object for the whole process, so it is emptied
 * before and after each test. The date rows need the shared date rules, which are loaded before
 * formatting.
 */
#include "System/Base/DateRules.h"
#include "common/TestSupport.h"
#include "framework/legacy/AddressFactory.h"
#include "framework/legacy/LegacyDate.h"

#include <QTest>

namespace {

// An address that only remembers the numbers it was made from.
class NumberAddress : public TBaseAddress
{
public:
    NumberAddress(QString kind, std::int32_t field) : kind(std::move(kind)), field(field) {}
    void SetRow(int value) override { row = value; }
    int GetRow() const override { return row; }
    bool HasValue() override { return false; }
    bool IsBoolean() override { return false; }
    bool IsText() override { return false; }
    bool IsNumber() override { return true; }
    bool IsUndefined() override { return true; }
    bool IsDate() override { return false; }
    double AsFloat() override { return 0; }
    QString AsText() override { return QString(); }
    QString AsMemo() override { return QString(); }
    int MaxTextLength() override { return kMaxTextLength; }
    QString AsDateText(const QString&) override { return QString(); }
    bool AsBoolean() override { return false; }
    QString BoolText(const QString& text) override { return text; }
    bool IsEndless() override { return false; }
    int RowCount() override { return 0; }
    int FirstRow() override { return -1; }
    std::vector<int> InstanceList() override { return {}; }
    std::unique_ptr<TBaseAddress> Clone() const override { return std::make_unique<NumberAddress>(kind, field); }
    bool IsValid() override { return true; }
    bool GetUseInstance() const override { return false; }
    void SetInstance(int) override {}
    int GetInstance() const override { return 0; }

    QString kind;
    std::int32_t field;
    int row = 0;
};

// The forms-engine layer's factory: it makes addresses only from elements, so it declines every
// numeric request.
class DcFactory : public TBaseAddressFactory
{
public:
    // Only the element request is overridden. The numeric requests, SelectModule and CurrentModule
    // fall to the base class, whose answers must let the registry go on to the next factory.
    std::unique_ptr<TBaseAddress> CreateFromElement(const vn::XmlNode&) override { return nullptr; }
};

// The older-form layer's factory over a root with modules 1 and 2; module 3 cannot be made current.
class FeFactory : public TBaseAddressFactory
{
public:
    std::unique_ptr<TBaseAddress> CreateFromElement(const vn::XmlNode&) override { return nullptr; }
    // Accepts whatever numbers come in and keeps only the field, so kind and field together show
    // which factory made the address and that the fourth argument arrived unchanged.
    std::unique_ptr<TBaseAddress> CreateAddress(std::uint8_t, std::uint8_t, bool, std::int32_t field,
                                                std::uint16_t) override
    {
        return std::make_unique<NumberAddress>(QStringLiteral("FE"), field);
    }
    bool SelectModule(std::int32_t root, std::uint8_t module) override
    {
        // The root is switched before the module is checked, so the old one is kept to be put
        // back. With root 5 current, SelectModule(9, 3) sets 9, finds 3 above 2 and returns to 5,
        // while currentModule is left as it was.
        const int previousRoot = currentRoot;
        currentRoot = root;
        if (module > 2) {
            currentRoot = previousRoot;
            return false;
        }
        currentModule = module;
        return true;
    }
    // Ignores the root and reports the module of the last successful SelectModule, or 0 before the
    // first one.
    bool CurrentModule(std::int32_t, std::uint8_t& module) override
    {
        module = currentModule;
        return true;
    }
    int currentRoot = 1;
    std::uint8_t currentModule = 0;
};

} // namespace

class TstAddressFactory : public QObject
{
    Q_OBJECT
private slots:
    // Other classes of the executable may have registered factories before this one.
    void init() { RegAddressFactories().Clear(); }
    // Factories added here would otherwise go on answering in test classes that run later in the
    // same executable.
    void cleanup() { RegAddressFactories().Clear(); }

    void withoutFactoriesNothingAnswers()
    {
        TRegAddressFactoryList& registry = RegAddressFactories();
        // Registration and lookup reach the list through separate calls, so both must get the same
        // object.
        QCOMPARE(&RegAddressFactories(), &registry);
        QVERIFY(!registry.CreateAddress(1, 1, true, 5, 1));
        QVERIFY(!registry.SelectModule(-1, 1));
        // 77 is set beforehand to show that a request nobody answers leaves the output argument
        // alone.
        std::uint8_t module = 77;
        QVERIFY(!registry.CurrentModule(-1, module));
        QCOMPARE(module, std::uint8_t(77));
    }

    // The forms-engine factory comes first and declines; the older-form factory answers all three.
    void theFirstFactoryThatAnswersWins()
    {
        TRegAddressFactoryList& registry = RegAddressFactories();
        registry.Add(std::make_unique<DcFactory>());
        auto fe = std::make_unique<FeFactory>();
        // The pointer is taken before ownership moves to the registry. It stays usable until the
        // registry is cleared.
        FeFactory* feFactory = fe.get();
        registry.Add(std::move(fe));
        QCOMPARE(registry.Count(), 2);

        std::unique_ptr<TBaseAddress> address = registry.CreateAddress(2, 3, true, 41, 1);
        auto* made = dynamic_cast<NumberAddress*>(address.get());
        QVERIFY(made);
        QCOMPARE(made->kind, QStringLiteral("FE"));
        QCOMPARE(made->field, 41);

        QVERIFY(registry.SelectModule(5, 2));
        std::uint8_t module = 0;
        QVERIFY(registry.CurrentModule(5, module));
        QCOMPARE(module, std::uint8_t(2));

        // A module the root cannot make current: false, and the root current before stays so.
        QVERIFY(!registry.SelectModule(9, 3));
        // Read straight from the factory, because its CurrentModule ignores the root argument and
        // could not show that root 9 was undone.
        QCOMPARE(feFactory->currentRoot, 5);
        QVERIFY(registry.CurrentModule(5, module));
        QCOMPARE(module, std::uint8_t(2));
    }

    // All zeros means no date, and 29 February 2023 does not exist because 2023 is not a leap
    // year. Both must give empty text, not an error.
    void legacyDates_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rule 1") << 2024 << 2 << 9 << 1 << "09.02.2024";
        QTest::newRow("no date") << 0 << 0 << 0 << 1 << "";
        QTest::newRow("no such day") << 2023 << 2 << 29 << 1 << "";
    }
    void legacyDates()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, rule);
        QFETCH(QString, expected);
        // The expected text depends on these rules: under locale 1044, rule 1 writes
        // day.month.year with two-digit day and month, so 2024, 2, 9 becomes 09.02.2024.
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        const TLegacyDate date{std::uint16_t(year), std::uint16_t(month), std::uint16_t(day)};
        QCOMPARE(FormatLegacyDate(date, rule), expected);
        // The stored form carries the same date.
        const TLegacyDate stored = TLegacyDate::FromStored(date.ToStored());
        QCOMPARE(FormatLegacyDate(stored, rule), expected);
    }
};

VN_TEST_CLASS(TstAddressFactory);
#include "tst_AddressFactory.moc"
