#pragma once

// The readable source of a message file and the record file compiled from it.
//
// The source is UTF-8 text:
//   [number]
//   text = message text
//   detail = advice text (optional)
// with "\r", "\n" and "\\" as escapes and "#" starting a comment line. The record file is what
// the program reads: a 12-byte header (version 1, index count, index offset), the records (16-bit
// length + Windows-1252 text, twice: text and detail) and the index of decimal keys.

#include <QByteArray>
#include <QString>
#include <map>
#include <stdexcept>

// A source or a message that cannot be compiled; the text names the line or the message.
class EMessageSourceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct TMessageSourceEntry
{
    QString Text;
    QString Detail;
};

using TMessageSource = std::map<int, TMessageSourceEntry>;

// The messages of a source; `name` names the source in errors ("name:line: what").
TMessageSource ParseMessageSource(const QByteArray& source, const QString& name);

// The record file of the messages. Raises EMessageSourceError for a text outside Windows-1252 or
// longer than 65535 bytes.
QByteArray WriteMessageRecords(const TMessageSource& messages);
