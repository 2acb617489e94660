#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <vector>

class TWPStream;

// Line flags of the older word processor's line records.
enum : quint16 {
    kWpLineContinues = 0x08,
    kWpLineParagraphEnd = 0x10,
    kWpLineHasTabs = 0x80,
};

// One run of a line: a font change, a field (one character), a picture (one character) or the
// line's tab set (no character).
class TWpRawLineData
{
public:
    enum TKind : quint8 { rkFont = 0, rkTabs = 1, rkPicture = 2, rkField = 3 };

    virtual ~TWpRawLineData() = default;
    virtual bool Read(TWPStream& stream, quint16 payloadLength) = 0;
    virtual void Write(TWPStream& stream) const = 0;
    virtual std::unique_ptr<TWpRawLineData> Clone() const = 0;
    virtual quint32 Attributes() const { return 0; }

    quint8 MarkerMode = 1;
    TKind Kind = rkFont;
    quint16 Length = 0;
    bool Marker = false;
};

class TWpFontLineData : public TWpRawLineData
{
public:
    TWpFontLineData() { Kind = rkFont; }
    bool Read(TWPStream& stream, quint16 payloadLength) override;
    void Write(TWPStream& stream) const override;
    std::unique_ptr<TWpRawLineData> Clone() const override;
    quint32 Attributes() const override { return Attr; }

    quint16 FirstWord = 0;
    quint32 Attr = 0;
};

class TWpFieldLineData : public TWpRawLineData
{
public:
    TWpFieldLineData() { Kind = rkField; Length = 1; }
    bool Read(TWPStream& stream, quint16 payloadLength) override;
    void Write(TWPStream& stream) const override;
    std::unique_ptr<TWpRawLineData> Clone() const override;
    quint32 Attributes() const override { return Attr; }

    quint16 FieldId = 0;
    quint32 Attr = 0;
    quint16 Carried = 0;
    QByteArray Block = QByteArray(3, '\0');
    QByteArray Text;
};

class TWpBitMapLineData : public TWpRawLineData
{
public:
    TWpBitMapLineData() { Kind = rkPicture; Length = 1; }
    bool Read(TWPStream& stream, quint16 payloadLength) override;
    void Write(TWPStream& stream) const override;
    std::unique_ptr<TWpRawLineData> Clone() const override;

    QByteArray Bytes;
};

struct TWpTabEntry
{
    qint32 Position = 0;
    qint32 Metric = 0;
    quint16 TabKind = 0;
};

class TWpTabLineData : public TWpRawLineData
{
public:
    TWpTabLineData() { Kind = rkTabs; }
    bool Read(TWPStream& stream, quint16 payloadLength) override;
    void Write(TWPStream& stream) const override;
    std::unique_ptr<TWpRawLineData> Clone() const override;
    std::unique_ptr<TWpTabLineData> CloneTabs() const;
    // Inserts the tab in metric order unless a tab of that metric position is there.
    void InsertTab(const TWpTabEntry& tab);

    quint8 Carried = 0;
    std::vector<TWpTabEntry> Tabs;
};

// One line record of the body with its runs and tab set. The text is absent for the
// end-of-document record and for a line whose text was all split off.
class TWpLineObj
{
public:
    explicit TWpLineObj(quint8 markerMode = 1) : MarkerMode(markerMode) {}

    bool Read(TWPStream& stream);
    void Write(TWPStream& stream);
    // Moves the first p characters, with their runs, into a new line.
    std::unique_ptr<TWpLineObj> Split(int p);
    void Join(const TWpLineObj& other);
    std::unique_ptr<TWpLineObj> Clone() const;
    // 1-based character position of the first marker run; 0 when the line holds none.
    int MarkerPosition() const;
    // The first marker's text as the marker mode reads it.
    QByteArray MarkerText() const;
    void SetMarkerText(const QByteArray& text);
    void SetMarkerId(quint16 id);
    void Clear();
    quint32 FirstRunAttributes() const;
    void DropTabs();
    void SetColour(quint8 colour);

    bool HasText() const { return m_hasText; }
    const QByteArray& Text() const { return m_text; }
    void SetText(const QByteArray& text)
    {
        m_text = text;
        m_hasText = true;
    }
    std::vector<std::unique_ptr<TWpRawLineData>>& Runs() { return m_runs; }
    const std::vector<std::unique_ptr<TWpRawLineData>>& Runs() const { return m_runs; }
    TWpTabLineData* TabSet() const { return m_tabs.get(); }
    void SetTabSet(std::unique_ptr<TWpTabLineData> tabs) { m_tabs = std::move(tabs); }

    quint8 MarkerMode;
    quint16 Flags = 0;

private:
    TWpFieldLineData* FirstMarker() const;

    QByteArray m_text;
    bool m_hasText = false;
    std::vector<std::unique_ptr<TWpRawLineData>> m_runs;
    std::unique_ptr<TWpTabLineData> m_tabs;
};

// The attributes with the colour byte (byte 1) replaced.
quint32 WpAttributesWithColour(quint32 attributes, quint8 colour);
