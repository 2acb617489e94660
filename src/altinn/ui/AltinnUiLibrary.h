#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QWidget;

// The Altinn windows: installs them as the manager's dialogs and registers the form classes the
// manager names ("TAltinnConnectForm", "TVnAltinnSupportForm", ...).
void RegisterAltinnUi();
void UnregisterAltinnUi();

using TAltinnFormFactory = std::function<QDialog*(QWidget* parent)>;
void RegisterAltinnFormClass(const QString& name, TAltinnFormFactory factory);
// A new form of the registered class, or null for a name nobody registered.
QDialog* CreateAltinnForm(const QString& name, QWidget* parent);

// A form of the named class when it is a Form, else a new Form: a host's class stands in only
// where it derives from the dialog the caller needs.
template <class Form>
Form* CreateAltinnFormAs(const QString& name, QWidget* parent)
{
    QDialog* made = CreateAltinnForm(name, parent);
    if (auto* form = dynamic_cast<Form*>(made))
        return form;
    delete made;
    return new Form(parent);
}

// A message box with OK through the program's message dialogs (error, warning or information).
void AltinnMessageBox(int kind, const QString& text);
// The window dialogs are centred on: the application's active window.
QWidget* AltinnDialogParent();
