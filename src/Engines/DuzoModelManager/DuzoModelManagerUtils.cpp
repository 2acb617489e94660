/*
 * Turns engine values into the text a field shows. The three functions are static, keep no state
 * and don't call one another: one fits an amount into a limited width, one picks a text by value
 * type, and one takes the brackets off encoded text. The first two consult the current format
 * settings for the decimal separator.
 */
#include "Engines/DuzoModelManager/DuzoModelManagerUtils.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/CtlType.h"
#include "System/Base/ZolFormatting.h"
#include "platform/FormatSettings.h"

#include <cstring>

void TDuzoModelManagerUtils::FormatFieldNumber(unsigned style, int visibleLength, int minDecimals, QString& text,
                                               bool& overflow, int, bool showDecimals, int maxDecimals, double value)
{
    const bool thousands = !(style & FieldStyleFlag(fsNoThousand));
    text = FormatAmount(value, minDecimals, maxDecimals, showDecimals, !(style & FieldStyleFlag(fsNoZero)), thousands);
    const vn::FormatSettings& settings = vn::FormatSettings::Current();
    const QChar decimal = settings.DecimalSeparator;
    if (thousands && text.size() > visibleLength && settings.DecimalSeparator != settings.ThousandSeparator)
        text.remove(settings.ThousandSeparator);
    // Zeros go one at a time and only as far as needed, and the separator stops the loop before
    // the whole digits. With "," and "." as separators and a width of 5, "1,250.00" has become
    // "1250.00" above, shrinks here to "1250." and loses the bare separator below.
    if (text.size() > visibleLength && text.contains(decimal)) {
        while (text.size() > visibleLength && text.endsWith(u'0'))
            text.chop(1);
    }
    if (text.endsWith(decimal))
        text.chop(1);
    overflow = text.size() > visibleLength;
    // At width 5 the seven-character message doesn't fit either, so the text is "#####"; a
    // negative width gives an empty text.
    if (overflow) {
        text = QStringLiteral("To high");
        if (text.size() > visibleLength)
            text = QString(qMax(visibleLength, 0), u'#');
    }
}

void TDuzoModelManagerUtils::ValueToText(const TBinParamObj& value, int maxLength, QString& text, int maxDecimals)
{
    using namespace vn::duzo;
    switch (value.GetValueType()) {
    case vtSmallInt: text = QString::number(value.GetAsSmallInt()); break;
    case vtInteger: text = QString::number(value.GetAsInteger()); break;
    case vtSingle: {
        // A single is kept in the first four bytes of the value; the message has no getter for it.
        float single = 0;
        std::memcpy(&single, value.Value.Data.data(), sizeof single);
        text = QString::asprintf("%15.0f", double(single));
        break;
    }
    case vtCurrency: text = QString::asprintf("%15.0f", double(value.GetAsCurrency())); break;
    case vtDouble:
        text = QStringLiteral("%1").arg(value.GetAsDouble(), maxLength, 'f', maxDecimals);
        // The %1 form of arg writes a point whatever the locale, so the separator is put in
        // afterwards.
        text.replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
        break;
    case vtBoolean: text = value.GetAsBoolean() ? QStringLiteral("True") : QStringLiteral("False"); break;
    case vtString: text = value.GetAsString(); break;
    case vtEncoded: text = value.GetAsEncoded(); break;
    case vtNothing: text = QStringLiteral("Nothing"); break;
    case vtUndefined: text = QStringLiteral("Undefined"); break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 17:
    case 8192:
    case 16384: text.clear(); break;
    default: break;
    }
}

QString TDuzoModelManagerUtils::StripEncodedBrackets(const QString& text)
{
    // Handled apart because the next test wants more than four characters. There "<<abc>>", 7
    // long, gives the 3 characters from position 2: "abc".
    if (text == QLatin1String("<<>>"))
        return {};
    if (text.startsWith(QLatin1String("<<")) && text.size() > 4)
        return text.mid(2, text.size() - 4);
    return text;
}
