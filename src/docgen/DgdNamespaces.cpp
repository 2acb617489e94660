/*
 * Holds one table of namespace prefixes and URIs and writes it out in two forms: as attributes set
 * on a DOM element, and as attribute text for documents put together as strings. Both walk the
 * table from first to last, so they declare the same namespaces in the same order.
 */
#include "docgen/DgdNamespaces.h"

namespace {

struct DgdNamespacePrefix
{
    const char* prefix;
    // DgdNamespaceAttributes puts the URI between quotes without escaping, so it must hold no
    // double quote, ampersand or less-than sign.
    const char* uri;
};

// OpenOffice.org 1.0 file format, with the W3C namespaces it uses.
const DgdNamespacePrefix kDgdNamespacePrefixes[] = {
    {"tkab", vn::docgen::kTkabNamespaceUri},
    {"office", "http://openoffice.org/2000/office"},
    {"style", "http://openoffice.org/2000/style"},
    {"text", "http://openoffice.org/2000/text"},
    {"table", "http://openoffice.org/2000/table"},
    {"draw", "http://openoffice.org/2000/drawing"},
    {"fo", "http://www.w3.org/1999/XSL/Format"},
    {"xlink", "http://www.w3.org/1999/xlink"},
    {"number", "http://openoffice.org/2000/datastyle"},
    {"svg", "http://www.w3.org/2000/svg"},
    {"chart", "http://openoffice.org/2000/chart"},
    {"dr3d", "http://openoffice.org/2000/dr3d"},
    {"math", "http://www.w3.org/1998/Math/MathML"},
    {"form", "http://openoffice.org/2000/form"},
    {"script", "http://openoffice.org/2000/script"},
};

} // namespace

namespace vn::docgen {

void SetDgdNamespaces(XmlNode element)
{
    for (const DgdNamespacePrefix& ns : kDgdNamespacePrefixes)
        element.SetAttribute(QStringLiteral("xmlns:") + QLatin1String(ns.prefix), QLatin1String(ns.uri));
}

QString DgdNamespaceAttributes()
{
    QString text;
    for (const DgdNamespacePrefix& ns : kDgdNamespacePrefixes)
        text += QStringLiteral(" xmlns:%1=\"%2\"").arg(QLatin1String(ns.prefix), QLatin1String(ns.uri));
    return text;
}

} // namespace vn::docgen
