/*
 * Drives the page number, title, text logo and go-to-page dialogs through their real widgets. A
 * test that runs a dialog first hands WhenModal a callback and only then calls the Edit or Ask
 * function, because that call does not return until the callback has clicked OK. What the function
 * returns and what it left in the setting are compared afterwards. The limits of the go-to-page
 * form are also checked on a form that is not shown at all.
 */
#include "wordproc/ui/WpOldPageDialogs.h"

#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "wordproc/WpPageSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstWpOldPageDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Spaces in the first page number are removed; a number that is still none keeps the dialog
    // open with message 1248; the text is stored cut to 30 characters.
    void pageNumberDialog()
    {
        auto messages = std::make_shared<vntest::RecordingMessages>();
        // The recorder has to be in place before the dialog runs, because the first OK click
        // already raises the message that is counted below.
        SetMessageHandler(messages);
        TZolPageNo setting;
        setting.FirstPage = 3;
        bool stayedOpen = false;
        vntest::WhenModal<TWP_SIDA>([&](TWP_SIDA& dialog) {
            QCOMPARE(dialog.FirstPageNoEdit->text(), QStringLiteral("3"));
            // Without spaces "1x" is still no number, so the first OK must leave the dialog up.
            // The second try, " 1 2 ", becomes "12" and is stored as 12, and of the 35 letters
            // typed as text 30 remain.
            dialog.FirstPageNoEdit->setText(QStringLiteral("1x"));
            dialog.OKButton->click();
            // Visibility is noted here and checked after the dialog has ended. A failing QVERIFY
            // would return from the callback before the second OK click, and the modal call would
            // go on waiting.
            stayedOpen = dialog.isVisible();
            dialog.FirstPageNoEdit->setText(QStringLiteral(" 1 2 "));
            dialog.TextEdit->setText(QString(35, u'p'));
            dialog.OKButton->click();
        });
        QVERIFY(EditPageNumber(setting));
        SetMessageHandler(nullptr);
        QVERIFY(stayedOpen);
        QCOMPARE(messages->Numbers(), QList<int>{1248});
        QCOMPARE(int(setting.FirstPage), 12);
        QCOMPARE(setting.Format, QString(30, u'p'));
    }

    void pageDialogsReportChanges()
    {
        TZolPageNo pageNumber;
        // OK without a change returns false: the result tells whether the setting changed, not
        // which button closed the dialog.
        vntest::WhenModal<TWP_SIDA>([](TWP_SIDA& dialog) { dialog.OKButton->click(); });
        QVERIFY(!EditPageNumber(pageNumber));
        TZolTitle title;
        title.TitleText = QStringLiteral("Annual report");
        vntest::WhenModal<TWP_TITEL>([](TWP_TITEL& dialog) {
            dialog.FirstPageCheckBox->setChecked(true);
            dialog.OKButton->click();
        });
        QVERIFY(EditTitle(title));
        QCOMPARE(int(title.OnFirstPage), 1);
        TZolTextLogo logo;
        vntest::WhenModal<TWP_TEXTLOGO>([](TWP_TEXTLOGO& dialog) {
            // For a default logo the first line's edit is disabled. An edit and its text line
            // share the same index, so text typed in edit 2 comes back from GetTextLine(2).
            QVERIFY(!dialog.TextEdits[0]->isEnabled());
            dialog.TextEdits[2]->setText(QStringLiteral("Oslo"));
            dialog.OKButton->click();
        });
        QVERIFY(EditTextLogo(logo));
        QCOMPARE(logo.GetTextLine(2), QStringLiteral("Oslo"));
    }

    void gotoPageAcceptsOnlyPagesOfTheDocument_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("enabled");
        // Both ends of the range are included: with five pages 1 and 5 are accepted, while 0 and 6
        // lie just outside.
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("first") << QStringLiteral("1") << true;
        QTest::newRow("last") << QStringLiteral("5") << true;
        QTest::newRow("count + 1") << QStringLiteral("6") << false;
        QTest::newRow("no number") << QStringLiteral("x") << false;
    }
    void gotoPageAcceptsOnlyPagesOfTheDocument()
    {
        QFETCH(QString, page);
        QFETCH(bool, enabled);
        TGotoForm form;
        // The count goes in before the page text, so the text is judged against 1 to 5. The label
        // shows that range for every row, also when the text is no page.
        form.SetPageCount(5);
        form.EdtPage->setText(page);
        QCOMPARE(form.BtnOk->isEnabled(), enabled);
        QCOMPARE(form.LblPage->text(), QStringLiteral("&Select page(1 - 5) :"));
    }

    void gotoPageReturnsThePage()
    {
        // The variable works both ways: 2 is offered in the edit when the form opens, and 4
        // replaces it after OK.
        int page = 2;
        vntest::WhenModal<TGotoForm>([](TGotoForm& form) {
            QCOMPARE(form.EdtPage->text(), QStringLiteral("2"));
            form.EdtPage->setText(QStringLiteral("4"));
            form.BtnOk->click();
        });
        QVERIFY(AskGotoPage(5, page));
        QCOMPARE(page, 4);
    }
};

VN_TEST_CLASS(TstWpOldPageDialogs);
#include "tst_WpOldPageDialogs.moc"
