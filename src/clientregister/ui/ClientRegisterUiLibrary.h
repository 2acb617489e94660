#pragma once

class QLabel;
class QVBoxLayout;
class QWidget;

// Installs the client register's dialogs (logon, client choice, save location) behind the front
// object. Called once from the main block, right after the client register's own registration.
void RegisterClientRegisterUi();

// The white band at the top of the register's dialogs, holding the bold title; the caller adds
// more to its layout.
QWidget* CreateClientRegisterHeader(QWidget* parent, const QString& title, QVBoxLayout** textLayout = nullptr);

// "Tolmå" while the bureau is connected, else "Klient".
QString ConnectedRegisterName();
