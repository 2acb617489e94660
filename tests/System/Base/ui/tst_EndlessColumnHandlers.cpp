/*
 * Checks how the default column handler of the endless grid treats each kind of control: whether
 * it accepts it, what text or image it draws in a cell, when a click opens the control, and how
 * addresses are read and set. Controls are made by name on a form fixture, while the model node is
 * handed to the handler separately, so cell contents are tested apart from what the control itself
 * is bound to. One case compares drawn pixels with the style's own output, and the last covers the
 * lookup order among registered handlers. The base UI is registered first, because that lookup
 * also reads the program-wide list.
 */
#include "MvFormFixture.h"
#include "ImageInk.h"
#include "common/TestSupport.h"
#include "System/Base/ui/BaseEndlessColumn.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "System/Base/ui/MvComboBoxes.h"
#include "System/Base/ui/MvControls.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "System/Base/ui/MvLabels.h"
#include "platform/FormatSettings.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <functional>

namespace {

// A text edit of its own kind: it draws and binds as a TStrMvEdit but is no column control.
class DerivedStrEdit : public TStrMvEdit
{
public:
    using TStrMvEdit::TStrMvEdit;
};

using ControlFactory = std::function<QWidget*(MvForm& form)>;

// Every class the handler is asked about, by name.
QWidget* MakeControl(MvForm& form, const QString& kind)
{
    // Built once and shared by all rows; it holds only factories, and each call makes a new
    // control on the form passed in. A name without an entry yields an empty std::function, and
    // calling that throws, so each kind used in a data table needs an entry here.
    static const QHash<QString, ControlFactory> factories = {
        {"TMvLabel", [](MvForm& f) { return f.Add<TMvLabel>({}); }},
        {"TNumericMvLabel", [](MvForm& f) { return f.Add<TNumericMvLabel>({}); }},
        {"TStrMvEdit", [](MvForm& f) { return f.Add<TStrMvEdit>({}); }},
        {"DerivedStrEdit", [](MvForm& f) { return f.Add<DerivedStrEdit>({}); }},
        {"TIntMvEdit", [](MvForm& f) { return f.Add<TIntMvEdit>({}); }},
        {"TFloatMvEdit", [](MvForm& f) { return f.Add<TFloatMvEdit>({}); }},
        {"TDateMvEdit", [](MvForm& f) { return f.Add<TDateMvEdit>({}); }},
        {"TStrMvComboBox", [](MvForm& f) { return f.Add<TStrMvComboBox>({}); }},
        {"TIntMvComboBox", [](MvForm& f) { return f.Add<TIntMvComboBox>({}); }},
        {"TBooleanMvComboBox", [](MvForm& f) { return f.Add<TBooleanMvComboBox>({}); }},
        {"TMvCheckBox", [](MvForm& f) { return f.Add<TMvCheckBox>({}); }},
        {"TMvDateTimePicker", [](MvForm& f) { return f.Add<TMvDateTimePicker>({}); }},
        {"TMvMemo", [](MvForm& f) { return f.Add<TMvMemo>({}); }},
        {"TMvButton", [](MvForm& f) { return new TMvButton(&f.window); }},
        {"TMvStrPicker", [](MvForm& f) { return f.Add<TMvStrPicker>({}); }},
        {"QLineEdit", [](MvForm& f) { return new QLineEdit(&f.window); }},
    };
    return factories.value(kind)(form);
}

// Accepts every control.
class GreedyHandler : public TBaseEndlessColumn
{
public:
    // Overlaps with the default handler on purpose, so that only the order of registration can
    // decide who serves a control both accept.
    bool CanHandle(const QWidget*) const override { return true; }
};


} // namespace

class TstEndlessColumnHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterBaseUi(); }
    // Qt Test calls this after each data row, not just at the end of a function, so every
    // following row starts with the same locale id.
    void cleanup() { vn::FormatSettings::SetCurrentLcid(1044); }

    // What the handler makes of each class: exact classes are columns, the rest goes by kind.
    void rulesPerClass_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("drawsText");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("showOnClick");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<bool>("font");
        QTest::newRow("label") << "TMvLabel" << true << true << true << false << false << true;
        // Acceptance asks for the exact class, so this label is refused although its other answers
        // are those of the plain label.
        QTest::newRow("numeric label has no handler") << "TNumericMvLabel" << false << true << true << false << false
                                                      << true;
        QTest::newRow("text edit") << "TStrMvEdit" << true << true << false << false << false << true;
        // Differs from the text edit only in being refused: the other questions go by inheritance,
        // which a derived class passes.
        QTest::newRow("derived edit: kind, not class") << "DerivedStrEdit" << false << true << false << false << false
                                                       << true;
        QTest::newRow("integer edit") << "TIntMvEdit" << true << true << false << false << false << true;
        QTest::newRow("decimal edit") << "TFloatMvEdit" << true << true << false << false << false << true;
        QTest::newRow("date edit") << "TDateMvEdit" << true << true << false << false << false << true;
        QTest::newRow("text combo box") << "TStrMvComboBox" << true << false << false << true << false << true;
        // Being a combo box it draws no text and isn't read-only, like its siblings, but unlike
        // them it doesn't open on a click.
        QTest::newRow("integer combo box has no handler") << "TIntMvComboBox" << false << false << false << false
                                                          << false << true;
        QTest::newRow("Boolean combo box") << "TBooleanMvComboBox" << true << false << false << true << false << true;
        QTest::newRow("check box") << "TMvCheckBox" << true << false << true << true << false << true;
        QTest::newRow("date-time picker") << "TMvDateTimePicker" << true << true << true << true << false << true;
        QTest::newRow("memo") << "TMvMemo" << true << true << false << false << true << true;
        QTest::newRow("button") << "TMvButton" << true << false << true << true << false << true;
        QTest::newRow("text picker, away from its button") << "TMvStrPicker" << true << false << true << false
                                                           << false << false;
        // Read-only is the answer for kinds the handler doesn't know as editable, even though this
        // line edit accepts input. In the table only the Mv edits, the combo boxes and the memo
        // answer false.
        QTest::newRow("plain edit") << "QLineEdit" << false << true << true << false << false << false;
    }
    void rulesPerClass()
    {
        QFETCH(QString, kind);
        QFETCH(bool, handled);
        QFETCH(bool, drawsText);
        QFETCH(bool, readOnly);
        QFETCH(bool, showOnClick);
        QFETCH(bool, multiLine);
        QFETCH(bool, font);
        MvForm form;
        QWidget* control = MakeControl(form, kind);
        TBaseEndlessColumn handler;
        QCOMPARE(handler.CanHandle(control), handled);
        QCOMPARE(handler.DrawsText(control), drawsText);
        QCOMPARE(handler.IsReadOnly(control), readOnly);
        // The click lands at x 40 in a cell 100 wide, away from the right end, where the text
        // picker has its button; that is why its row expects false.
        QCOMPARE(handler.ShowOnClick(control, QRect(0, 0, 100, 21), QPoint(40, 10)), showOnClick);
        QCOMPARE(handler.IsMultiLine(control), multiLine);
        // ApplyFont needs an active painter. The image is declared first so that the painter,
        // destroyed before it, never outlives its device.
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        QCOMPARE(handler.ApplyFont(control, painter), font);
    }

    void readOnlyFollowsTheControl()
    {
        MvForm form;
        auto* edit = form.Add<TStrMvEdit>(QStringLiteral("name"));
        auto* memo = form.Add<TMvMemo>(QStringLiteral("name"));
        // Both kinds answer false in the table above when left editable, so true here can only
        // come from the control's own setting.
        edit->setReadOnly(true);
        memo->setReadOnly(true);
        TBaseEndlessColumn handler;
        QVERIFY(handler.IsReadOnly(edit));
        QVERIFY(handler.IsReadOnly(memo));
    }

    void displayTextPerKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        // The thousands separator is a no-break space; an ordinary space in the expected text
        // wouldn't match.
        const QString nbsp(QChar(0x00A0));
        // The same value 1234 that the integer edit groups below: a label shows it without a
        // separator.
        QTest::newRow("label: any value node") << "TMvLabel" << "count" << "1234";
        QTest::newRow("text edit: through its converter") << "TStrMvEdit" << "name" << "<Ola>";
        QTest::newRow("derived edit keeps its base's text") << "DerivedStrEdit" << "name" << "<Ola>";
        QTest::newRow("integer edit: thousands") << "TIntMvEdit" << "count" << "1" + nbsp + "234";
        // An edit reads only nodes of its own type: "Ola" under an integer edit gives an empty
        // text, neither the raw name nor a zero.
        QTest::newRow("integer edit: text node is empty") << "TIntMvEdit" << "name" << "";
        QTest::newRow("decimal edit: its decimals") << "TFloatMvEdit" << "amount" << "2,50";
        QTest::newRow("date edit") << "TDateMvEdit" << "date" << "05.03.2024";
        QTest::newRow("text combo box") << "TStrMvComboBox" << "answer" << "JA";
        QTest::newRow("Boolean combo box") << "TBooleanMvComboBox" << "flag" << "yes";
        QTest::newRow("memo: text node") << "TMvMemo" << "name" << "Ola";
        QTest::newRow("memo: other nodes are empty in cells") << "TMvMemo" << "count" << "";
        // The node holds "JA", which can't be read as a date, so the cell stays empty instead of
        // showing the raw text.
        QTest::newRow("date-time picker: text that reads as no date") << "TMvDateTimePicker" << "answer" << "";
        QTest::newRow("date-time picker: date") << "TMvDateTimePicker" << "date" << "05.03.2024";
        // An address that leads to no node gives an empty text and must not fail.
        QTest::newRow("missing node") << "TMvLabel" << "nothing" << "";
        QTest::newRow("check box has none") << "TMvCheckBox" << "flag" << "";
    }
    void displayTextPerKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, address);
        QFETCH(QString, text);
        MvForm form;
        // Only these four nodes get their values here; "name" and "answer" come with the fixture,
        // as Ola and JA.
        form.Md<TIntMd>(QStringLiteral("count")).SetValue(1234);
        form.Md<TFloatMd>(QStringLiteral("amount")).SetValue(2.5);
        form.Md<TDateMd>(QStringLiteral("date")).SetValue(vn::FromQDate(QDate(2024, 3, 5)));
        form.Md<TBoolMd>(QStringLiteral("flag")).SetValue(true);
        // Made without an address, so the text can come only from the node passed to the handler
        // below.
        QWidget* control = MakeControl(form, kind);
        // The cast also matches DerivedStrEdit, whose row therefore expects the same converted
        // text, "<Ola>".
        if (auto* edit = dynamic_cast<TStrMvEdit*>(control))
            edit->OnConvertMdTextToUiText = [](const QString& text) { return '<' + text + '>'; };
        if (auto* edit = dynamic_cast<TIntMvEdit*>(control))
            edit->SetThousandSep(true);
        if (auto* combo = dynamic_cast<TBooleanMvComboBox*>(control))
            combo->SetTrueText(QStringLiteral("yes"));
        TBaseEndlessColumn handler;
        QCOMPARE(handler.GetDisplayText(control, FindNodeAt(form.view, address)), text);
    }

    void addressIsReadAndSetTrimmed()
    {
        MvForm form;
        auto* edit = form.Add<TStrMvEdit>(QStringLiteral("name"));
        auto* button = new TMvButton(&form.window);
        TBaseEndlessColumn handler;
        QCOMPARE(handler.GetControlAddress(edit), QStringLiteral("name"));
        // Only the blanks at the two ends go; the path inside, a/name, stays as it is.
        handler.SetControlAddress(edit, QStringLiteral("  a/name "));
        QCOMPARE(edit->Address(), QStringLiteral("a/name"));
        // Bound again at once: the edit shows the node at its new address.
        QCOMPARE(edit->text(), QStringLiteral("A"));
        // A button has no address to report, and the answer is an empty string, not an error.
        QCOMPARE(handler.GetControlAddress(button), QString());
    }

    void textPickerOpensOverItsButton_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("opens");
        // The cell is 100 wide and the button 20, so the button begins at 100 - 20 = 80: 79 is
        // still text and 81 is on the button. The row at 99 makes sure that the last pixel counts
        // too.
        QTest::newRow("middle of the text") << 50 << false;
        QTest::newRow("left of the button") << 79 << false;
        QTest::newRow("on the button") << 81 << true;
        QTest::newRow("right edge") << 99 << true;
    }
    void textPickerOpensOverItsButton()
    {
        QFETCH(int, x);
        QFETCH(bool, opens);
        MvForm form;
        auto* picker = form.Add<TMvStrPicker>(QStringLiteral("name"));
        picker->SetButtonWidth(20);
        TBaseEndlessColumn handler;
        QCOMPARE(handler.ShowOnClick(picker, QRect(0, 0, 100, 21), QPoint(x, 10)), opens);
    }

    void checkBoxCellImage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("image");
        QTest::newRow("Boolean clear") << "flag" << 0 << "" << int(cciUnchecked);
        QTest::newRow("Boolean set") << "flag" << 1 << "" << int(cciChecked);
        QTest::newRow("Boolean grey") << "flag" << 2 << "" << int(cciGrayed);
        // "ja" against the true text "JA": the comparison ignores case. The state column has no
        // effect here, as the row reads the text node.
        QTest::newRow("text equal to the true text in another case") << "answer" << 0 << "ja" << int(cciChecked);
        QTest::newRow("other text") << "answer" << 0 << "NEI" << int(cciUnchecked);
        // A cell without a node looks like a clear box, not a grey one.
        QTest::newRow("missing node") << "nothing" << 0 << "" << int(cciUnchecked);
    }
    void checkBoxCellImage()
    {
        QFETCH(QString, address);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(int, image);
        MvForm form;
        form.Md<TBoolMd>(QStringLiteral("flag")).SetState(state);
        form.Md<TStrMd>(QStringLiteral("answer")).SetValue(text);
        // Bound to "flag" in all rows, also in those that pass the "answer" node: the image must
        // follow the node handed in, not the control's own binding.
        auto* box = form.Add<TMvCheckBox>(QStringLiteral("flag"));
        box->SetModelTrueText(QStringLiteral("JA"));
        QCOMPARE(int(TBaseEndlessColumn::CheckCellImage(*box, FindNodeAt(form.view, address))), image);
    }

    // The grey state is drawn as the style's indeterminate check indicator at (left, top + 3),
    // followed by the caption.
    void greyCheckBoxCellIsDrawnGrayed()
    {
        MvForm form;
        form.Md<TBoolMd>(QStringLiteral("flag")).SetState(mbsGrey);
        auto* box = form.Add<TMvCheckBox>(QStringLiteral("flag"));
        box->setText(QStringLiteral("Active"));
        TMvEndless grid;
        TBaseEndlessColumn handler;
        // Draws either the real cell or, for reference, a bare indicator by the style, on the same
        // white ground, so that the two images can differ only in the drawing itself.
        const auto draw = [&](QImage& image, QStyle::State state, bool cell) {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setBrush(Qt::white);
            if (cell) {
                handler.DrawControlCell(grid, painter, QRect(10, 5, 120, 21), false,
                                        FindNodeAt(form.view, QStringLiteral("flag")), box);
                return;
            }
            QStyleOptionButton option;
            option.initFrom(box);
            // The cell starts at (10, 5), and the indicator sits 3 pixels lower, at y 5 + 3 = 8,
            // in a square of 13.
            option.rect = QRect(10, 8, 13, 13);
            // Replaces the whole state that initFrom took from the widget, so that focus or the
            // box's own check can't slip into the reference image.
            option.state = QStyle::State_Enabled | state;
            box->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, box);
        };
        QImage drawn(140, 30, QImage::Format_RGB32);
        QImage grey(drawn.size(), drawn.format());
        QImage ticked(drawn.size(), drawn.format());
        draw(drawn, {}, true);
        draw(grey, QStyle::State_NoChange, false);
        draw(ticked, QStyle::State_On, false);
        const QRect indicator(10, 8, 13, 13);
        QCOMPARE(drawn.copy(indicator), grey.copy(indicator));
        // Guards the comparison above: if the style drew grey and ticked alike, a cell drawn as
        // ticked would pass as well.
        QVERIFY(grey.copy(indicator) != ticked.copy(indicator));
        // The indicator covers x 10 to 22, so a search from 26 on can't mistake it for the
        // caption.
        QVERIFY(Ink(drawn, QRect(26, 5, 100, 21)) > 0);
    }

    // The first handler that accepts a control serves it.
    void laterHandlerDoesNotTakeOverTheControls()
    {
        MvForm form;
        auto* edit = form.Add<TStrMvEdit>(QStringLiteral("name"));
        auto* plain = new QLineEdit(&form.window);
        auto base = std::make_shared<TBaseEndlessColumn>();
        auto greedy = std::make_shared<GreedyHandler>();
        TRegisteredEndlessColumnHandlers handlers;
        // An empty list gives null, so callers have to expect a control that nobody serves.
        QCOMPARE(handlers.Find(edit), nullptr);
        // The order of these two calls is what the case is about: swapped, the greedy handler
        // would take the edit as well.
        handlers.Register(base);
        handlers.Register(greedy);
        QCOMPARE(handlers.Find(edit), base);
        // The default handler refuses a plain line edit, so the search goes on to the next one
        // instead of stopping at the first entry.
        QCOMPARE(handlers.Find(plain), greedy);
        // The program's own list holds the default handler once registered.
        const auto found = TRegisteredEndlessColumnHandlers::Instance().Find(edit);
        QVERIFY(dynamic_cast<TBaseEndlessColumn*>(found.get()));
        // The greedy handler was registered only in the local list, so the shared one still has
        // nobody for a plain edit.
        QCOMPARE(TRegisteredEndlessColumnHandlers::Instance().Find(plain), nullptr);
    }
};

VN_TEST_CLASS(TstEndlessColumnHandlers);
#include "tst_EndlessColumnHandlers.moc"
