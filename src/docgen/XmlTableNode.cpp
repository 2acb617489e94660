// The table node: its stored content is rewritten through a table loaded without a window.

#include "docgen/TreeNodeKinds.h"

#include "System/Base/MessageDialogs.h"
#include "docgen/BookmarkActions.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdCompileData.h"
#include "docgen/DgdStream.h"
#include "docgen/RichTextRemap.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/XmlTableContent.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QTextDocument>

namespace {

// The position of a code is its bit number in the mask that GetTableActions builds, so reordering
// this list changes which action a stored code switches on.
const char* const kTableActionCodes[] = {"npb", "alb", "ala", "dl", "mc"};
const QChar kTableActionEnd(0xA7);

QStringList TableDocumentKinds(TTreeNodeData& node)
{
    auto* root = dynamic_cast<TTreeNodeDocumentInfoData*>(node.GetRoot());
    return root ? root->GetDocumentKinds() : QStringList();
}

// A table without a window over the node, with the document's managers.
void AttachTransientTable(TXMLTableContent& table, TTreeNodeXMLTableData& node, TTkXMLStyleManager* styles)
{
    // A style manager passed in wins over the one of the stream; with neither a passed manager nor
    // a stream, the table gets null.
    TDGDStream* stream = node.GetStream();
    table.Attach(&node, TableDocumentKinds(node), 0, TXMLTableContent::amTransient, stream,
                 node.GetFieldFormatManager(), styles ? styles : (stream ? stream->StyleManager() : nullptr));
}

// Rewrites the field addresses of one grid in place: column conditions, cell texts, row conditions
// and loop addresses. Each column must hold a cell for every row of the grid, as the cells are
// indexed by row without a check.
void TableMapCells(TXMLTable& table, TXMLGridData& grid, TTkXmlAddressConverter& converter, ITkXmlAddressMapping& mapping,
                   unsigned nodeFlags)
{
    for (auto& column : grid.Columns)
        column->Condition = mapping.MapFieldTextAddresses(nodeFlags, column->Condition);
    for (int r = 0; r < grid.RowCount(); ++r) {
        TRowSection& section = grid.Rows[size_t(r)];
        // Must be read before the loop address is rewritten at the end of the pass, since the kind
        // is worked out from the old address.
        const int loopKind = mapping.GetLoopKind(section.LoopAddress);
        // A loop of kind 3 adds bit 3, so node flags of 1 become 9 for the cells and the condition
        // of this row. Kind 0 or below adds nothing.
        const unsigned flags = nodeFlags | (loopKind > 0 ? (1u << loopKind) : 0u);
        for (auto& column : grid.Columns) {
            TXMLCell& cell = *column->Cells[size_t(r)];
            QTextDocument document;
            table.LoadCellText(cell, document);
            RemapRichTextFieldAddresses(document, converter, flags);
            table.StoreCellText(cell, document);
        }
        section.Condition = mapping.MapFieldTextAddresses(flags, section.Condition);
        // Mapped with the node flags alone, without the bit that its own loop adds for the
        // contents of the row.
        section.LoopAddress = mapping.MapFieldTextAddresses(nodeFlags, section.LoopAddress);
    }
}

// The bookmark actions reach table nodes through this.
class TableBookmarkOperations : public IBookmarkNodeOperations
{
public:
    bool ApplyTableLineAction(TTreeNodeData& node, TTkXMLStyleManager* styles, const QString& bookmarkName,
                              std::uint8_t action) override
    {
        auto* table = dynamic_cast<TTreeNodeXMLTableData*>(&node);
        return table && table->ApplyRowAction(action, bookmarkName, styles);
    }
    bool ModifyTableColumns(TTreeNodeData& node, bool header) override
    {
        auto* table = dynamic_cast<TTreeNodeXMLTableData*>(&node);
        return table && table->ModifyColumns(header);
    }
};

} // namespace

void RegisterTableNodeOperations()
{
    // As a function static the object outlives this call, which the registered pointer needs.
    static TableBookmarkOperations operations;
    SetBookmarkNodeOperations(&operations);
}

void UnregisterTableNodeOperations()
{
    SetBookmarkNodeOperations(nullptr);
}

void TTreeNodeXMLTableData::Compile(TPreCompileData& data)
{
    CompileContent(data);
    const vn::XmlNode bookmarkElement = Content().ChildElement(QStringLiteral("bookmarks"));
    if (!data.Bookmarks || !bookmarkElement)
        return;
    std::vector<TBookmark*> read;
    data.Bookmarks->ReadXML(bookmarkElement, data.Stream, &read, GetFullId());
    if (read.empty())
        return;
    // Only the first bookmark read gets the actions; further ones in the element stay without
    // them.
    TBookmark* bookmark = read.front();
    if (!AddActionsEnabled()) {
        bookmark->AddAction(std::make_unique<TModifyColumnsBookmarkAction>(bookmark));
        return;
    }
    const std::uint8_t actions = GetTableActions();
    if (actions & taPageBreak)
        bookmark->AddAction(std::make_unique<TInsertPageBreakBookmarkAction>(GetStartPageBreak(), bookmark));
    if (actions & taLineBefore)
        bookmark->AddAction(std::make_unique<TAddEmptyLineBookmarkAction>(true, bookmark));
    if (actions & taLineAfter)
        bookmark->AddAction(std::make_unique<TAddEmptyLineBookmarkAction>(false, bookmark));
    if (actions & taRemoveLine)
        bookmark->AddAction(std::make_unique<TRemoveLineBookmarkAction>(bookmark));
    if (actions & taModifyColumns)
        bookmark->AddAction(std::make_unique<TModifyColumnsBookmarkAction>(bookmark));
}

void TTreeNodeXMLTableData::RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager* styles)
{
    // This step runs for any mapping. The grids below are rewritten only when the mapping is also
    // a converter, which the rich text of the cells needs.
    const unsigned flags = RemapConditionAddresses(mapping);
    auto* converter = dynamic_cast<TTkXmlAddressConverter*>(&mapping);
    if (!converter)
        return;
    TXMLTableContent table;
    AttachTransientTable(table, *this, styles);
    for (int g = 0; g < table.Table().HeaderGridCount(); ++g)
        TableMapCells(table.Table(), table.Table().HeaderGrid(g), *converter, mapping, flags);
    TableMapCells(table.Table(), table.Table().BodyGrid(), *converter, mapping, flags);
    table.SaveNode();
}

void TTreeNodeXMLTableData::UpgradeFromVersion(const QString& version)
{
    // The two steps add up: content from version 3 is both refreshed and given its page break
    // flag, while version 5 gets the flag alone.
    if (CompareDgdVersion(version, QStringLiteral("4")) < 0)
        RefreshContent();
    if (CompareDgdVersion(version, QStringLiteral("6")) < 0)
        TTreeNodeData::SetStartPageBreak(Element().AttributeValue(QStringLiteral("table-start-pg")) == QLatin1String("1"));
    TTreeNodeData::UpgradeFromVersion(version);
}

void TTreeNodeXMLTableData::UpdateHook()
{
    const vn::XmlNode guide = Element().ChildElement(QStringLiteral("guide-data"));
    if (guide && guide.AttributeValue(QStringLiteral("needYearConvert")) == QLatin1String("true")) {
        TXMLTableContent table;
        AttachTransientTable(table, *this, nullptr);
        table.Table().ConvertYear();
        table.SaveNode();
    }
    TTreeNodeData::UpdateHook();
}

void TTreeNodeXMLTableData::AssignContent(TTreeNodeData* other)
{
    TTreeNodeData::AssignContent(other);
    if (auto* table = dynamic_cast<TTreeNodeXMLTableData*>(other))
        SetAddActions(table->AddActionsEnabled());
}

bool TTreeNodeXMLTableData::AddActionsEnabled() const
{
    return Element().AttributeValue(QStringLiteral("add-actions")) == QLatin1String("1");
}

void TTreeNodeXMLTableData::SetAddActions(bool on)
{
    Element().SetAttribute(QStringLiteral("add-actions"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

// A missing attribute enables five actions, whereas an empty one enables none. Otherwise the codes
// found are gathered: npb and dl, each followed by the end sign, set bits 0 and 3 and give 9.
std::uint8_t TTreeNodeXMLTableData::GetTableActions() const
{
    if (!Element().HasAttribute(QStringLiteral("table-actions")))
        return taPageBreak | taLineBefore | taLineAfter | taRemoveLine | taModifyColumns;
    const QString value = Element().AttributeValue(QStringLiteral("table-actions"));
    std::uint8_t actions = 0;
    for (int bit = 0; bit < 5; ++bit) {
        // The end sign is part of the search, so a code cannot match merely as the beginning of a
        // longer one.
        if (value.contains(QLatin1String(kTableActionCodes[bit]) + kTableActionEnd))
            actions |= std::uint8_t(1u << bit);
    }
    return actions;
}

void TTreeNodeXMLTableData::RefreshContent()
{
    // Loading and saving with no change in between makes the table write its content anew from the
    // node.
    TXMLTableContent table;
    AttachTransientTable(table, *this, nullptr);
    table.SaveNode();
}

void TTreeNodeXMLTableData::SetStartPageBreakAndRefresh(bool on)
{
    TTreeNodeData::SetStartPageBreak(on);
    RefreshContent();
}

bool TTreeNodeXMLTableData::ModifyColumns(bool inHeader)
{
    const TXmlTableColumnsDialog& dialog = GetXmlTableColumnsDialog();
    if (!dialog)
        return false;
    TXMLTableContent table;
    AttachTransientTable(table, *this, nullptr);
    // The dialog edits the loaded table object, not the node; the node gets the result only
    // through SaveNode.
    const bool ok = dialog(table.Table(), inHeader);
    table.SaveNode();
    return ok;
}

bool TTreeNodeXMLTableData::ApplyRowAction(std::uint8_t action, const QString& bookmarkName, TTkXMLStyleManager* styles)
{
    int row = 0;
    int column = 0;
    bool header = false;
    try {
        // A name that cannot be parsed, whether reported by false or by a conversion error, ends
        // the call before the table is loaded.
        if (!ParseBookmarkName(bookmarkName, row, column, header))
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    try {
        TXMLTableContent table;
        AttachTransientTable(table, *this, styles);
        // With bookmark row 4, action 1 inserts at index 5, action 3 inserts at index 4 and action
        // 2 deletes index 4. Another action leaves without saving, so the node stays as it was.
        if (action == 1)
            table.Table().InsertRow(row + 1, header);
        else if (action == 3)
            table.Table().InsertRow(row, header);
        else if (action == 2)
            table.Table().DeleteRow(row, header);
        else
            return false;
        table.SaveNode();
        return true;
    } catch (const Exception& error) {
        // The node is stored again without the action, and the user learns why nothing changed.
        vn::LogCaughtError(QStringLiteral("TTreeNodeXMLTableData.ApplyRowAction"));
        // The table of the failed attempt is already destroyed, so a new one is loaded from the
        // node. The inner try keeps a second failure from suppressing the message about the first.
        try {
            TXMLTableContent table;
            AttachTransientTable(table, *this, styles);
            table.SaveNode();
        } catch (const Exception&) {
            vn::LogCaughtError(QStringLiteral("TTreeNodeXMLTableData.ApplyRowAction"));
        }
        if (IMessageDialogs* dialogs = GetMessageDialogs()) {
            bool ticked = false;
            dialogs->MessageDialog(TZOLMessageKind::Error, QString(), error.Message(), QString(), ticked, false, QString());
        }
        return false;
    }
}
