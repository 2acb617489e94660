#pragma once

#include <QScrollArea>
#include <QWidget>

class IQRPageSource;
class TQRPreview;

// How the preview chooses its zoom when its window changes size.
enum class TQRZoomState { FitPage, FitWidth, Other };

// The page as the preview shows it: white paper, the page source's drawing scaled from 300-dpi
// units to the zoom, a black frame and a shadow.
class TQRPreviewImage : public QWidget
{
    Q_OBJECT
public:
    TQRPreviewImage(QWidget* parent, IQRPageSource* source);

    int PageNumber() const { return m_pageNumber; }
    void SetPageNumber(int number);
    int Zoom() const { return m_zoom; }
    void SetZoom(int zoom);
    // Screen pixels per tenth of a millimetre.
    double PixelsPerTenthMmX() const;
    double PixelsPerTenthMmY() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawSourcePage(QPainter& painter, int pageWidth, int pageHeight);

    IQRPageSource* m_source;
    int m_pageNumber = 1;
    int m_zoom = 100;
};

// A scrolling preview of one page at a time, drawn by a page source (the page-printing engine).
// The page is A4; the zoom is a percentage of its real size on the screen.
class TQRPreview : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kMinZoom = 2;
    static constexpr int kMaxZoom = 2000;
    // A4 in tenths of a millimetre, portrait.
    static constexpr int kPageShortSide = 2100;
    static constexpr int kPageLongSide = 2970;

    // The image is registered with the source now and unregistered when the preview goes.
    TQRPreview(QWidget* owner, IQRPageSource* source);
    ~TQRPreview() override;

    int PageNumber() const { return m_image->PageNumber(); }
    // Page numbers below 1 and the page shown are ignored; another page is drawn from the top left.
    void SetPageNumber(int number);
    int PageCount() const { return m_pageCount; }
    // Asks the source for its page count, letting it measure on the screen first.
    void UpdatePageCount();
    int Zoom() const { return m_image->Zoom(); }
    // Zooms outside 2 to 2000 are ignored; another zoom is kept when the window changes size.
    void SetZoom(int zoom);
    TQRZoomState ZoomState() const { return m_zoomState; }
    // The largest zoom that shows the whole page, kept as the window changes size.
    void ZoomToFit();
    // The zoom that fills the width beside a vertical scroll bar, kept as the window changes size.
    void ZoomToWidth();
    bool Portrait() const { return m_portrait; }
    void SetPortrait(bool portrait);

    TQRPreviewImage* Image() const { return m_image; }
    // The panel that carries the image, placed by the zoom and the window's size.
    QWidget* Panel() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int PageWidth() const { return m_portrait ? kPageShortSide : kPageLongSide; }
    int PageHeight() const { return m_portrait ? kPageLongSide : kPageShortSide; }
    // The window's extent inside its frame, without scroll bars.
    QSize WindowSize() const;
    int ScrollBarExtent() const;
    void LayoutPage();

    IQRPageSource* m_source;
    QWidget* m_canvas;
    QWidget* m_panel;
    TQRPreviewImage* m_image;
    int m_pageCount = 0;
    TQRZoomState m_zoomState = TQRZoomState::Other;
    bool m_portrait = true;
};
