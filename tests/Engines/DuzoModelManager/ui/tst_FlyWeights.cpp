/*
 * Drives the shared edit, toggle and combo editors that are laid over whichever page field is
 * being edited. Fake fields give settable answers and note what comes back: the text stored on
 * leaving and the navigation kinds asked for. A test sets the fake's answers, attaches the editor,
 * sends it Qt key or mouse events and then compares the editor's text and the fake's record. The
 * style and the message handler are shared by the whole program, so they are set and reset around
 * each test.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"
#include "RecordingBridge.h"
#include "System/Base/ZolMessages.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// A field as the editors see it: a plain widget on the page with settable answers.
class TestField : public QWidget, public IFlyWeightField
{
public:
    explicit TestField(QWidget* page) : QWidget(page) { setGeometry(10, 10, 80, 20); }

    // The thousands separator is a no-break space (U+00A0), not a plain blank, and the expected
    // texts must use the same character.
    QString value = QStringLiteral("1\u00A0234");
    QString validChars = QStringLiteral("0123456789,-\u00A0");
    QStringList items;
    int kind = fkAmount;
    int maxLength = 10;
    int selectionKind = skNone;
    bool noteValue = false;
    bool inColumn = false;
    // A text no test enters, so that "nothing was stored" can be told from "an empty text was
    // stored".
    QString storedText = QStringLiteral("(none)");
    // Kinds in the order they were requested; an empty list means the key stayed inside the
    // editor.
    std::vector<int> navigations;
    TRecordingBridge bridge;

    QWidget* FieldWidget() override { return this; }
    QString FieldName() const override { return QStringLiteral("F14"); }
    int Kind() const override { return kind; }
    int MaxLength() const override { return maxLength; }
    int SelectionListKind() const override { return selectionKind; }
    QSize BoxSize() const override { return size(); }
    int Alignment() const override { return taLeftJustify; }
    QString FieldCaption() const override { return {}; }
    int GetBoxTopOffset() const override { return 0; }
    QString Hint() const override { return {}; }
    QChar PasswordChar() const override { return {}; }
    bool ReadOnly() const override { return false; }
    int SpinButtonWidth() const override { return 0; }
    void SetSpinHook(std::function<void()>) override {}
    bool ShowsValue() override { return true; }
    QString GetValueText() override { return value; }
    QString GetValidChars() override { return validChars; }
    QStringList FillSelectionList() override { return items; }
    bool IsNoteValue() override { return noteValue; }
    bool HasFieldNote() override { return noteValue; }
    bool IsNotTransferred() override { return false; }
    int CurrentRow() const override { return 0; }
    bool GetInColumn() const override { return inColumn; }
    bool TakeDropDownRequest() override { return false; }
    void SetText(const QString& text) override { storedText = text; }
    void RequestNavigation(int kind) override { navigations.push_back(kind); }
    // Hands out the address of a member, so the field has to outlive any editor attached to it.
    IDuzoViewBridge* Bridge() override { return &bridge; }
};

// Answers 0 to each command and keeps only the field numbers for which the focus was asked.
class SilentOwner : public IControlOwner
{
public:
    std::vector<int> focusAsked;
    int Notify(quint8 command, TObject* param) override
    {
        // The cast holds only for ocAskForFocus, whose parameter is a TAskForFocusParam; for other
        // commands param must not be read this way.
        if (command == ocAskForFocus)
            focusAsked.push_back(static_cast<TAskForFocusParam*>(param)->FieldNo);
        return 0;
    }
    bool IsEnabled() override { return true; }
};

// A yes/no toggle with field number 40. Its corner at (20, 30) and the texts "Yes" and "No" are
// what toggleKeys counts on for the editor's place and for the letter keys.
class TestToggle : public QWidget, public IFlyWeightToggle
{
public:
    explicit TestToggle(QWidget* page) : QWidget(page) { setGeometry(20, 30, 16, 16); }
    bool checked = false;
    bool readOnly = false;
    std::vector<int> navigations;
    TRecordingBridge bridge;
    QWidget* ToggleWidget() override { return this; }
    int FieldNo() const override { return 40; }
    int ToggleKind() const override { return tkYesNo; }
    QString TrueText() const override { return QStringLiteral("Yes"); }
    QString FalseText() const override { return QStringLiteral("No"); }
    bool Checked() const override { return checked; }
    void SetChecked(bool value) override { checked = value; }
    bool ReadOnly() const override { return readOnly; }
    QString Hint() const override { return {}; }
    bool GetInColumn() const override { return false; }
    void RequestNavigation(int kind) override { navigations.push_back(kind); }
    IDuzoViewBridge* Bridge() override { return &bridge; }
};

// Answers every question with one answer and notes the numbers asked.
class AnsweringMessages : public IZOLMessages
{
public:
    explicit AnsweringMessages(TZOLAnswer answer) : m_answer(answer) {}
    QList<int> asked;
    QStringList texts;
    QStringList shown;
    void ShowMsg(TZOLMessageKind, int, const QString& text, const QString&, const QString&, bool, bool&) override
    {
        shown << text;
    }
    // The number is noted before the fixed answer goes back, so an empty list proves that no
    // question came up. The last argument is left as the caller set it.
    TZOLAnswer AskMsg(int number, const QString& text, const QString&, TZOLQuestionButtons, const QString&,
                      TZOLDefaultAnswer, bool, bool&) override
    {
        asked << number;
        texts << text;
        return m_answer;
    }

private:
    TZOLAnswer m_answer;
};

// A page with its edit box; the field is attached and the box has the focus.
struct EditPage
{
    // The members are built in the order of their declaration, not of this list: owner and page
    // exist before the field and the editor that take their addresses.
    explicit EditPage(int controlStyle = 1) : page(), field(&page), editor(&page, &owner, controlStyle)
    {
        page.resize(300, 200);
        page.show();
    }
    // Takes the owner's queued commands away while the owner still exists; the members are
    // destroyed only after this body.
    ~EditPage() { RemoveOwnerCommands(&owner); }
    // Kept apart from the constructor so that a test can change the field's answers first. The
    // page is made the active window because Qt gives the keyboard focus only to widgets of the
    // active window.
    void Attach()
    {
        editor.Attach(&field);
        QApplication::setActiveWindow(&page);
    }

    // Destruction runs backwards from the editor to the owner. The field and the editor are also
    // Qt children of the page, so they must go before it: otherwise the page would delete members
    // that were never allocated by new.
    SilentOwner owner;
    QWidget page;
    TestField field;
    TFieldFlyWeight editor;
};

} // namespace

class TstFlyWeights : public QObject
{
    Q_OBJECT
private slots:
    // The classic style places the edit box 3 pixels in; the flat looks 2.
    void init() { TVifStyleManager::GetInstance().SetStyle(0); }
    // Qt Test runs this after each test function and each data row, after a failed one too, so no
    // handler or style reaches the next one.
    void cleanup()
    {
        SetMessageHandler(nullptr);
        TVifStyleManager::GetInstance().SetStyle(2);
    }

    // Follows one entry through its states: "1 234" shown, 5 gives "5", A gives "5a", then
    // Backspace gives "5", the empty text and at last "1 234" again.
    void typingReplacesAndBackspaceRestores()
    {
        EditPage edit;
        edit.Attach();
        QCOMPARE(edit.editor.text(), QStringLiteral("1\u00A0234"));
        // The field is at (10, 10) and measures 80 x 20. The box starts 3 to the right and 2 down,
        // at (13, 12), and is 5 narrower and 4 lower, so 75 x 16.
        QCOMPARE(edit.editor.geometry(), QRect(13, 12, 75, 16));
        QVERIFY(!edit.editor.Helper().Editing());

        QTest::keyClick(&edit.editor, Qt::Key_5);
        QCOMPARE(edit.editor.text(), QStringLiteral("5"));
        QVERIFY(edit.editor.Helper().Editing());
        // An amount field takes every key: what is no amount is refused when the entry ends, not
        // dropped under the user's hands into another figure.
        QTest::keyClick(&edit.editor, Qt::Key_A);
        QCOMPARE(edit.editor.text(), QStringLiteral("5a"));
        QTest::keyClick(&edit.editor, Qt::Key_Backspace);
        QCOMPARE(edit.editor.text(), QStringLiteral("5"));

        // The Backspace that removes the last character leaves the box empty; it takes one more,
        // on the empty box, to bring the old value back and end the entry.
        QTest::keyClick(&edit.editor, Qt::Key_Backspace);
        QCOMPARE(edit.editor.text(), QString());
        QTest::keyClick(&edit.editor, Qt::Key_Backspace);
        QCOMPARE(edit.editor.text(), QStringLiteral("1\u00A0234"));
        QVERIFY(!edit.editor.Helper().Editing());
        // The Backspace that gives up the entry must not also move to another field.
        QVERIFY(edit.field.navigations.empty());

        // Handed back when the field is left, and only then.
        QTest::keyClick(&edit.editor, Qt::Key_7);
        QCOMPARE(edit.field.storedText, QStringLiteral("(none)"));
        // Detach hands the entry to the field's SetText and shrinks the box to nothing, which
        // takes it off the page without destroying it.
        edit.editor.Detach();
        QCOMPARE(edit.field.storedText, QStringLiteral("7"));
        QCOMPARE(edit.editor.size(), QSize(0, 0));
    }

    // Opening an entry drops the separators of an amount, the no-break space as well as the plain
    // blank, and keeps the decimal comma: "1 234 567,50" becomes "1234567,50".
    void numbersAreEditedWithoutSpaces()
    {
        EditPage edit;
        edit.field.value = QStringLiteral("1\u00A0234 567,50");
        edit.Attach();
        QVERIFY(edit.editor.Helper().BeginEdit());
        QCOMPARE(edit.editor.text(), QStringLiteral("1234567,50"));

        // A text field keeps its blanks.
        EditPage text;
        text.field.kind = fkText;
        text.field.value = QStringLiteral("a b");
        text.Attach();
        QVERIFY(text.editor.Helper().BeginEdit());
        QCOMPARE(text.editor.text(), QStringLiteral("a b"));
    }

    // A value that comes from a note can be looked at but not changed: keys do nothing and leaving
    // the field stores nothing.
    void noteValueOpensReadOnly()
    {
        EditPage edit;
        edit.field.noteValue = true;
        edit.Attach();
        QVERIFY(edit.editor.isReadOnly());
        QTest::keyClick(&edit.editor, Qt::Key_5);
        QCOMPARE(edit.editor.text(), QStringLiteral("1\u00A0234"));
        QVERIFY(!edit.editor.Helper().Editing());
        // Asks for edit mode directly, past the key handling, because the refusal must hold on
        // this way in too.
        edit.editor.Helper().SetEditMode(true);
        QVERIFY(!edit.editor.Helper().Editing());
        edit.editor.Detach();
        QCOMPARE(edit.field.storedText, QStringLiteral("(none)"));
    }

    void arrowsInAnEndlessColumn_data()
    {
        QTest::addColumn<int>("controlStyle");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caret");
        QTest::addColumn<std::vector<int>>("navigations");

        // The text is "42" in each row, so caret 0 is its start, 1 lies between the digits and 2
        // is its end. Only an arrow that can't move the caret further asks to navigate, and only
        // with control style 0.
        QTest::newRow("Left at the start moves back") << 0 << int(Qt::Key_Left) << 0 << std::vector<int>{2};
        QTest::newRow("Right at the end moves on") << 0 << int(Qt::Key_Right) << 2 << std::vector<int>{1};
        QTest::newRow("Left inside the text moves the caret") << 0 << int(Qt::Key_Left) << 1 << std::vector<int>{};
        QTest::newRow("other control style: caret only") << 1 << int(Qt::Key_Left) << 0 << std::vector<int>{};
    }

    void arrowsInAnEndlessColumn()
    {
        QFETCH(int, controlStyle);
        QFETCH(int, key);
        QFETCH(int, caret);
        QFETCH(std::vector<int>, navigations);

        EditPage edit(controlStyle);
        edit.field.inColumn = true;
        edit.Attach();
        QTest::keyClick(&edit.editor, Qt::Key_4);
        QTest::keyClick(&edit.editor, Qt::Key_2);
        // Typing "42" leaves the caret at 2, so the row's position has to be set after the keys.
        edit.editor.setCursorPosition(caret);
        QTest::keyClick(&edit.editor, Qt::Key(key));
        QCOMPARE(edit.field.navigations, navigations);

        // Not editing, the arrows always navigate.
        edit.editor.Helper().CancelEdit();
        // Drops what the first half of the row noted, so that the comparison below sees the last
        // key alone.
        edit.field.navigations.clear();
        // Outside an entry Left asks for kind 5 under both control styles, not for kind 2 as it
        // does at the start of a text being edited.
        QTest::keyClick(&edit.editor, Qt::Key_Left);
        QCOMPARE(edit.field.navigations, std::vector<int>{5});
    }

    // A click opens the entry as a key does, but keeps the value and selects it whole. The
    // selection reads "1234" because the separator is already gone when the entry opens.
    void firstClickSelectsAll()
    {
        EditPage edit;
        edit.Attach();
        QTest::mouseClick(&edit.editor, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(edit.editor.Helper().Editing());
        QCOMPARE(edit.editor.selectedText(), QStringLiteral("1234"));
    }

    // A figure pasted into an amount field is read as a typed one when the entry ends (message
    // 10861 refuses what is no figure there): no question in English before the paste.
    void pastingIntoAnAmountFieldAsksNothing()
    {
        auto messages = std::make_shared<AnsweringMessages>(TZOLAnswer::Cancel);
        SetMessageHandler(messages);
        EditPage edit;
        // The minus is not among these characters, and "-5" must still go in without a question.
        edit.field.validChars = QStringLiteral("0123456789");
        edit.Attach();
        QApplication::clipboard()->setText(QStringLiteral("-5"));
        QTest::keySequence(&edit.editor, QKeySequence::Paste);
        QVERIFY(messages->asked.isEmpty());
        QCOMPARE(edit.editor.text(), QStringLiteral("-5"));
        QVERIFY(edit.editor.Helper().Editing());

        // Ends the first entry so that the second paste starts from the shown value. The paste
        // opens a new entry and replaces that value: the result is "77" alone.
        edit.editor.Helper().CancelEdit();
        QApplication::clipboard()->setText(QStringLiteral("77"));
        QTest::keySequence(&edit.editor, QKeySequence::Paste);
        QVERIFY(messages->asked.isEmpty());
        QCOMPARE(edit.editor.text(), QStringLiteral("77"));
    }

    // An exception must not travel through Qt's event handling, so the editor has to catch what a
    // field throws during a key and pass its text to the message handler. Tab triggers it here
    // through RequestNavigation.
    void failureInAHandlerIsShown()
    {
        class FailingField : public TestField
        {
        public:
            using TestField::TestField;
            void RequestNavigation(int) override { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); }
        };
        auto messages = std::make_shared<AnsweringMessages>(TZOLAnswer::Ok);
        SetMessageHandler(messages);
        SilentOwner owner;
        QWidget page;
        FailingField field(&page);
        TFieldFlyWeight editor(&page, &owner, 1);
        page.show();
        editor.Attach(&field);
        QTest::keyClick(&editor, Qt::Key_Tab);
        QCOMPARE(messages->shown, QStringList{"'x' is not a valid integer value"});
        RemoveOwnerCommands(&owner);
    }

    void toggleKeys()
    {
        SilentOwner owner;
        QWidget page;
        TestToggle toggle(&page);
        TToggleFlyWeight flyWeight(&page, &owner);
        page.show();
        flyWeight.Attach(&toggle);
        // Attaching asks the owner for the focus, by the toggle's field number.
        QCOMPARE(owner.focusAsked, std::vector<int>{40});
        // The editor sits at the toggle's corner with no size: it takes the keys while the toggle
        // itself stays visible.
        QCOMPARE(flyWeight.geometry(), QRect(20, 30, 0, 0));

        // The first letter of the true text only checks, of the false text only unchecks.
        QTest::keyClick(&flyWeight, Qt::Key_Y);
        QVERIFY(toggle.checked);
        QTest::keyClick(&flyWeight, Qt::Key_Y);
        QVERIFY(toggle.checked);
        QTest::keyClick(&flyWeight, Qt::Key_N);
        QVERIFY(!toggle.checked);
        // Space flips the state, here from unchecked to checked, unlike the letters, which each
        // lead to one fixed state.
        QTest::keyClick(&flyWeight, Qt::Key_Space);
        QVERIFY(toggle.checked);
        QVERIFY(flyWeight.Checked());
        // With a read-only toggle the same key must leave the state as it is, so checked stays
        // true.
        toggle.readOnly = true;
        QTest::keyClick(&flyWeight, Qt::Key_Space);
        QVERIFY(toggle.checked);

        // Moving on goes through the toggle in the order of the keys: Tab asks for 7, Return for 1
        // and Shift+Left for 11.
        QTest::keyClick(&flyWeight, Qt::Key_Tab);
        QTest::keyClick(&flyWeight, Qt::Key_Return);
        QTest::keyClick(&flyWeight, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(toggle.navigations, std::vector<int>({7, 1, 11}));
    }

    void comboRefusesCharactersBeyondItsEditPart()
    {
        SilentOwner owner;
        QWidget page;
        page.resize(300, 200);
        TestField field(&page);
        field.kind = fkText;
        field.validChars = QStringLiteral("ALL");
        field.selectionKind = skEditListBox;
        field.items = QStringList{"Alpha", "Beta"};
        field.value = QStringLiteral("Beta");
        // A maximum length of 0 sets no limit on the count, which leaves the width of the edit
        // part as the only bound.
        field.maxLength = 0;
        TComboFlyWeight combo(&page, &owner, 1);
        page.show();
        combo.Attach(&field);
        TComboFlyWeightBox* box = combo.GetComboBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentIndex(), 1);

        for (int i = 0; i < 40; ++i)
            QTest::keyClick(box->lineEdit(), Qt::Key_W);
        const QString full = box->lineEdit()->text();
        QVERIFY(!full.isEmpty());
        // Fewer than 40 characters shows that some keys were refused. The next checks pin the
        // bound: the text fits the edit part, and one more W would not.
        QVERIFY(full.size() < 40);
        QVERIFY(TextFitsWidth(box->font(), full, box->EditRect().width()));
        QVERIFY(!TextFitsWidth(box->font(), full + u'W', box->EditRect().width()));

        // With a maximum length the box takes characters up to it.
        combo.Detach();
        QCOMPARE(field.storedText, full);
        // Changed between Detach and Attach, so the new entry runs under the limit of 30 from its
        // start: after 40 keys the box holds 30 characters.
        field.maxLength = 30;
        combo.Attach(&field);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(box->lineEdit(), Qt::Key_W);
        QCOMPARE(box->lineEdit()->text().size(), 30);
        RemoveOwnerCommands(&owner);
    }
};

VN_TEST_CLASS(TstFlyWeights);
#include "tst_FlyWeights.moc"
