#include "wordproc/WpReportCompiler.h"

#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/DgdStream.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/RtfDocument.h"
#include "docgen/RtfReader.h"
#include "docgen/XmlAddress.h"
#include "platform/FormatSettings.h"
#include "reports/data/DataProvider.h"
#include "reports/data/DataProviderItem.h"
#include "reports/data/NaZolAddress.h"
#include "reports/data/ReportDataLibrary.h"
#include "reports/data/ZolAddressIterator.h"
#include "reports/data/ZolAddressManager.h"
#include "System/Base/storage/ZipFile.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"

#include <QFile>
#include <QTextBlock>
#include <QtTest>

namespace {

const char* const kWpcNs = " xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\" xmlns:office=\"http://openoffice.org/2000/office\""
                           " xmlns:style=\"http://openoffice.org/2000/style\" xmlns:text=\"http://openoffice.org/2000/text\""
                           " xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"";

// The loop over the rows of a named list; the row being read is the iterator's.
class WpcRowIterator : public IZolAddressIterator
{
public:
    WpcRowIterator(int rows, TZolAddressRef address) : m_rows(rows), m_address(std::move(address)) {}
    void Next() override { ++row; }
    bool Eof() override { return row >= m_rows; }
    void SetSort(TZolExprEval*, TDataProviderSortOrder) override {}
    void SetFilter(TZolExprEval*) override {}
    QString GetLoopPageId() override { return QString(); }
    TZolAddressRef GetLoopAddress() override { return m_address; }
    void Apply(const TZolAddressRef&) override {}
    int row = 0;

private:
    int m_rows;
    TZolAddressRef m_address;
};

// "Resultat" is a number, "Rader" a loop of three rows and "Rad" the name of the current row.
class WpcValues : public IDataProviderItem
{
public:
    TObject* GetObject() override { return nullptr; }
    bool InitSectionData(const QString&) override { return false; }
    bool DoneSectionData(const QString&) override { return false; }
    bool Accepts(const QString& kind) override { return kind == kNaAddressKind; }
    int ValueType(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        const QString name = NameOf(address);
        return name == QLatin1String("Resultat") ? dvtFloat : name == QLatin1String("Rad") ? dvtString : dvtNone;
    }
    bool ValueAsBoolean(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef&) override { return false; }
    int ValueAsInteger(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef&) override { return 0; }
    double ValueAsFloat(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        return NameOf(address) == QLatin1String("Resultat") ? 1234567.891 : 0.0;
    }
    QString ValueAsString(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        return NameOf(address) == QLatin1String("Rad") && loop ? QStringLiteral("Rad %1").arg(loop->row + 1) : QString();
    }
    double ValueAsDateTime(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef&) override { return 0; }
    bool AnythingIn(TLoopIteratorStack*, TProviderDefaultList*, bool, const TZolAddressRef&) override { return true; }
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack*, TProviderDefaultList*,
                                                         const TZolAddressRef& address) override
    {
        loop = std::make_shared<WpcRowIterator>(3, address);
        return loop;
    }
    std::shared_ptr<WpcRowIterator> loop;

private:
    static QString NameOf(const TZolAddressRef& address)
    {
        const auto* named = dynamic_cast<const TNaZolAddress*>(address.get());
        return named ? named->Name() : QString();
    }
};

QString WpcAddressXml(const QString& name, const QString& named)
{
    TXMLAddress address;
    address.Name = name;
    address.Kind = akCA;
    auto target = std::make_shared<TNaZolAddress>();
    target->SetName(named);
    address.Address = target;
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("x"));
    address.WriteXML(root);
    return root.FirstChild().ToString();
}

// A generator document with a result line, a loop of rows and a page number.
QString WpcDocumentXml()
{
    const QString addresses = WpcAddressXml(QStringLiteral("res"), QStringLiteral("Resultat")) +
                              WpcAddressXml(QStringLiteral("rows"), QStringLiteral("Rader")) +
                              WpcAddressXml(QStringLiteral("row"), QStringLiteral("Rad"));
    const QString text =
        QStringLiteral("<text:p text:style-name=\"Normal tekst\">Resultat <addr-fld addr-ref=\"res\"/></text:p>"
                       "<sec loop-addr-ref=\"[rows]\"><text:p text:style-name=\"Normal tekst\">Rad: "
                       "<addr-fld addr-ref=\"row\"/></text:p></sec>"
                       "<text:p text:style-name=\"Normal tekst\">Side <pageno-fld format=\"1\"/></text:p>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tkab:document%1 tkab:name=\"Report\" "
                          "tkab:version=\"1.0\" tkab:dgd-version=\"6\"><tkab:documentdata/>"
                          "<tkab:node tkab:id=\"{11111111-2222-3333-4444-555555555555}\" tkab:name=\"Text\" "
                          "tkab:version=\"1.0\" tkab:node_kind=\"text\"><tkab:content><special-field-addresses>%2"
                          "</special-field-addresses><special-field-formats/><office:automatic-styles/>"
                          "<tkab:text-frame>%3</tkab:text-frame></tkab:content></tkab:node></tkab:document>")
        .arg(QLatin1String(kWpcNs), addresses, text);
}

QStringList WpcParagraphs(const QTextDocument& document)
{
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs;
}

} // namespace

class TstWpReportCompiler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterReportData();
        RegisterDocgen();
        vn::FormatSettings::SetCurrentLcid(1044);
    }
    void cleanupTestCase() { UnregisterReportData(); }

    void generatorDocumentUpdatesIntoRtf()
    {
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(5); };
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        model.Kind = 4;
        model.Title = QStringLiteral("Rapport");
        WriteZipEntries(model.SourceFile(), {{QStringLiteral("DGD.XML"), WpcDocumentXml().toUtf8()}});
        auto values = std::make_shared<WpcValues>();
        TDataProviderEventList events;
        events.Add([values](IDataProvider* provider, int) { provider->RegisterItemProvider(QString(), values); });

        QVERIFY(model.Update(&events));
        QCOMPARE(messages->shown, QStringList());
        QVERIFY(model.IdInfo.Compiled);
        const QByteArray rtf = vntest::FileBytes(model.ResultFile());
        TRtfDocument document;
        ReadRtf(rtf, document);
        const QStringList paragraphs = WpcParagraphs(document.Body());
        QCOMPARE(paragraphs.value(0), QStringLiteral("Resultat 1\u00A0234\u00A0567,89"));
        QCOMPARE(paragraphs.filter(QStringLiteral("Rad: ")),
                 (QStringList{QStringLiteral("Rad: Rad 1"), QStringLiteral("Rad: Rad 2"), QStringLiteral("Rad: Rad 3")}));
        QVERIFY(rtf.contains("{\\field{\\*\\fldinst {PAGE}}"));

        // Opened for editing by hand after the update: not updated again.
        model.IdInfo.AllowEditing = true;
        QVERIFY(vntest::WriteFileBytes(model.ResultFile(), QByteArray("hand edited")));
        QVERIFY(model.Update(&events));
        QCOMPARE(vntest::FileBytes(model.ResultFile()), QByteArray("hand edited"));
        SetMessageHandler(nullptr);
        manager->Close();
    }
};

VN_TEST_CLASS(TstWpReportCompiler);
#include "tst_WpReportCompiler.moc"
