// The styles document of a style set ("tkab:styles"), the style elements inside node content and
// compiled documents, and the default font of an office-format document.

#include "docgen/TkXmlStyleManager.h"

#include "docgen/DgdNamespaces.h"

#include "System/Base/storage/ZipFile.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>

namespace {

const char* const kTkabNamespace = vn::docgen::kTkabNamespaceUri;
const char* const kStyleNamespace = "http://openoffice.org/2000/style";
const char* const kFoNamespace = "http://www.w3.org/1999/XSL/Format";

} // namespace

void TTkXMLStyleManager::SortByLevel()
{
    for (const auto& style : m_styles) {
        int level = 0;
        for (const TXMLStyle* parent = style->m_parent; parent; parent = parent->m_parent)
            ++level;
        style->m_level = level;
    }
    // Stable, so that styles of one level keep their order and the text comes out the same.
    std::stable_sort(m_styles.begin(), m_styles.end(),
                     [](const auto& a, const auto& b) { return a->m_level < b->m_level; });
}

void TTkXMLStyleManager::WriteXML(vn::XmlNode element, bool automaticOnly, bool defaultNames,
                                  bool defaultStyle)
{
    SortByLevel();
    if (defaultNames) {
        element.SetAttribute(QStringLiteral("tkab:defaultstyle"), m_defaultStyleName);
        element.SetAttribute(QStringLiteral("tkab:defaultcellstyle"), m_defaultCellStyleName);
    }
    for (const auto& style : m_styles) {
        if (!automaticOnly || IsAutomaticStyleName(style->Name()))
            style->WriteXML(element, defaultStyle);
    }
}

void TTkXMLStyleManager::SaveToStream(QIODevice& stream)
{
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("tkab:styles"));
    root.SetAttribute(QStringLiteral("xmlns:tkab"), QLatin1String(kTkabNamespace));
    root.SetAttribute(QStringLiteral("xmlns:style"), QLatin1String(kStyleNamespace));
    root.SetAttribute(QStringLiteral("xmlns:fo"), QLatin1String(kFoNamespace));
    RemoveAutomaticStyles();
    WriteXML(root, false, true, false);
    const QByteArray bytes = document.Save(vn::XmlEncoding::Utf8, true);
    if (stream.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("TTkXMLStyleManager.SaveToStream: %1").arg(stream.errorString()));
}

void TTkXMLStyleManager::LoadFromStream(QIODevice& stream)
{
    vn::XmlDocument document;
    document.Load(stream.readAll());
    ReadXML(document.DocumentElement(), false);
}

void TTkXMLStyleManager::ReadXML(const vn::XmlNode& element, bool merge)
{
    m_readRenames.clear();
    if (!element.HasAttribute(QStringLiteral("tkab:defaultstyle")))
        CreateDefaultParagraphStyle();
    else if (const QString name = element.AttributeValue(QStringLiteral("tkab:defaultstyle")); !name.isEmpty())
        m_defaultStyleName = name;
    if (!element.HasAttribute(QStringLiteral("tkab:defaultcellstyle")))
        CreateDefaultCellStyle();
    else if (const QString name = element.AttributeValue(QStringLiteral("tkab:defaultcellstyle")); !name.isEmpty())
        m_defaultCellStyleName = name;

    for (const vn::XmlNode& child : element.ChildElements(QStringLiteral("style:style"))) {
        QString name;
        std::unique_ptr<TXMLStyle> style = CreateStyleFromXML(child, name);
        if (!style)
            continue;
        if (merge)
            ReadStyleMerging(std::move(style), name);
        else
            ReadStyleAsIs(std::move(style), name);
    }
    ResolveParents();
}

void TTkXMLStyleManager::ReadStyleAsIs(std::unique_ptr<TXMLStyle> style, const QString& readName)
{
    AddStyle(readName, std::move(style));
    const QString prefix = QStringLiteral("___") + m_autoPrefix;
    if (readName.startsWith(prefix))
        m_autoCounter = vn::docgen::FollowAutoCounter(m_autoCounter, readName.mid(prefix.size()));
}

void TTkXMLStyleManager::ReadStyleMerging(std::unique_ptr<TXMLStyle> style, const QString& readName)
{
    // Parents are written before their children, so a parent that this read renamed is known
    // already; the child follows it to its new name instead of to a stranger of the old one.
    style->m_parentName = MapReadName(style->m_parentName);
    // Linked for the comparison only; ResolveParents links it properly once it is added. The
    // properties equal to the parent's become inherited first, as they are in the listed styles
    // (a style read from XML sets its page breaks itself, even where the parent has the same).
    style->m_parent = FindStyle(style->m_parentName);
    style->ParentChanged(style->m_parent, false);
    QString name = FindEqualStyle(*style);
    if (name.isEmpty())
        name = AddStyle(QString(), std::move(style));
    if (name != readName)
        m_readRenames.emplace_back(readName, name);
}

std::unique_ptr<TXMLStyle> TTkXMLStyleManager::CreateStyleFromXML(const vn::XmlNode& element, QString& name)
{
    name = element.AttributeValue(QStringLiteral("style:name"));
    const QString family = element.AttributeValue(QStringLiteral("style:family"));
    const QString parentName = element.AttributeValue(QStringLiteral("style:parent-style-name"));
    std::unique_ptr<TXMLStyle> style;
    if (family == QLatin1String("text")) {
        style = std::make_unique<TXMLFontStyle>(name, parentName);
    } else if (family == QLatin1String("paragraph")) {
        auto paragraph = std::make_unique<TXMLParagraphStyle>(name, parentName);
        paragraph->SetNextStyleName(element.AttributeValue(QStringLiteral("style:next-style-name")));
        style = std::move(paragraph);
    } else if (family == QLatin1String("table")) {
        style = std::make_unique<TXMLTableStyle>(name, parentName);
    } else if (family == QLatin1String("table-column")) {
        style = std::make_unique<TXMLColumnStyle>(name, parentName);
    } else if (family == QLatin1String("table-cell")) {
        style = std::make_unique<TXMLCellStyle>(name, parentName);
    } else if (family == QLatin1String("graphics")) {
        style = std::make_unique<TXMLGraphicStyle>(name, parentName);
    } else {
        return nullptr;
    }
    // Written for paragraphs and tables that start a page; read back so that it survives a save.
    style->SetMasterPageName(element.AttributeValue(QStringLiteral("style:master-page-name")));
    for (const vn::XmlNode& child : element.ChildElements())
        style->ReadXMLElement(child, child.Name());
    return style;
}

void SetDocumentDefaultFont(const QString& fontName, const QString& fileName)
{
    if (fontName.trimmed().isEmpty())
        return;
    const std::unique_ptr<IZipFile> zip = CreateZipFile();
    // Closed on every way out, a failure included.
    const std::unique_ptr<IZipFile, void (*)(IZipFile*)> closer(zip.get(), [](IZipFile* z) { z->Close(); });
    zip->Open(fileName, false);
    QBuffer entry;
    entry.open(QIODevice::WriteOnly);
    zip->ExtractToStream(entry, QStringLiteral("styles.xml"));
    vn::XmlDocument document;
    document.Load(entry.data());

    bool changed = false;
    const vn::XmlNode styles = document.DocumentElement().ChildElement(QStringLiteral("office:styles"));
    for (const vn::XmlNode& defaultStyle : styles.ChildElements(QStringLiteral("style:default-style"))) {
        vn::XmlNode properties = defaultStyle.ChildElement(QStringLiteral("style:properties"));
        if (properties.IsNull())
            continue;
        properties.SetAttribute(QStringLiteral("style:font-style-name"), fontName);
        changed = true;
    }
    if (!changed)
        return;
    const QString declared = document.DeclaredEncoding().toLower();
    const bool eightBit = declared == QLatin1String("iso-8859-1") || declared == QLatin1String("windows-1252");
    QBuffer written;
    written.setData(document.Save(eightBit ? vn::XmlEncoding::Windows1252 : vn::XmlEncoding::Utf8));
    written.open(QIODevice::ReadOnly);
    zip->AddStream(written, QStringLiteral("styles.xml"));
}
