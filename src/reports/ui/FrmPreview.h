#pragma once

#include <QDialog>
#include <QVariant>
#include <functional>

class IQRPageSource;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TQRPreview;

namespace pageengine {
class TPrnPage;
}

// Commands the page-engine preview sends its owner.
constexpr int kPsCommandActivate = 3;
constexpr int kPsCommandPrint = 5;
constexpr int kPsCommandRtf = 6;
constexpr int kPsCommandTabFile = 7;
constexpr int kPsCommandTabClipboard = 8;
constexpr int kPsCommandExcel = 11;
constexpr int kPsCommandWord = 12;
constexpr int kPsCommandPdf = 13;
constexpr int kPsCommandHasPages = 14;
constexpr int kPsCommandLandscape = 15;

// The owner's answer to a command and its argument (a file name, or 1/0 for the PDF reader).
using TPsPreviewCallback = std::function<bool(int command, const QVariant& argument)>;

// The window caption and the printer named in the print button's hint.
struct TPsPreviewRecord
{
    QString Caption;
    QString PrinterDescription;
};

// "Preview": the pages of a page-engine document with zoom, page navigation, print and export.
// The pages are drawn by their page source; printing and exports are commands to the owner.
class TFrmPreview : public QDialog
{
    Q_OBJECT

public:
    // Embedded when a parent is given; allowed exports as bits (0 none).
    TFrmPreview(QWidget* parent, TPsPreviewCallback callback, IQRPageSource* source, const TPsPreviewRecord& record,
                int allowedExports);
    ~TFrmPreview() override;

    TQRPreview* Preview() const { return m_preview; }
    QComboBox* PercentBox() const { return m_percentBox; }
    QLabel* PageLabel() const { return m_pageLabel; }
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* ExportButton() const { return m_export; }
    QPushButton* HelpButton() const { return m_help; }
    QToolButton* FullPageButton() const { return m_fullPage; }
    QToolButton* Zoom100Button() const { return m_zoom100; }
    QToolButton* PageWidthButton() const { return m_pageWidth; }
    QToolButton* FirstButton() const { return m_first; }
    QToolButton* PreviousButton() const { return m_previous; }
    QToolButton* NextButton() const { return m_next; }
    QToolButton* LastButton() const { return m_last; }
    bool Embedded() const { return m_embedded; }

    // Reads the typed percentage up to its "%"; unreadable is 100; kept to 10..200.
    void ApplyPercent();
    void GoToPage(int page);
    void UpdateControls();
    void PrintButtonClick();
    void ExportButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildToolBar();
    QWidget* BuildBottomBar();
    void SetZoomState(int state, int percent);
    void StoreZoom();
    QString ZoomKey() const;
    QString ZoomStateKey() const;

    TPsPreviewCallback m_callback;
    TPsPreviewRecord m_record;
    int m_allowedExports = 0;
    bool m_embedded = false;
    bool m_closingUnshown = false;
    bool m_shown = false;
    TQRPreview* m_preview = nullptr;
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
    QPushButton* m_export = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
};

// The owner of a page-engine document's preview: it answers whether there are pages and the
// orientation, prints the pages (command 5) and writes them into a PDF file (command 13).
TPsPreviewCallback PageEnginePreviewOwner(pageengine::TPrnPage& page);
