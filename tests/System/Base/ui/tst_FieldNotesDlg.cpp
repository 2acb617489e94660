#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"

#include "System/Base/ui/FieldNoteHintWindow.h"
#include "System/Base/ui/FieldNotesDlg.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// A note on a value kept by the test.
class AmountNote : public TFieldNote
{
public:
    double value = 0;
    void SetFieldValue(double v) override { value = v; }
    double GetFieldValue() override { return value; }
    void ClearField() override { value = 0; }
};

QString FieldNoteLines(const IFieldNote& note)
{
    QStringList lines;
    for (int i = 0; i < note.ItemCount(); ++i)
        lines << note.Item(i).Text + u'=' + QString::number(note.Item(i).Value, 'f', 2);
    return lines.join(u';');
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

class TstFieldNotesDlg : public QObject
{
    Q_OBJECT

    std::shared_ptr<vntest::RecordingMessages> m_messages;

private slots:
    void init()
    {
        vn::FormatSettings::SetCurrentLcid(1044);
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }
    void cleanup() { SetMessageHandler(nullptr); }

    // Every line of a long note gets a row, so opening and saving keeps all of them.
    void longNoteKeepsEveryLine()
    {
        AmountNote note;
        for (int i = 0; i < 35; ++i)
            note.AddItem({QStringLiteral("L%1").arg(i), double(i + 1)});
        TFieldNoteShowOptions options(true, {}, {}, 0, TTransferType::ttTransfer);
        TFieldNotesDlg dialog(nullptr, options, false);
        dialog.LoadNote(note);
        QCOMPARE(dialog.NumExprGrid()->rowCount(), 35);
        QCOMPARE(dialog.SumLabel()->text(), QStringLiteral("630"));
        AmountNote saved;
        QCOMPARE(dialog.StoreInto(saved), qint64(6300000));
        QCOMPARE(saved.ItemCount(), 35);
        QCOMPARE(saved.Item(34).Text, QStringLiteral("L34"));
    }

    // Empty rows between lines disappear; a text without amount is a line of 0, an amount
    // without text a line with an empty text; an amount that is no number counts 0.
    void storeRows()
    {
        TFieldNoteShowOptions options(true, {}, {}, 0, TTransferType::ttTransfer);
        TFieldNotesDlg dialog(nullptr, options, false);
        QTableWidget* grid = dialog.NumExprGrid();
        QCOMPARE(grid->rowCount(), 30);
        SetCell(grid, 0, 0, QStringLiteral("Jan"));
        SetCell(grid, 0, 1, QStringLiteral("1500"));
        SetCell(grid, 2, 0, QStringLiteral("Feb, mars"));
        SetCell(grid, 2, 1, QStringLiteral("250,5"));
        SetCell(grid, 4, 0, QStringLiteral("Tekst"));
        SetCell(grid, 6, 1, QStringLiteral("-7"));
        SetCell(grid, 8, 0, QStringLiteral("Feil"));
        SetCell(grid, 8, 1, QStringLiteral("1-2"));
        dialog.TitleEdit()->setText(QStringLiteral("Leie"));
        AmountNote note;
        QCOMPARE(dialog.StoreInto(note), qint64(17435000));
        QCOMPARE(FieldNoteLines(note), QStringLiteral("Jan=1500.00;Feb, mars=250.50;Tekst=0.00;=-7.00;Feil=0.00"));
        QCOMPARE(dialog.SumLabel()->text(), QStringLiteral("1\u00A0743,5"));
    }

    // Pasting a line with a tab from column 0 fills text and amount of the current row; the
    // amount keeps only digits, minus and the decimal separator.
    void pasteLine()
    {
        TFieldNoteShowOptions options(true, {}, {}, 0, TTransferType::ttTransfer);
        TFieldNotesDlg dialog(nullptr, options, false);
        dialog.show();
        QTableWidget* grid = dialog.NumExprGrid();
        grid->setFocus();
        grid->setCurrentCell(1, 0);
        QApplication::clipboard()->setText(QStringLiteral("Husleie\t1 234,50"));
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("Husleie"));
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("1234,50"));
        QCOMPARE(dialog.SumLabel()->text(), QStringLiteral("1\u00A0234,5"));
        // From the amount column the first part goes to the amount.
        grid->setCurrentCell(3, 1);
        dialog.PasteLines(QStringLiteral("99\tx\n-1\n"));
        QCOMPARE(grid->item(3, 1)->text() + u'/' + grid->item(4, 1)->text(), QStringLiteral("99/-1"));
    }

    // Through the real dialog: a changed sum with ttTransfer transfers without a question; an
    // unchanged sum that differs from the field asks question 3600.
    void saveAndTransfer()
    {
        auto note = std::make_shared<AmountNote>();
        note->AddItem({QStringLiteral("Jan"), 1500});
        TFieldNoteShowOptions options(true, {}, {}, 8000000, TTransferType::ttTransfer);
        vntest::WhenModal<TFieldNotesDlg>([](TFieldNotesDlg& dialog) {
            QVERIFY(!dialog.PrintButton()->isEnabled());
            SetCell(dialog.NumExprGrid(), 1, 0, QStringLiteral("Feb"));
            SetCell(dialog.NumExprGrid(), 1, 1, QStringLiteral("250,50"));
            dialog.SaveButton()->click();
        });
        QVERIFY(ShowFieldNoteDialog(nullptr, note, options, false));
        QVERIFY(options.Transfer);
        QCOMPARE(options.Value, 1750.5);
        QVERIFY(m_messages->asked.isEmpty());

        m_messages->answer = TZOLAnswer::No;
        options.Value = 800;
        vntest::WhenModal<TFieldNotesDlg>([](TFieldNotesDlg& dialog) { dialog.SaveButton()->click(); });
        QVERIFY(ShowFieldNoteDialog(nullptr, note, options, false));
        QCOMPARE(m_messages->asked, QList<int>{3600});
        QVERIFY(!options.Transfer);
        // Cancel leaves the note as it was.
        vntest::WhenModal<TFieldNotesDlg>([](TFieldNotesDlg& dialog) { dialog.TitleEdit()->setText(QStringLiteral("x")); });
        QVERIFY(!ShowFieldNoteDialog(nullptr, note, options, false));
        QVERIFY(note->Title().isEmpty());
    }

    // "&Remove" empties everything after Yes; "&Print..." previews the dialog's content, not the note.
    void removeAndPrint()
    {
        AmountNote note;
        note.SetTitle(QStringLiteral("Leie"));
        note.AddItem({QStringLiteral("Jan"), 1500});
        IFieldNotePtr printed;
        bool previewed = false;
        TFieldNoteShowOptions options(true, [&](const IFieldNotePtr& n, bool preview, int, int copies, const TPrintFieldNoteHeader&) {
            printed = n;
            previewed = preview && copies == 1;
        }, {}, 0, TTransferType::ttTransfer);
        TFieldNotesDlg dialog(nullptr, options, false);
        dialog.LoadNote(note);
        dialog.TitleEdit()->setText(QStringLiteral("Leie 2"));
        dialog.PrintButton()->click();
        QVERIFY(previewed && printed);
        QCOMPARE(printed->Title(), QStringLiteral("Leie 2"));
        QCOMPARE(note.Title(), QStringLiteral("Leie"));
        QVERIFY(vntest::RaisedText([&] { printed->GetFieldValue(); }).startsWith(QStringLiteral("TDummyFieldNote.GetFieldValue")));
        m_messages->answer = TZOLAnswer::Yes;
        dialog.RemoveButton()->click();
        QCOMPARE(m_messages->asked, QList<int>{3601});
        AmountNote emptied;
        dialog.StoreInto(emptied);
        QVERIFY(emptied.IsEmpty());
        QCOMPARE(dialog.SumLabel()->text(), QStringLiteral("0"));
    }

    // Without an amount the lines are hidden.
    void withoutValue()
    {
        TFieldNoteShowOptions options(false, {}, {}, 0, TTransferType::ttTransfer);
        TFieldNotesDlg dialog(nullptr, options, false);
        dialog.show();
        QVERIFY(!dialog.CalculationPanel()->isVisible());
        QVERIFY(!dialog.CBSpes()->isVisible());
    }

    // The hint's size: title in bold plus 4, half a row before the lines, one row per line worth
    // showing, a sum row and a half; 4 pixels of border; an empty note has no hint.
    void hintSizes()
    {
        TFieldNoteHintWindow hint;
        hint.setFont(QFont(QStringLiteral("Arial"), 9));
        const QFontMetrics metrics(hint.font());
        QFont bold = hint.font();
        bold.setBold(true);
        const int h = metrics.height();

        AmountNote empty;
        QVERIFY(!hint.HintSize(empty).isValid());
        hint.ShowNoteHint(10, 10, std::make_shared<AmountNote>());
        QVERIFY(!hint.isVisible());

        AmountNote commentOnly;
        commentOnly.SetComment(QStringLiteral("bare kommentar"));
        QCOMPARE(hint.HintSize(commentOnly), QSize(4, 4));
        AmountNote zeroLines;
        zeroLines.AddItem({QStringLiteral("Null"), 0});
        zeroLines.AddItem({QStringLiteral("   "), 5});
        QCOMPARE(hint.HintSize(zeroLines), QSize(4, 4));

        AmountNote note;
        note.SetTitle(QStringLiteral("Leie"));
        note.AddItem({QStringLiteral("Husleie"), 1234.5});
        const int lineWidth = metrics.horizontalAdvance(QStringLiteral("Husleie")) +
                              metrics.horizontalAdvance(QStringLiteral("1\u00A0234")) + 20;
        const int sumWidth = metrics.horizontalAdvance(QStringLiteral("Sum")) +
                             metrics.horizontalAdvance(QStringLiteral("1\u00A0234")) + 20;
        const int width = std::max({QFontMetrics(bold).horizontalAdvance(QStringLiteral("Leie")) + 4, lineWidth, sumWidth});
        const int height = h + h / 2 + h + int(std::lround(h * 1.5));
        QCOMPARE(hint.HintSize(note), QSize(width + 4, height + 4));
    }
};

VN_TEST_CLASS(TstFieldNotesDlg);
#include "tst_FieldNotesDlg.moc"
