#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <array>

// Builds files of the older word processor byte by byte, the way the editor lays them out, so that
// tests state their documents in a few lines.
namespace wpoldtest {

inline QByteArray Le16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

inline QByteArray Le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

inline QByteArray Record(quint8 kind, const QByteArray& payload)
{
    return Le16(quint16(0xC000 + kind)) + Le16(quint16(payload.size())) + payload;
}

// A font record: byte 0, metrics 1-20, then the face name padded with zeros.
inline QByteArray FontRecord(const QByteArray& face, char metric = 'm')
{
    return Record(19, QByteArray(1, 'x') + QByteArray(20, metric) + face.leftJustified(32, '\0', true));
}

// Resolution record, one carried record, a font table with the faces, and the end of the header.
inline QByteArray Header(quint16 resolution, const QList<QByteArray>& faces = {"Arial"}, const QByteArray& afterFonts = {})
{
    QByteArray header = Record(5, "carried") + Record(34, Le16(resolution) + Le16(7));
    header += Record(18, Le16(quint16(faces.size())));
    for (const QByteArray& face : faces)
        header += FontRecord(face);
    header += afterFonts;
    return header + Record(77, "end");
}

// One piece of a line: plain text in a font, or a marker (or an editor field) standing on one
// 0x01 character.
struct Piece
{
    QByteArray text;
    bool field = false;
    quint32 attributes = 0;
};

inline Piece Text(const QByteArray& text, quint8 font = 0)
{
    return Piece{text, false, quint32(font) << 16};
}

inline Piece Field(const QByteArray& text, quint16 id = 0)
{
    Piece piece{text, true, 0};
    piece.attributes = id;
    return piece;
}

// A line record with its runs: a font run per text piece, a field run per field.
inline QByteArray Line(const QList<Piece>& pieces, quint16 flags = 0x10, const QByteArray& tabs = {})
{
    QByteArray text;
    QByteArray runs;
    for (const Piece& piece : pieces) {
        if (piece.field) {
            text += '\x01';
            QByteArray block("\x08\x00\x00", 3);
            runs += Record(65, Le16(quint16(piece.attributes)) + Le32(0) + Le16(0) + Le16(quint16(piece.text.size())) + block
                                   + piece.text);
        } else {
            text += piece.text;
            runs += Record(64, Le16(0) + Le16(quint16(piece.text.size())) + Le32(piece.attributes));
        }
    }
    QByteArray line = Record(66, Le16(flags) + text) + runs;
    if (!tabs.isEmpty())
        line += tabs;
    return line + Record(28, {});
}

// A tab set of entries (document position, metric position, kind).
inline QByteArray TabSet(const QList<std::array<qint32, 3>>& tabs)
{
    QByteArray payload(1, char(tabs.size()));
    payload += char(0x55);
    for (const auto& tab : tabs)
        payload += Le32(quint32(tab[0])) + Le32(quint32(tab[1])) + Le16(quint16(tab[2]));
    return Record(25, payload);
}

inline QByteArray EndOfDocument()
{
    return Record(2, {});
}

// Info-file records: one kind byte, a 16-bit length.
inline QByteArray InfoRecord(quint8 kind, const QByteArray& payload)
{
    return QByteArray(1, char(kind)) + Le16(quint16(payload.size())) + payload;
}

} // namespace wpoldtest
