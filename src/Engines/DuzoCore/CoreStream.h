#pragma once

#include "Engines/DuzoCore/CoreMessage.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QtEndian>

// The binary stream form of parameter messages, shared by the program's library bridge and the
// core's shared library: little-endian integers, texts as an int32 byte count and that many
// Windows-1252 bytes, no alignment.

namespace vn::duzo {

// A stream that ends before what it announces.
VN_DECLARE_EXCEPTION(EStreamError, Exception);

class StreamWriter
{
public:
    QByteArray bytes;

    template <typename T>
    void Put(T value)
    {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        bytes.append(buffer, sizeof(T));
    }
    void Text(const QString& text);
    void Raw(const unsigned char* data, int count) { bytes.append(reinterpret_cast<const char*>(data), count); }
};

class StreamReader
{
public:
    explicit StreamReader(const QByteArray& data) : m_data(data) {}

    template <typename T>
    T Get()
    {
        Need(sizeof(T));
        const T value = qFromLittleEndian<T>(m_data.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }
    // A count of 0 or less reads as the empty text.
    QString Text();
    void Raw(unsigned char* target, int count);
    qsizetype Remaining() const { return m_data.size() - m_pos; }
    // Raises EStreamError unless count more bytes are there.
    void Need(qsizetype count) const;

private:
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// The value bytes a parameter of the value type carries in the stream.
int StreamValueByteCount(int valueType);
// Messages of these commands carry no value bytes (312 and 331).
bool StreamHasValueBytes(int command);
// Each parameter takes at least this many bytes, so a larger count than the rest can hold is false.
constexpr int kMinStreamParamBytes = 45;

// The 80-bit extended format of Currency values: 64-bit mantissa with explicit leading bit,
// 15-bit exponent biased by 16383, sign bit; written by hand so that it is the same everywhere.
void PutExtended(unsigned char* tenBytes, long double number);
long double GetExtended(const unsigned char* tenBytes);

// The core's messages in the stream form; reading raises EStreamError on a stream that ends early
// and leaves the message unchanged then.
QByteArray WriteCoreMessage(const CoreMessage& message);
void ReadCoreMessage(const QByteArray& bytes, CoreMessage& message);

} // namespace vn::duzo
