#pragma once

#include <QString>

// File facts as the group shows and records them. Each text is empty when the path is empty,
// the file does not exist or cannot be opened for reading.

// The modification date in the short date format of the format settings.
QString FileDateText(const QString& path);
// The modification time in the long time format of the format settings.
QString FileTimeText(const QString& path);
// The modification date and time as "yyyy-mm-dd hh:mm:ss" (local time), the form in which a
// company records when its file was read, compared as text.
QString FileDateTimeText(const QString& path);

// The text without the characters <, >, :, ", /, \ and |.
QString RemoveInvalidFileNameChars(const QString& text);
