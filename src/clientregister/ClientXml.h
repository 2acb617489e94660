#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <QUuid>
#include <vector>

namespace vn {
class XmlNode;
}

// Value encodings shared by the register's XML forms. Attribute texts are escaped by the XML
// writer and decoded by the reader, so every text (ids included) survives "&", "<" and quotes.
namespace clientxml {

// Every element of that name below the given one, in document order (not the element itself).
std::vector<vn::XmlNode> Descendants(const vn::XmlNode& element, const QString& name);
// The first of them; a null node when there is none.
vn::XmlNode FirstDescendant(const vn::XmlNode& element, const QString& name);

// Decimal integer; missing, empty or malformed raises EConvertError.
int ReadInt(const vn::XmlNode& element, const QString& name);
void WriteInt(vn::XmlNode& element, const QString& name, int value);

// The 23-character real form: " 3.94470000000000E+0004". Reading takes "." as the decimal
// point whatever the locale; empty or malformed text reads as 0.
QString FormatReal(double value);
double ParseReal(const QString& text);
double ReadReal(const vn::XmlNode& element, const QString& name);
void WriteReal(vn::XmlNode& element, const QString& name, double value);

// Upper-case GUID text in braces; reading anything else raises EConvertError.
QString FormatGuid(const QUuid& id);
QUuid ReadGuid(const vn::XmlNode& element, const QString& name);

// Dates as eight digits yyyymmdd; a date that does not parse reads as -1.
TDateTime ParseCompactDate(const QString& text);
QString FormatCompactDate(TDateTime value);

// Short forms for attribute names given as literals.
QString Attr(const vn::XmlNode& element, const char* name);
void SetAttr(vn::XmlNode& element, const char* name, const QString& value);
int Int(const vn::XmlNode& element, const char* name);
void SetInt(vn::XmlNode& element, const char* name, int value);

// Characters up to code 32 removed at both ends.
QString TrimControl(const QString& text);

} // namespace clientxml
