#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>

// The form compiler: turns the form definitions of forms/ (one folder per form) into the form
// package "VNDuzoData.dat" and the core's schema "DuzoSchema.txt", with one numbering of nodes.
// The folder layout is described in forms/README.md.

// A definition that cannot be compiled; the text names the file and, where it can, the line.
VN_DECLARE_EXCEPTION(EFormCompileError, Exception);

struct TCompiledForms
{
    QString SchemaText;   // DuzoSchema.txt
    QByteArray Package;   // VNDuzoData.dat
};

// Compiles every form folder below formsDir; the same sources give the same bytes.
TCompiledForms CompileForms(const QString& formsDir);
// CompileForms, then writes both files into outDir .
void CompileFormsInto(const QString& formsDir, const QString& outDir, const QString& appCode);

// A zip archive of stored (uncompressed) entries with a fixed time stamp, so that equal entries
// give equal bytes. Entries are written in the order given.
QByteArray WriteStoredZip(const std::vector<std::pair<QString, QByteArray>>& entries);
