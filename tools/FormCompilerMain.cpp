// vn_formc <forms folder> <program folder>: compiles the form definitions into the form package
// "VNDuzoData.dat" and the core's schema "DuzoSchema.txt".
// vn_formc --record <forms folder> <program version>: adds the compiled schema's fingerprint for
// the version to <forms folder>/SCHEMA (see SchemaRecord.h) and prints the version's line.
#include "FormCompiler.h"
#include "SchemaRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

int Record(const QString& formsDir, const QString& version)
{
    const QString fileName = formsDir + QStringLiteral("/SCHEMA");
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        throw EFormCompileError(fileName + QStringLiteral(": cannot be read"));
    const QString before = QString::fromUtf8(in.readAll());
    in.close();
    QString record = before;
    const QString line = RecordSchema(record, version, SchemaFingerprintText(CompileForms(formsDir).SchemaText));
    if (record != before) {
        QSaveFile out(fileName);
        if (!out.open(QIODevice::WriteOnly) || out.write(record.toUtf8()) < 0 || !out.commit())
            throw EFormCompileError(fileName + QStringLiteral(": cannot be written"));
    }
    std::printf("%s\n", qPrintable(line));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool record = args.size() == 4 && args[1] == QLatin1String("--record");
    if (args.size() != 3 && !record) {
        std::fprintf(stderr, "usage: vn_formc <forms folder> <program folder>\n"
                             "       vn_formc --record <forms folder> <program version>\n");
        return 2;
    }
    try {
        if (record)
            return Record(args[2], args[3]);
        CompileFormsInto(args[1], args[2], QStringLiteral("VN"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vn_formc: %s\n", error.what());
        return 1;
    }
    return 0;
}
