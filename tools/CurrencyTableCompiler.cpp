// vn_curryc <Curry.txt> <Curry.dat>
//
// Compiles the readable default currency table into "Curry.dat" through the group program's own
// currency table, so the file has exactly the byte format the program writes. The source is
// UTF-8 text, one currency a line: name | abbreviation | units; blank lines and lines beginning
// with "#" are skipped. Every rate is left empty.
#include "group/CurrencyTranslationForm.h"
#include "System/Base/ZolGlobal.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

int Fail(const QString& text)
{
    std::fprintf(stderr, "vn_curryc: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail(QStringLiteral("usage: vn_curryc <Curry.txt> <Curry.dat>"));
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(QStringLiteral("cannot read %1").arg(source.fileName()));
    // The version field of the table is the program version that writes it.
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    TCurrencyTranslationForm table(TCurrencyTranslationForm::NoStandardFile{});
    table.EnableTable();
    int lineNo = 0;
    for (const QString& raw : QString::fromUtf8(source.readAll()).split(u'\n')) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'|');
        bool unitsOk = false;
        const int units = fields.size() == 3 ? fields[2].trimmed().toInt(&unitsOk) : 0;
        if (!unitsOk || !table.AddCurrency(fields[0].trimmed(), fields[1].trimmed().toUpper(), units))
            return Fail(QStringLiteral("line %1: \"%2\" is no currency").arg(lineNo).arg(line));
        const int index = table.Count() - 1;
        for (uint8_t kind = 0; kind < 3; ++kind)
            table.SetRateText(index, kind, QString());
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || !table.SaveToStream(out) || !out.commit())
        return Fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    return 0;
}
