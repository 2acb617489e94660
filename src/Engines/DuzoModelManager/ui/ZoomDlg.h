#pragma once

#include "Engines/DuzoModelManager/ZoomSettings.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The scale of form pages: as designed, the screen's size, or a percentage.
class TZoomDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TZoomDlg(QWidget* parent = nullptr);

    QGroupBox* GrpScale;
    QRadioButton* optVGA;
    QRadioButton* OptSVGA;
    QRadioButton* OptZoom;
    QSpinBox* EdtZoom;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    // Presets the choice from a stored value; answers the value the choice stores.
    void SetZoom(int value);
    int Zoom() const;
};

// Shows the dialog preset from the setting of the mode; OK writes the choice. Answers whether OK
// was chosen.
bool RunZoomDialog(TZoomMode mode, QWidget* parent = nullptr);

// The percentage a page is shown at before the font correction: 0 leaves it as designed; the
// screen size (100) is the screen height over 480 lines; a modal view never grows past that.
int ZoomPercentForScreen(int zoom, int screenHeight, bool modal);
