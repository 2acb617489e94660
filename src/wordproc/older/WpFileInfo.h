#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class TWPStream;
class TWPSeekStream;

// One font of a document's font table: its record and, when present, the extended record.
class THighEditFontInfo
{
public:
    QByteArray Font = QByteArray(53, '\0');
    QByteArray Extended = QByteArray(52, '\0');
    bool HasExtended = false;

    bool SameAs(const THighEditFontInfo& other) const;
    // The face name of the font record, up to its terminating zero.
    QByteArray FaceName() const;
};

class THighEditFontTable
{
public:
    // The stream stands after the head of the font table, whose count takes length bytes; the
    // font records end by `end` at the latest.
    void Read(TWPStream& stream, quint16 length, qint64 end);
    void Write(TWPStream& stream) const;
    int Count() const { return int(m_fonts.size()); }
    const THighEditFontInfo& Item(int index) const { return m_fonts[size_t(index)]; }
    // Appends the fonts of the other table this one lacks; map[i] is where font i of the other
    // table stands in this one.
    void MergeFonts(const THighEditFontTable& other, std::vector<quint32>& map);

private:
    std::vector<THighEditFontInfo> m_fonts;
};

// The header of a document kept as the bytes before the font table, the parsed font table and
// the bytes after it up to the end of the header.
class THighEditFileInfo
{
public:
    void ReadInfo(TWPStream& stream);
    void WriteInfo(TWPStream& stream) const;
    THighEditFontTable& Fonts() { return m_fonts; }
    const THighEditFontTable& Fonts() const { return m_fonts; }

private:
    QByteArray m_before;
    bool m_hasFontTable = false;
    THighEditFontTable m_fonts;
    QByteArray m_after;
};

// Records of the info file: one kind byte and a signed 16-bit payload length.
bool WpInfoReadHead(TWPSeekStream& stream, quint8& kind, QByteArray& payload);
void WpInfoWriteRecord(TWPSeekStream& stream, quint8 kind, const QByteArray& payload);

// One field of a template: where its value comes from.
struct TFieldDef
{
    enum TSource : quint8 { fsDataField = 0, fsShortName = 1, fsRunningNumber = 2, fsIncludedDocument = 3 };
    quint8 Format = 0;
    quint8 Source = fsDataField;
    QByteArray Name;
    qint32 FieldNumber = 0;
    qint16 Instance = 0;
    qint16 Line = 0;
};

class TFieldsInfo
{
public:
    void Read(TWPSeekStream& stream);
    void Write(TWPSeekStream& stream) const;
    void Clear() { Entries.clear(); }
    // None for an index outside the table or an empty entry.
    const TFieldDef* Entry(int index) const;

    std::vector<std::optional<TFieldDef>> Entries;
};

// One section of a template: when it shows and how it repeats.
struct TSection
{
    quint8 InUse = 0;
    quint8 Occurrences = 0;
    quint8 Carried = 0;
    QByteArray Real = QByteArray(6, '\0');
    quint8 Kind = 0;
    QByteArray Name;
    QByteArray Condition;
    bool HasCondition = false;
    quint8 ActionTrue = 0;
    quint8 ActionFalse = 0;
    QByteArray GroupName;
    QByteArray ListFieldName;
    qint32 ListFieldNumber = 0;
};

class TSectionsInfo
{
public:
    void Read(TWPSeekStream& stream);
    void Write(TWPSeekStream& stream) const;
    void Clear() { Entries.clear(); }
    TSection* Entry(int index);
    // Kinds 0 and 1: the name; kind 2: "HD"; others: empty.
    QByteArray GetName(int index);
    int GetOccurrences(int index);

    std::vector<std::optional<TSection>> Entries;

private:
    static bool ReadEntry(TWPSeekStream& stream, std::optional<TSection>& entry);
};
