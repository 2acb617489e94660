#pragma once

#include <QLineEdit>

namespace wizardtest {

// Types into a field and moves the focus on, as a user does, so that the field's check runs.
inline void TypeAndLeave(QLineEdit* field, const QString& text, QWidget* next)
{
    field->setFocus();
    field->setText(text);
    next->setFocus();
}

} // namespace wizardtest
