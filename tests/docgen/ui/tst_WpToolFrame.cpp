/*
 * Tests the text node's editor frame together with the storage behind it: loading, saving,
 * upgrading older documents, formatting, tab stops, replacing, node settings and bookmark actions.
 * Most tests start from WpToolBookmarkedText, whose node is stored with the text frame alone. A
 * store writes five children in a fixed order, so comparing the child names shows whether the node
 * has been rewritten. Tests that click in the toolbar or ruler need a shown frame, and modal
 * dialogs are answered by handlers queued before the dialog opens.
 */
#include "DocgenDialogTesting.h"
#include "NodeFrameTesting.h"
#include "common/TestSupport.h"
#include "docgen/BookmarkActions.h"
#include "docgen/TextReader.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/NodeSettingsFrame.h"
#include "docgen/ui/RichTextDialogs.h"
#include "docgen/ui/RichTextRuler.h"
#include "docgen/ui/WpToolFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

using namespace dgdframes;

namespace {

// Names in document order, so a comparison checks the order of the children as well as their
// presence.
QStringList WpToolChildNames(const TTreeNodeData* node)
{
    QStringList names;
    for (const vn::XmlNode& child : node->Content().ChildElements())
        names << child.Name();
    return names;
}

const QStringList kWpToolFiveChildren{"bookmarks", "special-field-addresses", "special-field-formats",
                                      "office:automatic-styles", "tkab:text-frame"};

// A text node of three bookmarked paragraphs, stored with only its text frame.
TTreeNodeWpToolData* WpToolBookmarkedText(FrameDocument& document, TTreeNodeData* parent)
{
    auto* text = dynamic_cast<TTreeNodeWpToolData*>(parent->AddNewNode(0, QStringLiteral("Text")));
    vn::XmlNode frame = text->Content().ChildElement(QStringLiteral("tkab:text-frame"));
    // Removes the other children so that a later store is visible: the names go from one to five.
    for (const vn::XmlNode& child : text->Content().ChildElements()) {
        if (child.Name() != QLatin1String("tkab:text-frame"))
            text->Content().RemoveChild(child);
    }
    for (const char* word : {"one", "two", "three"}) {
        vn::XmlNode paragraph = frame.AppendElement(QStringLiteral("text:p"));
        paragraph.SetAttribute(QStringLiteral("text:style-name"), document.styles.DefaultStyleName());
        // The bookmark starts before the word and gets no end element. The names are "Bone",
        // "Btwo" and "Bthree"; the action tests look up "Btwo".
        paragraph.AppendElement(QStringLiteral("text:bookmark-start"))
            .SetAttribute(QStringLiteral("text:name"), QStringLiteral("B") + QLatin1String(word));
        paragraph.AppendText(QLatin1String(word));
    }
    return text;
}

// Reads the stored node, not an open editor, so edits appear here only after a save. An empty
// paragraph counts as an empty string.
QStringList WpToolParagraphs(const TTreeNodeData* text)
{
    QStringList texts;
    for (const vn::XmlNode& paragraph :
         text->Content().ChildElement(QStringLiteral("tkab:text-frame")).ChildElements(QStringLiteral("text:p")))
        texts << paragraph.Text();
    return texts;
}


// The frame of a text node as the structure view shows it: wide enough for all its buttons.
std::unique_ptr<TWpToolFrame> WpToolShownFrame(FrameDocument& document, TTreeNodeData* text)
{
    auto frame = document.MakeFrame<TWpToolFrame>(text);
    frame->resize(1600, 500);
    frame->show();
    // Null tells the caller that the window never appeared; callers check for it before using the
    // frame.
    if (!QTest::qWaitForWindowExposed(frame.get()))
        return nullptr;
    return frame;
}

void WpToolClickButton(TWpToolFrame& frame, const char* name)
{
    auto* bar = frame.findChild<QToolBar*>(QStringLiteral("WPToolBar"));
    // An action has no area of its own to click, so the click goes to the button that the toolbar
    // made for it.
    QWidget* button = bar ? bar->widgetForAction(frame.findChild<QAction*>(QLatin1String(name))) : nullptr;
    // A failing check leaves only this helper. The test is marked as failed, but its body goes on
    // after the call.
    QVERIFY2(button && button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Stores the frame's text and loads it into a new frame, as the next visit of the node does.
std::unique_ptr<TWpToolFrame> WpToolStoredAndLoaded(FrameDocument& document, TWpToolFrame& frame, TTreeNodeData* text)
{
    frame.SaveNode();
    return document.MakeFrame<TWpToolFrame>(text);
}

QTextCharFormat WpToolFormatAt(TWpToolFrame& frame, int position)
{
    QTextCursor cursor(frame.Editor()->document());
    cursor.setPosition(position);
    // charFormat reports the character before the cursor, so the cursor has to end one past the
    // wanted position. For position 5 it stands at 6 and reads the "w" of "two".
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

} // namespace

class TstWpToolFrame : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function and each data row, so no
    // registration carries over from one to the next.
    void init() { RegisterBookmarkActions(); }
    void cleanup() { UnregisterBookmarkActions(); }

    void emptyContentLoadsWithTheNearestPage()
    {
        FrameDocument document;
        TTreeNodeHeadFootGroupData* section = document.AddSection();
        // The page is set on the section and not on the text node, so the frame has to take the
        // size from the node's parent.
        section->SetPageWidth(29.7);
        section->SetPageHeight(21.0);
        TTreeNodeData* text = section->AddNewNode(0, QStringLiteral("Body"));
        // Leaves not even a text frame; loading has to cope with that and must not mark the frame
        // as modified.
        text->Content().RemoveChildren();
        auto frame = document.MakeFrame<TWpToolFrame>(text);
        QVERIFY(frame);
        QVERIFY(frame->Editor()->document()->isEmpty());
        QVERIFY(!frame->GetModified());
        // Values are rounded to the nearest twip: 21.0 / 2.54 * 1440 is 11905.51, which gives
        // 11906. Width and height come first, then the other four distances.
        const int* page = frame->PageTwips();
        // 29.7 cm is 16837.79 twips, 2.5 cm 1417.32, 1.5 cm 850.39, 2 cm 1133.86.
        QCOMPARE((QList<int>{page[0], page[1], page[2], page[3], page[4], page[5]}),
                 (QList<int>{16838, 11906, 1417, 850, 1134, 850}));
    }

    void saveWritesTheFiveChildrenInOrder()
    {
        FrameDocument document;
        TTreeNodeWpToolData* text = WpToolBookmarkedText(document, document.Root());
        // The node now holds text frame, bookmarks and stray, in the wrong order and with a name
        // that is not one of the five. The save has to put the known ones in order and drop the
        // stray.
        text->Content().AppendElement(QStringLiteral("bookmarks"));
        text->Content().AppendElement(QStringLiteral("stray"));
        auto frame = document.MakeFrame<TWpToolFrame>(text);
        // Edits through a cursor on the document, without any key event; the frame must notice the
        // change all the same.
        QTextCursor cursor(frame->Editor()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" more"));
        QVERIFY(frame->GetModified());
        const QString version = text->GetVersion();
        frame->SaveNode();
        QVERIFY(!frame->GetModified());
        QVERIFY(text->GetVersion() != version);
        QCOMPARE(WpToolChildNames(text), kWpToolFiveChildren);
        QCOMPARE(WpToolParagraphs(text), (QStringList{"one", "two", "three more"}));
    }

    // An empty tableStartPage means that the attribute is absent, and an empty startPb that the
    // upgrade must not write one. A "5" document is rewritten only if it has table-start-pg, whose
    // value then moves to start-pb.
    void olderDocumentsAreUpgraded_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("tableStartPage");
        QTest::addColumn<QString>("startPb");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("5 without table-start-pg") << "5" << "" << "0" << false;
        QTest::newRow("5 with table-start-pg") << "5" << "1" << "1" << true;
        QTest::newRow("3") << "3" << "" << "0" << true;
        // Versions compare as numbers: 10 is newer than 4 and 6.
        QTest::newRow("10") << "10" << "1" << "" << false;
    }
    void olderDocumentsAreUpgraded()
    {
        QFETCH(QString, version);
        QFETCH(QString, tableStartPage);
        QFETCH(QString, startPb);
        QFETCH(bool, rewritten);
        FrameDocument document;
        TTreeNodeWpToolData* text = WpToolBookmarkedText(document, document.Root());
        if (!tableStartPage.isEmpty())
            text->Element().SetAttribute(QStringLiteral("table-start-pg"), tableStartPage);
        // Removed so that a start-pb found afterwards can only have been written by the upgrade.
        text->Element().RemoveAttribute(QStringLiteral("start-pb"));
        text->UpgradeFromVersion(version);
        QCOMPARE(text->Element().AttributeValue(QStringLiteral("start-pb")), startPb);
        // Five names mean the content was stored anew; the text frame alone means it was left as
        // it was.
        QCOMPARE(WpToolChildNames(text),
                 rewritten ? kWpToolFiveChildren : QStringList{QStringLiteral("tkab:text-frame")});
        QCOMPARE(WpToolParagraphs(text), (QStringList{"one", "two", "three"}));
    }

    void nodeSettingsButtonOnlyWhereOffered_data()
    {
        QTest::addColumn<bool>("templateMode");
        QTest::newRow("template") << true;
        QTest::newRow("document") << false;
    }
    void nodeSettingsButtonOnlyWhereOffered()
    {
        QFETCH(bool, templateMode);
        FrameDocument document(templateMode);
        auto frame = document.MakeFrame<TWpToolFrame>(document.Root()->AddNewNode(0, QStringLiteral("T")));
        // These are properties of the actions, so they can be checked without showing the frame.
        QCOMPARE(frame->ShowNodeSettingAction()->isVisible(), templateMode);
        // The add and edit buttons come with the host's wish.
        QVERIFY(!frame->AddFieldAction()->isVisible());
        frame->SetShowAddFieldButton(true);
        QVERIFY(frame->AddFieldAction()->isVisible() && frame->AddFieldAction()->isEnabled());
        // The edit button appears together with the add button but stays disabled.
        QVERIFY(frame->EditFieldAction()->isVisible() && !frame->EditFieldAction()->isEnabled());
    }

    // The font lists act on the selection only, and what they set is stored with the node.
    void fontAndSizeOnASelectionAreKept()
    {
        FrameDocument document;
        TTreeNodeWpToolData* text = WpToolBookmarkedText(document, document.Root());
        auto frame = WpToolShownFrame(document, text);
        QVERIFY(frame);
        QTextCursor cursor(frame->Editor()->document());
        // "one" takes positions 0 to 2 and its paragraph end 3, so "two" runs from 4 to 6 and the
        // selection ends at 7.
        cursor.setPosition(4); // "two"
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        frame->Editor()->setTextCursor(cursor);
        QLineEdit* nameEdit = frame->FontBoxes().Name->lineEdit();
        // Selects the name already in the box, so the typed one replaces it.
        nameEdit->selectAll();
        QTest::keyClicks(nameEdit, QStringLiteral("Liberation Serif"));
        QTest::keyClick(nameEdit, Qt::Key_Return);
        // No Return follows here: the typed size has to take effect by itself.
        QTest::keyClicks(frame->FontBoxes().Size, QStringLiteral("14"));
        QVERIFY(frame->GetModified());
        auto again = WpToolStoredAndLoaded(document, *frame, text);
        QCOMPARE(WpToolFormatAt(*again, 5).fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
        QCOMPARE(WpToolFormatAt(*again, 5).fontPointSize(), 14.0);
        // Position 0 is the "o" of "one", outside the selection, so neither the font nor the size
        // may have reached it.
        QVERIFY(WpToolFormatAt(*again, 0).fontFamilies().toStringList().value(0) != QStringLiteral("Liberation Serif"));
        QVERIFY(WpToolFormatAt(*again, 0).fontPointSize() != 14.0);
    }

    // A click on the ruler sets a tab stop of the selector's kind, a click on it clears it, and the
    // tab dialog sets one by position; the paragraph keeps them through storing.
    void tabStopsFromRulerAndDialogAreKept()
    {
        FrameDocument document;
        TTreeNodeWpToolData* text = WpToolBookmarkedText(document, document.Root());
        auto frame = WpToolShownFrame(document, text);
        QVERIFY(frame);
        TRichTextRuler* ruler = frame->Ruler();
        QTest::mouseClick(ruler->TabSelector(), Qt::LeftButton); // left -> right
        QCOMPARE(ruler->TabKind(), 2);
        // 5 / 2.54 * 1440 is 2834.65, rounded to 2835.
        const int fiveCm = 2835;
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->XOfTwips(fiveCm), ruler->height() / 2));
        // The same spot is clicked twice: the first click sets a stop at 2.5 cm and the second
        // removes it, leaving only the one at 5 cm.
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->XOfTwips(1417), ruler->height() / 2));
        QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->XOfTwips(1417), ruler->height() / 2));
        using vn::richtext::TRichTextTab;
        QCOMPARE(vn::richtext::BlockTabs(frame->Editor()->textCursor().blockFormat()), (QVector<TRichTextTab>{{fiveCm, 2}}));
        dgdui::WhenModalSoon<TWpTabDialog>([](TWpTabDialog& dialog) {
            dialog.PositionEdit->setValue(3.0);
            // The list counts from 0 and the stored kind from 1, so index 2 comes back as kind 3
            // below.
            dialog.KindBox->setCurrentIndex(2); // centre
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Set"))
                    QTest::mouseClick(button, Qt::LeftButton);
            dgdui::ClickOk(dialog);
        });
        frame->ShowTabDialog();
        QVERIFY(frame->GetModified());
        auto again = WpToolStoredAndLoaded(document, *frame, text);
        // 3 cm is 1700.79 twips; stored in whole millimetres, read back as 30 mm.
        QCOMPARE(vn::richtext::BlockTabs(again->Editor()->document()->firstBlock().blockFormat()),
                 (QVector<TRichTextTab>{{fiveCm, 2}, {vn::richtext::MmToTwips(30), 3}}));
        // The stops were set with the cursor in the first paragraph, so the last one must have
        // none.
        QCOMPARE(vn::richtext::BlockTabs(again->Editor()->document()->lastBlock().blockFormat()), QVector<TRichTextTab>{});
    }

    void replaceAllThroughTheFrame()
    {
        FrameDocument document;
        TTreeNodeWpToolData* text = WpToolBookmarkedText(document, document.Root());
        auto frame = WpToolShownFrame(document, text);
        QVERIFY(frame);
        // Set by the handler, so it shows both that the dialog opened and that it offered the
        // replace field.
        bool shown = false;
        dgdui::WhenModalSoon<TWpFindDialog>([&shown](TWpFindDialog& dialog) {
            shown = dialog.ReplaceEdit->isVisible();
            dialog.FindEdit->setText(QStringLiteral("t"));
            dialog.ReplaceEdit->setText(QStringLiteral("T"));
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == QLatin1String("Replace all"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        WpToolClickButton(*frame, "ReplaceButton");
        QVERIFY(shown);
        QVERIFY(frame->GetModified());
        frame->SaveNode();
        // "one" contains no "t" and stays as it is; the other two paragraphs each have one at the
        // start.
        QCOMPARE(WpToolParagraphs(text), (QStringList{"one", "Two", "Three"}));
    }

    void pageBreakToggledTwiceStaysModified()
    {
        FrameDocument document;
        TTreeNodeData* text = document.Root()->AddNewNode(0, QStringLiteral("T"));
        auto frame = document.MakeFrame<TWpToolFrame>(text);
        const bool before = text->GetStartPageBreak();
        for (int i = 0; i < 2; ++i) {
            // Queued anew in each pass, since each pass opens the dialog again.
            dgdui::WhenModalSoon<TNodeSettingsForm>([](TNodeSettingsForm& form) {
                QVERIFY(form.Frame()->PageBreakPanel()->isVisibleTo(&form));
                form.Frame()->StartPageBreakBox()->click();
                dgdui::ClickButton(form, QDialogButtonBox::AcceptRole);
            });
            frame->ShowNodeSettings();
            // The node changes as soon as the dialog is accepted, without a SaveNode: flipped
            // after the first pass and back after the second.
            QCOMPARE(text->GetStartPageBreak(), i == 0 ? !before : before);
        }
        // The value is back where it began, but the frame must not conclude from this that nothing
        // was changed.
        QVERIFY(frame->GetModified());
    }

    void bookmarkLineActionsRewriteTheText_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QStringList>("paragraphs");
        // For AEL the parameter picks the side of the bookmarked paragraph: "1" puts the empty
        // line before "two", "0" after it.
        QTest::newRow("before") << "AEL" << "1" << QStringList{"one", "", "two", "three"};
        QTest::newRow("after") << "AEL" << "0" << QStringList{"one", "two", "", "three"};
        QTest::newRow("remove") << "REL" << "" << QStringList{"one", "three"};
    }
    void bookmarkLineActionsRewriteTheText()
    {
        QFETCH(QString, tag);
        QFETCH(QString, params);
        QFETCH(QStringList, paragraphs);
        FrameDocument document;
        TTreeNodeWpToolData* text = WpToolBookmarkedText(document, document.Root());
        // The bookmark finds its node through the stream and the node's full id. No editor frame
        // is made in this test, so the action has to load and store the text by itself.
        TBookmark bookmark(QStringLiteral("Btwo"), document.stream.get(), text->GetFullId());
        auto action = TBookmarkManager::CreateAction(tag, &bookmark);
        action->SetParams(params);
        QVERIFY(action->Execute(&document.styles, QStringLiteral("Btwo")));
        QCOMPARE(WpToolParagraphs(text), paragraphs);
        // The node started with the text frame alone, so five children show that the action stored
        // it in full.
        QCOMPARE(WpToolChildNames(text), kWpToolFiveChildren);
    }

    void failingBookmarkActionShowsItsErrorAndChangesNothing()
    {
        dgdui::DialogWorld world;
        FrameDocument document;
        WpToolBookmarkedText(document, document.Root());
        // An id that names no picture folder: the text cannot be loaded for storing.
        TTreeNodeData* root = document.Root();
        root->Child(root->Count() - 1)->Element().SetAttribute(QStringLiteral("tkab:id"), QStringLiteral("../x"));
        // The node is fetched again after the rebuild; the pointer that WpToolBookmarkedText
        // returned is deliberately not used here.
        root->RebuildChildren();
        auto* text = dynamic_cast<TTreeNodeWpToolData*>(root->Child(root->Count() - 1));
        QVERIFY(text);
        // A copy of the whole element, attributes included, so that even a partial write would
        // show in the last comparison.
        const QString before = text->Element().ToString();
        TBookmark bookmark(QStringLiteral("Btwo"), document.stream.get(), text->GetFullId());
        QVERIFY(!TAddEmptyLineBookmarkAction(true, &bookmark).Execute(&document.styles, QStringLiteral("Btwo")));
        // The failure must reach the user as exactly one message, and Execute reports it by
        // returning false.
        QCOMPARE(world.dialogs.shown.size(), 1);
        QVERIFY2(world.dialogs.shown.first().startsWith(QStringLiteral("error: ")), qPrintable(world.dialogs.shown.first()));
        QCOMPARE(text->Element().ToString(), before);
    }
};

VN_TEST_CLASS(TstWpToolFrame);
#include "tst_WpToolFrame.moc"
