#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class ITkXmlAddressMapping;
class QWidget;
class TTkXMLStyleManager;
class TTreeNodeWpToolData;
class TIdBaseFrame;
class TTreeNodeData;
struct TFrameParameters;

// The editing frames are widgets, which this library does not build: the user-interface library
// registers a maker per frame class at start-up, and each node kind asks for its frame class by
// name. Without a registered maker a node has no frame.
using TNodeFrameMaker = std::function<TIdBaseFrame*(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)>;

void RegisterNodeFrame(const QString& frameClass, TNodeFrameMaker maker);
void UnregisterNodeFrame(const QString& frameClass);
// The frame of that class for the node, loaded and owned by owner; null without a maker.
TIdBaseFrame* CreateRegisteredNodeFrame(const QString& frameClass, TTreeNodeData& node, QWidget* owner,
                                        const TFrameParameters& parameters);

// Rewriting a text node's stored text takes its editing frame, loaded without being shown and
// saved; the user-interface library installs the host that does it.
class ITextNodeFrameHost
{
public:
    virtual ~ITextNodeFrameHost() = default;
    // Loads the node with the reader's bookmark action on the named bookmark (none: as stored)
    // and saves it.
    virtual void RewriteTextNode(TTreeNodeWpToolData& node, TTkXMLStyleManager* styles, const QString& bookmarkName,
                                 std::uint8_t action) = 0;
    // Loads the node, maps every address of its text and saves it; loopFlags are the loop kinds
    // the node itself lies in.
    virtual void RemapTextNode(TTreeNodeWpToolData& node, TTkXMLStyleManager* styles, ITkXmlAddressMapping& mapping,
                               unsigned loopFlags) = 0;
};

void SetTextNodeFrameHost(ITextNodeFrameHost* host);
ITextNodeFrameHost* GetTextNodeFrameHost();
