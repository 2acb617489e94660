#pragma once

#include "platform/XmlDom.h"

#include <QString>

// The namespaces of generator documents and of the office packages they compile into.
namespace vn::docgen {

// The generator's own namespace ("tkab"), the same in every document, template, style package
// and compiled package. Readers match the "tkab" prefix as written, never this URI.
inline constexpr const char* kTkabNamespaceUri = "urn:tarvesk:vantrel:document-generator";

// Sets on the element the declarations "xmlns:tkab" and the OpenOffice.org 1.0 prefixes, in the
// order "DGD.XML" declares them.
void SetDgdNamespaces(XmlNode element);
// The declarations of the generator document as attribute text (leading blank included), for
// the skeleton texts.
QString DgdNamespaceAttributes();

} // namespace vn::docgen
