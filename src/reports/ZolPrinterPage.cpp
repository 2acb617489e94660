/*
 * Carries one page from NewPage to EndPage. NewPage counts the page and resets the scale, origin
 * and cursor; StartPage then chooses the canvas, sets m_dc and the default font, and maps page
 * units to the device through SetPageOrigin. WriteText and DrawLine put out their content at once,
 * while AddText only collects until EndPage draws the list and closes the page. The calls must
 * come in this order, as most drawing depends on the m_dc that StartPage sets. The Prn functions
 * forward to the global driver.
 */
#include "reports/ZolPrinter.h"

#include "platform/Log.h"
#include "reports/PrintOutStruct.h"
#include "reports/PrinterOption.h"

// What a job does on a page: coordinates of 1/300 inch from the page origin, a text cursor for
// line-by-line output, texts that wait for the page end so each font is selected once a page,
// and ruled lines. A spool job writes records instead of drawing.

namespace {

// Texts are placed by baseline + 60 and lines by their y + 65: the page engine's conventions.
constexpr int kTextBaselineOffset = 60;
constexpr int kLineOffset = 65;
constexpr int kPageUserAbort = -3;
constexpr int kPageAppAbort = -2;
// The A4 sheet in tenths of a millimetre.
constexpr int kA4WidthTenths = 2100;
constexpr int kA4HeightTenths = 2970;

// Rounds halves away from zero: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. The product is formed
// in 64 bits so that it cannot overflow, and a divisor of 0 gives 0.
int MulDivRound(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    return c == 0 ? 0 : int(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

// Truncates: the A4 sides of 2100 and 2970 become 2480 and 3507 units.
int Units(int tenths)
{
    return tenths * TZolPrinter::kUnits / 254;
}

} // namespace

void TZolPrinter::NewPage()
{
    ++m_pageCounter;
    m_scaleX = kUnits;
    m_scaleY = kUnits;
    m_origin = QPoint();
    if (m_pdfJob) {
        // The first page is the one the document was begun with; asking for a new one here would
        // leave an empty page in front.
        if (m_pdfPageCount > 0)
            m_pdfDocument->NewPage();
        m_pdfDocument->SetPageSize(psA4);
        const bool portrait = m_deviceMode && m_deviceMode->PaperSize == 9 && m_deviceMode->Orientation == 1;
        m_pdfDocument->SetPageOrientation(portrait ? poPortrait : poLandscape);
        ++m_pdfPageCount;
    } else if (!m_spool && m_openDevicePages > 0) {
        // Closes a page that was started but not ended.
        EndDevicePage();
    }
    GetPrinterOption()->ResetPenCache();
    m_cursorX = 1;
    m_cursorY = 1;
}

// A PDF page takes its orientation while nothing is drawn on it, so its canvas is asked for only
// here; the font state and the default font follow the canvas of the page.
void TZolPrinter::StartPage(bool landscape)
{
    if (m_pdfJob) {
        m_pdfDocument->SetPageOrientation(landscape ? poLandscape : poPortrait);
        m_dc = &m_pdfDocument->Canvas();
        MapPdfPage();
    } else if (!m_spool) {
        // The paper size is kept and only the orientation follows the argument. This must happen
        // before the page starts, as the device mode is set for the page to come.
        if (m_deviceMode)
            SetPaperAndOrientation(m_deviceMode->PaperSize, landscape ? 2 : 1);
        if (!StartDevicePage()) {
            ReportError(10030);
            return;
        }
        m_dc = &m_canvas;
    } else {
        m_dc = &m_canvas;
    }
    m_dc->setBackgroundMode(Qt::TransparentMode);
    m_dc->setPen(Qt::black);
    m_fontInfo.SetDevice(m_dc);
    m_fontInfo.SelectDefaultFont();
    // An empty rectangle has its corner at 0,0, so this sets the plain mapping without offset or
    // fitting.
    SetPageOrigin(QRect(), false);
}

void TZolPrinter::MapPdfPage()
{
    const bool landscape = m_pdfDocument->PageOrientation() == poLandscape;
    const int width = Units(landscape ? kA4HeightTenths : kA4WidthTenths);
    const int height = Units(landscape ? kA4WidthTenths : kA4HeightTenths);
    // A portrait page maps 2480 by 3507 units onto the full page size of the PDF canvas; landscape
    // swaps the two. Callers thus use the same units as on a printer.
    m_dc->setWindow(0, 0, width, height);
    m_dc->setViewport(m_origin.x(), m_origin.y(), m_pdfDocument->PageWidth(), m_pdfDocument->PageHeight());
}

void TZolPrinter::SetPageOrigin(const QRect& rect, bool fit)
{
    if (!m_dc || !m_dc->isActive())
        return;
    int ppiX = kUnits;
    int ppiY = kUnits;
    QSize printable;
    if (!m_pdfJob && m_connection) {
        const TDeviceMetrics metrics = m_connection->Metrics();
        ppiX = metrics.DpiX;
        ppiY = metrics.DpiY;
        printable = metrics.PrintablePixels;
    }
    // The origin is kept in device pixels: 150 units at 600 dpi are 300 pixels. A PDF or a job
    // without a connection counts as 300 dpi, so there units and pixels are equal.
    m_origin = QPoint(MulDivRound(rect.left(), ppiX, kUnits), MulDivRound(rect.top(), ppiY, kUnits));
    if (m_pdfJob) {
        MapPdfPage();
        return;
    }
    // Fitting only shrinks. A rectangle from 0 to 2480 at 600 dpi ends at pixel 4960; with 4760
    // printable, ppiX becomes 600 * 4760 / 4960 = 575. Width and height are treated separately, so
    // the proportions may change.
    if (fit && !rect.isNull()) {
        const int right = (rect.x() + rect.width()) * ppiX / kUnits;
        const int bottom = (rect.y() + rect.height()) * ppiY / kUnits;
        if (printable.width() < right && right != m_origin.x())
            ppiX = ppiX * (printable.width() - m_origin.x()) / (right - m_origin.x());
        if (printable.height() < bottom && bottom != m_origin.y())
            ppiY = ppiY * (printable.height() - m_origin.y()) / (bottom - m_origin.y());
    }
    m_scaleX = ppiX;
    m_scaleY = ppiY;
    // The canvas of a spool job is only the small measuring image, so it gets no page mapping.
    if (m_spool)
        return;
    // 300 units span ppiX pixels across and ppiY down, so at 600 dpi without fitting one unit is
    // two pixels.
    m_dc->setWindow(0, 0, kUnits, kUnits);
    m_dc->setViewport(m_origin.x(), m_origin.y(), ppiX, ppiY);
}

void TZolPrinter::SetPaperAndOrientation(int paperSize, int orientation)
{
    if (!m_connection || !m_deviceMode)
        return;
    if (m_dc && m_dc->isActive())
        GetPrinterOption()->ReleasePen(*m_dc);
    m_fontInfo.RestoreFont();
    m_deviceMode->PaperSize = std::int16_t(paperSize);
    m_deviceMode->Orientation = std::int16_t(orientation);
    // The bits mark both values as set, so that the driver heeds them.
    m_deviceMode->Fields |= TDeviceMode::kFieldPaperSize | TDeviceMode::kFieldOrientation;
    m_connection->ValidateDeviceMode(*m_deviceMode);
    // A refused reset is only logged; the job is not aborted and the page still starts.
    if (!m_connection->ResetDevice(*m_deviceMode))
        vn::LogLine(QStringLiteral("Error in ResetDC."));
}

// ---- text ----

void TZolPrinter::WriteText(const QString& text)
{
    if (!m_dc)
        return;
    if (m_spool) {
        // The record takes the top of the text, while drawText below needs the baseline and so
        // adds the ascent. Size and style share one number: 12 points with style 1 give 121.
        if (m_spoolWriter)
            m_spoolWriter->WriteTextRecord(m_cursorX, m_cursorY, 0, m_fontInfo.CurrentFace(),
                                           m_fontInfo.CurrentPoints() * 10 + m_fontInfo.CurrentStyle(), text);
    } else {
        m_dc->drawText(m_cursorX, m_cursorY + m_fontInfo.Ascent(), text);
    }
    // Also moves on when spooling, with the width measured on the small image, so later texts on
    // the line keep their place.
    m_cursorX += m_fontInfo.TextWidth(text);
}

void TZolPrinter::WriteLine(const QString& text)
{
    WriteText(text);
    m_cursorY += m_fontInfo.LineHeight();
    m_cursorX = 1;
}

void TZolPrinter::SetTextStyle(int code)
{
    // Another face is replaced by 12 point Courier before size and weight are read, even for the
    // codes that only move the cursor.
    if (m_fontInfo.CurrentFace() != QLatin1String("COURIER"))
        m_fontInfo.SelectFont(kFtCourier12);
    const bool ten = m_fontInfo.CurrentPoints() == 10;
    const bool bold = (m_fontInfo.CurrentStyle() & kFtBold) != 0;
    // Codes 0 and 1 switch bold on and off and keep the size; 2 and 3 choose 12 or 10 points and
    // keep the weight. From plain 10 point, code 0 gives 10 bold and a following 2 gives 12 bold.
    // Code 14 goes to the next line, 16 back to its start, and other codes do nothing more.
    switch (code) {
    case 0:
        m_fontInfo.SelectFont(ten ? kFtCourier10Bold : kFtCourier12Bold);
        break;
    case 1:
        m_fontInfo.SelectFont(ten ? kFtCourier10 : kFtCourier12);
        break;
    case 2:
        m_fontInfo.SelectFont(bold ? kFtCourier12Bold : kFtCourier12);
        break;
    case 3:
        m_fontInfo.SelectFont(bold ? kFtCourier10Bold : kFtCourier10);
        break;
    case 14:
        m_cursorY += m_fontInfo.LineHeight();
        m_cursorX = 1;
        break;
    case 16:
        m_cursorX = 1;
        break;
    default:
        break;
    }
}

void TZolPrinter::AddText(int x, int y, const QString& text, std::int16_t fontCode)
{
    if (text.isEmpty())
        return;
    m_leftTexts.Add({fontCode, x, text, y});
}

void TZolPrinter::DrawDeferred(const TDrawTextColl& list, bool rightAligned, int& cachedCode, int& ascent)
{
    for (const TDrawTextItem& item : list) {
        // The last code and its ascent belong to EndPage and pass from the left list to the right
        // one, so a shared font is not selected twice. The code starts at -1, so a first text with
        // code 0 still selects its font.
        if (item.FontCode != cachedCode) {
            m_fontInfo.SelectFont(item.FontCode == 0 ? GetPrinterOption()->GetRSVFont() : item.FontCode);
            ascent = m_fontInfo.Ascent();
            cachedCode = item.FontCode;
        }
        // A text added at y 460 has its baseline at 400; with an ascent of 35 its spool record
        // starts at 365.
        const int baseline = item.Y - kTextBaselineOffset;
        if (m_spool) {
            if (m_spoolWriter)
                m_spoolWriter->WriteTextRecord(item.X, baseline - ascent,
                                               rightAligned ? TPrintOutStruct::kAlignRight : 0,
                                               m_fontInfo.CurrentFace(),
                                               m_fontInfo.CurrentPoints() * 10 + m_fontInfo.CurrentStyle(), item.Text);
            continue;
        }
        // For right-aligned text X is the right edge: at X 1000 a text 120 wide starts at 880. A
        // spool record keeps X and carries the alignment flag instead.
        const int x = rightAligned ? item.X - m_fontInfo.TextWidth(item.Text) : item.X;
        m_dc->drawText(x, baseline, item.Text);
    }
}

void TZolPrinter::EndPage()
{
    if (!m_dc)
        return;
    int cachedCode = -1;
    int ascent = 0;
    m_dc->setBackgroundMode(Qt::TransparentMode);
    DrawDeferred(m_leftTexts, false, cachedCode, ascent);
    DrawDeferred(m_rightTexts, true, cachedCode, ascent);
    // Emptied once drawn, or the next page would repeat these texts.
    m_leftTexts.Clear();
    m_rightTexts.Clear();
    m_fontInfo.RestoreFont();
    GetPrinterOption()->ReleasePen(*m_dc);
    if (m_pdfJob)
        return;
    if (m_spool) {
        if (m_spoolWriter)
            m_spoolWriter->EndPageMark();
        return;
    }
    // Events run inside this call, so a Cancel click ends up here as an abort code, which raises
    // no message.
    const int result = EndDevicePage();
    if (result < 0 && result != kPageAppAbort && result != kPageUserAbort)
        ReportError(result);
}

void TZolPrinter::DrawLine(int x1, int y1, int x2, int y2, int lineType)
{
    y1 -= kLineOffset;
    y2 -= kLineOffset;
    if (m_spool) {
        // A rule is written as the rectangle of its thickness above the line.
        if (lineType == 1 || lineType == 2) {
            // A horizontal type 1 line given at y 465 lies at 400 and is written as the rectangle
            // from 398 to 400. A vertical one would have no width, so x2 grows by the thickness.
            // Other types keep their ends, and when drawing on a canvas the pen sets the
            // thickness.
            const int thickness = lineType == 1 ? 2 : 7;
            y1 -= thickness;
            if (x1 == x2)
                x2 += thickness;
        }
        if (m_spoolWriter)
            m_spoolWriter->WriteLineRecord(x1, y1, x2, y2, lineType);
        return;
    }
    if (!m_dc)
        return;
    GetPrinterOption()->SelectPen(*m_dc, lineType);
    m_dc->drawLine(x1, y1, x2, y2);
}

// ---- the global driver's operations ----

namespace {

// Existence is tested first because GetZolPrinter would otherwise create the objects, so without
// them the operation is simply left out.
template <class TOperation>
void OnDriver(TOperation operation)
{
    if (PrinterObjectsExist())
        operation(GetZolPrinter());
}

} // namespace

bool PrnBeginDoc()
{
    return PrnBeginDocEx(true, true);
}

bool PrnBeginDocEx(bool startJob, bool showWindow)
{
    // Without the objects no job begins and the result is false.
    return PrinterObjectsExist() && GetZolPrinter().BeginDoc(startJob, showWindow);
}

void PrnEndDoc()
{
    PrnEndDocEx(true);
}

void PrnEndDocEx(bool endJob)
{
    OnDriver([endJob](TZolPrinter& p) { p.EndDoc(endJob); });
}

void PrnNewPage()
{
    OnDriver([](TZolPrinter& p) { p.NewPage(); });
}

void PrnStartPage(bool landscape)
{
    OnDriver([landscape](TZolPrinter& p) { p.StartPage(landscape); });
}

void PrnEndPage()
{
    OnDriver([](TZolPrinter& p) { p.EndPage(); });
}

void PrnSetJobTitle(const QString& title)
{
    OnDriver([&title](TZolPrinter& p) { p.SetJobTitle(title); });
}

void PrnFillDuplexSheet()
{
    OnDriver([](TZolPrinter& p) { p.FillDuplexSheet(); });
}

bool PrnAborted()
{
    // A missing driver counts as aborted, so a caller that prints until this is true stops at
    // once.
    return !PrinterObjectsExist() || GetZolPrinter().Aborted();
}

void PrnSetBold(bool on)
{
    OnDriver([on](TZolPrinter& p) { p.SetBold(on); });
}

void PrnSetTextStyle(int code)
{
    OnDriver([code](TZolPrinter& p) { p.SetTextStyle(code); });
}

void PrnWriteText(const QString& text)
{
    OnDriver([&text](TZolPrinter& p) { p.WriteText(text); });
}

void PrnWriteLine(const QString& text)
{
    OnDriver([&text](TZolPrinter& p) { p.WriteLine(text); });
}
