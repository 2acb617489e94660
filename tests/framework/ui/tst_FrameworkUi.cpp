#include "common/TestSupport.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/HistCollection.h"
#include "framework/ui/PrinterAbortDialog.h"
#include "framework/ui/SplashDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TstFrameworkUi : public QObject
{
    Q_OBJECT
private slots:
    void init() { HistCollection().Clear(); }

    void historyByKind()
    {
        QVERIFY(!HistCollection().FindKind(5));
        AddHistoryEntry(5, QStringLiteral("x"));
        THistItem* item = HistCollection().FindKind(5);
        QVERIFY(item);
        QCOMPARE(item->Texts(), QStringList{QStringLiteral("x")});
        AddHistoryEntry(2, QString()); // an empty text makes the entry but adds nothing
        AddHistoryEntry(9, QStringLiteral("b"));
        AddHistoryEntry(5, QStringLiteral("y"));
        QCOMPARE(HistCollection().Count(), 3);
        QVERIFY(HistCollection().FindKind(2)->Texts().isEmpty());
        QCOMPARE(HistCollection().HistoryTexts(5), (QStringList{"x", "y"}));
        QCOMPARE(HistCollection().HistoryTexts(9), QStringList{"b"});
    }

    void registeredAsTheDialogsHistory()
    {
        RegisterFrameworkUi();
        QCOMPARE(GetHistoryStore(), static_cast<IHistoryStore*>(&HistCollection()));
        SetHistoryStore(nullptr);
    }

    void closingThePrintDialogAbortsTheJob()
    {
        int aborts = 0;
        bool printing = true;
        TPrinterAbortDialog dialog;
        dialog.SetPrintJob([&] { return printing; }, [&] { ++aborts; printing = false; });
        SetPrintingText(dialog, QStringLiteral("side 3"));
        QCOMPARE(dialog.LblMessage()->text(), QStringLiteral("Printing side 3"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Cancel print"));
        dialog.show();
        dialog.BtnCancel()->click();
        QCOMPARE(aborts, 1);
        QVERIFY(!dialog.isVisible());
        dialog.show();
        dialog.close(); // nothing running any more
        QCOMPARE(aborts, 1);
    }

    void noSplashWithoutAPicture()
    {
        TSplashDlg splash;
        QVERIFY(!splash.LoadSplashImage());
    }
};

VN_TEST_CLASS(TstFrameworkUi);
#include "tst_FrameworkUi.moc"
