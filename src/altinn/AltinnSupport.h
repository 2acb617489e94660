#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the support form sends, apart from its windows: the installation's addresses, the comment
// in the form the support service reads and the zip of the attachments.

// The recipient shown in the form ("Altinn\Support"/"Recipient"); in developer builds the
// developer recipient ("Developer Recipient") when one is set. Empty unless set up.
QString AltinnSupportRecipient();
// The address of the privacy statement for support ("Altinn\Support"/"Privacy"); empty unless set.
QString AltinnSupportPrivacyAddress();
// The memo as UTF-8 bytes, each widened from Windows-1252 as the service reads the comment, then
// CR LF CR LF when the memo is not empty, then the context text.
QString AltinnSupportComment(const QString& memo, const QString& context);
// The first free name in the folder among "Screenshoot.bmp", "Screenshoot 2.bmp", ...
QString AltinnScreenshotFileName(const QString& folder);
// A zip made in memory of the files that exist, each under its own name; empty bytes when none
// exists. Raises EAltinnSupportException "En feil oppsto under behandling av vedlegg: ...".
QByteArray AltinnSupportZip(const QStringList& files);
