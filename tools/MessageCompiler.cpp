// vn_msgc <source.txt> <output file>
//
// Compiles a message source into the message record file (see MessageSource.h).
#include "MessageSource.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

// Returns 0 on success, 1 when reading, compiling or writing fails, and 2 for a wrong number of
// arguments.
int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vn_msgc <source.txt> <message file>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    try {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw EMessageSourceError((source + QStringLiteral(": ") + in.errorString()).toStdString());
        // The whole result is made before the target is opened, so an error in the source leaves
        // an existing message file as it was.
        const QByteArray data = WriteMessageRecords(ParseMessageSource(in.readAll(), source));
        QSaveFile out(target);
        // QSaveFile replaces the target only at commit; a short write skips the commit and keeps
        // the old file.
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
            throw EMessageSourceError((target + QStringLiteral(": ") + out.errorString()).toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vn_msgc: %s\n", e.what());
        return 1;
    }
    return 0;
}
