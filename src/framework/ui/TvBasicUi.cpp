#include "framework/ui/TvBasicUi.h"

#include <QVBoxLayout>
#include <QWidget>

void EmbedFormInControl(QWidget* form, QWidget* control)
{
    if (!form || !control)
        return;
    // A child widget without window flags has no border and follows the control's client area
    // through the control's layout.
    form->setParent(control);
    form->setWindowFlags(Qt::Widget);
    form->setGeometry(0, 0, control->width(), control->height());
    QLayout* layout = control->layout();
    if (!layout) {
        layout = new QVBoxLayout(control);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(form);
    form->show();
}
