#pragma once

#include "wordproc/older/WpLineObj.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Record kinds of the older word processor's files.
enum : quint8 {
    kWpRecEndOfDocument = 2,
    kWpRecFontTable = 18,
    kWpRecFont = 19,
    kWpRecTabSet = 25,
    kWpRecEndOfLine = 28,
    kWpRecResolution = 34,
    kWpRecDefinition = 62,
    kWpRecDefinitionName = 63,
    kWpRecFontRun = 64,
    kWpRecFieldRun = 65,
    kWpRecLineText = 66,
    kWpRecPictureRun = 72,
    kWpRecEndOfHeader = 77,
    kWpRecHeaderPart = 78,
    kWpRecExtendedFont = 81,
};

// A file of the older word processor, read or written as little-endian records. Any short read
// or write and any failed seek clears the ok flag; every reading loop stops on it.
class TWPSeekStream
{
public:
    // Raises EInOutError when the file cannot be opened or created.
    TWPSeekStream(const QString& path, QIODevice::OpenMode mode);
    virtual ~TWPSeekStream() = default;

    bool Ok() const { return m_ok; }
    void ResetOk() { m_ok = true; }
    qint64 Position() const { return m_file.pos(); }
    qint64 Size() const { return m_file.size(); }
    bool Seek(qint64 position);

    // At most count bytes: fewer where the file ends first (the stream is then not Ok).
    QByteArray ReadBytes(qint64 count);
    // Always count bytes, zeros standing in for those past the end of the file.
    QByteArray ReadFixedBytes(qint64 count);
    quint8 ReadU8();
    quint16 ReadU16();
    quint32 ReadU32();
    void Skip(qint64 count);
    void WriteBytes(const QByteArray& bytes);
    void WriteU8(quint8 value);
    void WriteU16(quint16 value);
    void WriteU32(quint32 value);

    // The 1-based position of the first occurrence of the pattern from the current position, or
    // -1 (the stream then stands at its end). With restore the position is kept.
    qint64 Search(const QByteArray& pattern, bool restore);

    // True the first time only: a damaged file tells the user once, however many records are bad.
    bool FirstBadRecord() { return !std::exchange(m_badRecordShown, true); }

private:
    QFile m_file;
    bool m_ok = true;
    bool m_badRecordShown = false;
};

// Marker name lists, kept sorted in the order the marker ids are numbered by.
class TWpMarkerNameList
{
public:
    explicit TWpMarkerNameList(bool sectionOrder) : m_sectionOrder(sectionOrder) {}
    void Add(const QByteArray& name);
    int IndexOf(const QByteArray& name) const;
    int Count() const { return int(m_names.size()); }
    const std::vector<QByteArray>& Names() const { return m_names; }

private:
    bool Less(const QByteArray& a, const QByteArray& b) const;
    bool m_sectionOrder;
    std::vector<QByteArray> m_names;
};

// One pass over one word-processor file: records, body lines with paragraph assembly on output,
// marker pieces on input, and the marker lists whose positions number the markers.
class TWPStream : public TWPSeekStream
{
public:
    TWPStream(const QString& path, bool strip, quint8 markerMode, QIODevice::OpenMode mode);
    ~TWPStream() override;

    bool ReadHead(quint8& kind, quint16& length);
    void WriteHead(quint8 kind, quint16 length);
    void StepBack();
    // The value of the header's resolution record; 0 when the header has none.
    quint16 ReadResolution();
    // Where the header ends, the size of the file when it never does; the stream is then back at
    // its start.
    qint64 HeaderEnd();
    // Stands behind the header; false when the file ends before the header does.
    bool SkipHeader();
    void CopyHeader(TWPStream& target);
    void CopyHeaderWithDefinitions(const QString& sourcePath);

    void NextPiece(std::unique_ptr<TWpLineObj>& line, bool& atMarker);
    bool PeekMarker(QByteArray& text);
    bool TakeMarker(std::unique_ptr<TWpLineObj>& line);
    void AppendLine(const TWpLineObj& line);
    void FlushLine();
    void Finish();

    void AddFieldName(const QByteArray& text, bool begin);
    void AddSectionName(const QByteArray& text, bool begin);
    void AddHiddenSectionName(const QByteArray& text);
    quint16 FieldMarkerId(const QByteArray& text, bool begin) const;
    quint16 SectionMarkerId(const QByteArray& text, bool begin) const;
    quint16 HiddenSectionMarkerId(const QByteArray& text) const;
    int FieldNameCount() const { return m_strip ? 0 : m_fieldBegin.Count(); }
    int SectionNameCount() const { return m_strip ? 0 : m_sectionBegin.Count(); }
    void SetFieldColour(quint8 colour) { m_fieldColour = colour; }
    quint8 FieldColour() const { return m_fieldColour; }

    void SavePosition();
    void RestorePosition();

    bool Strip() const { return m_strip; }
    quint8 MarkerMode() const { return m_markerMode; }
    quint16 Resolution = 0;
    // Font numbers of runs read are mapped through it when it is not empty.
    const std::vector<quint32>* FontMap = nullptr;

private:
    bool EnsurePending();
    void WriteDefinitions();

    std::unique_ptr<TWpLineObj> m_pending;
    TWpMarkerNameList m_fieldBegin{false};
    TWpMarkerNameList m_fieldEnd{false};
    TWpMarkerNameList m_sectionBegin{true};
    TWpMarkerNameList m_sectionEnd{true};
    TWpMarkerNameList m_hiddenSections{true};
    quint8 m_markerMode;
    bool m_strip;
    quint8 m_fieldColour = 8;
    int m_lastHeadSize = 4;
    // The word read by the last head, kept so that words that are no record head copy unchanged.
    quint16 m_lastTag = 0;
    qint64 m_savedPosition = 0;
    std::unique_ptr<TWpLineObj> m_savedPending;
};
