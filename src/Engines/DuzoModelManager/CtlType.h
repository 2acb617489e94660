#pragma once

#include "Engines/DuzoModelManager/VifColorMap.h"

#include <QChar>
#include <QString>
#include <QStringList>

// What every page control shares without drawing anything: text styles, control kinds, field
// numbers from field names, number masks and link markup.

// The text styles stored in the page layouts of labels, fields, toggles and buttons.
enum TTextStyle : int {
    tsFieldNormal = 0,
    tsFieldBold,
    tsHeader1,
    tsHeader2,
    tsHeader3,
    tsItalic,
    tsNormal,
    tsButtonNarrow,
    tsSingleChar,
    tsHTFieldNormal,
    tsHTFieldBold,
    tsHTHeader1,
    tsHTHeader2,
    tsHTHeader3,
    tsHTItalic,
    tsHTNormal,
    tsBigHeader,
};
constexpr int kTextStyleCount = 17;

// The stored names of the text styles, by value.
QStringList TextStyleNames();

// The font of a text style. Height is in pixels, negative meaning the character height.
struct TTextStyleFont
{
    QString Name;
    TColor Color = clBlack;
    int Height = -12;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// The font of a style; styles outside the table give tsNormal. The hyperlink colour is read from
// the current colour map now, so a later style change does not recolour this font.
TTextStyleFont TextStyleFont(int style);

// The kind number every page control class keeps in its Tag; printing and navigation select
// controls by it.
enum TControlKind : int {
    ckBevel = 2,
    ckBitButton = 3,
    ckPushButton = 4,
    ckEndlessColumn = 5,
    ckEndlessTable = 6,
    ckEndlessHeader = 7,
    ckEditFieldFirst = 8,  // 8 + the field kind
    ckEditField = 10,      // the published default of edit fields
    ckEditFieldLast = 18,
    ckPageProxy = 18,
    ckGroup = 19,
    ckLabel = 20,
    ckMemo = 21,
    ckSpeedButton = 22,
    ckSpinButton = 23,
    ckToggle = 24,
    ckEnumField = 25,
    ckExtraInfoBox = 27,
    ckPanel = 28,
};

// The engine field number of a control's name: the characters after the first read as a decimal
// number ("F123" gives 123); defaultValue when they are not one.
int FieldNoFromName(const QString& name, int defaultValue);

// Elements of a number field's Style set, by bit.
enum TFieldStyleBit : int {
    fsPositiveOnly = 0,
    fsNoZero,
    fsNoThousand,
    fsSummation,
    fsShowDec,
    fsAlignOpposit,
};
constexpr unsigned FieldStyleFlag(TFieldStyleBit bit) { return 1u << unsigned(bit); }

// The display mask of a number field from its Style set: "#" or "#," then "###" or "##0".
QString BuildNumberMask(unsigned styleSet);

// The caption's accelerator (the character after a single "&") equals ch, case-insensitively.
bool IsAcceleratorChar(QChar ch, const QString& caption);

// Link markup of captions reduced to the link texts: "[G,cmd,text]" and "[cmd,more,text]" show as
// "text" in their place.
QString StripLinkMarkup(const QString& caption);

// The value kinds of edit fields, by their stored numbers.
enum TFieldKind : int {
    fkNumeric = 0,
    fkAmount,
    fkCurrency,
    fkDate,
    fkEnclCon,
    fkEnclNo,
    fkPercent,
    fkShare,
    fkSSN,
    fkText,
    fkInstanceNo,
};
// The kinds whose values are numbers shown right-aligned and edited without group separators.
bool IsNumberFieldKind(int kind);

// How an edit field offers a selection list; any kind but skNone edits in the combo box.
enum TSelectionKind : int { skNone = 0, skListBox, skEditListBox, skSimpleListBox };

// The kinds of toggle fields.
enum TToggleKind : int { tkCheck = 0, tkCustomText, tkRadio, tkTaxCheck, tkTip, tkYesNo };
