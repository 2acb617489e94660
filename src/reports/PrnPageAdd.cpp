/*
 * Builds the objects of a report page: texts, numbers, dates, values, lines and row ends. A method
 * fills a TPrn object with font, alignment, frame and X and passes it to AddObject; texts that
 * count as fields also go to MarkField, which tells the open blocks whether real data has arrived.
 * Between BeginLoop and EndLoop the page is recording: value fields, lines and row ends are stored
 * and later come back through these same methods, while fixed texts are refused with an error.
 * Widths are measured in the font last selected in m_fonts, so SelectFont must come first.
 */
#include "reports/PrnPage.h"

#include "framework/GloClass.h"
#include "framework/legacy/LegacyField.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace pageengine {

namespace {

// Inserts the separator every three digits left of the point; a leading "-" is not counted.
QString PageEngineGroupDigits(const QString& digits, QChar separator)
{
    const bool negative = digits.startsWith(u'-');
    QString body = negative ? digits.mid(1) : digits;
    // Works from the right, so an insertion does not shift the places still to come. 1234567 gets
    // separators at 4 and then 1; 123456 stops at 0, so none leads.
    for (qsizetype at = body.size() - 3; at > 0; at -= 3)
        body.insert(at, separator);
    return negative ? u'-' + body : body;
}

// Formats with a plain point first, then groups the whole part and joins the fraction with the
// configured separator. Flag 0x100 groups with the configured thousand separator and overrides
// 0x08, which groups with a blank; if none is configured, the digits stay ungrouped.
QString PageEngineNumberText(double value, int decimals, int flags)
{
    const vn::FormatSettings& settings = vn::FormatSettings::Current();
    const QString plain = QString::number(value, 'f', decimals);
    const qsizetype point = plain.indexOf(u'.');
    QString whole = point < 0 ? plain : plain.left(point);
    const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    if (flags & 0x100) {
        if (!settings.ThousandSeparator.isNull() && settings.ThousandSeparator != u'\0')
            whole = PageEngineGroupDigits(whole, settings.ThousandSeparator);
    } else if (flags & 0x08) {
        whole = PageEngineGroupDigits(whole, u' ');
    }
    return fraction.isEmpty() ? whole : whole + settings.DecimalSeparator + fraction;
}

// Blanks and control characters.
bool PageEngineIsBlank(QChar c)
{
    return c.unicode() <= 32;
}

// Font, alignment, position and frame of a text object of the row.
void PlaceText(TPrnTextObj& object, std::int16_t font, const TPrnFrame* frame, int alignment, double x)
{
    object.FontCode = font;
    object.Alignment = alignment;
    object.X = x;
    if (frame)
        object.Frame = std::make_unique<TPrnFrame>(*frame);
}

} // namespace

// Flag 0x40 blanks the number whatever its value, 0x10 only an exact zero: 0.001 at two decimals
// still prints zeros. Negative decimals mean six places.
QString TPrnPage::FormatNumber(double value, int decimals, int flags)
{
    if (flags & 0x40)
        return QString();
    if (decimals < 0)
        decimals = 6;
    if (value == 0 && (flags & 0x10))
        return QString();
    const QString text = PageEngineNumberText(value, decimals, flags);
    // Rounding can leave a minus sign on a zero: -0.001 at two decimals gives -0.00. Formatting 0
    // with the same flags yields the text to compare with, whatever the separators.
    const QString zero = PageEngineNumberText(0, decimals, flags);
    return text == u'-' + zero ? zero : text;
}

// Ignores case. An unknown name is handed back unchanged, and ExpandMacros relies on that to
// recognise it.
void TPrnPage::GetMacroValue(const QString& name, QString& value)
{
    const QString key = name.toLower();
    if (key == QStringLiteral("%ver"))
        value = GetGloClass().GetVersion();
    else if (key == QStringLiteral("%clientnumber"))
        value = GetGloClass().ClientId();
    else if (key.startsWith(QStringLiteral("%userinfo")) && key.size() == 10 && key.at(9) >= u'1'
             && key.at(9) <= u'4')
        // The program keeps no user-information lines: they print empty.
        value = QString();
    else
        value = name;
}

// Trims both ends, then replaces the macros. A name runs from its percent sign to the next blank,
// '#' or the end, so punctuation right after it becomes part of the name. A doubled percent sign
// gives one.
QString TPrnPage::ExpandMacros(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && PageEngineIsBlank(text.at(start)))
        ++start;
    while (end > start && PageEngineIsBlank(text.at(end - 1)))
        --end;
    const QString source = text.mid(start, end - start);
    QString result;
    qsizetype at = 0;
    while (at < source.size()) {
        const qsizetype percent = source.indexOf(u'%', at);
        if (percent < 0) {
            result += source.mid(at);
            break;
        }
        result += source.mid(at, percent - at);
        if (percent + 1 < source.size() && source.at(percent + 1) == u'%') {
            result += u'%';
            at = percent + 2;
            continue;
        }
        qsizetype stop = percent + 1;
        while (stop < source.size() && source.at(stop) != u' ' && source.at(stop) != u'#')
            ++stop;
        const QString name = source.mid(percent, stop - percent);
        // The '#' is swallowed, while a blank stays in the text: a%ver#b gives a, the version and
        // b without a gap.
        at = stop < source.size() && source.at(stop) == u'#' ? stop + 1 : stop;
        QString value;
        GetMacroValue(name, value);
        // Unknown names come back equal and are left out, as is a lone percent sign at the end.
        if (value != name)
            result += value;
    }
    return result;
}

// ---- plain objects ----

bool TPrnPage::Recording(int message, const QString& tag)
{
    if (!m_recording)
        return false;
    ShowError(message, tag);
    return true;
}

// The text is copied before the object is moved into AddObject, because MarkField still needs it
// afterwards.
void TPrnPage::AddText(std::unique_ptr<TPrnTextObj> text, bool countsAsField)
{
    // The row's empty-row record is taken when its first object arrives, so the field counts after.
    const QString value = text->Text;
    AddObject(std::move(text));
    if (countsAsField)
        MarkField(value);
}

// Common last step of the value fields. A positive width cuts Text, while PlainText keeps the full
// value; otherwise nothing is cut. A caller that passes a width must select the font first. Even
// an empty text counts as a field.
void TPrnPage::AddFieldText(const QString& text, std::int16_t font, const TPrnFrame* frame, double width,
                            int alignment, double x)
{
    auto object = std::make_unique<TPrnTextObj>();
    object->Text = width > 0 ? CutToWidth(text, Units(width)) : text;
    object->PlainText = text;
    object->FontCode = font;
    object->Alignment = alignment;
    object->Width = width;
    object->X = x;
    if (frame)
        object->Frame = std::make_unique<TPrnFrame>(*frame);
    AddText(std::move(object), true);
}

void TPrnPage::Line(double x1, double y1, double x2, double y2, int lineType, bool atRow)
{
    auto line = std::make_unique<TPrnLineObj>();
    line->X1 = x1;
    line->Y1 = y1;
    line->X2 = x2;
    line->Y2 = y2;
    line->LineType = std::uint8_t(lineType);
    line->AtRow = atRow ? 1 : 0;
    // At replay recording is off, so the same call then takes the other branch and adds the line
    // to the page.
    if (m_recording)
        Record(std::move(line));
    else
        AddObject(std::move(line));
}

// With countsAsField false the text does not mark the open blocks, so a label alone cannot keep a
// field block on the page.
void TPrnPage::Text(const QString& text, std::int16_t font, bool countsAsField, const TPrnFrame* frame,
                    int alignment, double x)
{
    if (Recording(10226, QStringLiteral("F0025")))
        return;
    auto object = std::make_unique<TPrnTextObj>();
    object->Text = text;
    object->PlainText = text;
    PlaceText(*object, font, frame, alignment, x);
    AddText(std::move(object), countsAsField);
}

void TPrnPage::Number(double value, int decimals, int flags, std::int16_t font, bool countsAsField,
                      const TPrnFrame* frame, double x)
{
    if (Recording(10226, QStringLiteral("F0025")))
        return;
    auto object = std::make_unique<TPrnTextObj>();
    object->Text = FormatNumber(value, decimals, flags);
    // PlainText is ungrouped, uses a plain point and stays filled even when the flags blank Text.
    object->PlainText = QString::number(value, 'f', decimals < 0 ? 6 : decimals);
    object->TextKind = tkNumber;
    // Bits 2 and 4 are the alignment, the rest steer the format: 0x0A means blank grouping with
    // alignment 2.
    PlaceText(*object, font, frame, flags & 6, x);
    AddText(std::move(object), countsAsField);
}

// Breaks text into lines that fit between x and rightEdge; equal values select the default width.
// Trailing blanks and line ends are dropped, and text of white space only gives no lines. Two line
// feeds in a row inside the text keep an empty line.
QStringList TPrnPage::SplitLines(const QString& text, std::int16_t font, double x, double rightEdge)
{
    QString source = text;
    while (!source.isEmpty() && (source.back() == u' ' || source.back() == u'\r' || source.back() == u'\n'))
        source.chop(1);
    QStringList lines;
    if (source.trimmed().isEmpty())
        return lines;
    const int available = Units(rightEdge == x ? DefaultTextWidth() : rightEdge - x);
    m_fonts.SelectFont(font);
    qsizetype at = 0;
    while (at < source.size()) {
        qsizetype end = at, lastBlank = -1;
        QString line;
        while (end < source.size()) {
            const QChar c = source.at(end);
            if (c == u'\r' || c == u'\n')
                break;
            // The first character is accepted even if it is too wide; otherwise the outer loop
            // would not advance in a very narrow column.
            if (!line.isEmpty() && m_fonts.TextWidth(line + c) >= available)
                break;
            line += c;
            if (c == u' ')
                lastBlank = end;
            ++end;
        }
        // Room ran out, so go back to just after the last blank. If "ab cdef" stops before the e,
        // lastBlank is 2 and end becomes 3, so the next line starts at c. Without a blank the word
        // is split where the room ends.
        if (end < source.size() && source.at(end) != u'\r' && source.at(end) != u'\n' && lastBlank >= at) {
            end = lastBlank + 1;
            line = source.mid(at, end - at);
        }
        lines << line;
        at = end;
        // A carriage return and the line feed after it are one line end.
        if (at < source.size() && source.at(at) == u'\r')
            ++at;
        if (at < source.size() && source.at(at) == u'\n')
            ++at;
    }
    return lines;
}

// Ends a row between lines and, on request, after the last one. Empty text gives no lines and so
// no row end, even with newRowAfterLast.
void TPrnPage::WrappedText(const QString& text, std::int16_t font, bool newRowAfterLast, double rowHeight,
                           const TPrnFrame* frame, double x, double rightEdge)
{
    const QStringList lines = SplitLines(text, font, x, rightEdge);
    ++m_wrapDepth;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        Text(lines.at(index), font, false, frame, 0, x);
        if (index + 1 < lines.size() || newRowAfterLast)
            NewRow(nullptr, rowHeight);
    }
    --m_wrapDepth;
}

// May shorten the text down to nothing; the width is compared in the font selected at the time.
QString TPrnPage::CutToWidth(const QString& text, int width)
{
    QString result = text;
    while (!result.isEmpty() && m_fonts.TextWidth(result) > width)
        result.chop(1);
    return result;
}

void TPrnPage::CutText(const QString& text, std::int16_t font, const TPrnFrame* frame, double width, int alignment,
                       double x)
{
    if (Recording(10226, QStringLiteral("F0025")))
        return;
    m_fonts.SelectFont(font);
    // The side margins of the frame come out of the width: 200 units with margins of 5 each leave
    // 190 for the text.
    const int padding = frame ? frame->Left + frame->Right : 0;
    Text(CutToWidth(text, Units(width) - padding), font, false, frame, alignment, x);
}

// Adds fill characters while one more still fits. Text that is already too wide is left uncut. The
// loop ends because the text grows, so fill must have a width in this font.
void TPrnPage::FillText(const QString& text, QChar fill, std::int16_t font, const TPrnFrame* frame, int alignment,
                        double width, double x)
{
    if (Recording(10226, QStringLiteral("F0025")))
        return;
    m_fonts.SelectFont(font);
    QString filled = text;
    const int limit = Units(width);
    while (m_fonts.TextWidth(filled + fill) <= limit)
        filled += fill;
    Text(filled, font, false, frame, alignment, x);
}

void TPrnPage::AddressField()
{
    ShowError(10228, QStringLiteral("F0034"));
}

void TPrnPage::AddressMemo()
{
    ShowError(10228, QStringLiteral("F0034"));
}

// Keeps the format unexpanded, because the page number and page count come from the canvas when
// TPrnPageNoObj is drawn.
void TPrnPage::PageNumberText(const QString& format, std::int16_t font, const TPrnFrame* frame, int alignment,
                              double x)
{
    if (Recording(10226, QStringLiteral("F0025")))
        return;
    auto object = std::make_unique<TPrnPageNoObj>();
    object->Format = format;
    object->TextKind = tkPageNumber;
    PlaceText(*object, font, frame, alignment, x);
    AddObject(std::move(object));
}

// Goes straight to AddObject, so a stamp does not count as a field.
void TPrnPage::StampText(TPrnTextKind kind, const QString& text, const QString& plainText, std::int16_t font,
                         const TPrnFrame* frame, int alignment, double x)
{
    auto object = std::make_unique<TPrnTextObj>();
    object->Text = text;
    object->PlainText = plainText;
    object->TextKind = kind;
    PlaceText(*object, font, frame, alignment, x);
    AddObject(std::move(object));
}

void TPrnPage::DateText(const QString& format, std::int16_t font, const TPrnFrame* frame, int alignment, double x)
{
    if (Recording(10229, QStringLiteral("F0027")))
        return;
    // The date is fixed now, not at drawing time. PlainText has its own layout and does not depend
    // on format.
    StampText(tkDate, BasePrnPage::ExpandTodayMacros(format), BasePrnPage::ExpandTodayMacros(QStringLiteral("%C%Y-%M-%D")),
              font, frame, alignment, x);
}

void TPrnPage::TimeText(const QString& format, std::int16_t font, const TPrnFrame* frame, int alignment, double x)
{
    if (Recording(10230, QStringLiteral("F0028")))
        return;
    StampText(tkTime, BasePrnPage::ExpandTimeMacros(format), BasePrnPage::ExpandTimeMacros(QStringLiteral("%H:%M:%S")),
              font, frame, alignment, x);
}

void TPrnPage::MacroText(const QString& text, std::int16_t font, const TPrnFrame* frame, int alignment, double x)
{
    if (Recording(10231, QStringLiteral("F0029")))
        return;
    Text(ExpandMacros(text), font, false, frame, alignment, x);
}

void TPrnPage::NewRow(const TPrnFrame* rowFrame, double rowHeight)
{
    if (m_recording) {
        auto row = std::make_unique<TPrnNewRowObj>();
        row->RowHeight = rowHeight;
        // The frame is copied because the row end is replayed only in EndLoop, when the caller's
        // frame may be gone.
        if (rowFrame)
            row->RowFrame = std::make_unique<TPrnFrame>(*rowFrame);
        Record(std::move(row));
        return;
    }
    EndRow(rowHeight, rowFrame);
}

// A saved position with a Page other than 0 is in use. The break is refused while the innermost
// empty-row block holds such a position or a keep-together mark is active.
void TPrnPage::NewPage()
{
    const TSavePos* entry = m_emptyRowStack.empty() ? nullptr : &m_emptyRowStack.back();
    const bool keeping = std::any_of(m_keepMarks.begin(), m_keepMarks.end(), [](const TSavePos& m) { return m.Page; });
    if ((entry && entry->Page != 0) || keeping) {
        ShowError(10232, QStringLiteral("F0056"));
        return;
    }
    StartPage();
}

// ---- value objects ----

namespace {

// Chooses the text by the type of the value. A real zero is blank unless zeros are wanted or its
// attribute 1 is set. A TField that is neither real nor text gives nothing; other containers
// supply GetText.
QString PageEngineValueText(TProtoDataContainer* value, int decimals, int flags, bool printZeros)
{
    if (!value)
        return QString();
    if (const auto* number = dynamic_cast<const TRealField*>(value)) {
        if (number->Value() == 0 && !printZeros && !number->GetAttribute(1))
            return QString();
        return TPrnPage::FormatNumber(number->Value(), decimals, flags);
    }
    if (dynamic_cast<const TField*>(value) && !dynamic_cast<const TTextField*>(value))
        return QString();
    return value->GetText();
}

} // namespace

void TPrnPage::ValueField(TProtoDataContainer* value, std::int16_t font, const TPrnFrame* frame, int decimals,
                          int flags, double x)
{
    ValueField(value, font, frame, 0, decimals, flags, x);
}

// While recording, only the pointer and the print settings are stored, and the text is read at
// replay once the row is set. The container must therefore live until EndLoop.
// TPrnFieldObj::Replay depends on the null check made here.
void TPrnPage::ValueField(TProtoDataContainer* value, std::int16_t font, const TPrnFrame* frame, double width,
                          int decimals, int flags, double x)
{
    if (m_recording) {
        if (!value) {
            ShowError(10227, QStringLiteral("F0030"));
            return;
        }
        auto field = std::make_unique<TPrnFieldObj>();
        field->Value = value;
        field->FontCode = font;
        field->Flags = flags;
        field->Decimals = decimals;
        field->Width = width;
        field->X = x;
        if (frame)
            field->Frame = std::make_unique<TPrnFrame>(*frame);
        Record(std::move(field));
        return;
    }
    m_fonts.SelectFont(font);
    AddFieldText(PageEngineValueText(value, decimals, flags, m_printZeros), font, frame, width, flags & 6, x);
}

// Each wrapped line ends its row, the last included; a null value or empty text uses no row.
void TPrnPage::ValueMemo(TProtoDataContainer* value, std::int16_t font, double rowHeight, const TPrnFrame* frame,
                         double x, double rightEdge)
{
    if (value)
        WrappedText(value->GetText(), font, true, rowHeight, frame, x, rightEdge);
}

void TPrnPage::BooleanField(TProtoDataContainer* value, const QString& trueText, const QString& falseText,
                            std::int16_t font, int flags, double width, double x)
{
    if (m_recording) {
        auto field = std::make_unique<TPrnBooleanObj>();
        field->Value = value;
        field->TrueText = trueText;
        field->FalseText = falseText;
        field->FontCode = font;
        field->Flags = flags;
        field->Width = width;
        field->X = x;
        Record(std::move(field));
        return;
    }
    m_fonts.SelectFont(font);
    // Null counts as off. The chosen text is counted as a field, so a falseText that is not blank
    // also marks a block as having data.
    const bool on = value && !value->IsEmpty();
    AddFieldText(on ? trueText : falseText, font, nullptr, width, flags & 6, x);
}

void TPrnPage::DateField(TProtoDataContainer* value, const QString& format, std::int16_t font,
                         const TPrnFrame* frame, int flags, double x)
{
    if (m_recording) {
        auto field = std::make_unique<TPrnDateObj>();
        field->Value = value;
        field->DateFormat = format;
        field->FontCode = font;
        field->Flags = flags;
        field->X = x;
        if (frame)
            field->Frame = std::make_unique<TPrnFrame>(*frame);
        Record(std::move(field));
        return;
    }
    QString text;
    // Another type or an empty date leaves the text empty, but the field is still added: MarkField
    // then notes a field without data.
    if (const auto* date = dynamic_cast<const TDateField*>(value); date && !date->IsEmpty()) {
        const TLegacyDate stored = date->Value();
        text = BasePrnPage::ExpandDateMacros(format, stored.Year, stored.Month, stored.Day);
    }
    AddFieldText(text, font, frame, 0, flags & 6, x);
}

} // namespace pageengine
