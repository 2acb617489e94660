#pragma once

#include "platform/smtp/Smtp.h"

#include <QString>
#include <QStringList>
#include <optional>

// The user's SMTP server for mail sent from the program, kept in the settings section "SMTP";
// the password is kept in the secret store, never in the settings.
struct TSmtpSettingsRecord
{
    QString Server;
    quint16 Port = 25;
    bool SimpleAuthorisation = false;
    QString Username;
    QString Password;
    QString SenderName;
    QString SenderEmail;
};

// Whether the e-mail function is on ("Activated"). Before the settings exist reads give false
// and leave the record as it was, and writes do nothing.
bool IsSmtpActivated();
void SetSmtpActivated(bool activated);
void ReadSmtpSettings(TSmtpSettingsRecord& settings);
void WriteSmtpSettings(const TSmtpSettingsRecord& settings);

// A port text as the user typed it: a whole number in 1..65535, nothing otherwise.
std::optional<quint16> SmtpPortOfText(const QString& text);

// The connection of the SMTP layer for the settings: connect 15 s, 60 s without a sign of the
// server; with authentication the user name and password; port 0 is 25. The server's certificate
// is checked against the system's authorities, or those of the file the setting "SMTP",
// "CAFile" names (a company's own).
vn::smtp::Options SmtpOptionsOf(const QString& server, quint16 port, bool authenticate, const QString& user,
                                const QString& password);

// The time-outs SmtpOptionsOf gives: 15000 and 60000 ms unless changed (tests).
void SetSmtpTimeouts(int connectMs, int stallMs);

// The recipient addresses remembered in section "Email" ("Address1" .. "Address" + NoOfAddresses).
QStringList ReadRememberedAddresses();
// Remembers one more address under the next number.
void RememberAddress(const QString& address);

// Opens a new mail to the address in the desktop's mail program; error 10674 and false when the
// desktop has none.
bool MailTo(const QString& address);

// The key of the older scrambled passwords in the settings XML of the SMTP client: a setting, with
// the key those versions used as its default.
QByteArray SmtpHexTextKey();
