#include "NoteTableTestSupport.h"
#include "group/Broadcast.h"
#include "group/VnConsolidatedDataXml.h"
#include "System/Base/FieldNoteList.h"
#include "platform/FormatSettings.h"

#include <QTest>

using namespace notetabletest;

namespace {

QString LinkedId(TConsolidatedDataVantrolNoteXml* note, int link)
{
    TConsolidatedDataNoteXml* linked = note->GetDaughterNote(link)->Note();
    return linked ? linked->Id() : QStringLiteral("-");
}

QString LinksOf(TConsolidatedDataVantrolNoteXml* note)
{
    QStringList ids;
    for (int j = 0; j < note->DaughterNoteCount(); ++j)
        ids << LinkedId(note, j) + (note->GetDaughterNote(j)->ManuallyMatched() ? QStringLiteral("!") : QString());
    return ids.join(u' ');
}

QString AmountsOf(const TConsolidatedDataVantrolNoteFieldXml* field)
{
    QStringList parts;
    for (int i = 0; i < field->CompanyAmountCount(); ++i)
        parts << QString::number(field->GetCompanyAmount(i), 'f', 0);
    return parts.join(u' ') + QStringLiteral(" | %1 = %2").arg(field->Elimination(), 0, 'f', 0).arg(field->GetAmount() / 10000);
}

} // namespace

class TstNoteTableManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        vn::FormatSettings::SetCurrentLcid(1044);
        RegisterNoteTableClasses();
    }

    void exampleLinksAndAmounts()
    {
        ExampleGroup group;
        QCOMPARE(group.manager->NoteCount(), 2);
        // A's note links by name (its number differs), B's note 5 by number, B's note 6 stays out;
        // the cash-flow note takes A's cash-flow note whatever its number and name.
        QCOMPARE(LinksOf(group.Note(QStringLiteral("P5"))), QStringLiteral("A4 B5"));
        QCOMPARE(LinksOf(group.Note(QStringLiteral("P20"))), QStringLiteral("A3 -"));
        QVERIFY(!group.Note(QStringLiteral("P5"))->FindField(13, -1, true));
        group.Field(10)->SetElimination(-100000);
        QCOMPARE(AmountsOf(group.Field(10)), QStringLiteral("1000000 400000 200000 | -100000 = 1500000"));
        QCOMPARE(AmountsOf(group.Field(11)), QStringLiteral("250000 60000 0 | 0 = 310000"));
        QCOMPARE(AmountsOf(group.Field(12)), QStringLiteral("0 -30000 | 0 = -30000"));
        const QString stored = QString::fromLatin1(Saved(*group.manager));
        QVERIFY2(stored.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")), qPrintable(stored));
        QVERIFY2(stored.contains(QStringLiteral("CompanyAmounts=\"1000000.00;400000.00;200000.00\" "
                                                "Elimination=\"-100000.00\">1500000</VantrolNoteField>")),
                 qPrintable(stored));
        QVERIFY2(stored.contains(QStringLiteral("<ConsolidatedDataVantrolDaughterNote CompanyId=\"900000003\" Id=\"B5\" "
                                               "ManuallyMatched=\"False\" NoteId=\"B5\" />")),
                 qPrintable(stored));
        // The group's consolidated data hands the group notes on.
        QBuffer exported;
        exported.open(QIODevice::WriteOnly);
        WriteGroupConsolidatedData(group.root.get(), exported);
        QVERIFY(exported.data().contains("<VantrolNote Id=\"P5\""));
    }

    void savedNotesReadBackEqual()
    {
        ExampleGroup group;
        group.Field(10)->SetElimination(-100000);
        group.Field(10)->FieldNote().SetComment(QStringLiteral("Internt salg"));
        group.Note(QStringLiteral("P5"))->GetDaughterNote(1)->SetNote(group.b->FindNote(QStringLiteral("B6")));
        group.Note(QStringLiteral("P5"))->GetDaughterNote(1)->SetManuallyMatched(true);
        const QByteArray stored = Saved(*group.manager);

        ExampleGroup reopened;
        Load(*reopened.manager, stored);
        QCOMPARE(Saved(*reopened.manager), stored);
        TConsolidatedDataVantrolNoteXml* note = reopened.Note(QStringLiteral("P5"));
        QCOMPARE(note->CompanyNote(), reopened.parent->FindNote(QStringLiteral("P5")));
        QCOMPARE(note->GetDaughterNote(1)->Note(), reopened.b->FindNote(QStringLiteral("B6")));
        QCOMPARE(note->GetDaughterNote(1)->Company(), reopened.b);
        QCOMPARE(reopened.Field(10)->FieldNote().Comment(), QStringLiteral("Internt salg"));
        // A manual link is kept by the next rebuild, and the amounts follow it.
        reopened.manager->Rebuild();
        QCOMPARE(LinksOf(reopened.Note(QStringLiteral("P5"))), QStringLiteral("A4 B6!"));
        QCOMPARE(AmountsOf(reopened.Field(10)), QStringLiteral("1000000 400000 50000 | -100000 = 1350000"));
    }

    // References the file names but the group lacks stay empty; the next rebuild replaces them.
    void readingUnresolvedReferences()
    {
        ExampleGroup group;
        QByteArray stored = Saved(*group.manager);
        stored.replace("Id=\"P5\"", "Id=\"P9\"");
        auto lone = std::make_unique<TVnRoot>();
        TNoNoteManager* loneManager = ManagerOf(*lone);
        AddCompany(*lone, QStringLiteral("900000001"), QStringLiteral("Mor"), true, ParentNotes());
        AddCompany(*lone, QStringLiteral("900000002"), QStringLiteral("A"), false, NotesOfA());
        Load(*loneManager, stored);
        auto* unknown = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(loneManager->NoteList().FindNote(QStringLiteral("P9")));
        QVERIFY(unknown);
        QVERIFY(!unknown->CompanyNote());
        QCOMPARE(unknown->GetDaughterNote(0)->Note(), lone->GetCompanyList()->GetChildCompany(0)->FindNote(QStringLiteral("A4")));
        QVERIFY(!unknown->GetDaughterNote(1)->Company());
        loneManager->Rebuild();
        QVERIFY(!loneManager->NoteList().FindNote(QStringLiteral("P9")));
        QCOMPARE(loneManager->NoteCount(), 2);

        auto orphan = std::make_unique<TVnRoot>();
        Load(*ManagerOf(*orphan), stored);
        QCOMPARE(ManagerOf(*orphan)->NoteCount(), 2);
        ManagerOf(*orphan)->Rebuild();
        QCOMPARE(ManagerOf(*orphan)->NoteCount(), 2);
    }

    void companyChanges()
    {
        ExampleGroup group;
        group.Field(10)->SetElimination(-100000);
        group.Field(10)->FieldNote().SetComment(QStringLiteral("Internt salg"));
        group.Field(12)->SetElimination(5);
        AddCompany(*group.root, QStringLiteral("900000004"), QStringLiteral("C"), false,
                   QStringLiteral("<Note Id=\"C1\" NoteId=\"VDM\" NoteNumber=\"5\"><Field FieldNo=\"10\">7</Field></Note>"));
        QCOMPARE(LinksOf(group.Note(QStringLiteral("P5"))), QStringLiteral("A4 B5 C1"));
        QCOMPARE(AmountsOf(group.Field(10)), QStringLiteral("1000000 400000 200000 7 | -100000 = 1500007"));
        QCOMPARE(group.Field(10)->FieldNote().Comment(), QStringLiteral("Internt salg"));
        QCOMPARE(group.Field(12)->Elimination(), 5.0);

        TbcNewPeriodRec period;
        period.Kind = 1;
        group.root->Broadcast()->Notify(kbcNewPeriod, &period);
        QCOMPARE(AmountsOf(group.Field(10)), QStringLiteral("0 0 0 0 | 0 = 0"));
        QCOMPARE(LinksOf(group.Note(QStringLiteral("P5"))), QStringLiteral("A4 B5 C1"));
        QCOMPARE(group.Field(10)->FieldNote().Comment(), QStringLiteral("Internt salg"));

        group.manager->Rebuild();
        group.root->GetCompanyList()->RemoveOwnedCompany(QStringLiteral("900000003"));
        for (const char* id : {"P5", "P20"}) {
            TConsolidatedDataVantrolNoteXml* note = group.Note(QString::fromLatin1(id));
            QCOMPARE(note->DaughterNoteCount(), 2);
            QCOMPARE(note->GetDaughterNote(1)->CompanyId(), QStringLiteral("900000004"));
        }
        QCOMPARE(AmountsOf(group.Field(10)), QStringLiteral("1000000 400000 7 | 0 = 1400007"));
    }

    // Unique entries of subsidiaries are rows of their own, numbered after the parent's; a reset
    // of the manual links builds them once.
    void uniqueFieldsAndReset()
    {
        auto root = std::make_unique<TVnRoot>();
        TNoNoteManager* manager = ManagerOf(*root);
        const QString unique = QStringLiteral("<Note Id=\"%1\" NoteId=\"LAN\" NoteNumber=\"7\"><Group Name=\"Lån\">"
                                              "<Field FieldNo=\"3\" Row=\"0\" Unique=\"True\">%2</Field></Group></Note>");
        AddCompany(*root, QStringLiteral("1"), QStringLiteral("Mor"), true, unique.arg(u'P').arg(10));
        for (int i = 2; i <= 4; ++i)
            AddCompany(*root, QString::number(i), QStringLiteral("D%1").arg(i), false, unique.arg(i).arg(i * 100));
        auto* note = manager->GetNote(0);
        const auto rows = [&] {
            QStringList list;
            for (TConsolidatedDataNoteFieldXml* field : note->FindFields(3, true)) {
                auto* vantrol = static_cast<TConsolidatedDataVantrolNoteFieldXml*>(field);
                list << QStringLiteral("%1:%2").arg(field->Row()).arg(vantrol->GetAmount() / 10000);
            }
            return list.join(u' ');
        };
        QCOMPARE(rows(), QStringLiteral("0:10 1:200 2:300 3:400"));
        QCOMPARE(note->FindGroup(QStringLiteral("lån"), false)->GetChildCount(), 4);

        note->GetDaughterNote(1)->SetNote(nullptr);
        note->GetDaughterNote(1)->SetManuallyMatched(true);
        manager->Rebuild();
        note = manager->GetNote(0);
        QCOMPARE(LinksOf(note), QStringLiteral("2 -! 4"));
        QCOMPARE(rows(), QStringLiteral("0:10 1:200 2:400"));
        manager->ResetManualMatching();
        note = manager->GetNote(0);
        QCOMPARE(LinksOf(note), QStringLiteral("2 3 4"));
        QCOMPARE(rows(), QStringLiteral("0:10 1:200 2:300 3:400"));
    }

    // The field-note dialog works on the field's note; its sum becomes the elimination only when
    // the dialog says to carry it over.
    void editFieldNote()
    {
        ExampleGroup group;
        bool transfer = false;
        bool asked = false;
        SetFieldNoteDialog([&](const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool) {
            note->SetTitle(QStringLiteral("Internt salg"));
            asked = options.ShowValue && options.TransferType == TTransferType::ttAlwaysAsk;
            options.Transfer = transfer;
            options.Value = -100000;
            return true;
        });
        QVERIFY(!group.manager->EditFieldNote(*group.Field(10)));
        QVERIFY(asked);
        QCOMPARE(group.Field(10)->FieldNote().Title(), QStringLiteral("Internt salg"));
        QCOMPARE(group.Field(10)->Elimination(), 0.0);
        transfer = true;
        QVERIFY(group.manager->EditFieldNote(*group.Field(10)));
        QCOMPARE(AmountsOf(group.Field(10)), QStringLiteral("1000000 400000 200000 | -100000 = 1500000"));
        SetFieldNoteDialog({});
        group.Field(11)->FieldNote().SetTitle(QStringLiteral("Uendret"));
        QVERIFY(!group.manager->EditFieldNote(*group.Field(11)));
        QCOMPARE(group.Field(11)->FieldNote().Title(), QStringLiteral("Uendret"));
    }

    void formatAmount_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        const auto nb = [](QString text) { return text.replace(u' ', QChar(0x00A0)); };
        QTest::newRow("kroner") << 0 << 1500000.0 << nb(QStringLiteral("1 500 000"));
        QTest::newRow("thousands") << 1 << 1500000.0 << nb(QStringLiteral("1 500"));
        QTest::newRow("millions") << 2 << 1500000.0 << QStringLiteral("1,5");
        QTest::newRow("zero") << 0 << 0.0 << QStringLiteral("0");
        QTest::newRow("negative thousands") << 1 << -30000.0 << QStringLiteral("-30");
    }
    void formatAmount()
    {
        QFETCH(int, scale);
        QFETCH(double, amount);
        QFETCH(QString, text);
        auto root = std::make_unique<TVnRoot>();
        TNoNoteManager* manager = ManagerOf(*root);
        int fired = 0;
        manager->OnValueScaleChange = [&](TNoNoteManager*) { ++fired; };
        manager->SetValueScale(scale);
        QCOMPARE(fired, scale == 0 ? 0 : 1);
        QCOMPARE(manager->FormatAmount(amount), text);
    }
};

VN_TEST_CLASS(TstNoteTableManager);
#include "tst_NoteTableManager.moc"
