#pragma once

#include "docgen/RichTextWpStyles.h"
#include "docgen/TextReader.h"
#include "docgen/TextWriter.h"

#include <QObject>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextObjectInterface>
#include <functional>
#include <memory>

class TAbstractFieldObject;
class TTkXmlAddressConverter;
class TTkXMLFieldFormatManager;
class TUserFieldData;

// Draws the field objects of a generator text: the display text, black on silver. The layout
// finds the interface through qt_metacast, answered here by hand, as the project's moc does not
// read Qt's own headers where the interface is declared.
class TRichTextObjectHandler : public QObject, public QTextObjectInterface
{
public:
    using QObject::QObject;
    void* qt_metacast(const char* name) override;
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};

// The editor of a generator text node or table cell: field objects stay whole characters,
// sections must be complete to be copied, and the text is loaded from and saved to the node's
// text XML. Copies carry the objects in their stored form under a clipboard type of our own.
class TDGDRichText : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr const char* kMimeType = "application/x-vantrel-dgd-richtext";

    explicit TDGDRichText(QWidget* parent = nullptr);

    // Replaces the text by the node's; the text is then unchanged.
    void LoadFromDGD(const TTextReader::TLoadParam& params);
    // Checks the sections and writes the text into the node. A section error (EAbortSaveData)
    // puts the cursor on the marker and nothing is written; the text stays changed.
    void SaveToDGD(const TTextWriter::TSaveParam& params);
    bool HasSelection() const { return textCursor().hasSelection(); }
    bool SelectionSectionsComplete() const;
    // Copy and cut, refused with message 3002 when the selection holds an incomplete section.
    bool CheckBeforeCopy();
    void CopyToClipboard();
    void CutToClipboard();

    // Fill a new user field, and edit one; set by the node frame from the document.
    std::function<bool(TUserFieldData& data)> OnNewUserField;
    std::function<bool(TUserFieldData& data)> OnEditUserField;

    // The field, section and picture commands of the node frames, each with its test whether it
    // applies. The object at the cursor is the one right after it.
    void InsertAddressField();
    bool CanInsertAddressField() const { return true; }
    void InsertUserField();
    bool CanInsertUserField() const { return bool(OnNewUserField); }
    void InsertEnumField(TTkXMLFieldFormatManager& list);
    bool CanInsertEnumField() const { return true; }
    void InsertTocField();
    bool CanInsertTocField() const { return true; }
    // Message 3003 when the selection holds an incomplete section.
    void InsertSection();
    void InsertImage();
    bool CanInsertImage() const { return true; }
    // The picture file at the cursor, sized by its resolution; false when it cannot be read.
    bool InsertImageFile(const QString& fileName);
    void InsertPageNumber();
    void InsertSumField(bool total);
    void EditFieldAtCursor();
    bool IsFieldAtCursor() const;
    bool IsUserFieldAtCursor() const;
    void EditEnumFieldAtCursor(TTkXMLFieldFormatManager& list);
    bool IsEnumFieldAtCursor() const;
    void EditTocFieldAtCursor();
    bool IsTocFieldAtCursor() const;
    void EditSectionAtCursor();
    bool IsSectionAtCursor() const;
    void DeleteFieldAtCursor();
    bool CanDeleteField() const { return IsFieldAtCursor(); }
    void DeleteSectionAtCursor();
    bool CanDeleteSection() const { return IsSectionAtCursor(); }
    void ShowParagraphDialog();

    // Rewrites every address of the text through the converter; flags holds the loop kinds the
    // whole text lies in.
    void RemapFieldAddresses(TTkXmlAddressConverter& converter, unsigned flags);
    // The paragraph styles of the last load.
    const TWPStyleCollection& WPStyles() const { return m_wpStyles; }
    // Edits the object at the position as a double click on it does; false for any other object.
    bool TextObjectDblClick(int position);
    // A screen of more than 15 bits a pixel.
    static bool IsHighColorDisplay();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    std::unique_ptr<TAbstractFieldObject> ObjectAt(int position, int* pairId = nullptr) const;
    template <class T>
    bool IsObjectAtCursor() const;
    // Puts the object in place of the object character at the position, keeping its attributes.
    void ReplaceObjectAt(int position, const TAbstractFieldObject& object);
    void InsertNewObject(const TAbstractFieldObject& object);
    bool EditFieldObjectAt(int position);
    bool EditEnumFieldAt(int position, TTkXMLFieldFormatManager& list);
    bool EditTocFieldAt(int position);
    bool EditSectionAt(int position);
    int PartnerOf(int position, int pairId) const;

    TWPStyleCollection m_wpStyles;
    // The document's numbering formats, for a double click on a numbering field.
    TTkXMLFieldFormatManager* m_formatList = nullptr;
};

class QComboBox;
class QFontComboBox;
class QToolBar;

// Adds to the bar the checkable "B", "I" and "U" actions and the alignment actions (captions and
// alignments in the order given), each applied to the editor the getter answers at the time; a
// getter that answers null makes the action do nothing.
void AddRichTextFormatActions(QToolBar* bar, QObject* context, const std::function<TDGDRichText*()>& editorOf,
                              const std::vector<std::pair<const char*, Qt::Alignment>>& alignments);

// The font-name and font-size lists of a format bar ("FontNameBox"; "FontSizeBox" with sizes from
// 8), applied to the selection of the editor the getter answers at the time (none: nothing).
struct TRichTextFontBoxes
{
    QFontComboBox* Name = nullptr;
    QComboBox* Size = nullptr;
};
TRichTextFontBoxes AddRichTextFontBoxes(QToolBar* bar, QObject* context, const std::function<TDGDRichText*()>& editorOf);
// Shows the font of the text at an editor's cursor in the lists.
void ShowRichTextFont(const TRichTextFontBoxes& boxes, const QTextCharFormat& format);
