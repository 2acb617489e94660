// vn_helpc <topics.txt> <vninf.arr>
//
// Compiles the readable list of help topics into the topic-list file the program reads. The
// source is UTF-8 text, one topic a line:
//   topic name | page inside the help folder | topic id
// with "-" as the page of a topic that has no page yet; blank lines and lines beginning with "#"
// are skipped. The output holds one record per topic, in source order: a 32-bit little-endian
// name length, the name in Windows-1252, the page length, the page (a single blank for none) and
// the 32-bit topic id. Names and pages are at most 255 bytes.
#include "platform/Text8.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString& where, const QString& what)
{
    throw std::runtime_error((where + QStringLiteral(": ") + what).toStdString());
}

void AppendI32(QByteArray& out, qint32 value)
{
    char buf[4];
    qToLittleEndian<qint32>(value, buf);
    out.append(buf, 4);
}

void AppendText(QByteArray& out, const QString& text, const QString& where)
{
    if (!vn::IsText8Representable(text))
        Fail(where, QStringLiteral("\"%1\" has characters outside Windows-1252").arg(text));
    const QByteArray bytes = vn::ToText8(text);
    if (bytes.size() > 255)
        Fail(where, QStringLiteral("\"%1\" is longer than 255 bytes").arg(text));
    AppendI32(out, qint32(bytes.size()));
    out.append(bytes);
}

QByteArray Compile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, file.errorString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QByteArray out;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString where = QStringLiteral("%1:%2").arg(path).arg(n + 1);
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'|');
        bool ok = false;
        const qint32 id = fields.value(2).trimmed().toInt(&ok);
        if (fields.size() != 3 || !ok || fields[0].trimmed().isEmpty())
            Fail(where, QStringLiteral("expected \"topic name | page | topic id\""));
        const QString page = fields[1].trimmed();
        if (page.isEmpty())
            Fail(where, QStringLiteral("no page; write \"-\" for a topic without one"));
        AppendText(out, fields[0].trimmed(), where);
        AppendText(out, page == QLatin1String("-") ? QStringLiteral(" ") : page, where);
        AppendI32(out, id);
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vn_helpc <topics.txt> <vninf.arr>\n");
        return 2;
    }
    try {
        const QString target = QString::fromLocal8Bit(argv[2]);
        const QByteArray data = Compile(QString::fromLocal8Bit(argv[1]));
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
            Fail(target, out.errorString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vn_helpc: %s\n", e.what());
        return 1;
    }
    return 0;
}
