#pragma once

class QWidget;

// The routine of the older framework's basic unit that works on widgets.

// Places form inside control: borderless, filling the control's whole client area, and shows it.
void EmbedFormInControl(QWidget* form, QWidget* control);
