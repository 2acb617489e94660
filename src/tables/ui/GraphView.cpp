/*
 * Shows a graph in a modal window, with commands to copy it, save it as a bitmap and open its
 * help. TGraphFrame does the work: it stacks a chart view and a painter view, and BuildChart fills
 * the one that suits the carrier and brings it to the front. TGraphFrameComponent and TGraphForm
 * wrap the frame and pass its close request on until the dialog is accepted. TGraphModule owns a
 * carrier together with the window settings, and ShowGraphicsRequest fills such a module from a
 * request and shows it. The frame holds only a pointer to the carrier, which must outlive it.
 */
#include "tables/ui/GraphView.h"

#include "Engines/DuzoApi/ShowGraphicsFunction.h"
#include "System/Base/HelpSystem.h"
#include "tables/ui/GraphChart.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPolarChart>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
const QString kGraphHelpTopic = QStringLiteral("GraphModule_Graph");
constexpr int kRequestBarShape = 0;
} // namespace

int GraphLabelDecimals(double largest, double smallest)
{
    const double span = std::abs(largest) + std::abs(smallest);
    if (span < 2.5)
        return 2;
    if (span < 7)
        return 1;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// TGraphFrame

TGraphFrame::TGraphFrame(QWidget* parent) : QWidget(parent)
{
    auto* area = new QWidget(this);
    m_chartStack = new QStackedLayout(area);
    m_chart = new QChart();
    m_chartView = new QChartView(m_chart, area);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_painterView = new TGraphPainterView(area);
    m_chartStack->addWidget(m_chartView);
    m_chartStack->addWidget(m_painterView);

    m_buttonPanel = new QWidget(this);
    auto* buttons = new QHBoxLayout(m_buttonPanel);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(area, 1);
    main->addWidget(m_buttonPanel);
    // Must come before the loop below, which makes a button out of each action.
    BuildActions();
    for (QAction* action : {m_closeAction, m_helpAction, m_saveAction, m_advancedAction, m_copyAction}) {
        // The close action's button is the window's OK.
        auto* button = new QPushButton(action == m_closeAction ? QStringLiteral("OK") : action->text(), m_buttonPanel);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        // Taken over once, at creation; this is what keeps the button of the hidden advanced
        // action out of the row.
        button->setVisible(action->isVisible());
        // A click triggers the action, so button, menu and shortcut all run the same code.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(button);
    }
    // The stretch in front pushes the buttons to the right edge.
    buttons->insertStretch(0, 1);
    m_popup = new QMenu(this);
    m_popup->addActions({m_copyAction, m_saveAction});
    m_popup->addSeparator();
    m_popup->addAction(m_advancedAction);
    // Either view can be the one in front, so both open the menu, and each converts the click from
    // its own coordinates.
    for (QWidget* view : {static_cast<QWidget*>(m_chartView), m_painterView}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { m_popup->popup(view->mapToGlobal(at)); });
    }
}

TGraphFrame::~TGraphFrame() = default;

void TGraphFrame::BuildActions()
{
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The shortcuts work only while the focus is in the frame or one of its children. For that
        // the action must also be added to the frame, as the next line does.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_copyAction = add("CopyAction", QStringLiteral("C&opy"), QKeySequence(u"Ctrl+C"_qs), [this] { Copy(); });
    m_saveAction = add("SaveAction", QStringLiteral("&Save..."), QKeySequence(u"Ctrl+S"_qs), [this] { Save(); });
    m_closeAction = add("CloseAction", QStringLiteral("&Close"), QKeySequence(Qt::Key_Escape),
                        [this] { emit CloseRequested(); });
    m_helpAction = add("HelpAction", QStringLiteral("&Help"), QKeySequence(Qt::Key_F1), [this] { Help(); });
    // The chart library has no series editor: the command is never offered.
    m_advancedAction = add("AdvancedAction", QStringLiteral("&Advanced..."), QKeySequence(), [] {});
    m_advancedAction->setVisible(false);
    m_advancedAction->setEnabled(false);
}

// Builds the chart at once. Changes made to the carrier afterwards show only after another build,
// except where the painter view reads it again while painting.
void TGraphFrame::SetDataCarrier(TDataCarrierForGraph* carrier)
{
    m_carrier = carrier;
    BuildChart();
}

void TGraphFrame::SetShowButtons(bool show)
{
    m_showButtons = show;
    m_buttonPanel->setVisible(show);
}

QWidget* TGraphFrame::ChartArea() const
{
    return m_chartStack->currentWidget();
}

void TGraphFrame::BuildChart()
{
    if (!m_carrier)
        return;
    TGraphChartResult result;
    if (UsesPainterView(*m_carrier)) {
        // The cast holds because the constructor creates this widget as a TGraphPainterView.
        static_cast<TGraphPainterView*>(m_painterView)->SetCarrier(m_carrier, result);
        m_chartStack->setCurrentWidget(m_painterView);
    } else {
        // A spider chart needs a polar chart: the view takes the new chart and frees the old one.
        QChart* chart = NeedsPolarChart(*m_carrier) ? new QPolarChart() : new QChart();
        m_chartView->setChart(chart);
        m_chart = chart;
        FillChart(*chart, *m_carrier, result);
        m_chartStack->setCurrentWidget(m_chartView);
    }
    // Kept from the build so that the frame can answer for either view in the same way.
    m_legendShown = result.LegendShown;
    m_labelDecimals = result.LabelDecimals;
    m_axisMin = result.AxisMin;
    m_axisMax = result.AxisMax;
}

// Renders the view in front at its present size on screen, so the copied or saved picture is as
// large as the window shows it.
QPixmap TGraphFrame::ChartPicture() const
{
    QWidget* area = ChartArea();
    QPixmap picture(area->size());
    // A new pixmap has undefined contents; the white fill covers whatever the widget does not
    // paint.
    picture.fill(Qt::white);
    area->render(&picture);
    return picture;
}

void TGraphFrame::Copy()
{
    QApplication::clipboard()->setPixmap(ChartPicture());
}

bool TGraphFrame::SaveTo(const QString& fileName) const
{
    // The format is fixed whatever the file name says: a name ending in .png still gets a bitmap.
    // False means that the file could not be written.
    return ChartPicture().save(fileName, "BMP");
}

void TGraphFrame::Save()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilters({QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("Alla filer (*.*)")});
    // Cancelling leaves without writing anything.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveTo(dialog.selectedFiles().constFirst());
}

void TGraphFrame::Help()
{
    // A topic set for this graph goes before the general one.
    THelpSystem::ShowTopic(m_helpTopic.isEmpty() ? kGraphHelpTopic : m_helpTopic);
}

// ---------------------------------------------------------------------------------------------
// Component, window, module

TGraphFrameComponent::TGraphFrameComponent(QWidget* parent) : QWidget(parent), m_frame(new TGraphFrame(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->setFocusPolicy(Qt::NoFocus);
    // One link of the closing chain: the close action emits CloseRequested, this passes it on as
    // OnClose, and TGraphForm accepts the dialog.
    connect(m_frame, &TGraphFrame::CloseRequested, this, &TGraphFrameComponent::OnClose);
}

TGraphForm::TGraphForm(QWidget* parent) : QDialog(parent), m_component(new TGraphFrameComponent(this))
{
    setWindowTitle(QStringLiteral("Graph"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_component);
    connect(m_component, &TGraphFrameComponent::OnClose, this, &QDialog::accept);
}

// Width and height go both ways: they give the size to open with and return the size the user
// left. The call blocks until the window closes, so a carrier owned by the caller lives long
// enough.
void ShowGraphForm(TDataCarrierForGraph& carrier, bool showButtons, bool showAdvanced, bool look3D,
                   const QString& helpTopic, int& width, int& height)
{
    TGraphForm form(QApplication::activeWindow());
    form.Component()->SetHelpTopicId(helpTopic);
    form.Set3D(look3D);
    form.Component()->SetDataCarrier(&carrier);
    form.Component()->SetShowButtons(showButtons);
    form.Component()->SetShowAdvancedButton(showAdvanced);
    form.resize(width, height);
    form.exec();
    width = form.width();
    height = form.height();
}

TGraphModule::TGraphModule() : m_carrier(std::make_unique<TDataCarrierForGraph>()) {}

TGraphModule::~TGraphModule() = default;

void TGraphModule::Show()
{
    // Width and Height are passed by reference, so a later Show of the same module opens at the
    // size last used.
    ShowGraphForm(*m_carrier, ShowButtons, ShowAdvancedButton, Look3D, HelpTopicId, Width, Height);
}

void ShowGraphicsRequest(const TShowGraphicsRequest& request)
{
    TGraphModule module;
    TDataCarrierForGraph& carrier = *module.GetDataCarrier();
    carrier.SetDivisor(request.Scale);
    // The two axis texts come in one string: "Month;Amount" gives Month for X and Amount for Y.
    // Without a semicolon the Y text is empty, since value answers an empty string for a missing
    // part.
    const QStringList axes = request.AxisTexts.split(u';');
    carrier.XAxisText = axes.value(0).trimmed();
    carrier.YAxisText = axes.value(1).trimmed();
    carrier.SetTitle(request.Title);
    if (!request.Subtitle.isEmpty())
        carrier.SetSecondTitle(request.Subtitle);
    carrier.Labels = request.Labels;
    carrier.SetDataSeries(request.Legends, {}, request.Data);
    // A negative kind means that the request does not choose one, and the carrier keeps its type.
    if (request.ChartKind >= 0)
        carrier.SetSeriesType(quint8(request.ChartKind));
    // Runs after SetDataSeries, so that the settings reach the series of this request.
    for (int i = 0; i < carrier.SeriesCount(); ++i) {
        TSerie& serie = carrier.Serie(i);
        serie.BarWidth = request.BarWidth;
        serie.BarShape = kRequestBarShape;
        // Without a stacking choice in the request each series keeps its own flag.
        if (request.HasStacking)
            serie.Stacked = request.Stacked;
    }
    module.HelpTopicId.clear();
    module.Look3D = false;
    module.Width = request.Width;
    module.Height = request.Height;
    module.ShowAdvancedButton = false;
    module.Show();
}

#include "moc_GraphView.cpp"
