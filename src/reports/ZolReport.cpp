/*
 * Builds a report's pages once, draws them on demand, and keeps the fonts, margins and measures
 * that both steps share. Generate runs the report class's hooks with a temporary measuring canvas
 * and leaves finished rows in the pages; DrawPage later paints those rows on a painter without
 * laying them out again. Lengths come in as mm, lose the margins and the report frame's insets,
 * and become device units at the report resolution. Fonts, the text pen and row frame copies are
 * cached in members, so even drawing changes the report object, and two threads must not draw one
 * report at once.
 */
#include "reports/ZolReport.h"

#include "reports/FrameTypes.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "platform/Log.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kTwipsPerInch = 1440;
// GetPrintableWidth keeps this much (mm) clear of the right margin.
constexpr double kPrintableWidthReserve = 3;

// One row of the built-in font table: Size is in points and Style is a sum of the k flags below,
// so 3 means bold italic.
struct TDefaultFont
{
    const char* Alias;
    const char* Face;
    int Size;
    std::uint8_t Style;
};

constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kItalic = 2;
constexpr std::uint8_t kUnderline = 4;
constexpr std::uint8_t kStrikeOut = 8;

// InitDefaultFonts copies these into TFontItem objects. No colour is given here, so the items keep
// the one TFontItem starts with.
constexpr TDefaultFont kDefaultFonts[] = {
    {"H0", "Arial", 20, kBold},          {"H1", "Arial", 17, kBold},   {"H2", "Arial", 14, kBold},
    {"BL", "Arial", 12, kBold},          {"BM", "Arial", 9, kBold},    {"BS", "Arial", 8, kBold},
    {"IL", "Arial", 12, kItalic},        {"IM", "Arial", 9, kItalic},  {"IS", "Arial", 8, kItalic},
    {"BIL", "Arial", 12, kBold | kItalic}, {"BIM", "Arial", 9, kBold | kItalic},
    {"BIS", "Arial", 8, kBold | kItalic},  {"NL", "Arial", 12, 0},       {"NM", "Arial", 9, 0},
    {"NS", "Arial", 8, 0},               {"FL", "Courier New", 12, 0}, {"FM", "Courier New", 9, 0},
};

const char* const kDefaultAlias = "NM";

// The font of an alias at the report resolution. Hinting is off so that the screen, the printer
// and PDF files all measure and place text alike.
QFont ReportFont(const TFontItem& item, int resolution)
{
    QFont font(item.FontName);
    // Whole-number division cuts the fraction: 9 points at 300 dpi is 2700 / 72 = 37 pixels, not
    // 37.5. The lower bound of 1 is there because Qt refuses a pixel size of 0.
    font.setPixelSize(std::max(1, (resolution * item.Size) / int(kPointsPerInch)));
    font.setBold((item.Style & kBold) != 0);
    font.setItalic((item.Style & kItalic) != 0);
    font.setUnderline((item.Style & kUnderline) != 0);
    font.setStrikeOut((item.Style & kStrikeOut) != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A Windows colour value: red in the low byte, then green and blue.
QColor WindowsColor(std::int32_t value)
{
    // For 0x00FF8000 this gives red 0, green 128 and blue 255; the top byte is ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Left, top, right, bottom of a landscape page are the portrait page's bottom, left, top, right.
TMargins TurnedForLandscape(const TMargins& m)
{
    // The default margins 25, 15, 15, 15 become 15, 25, 15, 15: the wide left margin of the
    // portrait page ends up at the top.
    return {m.Bottom, m.Left, m.Top, m.Right};
}

} // namespace

TZolReport::TZolReport(TDataProviderRef dataProvider, const QString& name)
    : TRendableReport(std::move(dataProvider)),
      m_logo(std::make_unique<TReportLogo>()),
      m_reportDate(QDateTime::currentDateTime())
{
    SetName(name);
}

TZolReport::~TZolReport() = default;

void TZolReport::AfterConstruction()
{
    // InitDefaultFonts is virtual, and a call from the constructor would reach only this class's
    // version. Called from here, the override of a derived report runs.
    TRendableReport::AfterConstruction();
    InitDefaultFonts();
}

std::shared_ptr<IRendableReportData> TZolReport::GetReportData()
{
    // Works only while a shared_ptr owns the report; one made on the stack cannot hand out its
    // data this way.
    return shared_from_this();
}

// --- fonts -----------------------------------------------------------------------------------

void TZolReport::InitDefaultFonts()
{
    // Emptied first, so that a second call does not leave each alias in the list twice.
    m_fonts.Clear();
    for (const TDefaultFont& entry : kDefaultFonts) {
        auto item = std::make_unique<TFontItem>();
        item->Alias = QString::fromLatin1(entry.Alias);
        item->FontName = QString::fromLatin1(entry.Face);
        item->Size = entry.Size;
        item->Style = entry.Style;
        m_fonts.Add(std::move(item));
    }
    m_defaultAlias = QString::fromLatin1(kDefaultAlias);
    // Comes last, so the receivers are handed the filled list rather than an empty one.
    GetReportGeneratorManager().FireInitDefaultFonts(m_fonts, ClassName());
}

// The result refers into m_madeFonts, and adding another font can move that vector's contents, so
// use or copy it before the next call. Colour is not part of the key because ApplyFont puts it in
// the pen. Repeated requests return the same stored font, which the isCopyOf test in ApplyFont
// depends on.
const QFont& TZolReport::MadeFont(const TFontItem& item)
{
    const int resolution = GetResolution();
    for (const TMadeFont& made : m_madeFonts) {
        if (made.Size == item.Size && made.Style == item.Style && made.Resolution == resolution
            && made.FontName == item.FontName)
            return made.Font;
    }
    m_madeFonts.push_back({item.FontName, item.Size, item.Style, resolution, ReportFont(item, resolution)});
    return m_madeFonts.back().Font;
}

std::shared_ptr<const TZolRowFrame> TZolReport::RowFrameCopy(const TZolRowFrame& frame)
{
    for (const auto& copy : m_rowFrameCopies) {
        if (copy->DrawsAs(frame))
            return copy;
    }
    // The frames of a page of columns, its sum rows and its header.
    constexpr std::size_t kKeptCopies = 4;
    // The copy added first goes, even if it was used a moment ago. Rows that hold it are not
    // affected, since each shared_ptr keeps its frame alive.
    if (m_rowFrameCopies.size() >= kKeptCopies)
        m_rowFrameCopies.erase(m_rowFrameCopies.begin());
    m_rowFrameCopies.push_back(frame.Clone());
    return m_rowFrameCopies.back();
}

bool TZolReport::ApplyFont(IMeasuringCanvas* canvas, const QString& alias)
{
    const TFontItem* item = canvas ? m_fonts.FindFont(alias) : nullptr;
    if (!item)
        return false;
    canvas->SetFont(MadeFont(*item));
    return true;
}

bool TZolReport::ApplyFont(QPainter* canvas, const QString& alias)
{
    const TFontItem* item = canvas ? m_fonts.FindFont(alias) : nullptr;
    if (!item)
        return false;
    // Setting a font makes the painter resolve it anew, and the next text look up its glyphs
    // anew. The painter keeps the font it was given last when nothing has replaced it since
    // (a copy of the very font object the painter made then).
    const QFont& font = MadeFont(*item);
    // All three must match to skip setFont: the same painter, the same font asked for, and a
    // painter still holding what it made of it. The last test catches a font changed elsewhere or
    // put back by restore().
    if (canvas != m_fontPainter || !font.isCopyOf(m_painterFontAsked) || !canvas->font().isCopyOf(m_painterFontSet)) {
        canvas->setFont(font);
        m_fontPainter = canvas;
        m_painterFontAsked = font;
        // Read back instead of storing font again, because the painter may resolve the font into a
        // different object, and isCopyOf compares objects, not values.
        m_painterFontSet = canvas->font();
    }
    // A pen made for every text costs more than the text's own drawing; the painter answers a
    // pen equal to its own at once, and a copy of it without comparing.
    const QColor color = WindowsColor(item->Color);
    if (!m_textPenMade || color != m_textPenColor) {
        m_textPen = QPen(color);
        m_textPenColor = color;
        m_textPenMade = true;
    }
    canvas->setPen(m_textPen);
    return true;
}

// While generating, this leaves the default font set on the measuring canvas, so a caller that
// goes on to measure text must apply its own font again. If the default alias is not in the list,
// the font already on the canvas is measured.
int TZolReport::EmptyLineExtent()
{
    if (m_canvas) {
        ApplyFont(m_canvas.get(), m_defaultAlias);
        m_emptyLineExtent = m_canvas->ExternalLeading() + m_canvas->Ascent() + m_canvas->Descent();
    }
    return m_emptyLineExtent;
}

// --- units and geometry ----------------------------------------------------------------------

int TZolReport::MmToPixels(double mm)
{
    return FrameMmToPixels(mm, GetResolution());
}

double TZolReport::PixelsToMm(double pixels)
{
    return pixels * kMmPerInch / GetResolution();
}

int TZolReport::PointsToPixels(double points)
{
    // Rounds where ReportFont cuts: 9 points at 300 dpi is 37.5, which gives 38 here but a font of
    // 37 pixels.
    return RoundUnits(points * GetResolution() / kPointsPerInch);
}

int TZolReport::MmToTwips(double mm)
{
    return RoundUnits(mm / kMmPerInch * kTwipsPerInch);
}

double TZolReport::GetPaperDimension(TPaperSize paper, TPrinterOrientation orientation, int which)
{
    // The two tests cancel out for landscape: which 0 asks for the width, but on a landscape page
    // true != true is false, so A4 answers its height, 297 mm. Any which other than 0 counts as
    // the height.
    const bool wantWidth = (which == 0) != (orientation == poLandscape);
    return wantWidth ? PaperWidthMM(paper) : PaperHeightMM(paper);
}

bool TZolReport::SetPaperSize(TPaperSize size)
{
    return size == psA4;
}

void TZolReport::SetOrientation(TPrinterOrientation orientation)
{
    m_orientations.Set(1, orientation);
}

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom, and the other three keep their values. They
// are sides of the portrait page: on a landscape page a left margin set here acts as the top one.
void TZolReport::SetPageOneMargin(int side, double mm)
{
    TMargins margins = m_margins.Get(1);
    margins[side] = mm;
    m_margins.Set(1, margins);
}

void TZolReport::SetLeftMargin(double mm)
{
    SetPageOneMargin(0, mm);
}

void TZolReport::SetTopMargin(double mm)
{
    SetPageOneMargin(1, mm);
}

void TZolReport::SetRightMargin(double mm)
{
    SetPageOneMargin(2, mm);
}

void TZolReport::SetBottomMargin(double mm)
{
    SetPageOneMargin(3, mm);
}

void TZolReport::SetReportFrame(const TZolReportFrame* frame)
{
    m_reportFrame = frame ? frame->Clone() : nullptr;
}

TMargins TZolReport::GetPageMargins(const QString&, int page)
{
    const TMargins& margins = m_margins.Get(page);
    return m_orientations.Get(page) == poLandscape ? TurnedForLandscape(margins) : margins;
}

// BodyHeight, BodyWidth and GetPrintableWidth all start from these values, so a change here moves
// page breaks as well as the drawing.
TMargins TZolReport::EffectiveMargins(int page)
{
    const TMargins margins = GetPageMargins(GetName(), page);
    if (!m_reportFrame)
        return {double(RoundUnits(margins.Left)), double(RoundUnits(margins.Top)), double(RoundUnits(margins.Right)),
                double(RoundUnits(margins.Bottom))};
    const int insets[TMargins::kSides] = {m_reportFrame->LeftInset(), m_reportFrame->TopInset(),
                                          m_reportFrame->RightInset(), m_reportFrame->BottomInset()};
    TMargins effective;
    // The added 0.5 keeps the rounded result from falling below margin plus inset. With an inset
    // of 12 pixels at 300 dpi (1.016 mm) and a margin of 15 mm, 16.516 rounds to 17.
    for (int side = 0; side < TMargins::kSides; ++side)
        effective[side] = RoundUnits(PixelsToMm(insets[side]) + margins[side] + 0.5);
    return effective;
}

int TZolReport::BodyHeight(int page)
{
    const TMargins margins = EffectiveMargins(page);
    const double height = GetPaperDimension(m_paperSize, m_orientations.Get(page), 1);
    // MmToPixels answers a whole number, so taking off 0.5 always leaves an exact half. With
    // halves going to even, an even height stays and an odd one loses a pixel: 3154 stays 3154,
    // 3153 becomes 3152.
    return RoundUnits(MmToPixels(height - margins.Top - margins.Bottom) - 0.5);
}

int TZolReport::GetPrintableWidth()
{
    const TMargins margins = EffectiveMargins(m_currentPage);
    const double width = GetPaperDimension(m_paperSize, m_orientations.Get(m_currentPage), 0);
    // A4 portrait with the default margins and no report frame gives 210 - 15 - 25 - 3 = 167.
    return int(std::trunc(width - margins.Right - margins.Left - kPrintableWidthReserve));
}

// Uses the plain page margins, not EffectiveMargins: the report frame is drawn along this outer
// edge, and its insets separate it from the body.
QRect TZolReport::PrintableRect(int page)
{
    const TMargins margins = GetPageMargins(GetName(), page);
    const TPrinterOrientation orientation = m_orientations.Get(page);
    const int width = MmToPixels(GetPaperDimension(m_paperSize, orientation, 0) - margins.Left - margins.Right);
    const int height = MmToPixels(GetPaperDimension(m_paperSize, orientation, 1) - margins.Top - margins.Bottom);
    // The second point is the corner itself, and QRect counts both corners as inside, so its
    // width() answers one more than width.
    return QRect(QPoint(0, 0), QPoint(width, height));
}

// In device units and without the 3 mm reserve, unlike GetPrintableWidth.
int TZolReport::BodyWidth(int page)
{
    const TMargins margins = EffectiveMargins(page);
    return MmToPixels(GetPaperDimension(m_paperSize, m_orientations.Get(page), 0) - margins.Left - margins.Right);
}

// --- generation and drawing ------------------------------------------------------------------

std::unique_ptr<IMeasuringCanvas> TZolReport::CreateMeasuringCanvas()
{
    return std::make_unique<TMeasuringCanvas>();
}

QString TZolReport::Generate()
{
    if (m_generated)
        return {};
    // However generation ends, the canvas goes and the report counts as generated, so the pages
    // built so far stay and are never built twice.
    struct TGenerationEnd
    {
        TZolReport& Report;
        ~TGenerationEnd()
        {
            Report.m_canvas.reset();
            Report.m_generated = true;
        }
    } end{*this};
    m_canvas = CreateMeasuringCanvas();
    try {
        // No page exists yet while BeginReport runs, so page settings made there already hold for
        // page 1, which StartNextPage opens. The body is printed within FinishReport.
        BeginReport();
        StartNextPage();
        FinishReport();
    } catch (...) {
        // The report class still closes what BeginReport opened; the first failure is the one
        // the caller sees.
        try {
            EndReport();
        } catch (const std::exception& error) {
            vn::LogLine(QStringLiteral("TZolReport.Generate: EndReport after a failure failed: %1")
                            .arg(QString::fromUtf8(error.what())));
        }
        throw;
    }
    // Stands outside the try block, so when EndReport itself fails it is not called a second time;
    // its exception goes to the caller. The measuring canvas still exists here, as the guard drops
    // it only on return.
    EndReport();
    return {};
}

void TZolReport::DrawPage(const QString& reportName, int page, int, QPainter* canvas)
{
    m_currentPage = page;
    const int pageCount = GetPageCount(reportName);
    if (!canvas || page < 1 || page > pageCount)
        return;
    // Gives the caller's font, pen and other painter state back at the end. The early return above
    // comes before it, so save and restore stay paired.
    canvas->save();
    const TPage& drawn = Page(page);
    if (m_reportFrame)
        m_reportFrame->Draw(*canvas, PrintableRect(page), drawn.FooterHeight, drawn.BodyTop);
    if (m_printLogo && m_logo->HasImage()) {
        // Places the logo in the bottom right corner of the body, its edges on the body's edges.
        // It is painted before the rows, so texts lie over it.
        const int x = BodyWidth(page) + FrameLeftInset() - m_logo->Width();
        const int y = BodyHeight(page) + FrameTopInset() - m_logo->Height();
        m_logo->Draw(*canvas, x, GetResolution(), y);
    }
    // Layer 1 goes first and layer 0 on top. The layer loop is the outer one, so a layer 1 object
    // in the footer cannot cover a layer 0 object of the body.
    for (const int layer : {1, 0}) {
        for (const TRowList* rows : {&drawn.HeaderRows, &drawn.BodyRows, &drawn.FooterRows})
            DrawRows(*canvas, *rows, page, pageCount, layer);
    }
    canvas->restore();
}

void TZolReport::DrawRows(QPainter& canvas, const TRowList& rows, int page, int pageCount, int layer)
{
    const int left = FrameLeftInset();
    const int right = BodyWidth(page) + left;
    for (const auto& row : rows) {
        // Row frames lie behind everything, so they are drawn once, with the first layer.
        if (row->RowFrame() && layer == 1) {
            // Row positions count from the top of the area inside the report frame, so the frame's
            // inset is added here.
            const int top = FrameTopInset() + row->Y;
            row->RowFrame()->Draw(canvas, QRect(QPoint(left, top), QPoint(right, top + row->GetHeight())),
                                  GetResolution());
        }
        const TPsSortedRowItemsList& items = row->Items();
        for (int i = 0; i < items.Count(); ++i) {
            TPrnObj* object = items.Item(i);
            // Each object is drawn in the pass for its own layer; one with a layer other than 0 or
            // 1 would not appear.
            if (object->Layer == layer)
                object->Draw(canvas, page, pageCount, row->Ascent, row->Descent, row->FieldFrameTop,
                             row->FieldFrameBottom);
        }
    }
}

bool TZolReport::TextToFloat(const QString& text, double& value)
{
    if (text.isEmpty())
        return false;
    // Takes the longest number at the start and ignores the rest: "12.5 kg" gives 12.5, ".5" gives
    // 0.5 and "1,5" gives 1, as a comma ends the number. Being static, the pattern is built once.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    // Text that does not start with a number, such as "abc", gives 0 and still answers true; only
    // an empty text answers false.
    value = match.hasMatch() ? match.captured(1).toDouble() : 0;
    return true;
}
