/*
 * Translates between the generator's objects and Qt text formats. A field object is serialised
 * into a property of a single replacement character and rebuilt from those bytes on demand, while
 * tabs travel as a list of points in a block property. Lengths cross between millimetres and twips
 * here as well.
 */
#include "docgen/RichTextFormat.h"

#include "System/Base/DecimalRounding.h"

#include <QPoint>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace vn::richtext {

// There are 566.929 twips to a centimetre: 25 mm is 2.5 × 566.929 = 1417.3, so 1417.
int MmToTwips(double mm)
{
    return int(RoundHalfEven(0, mm / 10 * 566.929));
}

// Gives whole millimetres, so finer twips are lost: 100 twips is 1.76 mm and comes back as 2.
int TwipsToMm(int twips)
{
    return int(RoundHalfEven(0, twips / 566.929 * 10));
}

bool IsFieldObject(const QTextFormat& format)
{
    return format.objectType() == kFieldObjectType && format.hasProperty(kFieldBytes);
}

std::unique_ptr<TAbstractFieldObject> FieldObjectOf(const QTextFormat& format)
{
    if (!IsFieldObject(format))
        return nullptr;
    return FieldObjectFromBytes(format.property(kFieldBytes).toByteArray());
}

QTextCharFormat FieldObjectFormat(const TAbstractFieldObject& object, const QTextCharFormat& attributes, int pairId)
{
    QTextCharFormat format = attributes;
    format.setObjectType(kFieldObjectType);
    format.setProperty(kFieldBytes, FieldObjectToBytes(object));
    format.setProperty(kFieldDisplay, object.DisplayText());
    // The attributes may come from a neighbouring marker; without the clearing, an unpaired object
    // would inherit its pair id.
    if (pairId != 0)
        format.setProperty(kSectionPairId, pairId);
    else
        format.clearProperty(kSectionPairId);
    return format;
}

void InsertFieldObject(QTextCursor& cursor, const TAbstractFieldObject& object, int pairId)
{
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), FieldObjectFormat(object, cursor.charFormat(), pairId));
}

// Formats without a pair id count as 0, so the first id is 1 and 0 stays free to mean "no pair".
int NewSectionPairId(const QTextDocument& document)
{
    int highest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            highest = std::max(highest, it.fragment().charFormat().intProperty(kSectionPairId));
    }
    return highest + 1;
}

QVector<TRichTextTab> BlockTabs(const QTextBlockFormat& format)
{
    QVector<TRichTextTab> tabs;
    for (const QVariant& item : format.property(kLocalTabs).toList()) {
        const QPoint point = item.toPoint();
        tabs.append({point.x(), point.y()});
    }
    return tabs;
}

void SetBlockTabs(QTextBlockFormat& format, const QVector<TRichTextTab>& tabs)
{
    QVariantList items;
    for (const TRichTextTab& tab : tabs)
        items.append(QPoint(tab.Twips, tab.Kind));
    format.setProperty(kLocalTabs, items);
}

} // namespace vn::richtext
