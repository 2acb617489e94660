#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"

#include <QFile>
#include <QHash>
#include <functional>
#include <vector>

namespace vn {

namespace {

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// The key a name is found by: every character case-folded, as names compare without regard to
// case (a surrogate pair as its code point, as the comparison takes it).
QString NameKey(const QString& name)
{
    const QString trimmed = name.trimmed();
    QString key;
    key.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c.isHighSurrogate() && i + 1 < trimmed.size() && trimmed.at(i + 1).isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, trimmed.at(i + 1)));
            key += QChar(QChar::highSurrogate(folded));
            key += QChar(QChar::lowSurrogate(folded));
            ++i;
        } else {
            key += c.toCaseFolded();
        }
    }
    return key;
}

// The section name of a "[...]" line.
bool IsSection(const QString& line, QString* name)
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
bool IsValue(const QString& line, QString* name, QString* value)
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

// The file as lines: those before the first section, then each section's header line and the
// lines up to the next header. The first section of every name and the first value of every name
// within a section are found by their keys, so that reading or changing a value costs the same in
// a file of any size.
class IniLines
{
public:
    struct Section
    {
        QString header;
        QString name;
        QStringList lines;
        // Index in `lines` of the first value line of each name.
        QHash<QString, qsizetype> values;

        void Index()
        {
            values.clear();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QString ident;
                if (IsValue(lines[i], &ident, nullptr)) {
                    const QString key = NameKey(ident);
                    if (!values.contains(key))
                        values.insert(key, i);
                }
            }
        }
        qsizetype Find(const QString& ident) const { return values.value(NameKey(ident), -1); }
    };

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
        QStringList lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            QString name;
            if (IsSection(line, &name)) {
                ini.m_sections.push_back(Section{std::move(line), name, {}, {}});
                continue;
            }
            (ini.m_sections.empty() ? ini.m_preamble : ini.m_sections.back().lines) << std::move(line);
        }
        for (Section& section : ini.m_sections)
            section.Index();
        ini.IndexSections();
        return ini;
    }

    // The file's bytes, or none when its text cannot be held in Windows-1252 and the file may not
    // turn to UTF-8.
    std::optional<QByteArray> Bytes(IniCharacters characters) const
    {
        QString text;
        const auto add = [&text](const QString& line) {
            text += line;
            text += QLatin1String("\r\n");
        };
        for (const QString& line : m_preamble)
            add(line);
        for (const Section& section : m_sections) {
            add(section.header);
            for (const QString& line : section.lines)
                add(line);
        }
        if (m_utf8)
            return kUtf8Mark + text.toUtf8();
        if (IsText8Representable(text))
            return ToText8(text);
        if (characters == IniCharacters::Utf8WhenNeeded)
            return kUtf8Mark + text.toUtf8();
        return std::nullopt;
    }

    bool IsUtf8() const { return m_utf8; }
    const std::vector<Section>& Sections() const { return m_sections; }

    // The first section of that name, or none.
    const Section* Find(const QString& section) const
    {
        const qsizetype at = m_firstSection.value(NameKey(section), -1);
        return at < 0 ? nullptr : &m_sections[size_t(at)];
    }
    Section* Find(const QString& section)
    {
        return const_cast<Section*>(std::as_const(*this).Find(section));
    }
    // Whether the section is the first of its name.
    bool IsFirst(size_t at) const { return m_firstSection.value(NameKey(m_sections[at].name)) == qsizetype(at); }

    // A new section at the end of the file.
    Section& Append(const QString& section)
    {
        const QString name = section.trimmed();
        m_sections.push_back(Section{u'[' + name + u']', name, {}, {}});
        m_firstSection.insert(NameKey(name), qsizetype(m_sections.size() - 1));
        return m_sections.back();
    }

    // Removes every section of that name; false when there was none.
    bool Erase(const QString& section)
    {
        const QString key = NameKey(section);
        const auto gone = std::remove_if(m_sections.begin(), m_sections.end(),
                                         [&](const Section& s) { return NameKey(s.name) == key; });
        if (gone == m_sections.end())
            return false;
        m_sections.erase(gone, m_sections.end());
        IndexSections();
        return true;
    }

private:
    void IndexSections()
    {
        // Back to front: QHash::insert replaces, so the first of equal names is put in last.
        m_firstSection.clear();
        for (size_t i = m_sections.size(); i-- > 0;)
            m_firstSection.insert(NameKey(m_sections[i].name), qsizetype(i));
    }

    QStringList m_preamble;
    std::vector<Section> m_sections;
    // Index in m_sections of the first section of each name.
    QHash<QString, qsizetype> m_firstSection;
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
        throw EIniFileException(FileFailureText(FileAction::Write, fileName,
                                                QStringLiteral("navnet eller verdien kan ikke lagres i en INI-fil")));
    }
}

QString OutsideCodePageText(const QString& fileName)
{
    return FileFailureText(FileAction::Write, fileName, QStringLiteral("et navn eller en verdi har tegn utenfor Windows-1252"));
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
        throw EIniFileException(FileFailureText(FileAction::Write, fileName, lock.ErrorText()));
    IniLines ini = IniLines::Load(fileName);
    if (!change(ini))
        return;
    const std::optional<QByteArray> bytes = ini.Bytes(characters);
    if (!bytes)
        throw EIniFileException(OutsideCodePageText(fileName));
    QString error;
    if (!WriteFileAtomically(fileName, *bytes, -1, &error))
        throw EIniFileException(FileFailureText(FileAction::Write, fileName, error));
}

} // namespace

struct IniFile::Held
{
    IniLines lines;
    // The batch's changes in their order, run again on the file as it is when they are written.
    std::vector<std::function<bool(IniLines&)>> changes;
};

IniFile::IniFile(QString fileName, IniCharacters characters)
    : m_fileName(std::move(fileName))
    , m_characters(characters)
{
}

template <typename Change>
void IniFile::Apply(Change change)
{
    if (!m_held) {
        Update(m_fileName, m_characters, change);
        return;
    }
    if (change(m_held->lines))
        m_held->changes.emplace_back(std::move(change));
}

QString IniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const IniLines loaded = m_held ? IniLines() : IniLines::Load(m_fileName);
    const IniLines& ini = m_held ? m_held->lines : loaded;
    const IniLines::Section* found = ini.Find(section);
    const qsizetype at = found ? found->Find(ident) : -1;
    if (at < 0)
        return defaultValue;
    QString value;
    IsValue(found->lines[at], nullptr, &value);
    return value;
}

void IniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    CheckWritable(m_fileName, section, ident, value);
    const QString line = ident.trimmed() + u'=' + StoredValue(value);
    // In a batch the refusal comes with the value, as it does without one.
    if (m_held && m_characters == IniCharacters::Windows1252 && !m_held->lines.IsUtf8()
        && !IsText8Representable(section.trimmed() + line))
        throw EIniFileException(OutsideCodePageText(m_fileName));
    Apply([section, ident, line](IniLines& ini) {
        IniLines::Section* found = ini.Find(section);
        if (!found) {
            IniLines::Section& added = ini.Append(section);
            added.values.insert(NameKey(ident), 0);
            added.lines << line;
            return true;
        }
        const qsizetype at = found->Find(ident);
        if (at >= 0) {
            found->lines[at] = line;
            return true;
        }
        // After the section's last non-empty line, so blank lines between sections stay; only
        // blank lines come after it, so no value moves.
        qsizetype insertAt = found->lines.size();
        while (insertAt > 0 && found->lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        found->lines.insert(insertAt, line);
        found->values.insert(NameKey(ident), insertAt);
        return true;
    });
}

QStringList IniFile::ReadSection(const QString& section) const
{
    const IniLines loaded = m_held ? IniLines() : IniLines::Load(m_fileName);
    const IniLines& ini = m_held ? m_held->lines : loaded;
    QStringList names;
    const IniLines::Section* found = ini.Find(section);
    if (!found)
        return names;
    for (qsizetype i = 0; i < found->lines.size(); ++i) {
        QString name;
        if (IsValue(found->lines[i], &name, nullptr) && found->Find(name) == i)
            names << name;
    }
    return names;
}

QStringList IniFile::ReadSections() const
{
    const IniLines loaded = m_held ? IniLines() : IniLines::Load(m_fileName);
    const IniLines& ini = m_held ? m_held->lines : loaded;
    QStringList names;
    for (size_t i = 0; i < ini.Sections().size(); ++i) {
        if (ini.IsFirst(i))
            names << ini.Sections()[i].name;
    }
    return names;
}

bool IniFile::SectionExists(const QString& section) const
{
    if (m_held)
        return m_held->lines.Find(section) != nullptr;
    return IniLines::Load(m_fileName).Find(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& ident) const
{
    const IniLines loaded = m_held ? IniLines() : IniLines::Load(m_fileName);
    const IniLines& ini = m_held ? m_held->lines : loaded;
    const IniLines::Section* found = ini.Find(section);
    return found && found->Find(ident) >= 0;
}

void IniFile::EraseSection(const QString& section)
{
    if (!m_held && !QFile::exists(m_fileName))
        return;
    Apply([section](IniLines& ini) { return ini.Erase(section); });
}

void IniFile::DeleteKey(const QString& section, const QString& ident)
{
    if (!m_held && !QFile::exists(m_fileName))
        return;
    Apply([section, ident](IniLines& ini) {
        IniLines::Section* found = ini.Find(section);
        const qsizetype at = found ? found->Find(ident) : -1;
        if (at < 0)
            return false;
        found->lines.removeAt(at);
        // A later value of the same name, if any, is now the one found.
        found->Index();
        return true;
    });
}

// ---- batches ------------------------------------------------------------------------------------

IniFile::Batch::Batch(IniFile& file)
    : m_file(file)
    , m_outer(!file.m_held)
{
    if (m_outer) {
        m_file.m_held = std::make_shared<Held>();
        m_file.m_held->lines = IniLines::Load(m_file.m_fileName);
    }
}

IniFile::Batch::~Batch()
{
    if (m_outer)
        m_file.m_held.reset();
}

void IniFile::Batch::Commit()
{
    if (!m_outer || !m_file.m_held)
        return;
    const std::shared_ptr<Held> held = std::move(m_file.m_held);
    m_file.m_held.reset();
    if (held->changes.empty())
        return;
    Update(m_file.m_fileName, m_file.m_characters, [&held](IniLines& ini) {
        bool changed = false;
        for (const auto& change : held->changes)
            changed = change(ini) || changed;
        return changed;
    });
}

} // namespace vn
