#pragma once

#include "reports/PreviewInfo.h"
#include "reports/ReportTypes.h"

#include <QWidget>
#include <cstdint>
#include <memory>

class QPainter;
class QScrollArea;

// Shows one report page by page: a white page with a thin border and a drop shadow in a scrolling
// area, three zoom modes (whole page, a percentage, page width), navigation along the report's
// page sequence, and print and export. It sits in the preview window or in another form and
// keeps its zoom per place in the settings section "PsReportPreview".
class TPreviewPanel : public QWidget
{
    Q_OBJECT

public:
    enum TZoomMode : std::uint8_t { zmFullPage = 0, zmPercent = 1, zmPageWidth = 2 };
    enum TScrollState { ssTop = 0, ssBetween = 1, ssBottom = 2, ssNoScrolling = 3 };
    enum TScrollCode { scLineUp = 0, scLineDown = 1, scPageUp = 2, scPageDown = 3, scTop = 6, scBottom = 7 };

    explicit TPreviewPanel(QWidget* parent = nullptr);
    ~TPreviewPanel() override;

    void ShowInPanel(const std::shared_ptr<IRendableReportData>& report, const QString& sequenceKey,
                     const TPreviewInfo& info);
    void SetReport(const std::shared_ptr<IRendableReportData>& report);
    void SetSequenceKey(const QString& key);
    void UpdatePageCount();

    // Zoom.
    void ApplyZoomMode();
    void ZoomFullPage();
    // -1 keeps the current percentage.
    void ZoomPercent(int percent);
    void ZoomPageWidth();
    void LoadZoom(bool embedded);
    void SaveZoom(bool embedded);

    // Navigation; each answers whether a page was found.
    bool GoToPage(int position);
    bool FirstPage();
    bool PreviousPage();
    bool NextPage();
    bool LastPage();
    void SetCurrentPage(int page);

    // Scrolling.
    TScrollState ScrollState() const;
    void ScrollVertical(TScrollCode code);
    void ScrollHorizontal(TScrollCode code);
    void ScrollToEnd();
    void MouseWheelScroll(int delta);

    // Actions.
    void PrintFromPanel(int mode);
    void ExportFromPanel();
    void FirePrint(int mode);
    bool FireExport();
    bool FirePreviousReport();
    bool FireNextReport();

    // Draws the current page on the page's drawing surface of that size.
    void PaintPage(QPainter& canvas, const QSize& size);

    int PageCount() const { return m_pageCount; }
    int CurrentPage() const { return m_currentPage; }
    int Zoom() const { return m_zoom; }
    TZoomMode ZoomMode() const { return m_zoomMode; }
    TPaperSize PaperSize() const { return m_paperSize; }
    TPrinterOrientation Orientation() const { return m_orientation; }
    double PageWidthMM() const { return m_pageWidthMM; }
    double PageHeightMM() const { return m_pageHeightMM; }
    const std::shared_ptr<IRendableReportData>& Report() const { return m_report; }
    const QString& SequenceKey() const { return m_sequenceKey; }
    TPreviewInfo& Info() { return m_info; }
    int FormWidth() const { return m_formWidth; }
    int FormHeight() const { return m_formHeight; }
    void SetFormSize(int width, int height);
    bool FormIsMaximized() const { return m_formIsMaximized; }
    void SetFormIsMaximized(bool value) { m_formIsMaximized = value; }
    bool InOtherForm() const { return m_inOtherForm; }
    bool RefreshOnChange() const { return m_refreshOnChange; }
    void SetRefreshOnChange(bool value) { m_refreshOnChange = value; }
    QScrollArea* ScrollBox() const { return m_scrollBox; }
    QWidget* PageArea() const { return m_pageArea; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetZoom(int percent);
    void LayoutPage();
    void SetPageFormat(TPaperSize paperSize, TPrinterOrientation orientation);
    bool ShowPageAt(int position);
    void RenewSequence(int position);
    int MmToScreenPixels(double mm) const;
    void SetScrollBars(Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical);

    int m_pageCount = 0;
    int m_currentPage = -1;
    TPaperSize m_paperSize = psA4;
    TPrinterOrientation m_orientation = poPortrait;
    double m_pageWidthMM = 210;
    double m_pageHeightMM = 297;
    int m_zoom = 100;
    std::shared_ptr<IRendableReportData> m_report;
    QString m_sequenceKey;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_pageArea = nullptr;
    QWidget* m_paintBox = nullptr;
    double m_pixelsPerMMX = 96 / 25.4;
    double m_pixelsPerMMY = 96 / 25.4;
    TZoomMode m_zoomMode = zmPageWidth;
    int m_formWidth = -1;
    int m_formHeight = -1;
    bool m_formIsMaximized = false;
    bool m_inOtherForm = false;
    TPreviewInfo m_info;
    bool m_refreshOnChange = true;
};
