#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Text8.h"

#include <QFile>

namespace vn {

namespace {

// The file as lines, with what each line means.
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

class IniLines
{
public:
    static IniLines Load(const QString& fileName)
    {
        IniLines ini;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return ini;
        const QByteArray bytes = file.readAll();
        ini.m_utf8 = bytes.startsWith(kUtf8Mark);
        QString text = ini.m_utf8 ? FromUtf8Text(bytes.mid(kUtf8Mark.size())) : FromText8(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        ini.m_lines = text.split(u'\n');
        if (!ini.m_lines.isEmpty() && ini.m_lines.last().isEmpty())
            ini.m_lines.removeLast();
        return ini;
    }

    // The file's bytes, or none when its text cannot be held in Windows-1252 and the
    // file may not turn to UTF-8.
    std::optional<QByteArray> Bytes(IniCharacters characters) const
    {
        QString text;
        for (const QString& line : m_lines)
            text += line + QStringLiteral("\r\n");
        if (m_utf8)
            return kUtf8Mark + text.toUtf8();
        if (IsText8Representable(text))
            return ToText8(text);
        if (characters == IniCharacters::Utf8WhenNeeded)
            return kUtf8Mark + text.toUtf8();
        return std::nullopt;
    }

    qsizetype Count() const { return m_lines.size(); }
    const QString& Line(qsizetype i) const { return m_lines[i]; }
    QStringList& Lines() { return m_lines; }

    // The section name of a "[...]" line.
    static bool IsSection(const QString& line, QString* name)
    {
        const QString t = line.trimmed();
        if (!t.startsWith(u'['))
            return false;
        if (name) {
            const qsizetype close = t.indexOf(u']');
            *name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
        }
        return true;
    }

    // Name and value of a "name=value" line; comments and lines without "=" are no values.
    static bool IsValue(const QString& line, QString* name, QString* value)
    {
        const QString t = line.trimmed();
        const qsizetype eq = t.indexOf(u'=');
        if (t.startsWith(u';') || eq < 0)
            return false;
        if (name)
            *name = t.left(eq).trimmed();
        if (value) {
            QString v = t.mid(eq + 1).trimmed();
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            *value = v;
        }
        return true;
    }

    // Line range [begin, end) of the first section of that name (begin is the header line).
    bool FindSection(const QString& section, qsizetype* begin, qsizetype* end) const
    {
        const QString wanted = section.trimmed();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            QString name;
            if (IsSection(m_lines[i], &name) && name.compare(wanted, Qt::CaseInsensitive) == 0) {
                *begin = i;
                *end = NextSection(i + 1);
                return true;
            }
        }
        return false;
    }

    qsizetype NextSection(qsizetype from) const
    {
        while (from < m_lines.size() && !IsSection(m_lines[from], nullptr))
            ++from;
        return from;
    }

    // Index of the value line, or -1.
    qsizetype FindValue(qsizetype begin, qsizetype end, const QString& ident) const
    {
        const QString wanted = ident.trimmed();
        for (qsizetype i = begin + 1; i < end; ++i) {
            QString name;
            if (IsValue(m_lines[i], &name, nullptr) && name.compare(wanted, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

private:
    QStringList m_lines;
    bool m_utf8 = false;
};

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

void CheckWritable(const QString& fileName, const QString& section, const QString& ident, const QString& value)
{
    if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value) || section.contains(u']')
        || ident.contains(u'=') || ident.trimmed().startsWith(u'[') || ident.trimmed().startsWith(u';')) {
        throw EIniFileException(QStringLiteral("Unable to write to %1: the name or value cannot be stored in an INI file")
                                    .arg(fileName));
    }
}

// The value as written: inside one more pair of quotes when reading would trim it or take off
// its quotes.
QString StoredValue(const QString& value)
{
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                        value.back() == value.front();
    return quoted || value != value.trimmed() ? u'"' + value + u'"' : value;
}

// Runs a change on the file's lines under the lock and writes the result back.
template <typename Change>
void Update(const QString& fileName, IniCharacters characters, Change change)
{
    UpdateLock lock(fileName);
    if (!lock.IsLocked())
        throw EIniFileException(QStringLiteral("Unable to write to %1: %2").arg(fileName, lock.ErrorText()));
    IniLines ini = IniLines::Load(fileName);
    if (!change(ini))
        return;
    const std::optional<QByteArray> bytes = ini.Bytes(characters);
    if (!bytes)
        throw EIniFileException(
            QStringLiteral("Unable to write to %1: a name or value holds characters outside Windows-1252").arg(fileName));
    QString error;
    if (!WriteFileAtomically(fileName, *bytes, -1, &error))
        throw EIniFileException(QStringLiteral("Unable to write to %1: %2").arg(fileName, error));
}

} // namespace

IniFile::IniFile(QString fileName, IniCharacters characters)
    : m_fileName(std::move(fileName))
    , m_characters(characters)
{
}

QString IniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const IniLines ini = IniLines::Load(m_fileName);
    qsizetype begin = 0, end = 0;
    if (!ini.FindSection(section, &begin, &end))
        return defaultValue;
    const qsizetype at = ini.FindValue(begin, end, ident);
    if (at < 0)
        return defaultValue;
    QString value;
    IniLines::IsValue(ini.Line(at), nullptr, &value);
    return value;
}

void IniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    CheckWritable(m_fileName, section, ident, value);
    const QString line = ident.trimmed() + u'=' + StoredValue(value);
    Update(m_fileName, m_characters, [&](IniLines& ini) {
        QStringList& lines = ini.Lines();
        qsizetype begin = 0, end = 0;
        if (!ini.FindSection(section, &begin, &end)) {
            lines << u'[' + section.trimmed() + u']' << line;
            return true;
        }
        const qsizetype at = ini.FindValue(begin, end, ident);
        if (at >= 0) {
            lines[at] = line;
            return true;
        }
        // After the section's last non-empty line, so blank lines between sections stay.
        qsizetype insertAt = end;
        while (insertAt > begin + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, line);
        return true;
    });
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList names;
    const IniLines ini = IniLines::Load(m_fileName);
    qsizetype begin = 0, end = 0;
    if (!ini.FindSection(section, &begin, &end))
        return names;
    for (qsizetype i = begin + 1; i < end; ++i) {
        QString name;
        if (IniLines::IsValue(ini.Line(i), &name, nullptr)
            && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    const IniLines ini = IniLines::Load(m_fileName);
    for (qsizetype i = 0; i < ini.Count(); ++i) {
        QString name;
        if (IniLines::IsSection(ini.Line(i), &name) && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

bool IniFile::SectionExists(const QString& section) const
{
    qsizetype begin = 0, end = 0;
    return IniLines::Load(m_fileName).FindSection(section, &begin, &end);
}

bool IniFile::ValueExists(const QString& section, const QString& ident) const
{
    const IniLines ini = IniLines::Load(m_fileName);
    qsizetype begin = 0, end = 0;
    return ini.FindSection(section, &begin, &end) && ini.FindValue(begin, end, ident) >= 0;
}

void IniFile::EraseSection(const QString& section)
{
    if (!QFile::exists(m_fileName))
        return;
    Update(m_fileName, m_characters, [&](IniLines& ini) {
        bool changed = false;
        qsizetype begin = 0, end = 0;
        while (ini.FindSection(section, &begin, &end)) {
            ini.Lines().remove(begin, end - begin);
            changed = true;
        }
        return changed;
    });
}

void IniFile::DeleteKey(const QString& section, const QString& ident)
{
    if (!QFile::exists(m_fileName))
        return;
    Update(m_fileName, m_characters, [&](IniLines& ini) {
        qsizetype begin = 0, end = 0;
        if (!ini.FindSection(section, &begin, &end))
            return false;
        const qsizetype at = ini.FindValue(begin, end, ident);
        if (at < 0)
            return false;
        ini.Lines().removeAt(at);
        return true;
    });
}

} // namespace vn
