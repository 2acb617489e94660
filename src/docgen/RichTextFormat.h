#pragma once

#include "docgen/FieldObjects.h"

#include <QString>
#include <QTextFormat>
#include <QVector>
#include <memory>

class QTextDocument;
class QTextCursor;
class QTextBlock;

// How the text of a generator node lives in a QTextDocument. A field object is one object
// character whose format carries the object's stored form, so copies and undo steps keep it
// whole. A block carries the name of its paragraph style and, each as a property of its own, the
// paragraph attributes it sets itself; a run carries only the character attributes set on it.
namespace vn::richtext {

// The object type of field-object characters.
constexpr int kFieldObjectType = QTextFormat::UserObject + 1;

enum TRichTextProperty : int {
    // Object characters.
    kFieldBytes = QTextFormat::UserProperty + 1, // QByteArray: the object's stored form
    kFieldDisplay,                               // QString: what the character shows
    kSectionPairId,                              // int: the same on the two markers of a section
    kKeptAddressRef,                             // QString: an addr-ref that named no address
    kKeptFormatRef,                              // QString: a format-ref that named no format
    kImageWidthTwips,                            // int, on image characters
    kImageHeightTwips,                           // int
    // Blocks.
    kStyleName = QTextFormat::UserProperty + 20, // QString: the named paragraph style
    kLocalAlignment,                             // int: 0 left, 1 right, 2 center, 3 justify
    kLocalIndentFirst,                           // int twips
    kLocalIndentLeft,
    kLocalIndentRight,
    kLocalSpaceBefore,
    kLocalSpaceAfter,
    kLocalLineHeight,                            // int percent
    kLocalLineExact,                             // int twips, negative: an exact line distance
    kLocalTabs,                                  // QVariantList of QPoint(twips, kind 1..4)
    kPageBreakBefore,                            // bool
    kKeepWithNext,                               // bool
    kSectionStart,                               // int: the first block of that section
    // Word-processor documents.
    kBookmarkName = QTextFormat::UserProperty + 40, // QString, on bookmark characters
    kBookmarkEnd,                                // bool: the end of the bookmark
    kFieldInstruction,                           // QString: "PAGE", "NUMPAGES", "PAGEREF name"
    kFieldResult,                                // QString: the shown result
    kImageKind,                                  // QString: "jpeg" or "png"; the bytes are a resource
    kTableColumnTwips,                           // QVariantList of int, on table formats
};

// Bookmark marks and fields of word-processor documents, each one character.
constexpr int kBookmarkObjectType = QTextFormat::UserObject + 2;
constexpr int kFieldResultObjectType = QTextFormat::UserObject + 3;

// Millimetres and twips of the generator's lengths, through the base rounding.
int MmToTwips(double mm);
int TwipsToMm(int twips);

// The object of a field-object character, or none for any other format.
std::unique_ptr<TAbstractFieldObject> FieldObjectOf(const QTextFormat& format);
bool IsFieldObject(const QTextFormat& format);
// The format of an object character holding the object, based on the character attributes.
QTextCharFormat FieldObjectFormat(const TAbstractFieldObject& object, const QTextCharFormat& attributes,
                                  int pairId = 0);
// Inserts the object at the cursor as one character.
void InsertFieldObject(QTextCursor& cursor, const TAbstractFieldObject& object, int pairId = 0);
// A pair id not yet used in the document.
int NewSectionPairId(const QTextDocument& document);

struct TRichTextTab
{
    int Twips = 0;
    int Kind = 1;
    bool operator==(const TRichTextTab&) const = default;
};
QVector<TRichTextTab> BlockTabs(const QTextBlockFormat& format);
void SetBlockTabs(QTextBlockFormat& format, const QVector<TRichTextTab>& tabs);

} // namespace vn::richtext
