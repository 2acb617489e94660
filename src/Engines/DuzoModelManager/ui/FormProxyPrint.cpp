/*
 * Prints the visible controls of a page onto one or more sheets in units of 120 per inch. The
 * controls are sorted by position, and for each one the painter's window is shifted so that the
 * control can draw from its own 0, 0. A running offset turns page positions into sheet positions,
 * changing at each sheet break and whenever a table or memo grows.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "System/Base/MessageService.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kUnitsPerInch = 120;

bool IsPrinted(int tag)
{
    return tag == ckEndlessTable || (tag >= 9 && tag <= 17) || tag == ckLabel || tag == ckMemo || tag == ckToggle
           || tag == ckPanel;
}

// Field-family controls print their value without the screen frame unless printed plain.
bool IsFieldFamily(int tag)
{
    // Tag 9 is printed but not part of this range, so it takes the pmPrint mode like labels and
    // tables.
    return tag >= 10 && tag <= 17;
}

int FontUnits(const QFont& font)
{
    // A point is 1/72 inch, so a 9 point font becomes 15 units; a pixel size is taken as units
    // already.
    return font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * kUnitsPerInch / 72.0);
}

QFont StyleFont(int style, QColor& colour)
{
    QFont font;
    TColor c = 0;
    ApplyTextStyle(font, c, style);
    // Set in pixels so that the size counts in window units and scales with the sheet mapping.
    font.setPixelSize(FontUnits(font));
    colour = ToQColor(c);
    return font;
}

// The sheet's mapping: 120 units per inch from the left margin on; the window origin moves with
// each control.
struct SheetMapping
{
    SheetMapping(QPainter& painter, int margin) : painter(painter)
    {
        const QPaintDevice* device = painter.device();
        dpiX = device->logicalDpiX();
        dpiY = device->logicalDpiY();
        // There are 254 tenths of a millimetre to the inch: a margin of 100 at 600 dpi is 236
        // device pixels. The viewport keeps the full device size, so the margin shifts the print
        // without changing its scale.
        const int originX = int(qint64(margin) * dpiX / 254);
        viewport = QRect(originX, 0, device->width(), device->height());
        extent = QSize(int(qint64(device->width()) * kUnitsPerInch / dpiX), int(qint64(device->height()) * kUnitsPerInch / dpiY));
        Height = extent.height();
    }
    void At(int x, int y)
    {
        painter.setViewport(viewport);
        // The negative origin places the drawing: after At(50, 200), logical 0, 0 prints 50 units
        // right of the margin and 200 down.
        painter.setWindow(QRect(QPoint(-x, -y), extent));
    }
    QPainter& painter;
    int dpiX, dpiY;
    QRect viewport;
    QSize extent;
    int Height;
};

} // namespace

bool TFormProxy::PrintControls(QPainter& painter, int margin, bool plain, const QString& footerText)
{
    std::vector<QWidget*> controls;
    for (QObject* child : m_page->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isVisibleTo(m_page) && IsPrinted(PageControlTag(widget)))
            controls.push_back(widget);
    }
    std::stable_sort(controls.begin(), controls.end(),
                     [](QWidget* a, QWidget* b) { return CompareControlPosition(*a, *b) < 0; });

    SheetMapping sheet(painter, margin);
    QColor headerColour;
    const QFont headerFont = StyleFont(2, headerColour);
    const int header = 2 * FontUnits(headerFont);
    const auto printHeader = [&] {
        sheet.At(0, 0);
        painter.setFont(headerFont);
        painter.setPen(headerColour);
        painter.drawText(QRect(0, 0, sheet.extent.width(), header), Qt::AlignLeft | Qt::AlignTop, m_caption);
    };
    const auto printFooter = [&](int x, int y) {
        sheet.At(0, 0);
        QColor colour;
        painter.setFont(StyleFont(4, colour));
        painter.setPen(colour);
        painter.setBackgroundMode(Qt::TransparentMode);
        const int line = 2 * FontUnits(painter.font());
        painter.drawText(QRect(0, y - line, sheet.extent.width(), line), Qt::AlignLeft | Qt::AlignBottom, ApplicationTitle());
        painter.drawText(QRect(0, y - line, x, line), Qt::AlignRight | Qt::AlignBottom, footerText);
    };

    printHeader();
    // The sheet position of a control is y + header - moved. After a break at y 1380 with a header
    // of 40, a control at y 1420 prints at 80.
    int moved = 0;
    QWidget* last = nullptr;
    for (QWidget* control : controls) {
        // The second test holds only below the header, so a control taller than a sheet prints
        // where it stands at the top instead of leaving a sheet empty.
        if (control->y() + control->height() + header - moved > sheet.Height && control->y() + header - moved > header) {
            printFooter(control->width(), sheet.Height);
            // A device without pages, such as an image, gets no new sheet.
            if (auto* paged = dynamic_cast<QPagedPaintDevice*>(painter.device()))
                paged->newPage();
            printHeader();
            // The control that did not fit opens the new sheet right under the header.
            moved = control->y();
        }
        sheet.At(control->x(), control->y() + header - moved);
        const int tag = PageControlTag(control);
        if (auto* page = dynamic_cast<TPageControl*>(control)) {
            page->PaintInto(painter, IsFieldFamily(tag) && !plain ? TPageControl::pmCell : TPageControl::pmPrint);
            // A table that printed all its rows and a memo all its lines push the rest down.
            if (tag == ckEndlessTable || tag == ckMemo)
                moved -= qMax(0, page->PrintGrowth());
        }
        last = control;
    }
    // The last footer follows the content instead of sitting at the foot of the sheet, and growth
    // of the last control is already in moved. With y 300, height 20 and header 40 it ends at 376.
    const int bottom = last ? last->y() + header - moved + last->height() + 16 : header + 16;
    printFooter(m_page->width(), bottom);
    return true;
}
