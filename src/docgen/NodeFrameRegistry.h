#pragma once

#include <QString>
#include <functional>

class QWidget;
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
