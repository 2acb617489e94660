// An INI file read through the profile rules. Every value that reads is written to a new file, as
// the program's own files and as files other programs share; both must read back the same values
// (a file for other programs may instead refuse a value it cannot hold). Values are read and
// written in a batch, as a caller of many values does, so a file of a few MB takes seconds.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <QFile>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "settings_ini";

struct Section
{
    QString name;
    std::vector<std::pair<QString, QString>> values;
};

std::vector<Section> Read(vn::IniFile& ini)
{
    const vn::IniFile::Batch batch(ini);
    std::vector<Section> sections;
    for (const QString& name : ini.ReadSections()) {
        Section section{name, {}};
        for (const QString& ident : ini.ReadSection(name))
            section.values.emplace_back(ident, ini.ReadString(name, ident, QStringLiteral("<none>")));
        // A section without values is not written again.
        if (!section.values.empty())
            sections.push_back(std::move(section));
    }
    return sections;
}

QString Dump(const std::vector<Section>& sections)
{
    QString text;
    for (const Section& section : sections) {
        text += QStringLiteral("[%1]\n").arg(section.name);
        for (const auto& [name, value] : section.values)
            text += QStringLiteral("%1=%2|\n").arg(name, value);
    }
    return text;
}

void RoundTrip(const std::vector<Section>& first, vn::IniCharacters characters, const char* what)
{
    const QString fileName = vn::fuzz::WorkFolder() + QStringLiteral("/written.ini");
    QFile::remove(fileName);
    vn::IniFile written(fileName, characters);
    try {
        vn::IniFile::Batch batch(written);
        for (const Section& section : first) {
            for (const auto& [name, value] : section.values)
                written.WriteString(section.name, name, value);
        }
        batch.Commit();
    } catch (const EIniFileException& e) {
        if (characters == vn::IniCharacters::Utf8WhenNeeded)
            Finding(kTarget, QStringLiteral("our own file refused a value: ") + e.Message());
        return;
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the values written as %1 read back otherwise").arg(QLatin1String(what)),
                        Dump(first), Dump(Read(written)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QString input = vn::fuzz::WriteWorkFile(QStringLiteral("input.ini"),
                                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    vn::IniFile ini(input);
    const std::vector<Section> first = Read(ini);
    RoundTrip(first, vn::IniCharacters::Utf8WhenNeeded, "our own file");
    RoundTrip(first, vn::IniCharacters::Windows1252, "a shared file");
    return 0;
}
