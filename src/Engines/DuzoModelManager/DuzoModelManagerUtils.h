#pragma once

#include <QString>

class TBinParamObj;

// Texts of engine values as the field controls show them.
class TDuzoModelManagerUtils
{
public:
    TDuzoModelManagerUtils() = delete;

    // The value as an amount of at most visibleLength characters: group separators are dropped
    // and then trailing decimal zeros when the text is too long; a value that still does not fit
    // gives "To high", or visibleLength "#" characters when even that is too long (overflow is
    // then set). style is the field's Style set; bridgeKind is not used.
    static void FormatFieldNumber(unsigned style, int visibleLength, int minDecimals, QString& text, bool& overflow,
                                  int bridgeKind, bool showDecimals, int maxDecimals, double value);
    // The text of an engine value by its value type; a type without a text leaves text as it was.
    static void ValueToText(const TBinParamObj& value, int maxLength, QString& text, int maxDecimals);
    // "<<...>>" without its brackets; "<<>>" is empty; other texts as they are.
    static QString StripEncodedBrackets(const QString& text);
};
