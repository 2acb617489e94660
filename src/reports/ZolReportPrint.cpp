/*
 * Turns values, data fields, expressions and macro texts into print objects that carry two texts,
 * one for the page and one for the exports. Field methods pass a reading function to PrintField,
 * which calls it only when there is an address; most other methods format their value directly.
 * Text objects are built in NewTextObject, which first saves the line start and then marks the
 * open blocks as having data or content, and PlaceObject finally puts them into the current row.
 * Those marks decide later whether a line or block is taken back, so the data and empty flags
 * matter beyond the single object.
 */
#include "reports/ZolReport.h"

#include "reports/FormatFieldData.h"
#include "reports/MemoLines.h"
#include "System/Data/ZolReportExprEval.h"
#include "System/Base/DecimalRounding.h"
#include "System/Base/FileUtils.h"

// The print operations report classes print with: each formats its value, decides whether it
// counts as data and whether it is empty, and hands one text object to the layout.

namespace {

// The neutral date form of the exports: year, month and day with four, two and two digits.
const QString kExportDateMacro = QStringLiteral("%C%Y-%M-%D");

// Nothing but blanks and control characters.
bool IsBlank(const QString& text)
{
    return TrimControls(text).isEmpty();
}

// A number as the exports read it back: a plain decimal with a point and the format's maximum
// decimals (scientific notation when the format has none, as one read without "max-dec"); a zero
// as the format shows it.
QString NumberExportText(double value, const TFormatFloat& format, bool defined)
{
    // The defined flag matters for a zero only: under szDefined a defined zero gives "0" and an
    // undefined one an empty text.
    if (value != 0)
        return TPrnTextObj::NumberExportText(value, format.MaxDecimals());
    switch (format.ShowZero()) {
    case szNever:
        return {};
    case szDefined:
        return defined ? QStringLiteral("0") : QString();
    default:
        return QStringLiteral("0");
    }
}

// The format as the class the value needs; EInvalidCast for another class or none.
template <class T>
const T& FormatAs(const TFormatFieldData* format)
{
    // The pointer form of dynamic_cast gives null both for a null format and for one of another
    // class, so one test covers both.
    const auto* typed = dynamic_cast<const T*>(format);
    if (!typed)
        RaiseInvalidCast();
    return *typed;
}

} // namespace

void TZolReport::AddTextObject(const QString& display, const QString& alias, const QString& exportText,
                               TPrnValueKind kind, bool empty, const TZolFrame* frame, double width, bool isData,
                               TTabAlignment alignment, double x)
{
    auto object = NewTextObject(display, alias, kind, empty, frame, width, isData, alignment, x);
    object->SetExportText(exportText);
    PlaceObject(std::move(object));
}

// Returns the object unplaced, so that the caller can still set its export value; without a
// following PlaceObject it never reaches the page.
std::unique_ptr<TPrnTextObj> TZolReport::NewTextObject(const QString& display, const QString& alias,
                                                       TPrnValueKind kind, bool empty, const TZolFrame* frame,
                                                       double width, bool isData, TTabAlignment alignment, double x)
{
    // Must come first: it records the row before this object joins it, and it may replace the
    // block entry, which would lose flags set earlier.
    SaveLinePosition(false);
    // Labels leave the flags alone, so a line with a caption and an empty field still vanishes,
    // caption included. HasData says that a field was printed, HasContent that one of them had a
    // value.
    if (isData) {
        m_anythingStack.SetHasData(true);
        m_emptyLineStack.SetHasData(true);
        if (!empty) {
            m_anythingStack.SetHasContent(true);
            m_emptyLineStack.SetHasContent(true);
        }
    }
    auto object = std::make_unique<TPrnTextObj>(*this);
    object->DisplayText = display;
    object->X = x;
    object->FontAlias = alias;
    object->Alignment = alignment;
    object->IsData = isData;
    object->Width = width;
    // A data field with nothing to show prints no box; labels keep theirs.
    if (frame && !(isData && display.isEmpty()))
        object->Frame = frame->Clone();
    object->IsEmpty = empty;
    object->ValueKind = kind;
    return object;
}

// A width of 0 or less means no limit, and without a canvas nothing can be measured; both return
// the text whole. Otherwise characters are dropped from the end until the rest fits the width less
// the frame's paddings, possibly until nothing is left.
QString TZolReport::ClipTextToWidth(const QString& text, const QString& alias, double width, const TZolFrame* frame)
{
    IMeasuringCanvas* canvas = MeasuringCanvas();
    if (width <= 0 || !canvas)
        return text;
    ApplyFont(canvas, alias);
    const int limit = MmToPixels(width) - (frame ? frame->LeftPadding() + frame->RightPadding() : 0);
    QString clipped = text;
    while (!clipped.isEmpty() && canvas->TextWidth(clipped) > limit)
        clipped.chop(1);
    return clipped;
}

// The kind passed in holds only when there is no address; otherwise the kind that the reading
// function returns replaces it. A data provider is needed only when the address is set. The field
// counts as data unless treatAsLabel is set.
void TZolReport::PrintField(const TZolAddressRef& address, TPrnValueKind kind,
                            const std::function<TFieldValue(IDataProvider&)>& read, const QString& alias,
                            const TZolFrame* frame, double width, bool treatAsLabel, TTabAlignment alignment, double x)
{
    TFieldValue value;
    value.Kind = kind;
    if (address)
        value = read(*DataProvider());
    AddTextObject(value.Display, alias, value.ExportText, value.Kind, value.Empty, frame, width, !treatAsLabel,
                  alignment, x);
}

void TZolReport::PrintText(const QString& text, const QString& alias, bool isData, const TZolFrame* frame,
                           double width, TTabAlignment alignment, double x)
{
    // The page shows what fits its column; the exports, which have no columns to keep, the whole text.
    const QString display = ClipTextToWidth(text, alias, width, frame);
    // Emptiness is judged by the clipped text, so a text of which nothing fits counts as empty for
    // the blocks although its whole text is exported.
    AddTextObject(display, alias, text, vkText, IsBlank(display), frame, width, isData, alignment, x);
}

void TZolReport::PrintFloat(double value, const TFormatFloat& format, const QString& alias, bool isData,
                            const TZolFrame* frame, TTabAlignment alignment, double x)
{
    // A bare number has no defined state of its own, so zero stands for undefined: under szDefined
    // it exports an empty text. Whether the field is empty depends on what the format shows for
    // it.
    const bool defined = value != 0;
    const QString display = format.Format(defined, value);
    auto object = NewTextObject(display, alias, vkNumber, display.isEmpty(), frame, TPrnTextObj::kTextWidth, isData,
                                alignment, x);
    if (defined)
        object->SetExportNumber(value, format.MaxDecimals());
    else
        object->SetExportText(NumberExportText(value, format, defined));
    PlaceObject(std::move(object));
}

void TZolReport::PrintTextField(const TZolAddressRef& address, const QString& alias, const TZolFrame* frame,
                                double width, bool treatAsLabel, TTabAlignment alignment, double x)
{
    // Captures by reference are fine here and in the other field methods, because PrintField runs
    // the function before it returns.
    const auto read = [&](IDataProvider& provider) {
        if (provider.GetDataType(address) != dvtString)
            return TFieldValue::OfText(QString());
        const QString whole = provider.GetString(address);
        TFieldValue value = TFieldValue::OfText(ClipTextToWidth(whole, alias, width, frame));
        // Replaces the export text with the unclipped string, so that the column width shortens
        // the page only.
        value.ExportText = whole;
        return value;
    };
    PrintField(address, vkText, read, alias, frame, width, treatAsLabel, alignment, x);
}

void TZolReport::PrintNumberField(const TZolAddressRef& address, const TFormatFloat& format, const QString& alias,
                                  const TZolFrame* frame, bool treatAsLabel, TTabAlignment alignment, double x)
{
    const auto read = [&](IDataProvider& provider) {
        TFieldValue value;
        value.Kind = vkNumber;
        const int type = provider.GetDataType(address);
        // Anything but a number shows nothing and exports nothing.
        if (type != dvtInteger && type != dvtFloat)
            return value;
        const double number = type == dvtInteger ? provider.GetInteger(address) : provider.GetFloat(address);
        const bool defined = provider.IsDefined(address, true);
        value.Display = format.Format(defined, number);
        value.ExportText = NumberExportText(number, format, defined);
        // Unlike in PrintFloat, the provider decides: a defined zero counts as content and keeps
        // its line, even if the format shows nothing for it.
        value.Empty = !defined;
        return value;
    };
    PrintField(address, vkNumber, read, alias, frame, TPrnTextObj::kTextWidth, treatAsLabel, alignment, x);
}

void TZolReport::PrintBooleanField(const TZolAddressRef& address, const TFormatBoolean& format, const QString& alias,
                                   const TZolFrame* frame, bool treatAsLabel, TTabAlignment alignment, double x)
{
    // A field of another type gives an empty text rather than the format's text for false.
    const auto read = [&](IDataProvider& provider) {
        const bool boolean = provider.GetDataType(address) == dvtBoolean;
        return TFieldValue::OfText(boolean ? format.Format(provider.GetBoolean(address)) : QString());
    };
    PrintField(address, vkText, read, alias, frame, TPrnTextObj::kTextWidth, treatAsLabel, alignment, x);
}

void TZolReport::PrintDateField(const TZolAddressRef& address, const TFormatDateTime& format, const QString& alias,
                                const TZolFrame* frame, bool treatAsLabel, TTabAlignment alignment, double x)
{
    const auto read = [&](IDataProvider& provider) {
        TFieldValue value;
        // An undefined date or a field of another type skips the formatting, leaves the display
        // blank and so ends up as an empty text value below.
        if (provider.GetDataType(address) == dvtDateTime && provider.IsDefined(address, true)) {
            const TDateTime date = provider.GetDateTime(address);
            value.Display = format.Format(date);
            value.ExportText = ExpandDateMacros(kExportDateMacro, date);
        }
        value.Empty = IsBlank(value.Display);
        // An empty date is no date for the exports.
        if (value.Empty)
            value.ExportText.clear();
        // Only a date that shows something is passed on as vkDate; an empty one goes out as text,
        // so that no date kind comes without a date.
        value.Kind = value.Empty ? vkText : vkDate;
        return value;
    };
    PrintField(address, vkText, read, alias, frame, TPrnTextObj::kTextWidth, treatAsLabel, alignment, x);
}

// Prints the report's own date as a label, so it does not keep an otherwise empty line or block on
// the page.
void TZolReport::PrintDate(const TFormatDateTime& format, const QString& alias, const TZolFrame* frame,
                           TTabAlignment alignment, double x)
{
    const TDateTime date = vn::FromQDateTime(ReportDate());
    AddTextObject(format.Format(date), alias, ExpandDateMacros(kExportDateMacro, date), vkDate, false, frame,
                  TPrnTextObj::kTextWidth, false, alignment, x);
}

void TZolReport::PrintExpression(TZolReportExprEval& expression, const TFormatFieldData* format,
                                 const QString& alias, const TZolFrame* frame, double width, TTabAlignment alignment,
                                 double x)
{
    // A provider set by the caller is kept; otherwise the report's is set and stays on the
    // expression after this call.
    if (!expression.DataProvider())
        expression.SetDataProvider(DataProvider());
    expression.Evaluate();
    QString display;
    QString exportText;
    TPrnValueKind kind = vkText;
    // The result type picks the format class. A missing or wrong format raises before any object
    // is created, so the page is unchanged; string results do not look at the format, which may
    // then be null.
    switch (expression.GetResultType()) {
    case ttFloat: {
        const auto& floatFormat = FormatAs<TFormatFloat>(format);
        const double value = expression.AsFloat();
        display = floatFormat.Format(true, value);
        exportText = NumberExportText(value, floatFormat, true);
        kind = vkNumber;
        break;
    }
    case ttInteger: {
        const int value = expression.AsInteger();
        display = FormatAs<TFormatInteger>(format).Format(value, true);
        // The plain number is exported whatever the format shows, so a zero goes out as "0".
        exportText = QString::number(value);
        kind = vkNumber;
        break;
    }
    case ttBoolean:
        display = FormatAs<TFormatBoolean>(format).Format(expression.AsBoolean());
        exportText = display;
        break;
    default:
        display = expression.AsString();
        exportText = display;
        break;
    }
    // Passed as data that is not empty, so an expression keeps its line and its block even when
    // its result is a blank text.
    AddTextObject(display, alias, exportText, kind, false, frame, width, true, alignment, x);
}

// If %N has the value 7, "a%%b %N#c d" becomes "a%b 7c d": the doubled sign gives one, and the "#"
// ends the name and disappears. Values go straight to the result and are not expanded again.
QString TZolReport::ExpandMacros(const QString& text)
{
    QString rest = TrimControls(text);
    QString result;
    for (;;) {
        const qsizetype percent = rest.indexOf(u'%');
        if (percent < 0)
            return result + rest;
        result += rest.left(percent);
        rest.remove(0, percent);
        if (rest.startsWith(QLatin1String("%%"))) {
            result += u'%';
            rest.remove(0, 2);
            continue;
        }
        // The name runs to the blank, which stays, or to a "#", which goes.
        qsizetype end = rest.indexOf(u' ');
        if (end < 0)
            end = rest.size();
        // Searched only up to the blank, so a "#" after it is ordinary text. The name keeps its
        // leading "%" and so has at least one character, which means each pass shortens the rest
        // and the loop ends.
        const qsizetype hash = rest.left(end).indexOf(u'#');
        const QString name = rest.left(hash >= 0 ? hash : end);
        rest.remove(0, hash >= 0 ? hash + 1 : end);
        QString value;
        GetMacroValue(name, value);
        // A macro whose value comes back equal to its name adds nothing to the result.
        if (value != name)
            result += value;
    }
}

void TZolReport::PrintMacroText(const QString& text, const QString& alias, const TZolFrame* frame,
                                TTabAlignment alignment, double x)
{
    // The expanded text serves page and exports alike. It is a label, so it cannot keep an empty
    // block alive.
    const QString display = ExpandMacros(text);
    AddTextObject(display, alias, display, vkText, IsBlank(display), frame, TPrnTextObj::kTextWidth, false,
                  alignment, x);
}

void TZolReport::PrintPageNo(const QString& format, const QString& alias, const TZolFrame* frame,
                             TTabAlignment alignment, double x)
{
    // In the body a page number prints only when m_pageNumbersInBody allows it; headers and
    // footers need no such permission.
    if (!m_inHeader && !m_inFooter && !m_pageNumbersInBody)
        return;
    // Still needed although the object sets no flags: if the page number opens the line, the saved
    // start must lie before it, or taking the line back would leave the number behind.
    SaveLinePosition(false);
    // Placed directly: a page number is no value of the blocks.
    auto object = std::make_unique<TPrnPageNoObj>(*this, format);
    object->X = x;
    object->FontAlias = alias;
    object->Alignment = alignment;
    if (frame)
        object->Frame = frame->Clone();
    PlaceObject(std::move(object));
}

void TZolReport::PrintLongText(const QString& text, const QString& alias, double startX, double endX,
                               TRowSpacing spacing, int points, bool endWithRow)
{
    // Without a canvas the text cannot be split into lines, so nothing is printed and the blocks
    // see no value.
    IMeasuringCanvas* canvas = MeasuringCanvas();
    if (!canvas)
        return;
    // The lines of a long text are never taken back, but their values still count for the
    // blocks around them. The entry is kept by index: a page break may print a header, which can
    // open and close blocks of its own.
    const TSavePos* open = OpenEmptyLineBlock();
    const int suspended = open ? m_emptyLineStack.Count() - 1 : -1;
    if (suspended >= 0)
        m_emptyLineStack.Item(suspended).Active = false;

    if (text.isEmpty())
        AddTextObject(QString(), alias, QString(), vkText, true, nullptr, TPrnTextObj::kTextWidth, true, tabLeft,
                      startX);
    // Equal start and end stand for "up to the right edge of the printable width".
    const double right = endX == startX ? GetPrintableWidth() : endX;
    ApplyFont(canvas, alias);
    TMemoLines lines;
    lines.Split(*canvas, text, MmToPixels(right - startX));
    for (int i = 0; i < lines.Count(); ++i) {
        const TMemoLine& line = lines.GetLine(i);
        int before = 0;
        // Each item becomes its own object, placed after the widths of the items before it: with
        // widths of 30 and 20 pixels, the third starts 50 pixels right of startX.
        for (int j = 0; j < line.Count(); ++j) {
            const TLineItem& item = line.Item(j);
            const QString itemText = item.GetText();
            AddTextObject(itemText, alias, itemText, vkText, IsBlank(itemText), nullptr, TPrnTextObj::kTextWidth, true,
                          tabLeft, startX + PixelsToMm(before));
            before += item.Width();
        }
        // Three lines give two row ends, or three with endWithRow. Without it the last row stays
        // open for whatever the caller prints next.
        if (i + 1 < lines.Count() || endWithRow)
            NewRow(spacing, points, nullptr);
    }

    // The index is checked again because the row ends above may have broken the page and changed
    // the stack.
    if (suspended >= 0 && suspended < m_emptyLineStack.Count()) {
        TSavePos& line = m_emptyLineStack.Item(suspended);
        line.Active = true;
        // As after any row end in the block, the next object starts the next line; otherwise a
        // later line without value would take the long text back with it.
        if ((lines.Count() > 1 || endWithRow) && !line.Forced)
            line.Page = 0;
    }
}

void TZolReport::PrintMemoField(const TZolAddressRef& address, const QString& alias, double startX, double endX,
                                TRowSpacing spacing, int points, bool endWithRow)
{
    if (!address) {
        // A missing memo is an empty value the blocks see.
        AddTextObject(QString(), alias, QString(), vkText, true, nullptr, TPrnTextObj::kTextWidth, true, tabLeft,
                      startX);
        return;
    }
    IDataProvider& provider = *DataProvider();
    // A string, even an empty one, goes through PrintLongText, which reports an empty text to the
    // blocks; a field of another type adds no object at all.
    if (provider.GetDataType(address) == dvtString)
        PrintLongText(provider.GetString(address), alias, startX, endX, spacing, points, endWithRow);
}
