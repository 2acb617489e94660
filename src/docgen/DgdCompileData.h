#pragma once

#include "docgen/XmlTableStyles.h"
#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ITkXmlAddressManager;
class TBookmarkManager;
class TDGDStream;
class TTkXMLFieldFormatManager;
class TTkXMLStyleManager;

// One section met while compiling; its page master belongs to the compile's page styles.
struct TPreCompilePageStyle
{
    QString MasterPageName;
    TXMLPageMasterStyle* PageMaster = nullptr;
    vn::XmlNode Header;
    vn::XmlNode Footer;
};

// What the nodes of a document share while it compiles (TDGDStream::Compile owns it).
struct TPreCompileData
{
    TDGDStream* Stream = nullptr;
    TTkXMLFieldFormatManager* FieldFormats = nullptr;
    std::unique_ptr<TXMLPageMasterStyle> DefaultPageStyle;
    std::vector<TPreCompilePageStyle> PageStyles;
    bool PageStylePending = false;
    bool AtDocumentStart = true;
    ITkXmlAddressManager* Addresses = nullptr;
    vn::XmlDocument* ContentDocument = nullptr;
    TTkXMLStyleManager* ContentStyles = nullptr;
    vn::XmlNode Body;
    vn::XmlDocument* StylesDocument = nullptr;
    TTkXMLStyleManager* PageStylesStyles = nullptr;
    QStringList PictureFiles;
    vn::XmlDocument* OutputDocument = nullptr;
    TTkXMLStyleManager* OutputStyles = nullptr;
    vn::XmlNode OutputParent;
    TBookmarkManager* Bookmarks = nullptr;
    // Holds the headers and footers of the page styles until the master pages are written.
    vn::XmlDocument PageParts;
};
