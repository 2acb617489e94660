#include "platform/localrpc/LocalRpcWire.h"

#include <QDataStream>
#include <QMetaType>

namespace vn::localrpc {

namespace {

constexpr quint32 kWireNullLength = 0xFFFFFFFFu;
constexpr quint8 kWireAnswerKind = 3;

// Walks the values as the data stream (version Qt 6.0) lays them out, reading nothing it would
// have to keep.
class WireCheck
{
public:
    explicit WireCheck(const QByteArray& body) : m_body(body), m_in(body) { m_in.setVersion(QDataStream::Qt_6_0); }

    bool Left(qint64 bytes) const { return bytes >= 0 && bytes <= m_body.size() - m_in.device()->pos(); }
    bool Skip(qint64 bytes) { return Left(bytes) && m_in.skipRawData(int(bytes)) == bytes; }
    bool Ok() const { return m_in.status() == QDataStream::Ok; }
    bool AtEnd() const { return Ok() && m_in.atEnd(); }
    template <class T>
    bool Read(T& value)
    {
        if (!Left(sizeof(T)))
            return false;
        m_in >> value;
        return Ok();
    }

    // Text and bytes: a 32-bit length (all ones for a null one) and that many bytes.
    bool Bytes(bool text)
    {
        quint32 length = 0;
        if (!Read(length))
            return false;
        if (length == kWireNullLength)
            return true;
        return (!text || length % 2 == 0) && Skip(length);
    }
    // A count of elements each at least `smallest` bytes long.
    bool Count(quint32& count, qint64 smallest)
    {
        return Read(count) && Left(qint64(count) * smallest);
    }

    bool Variant(int depth)
    {
        quint32 type = 0;
        qint8 null = 0;
        if (depth > kMaxWireDepth || !Read(type) || !Read(null))
            return false;
        return type == QMetaType::UnknownType || Value(type, depth);
    }

private:
    bool Value(quint32 type, int depth)
    {
        quint32 count = 0;
        switch (type) {
        case QMetaType::Bool: return Skip(1);
        case QMetaType::QChar: return Skip(2);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime: return Skip(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::QDate: return Skip(8);
        case QMetaType::QDateTime: return DateTime();
        case QMetaType::QString: return Bytes(true);
        case QMetaType::QByteArray: return Bytes(false);
        case QMetaType::QStringList:
            if (!Count(count, 4))
                return false;
            for (quint32 i = 0; i < count; ++i)
                if (!Bytes(true))
                    return false;
            return true;
        case QMetaType::QVariantList:
            if (!Count(count, 5))
                return false;
            for (quint32 i = 0; i < count; ++i)
                if (!Variant(depth + 1))
                    return false;
            return true;
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            if (!Count(count, 9))
                return false;
            for (quint32 i = 0; i < count; ++i)
                if (!Bytes(true) || !Variant(depth + 1))
                    return false;
            return true;
        default:
            // Types the link never sends (pictures, user types...) are not built from a message.
            return false;
        }
    }
    // Day, time and how the time is meant: local, UTC, or with its offset (a named time zone is
    // never sent).
    bool DateTime()
    {
        qint8 spec = 0;
        if (!Skip(12) || !Read(spec))
            return false;
        if (spec == Qt::OffsetFromUTC)
            return Skip(4);
        return spec == Qt::LocalTime || spec == Qt::UTC;
    }

    const QByteArray& m_body;
    QDataStream m_in;
};

} // namespace

bool WireBodyIsSound(const QByteArray& body)
{
    WireCheck check(body);
    quint8 kind = 0;
    quint32 id = 0;
    if (!check.Read(kind) || !check.Read(id))
        return false;
    quint32 count = 0;
    if (kind == kWireAnswerKind) {
        if (!check.Variant(0) || !check.Count(count, 5))
            return false;
    } else {
        qint32 dispatchId = 0;
        if (!check.Bytes(true) || !check.Bytes(true) || !check.Read(dispatchId) || !check.Count(count, 5))
            return false;
    }
    for (quint32 i = 0; i < count; ++i)
        if (!check.Variant(1))
            return false;
    if (kind == kWireAnswerKind && !check.Bytes(true))
        return false;
    return check.AtEnd();
}

} // namespace vn::localrpc
