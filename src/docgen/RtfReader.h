#pragma once

#include "platform/Exception.h"

#include <QByteArray>

class TRtfDocument;

// A Rich Text Format text that cannot be read: unbalanced groups, nesting deeper than the
// reader follows, binary data longer than the text.
VN_DECLARE_EXCEPTION(ERtfError, Exception);

// Reads a Rich Text Format text into the document. Unknown control words and "\*" destinations
// are passed over, "\ansicpg" and "\uN" are honoured, and unknown fields keep their results. A
// text that cannot be read raises ERtfError and leaves the document as it was.
void ReadRtf(const QByteArray& rtf, TRtfDocument& document);
