/*
 * Connects the document generator's data side to its windows at startup: each node class's frame
 * key is paired with the function that creates its editor frame. A node can then have its frame
 * opened by key, without the data code knowing the widget classes. The busy cursor hooks, the
 * column dialog and the builder view are hooked up in the same call.
 */
#include "docgen/ui/DocgenUiLibrary.h"

#include "System/Base/ui/ScreenCursor.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/NodeFrameRegistry.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/DocumentBuilderView.h"
#include "docgen/ui/DocumentInfoFrame.h"
#include "docgen/ui/GroupFrames.h"
#include "docgen/ui/SourcedGroupFrames.h"
#include "docgen/ui/TocFrame.h"
#include "docgen/ui/WpToolFrame.h"
#include "docgen/ui/XmlTableFrame.h"
#include "docgen/xbrl/XbrlProject.h"

void RegisterDocgenUi()
{
    // Loading a taxonomy or its export settings can take a while; the hourglass shows it.
    SetXbrlBusyCursorHooks([] { PushScreenCursor(Qt::WaitCursor); }, [] { PopScreenCursor(); });
    // The key comes from the node class's own constant, so a renamed key stays in step with its
    // creator.
    RegisterNodeFrame(QLatin1String(TTreeNodeDocumentInfoData::kFrameClass), CreateDocumentInfoFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeGroupData::kFrameClass), CreateGroupFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeHeadFootGroupData::kFrameClass), CreateHeadFootGroupFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeHeaderGroupData::kFrameClass), CreateHeaderGroupFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeFooterGroupData::kFrameClass), CreateFooterGroupFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeExternalGroupData::kFrameClass), CreateExternalGroupFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeImportGroupData::kFrameClass), CreateImportGroupFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeTOCData::kFrameClass), CreateTocFrame);
    RegisterNodeFrame(QLatin1String(TTreeNodeWpToolData::kFrameClass), CreateWpToolFrame);
    RegisterWpToolFrameHost();
    RegisterNodeFrame(QLatin1String(TTreeNodeXMLTableData::kFrameClass), CreateXmlTableFrame);
    RegisterXmlTableColumnsDialog();
    RegisterDocumentBuilderView();
}
