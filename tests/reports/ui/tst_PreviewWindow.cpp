/*
 * Runs the report preview window and its panel through the report manager, with the printer, the
 * dialogs and the messages replaced by recording doubles. init installs the doubles, empties the
 * stored preview section and registers the renderers. Most tests then give a report to
 * ShowPreview, which arms a check, lets the manager open the window and runs the check while it is
 * open; the check copies what it sees into locals that are compared after the window has closed.
 * Reports and printer write to one log, so their entries keep a common order. cleanup frees the
 * manager before the hooks and the settings store.
 */
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "reports/BasePreviewGenerator.h"
#include "reports/FrameTypes.h"
#include "reports/GeneratorDoubles.h"
#include "reports/PrintoutDoubles.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ScriptedReportDialogs.h"
#include "reports/ui/ExportReportForm.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewGenerator.h"
#include "reports/ui/PreviewPanel.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "System/Base/ZolSettings.h"

#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// init erases this section before each test function and data row, so a zoom or window size stored
// by one cannot steer the next.
const QString kPreviewSection = QStringLiteral("PsReportPreview");

// Gives -1 for a key that was not written, which panelInOtherForm uses to show that no window
// width was stored. The flag true has to agree with the one in Store and in init's EraseSection,
// so that they address the same values.
int StoredInteger(const QString& name)
{
    return TZOLSettings::GetInstance().ReadInteger(kPreviewSection, name, true, -1);
}

void Store(const QString& name, int value)
{
    TZOLSettings::GetInstance().WriteInteger(kPreviewSection, name, true, value);
}

} // namespace

class TstPreviewWindow : public QObject
{
    Q_OBJECT
    QStringList m_log;
    // The platform hook gets only the raw pointer, so the printer must live until cleanup has set
    // the hook back to null. It is built on m_log, which is declared earlier and therefore
    // destroyed later.
    std::unique_ptr<RecordingPrinter> m_printer;
    // Registered by address. init assigns a fresh value to the same object, so the previous test's
    // script is gone.
    ScriptedReportDialogs m_dialogs;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    TReportGeneratorManager& Manager() { return GetReportGeneratorManager(); }
    std::shared_ptr<RecordingReport> Report(const QString& name, int pages)
    {
        return MakeReport<RecordingReport>(m_log, name, pages);
    }
    // Needs a registered preview renderer, which init provides: the result of FindRenderer is
    // dereferenced unchecked, and the cast to a reference throws std::bad_cast for a renderer of
    // another type.
    TPreviewGenerator& Preview()
    {
        return dynamic_cast<TPreviewGenerator&>(*Manager().FindRenderer(PreviewRendererClass()));
    }
    // Opens the preview as the manager does and runs the check on its window, then closes it.
    bool ShowPreview(const std::shared_ptr<IRendableReportContainer>& container, int startPage,
                     std::function<void(TPreviewForm&)> check)
    {
        // The check has to be armed before the preview opens, because the modal window holds up
        // the call below until it is closed. A QVERIFY that fails inside a check leaves only the
        // lambda, not the test, which is why most results are carried out in locals.
        vntest::WhenModal<TPreviewForm>(std::move(check));
        return Manager().Preview(container, startPage);
    }

private slots:
    void init()
    {
        m_log.clear();
        m_dialogs = ScriptedReportDialogs();
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings::GetInstance().EraseSection(kPreviewSection, true);
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        m_printer = std::make_unique<RecordingPrinter>(m_log);
        SetPrinterPlatform(m_printer.get());
        SetReportDialogs(&m_dialogs);
        for (const TPageRendererRef& renderer : MakeReportRenderers())
            Manager().RegisterRenderer(renderer);
    }
    void cleanup()
    {
        // The manager goes first, while the printer, dialogs, messages and settings it works with
        // are still in place.
        FreeReportGeneratorManager();
        SetReportDialogs(nullptr);
        SetPrinterPlatform(nullptr);
        SetMessageHandler(nullptr);
        // The work area is static and outlives the window, so the one set by placement has to be
        // taken back here.
        TPreviewForm::SetWorkArea(QRect());
        TZOLSettings::FreeInstance();
    }

    // Only the container's first report is shown; it is generated and told it was shown.
    void showsFirstReportOnly()
    {
        QString caption;
        std::vector<std::shared_ptr<IRendableReportData>> reports{Report("A", 2), Report("B", 2), Report("C", 2)};
        QVERIFY(ShowPreview(std::make_shared<ReportList>(reports), 1,
                            [&](TPreviewForm& form) { caption = form.windowTitle(); }));
        QCOMPARE(caption, QStringLiteral("Preview of A"));
        QVERIFY(m_log.contains("A generate"));
        QVERIFY(!m_log.contains("B generate") && !m_log.contains("C generate"));
        // The notice that the report was shown must be the last entry, after generation. Only its
        // beginning is compared.
        QVERIFY(m_log.last().startsWith("A printed"));
    }

    // A start page beyond the report's pages starts at page 1.
    void startPageBeyondTheEnd()
    {
        QString label;
        int page = 0;
        // Page 7 of 5 falls back to page 1, not to the nearest page, 5.
        QVERIFY(ShowPreview(Report("R", 5), 7, [&](TPreviewForm& form) {
            label = form.PageLabel()->text();
            page = form.Panel().CurrentPage();
        }));
        QCOMPARE(label, QStringLiteral("Page 1 of 5"));
        QCOMPARE(page, 1);
    }

    // A typed percentage is read up to "%", 100 when it is no number, and kept to 10..200.
    void typedPercentage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("zoom");
        QTest::newRow("letters") << "abc" << 100;
        QTest::newRow("below the least") << "5" << 10;
        QTest::newRow("above the most") << "500" << 200;
        QTest::newRow("with a percent sign") << " 75 %" << 75;
    }
    void typedPercentage()
    {
        QFETCH(QString, typed);
        QFETCH(int, zoom);
        int shown = 0;
        QString text;
        QVERIFY(ShowPreview(Report("R", 2), 1, [&](TPreviewForm& form) {
            // The box already holds the current zoom. Selecting it makes the typed text replace it
            // instead of being added to it.
            QLineEdit* edit = form.PercentBox()->lineEdit();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            // Return commits the entry; the zoom and the text are read only after that.
            QTest::keyClick(edit, Qt::Key_Return);
            shown = form.Panel().Zoom();
            text = form.PercentBox()->currentText();
        }));
        QCOMPARE(shown, zoom);
        // The box is rewritten with the zoom that was accepted, so "500" reads "200%" and "abc"
        // reads "100%".
        QCOMPARE(text, QStringLiteral("%1%").arg(zoom));
    }

    // A wheel step of 120 scrolls a quarter of the zoom in pixels.
    void wheelScroll_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zoom 100") << 100 << 25;
        QTest::newRow("zoom 40") << 40 << 10;
    }
    void wheelScroll()
    {
        QFETCH(int, zoom);
        QFETCH(int, pixels);
        int moved = 0;
        QVERIFY(ShowPreview(Report("R", 2), 1, [&](TPreviewForm& form) {
            // A window only 300 high keeps the page taller than the view even at zoom 40, so there
            // is something to scroll.
            form.resize(664, 300);
            form.ZoomTo(zoom);
            QScrollBar* bar = form.Panel().ScrollBox()->verticalScrollBar();
            QVERIFY(bar->maximum() > 50);
            // Starting at 50 leaves room for the upward move: 25 pixels at zoom 100 end at 25, and
            // 10 at zoom 40 end at 40, neither cut off at 0.
            bar->setValue(50);
            QWidget* viewport = form.Panel().ScrollBox()->viewport();
            // The pixel delta is null and the angle delta is +120, a turn away from the user,
            // which scrolls up and lowers the bar's value. That is why the distance is taken as 50
            // minus the new value.
            QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            moved = 50 - bar->value();
        }));
        QCOMPARE(moved, pixels);
    }

    // Without a stored zoom the page width is used and stored at once; a stored percentage is
    // shown as it is.
    void storedZoom()
    {
        int zoom = 0, mode = -1, storedState = -1, storedZoom = -1;
        QVERIFY(ShowPreview(Report("R", 2), 1, [&](TPreviewForm& form) {
            zoom = form.Panel().Zoom();
            mode = form.Panel().ZoomMode();
            // Read while the window is still open, so a value written only on closing would not
            // pass.
            storedZoom = StoredInteger("Zoom");
            storedState = StoredInteger("ZoomState");
        }));
        QCOMPARE(mode, int(TPreviewPanel::zmPageWidth));
        // State 2 goes with page width; state 1, stored further down, goes with a fixed
        // percentage.
        QCOMPARE(storedState, 2);
        QCOMPARE(storedZoom, zoom);

        Store("Zoom", 150);
        Store("ZoomState", 1);
        QString text;
        // Starts as true so that a check that never ran cannot pass for a released button.
        bool hundredDown = true;
        QVERIFY(ShowPreview(Report("R", 2), 1, [&](TPreviewForm& form) {
            zoom = form.Panel().Zoom();
            text = form.PercentBox()->currentText();
            hundredDown = form.Zoom100Button()->isChecked();
        }));
        QCOMPARE(zoom, 150);
        QCOMPARE(text, QStringLiteral("150%"));
        QVERIFY(!hundredDown);
    }

    // With WrapAround, next on the last page shows the first; without it next stays put.
    void wrapAround_data()
    {
        QTest::addColumn<int>("wrap");
        QTest::addColumn<int>("after");
        QTest::newRow("wrap around") << 1 << 1;
        QTest::newRow("no wrap") << 0 << 3;
    }
    void wrapAround()
    {
        QFETCH(int, wrap);
        QFETCH(int, after);
        // Set on the generator before the window opens. cleanup frees the manager and init
        // registers new renderers, so the setting does not reach the next row.
        Preview().Info().WrapAround = wrap;
        int page = 0;
        bool nextEnabled = false;
        QVERIFY(ShowPreview(Report("R", 3), 3, [&](TPreviewForm& form) {
            // Page 3 of 3 is showing, so the button is enabled only if next can go round to page
            // 1.
            nextEnabled = form.NextButton()->isEnabled();
            // The window sees the key before the button that has the focus.
            QTest::keyClick(form.PrintButton(), Qt::Key_PageDown, Qt::ControlModifier);
            page = form.Panel().CurrentPage();
        }));
        QCOMPARE(nextEnabled, wrap == 1);
        QCOMPARE(page, after);
    }

    // Nothing stored: the window keeps the gap to the main window's edges and is centred on it.
    void placement()
    {
        // A fixed work area makes the result independent of the screen the test runs on.
        TPreviewForm::SetWorkArea(QRect(0, 0, 1280, 1024));
        QMainWindow main;
        main.setGeometry(100, 50, 1024, 768);
        QRect placed;
        QVERIFY(ShowPreview(Report("R", 2), 1, [&](TPreviewForm& form) { placed = form.geometry(); }));
        // The gap is 30 on every side: 1024 - 60 = 964 and 768 - 60 = 708. The window thus starts
        // at (130, 80) and shares the centre (611, 433) with the main window.
        QCOMPARE(placed.size(), QSize(964, 708));
        QCOMPARE(placed.center(), main.geometry().center());
        // The width has been stored by the time the preview call returns.
        QCOMPARE(StoredInteger("FormWidth"), 964);
    }

    // Print needs a print routine and pages; Print runs the printout of the whole range, the
    // menu's "Current page" only the page shown, each in a job of its own.
    void printing()
    {
        QStringList printed;
        // The hook also runs for pages drawn on screen, so the preview renderer is left out and
        // only printed pages are collected.
        Manager().OnBeforeRenderPage = [&](IPageRenderer* renderer, IRendableReportData*, int page) {
            if (!renderer->IsPreviewRenderer())
                printed << QString::number(page);
        };
        bool enabled = false;
        QVERIFY(ShowPreview(Report("R", 3), 2, [&](TPreviewForm& form) {
            enabled = form.PrintButton()->isEnabled() && form.PrintMenuButton()->isEnabled();
            form.PrintButton()->click();
            // The bar parts the pages of the first printout from those of the second.
            printed << QStringLiteral("|");
            form.PrintMenuButton()->menu()->actions().at(1)->trigger();
            // Printing the whole range must leave the preview on page 2; otherwise "Current page"
            // would print another one.
            QCOMPARE(form.PageLabel()->text(), QStringLiteral("Page 2 of 3"));
        }));
        QVERIFY(enabled);
        QCOMPARE(printed, QStringList({"1", "2", "3", "|", "2"}));
        QCOMPARE(m_log.filter("doc ").size(), 2);
    }

    // Export offers the registered methods in the export dialog; the preview's list names them.
    void exportOpensTheDialog()
    {
        Manager().RegisterExportMethod(std::make_shared<RecordingExport>(m_log, QStringLiteral("PDF")));
        Manager().RegisterExportMethod(std::make_shared<RecordingExport>(m_log, QStringLiteral("CSV")));
        // PDF is the only name both registered and listed: RTF has no method behind it and CSV is
        // not in the list.
        Preview().SetExportMethodNames(QStringLiteral("RTF,PDF"));
        QStringList offered;
        QVERIFY(ShowPreview(Report("R", 2), 1, [&](TPreviewForm& form) {
            QVERIFY(form.ExportButton()->isEnabled());
            // Armed inside the first check, because the click on Export below does not return
            // until the dialog is closed.
            vntest::WhenModal<TExportReportForm>([&](TExportReportForm& dialog) {
                for (QRadioButton* button : dialog.ChoiceButtons()) {
                    if (button->isEnabled())
                        offered << button->text();
                }
                dialog.ChoiceButtons().front()->click();
                dialog.OkButton()->click();
            });
            form.ExportButton()->click();
        }));
        QCOMPARE(offered, QStringList({"PDF"}));
        QVERIFY(m_log.contains("PDF export 1 none"));
    }

    void printDisabledWithoutCallback()
    {
        // Replaces the manager that init filled by one that has just a preview generator, made
        // without a print routine.
        FreeReportGeneratorManager();
        Manager().RegisterRenderer(std::make_shared<TPreviewGenerator>());
        bool enabled = true;
        QVERIFY(ShowPreview(Report("R", 2), 1, [&](TPreviewForm& form) { enabled = form.PrintButton()->isEnabled(); }));
        QVERIFY(!enabled);
    }

    // The panel draws the page as the printout does: 300 units an inch on the whole paper, here
    // onto the page less its border and shadow, which are drawn round it.
    void pageDrawing()
    {
        const auto report = Report("R", 2);
        QImage image;
        QVERIFY(ShowPreview(report, 1, [&](TPreviewForm& form) {
            // Opening the window has already drawn the page. Clearing the record leaves only the
            // drawing made by grab.
            report->Windows.clear();
            image = form.Panel().PageArea()->grab().toImage();
        }));
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
        // The border is 0.25 mm and the shadow 0.5 mm. At 96 dots an inch that is about 0.94 and
        // 1.89 pixels before rounding.
        const int border = RoundUnits(dpi * 0.25 / 25.4);
        const int shadow = RoundUnits(dpi * 0.5 / 25.4);
        // A4 at 300 units an inch: 210 mm give 2480 and 297 mm give 3508. The single entry also
        // shows that grab drew the page once.
        QCOMPARE(report->Windows, QList<QRect>({QRect(0, 0, 2480, 3508)}));
        // The border is taken off on both sides, the shadow once, as it lies only at the right and
        // the bottom.
        QCOMPARE(report->Viewports.last().size(),
                 QSize(image.width() - 2 * border - shadow, image.height() - 2 * border - shadow));
        // The middle is blank paper, the left edge the border and the bottom right corner the
        // shadow.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(Qt::black));
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::black));
    }

    // An empty page sequence still reads as one page.
    void emptySequence()
    {
        TPreviewInfo info;
        // Built without the manager and shown with show(), so no modal loop runs and the form can
        // be examined directly.
        TPreviewForm form(nullptr, Report("R", 0), QString(), info);
        form.show();
        QCOMPARE(form.PageLabel()->text(), QStringLiteral("Page 0 of 1"));
        QVERIFY(!form.PrintButton()->isEnabled());
    }

    // A panel in another form keeps its zoom under keys of its own and leaves the window's
    // size keys alone.
    void panelInOtherForm()
    {
        Store("Zoom", 50);
        Store("ZoomState", 1);
        // The panel's keys carry the suffix "PanelInOtherForm". Storing 120 here and 50 under the
        // plain key shows which of the two is loaded.
        Store("ZoomPanelInOtherForm", 120);
        Store("ZoomStatePanelInOtherForm", 1);
        {
            // The inner block destroys the host, and the panel as its child, before the stored
            // values are compared.
            QWidget host;
            host.resize(600, 500);
            auto* panel = new TPreviewPanel(&host);
            panel->resize(600, 500);
            // The generator is bound to the panel from the start, so the manager that init set up
            // for the separate window is replaced.
            FreeReportGeneratorManager();
            Manager().RegisterRenderer(std::make_shared<TPreviewGenerator>(panel));
            // No check is armed: with a panel in another form, Preview returns without waiting for
            // a window to close.
            QVERIFY(Manager().Preview(Report("R", 3), 2));
            QVERIFY(panel->InOtherForm());
            QCOMPARE(panel->CurrentPage(), 2);
            panel->LoadZoom(false);
            QCOMPARE(panel->Zoom(), 120);
            panel->ZoomPercent(80);
        }
        QCOMPARE(StoredInteger("ZoomPanelInOtherForm"), 80);
        QCOMPARE(StoredInteger("Zoom"), 50);
        // -1 means the key was never written.
        QCOMPARE(StoredInteger("FormWidth"), -1);
    }
};

VN_TEST_CLASS(TstPreviewWindow);
#include "tst_PreviewWindow.moc"
