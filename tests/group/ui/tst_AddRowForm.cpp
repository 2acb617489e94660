#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "group/VnRowManager.h"
#include "group/ui/AddRowForm.h"
#include "group/ui/GroupUiLibrary.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Runs the group model's add-row dialog with `script` as the user; the dialog's answer.
int RunAddRow(int allowed, bool askType, int& typeIndex, std::function<void(TAddForm&)> script)
{
    vntest::WhenModal<TAddForm>([script](TAddForm& form) { script(form); });
    return ShowAddRowDialog(allowed, askType, typeIndex);
}

} // namespace

class AddRowFormTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_previous = SetAddRowDialog(nullptr);
        RegisterGroupUi();
    }
    void cleanup() { SetAddRowDialog(std::move(m_previous)); }

    // The first allowed of heading, text, sum and distribution is selected; OK returns its kind.
    void kindOfTheAllowedRows_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::addColumn<int>("kind");
        QTest::newRow("everything: heading") << 15 << 1;
        QTest::newRow("text and sum: text") << 6 << 2;
        QTest::newRow("sum and distribution: sum") << 12 << 3;
        // The distribution button never shows, yet it is the one chosen.
        QTest::newRow("only distribution") << 8 << 7;
    }
    void kindOfTheAllowedRows()
    {
        QFETCH(int, allowed);
        QFETCH(int, kind);
        int typeIndex = -1;
        bool distributionShown = true;
        const int answer = RunAddRow(allowed, false, typeIndex, [&](TAddForm& form) {
            distributionShown = form.DistributionButton->isVisible();
            QTest::mouseClick(form.AddButton, Qt::LeftButton);
        });
        QCOMPARE(answer, kind);
        QVERIFY(!distributionShown);
        QCOMPARE(typeIndex, -1);
    }

    // The list leaves "OR" out, so "EK" at position 4 is type 5; without a type Add stays
    // disabled and Enter keeps the dialog open.
    void textRowType()
    {
        int typeIndex = -1;
        QStringList items;
        bool addWhileNone = true;
        bool openAfterEnter = false;
        const int answer = RunAddRow(2, true, typeIndex, [&](TAddForm& form) {
            for (int i = 0; i < form.RowTypeList->count(); ++i)
                items << form.RowTypeList->itemText(i);
            QVERIFY(form.RowTypeList->isVisible());
            addWhileNone = form.AddButton->isEnabled();
            QTest::keyClick(&form, Qt::Key_Return);
            openAfterEnter = form.isVisible();
            form.RowTypeList->setCurrentIndex(4);
            QTest::mouseClick(form.AddButton, Qt::LeftButton);
        });
        QCOMPARE(items, (QStringList{u"OT"_qs, u"AT"_qs, u"KS"_qs, u"LS"_qs, u"EK"_qs}));
        QVERIFY(!addWhileNone);
        QVERIFY(openAfterEnter);
        QCOMPARE(answer, 2);
        QCOMPARE(typeIndex, 5);
    }

    // The type list shows only for a text row when a type is asked for; Cancel returns -1.
    void typeListAndCancel()
    {
        int typeIndex = 1;
        bool shownForSum = true;
        bool shownForText = false;
        const int answer = RunAddRow(6, true, typeIndex, [&](TAddForm& form) {
            QCOMPARE(form.RowTypeList->currentText(), u"AT"_qs);
            form.SumButton->setChecked(true);
            shownForSum = form.RowTypeList->isVisible();
            form.TextButton->setChecked(true);
            shownForText = form.RowTypeList->isVisible();
            QTest::mouseClick(form.CancelButton, Qt::LeftButton);
        });
        QVERIFY(!shownForSum);
        QVERIFY(shownForText);
        QCOMPARE(answer, -1);
        QCOMPARE(typeIndex, 1);
    }

private:
    TAddRowDialog m_previous;
};

VN_TEST_CLASS(AddRowFormTest);
#include "tst_AddRowForm.moc"
