/*
 * Merges styles into "styles.xml" by building both sides as XML trees and comparing them one style
 * at a time. The style package is first written as office styles into a scratch document, and the
 * office package is opened after that. Each scratch style is then looked up by its key among the
 * package's own styles and is appended, swapped in or left alone. A flag records whether anything
 * differed, and the entry is saved and added back to the zip under that flag.
 */
#include "wordproc/WpStylePackage.h"

#include "System/Base/storage/ZipFile.h"
#include "docgen/Templates.h"
#include "docgen/TkXmlStyleManager.h"
#include "platform/XmlDom.h"

#include <QBuffer>

namespace {

const QString kWpStylesEntry = QStringLiteral("styles.xml");
constexpr qint64 kWpStylesEntryLimit = 1 << 26;

// Office styles are told apart by element ("style:style" or "style:default-style"), family and
// name.
QString WpStyleKey(const vn::XmlNode& element)
{
    // The element name is part of the key because a default style and a named style can share a
    // family. A paragraph style called Title gives "style:style|paragraph|Title".
    return element.Name() + u'|' + element.AttributeValue(QStringLiteral("style:family")) + u'|' +
           element.AttributeValue(QStringLiteral("style:name"));
}

// Returns the first match, or an empty node that callers test with the not operator.
vn::XmlNode WpFindOfficeStyle(const vn::XmlNode& officeStyles, const QString& key)
{
    for (const vn::XmlNode& element : officeStyles.ChildElements()) {
        if (WpStyleKey(element) == key)
            return element;
    }
    return vn::XmlNode();
}

// The package's named styles written as office styles, the default paragraph style as the
// default style, as a compile writes them.
void WpWritePackageStyles(const QString& stylePackageFile, vn::XmlNode target)
{
    TTemplateFile file(stylePackageFile, false);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    file.ExtractFile(QStringLiteral("style.xml"), buffer);
    TTkXMLStyleManager styles(false);
    styles.LoadFromStream(buffer);
    styles.RemoveAutomaticStyles();
    styles.WriteXML(target, false, false, true);
}

} // namespace

void ImportStylePackage(const QString& stylePackageFile, const QString& packageFile)
{
    vn::XmlDocument scratch;
    const vn::XmlNode packageStyles = scratch.CreateDocumentElement(QStringLiteral("office:styles"));
    // Runs before the zip is opened, so a style package that raises leaves the office package
    // unopened.
    WpWritePackageStyles(stylePackageFile, packageStyles);

    const std::unique_ptr<IZipFile> zip = CreateZipFile();
    // Closed on every way out, a failure included.
    const std::unique_ptr<IZipFile, void (*)(IZipFile*)> closer(zip.get(), [](IZipFile* z) { z->Close(); });
    zip->Open(packageFile, false);
    vn::XmlDocument document;
    document.Load(zip->ExtractToBytes(kWpStylesEntry, kWpStylesEntryLimit));
    vn::XmlNode root = document.DocumentElement();
    vn::XmlNode officeStyles = root.ChildElement(QStringLiteral("office:styles"));
    // Inserting before a node needs an existing child, so an empty root gets its section by
    // appending instead.
    if (!officeStyles)
        officeStyles = root.FirstChild() ? root.InsertElementBefore(QStringLiteral("office:styles"), root.FirstChild())
                                         : root.AppendElement(QStringLiteral("office:styles"));

    bool changed = false;
    for (const vn::XmlNode& style : packageStyles.ChildElements()) {
        const vn::XmlNode own = WpFindOfficeStyle(officeStyles, WpStyleKey(style));
        if (!own) {
            officeStyles.AppendCopy(style);
            changed = true;
        } else if (own.ToString() != style.ToString()) {
            // The old style marks the position, so the copy goes in before the old one is removed.
            // Styles therefore keep their order.
            officeStyles.InsertCopyBefore(style, own);
            officeStyles.RemoveChild(own);
            changed = true;
        }
    }
    if (!changed)
        return;
    // Either 8-bit declaration is saved as Windows-1252, and any other declaration as UTF-8.
    const QString declared = document.DeclaredEncoding().toLower();
    const bool eightBit = declared == QLatin1String("iso-8859-1") || declared == QLatin1String("windows-1252");
    QBuffer written;
    written.setData(document.Save(eightBit ? vn::XmlEncoding::Windows1252 : vn::XmlEncoding::Utf8));
    written.open(QIODevice::ReadOnly);
    zip->AddStream(written, kWpStylesEntry);
}
