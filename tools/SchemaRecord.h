#pragma once

#include <QString>

// The record of which compiled form schema each program version has (forms/SCHEMA): one line
// "<version> <fingerprint>" per version, oldest first; "#" starts a comment line.
//
// A saved file carries the program version and the schema's fingerprint ("FileVersion",
// "RootCrc"). A file of the program's own version opens only with the same fingerprint, while a
// file of an older version is converted. So the forms may change the fingerprint only together
// with a new program version, or files saved the day before would be refused.

// The fingerprint of a compiled schema text ("DuzoSchema.txt") as files carry it: the core's
// schema fingerprint as a signed decimal number.
QString SchemaFingerprintText(const QString& schemaText);

// Empty when the record holds `version` with `fingerprint`; otherwise what is wrong and what to do.
QString CheckSchemaRecord(const QString& recordText, const QString& version, const QString& fingerprint);

// Adds the line of `version` to the record when it has none; a version that has a line already
// keeps it. Raises EFormCompileError when the version is recorded with another fingerprint (the
// forms changed without a new version), is not above the last recorded version, or the record
// cannot be read. Returns the line of `version`.
QString RecordSchema(QString& recordText, const QString& version, const QString& fingerprint);
