#pragma once

// The chart window: a frame that draws a data carrier on a chart view with buttons to copy, save,
// close and get help, the control that wraps it, the modal window "Graph" and the module that
// owns a carrier and shows the window.

#include "tables/GraphCarrier.h"

#include <QDialog>
#include <QPixmap>
#include <QWidget>
#include <memory>

class QAction;
class QChart;
class QChartView;
class QMenu;
class QPushButton;
class QStackedLayout;
struct TShowGraphicsRequest;

// The Y-axis labels the frame draws itself: 2 decimals when |largest| + |smallest| is below 2.5,
// 1 below 7, else -1 (the chart's own labels).
int GraphLabelDecimals(double largest, double smallest);

class TGraphFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TGraphFrame(QWidget* parent = nullptr);
    ~TGraphFrame() override;

    // Draws the carrier (not owned); nullptr draws nothing.
    void SetDataCarrier(TDataCarrierForGraph* carrier);
    TDataCarrierForGraph* DataCarrier() const { return m_carrier; }
    void SetShowButtons(bool show);
    bool ShowButtons() const { return m_showButtons; }
    // The series editor is not part of this program: the advanced command stays hidden whatever
    // is allowed here.
    void SetShowAdvancedButton(bool show) { m_showAdvanced = show; }
    bool ShowAdvancedButton() const { return m_showAdvanced; }
    void SetHelpTopicId(const QString& topic) { m_helpTopic = topic; }
    const QString& HelpTopicId() const { return m_helpTopic; }

    // The chart as a picture of the chart view's current size, made in memory.
    QPixmap ChartPicture() const;
    // The widget the chart is drawn on (a chart view, or our own painter view).
    QWidget* ChartArea() const;
    QChart* Chart() const { return m_chart; }
    QWidget* ButtonPanel() const { return m_buttonPanel; }
    QAction* CopyAction() const { return m_copyAction; }
    QAction* SaveAction() const { return m_saveAction; }
    QAction* CloseAction() const { return m_closeAction; }
    QAction* HelpAction() const { return m_helpAction; }
    QAction* AdvancedAction() const { return m_advancedAction; }
    // What the last build chose.
    bool LegendShown() const { return m_legendShown; }
    int LabelDecimals() const { return m_labelDecimals; }
    double AxisMinimum() const { return m_axisMin; }
    double AxisMaximum() const { return m_axisMax; }

    void Copy();
    // Saves the picture as a bitmap; false when it cannot be written.
    bool SaveTo(const QString& fileName) const;

signals:
    void CloseRequested();

private:
    void BuildActions();
    void BuildChart();
    void Save();
    void Help();

    TDataCarrierForGraph* m_carrier = nullptr;
    bool m_showButtons = true;
    bool m_showAdvanced = true;
    QString m_helpTopic;
    QChartView* m_chartView = nullptr;
    QChart* m_chart = nullptr;
    QWidget* m_painterView = nullptr;
    QStackedLayout* m_chartStack = nullptr;
    QWidget* m_buttonPanel = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_advancedAction = nullptr;
    bool m_legendShown = false;
    int m_labelDecimals = -1;
    double m_axisMin = 0;
    double m_axisMax = 0;
};

// The control that wraps the frame and forwards its properties.
class TGraphFrameComponent : public QWidget
{
    Q_OBJECT
public:
    explicit TGraphFrameComponent(QWidget* parent = nullptr);
    TGraphFrame* Frame() const { return m_frame; }
    void SetDataCarrier(TDataCarrierForGraph* carrier) { m_frame->SetDataCarrier(carrier); }
    void SetShowButtons(bool show) { m_frame->SetShowButtons(show); }
    void SetShowAdvancedButton(bool show) { m_frame->SetShowAdvancedButton(show); }
    void SetHelpTopicId(const QString& topic) { m_frame->SetHelpTopicId(topic); }

signals:
    void OnClose();

private:
    TGraphFrame* m_frame;
};

// "Graph": the modal chart window.
class TGraphForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGraphForm(QWidget* parent = nullptr);
    TGraphFrameComponent* Component() const { return m_component; }
    // Nothing in this program's windows is drawn three-dimensional; kept for the module's flag.
    void Set3D(bool) {}

private:
    TGraphFrameComponent* m_component;
};

// Shows the window modally with the carrier and returns its last width and height.
void ShowGraphForm(TDataCarrierForGraph& carrier, bool showButtons, bool showAdvanced, bool look3D,
                   const QString& helpTopic, int& width, int& height);

class TGraphModule
{
public:
    TGraphModule();
    ~TGraphModule();

    static QString Version() { return QStringLiteral("2.0"); }
    // The carrier, or a clone the caller owns.
    TDataCarrierForGraph* GetDataCarrier() const { return m_carrier.get(); }
    std::unique_ptr<TDataCarrierForGraph> CopyDataCarrier() const { return m_carrier->Clone(); }
    void Show();

    bool ShowButtons = true;
    bool ShowAdvancedButton = true;
    int Height = 500;
    int Width = 600;
    bool Look3D = false;
    QString HelpTopicId;

private:
    std::unique_ptr<TDataCarrierForGraph> m_carrier;
};

// Fills a module from a formula's chart request and shows it.
void ShowGraphicsRequest(const TShowGraphicsRequest& request);
