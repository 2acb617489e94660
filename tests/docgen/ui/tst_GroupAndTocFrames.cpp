/*
 * Exercises the frames that edit groups, sections, headers and tables of contents, together with
 * the node data behind them. A typical test adds nodes under the root of a fresh FrameDocument,
 * makes a frame for one of them, changes its controls and calls SaveNode. It then checks the
 * node's getters and XML, or the text of styles.xml or content.xml from a package compiled on the
 * spot. SaveNode is the step that carries control values to the node, so checks on stored or
 * compiled values come after it. Compiling goes through the document's stream and sees the nodes,
 * not the controls.
 */
#include "../DgdTestDocuments.h"
#include "NodeFrameTesting.h"
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "docgen/XmlStyle.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/ui/GroupFrames.h"
#include "docgen/ui/PageSettingsFrame.h"
#include "docgen/ui/TocFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>

using namespace dgdframes;

namespace {

// Fills the first paragraph of the node's text frame.
void GroupFramesSetText(TTreeNodeData* node, const QString& text, const TTkXMLStyleManager& styles)
{
    // Clearing the frame first makes the new paragraph its sole content, so a second call replaces
    // the text instead of adding to it.
    vn::XmlNode frame = node->Content().ChildElement(QStringLiteral("tkab:text-frame"));
    frame.RemoveChildren();
    vn::XmlNode paragraph = frame.AppendElement(QStringLiteral("text:p"));
    paragraph.SetAttribute(QStringLiteral("text:style-name"), styles.DefaultStyleName());
    paragraph.AppendText(text);
}

// The compiled package's entry as text.
QString GroupFramesCompiled(FrameDocument& document, const QString& entry)
{
    // Each call compiles the document's present state to the same path, so a string returned
    // earlier still shows the older state while the package behind it has been written again.
    const QString package = document.dir.filePath(QStringLiteral("out.sxw"));
    document.stream->Compile(package, nullptr, 0, nullptr);
    return QString::fromUtf8(dgdtest::EntryBytes(package, entry));
}

// Levels count from 1 to 9. Returning them as one list lets a test compare all nine with a single
// QStringList(9, style).
QStringList TocTemplateStyles(const TTreeNodeTOCData* toc)
{
    QStringList styles;
    for (int level = 1; level <= 9; ++level)
        styles << toc->GetEntryStyle(level);
    return styles;
}

// Answers every question with the given result and counts the questions.
struct GroupFramesAnswering : vntest::RecordingDialogs
{
    // 6 stands for Yes and 7 for No, as the rows of newSectionGoesWhereTheUserSays_data name them.
    int answer = 6;
    QStringList questions;
    // Registers itself for as long as it lives. The destructor sets null, not an earlier handler,
    // so keep one of these alive at a time and create it before the code that asks.
    GroupFramesAnswering() { SetMessageDialogs(this); }
    ~GroupFramesAnswering() override { SetMessageDialogs(nullptr); }
    int QuestionDialog(const QString& caption, const QString&, const QString&, bool&, bool, int, TZOLQuestionButtons,
                       const QString&) override
    {
        // The caption alone is kept. Tests use the size of the list to tell how often the user was
        // asked.
        questions << caption;
        return answer;
    }
};

} // namespace

// Each test slot builds its own FrameDocument, so no node or style passes from one test to the
// next. Qt Test calls a slot once per row of the slot that has the same name plus _data.
class TstGroupAndTocFrames : public QObject
{
    Q_OBJECT

private slots:
    void sectionWithoutHeaderCompilesNoHeader()
    {
        FrameDocument document;
        TTreeNodeHeadFootGroupData* section = document.AddSection();
        // Child(0) of a section is its header group and Child(1) its footer group. The first child
        // of each is the text node that gets filled here.
        GroupFramesSetText(section->Child(0)->Child(0), QStringLiteral("Head text"), document.styles);
        GroupFramesSetText(section->Child(1)->Child(0), QStringLiteral("Foot text"), document.styles);
        auto frame = document.MakeFrame<THeadFootGroupFrame>(section);
        QVERIFY(frame->UseHeaderBox()->isChecked() && frame->UseFooterBox()->isChecked());
        // Shows that the header text does reach styles.xml while the box is checked. Without this,
        // the later check for its absence would also pass if the text were never compiled.
        QVERIFY(GroupFramesCompiled(document, QStringLiteral("styles.xml")).contains(QStringLiteral("Head text")));
        frame->UseHeaderBox()->setChecked(false);
        // The unchecked box lives in the frame until this call, and the compile below reads the
        // node.
        frame->SaveNode();
        QCOMPARE(section->Element().AttributeValue(QStringLiteral("use-header")), QStringLiteral("0"));
        QCOMPARE(section->Element().AttributeValue(QStringLiteral("use-footer")), QStringLiteral("1"));
        const QString styles = GroupFramesCompiled(document, QStringLiteral("styles.xml"));
        QVERIFY(!styles.contains(QStringLiteral("Head text")));
        QVERIFY(styles.contains(QStringLiteral("Foot text")));
    }

    void newSectionGoesWhereTheUserSays_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("insideGroup");
        QTest::newRow("Yes: inside") << 6 << true;
        QTest::newRow("No: after") << 7 << false;
    }
    void newSectionGoesWhereTheUserSays()
    {
        QFETCH(int, answer);
        QFETCH(bool, insideGroup);
        GroupFramesAnswering dialogs;
        dialogs.answer = answer;
        FrameDocument document;
        TTreeNodeData* group = document.Root()->AddGroup(QStringLiteral("Notes"));
        TTreeNodeData* last = document.Root()->AddGroup(QStringLiteral("Last"));
        TTreeNodeHeadFootGroupData* section = TTreeNodeHeadFootGroupData::AddNewPageGroup(group);
        QVERIFY(section);
        QCOMPARE(dialogs.questions.size(), 1);
        QCOMPARE(section->Parent(), insideGroup ? group : document.Root());
        // The group "Last" gives the No answer a position to check: the section has to stand
        // directly before it, thus right after "Notes", and not at the end of the root.
        if (!insideGroup)
            QCOMPARE(document.Root()->IndexOf(section), document.Root()->IndexOf(last) - 1);
        QCOMPARE(section->GetName(), QStringLiteral("New page"));
        // A new section arrives with its header and footer groups already in place.
        QCOMPARE(section->Count(), 2);
        // A content node takes it right after itself, without asking.
        TTreeNodeData* text = document.Root()->Child(0);
        TTreeNodeHeadFootGroupData* next = TTreeNodeHeadFootGroupData::AddNewPageGroup(text);
        QCOMPARE(document.Root()->IndexOf(next), 1);
        // Still one question, the one asked for the group above.
        QCOMPARE(dialogs.questions.size(), 1);
    }

    void sectionsNameTheirPageStyles()
    {
        FrameDocument document;
        // With the root's initial content node gone, the first section opens the document, and its
        // page style is expected as "Standard". The end-to-end test keeps that node in front and
        // expects "section1" for its section.
        document.Root()->Child(0)->Delete();
        for (const char* text : {"First page", "Second page"}) {
            TTreeNodeHeadFootGroupData* section = document.AddSection();
            // Type 0 gives a node with a text frame; type 2, used further down, gives a table of
            // contents.
            GroupFramesSetText(section->AddNewNode(0, QStringLiteral("Body")), QLatin1String(text), document.styles);
        }
        const QString styles = GroupFramesCompiled(document, QStringLiteral("styles.xml"));
        QVERIFY(styles.contains(QStringLiteral("style:name=\"Standard\"")));
        QVERIFY(styles.contains(QStringLiteral("style:name=\"section2\"")));
        // Only the later section makes its first paragraph open its page.
        const QString content = GroupFramesCompiled(document, QStringLiteral("content.xml"));
        QVERIFY(content.contains(QStringLiteral("style:master-page-name=\"section2\"")));
        QVERIFY(!content.contains(QStringLiteral("style:master-page-name=\"Standard\"")));
    }

    void sectionSaveKeepsItsComment()
    {
        FrameDocument document;
        TTreeNodeHeadFootGroupData* section = document.AddSection();
        // Set before the frame is made, so the test covers a load followed by a save that changes
        // something else. Both lines have to survive.
        section->SetComment({QStringLiteral("Cover page"), QStringLiteral("second line")});
        auto frame = document.MakeFrame<THeadFootGroupFrame>(section);
        // Index 0 is the top margin: the "3" typed here comes back from GetMarginTop as 3.0.
        frame->PageSettings()->MarginEdit(0)->setText(QStringLiteral("3"));
        frame->SaveNode();
        QCOMPARE(section->GetComment(), (QStringList{"Cover page", "second line"}));
        QCOMPARE(section->GetMarginTop(), 3.0);
    }

    void plainGroupCompilesResetsUnlessExcluded_data()
    {
        QTest::addColumn<QString>("excluded");
        QTest::addColumn<bool>("subtotalOnly");
        QTest::addColumn<QString>("reset");
        QTest::newRow("sums") << "" << false << "sum-reset";
        QTest::newRow("subtotal") << "" << true << "subtotal-reset";
        // The document is compiled as "K2" and the exclusion says "k2", so the match has to ignore
        // case.
        QTest::newRow("excluded") << "k2" << false << "";
    }
    void plainGroupCompilesResetsUnlessExcluded()
    {
        QFETCH(QString, excluded);
        QFETCH(bool, subtotalOnly);
        QFETCH(QString, reset);
        FrameDocument document(true, QStringLiteral("K2"));
        document.Root()->Child(0)->Delete();
        TTreeNodeData* group = document.Root()->AddGroup(QStringLiteral("G"));
        TTreeNodeData* text = group->AddNewNode(0, QStringLiteral("T"));
        // Turned off on the text node, so that a reset element in the output can come from the
        // group alone.
        text->SetResetSums(false);
        GroupFramesSetText(text, QStringLiteral("Grouped"), document.styles);
        auto frame = document.MakeFrame<TGroupFrame>(group);
        TNodeSettingsFrame* settings = frame->Settings();
        QVERIFY(settings->ResetSumsBox()->isChecked());
        settings->ResetSubtotalBox()->setChecked(subtotalOnly);
        settings->ExcludedKindsEdit()->setText(excluded);
        frame->SaveNode();
        const QString content = GroupFramesCompiled(document, QStringLiteral("content.xml"));
        QCOMPARE(content.contains(QStringLiteral("Grouped")), excluded.isEmpty());
        // Looks for the opening tag of each element and requires exactly the expected one. For the
        // subtotal row, "<subtotal-reset" has to be there and "<sum-reset" must not; in the
        // excluded row the expected name is empty, so both have to be absent.
        for (const char* element : {"sum-reset", "subtotal-reset"})
            QCOMPARE(content.contains(QLatin1Char('<') + QLatin1String(element)), reset == QLatin1String(element));
    }

    void resetSumsOffClearsSubtotal()
    {
        FrameDocument document;
        TTreeNodeData* group = document.Root()->AddGroup(QStringLiteral("G"));
        // This value is what the frame loads as a checked subtotal box.
        group->SetNoSubtotalReset(true);
        auto frame = document.MakeFrame<TGroupFrame>(group);
        TNodeSettingsFrame* settings = frame->Settings();
        QVERIFY(settings->ResetSubtotalBox()->isChecked() && settings->ResetSubtotalBox()->isEnabled());
        // The subtotal box depends on this one. Unchecking has to clear and disable it at once and
        // mark the frame as modified, all before any save.
        settings->ResetSumsBox()->setChecked(false);
        QVERIFY(!settings->ResetSubtotalBox()->isChecked());
        QVERIFY(!settings->ResetSubtotalBox()->isEnabled());
        QVERIFY(frame->GetModified());
    }

    void noPageBreakOfferedByOptionByte_data()
    {
        QTest::addColumn<int>("optionByte");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("state");
        // The check state follows the mode alone: 0 is checked, 1 is unchecked. Visibility depends
        // on mode and option byte together: byte 2 hides the box in mode 1 but shows it in mode 0,
        // while byte 1 hides it in mode 0.
        QTest::newRow("byte 0, mode 1") << 0 << 1 << true << int(Qt::Unchecked);
        QTest::newRow("byte 2, mode 1") << 2 << 1 << false << int(Qt::Unchecked);
        QTest::newRow("byte 2, mode 0") << 2 << 0 << true << int(Qt::Checked);
        QTest::newRow("byte 1, mode 0") << 1 << 0 << false << int(Qt::Checked);
    }
    void noPageBreakOfferedByOptionByte()
    {
        QFETCH(int, optionByte);
        QFETCH(int, mode);
        QFETCH(bool, visible);
        QFETCH(int, state);
        FrameDocument document;
        TTreeNodeData* group = document.Root()->AddGroup(QStringLiteral("G"));
        group->SetPageBreakMode(mode);
        auto frame = document.MakeFrame<TGroupFrame>(group, quint8(optionByte));
        QCheckBox* box = frame->Settings()->NoPageBreakBox();
        // isVisibleTo tells whether the box would show if the frame did, so the result does not
        // depend on a window being open.
        QCOMPARE(box->isVisibleTo(frame.get()), visible);
        QCOMPARE(int(box->checkState()), state);
        // Unchanged, the box gives the mode back.
        frame->SaveNode();
        QCOMPARE(group->GetPageBreakMode(), mode);
    }

    void headerFrameWritesPaddedLengths()
    {
        FrameDocument document;
        TTreeNodeData* header = document.AddSection()->Child(0);
        auto frame = document.MakeFrame<THeaderGroupFrame>(header);
        QCOMPARE(frame->MinHeightEdit()->text(), QStringLiteral("0"));
        // The edits show a decimal comma, while the stored lengths below use a point.
        QCOMPARE(frame->MarginEdit()->text(), QStringLiteral("0,5"));
        frame->SaveNode();
        const vn::XmlNode properties = header->Content()
                                           .ChildElement(QStringLiteral("style:header-style"))
                                           .ChildElement(QStringLiteral("style:properties"));
        // Lengths are stored right-aligned: the number is padded with blanks to 15 characters,
        // then the unit follows. "0.00" thus gets 11 blanks. Both lengths are written although no
        // control was touched.
        QCOMPARE(properties.AttributeValue(QStringLiteral("fo:min-height")), QStringLiteral("           0.00cm"));
        QCOMPARE(properties.AttributeValue(QStringLiteral("fo:margin-bottom")), QStringLiteral("           0.50cm"));
    }

    void newTocHasItsDefaults()
    {
        FrameDocument document;
        auto* toc = dynamic_cast<TTreeNodeTOCData*>(document.Root()->AddNewNode(2, QStringLiteral("Contents")));
        QVERIFY(toc);
        // The name is "TOC" plus a GUID in braces with upper-case hex digits; the anchors rule out
        // anything before or after it.
        QVERIFY(QRegularExpression(QStringLiteral("^TOC\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(toc->Toc().AttributeValue(QStringLiteral("text:name")))
                    .hasMatch());
        QCOMPARE(toc->GetOutlineLevel(), 3);
        QCOMPARE(TocTemplateStyles(toc), QStringList(9, QStringLiteral("Normal")));
        QVERIFY(toc->GetRightAlign() && toc->GetLeader() && toc->GetShowPageNumbers() && toc->GetUseSourceStyles());
        QVERIFY(!toc->GetUseIndexMarks());
        // The outline level and the number of templates are separate: a new table shows 3 levels
        // but holds a template for each of the 9.
        QCOMPARE(toc->Source().ChildElements(QStringLiteral("text:table-of-content-entry-template")).size(), size_t(9));
    }

    void olderTocSourceGainsTheMissingLevels()
    {
        FrameDocument document;
        TTreeNodeData* node = document.Root()->AddNewNode(2, QStringLiteral("Contents"));
        vn::XmlNode source = dynamic_cast<TTreeNodeTOCData*>(node)->Source();
        // An older source: four levels, left tabs without leader, no page numbers.
        source.RemoveChildren();
        // Here the flag stands on the source element itself. After the rebuild the attribute must
        // be gone from there, while GetUseSourceStyles still answers true.
        source.SetAttribute(QStringLiteral("text:use-source-styles"), QStringLiteral("true"));
        source.SetAttribute(QStringLiteral("text:outline-level"), QStringLiteral("4"));
        for (int level = 1; level <= 4; ++level) {
            vn::XmlNode entry = source.AppendElement(QStringLiteral("text:table-of-content-entry-template"));
            entry.SetAttribute(QStringLiteral("text:outline-level"), QString::number(level));
            entry.SetAttribute(QStringLiteral("text:style-name"), QStringLiteral("Contents"));
            entry.AppendElement(QStringLiteral("text:index-entry-tab-stop")).SetAttribute(QStringLiteral("style:type"), QStringLiteral("left"));
        }
        // The upgrade is expected from this call. Afterwards the node is fetched again as the
        // root's last child instead of through the earlier pointer.
        document.Root()->RebuildChildren();
        auto* toc = dynamic_cast<TTreeNodeTOCData*>(document.Root()->Child(document.Root()->Count() - 1));
        QVERIFY(!toc->Source().HasAttribute(QStringLiteral("text:use-source-styles")));
        QVERIFY(toc->GetUseSourceStyles());
        // Levels 5 to 9 did not exist before and have to take over the style "Contents" that the
        // four older levels carry.
        QCOMPARE(TocTemplateStyles(toc), QStringList(9, QStringLiteral("Contents")));
        const vn::XmlNode ninth = toc->Source().ChildElements(QStringLiteral("text:table-of-content-entry-template")).back();
        QCOMPARE(ninth.AttributeValue(QStringLiteral("text:outline-level")), QStringLiteral("9"));
        // The added levels follow the older ones in their elements too: a left tab, and no page
        // number.
        QCOMPARE(ninth.ChildElement(QStringLiteral("text:index-entry-tab-stop")).AttributeValue(QStringLiteral("style:type")),
                 QStringLiteral("left"));
        QVERIFY(!ninth.ChildElement(QStringLiteral("text:index-entry-page-number")));
    }

    void tocPageNumbersGoAndComeBackLast()
    {
        FrameDocument document;
        auto* toc = dynamic_cast<TTreeNodeTOCData*>(document.Root()->AddNewNode(2, QStringLiteral("Contents")));
        auto frame = document.MakeFrame<TTOCFrame>(toc);
        frame->PageNumbersBox()->setChecked(false);
        QVERIFY(frame->GetModified());
        frame->SaveNode();
        // These handles are used again after SetShowPageNumbers, so they have to point into the
        // live XML and the setter has to change the templates in place.
        const auto templates = toc->Source().ChildElements(QStringLiteral("text:table-of-content-entry-template"));
        for (const vn::XmlNode& entry : templates)
            QVERIFY(!entry.ChildElement(QStringLiteral("text:index-entry-page-number")));
        toc->SetShowPageNumbers(true);
        // The order of a template's children is the order on the line, so a restored page number
        // belongs at the end, behind the tab stop.
        for (const vn::XmlNode& entry : templates)
            QCOMPARE(entry.ChildElements().back().Name(), QStringLiteral("text:index-entry-page-number"));
    }

    void tocPreviewLines()
    {
        FrameDocument document;
        auto* toc = dynamic_cast<TTreeNodeTOCData*>(document.Root()->AddNewNode(2, QStringLiteral("Contents")));
        auto frame = document.MakeFrame<TTOCFrame>(toc);
        QStringList lines = frame->PreviewRtf().split(u'\n');
        // One opening line, a line for each of the 3 default levels, and the closing brace. Index
        // 0 is the opening line, so lines[2] is level 2.
        QCOMPARE(lines.size(), 1 + 3 + 1);
        QCOMPARE(lines[2], QStringLiteral("\\pard\\f0\\fs20\\tx160\\tqr\\tldot\\tx4000\\tab Heading 2\\tab 3\\par"));
        // With index marks on, the preview shows all 9 levels whatever the outline level is.
        frame->IndexMarksBox()->setChecked(true);
        lines = frame->PreviewRtf().split(u'\n');
        QCOMPARE(lines.size(), 1 + 9 + 1);
        // Measured against level 2 above, the numbers fit a step of 150 per level for the first
        // tab, 160 + 7 * 150 = 1210, and a page number of 2 * level - 1, which gives 3 and 17.
        QCOMPARE(lines[9], QStringLiteral("\\pard\\f0\\fs20\\tx1210\\tqr\\tldot\\tx4000\\tab Heading 9\\tab 17\\par"));
        frame->IndexMarksBox()->setChecked(false);
        frame->LevelsEdit()->setValue(1);
        lines = frame->PreviewRtf().split(u'\n');
        // A single level gets an extra "\par" line before the closing brace, so there are four
        // lines here and not three.
        QCOMPARE(lines.mid(2), (QStringList{"\\par", "}"}));
        QCOMPARE(frame->BuildGrid()->rowCount(), 1);
        QVERIFY(frame->Preview()->toPlainText().contains(QStringLiteral("Heading 1")));
    }

    void tocProposesHeadingStyles_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("Rubrik only") << QStringList{"Rubrik 1"} << "Rubrik 1";
        // "Overskrift 1" wins although "Rubrik 1" was added first, so the order of adding does not
        // decide.
        QTest::newRow("both") << QStringList{"Rubrik 1", "Overskrift 1"} << "Overskrift 1";
        QTest::newRow("neither") << QStringList{"Title"} << "";
    }
    void tocProposesHeadingStyles()
    {
        QFETCH(QStringList, styles);
        QFETCH(QString, proposed);
        FrameDocument document;
        // The styles have to exist before the frame is made, because the proposal is read straight
        // after.
        for (const QString& name : styles)
            document.styles.AddStyle(name, std::make_unique<TXMLParagraphStyle>(name, QString()));
        auto* toc = dynamic_cast<TTreeNodeTOCData*>(document.Root()->AddNewNode(2, QStringLiteral("Contents")));
        auto frame = document.MakeFrame<TTOCFrame>(toc);
        QCOMPARE(frame->BuildStyle(1), proposed);
        frame->SaveNode();
        QCOMPARE(toc->GetSourceStyle(1), proposed);
    }

    void tocCompiledDespiteConditionAndKind()
    {
        FrameDocument document(true, QStringLiteral("K2"));
        TTreeNodeData* toc = document.Root()->AddNewNode(2, QStringLiteral("Contents"));
        // The document is compiled as "K2", and the same exclusion drops a plain group in
        // plainGroupCompilesResetsUnlessExcluded. A table of contents has to stay.
        toc->SetExcludedKinds(QStringLiteral("K2"));
        TTkXMLAddressManager addresses;
        toc->SetConditions(true, QString(), addresses, QString());
        const QString content = GroupFramesCompiled(document, QStringLiteral("content.xml"));
        // The trailing blank makes this match the element itself and not a longer name such as
        // text:table-of-content-source.
        QVERIFY(content.contains(QStringLiteral("<text:table-of-content ")));
        QVERIFY(content.contains(dynamic_cast<TTreeNodeTOCData*>(toc)->Toc().AttributeValue(QStringLiteral("text:name"))));
    }
};

VN_TEST_CLASS(TstGroupAndTocFrames);
#include "tst_GroupAndTocFrames.moc"
