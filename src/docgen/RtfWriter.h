#pragma once

#include <QByteArray>

class TRtfDocument;

// Writes a word-processor document as Rich Text Format: font, colour and style tables,
// sections with their pages, headers and footers, paragraphs, runs, tables with merged cells,
// JPEG and PNG pictures, bookmarks and page fields.
QByteArray WriteRtf(const TRtfDocument& document);
