/*
 * Checks the group program's shared settings object: its start values, and what Assign() carries
 * over from a saved copy. GetVnGlo() hands out the same object on repeated calls, and cleanup()
 * frees it so that a test begins with fresh values. Assign() copies the settings but leaves the
 * target's own RefreshAcquisition as it was.
 */
#include "common/TestSupport.h"
#include "group/VnGlo.h"

#include <QTest>

class TstVnGlo : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { FreeVnGlo(); }

    void startValues()
    {
        const TVn_Glo& glo = GetVnGlo();
        QCOMPARE(glo.AmModuleDefault, quint8(1));
        QCOMPARE(glo.ProductWord, QStringLiteral("Vantrel"));
        QCOMPARE(glo.FilePrefix, QStringLiteral("vn"));
        QCOMPARE(&GetVnGlo(), &glo);
    }

    // Source and target hold opposite flags in both rows, so a copied flag would fail either way.
    void assignTakesEverythingButTheRefreshRequest_data()
    {
        QTest::addColumn<bool>("sourceRefresh");
        QTest::addColumn<bool>("targetRefresh");
        QTest::newRow("a pending request survives") << false << true;
        QTest::newRow("none is invented") << true << false;
    }
    void assignTakesEverythingButTheRefreshRequest()
    {
        QFETCH(bool, sourceRefresh);
        QFETCH(bool, targetRefresh);
        int companies = 0;
        int links = 0;
        TVn_Glo source;
        // The addresses of two local ints serve as distinct pointer values. They are compared but
        // must never be followed, as no such objects exist there.
        source.CompanyList = reinterpret_cast<TCompanyList*>(&companies);
        source.RestoringAutoSave = true;
        source.SubGroupImport = true;
        source.ClientId = QStringLiteral("{client}");
        source.ClientText = QStringLiteral("second");
        source.ParentYearEndFile = QStringLiteral("/data/parent.hvl");
        // Unlike the start value 1, so a field that Assign() missed would show; the product word
        // and file prefix below differ from theirs for the same reason.
        source.AmModuleDefault = 0;
        source.ProductWord = QStringLiteral("Other");
        source.FilePrefix = QStringLiteral("ot");
        source.ActionLinks = reinterpret_cast<TVnActionLinks*>(&links);
        source.RefreshAcquisition = sourceRefresh;
        source.TrackFieldChanges = false;

        TVn_Glo& target = GetVnGlo();
        target.RefreshAcquisition = targetRefresh;
        target.Assign(source);
        QCOMPARE(static_cast<void*>(target.CompanyList), static_cast<void*>(&companies));
        QVERIFY(target.RestoringAutoSave);
        QVERIFY(target.SubGroupImport);
        QCOMPARE(target.ClientId, source.ClientId);
        QCOMPARE(target.ClientText, source.ClientText);
        QCOMPARE(target.ParentYearEndFile, source.ParentYearEndFile);
        QCOMPARE(target.AmModuleDefault, quint8(0));
        QCOMPARE(target.ProductWord, source.ProductWord);
        QCOMPARE(target.FilePrefix, source.FilePrefix);
        QCOMPARE(static_cast<void*>(target.ActionLinks), static_cast<void*>(&links));
        QCOMPARE(target.RefreshAcquisition, targetRefresh);
        QVERIFY(!target.TrackFieldChanges);

        // Texts are copies: the saved globals stay as they were when the live ones change.
        target.ClientId.clear();
        QCOMPARE(source.ClientId, QStringLiteral("{client}"));
    }
};

VN_TEST_CLASS(TstVnGlo);
#include "tst_VnGlo.moc"
