/*
 * Sets up a real storage unit with one word-processor document, so that view tests run against the
 * registered managers and real files. A World is made first and outlives the Document, because it
 * registers the libraries whose managers the Document asks its unit for. The test then writes
 * either a generator document, built with DocumentXml, or a finished result, and gives Interface()
 * to a view. The helpers at the end read paragraphs and page fields back from the editor's text
 * and place the caret.
 */
#pragma once

// A word-processor document of a real storage unit for the view tests: a generated document
// (kind 4) whose generator document holds one text node of bookmarked paragraphs, or a document
// whose result is written by the test.

#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/BookmarkActions.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RtfDocument.h"
#include "docgen/RtfReader.h"
#include "docgen/RtfWriter.h"
#include "docgen/StyleModelManager.h"
#include "docgen/ui/DocgenUiLibrary.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Data/ReportDataLibrary.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WordprocLibrary.h"
#include "wordproc/ui/WpRichText.h"
#include "wordproc/ui/WpToolView.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <memory>

namespace wpview {

// Begins with a space because DocumentXml puts it directly behind the name of the root element.
inline const char* const kNamespaces =
    " xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\" xmlns:office=\"http://openoffice.org/2000/office\""
    " xmlns:style=\"http://openoffice.org/2000/style\" xmlns:text=\"http://openoffice.org/2000/text\""
    " xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:table=\"http://openoffice.org/2000/table\"";
// Fixed, so that a test can name the only text node of DocumentXml without reading the document
// first.
inline const char* const kTextNodeId = "{11111111-2222-3333-4444-555555555555}";

// A paragraph of the text node; a bookmarked one is named "B" + its text.
inline QString Paragraph(const QString& text, bool bookmarked)
{
    // The text goes into the XML as it is, so it must not hold characters that XML reserves. The
    // word "Alfa" gets start and end marks named "BAlfa".
    const QString mark = bookmarked ? QStringLiteral("<text:bookmark-start text:name=\"B%1\"/>").arg(text) : QString();
    const QString end = bookmarked ? QStringLiteral("<text:bookmark-end text:name=\"B%1\"/>").arg(text) : QString();
    // All three values are filled in by one call, so a percent sign with a digit in the text is
    // not taken for a further placeholder.
    return QStringLiteral("<text:p text:style-name=\"Normal tekst\">%1%2%3</text:p>").arg(mark, text, end);
}

// The generator document: a heading without bookmark, then the bookmarked paragraphs, each with
// the actions given (stored form "IPB$$0,AEL$$1").
inline QString DocumentXml(const QStringList& words, const QString& actions, const QString& extraText = QString())
{
    QString bookmarks;
    QString text = Paragraph(QStringLiteral("Overskrift"), false);
    for (const QString& word : words) {
        // The id must equal the bookmark name that Paragraph makes, here "B" and the word, since
        // that is what ties the actions to the paragraph. Words should differ, or two entries
        // share one id.
        bookmarks += QStringLiteral("<bm id=\"B%1\">%2</bm>").arg(word, actions);
        text += Paragraph(word, true);
    }
    // The extra text is raw XML and lands behind the last paragraph, still inside the text frame.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tkab:document%1 tkab:name=\"Rapport\" "
                          "tkab:version=\"1.0\" tkab:dgd-version=\"6\"><tkab:documentdata/>"
                          "<tkab:node tkab:id=\"%2\" tkab:name=\"Tekst\" tkab:version=\"1.0\" tkab:node_kind=\"text\">"
                          "<tkab:content><bookmarks>%3</bookmarks><special-field-addresses/><special-field-formats/>"
                          "<office:automatic-styles/><tkab:text-frame>%4%5</tkab:text-frame></tkab:content></tkab:node>"
                          "</tkab:document>")
        .arg(QLatin1String(kNamespaces), QLatin1String(kTextNodeId), bookmarks, text, extraText);
}

// Leaves the manager settings alone; Document sets the callbacks it needs itself.
class Platform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject*) override {}
};

// Registers what a generated document needs and records the messages.
struct World
{
    // Shared with the message handler, so a test can set the next answer and read what was asked
    // while the handler is in use.
    std::shared_ptr<vntest::RecordingMessages> messages = std::make_shared<vntest::RecordingMessages>();
    World()
    {
        // The destructor does not take this registration back, so a second World in the same
        // process finds it in place and must not repeat it.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        RegisterReportData();
        RegisterDocgen();
        RegisterDocgenUi();
        RegisterDGDStyleModelManager();
        RegisterWordproc();
        RegisterWpToolView();
        SetMessageHandler(messages);
    }
    ~World()
    {
        // What is undone here goes in the reverse order of the constructor, so a library is still
        // registered while those registered after it are removed.
        SetMessageHandler(nullptr);
        UnregisterWpToolView();
        UnregisterWordproc();
        UnregisterDGDStyleModelManager();
        UnregisterDocgen();
        UnregisterReportData();
    }
};

// One storage unit with one word-processor document.
struct Document
{
    // The unit is given this object's address, so it must live as long as the unit; the destructor
    // removes the unit before the members go.
    Platform platform;
    TZOLStorageUnit* unit = nullptr;
    std::shared_ptr<TWordProcessorModelManager> manager;
    // Points into the manager's models and is valid only until the unit is removed.
    TWordProcessorModel* model = nullptr;
    // Lets a test tell a fresh compile from the reuse of an existing result.
    int compiles = 0;

    explicit Document(quint8 kind)
    {
        unit = GetZOLStorageUnitManager().AddStorageUnit(&platform);
        manager = unit->GetModelManager<TWordProcessorModelManager>();
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(5); };
        // The callback keeps the address of this Document, so the object must stay where it was
        // built and not be copied.
        manager->Settings().OnBeforeCompile = [this](TWpModel*, void*) { ++compiles; };
        model = &manager->GetOrCreateModel(1, QString());
        model->Kind = kind;
        model->Title = QStringLiteral("Årsberetning");
    }
    ~Document()
    {
        // The own share in the manager is given up first, so it does not keep the manager alive
        // beyond its unit.
        manager.reset();
        GetZOLStorageUnitManager().RemoveStorageUnit(unit->Id());
    }
    void WriteGenerator(const QString& xml) const
    {
        // UTF-8, as the XML declaration in DocumentXml says.
        WriteZipEntries(model->SourceFile(), {{QStringLiteral("DGD.XML"), xml.toUtf8()}});
    }
    // Puts the result in place directly, so no compile is needed and the count stays as it is.
    void WriteResult(const TRtfDocument& rtf) const { vntest::WriteFileBytes(model->ResultFile(), WriteRtf(rtf)); }
    // Index 0 is the model made in the constructor, the only one this struct creates.
    std::shared_ptr<IZOLModel> Interface() const { return manager->GetModelIntf(0); }
};

// The texts of the paragraphs of a text, object characters left out.
inline QStringList Paragraphs(const QTextDocument& text)
{
    QStringList paragraphs;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        paragraphs << block.text().remove(QChar::ObjectReplacementCharacter);
    return paragraphs;
}

// A line with its page fields written as "[PAGE]" and "[NUMPAGES]".
inline QString LineWithFields(const QTextBlock& block)
{
    QString line;
    // Goes through the fragments because the block's plain text shows only a placeholder for a
    // field; its instruction is kept in the character format.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.objectType() == vn::richtext::kFieldResultObjectType)
            line += u'[' + format.stringProperty(vn::richtext::kFieldInstruction) + u']';
        else
            line += it.fragment().text();
    }
    return line;
}

// Puts the caret into the paragraph with that text.
inline bool PutCaretIn(TWpToolView& view, const QString& text)
{
    for (QTextBlock block = view.MainWPRichText->document()->begin(); block.isValid(); block = block.next()) {
        // Compares in the same form as Paragraphs returns, so a text listed in the warning below
        // can be used as the argument. With equal paragraphs the first one is taken.
        if (block.text().remove(QChar::ObjectReplacementCharacter) == text) {
            QTextCursor cursor(block);
            // One step back from the end leaves the caret before the last character, which may be
            // an object character that the comparison left out. The paragraph must not be empty,
            // or the step would lead into the one before it.
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.movePosition(QTextCursor::PreviousCharacter);
            view.MainWPRichText->setTextCursor(cursor);
            return true;
        }
    }
    qWarning() << "no paragraph" << text << "in" << Paragraphs(*view.MainWPRichText->document());
    return false;
}

} // namespace wpview
