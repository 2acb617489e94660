#include "docgen/WpAttributes.h"
#include "docgen/WpSettings.h"

#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QtTest>

namespace {

// Carries nothing but its id: loading ignores the data and saving returns no value.
class WpTestAttribute : public IWordProcessorAttribute
{
public:
    explicit WpTestAttribute(QString id) : m_id(std::move(id)) {}
    QString GetId() const override { return m_id; }
    void LoadFromStream(const QByteArray&) override {}
    std::optional<QByteArray> SaveToStream() const override { return std::nullopt; }

private:
    QString m_id;
};

class WpTestCreator : public IWordProcessorAttributeCreator
{
public:
    // Passes the requested id on to the attribute, so a test can see which id reached the creator.
    std::shared_ptr<IWordProcessorAttribute> CreateAttribute(const QString& id) override
    {
        return std::make_shared<WpTestAttribute>(id);
    }
};

const QString kWpBuilderId = QStringLiteral("{B2DE6FE0-1791-4FE1-BA97-FF70A87C6DE3}");

} // namespace

class TstWpSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, also after a failed one, so no registration or
    // factory is carried over.
    void cleanup() { FreeWordProcessorAttributeFactory(); }

    void attributesComeFromTheirRegisteredCreator()
    {
        // With nothing registered the result is null, not an error.
        QVERIFY(!CreateAttribute(kWpBuilderId));
        RegisterCreator(kWpBuilderId, std::make_shared<WpTestCreator>());
        QCOMPARE(CreateAttribute(kWpBuilderId)->GetId(), kWpBuilderId);
        // Ids are matched with regard to case, so the lower-case form finds no creator.
        QVERIFY(!CreateAttribute(kWpBuilderId.toLower()));
        QCOMPARE(vntest::RaisedText([] { RegisterCreator(kWpBuilderId, std::make_shared<WpTestCreator>()); }),
                 "TWordProcessorAttributeFactory.RegisterCreator: Id \"" + kWpBuilderId + "\" already registred.");
        // After unregistering, the id is free again and the same registration that just raised an
        // error succeeds, leaving one creator.
        UnregisterCreator(kWpBuilderId);
        RegisterCreator(kWpBuilderId, std::make_shared<WpTestCreator>());
        QCOMPARE(GetFactory().Creators.size(), size_t(1));
        // GetFactory has already made the single instance, so constructing another must raise.
        QCOMPARE(vntest::RaisedText([] { TWordProcessorAttributeFactory second; }),
                 QStringLiteral("TWordProcessorAttributeFactory.Create: Should not be called twice."));
    }

    void watermarkColourIsLightened_data()
    {
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("lightened");
        // Each component is raised by 27 and capped at 255: 221 becomes 248, while 240 would reach
        // 267 and stops at 255. The fixed blue of 0 becomes 27.
        QTest::newRow("default grey") << 221 << 248;
        QTest::newRow("capped") << 240 << 255;
    }
    void watermarkColourIsLightened()
    {
        QFETCH(int, component);
        TWPWatermark watermark;
        QCOMPARE(watermark.Font.family(), QStringLiteral("Arial"));
        QCOMPARE(watermark.Font.pointSize(), 120);
        watermark.FontColor = QColor(component, 221, 0);
        const QColor color = watermark.GetWatermarkColor();
        QTEST(color.red(), "lightened");
        QCOMPARE(color.green(), 248);
        QCOMPARE(color.blue(), 27);
    }

    void settingsAnswerWithoutHandlers()
    {
        TWordProcessorModelManagerSettings settings;
        // Until a separator is set, the one from the current format settings is returned.
        QCOMPARE(settings.GetDecimalSeparator(), vn::FormatSettings::Current().DecimalSeparator);
        settings.DecimalSeparator = u'.';
        QCOMPARE(settings.GetDecimalSeparator(), QChar(u'.'));
        settings.HeaderFieldTable = {{QStringLiteral("Kari"), QStringLiteral("NAVN")}};
        // Row first, then column. The table has one row, so rows -1 and 1 are outside it and give
        // an empty string.
        QCOMPARE(settings.GetHeaderField(0, 1), QStringLiteral("NAVN"));
        QCOMPARE(settings.GetHeaderField(-1, 0), QString());
        QCOMPARE(settings.GetHeaderField(1, 0), QString());
        QByteArray buffer;
        // A missing handler has a different effect for each call: reading an old document
        // succeeds, restoring from a template is denied, and asking for the root id raises an
        // error.
        QVERIFY(settings.DoReadOldDocument(nullptr, QByteArray(), buffer));
        QVERIFY(!settings.DoCanRestoreDocumentFromTemplate(nullptr));
        QCOMPARE(vntest::RaisedText([&] { settings.DoOnGetDuzoRootId(nullptr); }),
                 QStringLiteral("Error OnGetDuzoRootId is not assigned in "
                                "TWordProcessorModelManagerSettings.DoOnGetDuzoRootId"));
        int fired = 0;
        settings.OnPreCompile = [&](TWpModel*, const QString&) { ++fired; };
        // An empty string does not reach the handler, so two calls count as one.
        settings.DoPreCompile(nullptr, QString());
        settings.DoPreCompile(nullptr, QStringLiteral("x"));
        QCOMPARE(fired, 1);
    }

    void viewOptionsCloneWithTheirHandlers()
    {
        TWordProcessorViewOptions options;
        QVERIFY(options.IsPrintingDisabled());
        options.OnIsPrintingDisabled = [](bool& disabled) { disabled = false; };
        options.ShowStructure = true;
        const auto clone = options.Clone();
        // Printing is disabled by default, so the false here can only come from the handler copied
        // into the clone.
        QVERIFY(!clone->IsPrintingDisabled());
        QVERIFY(clone->ShowStructure);
        TWordProcessorViewOptions other;
        // The handler plays no part in SameAs: this object was given none and still equals
        // options, until OwnToolbar differs.
        QVERIFY(other.SameAs(options));
        other.OwnToolbar = true;
        QVERIFY(!other.SameAs(options));
    }
};

VN_TEST_CLASS(TstWpSettings);
#include "tst_WpSettings.moc"
