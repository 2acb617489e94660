/*
 * Follows one document through its whole life: its nodes are edited through their frames, saved to
 * disk, opened again by a second stream and compiled to a package. The title, a margin, a header
 * text and a body text with a page number are entered on the way. Compiling starts from the
 * reopened document, so a value that the saved file lost would be missing in the checks on
 * content.xml and styles.xml.
 */
#include "../DgdTestDocuments.h"
#include "DocgenDialogTesting.h"
#include "NodeFrameTesting.h"
#include "common/TestSupport.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/DocumentInfoFrame.h"
#include "docgen/ui/FieldDialogs.h"
#include "docgen/ui/GroupFrames.h"
#include "docgen/ui/PageSettingsFrame.h"
#include "docgen/ui/WpToolFrame.h"

#include <QLineEdit>
#include <QTest>

using namespace dgdframes;

namespace {

// Types the text at the end of the text node's frame and saves it, as a user editing the node.
void EndToEndTypeInto(FrameDocument& document, TTreeNodeData* node, const QString& text, bool pageNumber = false)
{
    auto frame = document.MakeFrame<TWpToolFrame>(node);
    QVERIFY(frame);
    // Typing starts behind any existing text, and the page number field then lands after what was
    // typed.
    frame->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(frame->Editor(), text);
    if (pageNumber) {
        // Set up before the command, because the page number dialog is modal and the call below
        // waits until it is closed with OK.
        dgdui::WhenModalSoon<TPageNumberForm>(
            [](TPageNumberForm& form) { dgdui::ClickButton(form, QDialogButtonBox::AcceptRole); });
        frame->InsertPageNumberField();
    }
    QVERIFY(frame->GetModified());
    frame->SaveNode();
}

} // namespace

class TstNodeFramesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void documentEditedThroughItsFramesSavesReopensAndCompiles()
    {
        // Declared first and therefore destroyed last, after the document and its frames.
        dgdui::DialogWorld world;
        FrameDocument document;
        TTreeNodeDocumentInfoData* root = document.Root();
        {
            // The inner block destroys the frame before the next step works on the document.
            auto frame = document.MakeFrame<TDocumentInfoFrame>(root);
            frame->TitleEdit()->setText(QStringLiteral("Årsredovisning"));
            frame->SaveNode();
        }
        TTreeNodeHeadFootGroupData* section = document.AddSection();
        {
            auto frame = document.MakeFrame<THeadFootGroupFrame>(section);
            // Index 2 is the left margin, which the last check looks for in the compiled styles.
            frame->PageSettings()->MarginEdit(2)->setText(QStringLiteral("3"));
            frame->SaveNode();
        }
        EndToEndTypeInto(document, section->Child(0)->Child(0), QStringLiteral("Årsredovisning 2021"));
        TTreeNodeData* body = section->AddNewNode(0, QStringLiteral("Body"));
        EndToEndTypeInto(document, body, QStringLiteral("Resultat side "), true);

        const QString file = document.dir.filePath(QStringLiteral("report.dgd"));
        QVERIFY(document.stream->SaveToFile(file));
        // Taken after saving, so it includes anything that the save itself writes to the tree.
        const QString saved = root->Element().ToString();
        // The second stream gets its own style manager, so styles cannot carry over from the first
        // one in memory.
        TTkXMLStyleManager styles(true);
        TDGDStream reopened(QString(), &styles, false, true, file);
        QCOMPARE(reopened.Root()->Element().ToString(), saved);
        QCOMPARE(reopened.Root()->GetTitle(), QStringLiteral("Årsredovisning"));

        const QString package = document.dir.filePath(QStringLiteral("report.sxw"));
        reopened.Compile(package, nullptr, 0, nullptr);
        const QString content = QString::fromUtf8(dgdtest::EntryBytes(package, QStringLiteral("content.xml")));
        const QString stylesXml = QString::fromUtf8(dgdtest::EntryBytes(package, QStringLiteral("styles.xml")));
        QVERIFY2(content.contains(QStringLiteral("Resultat side ")), qPrintable(content));
        QVERIFY(content.contains(QStringLiteral("pageno-fld")));
        // The body's first paragraph opens the section's page, whose header holds the header text.
        QVERIFY2(content.contains(QStringLiteral("style:master-page-name=\"section1\"")), qPrintable(content + stylesXml));
        const qsizetype master = stylesXml.indexOf(QStringLiteral("<style:master-page style:name=\"section1\""));
        QVERIFY(master >= 0);
        // Each search starts where the one before ended, so the header found stands behind this
        // master page, and the text behind that header. A missing part gives -1 and fails the
        // comparison.
        const qsizetype header = stylesXml.indexOf(QStringLiteral("<style:header>"), master);
        QVERIFY(header > master);
        QVERIFY(stylesXml.indexOf(QStringLiteral("Årsredovisning 2021"), header) > header);
        // Both spellings of the same length are accepted. The digits follow the quote directly, so
        // the blanks that pad stored lengths must be gone in the compiled styles.
        QVERIFY(stylesXml.contains(QStringLiteral("fo:margin-left=\"3.00cm\"")) ||
                stylesXml.contains(QStringLiteral("fo:margin-left=\"30.00mm\"")));
    }
};

VN_TEST_CLASS(TstNodeFramesEndToEnd);
#include "tst_NodeFramesEndToEnd.moc"
