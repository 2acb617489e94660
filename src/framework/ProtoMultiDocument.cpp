/*
 * Keeps the frames of a multi document and translates their layout between text and eight numbers
 * per frame. SetDocuments decides how many frames there are; the coordinate text fills frames that
 * already exist and never adds one, so the documents must be set first. On reading, CreateFrames
 * cuts the text into groups and ParseCoordinate turns each item into a number whose sign tells
 * percent from absolute. GetFrameCoordinates goes the other way through CoordinateText, reading
 * the sign back.
 */
#include "framework/ProtoMultiDocument.h"

#include "platform/Exception.h"

#include <QStringList>

namespace {

constexpr std::int32_t kFrameBase = 10000;
// Coordinates 5-8 of a group that gives only four.
constexpr std::array<std::int32_t, 4> kDefaultTail{10, 0, 10, 0};

[[noreturn]] void RaiseParseError()
{
    throw Exception(QStringLiteral("Error parsing FrameCoordinates in TProtoMultiDocument.CreateFrames"));
}

// Coordinates 1, 3, 5 and 6 are horizontal, the others vertical.
bool IsHorizontal(int index)
{
    return index == 0 || index == 2 || index == 4 || index == 5;
}

// "P250" gives 250. "R50" gives -(50 * 10000 / 100) = -5000, which a base of 10000 leaves as it is
// and a base of 20000 turns into -2500.
std::int32_t ParseCoordinate(const QString& text, std::int32_t base)
{
    bool ok = false;
    const int number = text.mid(1).toInt(&ok);
    if (!ok || (!text.startsWith(u'P') && !text.startsWith(u'R')))
        RaiseParseError();
    // Worked out in 64 bits, as the product with 10000 can leave the 32-bit range before the
    // division brings it down.
    std::int64_t value = text.startsWith(u'R') ? -(std::int64_t(number) * kFrameBase / 100) : number;
    // A base of 0 skips the scaling, which would otherwise divide by zero.
    if (value < 0 && base != 0)
        value = value * kFrameBase / base;
    return std::int32_t(value);
}

// The sign picks the letter: -5000 becomes "R50", 250 becomes "P250". Zero counts as relative, so
// a coordinate read from "P0" is written as "R0"; both read back as 0.
QString CoordinateText(std::int32_t value)
{
    return value < 1 ? QStringLiteral("R%1").arg(-value / 100) : QStringLiteral("P%1").arg(value);
}

} // namespace

TProtoMultiDocument::TProtoMultiDocument(std::int32_t number, const std::vector<std::int32_t>& documents,
                                         const std::vector<std::uint8_t>& flags,
                                         const std::vector<std::int32_t>& values, const QString& frameCoordinates)
    : TProtoEngine(10, 10), m_number(number)
{
    SetDocType(kDocTypeMultiDocument);
    // The flags and values change places here, as SetDocuments takes the values first. The frames
    // must exist before the next call, which can only fill them.
    SetDocuments(documents, values, flags);
    SetFrameCoordinates(frameCoordinates);
    m_framesExist = true;
}

void TProtoMultiDocument::SetDocuments(const std::vector<std::int32_t>& documents,
                                       const std::vector<std::int32_t>& values,
                                       const std::vector<std::uint8_t>& flags)
{
    // Checked before anything is touched, so a raise leaves the frames as they were.
    if (documents.size() != values.size() || documents.size() != flags.size())
        throw Exception(QStringLiteral("Error in parameters to TProtoMultiDocument.SetDocuments"));
    // New frames start from the TFrameInfo defaults: visible, base 10000 x 10000 and all
    // coordinates 0.
    if (!m_framesExist || m_frames.size() != documents.size())
        m_frames.assign(documents.size(), TFrameInfo());
    for (size_t i = 0; i < documents.size(); ++i) {
        m_frames[i].Document = documents[i];
        m_frames[i].ThirdValue = values[i];
        m_frames[i].Flags = flags[i];
    }
}

std::intptr_t TProtoMultiDocument::SetFrameVisible(int index, bool visible)
{
    if (!IsFrameIndex(index))
        throw Exception(QStringLiteral("TProtoMultiDocument.SetFrameVisible called with invalid index"));
    // Stored before the hook runs, so an override of FrameHook already finds the new state in the
    // frame.
    m_frames[size_t(index)].Visible = visible;
    return FrameHook(index, visible);
}

QString TProtoMultiDocument::GetFrameCoordinates()
{
    QStringList groups;
    for (const TFrameInfo& frame : m_frames) {
        QStringList coordinates;
        // Coordinates 5-8 are left out when they equal the default tail; CreateFrames puts the
        // same tail back for a group of four, so nothing is lost.
        const bool defaultTail = std::equal(kDefaultTail.cbegin(), kDefaultTail.cend(), frame.Coordinates.cbegin() + 4);
        for (int i = 0; i < (defaultTail ? 4 : 8); ++i)
            coordinates << CoordinateText(frame.Coordinates[size_t(i)]);
        groups << (frame.Visible ? QStringLiteral("F(") : QStringLiteral("H(")) + coordinates.join(u',') + u')';
    }
    return groups.join(u',');
}

void TProtoMultiDocument::SetFrameCoordinates(const QString& text)
{
    // Must come before CreateFrames, which scales relative coordinates by the base; with 10000
    // they stay plain percent x 100.
    SetFrameBase(kFrameBase, kFrameBase);
    CreateFrames(text);
}

void TProtoMultiDocument::CreateFrames(const QString& text)
{
    QString rest = text.trimmed();
    for (size_t frameIndex = 0; !rest.isEmpty(); ++frameIndex) {
        const qsizetype end = rest.indexOf(u')');
        if (end < 0 || !(rest.startsWith(QLatin1String("F(")) || rest.startsWith(QLatin1String("H("))))
            RaiseParseError();
        // The two characters before the items are the letter and the bracket: in "F(P1,P2,P3,P4)"
        // end is 13, and 11 characters from position 2 are the items.
        const QStringList items = rest.mid(2, end - 2).split(u',');
        if (items.size() != 4 && items.size() != 8)
            RaiseParseError();
        // Groups beyond the last frame must still have the right outline and item count, but their
        // coordinates are not parsed. Frames beyond the last group keep their values.
        if (frameIndex < m_frames.size()) {
            TFrameInfo& frame = m_frames[frameIndex];
            // Filled as a copy and stored once complete, so a bad coordinate in the middle leaves
            // this frame unchanged.
            TFrameInfo parsed = frame;
            parsed.Visible = rest.startsWith(u'F');
            for (int i = 0; i < 8; ++i) {
                const std::int32_t base = IsHorizontal(i) ? frame.BaseWidth : frame.BaseHeight;
                parsed.Coordinates[size_t(i)] =
                    i < items.size() ? ParseCoordinate(items[i].trimmed(), base) : kDefaultTail[size_t(i - 4)];
            }
            frame = parsed;
        }
        rest.remove(0, end + 1);
        if (rest.startsWith(u','))
            rest.remove(0, 1);
    }
}

std::intptr_t TProtoMultiDocument::FrameHook(int, bool)
{
    return 0;
}

// Coordinates already held are not rescaled; the new base counts for the next CreateFrames.
void TProtoMultiDocument::SetFrameBase(std::int32_t width, std::int32_t height)
{
    for (TFrameInfo& frame : m_frames) {
        frame.BaseWidth = width;
        frame.BaseHeight = height;
    }
}
