/*
 * Checks how the frames for the document, groups, sections, headers and footers load a node, react
 * to input and write it back, along with the edit for measures and the dialog for excluded kinds.
 * Two rules run through the tests: making a frame leaves the node's XML and the modified flag
 * alone, and a save that fails on one bad length stores nothing at all. Control values pass to the
 * node in SaveNode, where lengths typed with a decimal comma become padded strings with a point.
 * Tests that compare XML therefore take a copy before the frame is made.
 */
#include "DocgenDialogTesting.h"
#include "NodeFrameTesting.h"
#include "common/TestSupport.h"
#include "docgen/RichTextSections.h"
#include "docgen/ui/DocumentInfoFrame.h"
#include "docgen/ui/GroupFrames.h"
#include "docgen/ui/PageSettingsFrame.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace dgdframes;

namespace {

// The XML of the node's element, to see that a call left it alone.
QString NodeFramesXml(const TTreeNodeData* node)
{
    return node->Element().ToString();
}

// Returns the stored string as it is, leading blanks included, so the expected values have to
// contain the padding.
QString NodeFramesPageAttribute(const TTreeNodeData* node, const char* name)
{
    return node->Content().ChildElement(QStringLiteral("tkab:defaultpagestyle")).AttributeValue(QLatin1String(name));
}

// Every editing command of the base: none applies, and doing one changes nothing.
void NodeFramesCheckNoCommands(TIdBaseFrame& frame)
{
    // Pairs each query with its command, as pointers to members of the base. If a frame overrides
    // a virtual one of them, the call through the pointer reaches the override.
    const std::pair<bool (TIdBaseFrame::*)() const, void (TIdBaseFrame::*)()> commands[] = {
        {&TIdBaseFrame::CanInsertField, &TIdBaseFrame::InsertField},
        {&TIdBaseFrame::CanInsertUserField, &TIdBaseFrame::InsertUserField},
        {&TIdBaseFrame::CanInsertEnumField, &TIdBaseFrame::InsertEnumField},
        {&TIdBaseFrame::CanModifyEnumField, &TIdBaseFrame::ModifyEnumField},
        {&TIdBaseFrame::CanModifyField, &TIdBaseFrame::ModifyField},
        {&TIdBaseFrame::CanModifyUserField, &TIdBaseFrame::ModifyUserField},
        {&TIdBaseFrame::CanDeleteField, &TIdBaseFrame::DeleteField},
        {&TIdBaseFrame::CanInsertTOCField, &TIdBaseFrame::InsertTOCField},
        {&TIdBaseFrame::CanModifyTOCField, &TIdBaseFrame::ModifyTOCField},
        {&TIdBaseFrame::CanInsertSection, &TIdBaseFrame::InsertSection},
        {&TIdBaseFrame::CanModifySection, &TIdBaseFrame::ModifySection},
        {&TIdBaseFrame::CanDeleteSection, &TIdBaseFrame::DeleteSection},
        {&TIdBaseFrame::CanShowNodeSettings, &TIdBaseFrame::ShowNodeSettings},
        {&TIdBaseFrame::CanInsertPicture, &TIdBaseFrame::InsertPicture},
        {&TIdBaseFrame::CanShowFontDialog, &TIdBaseFrame::ShowFontDialog},
        {&TIdBaseFrame::CanShowParagraphDialog, &TIdBaseFrame::ShowParagraphDialog},
        {&TIdBaseFrame::CanShowTabDialog, &TIdBaseFrame::ShowTabDialog},
        {&TIdBaseFrame::CanShowCellDialog, &TIdBaseFrame::ShowCellDialog},
    };
    for (const auto& [can, execute] : commands) {
        // The command is run although the query says no, so each one has to cope with being called
        // when it does not apply. A failing QVERIFY leaves this helper, not the test slot that
        // called it.
        QVERIFY(!(frame.*can)());
        (frame.*execute)();
    }
    // Stands outside the table because it is checked without a query of its own.
    frame.InsertPageNumberField();
    QVERIFY(!frame.GetModified());
    // A command that left a dialog open would show up here.
    QVERIFY(!QApplication::activeModalWidget());
}

} // namespace

class TstNodeFrames : public QObject
{
    Q_OBJECT

private slots:
    void framesLoadUnmodifiedAndLeaveCommandsAlone_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"document", "group", "section", "header", "footer"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void framesLoadUnmodifiedAndLeaveCommandsAlone()
    {
        QFETCH(QString, kind);
        FrameDocument document;
        // The "document" row keeps the root; the other rows replace it below.
        TTreeNodeData* node = document.Root();
        if (kind == QLatin1String("group")) {
            node = document.Root()->AddGroup(QStringLiteral("G"));
            // Gives the frame something to load, so that filling its controls really changes them.
            node->SetComment({QStringLiteral("Note")});
        } else if (kind != QLatin1String("document")) {
            TTreeNodeData* section = document.AddSection();
            node = kind == QLatin1String("section") ? section : section->Child(kind == QLatin1String("header") ? 0 : 1);
        }
        // Taken from the root after all nodes are added, so neither the load nor a command may
        // change the document's XML.
        const QString before = NodeFramesXml(document.Root());
        std::unique_ptr<TIdBaseFrame> frame = document.MakeFrame(node);
        QVERIFY(frame);
        // Filling the controls fired their change events; loading still ends unmodified.
        QVERIFY(!frame->GetModified());
        NodeFramesCheckNoCommands(*frame);
        QCOMPARE(NodeFramesXml(document.Root()), before);
    }

    void measureEditTakesDigitsAndOneSeparator_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::newRow("digit") << "1" << int(Qt::Key_5) << "15";
        QTest::newRow("separator") << "1" << int(Qt::Key_Comma) << "1,";
        // "1,5" already has its separator, so another comma is dropped and the text stays as it
        // was.
        QTest::newRow("second separator") << "1,5" << int(Qt::Key_Comma) << "1,5";
        QTest::newRow("letter") << "1" << int(Qt::Key_A) << "1";
        QTest::newRow("minus") << "1" << int(Qt::Key_Minus) << "1";
        // The comma is the separator here; a point is refused just like a letter or a minus sign,
        // so negative lengths cannot be typed.
        QTest::newRow("point") << "1" << int(Qt::Key_Period) << "1";
        QTest::newRow("backspace") << "12" << int(Qt::Key_Backspace) << "1";
    }
    void measureEditTakesDigitsAndOneSeparator()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, result);
        QLineEdit edit;
        int changes = 0;
        SetUpMeasureEdit(&edit, [&changes] { ++changes; });
        edit.setText(start);
        // Puts the cursor behind the text, so the key adds to the end or, for Backspace, removes
        // the last character.
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(edit.text(), result);
        // Five characters are enough for a length such as "29,70".
        QCOMPARE(edit.maxLength(), 5);
    }

    void emptiedMeasureEditBecomesZero()
    {
        QLineEdit edit;
        // The change callback may be empty; the edit still has to correct its text.
        SetUpMeasureEdit(&edit, {});
        edit.setText(QStringLiteral("2"));
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("0"));
        // The zero is selected, so the next digit typed replaces it: typing 3 gives "3" and not
        // "03".
        QCOMPARE(edit.selectedText(), QStringLiteral("0"));
        // Blanks count as empty as well. The text is set by code here, so the rule cannot depend
        // on key presses alone.
        edit.setText(QStringLiteral(" \t"));
        QCOMPARE(edit.text(), QStringLiteral("0"));
    }

    void pageWithoutStoredStyleShowsA4Portrait()
    {
        FrameDocument document;
        // Takes away the stored page style, which leaves the frame with its own defaults to show.
        document.Root()->Content().RemoveChild(document.Root()->Content().ChildElement(QStringLiteral("tkab:defaultpagestyle")));
        auto frame = document.MakeFrame<TDocumentInfoFrame>(document.Root());
        TDGDPageSettingsFrame* page = frame->PageSettings();
        QCOMPARE(page->FormatBox()->currentText(), QStringLiteral("A4"));
        QVERIFY(page->PortraitButton()->isChecked());
        const QStringList margins{page->MarginEdit(0)->text(), page->MarginEdit(1)->text(), page->MarginEdit(2)->text(),
                                  page->MarginEdit(3)->text()};
        // The margins are listed by index, where 0 is top and 2 is left.
        QCOMPARE(margins, (QStringList{"1,5", "1,5", "2,5", "2"}));
    }

    void pageSizeTurnsAndSavesPadded_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("savedWidth");
        QTest::addColumn<QString>("savedHeight");
        // The stored width is the longer side. The frame has to recognise A4 with its sides
        // swapped and select landscape, and saving has to keep the width at 29.70 instead of
        // turning the page back.
        QTest::newRow("A4 landscape") << "29.7cm" << "21.0cm" << "A4" << true << "          29.70cm" << "          21.00cm";
        QTest::newRow("A5 portrait") << "14.8cm" << "21cm" << "A5" << false << "          14.80cm" << "          21.00cm";
        // No paper of that size: it keeps its measures.
        QTest::newRow("no paper") << "20cm" << "25cm" << "" << false << "          20.00cm" << "          25.00cm";
    }
    void pageSizeTurnsAndSavesPadded()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, format);
        QFETCH(bool, landscape);
        QFETCH(QString, savedWidth);
        QFETCH(QString, savedHeight);
        FrameDocument document;
        TTreeNodeHeadFootGroupData* section = document.AddSection();
        vn::XmlNode page = section->Content().ChildElement(QStringLiteral("tkab:defaultpagestyle"));
        // The attributes have to be in place before the frame is made, since it reads them while
        // loading.
        page.SetAttribute(QStringLiteral("fo:page-width"), width);
        page.SetAttribute(QStringLiteral("fo:page-height"), height);
        auto frame = document.MakeFrame<THeadFootGroupFrame>(section);
        QCOMPARE(frame->PageSettings()->FormatBox()->currentText(), format);
        QCOMPARE(frame->PageSettings()->LandscapeButton()->isChecked(), landscape);
        frame->SaveNode();
        QCOMPARE(NodeFramesPageAttribute(section, "fo:page-width"), savedWidth);
        QCOMPARE(NodeFramesPageAttribute(section, "fo:page-height"), savedHeight);
        // The left margin was not touched, yet it is written in the same padded form: 11 blanks,
        // "2.50" and the unit.
        QCOMPARE(NodeFramesPageAttribute(section, "fo:margin-left"), QStringLiteral("           2.50cm"));
    }

    void documentFrameSavesInOrderAndLeavesEmptyOut()
    {
        FrameDocument document;
        TTreeNodeDocumentInfoData* root = document.Root();
        auto frame = document.MakeFrame<TDocumentInfoFrame>(root);
        QVERIFY(frame->TemplatePanel()->isVisibleTo(frame.get()));
        frame->TitleEdit()->setText(QStringLiteral("Årsredovisning"));
        // One kind per line: the two lines come back from GetDocumentKinds as "K2" and "K3".
        frame->KindsMemo()->setPlainText(QStringLiteral("K2\nK3"));
        frame->PreCompileEdit()->setText(QStringLiteral("Before"));
        QVERIFY(frame->GetModified());
        // Read before the save, because saving has to give the document a different version.
        const QString version = root->GetVersion();
        frame->SaveNode();
        QVERIFY(!frame->GetModified());
        QVERIFY(root->GetVersion() != version);
        QCOMPARE(root->GetTitle(), QStringLiteral("Årsredovisning"));
        QStringList children;
        for (const vn::XmlNode& child : root->Content().ChildElements())
            children << child.Name();
        // Comparing lists checks the order as well as the names, so an element written for an
        // empty field, or one in another place, fails here.
        QCOMPARE(children, (QStringList{"tkab:comment", "tkab:documentkinds", "tkab:precompileevent",
                                        "tkab:defaultpagestyle"}));
        QCOMPARE(root->GetDocumentKinds(), (QStringList{"K2", "K3"}));
    }

    void documentKindsAreOneListObject()
    {
        FrameDocument document;
        TTreeNodeDocumentInfoData* root = document.Root();
        const QStringList* first = &root->GetDocumentKinds();
        QVERIFY(first->isEmpty());
        root->SetDocumentKinds({QStringLiteral("A")});
        // The setter has to refill the list it already has. Code that holds a reference from an
        // earlier call then sees the new kinds without asking again.
        QCOMPARE(&root->GetDocumentKinds(), first);
        QCOMPARE(*first, QStringList{QStringLiteral("A")});
    }

    void emptyXbrlListRemovesTheDefinitions()
    {
        FrameDocument document;
        TTreeNodeDocumentInfoData* root = document.Root();
        TXbrlValueDefinitionList list;
        list.Add(std::make_unique<TXbrlValueDefinition>(3));
        root->SetXbrlValueDefs(&list);
        QVERIFY(root->Content().ChildElement(QStringLiteral("xbrl-valuedefs")));
        TXbrlValueDefinitionList empty;
        // An empty list has to remove the whole element, not leave one without definitions behind.
        root->SetXbrlValueDefs(&empty);
        QVERIFY(!root->Content().ChildElement(QStringLiteral("xbrl-valuedefs")));
        // Without a registered taxonomy project the button is not offered.
        auto frame = document.MakeFrame<TDocumentInfoFrame>(root);
        QVERIFY(!frame->XbrlButton()->isVisibleTo(frame.get()));
    }

    void badPastedMarginKeepsEveryStoredValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("document") << "document";
        QTest::newRow("section") << "section";
        QTest::newRow("header") << "header";
    }
    void badPastedMarginKeepsEveryStoredValue()
    {
        QFETCH(QString, kind);
        FrameDocument document;
        TTreeNodeDocumentInfoData* root = document.Root();
        // Definitions and a page break mode give the root more stored values that a half-finished
        // save could change.
        TXbrlValueDefinitionList list;
        list.Add(std::make_unique<TXbrlValueDefinition>(3));
        root->SetXbrlValueDefs(&list);
        root->SetPageBreakMode(0);
        TTreeNodeData* node = root;
        if (kind != QLatin1String("document")) {
            TTreeNodeData* section = document.AddSection();
            node = kind == QLatin1String("section") ? section : section->Child(0);
        }
        // Copied after the setup and before the frame, so it is the state that the failed save has
        // to leave behind.
        const QString before = NodeFramesXml(node);
        std::unique_ptr<TIdBaseFrame> frame = document.MakeFrame(node);
        QLineEdit* edit = frame->findChildren<QLineEdit*>().constLast();
        if (kind == QLatin1String("header"))
            edit = static_cast<THeaderGroupFrame*>(frame.get())->MarginEdit();
        else
            edit = frame->findChild<TDGDPageSettingsFrame*>()->MarginEdit(2);
        // setText gets past the key filter, as pasting does. The text is within the limit of five
        // characters, but with two separators it is no number.
        edit->setText(QStringLiteral("1,2,3"));
        try {
            frame->SaveNode();
            QFAIL("saved a length that is no number");
        } catch (const EAbortSaveData& error) {
            // The message has to name the field by its label. A header's one margin is its bottom
            // margin; index 2 of the page settings is the left one.
            const QString expected = kind == QLatin1String("header") ? QStringLiteral("Bottom margin (cm):")
                                                                      : QStringLiteral("Left margin (cm):");
            QVERIFY2(error.Message().contains(expected), qPrintable(error.Message()));
        }
        // The lengths have to be checked before anything is written; otherwise values saved ahead
        // of the bad one would differ here.
        QCOMPARE(NodeFramesXml(node), before);
        // The frame stays modified, so the input is still pending and can be corrected and saved
        // again.
        QVERIFY(frame->GetModified());
    }

    void excludedKindsDialog_data()
    {
        QTest::addColumn<bool>("noExcluded");
        QTest::addColumn<QString>("result");
        QTest::newRow("OK") << false << "A,C";
        QTest::newRow("No excluded") << true << "";
    }
    void excludedKindsDialog()
    {
        QFETCH(bool, noExcluded);
        QFETCH(QString, result);
        // "c" has to select "C" at index 2 despite its case. "Gone" is not among the offered
        // kinds, so it drops out of the result.
        QString kinds = QStringLiteral("c,Gone");
        // Registered before the dialog opens, because ShowExcludedKindsDialog does not return
        // until the dialog is closed.
        vntest::WhenModal<TExcludedDocumentKindsForm>([noExcluded](TExcludedDocumentKindsForm& form) {
            QVERIFY(form.KindsList()->item(2)->isSelected());
            // "A" joins the preselected "C", and OK gives "A,C": in the order of the list and with
            // its spelling, not that of the input.
            form.KindsList()->item(0)->setSelected(true);
            if (noExcluded)
                QTest::mouseClick(form.NoExcludedButton(), Qt::LeftButton);
            else
                dgdui::ClickButton(form, QDialogButtonBox::AcceptRole);
        });
        // Both buttons count as accepted. "No excluded" returns true with an empty string although
        // two kinds are selected.
        QVERIFY(ShowExcludedKindsDialog(kinds, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(kinds, result);
    }
};

VN_TEST_CLASS(TstNodeFrames);
#include "tst_NodeFrames.moc"
