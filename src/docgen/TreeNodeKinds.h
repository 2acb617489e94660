#pragma once

#include "docgen/TreeNodeData.h"

#include <vector>

class TTkXMLFieldFormatManager;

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
};

// The document itself: the root element "tkab:document" with "tkab:documentdata".
class TTreeNodeDocumentInfoData : public TTreeNodePageSettingsData
{
public:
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
    TDGDExternalNodeNotifier& Notifiers() { return m_notifiers; }
    QString PreCompileEvent() const;
    QString PostCompileEvent() const;

private:
    TDGDStream* m_stream;
    std::unique_ptr<TTkXMLFieldFormatManager> m_fieldFormats;
    TDGDExternalNodeNotifier m_notifiers;
};

// A section: a new page with its own page settings, header and footer.
class TTreeNodeHeadFootGroupData : public TTreeNodePageSettingsData
{
public:
    explicit TTreeNodeHeadFootGroupData(vn::XmlNode element);
    bool IsOutsideSection() const override { return false; }
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    void Compile(TPreCompileData& data) override;
};

class TTreeNodeHeaderGroupData : public TTreeNodeData
{
public:
    explicit TTreeNodeHeaderGroupData(vn::XmlNode element);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    // The page's header and footer content is made by the section's page style; until that is
    // built they produce nothing, so that it never lands in the body.
    void Compile(TPreCompileData&) override {}
};

class TTreeNodeFooterGroupData : public TTreeNodeData
{
public:
    explicit TTreeNodeFooterGroupData(vn::XmlNode element);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    // The page's header and footer content is made by the section's page style; until that is
    // built they produce nothing, so that it never lands in the body.
    void Compile(TPreCompileData&) override {}
};

class TTreeNodeGroupData : public TTreeNodeData
{
public:
    explicit TTreeNodeGroupData(vn::XmlNode element);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
};

class TTreeNodeTOCData : public TTreeNodeData
{
public:
    explicit TTreeNodeTOCData(vn::XmlNode element);
    void DropNode(TTreeNodeData* dragged) override;
    void Compile(TPreCompileData& data) override;
};

class TTreeNodeXMLTableData : public TTreeNodeData
{
public:
    TTreeNodeXMLTableData(vn::XmlNode element, TDGDStream* stream);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    void Compile(TPreCompileData& data) override;
};

class TTreeNodeWpToolData : public TTreeNodeData
{
public:
    TTreeNodeWpToolData(vn::XmlNode element, TDGDStream* stream);
    bool CanRename() const override { return true; }
    void DropNode(TTreeNodeData* dragged) override;
    void Compile(TPreCompileData& data) override;
};
