#pragma once

// Shared by the consolidated-data targets: the document is read with the mapper, saved, read into
// a fresh document and saved again; both saved documents must be the same.

#include "FuzzSupport.h"

#include "System/Base/XmlObject.h"
#include "platform/Exception.h"

#include <QBuffer>

namespace vn::fuzz {

template <class Document>
QByteArray SavedDocument(Document& document)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    document.SaveToStream(out);
    return out.data();
}

template <class Document>
void RoundTripDocument(const char* target, const uint8_t* data, size_t size)
{
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    Document first;
    try {
        first.LoadFromStream(in);
    } catch (const Exception&) {
        return;
    }
    QByteArray saved;
    try {
        saved = SavedDocument(first);
    } catch (const Exception&) {
        // Refused to save: nothing is lost.
        return;
    }
    QBuffer back(&saved);
    back.open(QIODevice::ReadOnly);
    Document second;
    try {
        second.LoadFromStream(back);
    } catch (const Exception& e) {
        Finding(target, QStringLiteral("the saved document does not load: ") + e.Message(), QString::fromLatin1(saved));
    }
    CheckSame(target, QStringLiteral("the saved document reads otherwise"), QString::fromLatin1(saved),
              QString::fromLatin1(SavedDocument(second)));
}

} // namespace vn::fuzz
