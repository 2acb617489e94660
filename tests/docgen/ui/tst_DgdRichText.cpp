/*
 * Loads a small XML fragment into the rich text editor and checks what happens to its fields and
 * section markers under copy, cut, paste, undo, drawing and saving. A fixture holds the fragment
 * with the style, address and format lists that loading and saving refer to, and each test builds
 * its own fixture and editor. The tests compare plain text, in which an embedded object is one
 * U+FFFC character, and read the object's details from the character format at a cursor.
 */
#include "common/TestSupport.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextSections.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/ui/DgdRichText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace vn::richtext;

namespace {

// Loads as 24 characters: the field becomes one object character at 6, and the section becomes an
// opening marker at 12 and a closing one at 19 around "inside".
const QString kRichTextEditorNode = QStringLiteral(
    "<tkab:text-frame xmlns:tkab=\"urn:t\" xmlns:text=\"urn:x\">"
    "<text:p text:style-name=\"Normal tekst\">Owner <addr-fld addr-ref=\"a\">Name</addr-fld> and "
    "<sec loop-addr-ref=\"\" condition=\"\" description=\"Part\">inside</sec> end</text:p></tkab:text-frame>");

// The lists of the node the editor shows.
struct RichTextEditorNode
{
    TTkXMLStyleManager styles{true};
    TTkXMLAddressManager addresses;
    TTkXMLFieldFormatManager formats;
    vn::XmlDocument document;

    // The key "a" has to match the addr-ref in the fragment, since the field finds its address
    // through it.
    RichTextEditorNode()
    {
        addresses.AddAddress(QStringLiteral("a"), TXMLAddress::CreateFromDescription(QStringLiteral("{Q,Owner}")));
        document.LoadString(kRichTextEditorNode);
    }

    // The parameters point at this struct's own members, so the tests declare the node before the
    // editor and it is destroyed after it.
    void Load(TDGDRichText& editor)
    {
        TTextReader::TLoadParam params;
        params.Node = document.DocumentElement();
        params.StyleList = &styles;
        params.AddressList = &addresses;
        params.FormatList = &formats;
        editor.LoadFromDGD(params);
    }
};

// Position of the first object character whose display text is the given one.
int RichTextEditorObjectAt(const QTextDocument& document, const QString& display)
{
    // Returns -1 when nothing matches. Callers pass the result straight to setPosition, so the
    // text they ask for must occur in the document.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().stringProperty(kFieldDisplay) == display)
                return it.fragment().position();
        }
    }
    return -1;
}

} // namespace

class TstDgdRichText : public QObject
{
    Q_OBJECT

private slots:
    void copyPasteAndUndoKeepObjectsWhole()
    {
        RichTextEditorNode node;
        TDGDRichText editor;
        node.Load(editor);
        QVERIFY(!editor.document()->isModified());
        editor.selectAll();
        editor.CopyToClipboard();
        QTextCursor cursor = editor.textCursor();
        // Moving to the end drops the selection, so the paste appends instead of replacing the
        // selected text.
        cursor.movePosition(QTextCursor::End);
        editor.setTextCursor(cursor);
        editor.paste();
        const QString once = QStringLiteral("Owner \uFFFC and \uFFFCinside\uFFFC end");
        QCOMPARE(editor.toPlainText(), once + once);
        // The pasted field still holds its address, and the pasted section is a pair of its own.
        const int second = editor.toPlainText().indexOf(QChar::ObjectReplacementCharacter, once.size());
        // A cursor's charFormat describes the character before it, hence the + 1. The pasted field
        // is at 24 + 6 = 30, so the cursor goes to 31.
        cursor.setPosition(second + 1);
        const auto field = FieldObjectOf(cursor.charFormat());
        QCOMPARE(static_cast<TFieldObject&>(*field).Address()->ToString(), QStringLiteral("{Q,Owner}"));
        QCOMPARE(CheckRichTextSections(*editor.document()).size(), std::size_t(0));
        const int opening = editor.toPlainText().indexOf(QChar::ObjectReplacementCharacter, second + 1);
        cursor.setPosition(opening + 1);
        QCOMPARE(cursor.charFormat().intProperty(kSectionPairId), 2);
        // One undo must take back the whole paste, and redo must bring back the object as well as
        // its character.
        editor.undo();
        QCOMPARE(editor.toPlainText(), once);
        editor.redo();
        cursor.setPosition(second + 1);
        QVERIFY(FieldObjectOf(cursor.charFormat()));
    }

    void incompleteSectionsAreNotCopied()
    {
        RichTextEditorNode node;
        TDGDRichText editor;
        node.Load(editor);
        // A known clipboard text shows afterwards whether the cut wrote anything.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        const int opening = RichTextEditorObjectAt(*editor.document(), QStringLiteral("@Part<"));
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(opening);
        // Selects 12 to 15, the opening marker and "in", leaving the closing marker at 19 outside.
        cursor.setPosition(opening + 3, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        QVERIFY(!editor.SelectionSectionsComplete());
        editor.CutToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("Owner \uFFFC and \uFFFCinside\uFFFC end"));
    }

    void objectsAreDrawnOnSilver()
    {
        RichTextEditorNode node;
        TDGDRichText editor;
        editor.resize(400, 120);
        node.Load(editor);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(RichTextEditorObjectAt(*editor.document(), QStringLiteral("Name")));
        const QRect rect = editor.cursorRect(cursor);
        const QImage image = editor.viewport()->grab().toImage();
        if (qEnvironmentVariableIsSet("VANTREL_SAVE_GRABS"))
            image.save(vntest::GrabPath(QStringLiteral("dgd-richtext.png")));
        // The cursor rectangle lies at the object's left edge, so a few pixels to the right is
        // inside its background.
        QCOMPARE(image.pixelColor(rect.right() + 4, rect.bottom() - 2), QColor(0xC0, 0xC0, 0xC0));
    }

    void sectionErrorPutsTheCursorOnTheMarker()
    {
        RichTextEditorNode node;
        TDGDRichText editor;
        node.Load(editor);
        QTextCursor cursor = editor.textCursor();
        cursor.movePosition(QTextCursor::End);
        TSectionObject stray;
        stray.SetField(false, QStringLiteral("Stray"), false, QString(), QString());
        // Only one marker is inserted, so it has no partner and saving must fail.
        InsertFieldObject(cursor, stray, 9);
        vn::XmlDocument target;
        target.LoadString(QStringLiteral("<frame/>"));
        TTextWriter::TSaveParam params;
        params.Node = target.DocumentElement();
        params.StyleList = &node.styles;
        params.AddressList = &node.addresses;
        params.FormatList = &node.formats;
        QCOMPARE(vntest::RaisedText([&] { editor.SaveToDGD(params); }), QStringLiteral("Error at section: Stray"));
        // The marker is the last character, so the cursor is expected just before it, at 24 of 25.
        // The failed save must also leave the target empty and the document still modified.
        QCOMPARE(editor.textCursor().position(), editor.toPlainText().size() - 1);
        QVERIFY(!target.DocumentElement().FirstChild());
        QVERIFY(editor.document()->isModified());
    }
};

VN_TEST_CLASS(TstDgdRichText);
#include "tst_DgdRichText.moc"
