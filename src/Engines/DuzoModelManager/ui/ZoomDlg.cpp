/*
 * Lets the user choose the scale of form pages and turns that choice into the stored number and
 * back. RunZoomDialog reads the setting of a mode, presets the dialog through SetZoom and writes
 * Zoom() back only after OK. ZoomPercentForScreen later turns a stored value into a percentage for
 * a given screen height.
 */
#include "Engines/DuzoModelManager/ui/ZoomDlg.h"

#include "System/Base/ui/GradientPanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Enter in the percentage ends the dialog with OK; entering it picks the percentage.
class ZoomSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    // May stay empty; gaining focus then does nothing beyond the spin box's own handling.
    std::function<void()> OnEnter;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QSpinBox::focusInEvent(event);
        if (OnEnter)
            OnEnter();
    }
};

} // namespace

TZoomDlg::TZoomDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zoom"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    GrpScale = new QGroupBox(QStringLiteral("Zoom"), this);
    // The shared parent GrpScale makes the three radio buttons exclude one another.
    optVGA = new QRadioButton(QStringLiteral("&100%"), GrpScale);
    OptSVGA = new QRadioButton(QStringLiteral("&Screenwidth"), GrpScale);
    OptZoom = new QRadioButton(QStringLiteral("&Percent:"), GrpScale);
    auto* spin = new ZoomSpin(GrpScale);
    EdtZoom = spin;
    EdtZoom->setRange(kZoomMin, kZoomMax);
    EdtZoom->setValue(100);
    spin->OnEnter = [this] { OptZoom->setChecked(true); };
    optVGA->setChecked(true);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* percent = new QHBoxLayout;
    percent->addWidget(OptZoom);
    percent->addWidget(EdtZoom);
    auto* group = new QVBoxLayout(GrpScale);
    group->addWidget(optVGA);
    group->addWidget(OptSVGA);
    group->addLayout(percent);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GrpScale);
    layout->addLayout(buttons);
    resize(240, 104);
}

void TZoomDlg::SetZoom(int value)
{
    // Normalised first, so the branches below see only the value NormaliseZoom accepts.
    value = NormaliseZoom(value);
    if (value == 0) {
        optVGA->setChecked(true);
    } else if (value == kZoomScreenSize) {
        OptSVGA->setChecked(true);
    } else {
        OptZoom->setChecked(true);
        // Only this branch sets the percentage; the other two leave the spin box as it was.
        EdtZoom->setValue(value);
    }
}

int TZoomDlg::Zoom() const
{
    if (optVGA->isChecked())
        return 0;
    if (OptSVGA->isChecked())
        return kZoomScreenSize;
    // 100 always means the screen's size: a percentage of 100 is the designed size.
    return EdtZoom->value() == 100 ? 0 : EdtZoom->value();
}

bool RunZoomDialog(TZoomMode mode, QWidget* parent)
{
    TZoomDlg dialog(parent);
    dialog.SetZoom(ReadZoom(mode));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    WriteZoom(dialog.Zoom(), mode);
    return true;
}

int ZoomPercentForScreen(int zoom, int screenHeight, bool modal)
{
    if (zoom == 0)
        return 0;
    // A screen 1080 lines high gives 225.
    const int screen = MulDiv(screenHeight, 100, 480);
    // On that screen a modal zoom of 250 is cut to 225. The stored screen-size value 100 passes
    // the limit unchanged and becomes 225 below.
    if (modal)
        zoom = qMin(zoom, screen);
    return zoom == kZoomScreenSize ? screen : zoom;
}

#include "moc_ZoomDlg.cpp"
