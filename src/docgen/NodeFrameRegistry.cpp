/*
 * Creates node frames by class name through registered maker functions, and keeps one shared
 * pointer to the text frame host, which is not owned here.
 */
#include "docgen/NodeFrameRegistry.h"

#include <map>

namespace {

std::map<QString, TNodeFrameMaker>& NodeFrameMakers()
{
    // Built on first use, so makers can register even during static initialisation.
    static std::map<QString, TNodeFrameMaker> makers;
    return makers;
}

ITextNodeFrameHost*& TextNodeFrameHostSlot()
{
    static ITextNodeFrameHost* host = nullptr;
    return host;
}

} // namespace

void SetTextNodeFrameHost(ITextNodeFrameHost* host)
{
    TextNodeFrameHostSlot() = host;
}

ITextNodeFrameHost* GetTextNodeFrameHost()
{
    return TextNodeFrameHostSlot();
}

void RegisterNodeFrame(const QString& frameClass, TNodeFrameMaker maker)
{
    // Registering a name again replaces its earlier maker.
    NodeFrameMakers()[frameClass] = std::move(maker);
}

void UnregisterNodeFrame(const QString& frameClass)
{
    NodeFrameMakers().erase(frameClass);
}

TIdBaseFrame* CreateRegisteredNodeFrame(const QString& frameClass, TTreeNodeData& node, QWidget* owner,
                                        const TFrameParameters& parameters)
{
    const auto& makers = NodeFrameMakers();
    const auto it = makers.find(frameClass);
    // An unregistered class gives null, which callers must expect.
    return it == makers.end() ? nullptr : it->second(node, owner, parameters);
}
