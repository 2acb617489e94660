/*
 * Exercises small shared parts of the user interface: the input history kept per kind, the print
 * abort dialog, the splash picture and the embedding of a form in a control. The history is one
 * process-wide object, so it is emptied before each test, and the test that registers it as the
 * dialogs' store takes it out again at the end.
 */
#include "common/TestSupport.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/HistCollection.h"
#include "framework/ui/PrinterAbortDialog.h"
#include "framework/ui/SplashDlg.h"
#include "framework/ui/TvBasicUi.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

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
        // Four additions give three entries: the second one for kind 5 extends the entry already
        // there.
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
        // The first callback tells whether a job is running, the second aborts it. Aborting clears
        // printing, and the last close below relies on that to leave the count at 1.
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

    void embedFormInControl()
    {
        QWidget control;
        control.resize(300, 200);
        control.show();
        // Starts as a top-level window of 50 by 40 without an owner. Embedding has to make it a
        // plain child, show it and stretch it; from then on control, as its parent, deletes it.
        auto* form = new QWidget(nullptr, Qt::Dialog);
        form->resize(50, 40);
        EmbedFormInControl(form, &control);
        QCOMPARE(form->parentWidget(), &control);
        QVERIFY(!form->isWindow());
        QVERIFY(form->isVisible());
        QCOMPARE(form->geometry(), QRect(0, 0, 300, 200));
        // Aligned to the whole client area: it follows the control.
        control.resize(400, 250);
        // Redoes the layout at once, so the geometry read next does not depend on pending events.
        control.layout()->activate();
        QCOMPARE(form->geometry(), QRect(0, 0, 400, 250));
    }
};

VN_TEST_CLASS(TstFrameworkUi);
#include "tst_FrameworkUi.moc"
