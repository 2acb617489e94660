#pragma once

#include "reports/PreviewInfo.h"

#include <QDialog>
#include <QRect>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TPreviewPanel;

// "Preview of %s": the preview panel with a tool bar (zoom buttons, percentage box, page
// navigation) and a bottom bar (Print with a choice of all pages or the current page, Export,
// Close). A window of its own is sized from the main window and remembers its size.
class TPreviewForm : public QDialog
{
    Q_OBJECT

public:
    TPreviewForm(QWidget* owner, const std::shared_ptr<IRendableReportData>& report, const QString& sequenceKey,
                 const TPreviewInfo& info);
    ~TPreviewForm() override;

    // The desktop's work area for placing the window; tests give one of their own (an empty
    // rectangle goes back to the screen's).
    static void SetWorkArea(const QRect& area);

    TPreviewPanel& Panel() const { return *m_panel; }
    bool Embedded() const { return m_embedded; }
    QComboBox* PercentBox() const { return m_percentBox; }
    QLabel* PageLabel() const { return m_pageLabel; }
    QPushButton* PrintButton() const { return m_print; }
    QToolButton* PrintMenuButton() const { return m_printMenu; }
    QPushButton* ExportButton() const { return m_export; }
    QToolButton* FullPageButton() const { return m_fullPage; }
    QToolButton* Zoom100Button() const { return m_zoom100; }
    QToolButton* PageWidthButton() const { return m_pageWidth; }
    QToolButton* FirstButton() const { return m_first; }
    QToolButton* PreviousButton() const { return m_previous; }
    QToolButton* NextButton() const { return m_next; }
    QToolButton* LastButton() const { return m_last; }

    void UpdateControls();
    void ZoomTo(int percent);
    void ToggleFullPage();
    void TogglePageWidth();
    // Takes the typed percentage: a number before "%", 100 when there is none, kept to 10..200.
    void PercentLeave();
    bool GoPreviousPage(bool fromTop);
    void PlaceWindow();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildToolBar();
    QWidget* BuildBottomBar();
    void PercentChosen(int index);
    void SetZoomButtons();
    void PreviewKeys();
    // Answers whether the key was the window's.
    bool HandleKey(QKeyEvent* event);
    void ToggleZoom(const QToolButton& button, const std::function<void()>& zoom);
    void Navigate(const std::function<bool()>& move);
    void ReapplyZoomIfOrientationChanged(int orientation);
    void SwitchReport(bool next);
    void PrintWithMode(int mode);
    QString PrinterHint(const QString& printer) const;

    TPreviewPanel* m_panel = nullptr;
    bool m_embedded = false;
    bool m_percentTyped = false;
    bool m_shown = false;
    QWidget* m_toolBar = nullptr;
    QWidget* m_bottomBar = nullptr;
    QToolButton* m_fullPage = nullptr;
    QToolButton* m_zoom100 = nullptr;
    QToolButton* m_pageWidth = nullptr;
    QComboBox* m_percentBox = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QLineEdit* m_printerBox = nullptr;
    QPushButton* m_print = nullptr;
    QToolButton* m_printMenu = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
};

// Shows the report in a modal preview window of its own and frees it when it closes.
void ShowPreviewForm(QWidget* owner, const std::shared_ptr<IRendableReportData>& report, const QString& sequenceKey,
                     const TPreviewInfo& info);
