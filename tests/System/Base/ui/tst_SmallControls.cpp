/*
 * Checks the number edit, the list box with its drop zones, the captioned line and the account
 * link dialog, partly by direct calls and partly by key and mouse events. Several checks are
 * tables, where a _data slot supplies the rows that its twin fetches. The dialogs are reached
 * through two program-wide hooks, an observer and a message receiver, which a test installs before
 * the call and cleanup() removes afterwards.
 */
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "System/Base/AccountLinkRow.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/Edit.h"
#include "System/Base/ui/LabeledLine.h"
#include "System/Base/ui/LstBoxForm.h"
#include "System/Base/ui/TKListBox.h"

#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Plain row data for the dialog test. The rows are locals of that test; the dialog gets pointers
// to them and hands one back.
class LinkRow : public IAccountLinkRow
{
public:
    LinkRow(QString caption, quint16 type, qint32 level) : m_caption(std::move(caption)), m_type(type), m_level(level) {}
    const QString& Caption() const override { return m_caption; }
    quint16 RowType() const override { return m_type; }
    qint32 Level() const override { return m_level; }

private:
    QString m_caption;
    quint16 m_type;
    qint32 m_level;
};

// Opens the drag handlers: outside a running drag the application does not deliver drag events.
class DropListBox : public TTKListBox
{
public:
    using TTKListBox::dragMoveEvent;
    using TTKListBox::dropEvent;
};

// Types the keys one by one into an empty edit in the given mode; returns what it shows.
QString TypeInto(int mode, const QString& keys)
{
    TEdit edit;
    edit.SetNumberMode(mode);
    for (QChar c : keys)
        QTest::keyClick(&edit, c.toLatin1());
    return edit.text();
}

} // namespace

class TstSmallControls : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Both hooks refer to objects of the finished test, so they must not remain set for the
        // next one.
        SetAccountLinkDialogObserver(nullptr);
        SetMessageDialogs(nullptr);
    }

    void editKeys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("any text takes everything") << int(TEdit::nmAnyText) << "0a-," << "0a-,";
        // Keys are filtered one at a time against the text so far: 0 is refused while the edit is
        // empty, then 5 is accepted. After a 1, as in the next row, the same 0 passes.
        QTest::newRow("integer: leading zero refused") << int(TEdit::nmInteger) << "05" << "5";
        QTest::newRow("integer: zero after a digit") << int(TEdit::nmInteger) << "10" << "10";
        QTest::newRow("integer: minus only at the start") << int(TEdit::nmInteger) << "-1-2" << "-12";
        QTest::newRow("integer: letters and separator refused") << int(TEdit::nmInteger) << "1a,2" << "12";
        // Decimal mode does accept a leading 0, and its separator is the comma.
        QTest::newRow("decimal: zero and separator in order") << int(TEdit::nmDecimal) << "0,5" << "0,5";
        QTest::newRow("decimal: separator first") << int(TEdit::nmDecimal) << ",5" << ",5";
        QTest::newRow("decimal: dot is no separator") << int(TEdit::nmDecimal) << "1.5" << "15";
    }
    void editKeys()
    {
        QFETCH(int, mode);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QCOMPARE(TypeInto(mode, keys), shown);
    }

    void editLimitsOnLeaving_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("below the minimum") << int(TEdit::nmInteger) << "3" << "10";
        QTest::newRow("above the maximum") << int(TEdit::nmInteger) << "150" << "100";
        QTest::newRow("within") << int(TEdit::nmInteger) << "42" << "42";
        QTest::newRow("decimal below") << int(TEdit::nmDecimal) << "9,5" << "10";
        QTest::newRow("decimal within") << int(TEdit::nmDecimal) << "10,5" << "10,5";
        // An empty text is not read as 0, which would be raised to 10.
        QTest::newRow("empty stays empty") << int(TEdit::nmInteger) << "" << "";
    }
    void editLimitsOnLeaving()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, after);
        TEdit edit;
        edit.SetNumberMode(mode);
        edit.SetMinValue(10);
        edit.SetMaxValue(100);
        // setText() does not pass the key filter, and CheckNumberOnExit() is called directly, so
        // neither focus nor a shown window is needed.
        edit.setText(text);
        edit.CheckNumberOnExit();
        QCOMPARE(edit.text(), after);
    }

    void unreadableNumberIsClearedAndReported()
    {
        // Declared before the host, so it outlives the edit that reports to it.
        vntest::RecordingDialogs messages;
        SetMessageDialogs(&messages);
        QWidget host;
        auto* edit = new TEdit(&host);
        auto* other = new QLineEdit(&host);
        other->move(0, 40);
        edit->SetNumberMode(TEdit::nmDecimal);
        host.show();
        host.activateWindow();
        // Focus moves between widgets take effect in the active window only; without this wait the
        // edit might not notice being left.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        edit->setFocus();
        edit->setText(QStringLiteral("1,2,3"));
        other->setFocus();
        QCOMPARE(edit->text(), QString());
        // The text is cleared at once, but the message may come later through the event loop, so
        // this check is repeated until it arrives or the time runs out.
        QTRY_COMPARE(messages.shown, QStringList{QStringLiteral("'1,2,3' is not a valid floating point value")});
    }

    void spinButtonsStepWithinTheLimits()
    {
        QWidget host;
        auto* edit = new TEdit(&host);
        edit->setGeometry(10, 10, 80, 21);
        edit->SetNumberMode(TEdit::nmDecimal);
        edit->SetMinValue(0);
        edit->SetMaxValue(2);
        edit->setText(QStringLiteral("1"));
        edit->SetSpinButtons(true);
        QVERIFY(edit->SpinPanel());
        // The panel takes the place of the edit, 22 high instead of 21. Switching the buttons on
        // has also set integer mode and cleared the 1 that was there.
        QCOMPARE(edit->SpinPanel()->geometry(), QRect(10, 10, 80, 22));
        QCOMPARE(edit->NumberMode(), int(TEdit::nmInteger));
        QCOMPARE(edit->text(), QString());
        for (int i = 0; i < 3; ++i)
            edit->UpDown()->UpButton()->click();
        QCOMPARE(edit->text(), QStringLiteral("2"));
        edit->setEnabled(false);
        QVERIFY(!edit->UpDown()->isEnabled());
        edit->setEnabled(true);
        // Switching the buttons off brings back the parent, the old geometry and the decimal mode.
        edit->SetSpinButtons(false);
        QVERIFY(!edit->SpinPanel());
        QCOMPARE(edit->parentWidget(), &host);
        QCOMPARE(edit->geometry(), QRect(10, 10, 80, 21));
        QCOMPARE(edit->NumberMode(), int(TEdit::nmDecimal));
    }

    void rowZones_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("expected");
        const int all = RowZoneBit(rzTop) | RowZoneBit(rzMiddle) | RowZoneBit(rzBottom);
        // Row from y 20, 16 high: pixel rows 20 .. 35, bottom edge 36.
        QTest::newRow("top edge") << 20 << all << int(rzTop);
        // Offset 4 in the row (y 24) is still top, offset 5 is already middle, and offset 12 (y
        // 32) is already bottom.
        QTest::newRow("last top pixel") << 24 << all << int(rzTop);
        QTest::newRow("middle") << 25 << all << int(rzMiddle);
        QTest::newRow("first bottom pixel") << 32 << all << int(rzBottom);
        // When the middle is the only zone accepted, it takes over both edges, so the whole row
        // can be dropped on.
        QTest::newRow("only middle: top edge") << 20 << int(RowZoneBit(rzMiddle)) << int(rzMiddle);
        QTest::newRow("only middle: bottom edge") << 35 << int(RowZoneBit(rzMiddle)) << int(rzMiddle);
    }
    void rowZones()
    {
        QFETCH(int, y);
        QFETCH(int, accepted);
        QFETCH(int, expected);
        QCOMPARE(int(TTKListBox::RowZoneAt(y, QRect(0, 20, 100, 16), TRowZones(accepted))), expected);
    }

    void dropOnTheTopEdgeWithOnlyMiddleAccepted()
    {
        DropListBox list;
        list.Strings()->setStringList({"a", "b", "c"});
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // zones works both ways: the handler's answer decides which zone the list marks and later
        // passes to OnDragDrop.
        list.OnDragOver = [](TTKListBox*, QObject*, int, int, TDragState, TRowZones& zones) { zones = RowZoneBit(rzMiddle); };
        int droppedZone = -1;
        list.OnDragDrop = [&](TTKListBox*, QObject*, int, int, TRowZone zone) { droppedZone = zone; };
        const QRect row = list.visualRect(list.model()->index(1, 0));
        QMimeData data;
        data.setText(QStringLiteral("konto"));
        QDragMoveEvent move(row.topLeft() + QPoint(3, 0), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        list.dragMoveEvent(&move);
        QCOMPARE(list.MarkedRow(), 1);
        QCOMPARE(list.MarkedZone(), rzMiddle);
        QDropEvent drop(row.topLeft() + QPoint(3, 0), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        list.dropEvent(&drop);
        QCOMPARE(droppedZone, int(rzMiddle));
        QCOMPARE(list.MarkedRow(), -1);
    }

    void countOfStringAndVirtualLists()
    {
        TTKListBox list;
        list.Strings()->setStringList({"a", "b", "c"});
        list.SetCount(5);
        // A larger count appends empty strings, a smaller one cuts from the end.
        QCOMPARE(list.Strings()->stringList(), (QStringList{"a", "b", "c", "", ""}));
        list.SetCount(2);
        QCOMPARE(list.Strings()->stringList(), (QStringList{"a", "b"}));
        // From here on the list keeps only a number: the model reports 100000 rows while no string
        // is stored for them.
        list.SetHandleStrings(false);
        QCOMPARE(list.GetCount(), 0);
        list.SetCount(100000);
        QCOMPARE(list.GetCount(), 100000);
        QCOMPARE(list.model()->rowCount(), 100000);
        QCOMPARE(list.Strings()->rowCount(), 0);
    }

    void labeledLineStartsAfterTheCaption()
    {
        TLabeledLine line;
        line.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
        QCOMPARE(line.size(), QSize(105, 14));
        line.SetCaption(QStringLiteral(" \t "));
        QCOMPARE(line.LineStart(), 0);
        line.SetCaption(QStringLiteral("Valg  "));
        // Trailing blanks are not measured: the line starts 4 pixels after the width of "Valg"
        // alone.
        QCOMPARE(line.LineStart(), line.fontMetrics().horizontalAdvance(QStringLiteral("Valg")) + 4);
        line.SetCaption(QStringLiteral("En tekst som er mye bredere enn linjen"));
        line.resize(60, 14);
        const QImage image = line.grab().toImage();
        const QColor shadow = line.palette().color(QPalette::Dark);
        // The caption is wider than the 60 pixels of the control. A pixel in the line's colour is
        // accepted only left of LineStart(), where it can belong to the text.
        for (int x = 0; x < 60; ++x)
            QVERIFY(QColor(image.pixel(x, line.LineY())) != shadow || x < line.LineStart());
    }

    void accountLinkDialog_data()
    {
        QTest::addColumn<bool>("reclassify");
        QTest::addColumn<QString>("action"); // as shown: the dialog base drops the default button's "&"
        QTest::addColumn<QString>("answer"); // "double" on row 2, "cancel"
        QTest::addColumn<int>("expectedRow");
        QTest::newRow("link, double click") << false << "Koble" << "double" << 2;
        QTest::newRow("reclassify, cancel") << true << "Reklassifiser" << "cancel" << -1;
    }
    void accountLinkDialog()
    {
        QFETCH(bool, reclassify);
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QFETCH(int, expectedRow);
        // The row type picks the replacement for a missing caption: 1, 2 and 3 have a text of
        // their own, 7 gives an empty one. A caption that is present, as in named, is shown as it
        // is.
        LinkRow heading(QString(), 1, 0), plain(QString(), 2, 1), sum(QString(), 3, 1), named(QStringLiteral("Salg"), 2, 2),
            other(QString(), 7, 0);
        const std::vector<IAccountLinkRow*> rows{&heading, &plain, &sum, &named, &other};
        QStringList texts;
        QString panel, button;
        // Runs while ShowAccountLinkDialog() is still at work, so what is compared later is copied
        // out here, before the dialog is gone.
        SetAccountLinkDialogObserver([&](TLstBoxForm& dialog) {
            for (int i = 0; i < dialog.ListBox()->count(); ++i)
                texts << dialog.ListBox()->item(i)->text();
            panel = dialog.CaptionPanel()->text();
            button = dialog.ActionButton()->text();
            // The first row is selected from the start, so the null expected after a cancel shows
            // that the selection is not used then.
            QCOMPARE(dialog.ListBox()->currentRow(), 0);
            if (answer == QLatin1String("cancel")) {
                dialog.CancelButton()->click();
                return;
            }
            QListWidget* list = dialog.ListBox();
            const QPoint at = list->visualItemRect(list->item(2)).center();
            // The rectangle is in viewport coordinates, so the events go to the viewport and not
            // to the list itself. A click precedes the double click, as with a real mouse.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
        IAccountLinkRow* chosen = ShowAccountLinkDialog(QStringLiteral("Koble konto"), QStringLiteral("3000 Salg"), reclassify, rows);
        QCOMPARE(texts, (QStringList{"Rubrikkrad uten tekst", "Rad uten tekst", "Summeringsrad uten tekst", "Salg", ""}));
        QCOMPARE(panel, QStringLiteral("  3000 Salg"));
        QCOMPARE(button, action);
        QCOMPARE(chosen, expectedRow < 0 ? nullptr : rows[size_t(expectedRow)]);
    }
};

VN_TEST_CLASS(TstSmallControls);
#include "tst_SmallControls.moc"
