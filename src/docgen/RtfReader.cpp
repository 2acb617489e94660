#include "docgen/RtfReader.h"

#include "docgen/RichTextFormat.h"
#include "docgen/RtfDocument.h"
#include "docgen/RtfReaderText.h"

void ReadRtf(const QByteArray& rtf, TRtfDocument& document)
{
    // Read into a document of its own, so that a failure leaves the caller's untouched.
    TRtfDocument read;
    TRtfReaderText parser(rtf, read);
    parser.Parse();
    document.Swap(read);
}
