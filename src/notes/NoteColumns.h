#pragma once

#include "System/Base/modelview/MvModel.h"

#include <QString>
#include <QStringList>
#include <vector>

// Column definitions of note tables and the small helpers every note unit shares: list options,
// the names of sum value nodes, empty-value tests, value copies, new ids and the XML of columns.

// The options of one table column, in the bit order the files and signatures use.
enum TColumnOption : int {
    coUB = 0,
    coIB,
    coHasSum,
    coHasSubTotalSum,
    coHasTotalSum,
    coDisabled,
    coLeft,
    coRight,
    coClone,
    coNoEmptyCheck,
    coSumEqual,
    coPercent,
    coNoteSum,
    coCurrency,
    coTwoDecimals,
    coParenthesis,
    coStyleBold,
    coStyleSmall,
    coStyleSmallBold,
    kColumnOptionCount
};

// The options of a table or of a header group.
enum TListOption : int {
    loUseHeader = 0,
    loFixedRowCount,
    loClearSubTotalSum,
    loClearTotalSum,
    loEmptyLineAfterHeader,
    kListOptionCount
};

using TColumnOptions = quint32;
using TListOptions = quint32;

constexpr quint32 OptionBit(int option) { return quint32(1) << option; }

// Field types of a column.
enum TNoteFieldType : quint8 { nftText = 0, nftAmount = 1, nftCheck = 2 };

// Kinds of a table's sum value nodes, numbered as the column options that ask for them.
enum TNoteSumKind : int { nskSum = coHasSum, nskSubTotSum = coHasSubTotalSum, nskTotSum = coHasTotalSum };

struct TColumn
{
    QString Header;
    quint8 FieldType = nftText;
    int Width = 0;
    TColumnOptions Options = 0;
    QString ReportHeader;
    int ReportWidth = 0;

    bool Has(TColumnOption option) const { return (Options & OptionBit(option)) != 0; }
    void Set(TColumnOption option, bool on = true)
    {
        Options = on ? (Options | OptionBit(option)) : (Options & ~OptionBit(option));
    }
    bool operator==(const TColumn&) const = default;
};

using TColumns = std::vector<TColumn>;

inline bool HasListOption(TListOptions options, TListOption option) { return (options & OptionBit(option)) != 0; }

// "Sum", "SubTotSum" or "TotSum" followed by the column index.
QString SumNodeName(TNoteSumKind kind, int column);
inline constexpr TNoteSumKind kNoteSumKinds[] = {nskSum, nskSubTotSum, nskTotSum};

// A new id: a GUID in registry form with braces.
QString NewNoteId();

// The first child of the node with exactly that name, or none.
TMd* ChildNamed(const TMd* node, const QString& name);

// Text empty, amount 0 or check mark off; any other node is not empty.
bool IsEmptyValue(const TMd* node);
// Copies a text, amount or check value when both nodes exist and are of the same class.
void CopyValue(const TMd* source, TMd* target);
// The template value node of a column of that type: empty text, amount 0 or check mark off.
std::unique_ptr<TFldMd> NewColumnTemplate(quint8 fieldType);

// XML of the column list and of the list options.
void WriteColumnsXml(vn::XmlNode md, const TColumns& columns);
// EConvertError for a column without a valid "fieldtype" or "report-width".
TColumns ReadColumnsXml(const vn::XmlNode& columnList);
void WriteListOptionsXml(vn::XmlNode data, TListOptions options);
TListOptions ReadListOptionsXml(const vn::XmlNode& data);

// The child element the reader needs; EMvModelException naming the element when it is missing.
vn::XmlNode RequiredElement(const vn::XmlNode& element, const char* name, const TObject& reader);
// An integer attribute or element text: 0 when missing or not a number.
int LenientInteger(const QString& text);
// An element with the text as its only child.
void AppendNoteTextElement(vn::XmlNode parent, const QString& name, const QString& text);
