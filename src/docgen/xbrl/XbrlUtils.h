#pragma once

#include "System/Base/BaseObject.h"
#include "platform/XmlDom.h"

#include <QHash>
#include <QSet>
#include <QString>

// Shared pieces of the XBRL taxonomy code: text and file helpers, the two string compares and the
// numeric-type test.

// Errors of reading taxonomies, export settings and taxonomy projects; the text begins with the
// class and operation that raised it.
VN_DECLARE_EXCEPTION(EXbrlError, Exception);

class IXbrlTaxonomy;

// Base of the model's objects, so the program's owning lists can hold and free them.
class TXbrlBaseObject : public TObject
{
};

// Prefix and local part of a QName, split at the first ":"; without one the prefix is empty.
void SplitQName(const QString& text, QString& prefix, QString& localPart);
// File part and fragment of an href, split at the first "#"; without one the file part is empty
// and the fragment is the whole href.
void SplitHref(const QString& href, QString& filePart, QString& fragment);
// The full path of an href below a folder ("\" read as "/"), or an empty string when the href
// names a web address (any scheme, in any case: nothing is ever fetched) or no existing file.
// Given a root (the folder a package was unpacked into), an href that leads outside it, by ".."
// or a link, raises EXbrlError: a package reads no other file of the disk.
QString ResolveXbrlFile(const QString& href, const QString& folder, const QString& root = QString());
// The key that tells files apart: the canonical path (links and "." resolved) of an existing
// file, else the cleaned absolute path, in lower case, since files are compared without case.
QString XbrlFileKey(const QString& path);
// Whether two paths name the same file.
bool SameXbrlFile(const QString& a, const QString& b);
// The folder of a file with a trailing "/".
QString XbrlFolderOf(const QString& path);
// The value of the first attribute whose local name is the name (prefixes not looked at).
QString GetXbrlAttribute(const vn::XmlNode& element, const QString& localName);
// The first child element whose qualified name or local name is the name.
vn::XmlNode XbrlFindNode(const vn::XmlNode& parent, const QString& name);
// The text of the child element found by that name; empty when there is none.
QString XbrlChildText(const vn::XmlNode& parent, const QString& name);

// The user-locale compare of names, ids and QNames: linguistic order, case-sensitive.
int XbrlLocaleCompare(const QString& a, const QString& b);

// A set of files met by a walk over schema imports, keyed by their file keys.
using TXbrlVisitedSet = QSet<QString>;

// Trace lines of loading (category "vantrel.xbrl", off unless QT_LOGGING_RULES turns it on).
void XbrlTrace(const char* format, const QString& argument);

class TXbrlUtils
{
public:
    // True for the numeric item types (and the three context types), false for the others; an
    // unknown type is looked up as a complex type of the taxonomy (when one is given) whose base
    // decides. Raises EXbrlError "TXbrlUtils.IsTypeNonNumericItem: type "<qname>" not found.".
    static bool IsTypeNonNumericItem(const QString& typeQName, IXbrlTaxonomy* taxonomy);
};
