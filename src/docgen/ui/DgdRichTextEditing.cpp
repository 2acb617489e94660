/*
 * Inserts, edits and deletes the objects embedded in the text, each of which is one object
 * character whose format holds its data. An edit reads the object with ObjectAt, shows a dialog
 * filled from it and, once accepted, writes it back with ReplaceObjectAt; a cancelled dialog
 * leaves the text alone. The commands at the cursor and the double click share the same edit
 * methods, which answer whether the object was of their kind. A section is two markers joined by a
 * pair id, so its edit changes both in one undo step. Pictures, paragraph settings and address
 * remapping work on the document directly.
 */
#include "docgen/ui/DgdRichText.h"

#include "docgen/FieldObjects.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextImages.h"
#include "docgen/RichTextRemap.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/EnumFieldDialog.h"
#include "docgen/ui/FieldDialogs.h"
#include "docgen/ui/RichTextParagraphDialog.h"
#include "docgen/ui/SectionDialogs.h"
#include "framework/TvBasic.h"
#include "platform/FolderRoles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>

using namespace vn::richtext;

namespace {

constexpr int kRichTextIncompleteSectionMessage = 3003;
// A twip on the screen is a fifteenth of a pixel.
constexpr double kRichTextTwipsPerPixel = 15;

} // namespace

// Reads the object from the format of the character at the position. The caller owns the answer,
// and a change to it reaches the text through ReplaceObjectAt. When the position is out of range,
// pairId is not written.
std::unique_ptr<TAbstractFieldObject> TDGDRichText::ObjectAt(int position, int* pairId) const
{
    // characterCount() includes the closing paragraph separator, so "abc" counts 4 and positions 0
    // to 2 pass.
    if (position < 0 || position >= document()->characterCount() - 1)
        return nullptr;
    QTextCursor cursor(document());
    cursor.setPosition(position);
    // charFormat() answers for the character before the cursor, so the cursor has to stand one
    // past the character asked about.
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    // Gives 0 for a character without a pair id, which EditSectionAt takes as having no partner.
    if (pairId)
        *pairId = format.intProperty(kSectionPairId);
    return FieldObjectOf(format);
}

// The cast of a null object is null too, so plain text and the end of the document answer false.
// The template body is only in this source file, so other files cannot instantiate it.
template <class T>
bool TDGDRichText::IsObjectAtCursor() const
{
    const auto object = ObjectAt(textCursor().position());
    return dynamic_cast<const T*>(object.get()) != nullptr;
}

// Swaps one character for one, so no other position in the text moves. EditSectionAt relies on
// this when it replaces two markers in a row.
void TDGDRichText::ReplaceObjectAt(int position, const TAbstractFieldObject& object)
{
    // The caret stays where it was, also when it stood right before the object.
    const QTextCursor caret = textCursor();
    // Anchor and position are kept apart so that a selection made backwards comes back with the
    // same direction. With the caret at 5 before an object at 5, the new character would otherwise
    // push it to 6.
    const int anchor = caret.anchor();
    const int at = caret.position();
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat old = cursor.charFormat();
    // Inserting over the one-character selection replaces it. The old format is handed on for its
    // attributes, and the old pair id keeps a section marker tied to its partner.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      FieldObjectFormat(object, old, old.intProperty(kSectionPairId)));
    QTextCursor restored = textCursor();
    restored.setPosition(anchor);
    restored.setPosition(at, QTextCursor::KeepAnchor);
    setTextCursor(restored);
    document()->setModified(true);
}

void TDGDRichText::InsertNewObject(const TAbstractFieldObject& object)
{
    QTextCursor cursor = textCursor();
    InsertFieldObject(cursor, object);
    setTextCursor(cursor);
    document()->setModified(true);
}

// Covers the address, sum and page number kinds, all edited by EditFieldObjectAt. Numbering,
// contents and section objects have tests of their own.
bool TDGDRichText::IsFieldAtCursor() const
{
    return IsObjectAtCursor<TFieldObject>() || IsObjectAtCursor<TSumFieldObject>() ||
           IsObjectAtCursor<TPageNumberObject>();
}

bool TDGDRichText::IsUserFieldAtCursor() const
{
    // False without the edit callback, since there would be nothing to open for the field.
    return OnEditUserField && IsObjectAtCursor<TUserFieldObject>();
}

bool TDGDRichText::IsEnumFieldAtCursor() const
{
    return IsObjectAtCursor<TEnumFieldObject>();
}

bool TDGDRichText::IsTocFieldAtCursor() const
{
    return IsObjectAtCursor<TTOCFieldObject>();
}

bool TDGDRichText::IsSectionAtCursor() const
{
    return IsObjectAtCursor<TSectionObject>();
}

void TDGDRichText::InsertAddressField()
{
    QString description;
    std::unique_ptr<TXMLAddress> address;
    QString format;
    bool treatAsLabel = false;
    if (!ExecuteFieldSettingDialog(description, address, format, treatAsLabel))
        return;
    // The address is moved into the field, so the local pointer is empty from here on.
    TFieldObject field;
    field.SetField(description, std::move(address), treatAsLabel, format);
    InsertNewObject(field);
}

void TDGDRichText::InsertUserField()
{
    TUserFieldData data;
    // Without the callback, or when it answers false, no field is inserted.
    if (!OnNewUserField || !OnNewUserField(data))
        return;
    TUserFieldObject field;
    DataToUserField(field, data);
    InsertNewObject(field);
}

void TDGDRichText::InsertEnumField(TTkXMLFieldFormatManager& list)
{
    QString description;
    // Series "A" and level 1 are only what the dialog starts with; the field takes whatever values
    // it hands back.
    QString series = QStringLiteral("A");
    int level = 1;
    if (!ExecuteEnumFieldDialog(description, series, level, list))
        return;
    TEnumFieldObject field;
    field.SetField(description, series, level);
    InsertNewObject(field);
}

void TDGDRichText::InsertTocField()
{
    QString text;
    int level = 1;
    if (!ExecuteTocFieldDialog(text, level))
        return;
    TTOCFieldObject field;
    field.SetField(text, level);
    InsertNewObject(field);
}

void TDGDRichText::InsertPageNumber()
{
    QString format = QStringLiteral("%P (%T)");
    if (!ExecutePageNumberDialog(format))
        return;
    TPageNumberObject field;
    field.SetField(format);
    InsertNewObject(field);
}

void TDGDRichText::InsertSumField(bool total)
{
    QString format;
    bool useAddress = false;
    std::unique_ptr<TXMLAddress> address;
    bool treatAsLabel = false;
    if (!ExecuteSumFieldDialog(format, useAddress, address, treatAsLabel))
        return;
    TSumFieldObject field;
    // The kind of sum is fixed by the command that was chosen and is not asked for in the dialog.
    field.SetField(total, format, treatAsLabel, std::move(address), useAddress);
    InsertNewObject(field);
}

void TDGDRichText::InsertSection()
{
    // A selection that cuts through a section is refused, because the new markers would then cross
    // the old pair instead of nesting with it.
    if (!SelectionSectionsComplete()) {
        TvShowMsg(QStringLiteral("I3003"), kRichTextIncompleteSectionMessage);
        return;
    }
    bool anythingInFields = false;
    QString name;
    QString condition;
    QString loop;
    if (!ExecuteSectionSettingDialog(anythingInFields, name, condition, true, loop))
        return;
    QTextCursor cursor = textCursor();
    // Start and length are noted before the cursor moves, since setPosition drops the selection.
    // Dropping it is also what keeps the selected text from being replaced by the first marker.
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    // Asked for once and given to both markers; this shared id is how PartnerOf finds one from the
    // other.
    const int pairId = NewSectionPairId(*document());
    TSectionObject marker;
    // Both markers go in as one undo step, so undo cannot leave a single one behind.
    cursor.beginEditBlock();
    cursor.setPosition(start);
    marker.SetField(anythingInFields, name, true, loop, condition);
    InsertFieldObject(cursor, marker, pairId);
    // After the selected text, which the opening marker moved on by one.
    cursor.setPosition(start + length + 1);
    marker.SetField(anythingInFields, name, false, loop, condition);
    InsertFieldObject(cursor, marker, pairId);
    cursor.endEditBlock();
    setTextCursor(cursor);
    document()->setModified(true);
}

// True means that the object was one of the kinds handled here, also when the dialog was
// cancelled. TextObjectDblClick depends on this to stop trying other editors.
bool TDGDRichText::EditFieldObjectAt(int position)
{
    const auto object = ObjectAt(position);
    // Tested before the address field, so a user field takes this branch whatever it derives from.
    if (auto* user = dynamic_cast<TUserFieldObject*>(object.get())) {
        TUserFieldData data;
        UserFieldToData(*user, data);
        if (!OnEditUserField || !OnEditUserField(data))
            return true;
        DataToUserField(*user, data);
        ReplaceObjectAt(position, *user);
    } else if (auto* field = dynamic_cast<TFieldObject*>(object.get())) {
        QString description = field->DisplayText();
        // The dialog works on a clone, so the field keeps its own address until SetField takes
        // over the new one. A field without an address passes null.
        std::unique_ptr<TXMLAddress> address = field->Address() ? field->Address()->Clone() : nullptr;
        QString format = field->Format();
        bool treatAsLabel = field->TreatAsLabel();
        if (!ExecuteFieldSettingDialog(description, address, format, treatAsLabel))
            return true;
        field->SetField(description, std::move(address), treatAsLabel, format);
        ReplaceObjectAt(position, *field);
    } else if (auto* sum = dynamic_cast<TSumFieldObject*>(object.get())) {
        QString format = sum->Format();
        bool useAddress = sum->HasAddress();
        std::unique_ptr<TXMLAddress> address = sum->Address() ? sum->Address()->Clone() : nullptr;
        bool treatAsLabel = sum->TreatAsLabel();
        if (!ExecuteSumFieldDialog(format, useAddress, address, treatAsLabel))
            return true;
        // Total() is carried over from the old object because the dialog does not offer it.
        sum->SetField(sum->Total(), format, treatAsLabel, std::move(address), useAddress);
        ReplaceObjectAt(position, *sum);
    } else if (auto* page = dynamic_cast<TPageNumberObject*>(object.get())) {
        QString format = page->Format();
        if (!ExecutePageNumberDialog(format))
            return true;
        page->SetField(format);
        ReplaceObjectAt(position, *page);
    } else {
        return false;
    }
    return true;
}

bool TDGDRichText::EditEnumFieldAt(int position, TTkXMLFieldFormatManager& list)
{
    const auto object = ObjectAt(position);
    auto* field = dynamic_cast<TEnumFieldObject*>(object.get());
    // Also covers a null object, so a position without any object answers false before a dialog
    // opens.
    if (!field)
        return false;
    QString description = field->DisplayText();
    QString series = field->Series();
    int level = field->Level();
    if (ExecuteEnumFieldDialog(description, series, level, list)) {
        field->SetField(description, series, level);
        ReplaceObjectAt(position, *field);
    }
    // True after a cancel as well: the object was found, only not changed.
    return true;
}

bool TDGDRichText::EditTocFieldAt(int position)
{
    const auto object = ObjectAt(position);
    auto* field = dynamic_cast<TTOCFieldObject*>(object.get());
    if (!field)
        return false;
    QString text = field->EntryText();
    int level = field->Level();
    if (ExecuteTocFieldDialog(text, level)) {
        field->SetField(text, level);
        ReplaceObjectAt(position, *field);
    }
    return true;
}

// Searches the whole text for another character with the same pair id and answers the first, or
// -1. The caller must not pass 0, because text without the property reads as 0 and would match.
int TDGDRichText::PartnerOf(int position, int pairId) const
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().intProperty(kSectionPairId) != pairId)
                continue;
            // Neighbouring characters with equal formats share a fragment, so each one is checked.
            // In a fragment at 10 of length 2, asking for the partner of 10 gives 11.
            for (int i = 0; i < fragment.length(); ++i) {
                if (fragment.position() + i != position)
                    return fragment.position() + i;
            }
        }
    }
    return -1;
}

bool TDGDRichText::EditSectionAt(int position)
{
    int pairId = 0;
    auto object = ObjectAt(position, &pairId);
    auto* marker = dynamic_cast<TSectionObject*>(object.get());
    if (!marker)
        return false;
    const int partner = pairId != 0 ? PartnerOf(position, pairId) : -1;
    // The dialog shows the values of the opening marker.
    std::unique_ptr<TAbstractFieldObject> opening;
    // Needed only when the closing marker was chosen; otherwise the marker at hand already is the
    // opening one. A closing marker without a partner shows its own values.
    if (!marker->Opening() && partner >= 0)
        opening = ObjectAt(partner);
    const auto* shown = opening ? static_cast<TSectionObject*>(opening.get()) : marker;
    bool anythingInFields = shown->AnythingInFields();
    QString name = shown->Name();
    QString condition = shown->Condition();
    QString loop = shown->Loop();
    if (!ExecuteSectionSettingDialog(anythingInFields, name, condition, true, loop))
        return true;
    // The edit block belongs to the document, so it also takes in the changes ReplaceObjectAt
    // makes through its own cursors, and one undo reverts both markers.
    QTextCursor bracket(document());
    bracket.beginEditBlock();
    for (const int at : {position, partner}) {
        if (at < 0)
            continue;
        // Each marker is read afresh and keeps its own Opening() value; the other settings become
        // the same on both.
        auto current = ObjectAt(at);
        auto* section = dynamic_cast<TSectionObject*>(current.get());
        if (!section)
            continue;
        section->SetField(anythingInFields, name, section->Opening(), loop, condition);
        ReplaceObjectAt(at, *section);
    }
    bracket.endEditBlock();
    return true;
}

void TDGDRichText::EditFieldAtCursor()
{
    // The answer is not needed here: on any other object the call does nothing.
    EditFieldObjectAt(textCursor().position());
}

void TDGDRichText::EditEnumFieldAtCursor(TTkXMLFieldFormatManager& list)
{
    // Uses the list the caller gives, while a double click uses the one from the last load.
    EditEnumFieldAt(textCursor().position(), list);
}

void TDGDRichText::EditTocFieldAtCursor()
{
    EditTocFieldAt(textCursor().position());
}

void TDGDRichText::EditSectionAtCursor()
{
    EditSectionAt(textCursor().position());
}

// Removes the character right after the caret, the same one the tests at the cursor look at. It
// does not check what that character is, so ask CanDeleteField first.
void TDGDRichText::DeleteFieldAtCursor()
{
    QTextCursor cursor = textCursor();
    cursor.deleteChar();
    setTextCursor(cursor);
    document()->setModified(true);
}

void TDGDRichText::DeleteSectionAtCursor()
{
    DeleteFieldAtCursor();
}

bool TDGDRichText::TextObjectDblClick(int position)
{
    // Each method answers false without opening a dialog when the object is not its kind, so at
    // most one dialog appears.
    if (EditSectionAt(position) || EditFieldObjectAt(position) || EditTocFieldAt(position))
        return true;
    // The numbering field comes last because it needs the format list; without one the answer is
    // false and the double click keeps its usual effect.
    return m_formatList && EditEnumFieldAt(position, *m_formatList);
}

void TDGDRichText::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The caret lands before or after the object clicked; the object is the character there.
    const int position = cursorForPosition(event->position().toPoint()).position();
    // For an object at 7, a click on its right half puts the caret at 8; if 8 holds no object, 7
    // is tried. At the start of the text the second try is -1, which ObjectAt turns down.
    for (const int at : {position, position - 1}) {
        if (ObjectAt(at)) {
            if (TextObjectDblClick(at)) {
                event->accept();
                return;
            }
            // An object that no editor took ends the search, and the base class then handles the
            // click as on normal text.
            break;
        }
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void TDGDRichText::InsertImage()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Insert image"), vn::ProgramDir(),
                                                          QStringLiteral("Images (*.bmp *.jpg)"));
    // A cancelled file dialog gives an empty name.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName))
        InsertImageFile(fileName);
}

bool TDGDRichText::InsertImageFile(const QString& fileName)
{
    const QImage picture(fileName);
    if (picture.isNull())
        return false;
    const QString extension = QFileInfo(fileName).suffix();
    int resolution = 0;
    // The extension decides how the resolution is found: from the file for jpg, from the loaded
    // picture for bmp. Any other extension leaves it at 0.
    if (extension.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
        resolution = TJPGUtils::GetResolution(fileName);
    else if (extension.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        resolution = TBMPUtils::GetResolution(picture);
    // Without a resolution the picture keeps its size on the screen.
    const int width = resolution > 0 ? RichTextImageTwips(picture.width(), resolution)
                                     : int(picture.width() * kRichTextTwipsPerPixel);
    const int height = resolution > 0 ? RichTextImageTwips(picture.height(), resolution)
                                      : int(picture.height() * kRichTextTwipsPerPixel);
    QTextImageFormat image;
    image.setName(fileName);
    // The size on the screen is worked out from the rounded twips, so it agrees with the twips
    // stored in the two properties.
    image.setWidth(width / kRichTextTwipsPerPixel);
    image.setHeight(height / kRichTextTwipsPerPixel);
    image.setProperty(kImageWidthTwips, width);
    image.setProperty(kImageHeightTwips, height);
    QTextCursor cursor = textCursor();
    cursor.insertImage(image);
    setTextCursor(cursor);
    document()->setModified(true);
    return true;
}

void TDGDRichText::ShowParagraphDialog()
{
    TRichTextParagraphDialog dialog(m_wpStyles, this);
    QTextCursor cursor = textCursor();
    dialog.Load(cursor.blockFormat());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Starts from the paragraph's present format so that what the dialog does not write is kept.
    // setBlockFormat then replaces the whole format in every paragraph the selection touches.
    QTextBlockFormat block = cursor.blockFormat();
    dialog.Store(block);
    cursor.setBlockFormat(block);
    document()->setModified(true);
}

void TDGDRichText::RemapFieldAddresses(TTkXmlAddressConverter& converter, unsigned flags)
{
    RemapRichTextFieldAddresses(*document(), converter, flags);
    // Set after every run, also when no address in the text came out different.
    document()->setModified(true);
}

bool TDGDRichText::IsHighColorDisplay()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A depth of 16 passes and 15 does not; without a primary screen the answer is false.
    return screen && screen->depth() > 15;
}
