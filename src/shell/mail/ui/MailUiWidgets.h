#pragma once

#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>

// Named controls of the mail and Internet dialogs: tests and the settings' placement find them
// by object name.
inline QLineEdit* MailLineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

inline QLabel* MailBuddyLabel(const QString& caption, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}
