/*
 * Rewrites a painted PDF in memory with qpdf: it replaces the Info dictionary, drops the catalog's
 * metadata stream, compresses or keeps the streams and encrypts on request.
 */
#include "reports/PdfFinish.h"

// This program uses no PointerHolder of the library's older interface.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

std::string PdfFinishFile(const std::string& painted, const TPdfFinishing& finishing)
{
    QPDF pdf;
    // The library reads from these bytes without copying them, so painted must stay alive until
    // the writer is done.
    pdf.processMemoryFile("painted", painted.data(), painted.size());
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    for (const auto& [key, text] : finishing.Texts)
        info.replaceKey(key, QPDFObjectHandle::newUnicodeString(text));
    if (!finishing.CreationDate.empty())
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(finishing.CreationDate));
    // Replaces the whole dictionary, so the painter's entries go even when no text is given.
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
    // The painter's own metadata stream would tell readers another story than the Info dictionary.
    pdf.getRoot().removeKey("/Metadata");

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStreamDataMode(finishing.FlateCompression ? qpdf_s_compress : qpdf_s_preserve);
    if (finishing.Protect) {
        // One bit per permission. A value of 255 grants all seven; 64 alone grants full printing
        // and clears the other six.
        const auto allowed = [&finishing](int bit) { return (finishing.Permissions & bit) != 0; };
        writer.setR6EncryptionParameters(finishing.UserPassword.c_str(), finishing.OwnerPassword.c_str(), allowed(1),
                                         allowed(2), allowed(4), allowed(8), allowed(16), allowed(32),
                                         allowed(64) ? qpdf_r3p_full : qpdf_r3p_none, true);
    }
    writer.write();
    // The buffer is available only after write has run.
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
}
