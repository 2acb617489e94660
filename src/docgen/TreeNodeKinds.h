#pragma once

#include "docgen/TextReader.h"
#include "docgen/TextWriter.h"
#include "docgen/TreeNodeData.h"

#include <cstdint>
#include <functional>

#include <vector>

class TTkXMLAddressManager;
class TTkXMLFieldFormatManager;
class TXbrlValueDefinitionList;

// The managers of a node's stored content made ready to read its text or table: the content's
// automatic styles, special-field addresses and field formats take the place of the managers'
// automatic entries (clearAddresses empties the address list whole, for a list that holds only
// this node's addresses). The load parameters name the managers and the node's picture list,
// which pictures keeps alive while the caller reads.
TTextReader::TLoadParam ReadNodeContentManagers(TTreeNodeData& node, TTkXMLStyleManager* styles,
                                                TTkXMLAddressManager& addresses, bool clearAddresses,
                                                TTkXMLFieldFormatManager* formats,
                                                std::unique_ptr<TTkXMLPictureManager>& pictures);

// The observers of a document's nodes that other documents show as an external source: codes 2
// (a node changed) and 3 (the document is going).
class TDGDExternalNodeNotifier
{
public:
    using TCallback = void (*)(void* data, TDGDExternalNodeNotifier* notifier, int code, TTreeNodeData* node);

    // Every observer, last to first.
    void Notify(int code, TTreeNodeData* node);
    int AddObserver(TCallback callback, void* data);
    void RemoveObserver(TCallback callback, void* data);
    int ObserverCount() const { return int(m_observers.size()); }

private:
    std::vector<std::pair<TCallback, void*>> m_observers;
};

// Nodes that carry page settings ("tkab:defaultpagestyle" in their content): the document and
// the sections.
class TTreeNodePageSettingsData : public TTreeNodeData
{
public:
    using TTreeNodeData::TTreeNodeData;
    TDgdPageSettings PageSettings() const;

    // Centimetres; a missing or empty value gives A4 portrait with margins 1.5, 1.5, 2.5 and 2.
    double GetPageWidth() const;
    double GetPageHeight() const;
    double GetMarginTop() const;
    double GetMarginBottom() const;
    double GetMarginLeft() const;
    double GetMarginRight() const;
    void SetPageWidth(double cm);
    void SetPageHeight(double cm);
    void SetMarginTop(double cm);
    void SetMarginBottom(double cm);
    void SetMarginLeft(double cm);
    void SetMarginRight(double cm);

private:
    double PageLength(const char* attribute, double fallback) const;
    void SetPageLength(const char* attribute, double cm);
};

// Lengths of the node XML: the number with two decimals right-aligned in 15 characters, then
// "cm"; read by dropping the unit, blanks allowed, anything else 0.
QString DgdLengthText(double cm);
double DgdCmToFloat(const QString& text);

// The document itself: the root element "tkab:document" with "tkab:documentdata".
class TTreeNodeDocumentInfoData : public TTreeNodePageSettingsData
{
public:
    static constexpr const char* kFrameClass = "TDocumentInfoFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    TTreeNodeDocumentInfoData(vn::XmlNode element, TDGDStream* stream);
    ~TTreeNodeDocumentInfoData() override;

    TDGDStream* GetStream() const override { return m_stream; }
    void DoNodeChanged(TTreeNodeData* node) override;
    std::unique_ptr<TTkXMLPictureManager> CreatePictureManager(const QString& nodeId) override;
    void DoRestoreFromTemplate(TTreeNodeData* node) override;
    bool CanRestoreNodeFromTemplate(TTreeNodeData* node) override;
    bool IsOutsideSection() const override { return true; }
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;

    TTkXMLFieldFormatManager* FieldFormatManager() const { return m_fieldFormats.get(); }
    // The document-wide formats ("special-field-formats" of the root element) read into
    // `manager` after its automatic formats are dropped.
    void LoadFieldFormats(TTkXMLFieldFormatManager& manager) const;
    // Writes every format of the document's list, the automatic ones dropped first, into the
    // root element's "special-field-formats" (emptied, or added).
    void StoreFieldFormats();
    // The first text or table node in depth-first order, outside header and footer containers.
    TTreeNodeData* FirstContentNode() const;
    TDGDExternalNodeNotifier& Notifiers() { return m_notifiers; }
    QString PreCompileEvent() const;
    QString PostCompileEvent() const;

    // Refills the list from "tkab:documentkinds" and answers it: the same object every time.
    const QStringList& GetDocumentKinds();
    // The setters are used right after the content was emptied: an empty value writes nothing.
    void SetDocumentKinds(const QStringList& kinds);
    QString GetHelpTopic() const;
    void SetHelpTopic(const QString& topic);
    QString GetPreCompileEvent() const { return PreCompileEvent(); }
    void SetPreCompileEvent(const QString& event);
    QString GetPostCompileEvent() const { return PostCompileEvent(); }
    void SetPostCompileEvent(const QString& event);
    QString GetTitle() const { return GetName(); }
    void SetTitle(const QString& title);

    // The document's XBRL value definitions; null when it has none.
    TXbrlValueDefinitionList* GetXbrlValueDefs() const { return m_xbrlValueDefs.get(); }
    std::unique_ptr<TXbrlValueDefinitionList>& XbrlValueDefsSlot() { return m_xbrlValueDefs; }
    // "xbrl-valuedefs" written from the list, or removed when there is none or it is empty.
    void StoreXbrlValueDefs();
    void SetXbrlValueDefs(const TXbrlValueDefinitionList* list);
    void AssignContent(TTreeNodeData* other) override;

private:
    void SetContentText(const QString& name, const QString& value);
    void ReadXbrlValueDefs();

    TDGDStream* m_stream;
    std::unique_ptr<TTkXMLFieldFormatManager> m_fieldFormats;
    TDGDExternalNodeNotifier m_notifiers;
    QStringList m_documentKinds;
    std::unique_ptr<TXbrlValueDefinitionList> m_xbrlValueDefs;
};

// A section: a new page with its own page settings, header and footer.
class TTreeNodeHeadFootGroupData : public TTreeNodePageSettingsData
{
public:
    static constexpr const char* kFrameClass = "THeadFootGroupFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    explicit TTreeNodeHeadFootGroupData(vn::XmlNode element);
    // A new section for the node: the document's last child; for a group, its last child or
    // right after it, as the user answers (message 3001); for a content node, right after it.
    static TTreeNodeHeadFootGroupData* AddNewPageGroup(TTreeNodeData* node);
    // Absent or any value but "0" means the page has one.
    bool GetUseHeader() const;
    void SetUseHeader(bool on);
    bool GetUseFooter() const;
    void SetUseFooter(bool on);
    void AssignContent(TTreeNodeData* other) override;
    bool IsOutsideSection() const override { return false; }
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    void Compile(TPreCompileData& data) override;
};

class TTreeNodeHeaderGroupData : public TTreeNodeData
{
public:
    static constexpr const char* kFrameClass = "THeaderGroupFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    explicit TTreeNodeHeaderGroupData(vn::XmlNode element);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    // Into the header of the last page style, when that page uses one; never into the body.
    void Compile(TPreCompileData& data) override;
    double GetMinHeight() const;
    void SetMinHeight(double cm);
    double GetBottomMargin() const;
    void SetBottomMargin(double cm);
};

class TTreeNodeFooterGroupData : public TTreeNodeData
{
public:
    static constexpr const char* kFrameClass = "TFooterGroupFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    explicit TTreeNodeFooterGroupData(vn::XmlNode element);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    void Compile(TPreCompileData& data) override;
    double GetMinHeight() const;
    void SetMinHeight(double cm);
    double GetTopMargin() const;
    void SetTopMargin(double cm);
};

class TTreeNodeGroupData : public TTreeNodeData
{
public:
    static constexpr const char* kFrameClass = "TGroupFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    explicit TTreeNodeGroupData(vn::XmlNode element);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    // Nothing for a document of an excluded kind; a sum reset first when sums reset here.
    void Compile(TPreCompileData& data) override;
};

class TTreeNodeTOCData : public TTreeNodeData
{
public:
    static constexpr const char* kFrameClass = "TTOCFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    explicit TTreeNodeTOCData(vn::XmlNode element);
    void DropNode(TTreeNodeData* dragged) override;
    // The table's definition goes to the body whatever the node's conditions and kinds say.
    void Compile(TPreCompileData& data) override;
    void RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager* styles) override;

    vn::XmlNode Toc() const { return m_toc; }
    vn::XmlNode Source() const { return m_source; }
    int GetOutlineLevel() const;
    void SetOutlineLevel(int levels);
    bool GetRightAlign() const;
    void SetRightAlign(bool on);
    bool GetShowPageNumbers() const;
    void SetShowPageNumbers(bool on);
    bool GetLeader() const;
    void SetLeader(bool on);
    bool GetUseIndexMarks() const;
    void SetUseIndexMarks(bool on);
    bool GetUseSourceStyles() const;
    void SetUseSourceStyles(bool on);
    // "Normal" for a template without a style; empty when the level has no template.
    QString GetEntryStyle(int level) const;
    void SetEntryStyle(int level, const QString& style);
    QString GetSourceStyle(int level) const;
    void SetSourceStyle(int level, const QString& style);
    void AddLevelTemplate(int level, const QString& style, bool pageNumbers, bool leader, bool rightAlign);

private:
    vn::XmlNode LevelElement(const QString& name, int level) const;
    void ConvertOlderSource();

    vn::XmlNode m_toc;
    vn::XmlNode m_source;
};

class TTreeNodeXMLTableData : public TTreeNodeData
{
public:
    static constexpr const char* kFrameClass = "TXMLTableFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    TTreeNodeXMLTableData(vn::XmlNode element, TDGDStream* stream);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    // The content, then the table bookmark with the actions the node allows.
    void Compile(TPreCompileData& data) override;
    void RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager* styles) override;
    // Before "4" stored again; before "6" start-pb follows "table-start-pg", content as stored.
    void UpgradeFromVersion(const QString& version) override;
    // Copies the closing column into the opening column when the table asks for it.
    void UpdateHook() override;
    void AssignContent(TTreeNodeData* other) override;
    // The content is stored again with the break.
    void SetStartPageBreak(bool on) override { SetStartPageBreakAndRefresh(on); }

    // Bits of the table actions, in this order.
    enum TTableAction : std::uint8_t { taPageBreak = 1, taLineBefore = 2, taLineAfter = 4, taRemoveLine = 8,
                                       taModifyColumns = 16 };
    bool AddActionsEnabled() const;
    void SetAddActions(bool on);
    std::uint8_t GetTableActions() const;
    // Stores the content again through a table without a window.
    void RefreshContent();
    void SetStartPageBreakAndRefresh(bool on);
    // The "Change columns width" dialog on the header or body grid; stored on OK.
    bool ModifyColumns(bool inHeader);
    // Action 1 a row after the bookmark's row, 3 before it, 2 deletes it. A failing action shows
    // its error, leaves the node stored without it and answers false.
    bool ApplyRowAction(std::uint8_t action, const QString& bookmarkName, TTkXMLStyleManager* styles);
};

class TTreeNodeWpToolData : public TTreeNodeData
{
public:
    // Stores a text as the node's content: the five children in order with the styles, addresses
    // and field formats the text uses; write puts the text into the frame element of the
    // parameters. Any failure puts the content back as it was and passes on.
    void StoreContent(TDGDStream* stream, TTkXMLStyleManager* styles, TTkXMLAddressManager& addresses,
                      TTkXMLFieldFormatManager* formats, const std::function<void(const TTextWriter::TSaveParam&)>& write);

public:
    static constexpr const char* kFrameClass = "TWpToolFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    TTreeNodeWpToolData(vn::XmlNode element, TDGDStream* stream);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    // The content, then the node's bookmarks into the compile's list.
    void Compile(TPreCompileData& data) override;
    void RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager* styles) override;
    // Documents before "4" are stored again; before "6" start-pb follows table-start-pg.
    void UpgradeFromVersion(const QString& version) override;
    // The text is stored again, so that its first paragraph carries the break.
    void SetStartPageBreak(bool on) override;
    void RefreshContent();
    // The text read again with the reader's action on the bookmark and stored. A failing action
    // shows its error, leaves the node stored without it and answers false.
    bool ApplyBookmarkAction(std::uint8_t action, const QString& bookmarkName, TTkXMLStyleManager* styles);
};
