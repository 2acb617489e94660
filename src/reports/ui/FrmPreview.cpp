/*
 * Shows the pages of a document with zoom and page navigation and passes printing and exports on
 * as numbered commands. TQRPreview draws the pages from the given source, while m_callback stands
 * for the owner, which answers questions about pages and orientation and carries out the commands.
 * The constructor only builds the controls; the first showEvent asks the owner for the
 * orientation, counts the pages, sizes the window and restores the stored zoom. Buttons and keys
 * meet in GoToPage, SetZoomState and the two click methods, and UpdateControls brings the buttons
 * in line with the page. PageEnginePreviewOwner supplies such an owner for a TPrnPage.
 */
#include "reports/ui/FrmPreview.h"

#include "framework/TvBasic.h"
#include "framework/legacy/QRPageSource.h"
#include "framework/legacy/ui/QRPreview.h"
#include "reports/ExportSupport.h"
#include "reports/PdfDialogs.h"
#include "reports/PdfExportSettings.h"
#include "reports/PrnPage.h"
#include "reports/ZolPrinter.h"
#include "reports/ui/ExportPsForm.h"
#include "System/Base/ZolSettings.h"
#include "group/VnSettings.h"
#include "System/Base/ui/UiElem.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kPsPreviewSection = QStringLiteral("PsReportPreview");
// These numbers are stored in the settings by StoreZoom and read back by showEvent, so renumbering
// them would change the meaning of values already saved.
constexpr int kPsZoomWhole = 0;
constexpr int kPsZoomWidth = 1;
constexpr int kPsZoomOther = 2;

QToolButton* PsToolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                          bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    return button;
}

} // namespace

TFrmPreview::TFrmPreview(QWidget* parent, TPsPreviewCallback callback, IQRPageSource* source,
                         const TPsPreviewRecord& record, int allowedExports)
    : QDialog(parent), m_callback(std::move(callback)), m_record(record), m_allowedExports(allowedExports),
      m_embedded(parent != nullptr)
{
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    // A dialog is a window of its own even with a parent; the plain widget flag makes it part of
    // the parent's area.
    if (m_embedded)
        setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tool bar is built before m_preview exists. That works because its handlers use m_preview
    // when clicked, not while being connected.
    layout->addWidget(BuildToolBar());
    m_preview = new TQRPreview(this, source);
    m_preview->horizontalScrollBar()->setTracking(true);
    m_preview->verticalScrollBar()->setTracking(true);
    layout->addWidget(m_preview, 1);
    layout->addWidget(BuildBottomBar());
}

TFrmPreview::~TFrmPreview()
{
    // A separate window saves its zoom once, here; the preview is a child widget and still exists
    // at this point. An embedded one has saved after each change, and a window closed before it
    // was seen must not overwrite the stored zoom.
    if (!m_embedded && !m_closingUnshown)
        StoreZoom();
}

QWidget* TFrmPreview::BuildToolBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    m_fullPage = PsToolButton(bar, QStringLiteral("FullPageBtn"), QStringLiteral("Full"),
                              QStringLiteral("Zoom full page"), true);
    m_zoom100 = PsToolButton(bar, QStringLiteral("Zoom100Btn"), QStringLiteral("100"), QStringLiteral("Zoom 100%"), true);
    m_pageWidth = PsToolButton(bar, QStringLiteral("PageWidthBtn"), QStringLiteral("Width"),
                               QStringLiteral("Zoom page width"), true);
    m_percentBox = new QComboBox(bar);
    m_percentBox->setObjectName(QStringLiteral("PercentBox"));
    m_percentBox->setEditable(true);
    // A typed percentage is applied but not added to the list of fixed steps.
    m_percentBox->setInsertPolicy(QComboBox::NoInsert);
    m_percentBox->addItems({"200%", "150%", "100%", "75%", "50%", "25%", "10%"});
    m_first = PsToolButton(bar, QStringLiteral("FirstBtn"), QStringLiteral("|<"), QStringLiteral("Show first page"), false);
    m_previous =
        PsToolButton(bar, QStringLiteral("PrevBtn"), QStringLiteral("<"), QStringLiteral("Show previous page"), false);
    m_pageLabel = new QLabel(bar);
    m_next = PsToolButton(bar, QStringLiteral("NextBtn"), QStringLiteral(">"), QStringLiteral("Show next page"), false);
    m_last = PsToolButton(bar, QStringLiteral("LastBtn"), QStringLiteral(">|"), QStringLiteral("Show last page"), false);
    m_printerBox = new QLineEdit(bar);
    m_printerBox->setToolTip(QStringLiteral("Selected printer"));
    m_printerBox->setReadOnly(true);
    m_printerBox->setVisible(false);
    // The element type is spelled out because the pointers have different classes and no common
    // type could be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_fullPage, m_zoom100, m_pageWidth, m_percentBox, m_first,
                                                           m_previous, m_pageLabel, m_next, m_last, m_printerBox})
        row->addWidget(widget);
    row->addStretch();
    connect(m_fullPage, &QToolButton::clicked, this, [this] { SetZoomState(kPsZoomWhole, 0); });
    connect(m_zoom100, &QToolButton::clicked, this, [this] { SetZoomState(kPsZoomOther, 100); });
    connect(m_pageWidth, &QToolButton::clicked, this, [this] { SetZoomState(kPsZoomWidth, 0); });
    // Picking an entry raises activated and Enter in the edit field raises returnPressed; both
    // lead to the same parsing of the text.
    connect(m_percentBox, &QComboBox::activated, this, [this] { ApplyPercent(); });
    connect(m_percentBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyPercent(); });
    connect(m_first, &QToolButton::clicked, this, [this] { GoToPage(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { GoToPage(m_preview->PageNumber() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { GoToPage(m_preview->PageNumber() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { GoToPage(m_preview->PageCount()); });
    return bar;
}

QWidget* TFrmPreview::BuildBottomBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->addStretch();
    m_print = new QPushButton(QStringLiteral("&Print"), bar);
    m_export = new QPushButton(QStringLiteral("&Export"), bar);
    m_close = new QPushButton(QStringLiteral("&Close"), bar);
    m_help = new QPushButton(QStringLiteral("&Help"), bar);
    m_help->setVisible(false);
    // Enter belongs to the percentage box; no button answers it.
    for (QPushButton* button : {m_print, m_export, m_close, m_help}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    connect(m_print, &QPushButton::clicked, this, &TFrmPreview::PrintButtonClick);
    connect(m_export, &QPushButton::clicked, this, &TFrmPreview::ExportButtonClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

QString TFrmPreview::ZoomKey() const
{
    // The embedded preview and the separate window remember their zoom under different keys, so
    // neither changes the other.
    return m_embedded ? QStringLiteral("ZoomEmbedded") : QStringLiteral("Zoom");
}

QString TFrmPreview::ZoomStateKey() const
{
    return m_embedded ? QStringLiteral("ZoomStateEmbedded") : QStringLiteral("ZoomState");
}

void TFrmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Caption, size and stored zoom are set up once; a later show must not undo what the user has
    // since changed.
    if (m_shown)
        return;
    m_shown = true;
    if (!m_record.Caption.isEmpty())
        setWindowTitle(m_record.Caption);
    m_print->setToolTip(m_record.PrinterDescription.isEmpty()
                            ? TvGetMsgText(10702)
                            : TvGetMsgText(10701) + QStringLiteral(": ") + m_record.PrinterDescription);
    // The owner answers whether the pages are landscape, hence the negation. Without an owner the
    // preview keeps its own orientation.
    if (m_callback)
        m_preview->SetPortrait(!m_callback(kPsCommandLandscape, {}));
    m_preview->UpdatePageCount();
    if (!m_embedded) {
        const QWidget* main = MainFormWidget();
        const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        // The window is 60 smaller than the main window in both directions: 1200 x 800 gives 1140
        // x 740. A missing or tiny main window leaves the current size.
        QSize size = main && main->width() > 60 && main->height() > 60 ? main->size() - QSize(60, 60) : this->size();
        // The height is raised to at least 120 above the size hint and then cut to the screen, so
        // the screen limit wins. A work area of 1024 x 768 allows at most 1024 x 738.
        size.setHeight(std::max(size.height(), sizeHint().height() + 120));
        size = size.boundedTo(QSize(work.width(), work.height() - 30));
        resize(size);
    }
    TZOLSettings& settings = TZOLSettings::GetInstance();
    const int zoom = settings.ReadInteger(kPsPreviewSection, ZoomKey(), false, -1);
    const int state = settings.ReadInteger(kPsPreviewSection, ZoomStateKey(), false, -1);
    // A zoom of -1 counts as nothing stored and gives page width, whatever the state says. A
    // stored zoom of 400 with state 2 is shown at 200; with state 0 the number is ignored and the
    // whole page is fitted.
    if (zoom == -1 || state == kPsZoomWidth)
        SetZoomState(kPsZoomWidth, 0);
    else if (state == kPsZoomWhole)
        SetZoomState(kPsZoomWhole, 0);
    else
        SetZoomState(kPsZoomOther, std::clamp(zoom, 10, 200));
    UpdateControls();
}

void TFrmPreview::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Acts when the window becomes active, not when it loses activation.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_callback)
        return;
    // An owner with nothing to show closes the window before the user sees it.
    if (!m_callback(kPsCommandActivate, {}) && !m_callback(kPsCommandHasPages, {})) {
        // Set before hiding so that the destructor leaves the stored zoom alone. The reject waits
        // for the event loop instead of running inside this event, and it is dropped if the dialog
        // is destroyed first.
        m_closingUnshown = true;
        setVisible(false);
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void TFrmPreview::SetZoomState(int state, int percent)
{
    // The percentage counts for the last case alone; callers pass 0 with the two fitting states.
    if (state == kPsZoomWhole)
        m_preview->ZoomToFit();
    else if (state == kPsZoomWidth)
        m_preview->ZoomToWidth();
    else
        m_preview->SetZoom(percent);
    // A click has already flipped the checkable button, so clicking the active one would switch it
    // off; setting all three here restores the true state. setChecked raises no clicked signal, so
    // this does not loop.
    m_fullPage->setChecked(state == kPsZoomWhole);
    m_pageWidth->setChecked(state == kPsZoomWidth);
    // The real zoom decides, so typing 100% in the box also presses this button.
    m_zoom100->setChecked(state == kPsZoomOther && m_preview->Zoom() == 100);
    // Shows the zoom the preview has arrived at, which in the fitting states is not known
    // beforehand.
    m_percentBox->setEditText(QString::number(m_preview->Zoom()) + u'%');
    if (m_embedded)
        StoreZoom();
}

void TFrmPreview::StoreZoom()
{
    // The state is taken from the preview, not from the pressed buttons, and translated into the
    // stored numbers.
    const TQRZoomState state = m_preview->ZoomState();
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteInteger(kPsPreviewSection, ZoomKey(), false, m_preview->Zoom());
    settings.WriteInteger(kPsPreviewSection, ZoomStateKey(), false,
                          state == TQRZoomState::FitPage ? kPsZoomWhole
                          : state == TQRZoomState::FitWidth ? kPsZoomWidth
                                                            : kPsZoomOther);
}

void TFrmPreview::ApplyPercent()
{
    QString text = m_percentBox->currentText();
    // Text from the sign on is dropped: "75 %" becomes "75 " and, trimmed, 75. "7.5%" is no whole
    // number and an empty box has none, so both give 100.
    const qsizetype sign = text.indexOf(u'%');
    if (sign >= 0)
        text.truncate(sign);
    bool ok = false;
    int percent = text.trimmed().toInt(&ok);
    if (!ok)
        percent = 100;
    (m_print->isEnabled() ? m_print : m_close)->setFocus();
    // "500%" ends at 200 and "5" at 10. The focus has already left the box, so that a following
    // Home or Page Down reaches keyPressEvent instead of the edit field.
    SetZoomState(kPsZoomOther, std::clamp(percent, 10, 200));
}

void TFrmPreview::GoToPage(int page)
{
    // Callers may pass the current page plus or minus one unchecked: on page 5 of 5 the request
    // for 6 is ignored.
    if (page < 1 || page > m_preview->PageCount())
        return;
    m_preview->SetPageNumber(page);
    UpdateControls();
}

void TFrmPreview::UpdateControls()
{
    const int count = m_preview->PageCount();
    const int page = m_preview->PageNumber();
    m_print->setEnabled(count >= 1);
    // Export needs a page and at least one allowed kind; no bits set keeps it disabled for good.
    m_export->setEnabled(m_allowedExports != 0 && count >= 1);
    // The total is shown as at least 1, even for a document without pages. If the message text is
    // empty, a plain form such as "2/7" takes its place.
    QString label = TvGetMsgTextFmt(10703, {TvMsgParam(QString::number(page)),
                                            TvMsgParam(QString::number(std::max(count, 1)))});
    if (label.isEmpty())
        label = QStringLiteral("%1/%2").arg(page).arg(std::max(count, 1));
    m_pageLabel->setText(label);
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
}

void TFrmPreview::PrintButtonClick()
{
    // F6 and Ctrl+P call this directly and bypass the disabled button, so its state is checked
    // again.
    if (m_print->isEnabled() && m_callback)
        m_callback(kPsCommandPrint, {});
}

void TFrmPreview::ExportButtonClick()
{
    if (!m_export->isEnabled() || !m_callback)
        return;
    const TPsExportChoice choice = ExportPsChoice(m_allowedExports, this);
    // The exports' own save dialog: the user's output folder, the group's name, and the kind's
    // extension added to a name typed without one.
    const auto askFile = [](int filter, const QString& extension) {
        // An empty name means the user cancelled, and the callers then send no command.
        QString file;
        return AskExportFileName(TvGetMsgText(10343), extension, TvGetMsgText(filter), file) ? file : QString();
    };
    switch (choice) {
    case pecRtf:
        if (const QString file = askFile(10345, QStringLiteral(".rtf")); !file.isEmpty())
            m_callback(kPsCommandRtf, file);
        break;
    case pecTabFile:
        if (const QString file = askFile(10344, QStringLiteral(".txt")); !file.isEmpty())
            m_callback(kPsCommandTabFile, file);
        break;
    case pecTabClipboard:
        m_callback(kPsCommandTabClipboard, {});
        break;
    case pecExcel:
        m_callback(kPsCommandExcel, {});
        break;
    case pecWord:
        m_callback(kPsCommandWord, {});
        break;
    case pecPdf:
    case pecPdfOpened:
        // The argument tells the owner whether to open the result; the file name is not asked for
        // here but left to the owner.
        m_callback(kPsCommandPdf, choice == pecPdfOpened ? 1 : 0);
        break;
    case pecNone:
        break;
    }
}

void TFrmPreview::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    QScrollBar* vertical = m_preview->verticalScrollBar();
    const int page = m_preview->PageNumber();
    switch (event->key()) {
    case Qt::Key_PageUp:
        // Page Up scrolls until the top is reached and then turns the page; Ctrl turns it at once.
        // When the page fits the window, minimum and maximum coincide and the key always turns.
        if (ctrl || vertical->value() == vertical->minimum())
            GoToPage(page - 1);
        else
            vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        if (ctrl || vertical->value() == vertical->maximum())
            GoToPage(page + 1);
        else
            vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Home:
        if (ctrl)
            GoToPage(1);
        else
            vertical->setValue(vertical->minimum());
        return;
    case Qt::Key_End:
        if (ctrl)
            GoToPage(m_preview->PageCount());
        else
            vertical->setValue(vertical->maximum());
        return;
    case Qt::Key_F6:
        PrintButtonClick();
        return;
    case Qt::Key_P:
        // P without Ctrl goes on to the dialog's own handling.
        if (ctrl) {
            PrintButtonClick();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Handled by the percentage box; a dialog's Enter must not print or close.
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// ---- the page engine's owner ----

TPsPreviewCallback PageEnginePreviewOwner(pageengine::TPrnPage& page)
{
    // The callback holds a reference, so the page must outlive the preview that uses it.
    return [&page](int command, const QVariant& argument) {
        switch (command) {
        case kPsCommandActivate:
        case kPsCommandHasPages:
            return page.PageCount() > 0;
        case kPsCommandLandscape:
            // True makes showEvent switch the preview away from portrait.
            return page.Orientation() == 1;
        case kPsCommandPrint:
            page.Print(1);
            return true;
        case kPsCommandPdf: {
            TPdfExportSettings settings;
            settings.FileName = ExportFileTitle() + QStringLiteral(".pdf");
            // A cancelled dialog ends here, before a PDF document has been begun.
            if (!ExecuteSavePdfDialog(&settings, GetPdfFolder(true), false))
                return false;
            settings.SetViewFile(argument.toInt() == 1);
            // The page is put out by the same Print call as on paper; it must stand between begin
            // and end for its output to go into the PDF document.
            GetZolPrinter().BeginPdfDocument(settings, nullptr);
            page.Print(1);
            GetZolPrinter().EndPdfDocument();
            return true;
        }
        default:
            // RTF, table, Excel and Word commands are not served by this owner. ExportButtonClick
            // ignores the answer, so such a choice has no effect here.
            return false;
        }
    };
}

#include "moc_FrmPreview.cpp"
