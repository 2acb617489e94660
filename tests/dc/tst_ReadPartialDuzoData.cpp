#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "dc/ReadPartialDuzoData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// A form that requires another and keeps its instance number in "MultNo".
const char* const kPartialSchema = R"(duzoschema 1
form A #1 instances 1-9 {
  requires { B }
  attribute MultNo #2 Int
  page 1 #10 { field 1 #11 Int value #12 }
}
form B #2 instances 1-9 {
  page 1 #10 { field 1 #11 Int value #12 }
}
)";

IDuzoAddressPtr PartialAt(const QString& textPath)
{
    TBinPathObj path;
    if (!path.SetFromText(textPath))
        return nullptr;
    return NewDuzoAddressFromBinPath(path, true);
}

double PartialNumber(const QString& textPath)
{
    IDuzoAddressPtr address = PartialAt(textPath);
    return address ? GetDoubleAt(address.get()) : -1;
}

} // namespace

// Form data taken over from another saved document: root 0 saves itself (instances 1 and 2 of A),
// root 1, which has instance 1 of A already, reads from that file.
class TstReadPartialDuzoData : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    QString DataFileCopy(const QString& name)
    {
        const QString copy = m_dir.filePath(name);
        QFile::remove(copy);
        QFile::copy(m_file, copy);
        return copy;
    }

private slots:
    void initTestCase() { vntest::UseBuildProgramDir(); }

    void init()
    {
        TRootIdManager::Reset();
        TDuzoInterface& session = GetDuzoInterface(0);
        DuzoInProcessCore(session)->LoadSchemaText(QString::fromLatin1(kPartialSchema));
        int source = -1;
        int target = -1;
        QVERIFY(TRootIdManager::CreateRoot(QString(), source) && TRootIdManager::CreateRoot(QString(), target));
        QCOMPARE((QList<int>{source, target}), (QList<int>{0, 1}));
        for (int inst : {1, 2})
            QVERIFY(TDuzoForms::CreateFormInstance(QString(), 0, u"A"_qs, inst));
        QVERIFY(SetDoubleAt(PartialAt(u"0 BA 1 sid1 F1 value"_qs).get(), 11));
        QVERIFY(SetDoubleAt(PartialAt(u"0 BA 2 sid1 F1 value"_qs).get(), 22));
        m_file = m_dir.filePath(u"saved.xml"_qs);
        QVERIFY(session.SaveRoot(0, u"2013.1"_qs, m_file));
        QVERIFY(TDuzoForms::CreateFormInstance(QString(), 1, u"A"_qs, 1));
        QVERIFY(SetDoubleAt(PartialAt(u"1 BA 1 sid1 F1 value"_qs).get(), 5));
    }
    void cleanup() { FreeDuzoInterface(); }

    void conversionQuestion_data()
    {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("asked");
        QTest::newRow("same version: no question") << u"2021.1"_qs << false << true << false;
        QTest::newRow("older, Yes") << u"2013.1"_qs << true << true << true;
        QTest::newRow("older, No") << u"2013.1"_qs << false << false << true;
        QTest::newRow("two-digit year is older") << u"98.4"_qs << true << true << true;
    }
    void conversionQuestion()
    {
        QFETCH(QString, fileVersion);
        QFETCH(bool, answer);
        bool asked = false;
        TReadPartialDuzoData reader(QString(), {}, {}, [&](const QString&) { return asked = true, answer; }, 1,
                                    QString(), u"2021.1"_qs, fileVersion);
        QTEST(reader.ConversionAccepted(), "accepted");
        QTEST(asked, "asked");
    }

    // The instance is taken over under a free number, with its values, "MultNo" and the forms it
    // requires; an older file runs both call-backs. A form already in the root touches nothing.
    void formIsTakenOver()
    {
        QStringList calls;
        {
            TReadPartialDuzoData reader(DataFileCopy(u"copy.xml"_qs), [&] { calls << u"read"_qs; },
                                        [&] { calls << u"success"_qs; }, {}, 1, QString(), u"2021.1"_qs,
                                        u"2013.1"_qs);
            int instance = 1;
            QVERIFY(!reader.ReadForm(u"A"_qs, instance)); // A 1 is there
            QVERIFY(calls.isEmpty());
            // The required form goes, so that the read must make it again.
            QVERIFY(TDuzoForms::DeleteFormInstance(QString(), 1, u"B"_qs, 1));
            instance = 2;
            QVERIFY(reader.ReadForm(u"A"_qs, instance));
            QCOMPARE(instance, 2);
            QCOMPARE(PartialNumber(u"1 BA 2 sid1 F1 value"_qs), 22.0);
            QCOMPARE(PartialNumber(u"1 BA 2 MultNo"_qs), 2.0);
            QVERIFY(TDuzoForms::FormExists(QString(), 1, u"B"_qs, 1));
            QCOMPARE(PartialNumber(u"1 BA 1 sid1 F1 value"_qs), 5.0);
            QCOMPARE(calls, (QStringList{u"read"_qs, u"success"_qs}));
            QCOMPARE(GetDuzoInterface().Flags() & (dsfCoreCreatesForms | dsfReadingOtherFile), 0);

            std::unique_ptr<TBinParamObj> value;
            QVERIFY(reader.ReadValue(reader.StoragePath(u"A"_qs, 1, 1, 1, -1), value));
            QVERIFY(value);
            QCOMPARE(value->GetAsInteger(), 11);
            QVERIFY(!reader.ReadValue(reader.StoragePath(u"A"_qs, 7, 1, 1, -1), value));
            QVERIFY(!value);
            QVERIFY(QFile::exists(reader.DataFile()));
        }
        // The data file went with the reader.
        QVERIFY(!QFile::exists(m_dir.filePath(u"copy.xml"_qs)));
    }

    // An instance number taken in the root gives the form the lowest free one; a read that is not
    // accepted, or a file without the form, creates nothing.
    void takenNumbersAndRefusals()
    {
        TReadPartialDuzoData same(DataFileCopy(u"same.xml"_qs), {}, {}, {}, 1, QString(), u"2013.1"_qs, u"2013.1"_qs);
        int instance = 0; // the file's first instance of A: 1, taken in root 1
        QVERIFY(same.ReadForm(u"A"_qs, instance));
        QCOMPARE(instance, 2);
        QCOMPARE(PartialNumber(u"1 BA 2 sid1 F1 value"_qs), 11.0);
        QCOMPARE(PartialNumber(u"1 BA 2 MultNo"_qs), 2.0);

        bool afterRead = false;
        TReadPartialDuzoData refused(DataFileCopy(u"refused.xml"_qs), [&] { afterRead = true; }, {},
                                     [](const QString&) { return false; }, 1, QString(), u"2021.1"_qs, u"2013.1"_qs);
        instance = 3;
        QVERIFY(!refused.ReadForm(u"A"_qs, instance));
        QVERIFY(!afterRead);
        QVERIFY(!TDuzoForms::FormExists(QString(), 1, u"A"_qs, 3));
        instance = 5;
        QVERIFY(!same.ReadForm(u"A"_qs, instance)); // not in the file
        QVERIFY(!TDuzoForms::FormExists(QString(), 1, u"A"_qs, 5));
    }
};

VN_TEST_CLASS(TstReadPartialDuzoData);
#include "tst_ReadPartialDuzoData.moc"
