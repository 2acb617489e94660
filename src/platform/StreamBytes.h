#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>

namespace vn {

// What is left of a stream, as readAll gives it. A buffer in memory read from its start hands
// over its bytes without a copy: group entries of tens of MB are read that way.
inline QByteArray RemainingBytes(QIODevice& stream)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&stream); buffer && buffer->pos() == 0) {
        QByteArray bytes = buffer->data();
        buffer->seek(buffer->size());
        return bytes;
    }
    return stream.readAll();
}

} // namespace vn
