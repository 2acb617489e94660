#pragma once

#include <QString>

class TXmlObject;

// Altinn's packed documents (definitions ".def", translations ".dat") are zip archives holding
// their XML as one member, without a password.
namespace vn::altinn {

// True when the file name ends in exactly that extension (case-sensitive, dot included).
bool HasPackedExtension(const QString& fileName, const QString& extension);
// Reads the document from the member of the archive. Raises the zip's error for a missing file or
// member and the mapper's for text that is no XML.
void LoadFromZipMember(TXmlObject& document, const QString& fileName, const QString& member);
// Writes the document as the archive's single member; a file that was there is replaced whole
// only once the new archive is complete.
void SaveToZipMember(TXmlObject& document, const QString& fileName, const QString& member);

} // namespace vn::altinn
