// The text node: its text is rewritten through its editing frame, which the user-interface
// library hosts.

#include "docgen/TreeNodeKinds.h"

#include "System/Base/MessageDialogs.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdCompileData.h"
#include "docgen/DgdStream.h"
#include "docgen/NodeFrameRegistry.h"
#include "docgen/TextReader.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlAddresses.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "platform/Exception.h"
#include "platform/Log.h"

// The bookmarks are read under the node's full id, the same id that StoreContent gives the writer
// as BookmarkNodeId, so the two must stay in step.
void TTreeNodeWpToolData::Compile(TPreCompileData& data)
{
    CompileContent(data);
    const vn::XmlNode bookmarks = Content().ChildElement(QStringLiteral("bookmarks"));
    if (data.Bookmarks && bookmarks)
        data.Bookmarks->ReadXML(bookmarks, data.Stream, nullptr, GetFullId());
}

// The first call yields the loop flags that the host needs for the text, so it has to come first.
// Without a host only that first step takes place.
void TTreeNodeWpToolData::RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager* styles)
{
    const unsigned loopFlags = RemapConditionAddresses(mapping);
    if (ITextNodeFrameHost* host = GetTextNodeFrameHost())
        host->RemapTextNode(*this, styles, mapping, loopFlags);
}

void TTreeNodeWpToolData::UpgradeFromVersion(const QString& version)
{
    // The steps run from the oldest format to the newest, and a negative comparison means an older
    // document. Version 3 passes through both steps, version 4 only through the second, and
    // version 6 through neither; the base class upgrade follows in each case.
    if (CompareDgdVersion(version, QStringLiteral("4")) < 0)
        RefreshContent();
    if (CompareDgdVersion(version, QStringLiteral("6")) < 0) {
        const bool startPb = Element().AttributeValue(QStringLiteral("table-start-pg")) == QLatin1String("1");
        // The base method is called directly because this class's own SetStartPageBreak would
        // rewrite the text even when the flag is off.
        TTreeNodeData::SetStartPageBreak(startPb);
        if (startPb)
            RefreshContent();
    }
    TTreeNodeData::UpgradeFromVersion(version);
}

void TTreeNodeWpToolData::SetStartPageBreak(bool on)
{
    TTreeNodeData::SetStartPageBreak(on);
    // The flag is set before the rewrite, so the host works on a node that already holds the new
    // value.
    RefreshContent();
}

// Has the host rewrite the text with no bookmark name and no action. Nothing happens without a
// host, and a node without a stream passes null for the styles.
void TTreeNodeWpToolData::RefreshContent()
{
    ITextNodeFrameHost* host = GetTextNodeFrameHost();
    const TDGDStream* stream = GetStream();
    if (host)
        host->RewriteTextNode(*this, stream ? stream->StyleManager() : nullptr, QString(), TTextReader::baNone);
}

bool TTreeNodeWpToolData::ApplyBookmarkAction(std::uint8_t action, const QString& bookmarkName,
                                              TTkXMLStyleManager* styles)
{
    ITextNodeFrameHost* host = GetTextNodeFrameHost();
    if (!host)
        return false;
    // Only errors derived from Exception turn into a false result; anything else passes on to the
    // caller.
    try {
        host->RewriteTextNode(*this, styles, bookmarkName, action);
        return true;
    } catch (const Exception& error) {
        // The node is stored again without the action, and the user learns why nothing changed.
        vn::LogCaughtError(QStringLiteral("TTreeNodeWpToolData.ApplyBookmarkAction"));
        try {
            host->RewriteTextNode(*this, styles, QString(), TTextReader::baNone);
        } catch (const Exception&) {
            // A text that cannot be stored at all keeps what it held; the message says why.
            vn::LogCaughtError(QStringLiteral("TTreeNodeWpToolData.ApplyBookmarkAction"));
        }
        // The message shows the first failure; one from the second rewrite is only logged.
        if (IMessageDialogs* dialogs = GetMessageDialogs()) {
            bool ticked = false;
            dialogs->MessageDialog(TZOLMessageKind::Error, QString(), error.Message(), QString(), ticked, false, QString());
        }
        return false;
    }
}

// Prepares the managers for reading one node's text: automatic entries left from another node are
// dropped before this node's own are read, so the two cannot mix. Styles and formats may be null
// and are then skipped. The result only borrows its pointers, so the managers must outlive it.
TTextReader::TLoadParam ReadNodeContentManagers(TTreeNodeData& node, TTkXMLStyleManager* styles,
                                                TTkXMLAddressManager& addresses, bool clearAddresses,
                                                TTkXMLFieldFormatManager* formats,
                                                std::unique_ptr<TTkXMLPictureManager>& pictures)
{
    const vn::XmlNode content = node.Content();
    if (styles)
        styles->RemoveAutomaticStyles();
    if (const vn::XmlNode automatic = content.ChildElement(QStringLiteral("office:automatic-styles")); automatic && styles)
        styles->ReadXML(automatic, true);
    // Clear empties the whole list, while the other branch drops only the automatic addresses and
    // keeps the rest for the caller.
    if (clearAddresses)
        addresses.Clear();
    else
        addresses.RemoveAutoAddresses();
    if (const vn::XmlNode special = content.ChildElement(QStringLiteral("special-field-addresses")))
        addresses.ReadXML(special, true);
    if (formats) {
        formats->RemoveAutoFormats();
        if (const vn::XmlNode special = content.ChildElement(QStringLiteral("special-field-formats")))
            formats->ReadXML(special, true);
    }
    // The caller owns the picture manager through this reference. Assigning it destroys the
    // manager held before, so parameters from an earlier call with the same pointer must no longer
    // be used.
    pictures = node.GetPictureManager();
    TTextReader::TLoadParam params;
    params.StyleList = styles;
    params.AddressList = &addresses;
    params.FormatList = formats;
    params.PictureList = pictures.get();
    return params;
}

// Rebuilds the node's content in place. The write callback puts the text into the last of five new
// child elements and may add to the managers on the way; the managers are then written into the
// other four. The callback must therefore run before any WriteXML, or its additions would be left
// out.
void TTreeNodeWpToolData::StoreContent(TDGDStream* stream, TTkXMLStyleManager* styles, TTkXMLAddressManager& addresses,
                                       TTkXMLFieldFormatManager* formats,
                                       const std::function<void(const TTextWriter::TSaveParam&)>& write)
{
    // The order fixes the indexes used below: parts[0] takes the bookmarks, parts[3] the automatic
    // styles and parts[4] the text. Moving a name means changing those indexes too.
    static const char* const children[5] = {"bookmarks", "special-field-addresses", "special-field-formats",
                                            "office:automatic-styles", "tkab:text-frame"};
    vn::XmlNode content = Content();
    TBookmarkManager bookmarks(CreateNodeId());
    // What the node held comes back when any step fails.
    vn::XmlDocument kept;
    kept.CreateDocumentElement(QStringLiteral("kept"));
    // Full copies are needed, because the content is emptied before the new text exists.
    for (const vn::XmlNode& child : content.ChildElements())
        kept.DocumentElement().AppendCopy(child);
    try {
        content.RemoveChildren();
        // Automatic entries still held from another node would otherwise be written into this one.
        if (styles)
            styles->RemoveAutomaticStyles();
        addresses.RemoveAutoAddresses();
        if (formats)
            formats->RemoveAutoFormats();
        // All five elements are created up front, so they stand in a fixed order and are present
        // even when one stays empty.
        vn::XmlNode parts[5];
        for (int i = 0; i < 5; ++i)
            parts[i] = content.AppendElement(QLatin1String(children[i]));
        std::unique_ptr<TTkXMLPictureManager> pictures = GetPictureManager();
        TTextWriter::TSaveParam params;
        params.Node = parts[4];
        params.StyleList = styles;
        params.AddressList = &addresses;
        params.FormatList = formats;
        params.PictureList = pictures.get();
        params.BookmarkList = &bookmarks;
        params.BookmarkNodeId = GetFullId();
        params.BookmarkStream = stream;
        write(params);
        // This gets the picture manager the text was written with, so it has to follow the
        // callback.
        if (stream && pictures)
            stream->PurgeNodePictures(*pictures);
        if (styles) {
            // Each manager is written first and then stripped of its automatic entries, so a
            // shared manager does not carry them into the next node.
            styles->WriteXML(parts[3], true, false, false);
            styles->RemoveAutomaticStyles();
        }
        addresses.WriteXML(parts[1]);
        addresses.RemoveAutoAddresses();
        if (formats) {
            formats->WriteXML(parts[2], true);
            formats->RemoveAutoFormats();
        }
        bookmarks.WriteXML(parts[0]);
    } catch (...) {
        // Partly written children go first, so the restored ones do not end up beside them. Only
        // the XML is put back: automatic entries added to the managers remain until the next read
        // or store removes them.
        content.RemoveChildren();
        for (const vn::XmlNode& child : kept.DocumentElement().ChildElements())
            content.AppendCopy(child);
        throw;
    }
}
