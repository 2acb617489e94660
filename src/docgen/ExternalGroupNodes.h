#pragma once

#include "docgen/TreeNodeKinds.h"

#include <functional>
#include <memory>

class TDataProviderEventList;
class TTkXMLAddressManager;

// The pictures of a node of an external source, by node id.
using TDgdPictureSource = std::function<std::unique_ptr<TTkXMLPictureManager>(const QString& nodeId)>;

// The source of an external group's content (the document builder is one). The stream's
// OnGetExternalNode answers it as a std::shared_ptr<void> holding an IExternalGroupSettings*.
class IExternalGroupSettings
{
public:
    virtual ~IExternalGroupSettings() = default;
    virtual void PrepareContent(TTreeNodeData* group, int compileMode) = 0;
    // Fills the group's element and nodes with the built nodes; true when it did.
    virtual bool FillGroup(TTreeNodeData* group, int compileMode, TDgdPictureSource& pictureSource,
                           TDGDExternalNodeNotifier* notifier) = 0;
    virtual void CollectEvents(const QString& address, TDataProviderEventList& events) = 0;
    virtual void GetTemplateFile(const QString& address, bool& deleteAfterUse, QString& fileName) = 0;
    virtual bool HasTemplate(const QString& address) = 0;
    virtual void GoTo(const QString& address) = 0;
};

// The source of an import group's document. The stream's OnGetImportNode answers it as a
// std::shared_ptr<void> holding an IImportGroupSource*.
class IImportGroupSource
{
public:
    virtual ~IImportGroupSource() = default;
    // The opened document, kept by the source; none when it cannot be opened.
    virtual TDGDStream* OpenStream(TTreeNodeData* group, const QString& fileName) = 0;
    virtual void GoTo(TTreeNodeData* group, const QString& fileName) = 0;
};

// Lets the root of a document that other documents show pass its changes to the group's notifier
// (code 2, and 3 when it goes), and takes back into the document the changes that the group
// reports of its copies (code 0); code 1 from the group ends the link.
void RegisterExternalGroupNotifier(TTreeNodeDocumentInfoData* root, TDGDExternalNodeNotifier* notifier);

// What external and import groups share: the stored element kept while the group shows content
// from elsewhere, and the notifier through which that content stays in step.
class TTreeNodeSourcedGroupData : public TTreeNodeData
{
public:
    explicit TTreeNodeSourcedGroupData(vn::XmlNode element);
    ~TTreeNodeSourcedGroupData() override;

    bool Loaded() const { return m_loaded; }
    TDGDExternalNodeNotifier* Notifier() const { return m_notifier.get(); }
    // Puts the stored element back.
    virtual void Unload() = 0;

    void DoNodeChanged(TTreeNodeData* node) override;
    void RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager* styles) override;
    void FlushContent() override;
    bool CanRename() const override { return true; }
    bool ShowsChildren() const override { return false; }
    bool CanPaste() const override { return false; }
    void DropNode(TTreeNodeData* dragged) override;

protected:
    vn::XmlNode SavedElement() const { return m_savedElement; }
    void SaveElement();
    // Drops the children and takes the saved element back as the group's own.
    void RestoreSavedElement();

    bool m_loaded = false;

private:
    static void NotifierHandler(void* data, TDGDExternalNodeNotifier* notifier, int code, TTreeNodeData* node);

    std::unique_ptr<TDGDExternalNodeNotifier> m_notifier;
    std::unique_ptr<vn::XmlDocument> m_savedDocument;
    vn::XmlNode m_savedElement;
};

// A group filled at compile time by an external source named by its address.
class TTreeNodeExternalGroupData : public TTreeNodeSourcedGroupData
{
public:
    static constexpr const char* kFrameClass = "TExternalGroupFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    explicit TTreeNodeExternalGroupData(vn::XmlNode element);

    QString GetExternalAddress() const;
    void SetExternalAddress(const QString& address);
    void Unload() override;

    std::unique_ptr<TTkXMLPictureManager> CreatePictureManager(const QString& nodeId) override;
    void DoRestoreFromTemplate(TTreeNodeData* node) override;
    bool CanRestoreNodeFromTemplate(TTreeNodeData* node) override;
    void CollectEvents(TDataProviderEventList& events, int compileMode) override;
    bool CanAddGroup() const override { return false; }
    bool CanAddNode() const override { return false; }

private:
    std::shared_ptr<IExternalGroupSettings> Source() const;

    TDgdPictureSource m_pictureSource;
};

// A group that shows the nodes of another generator document, copied in at compile time.
class TTreeNodeImportGroupData : public TTreeNodeSourcedGroupData
{
public:
    static constexpr const char* kFrameClass = "TImportGroupFrame";
    TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters) override;
    explicit TTreeNodeImportGroupData(vn::XmlNode element);
    ~TTreeNodeImportGroupData() override;

    QString GetImportFileName() const;
    // While loaded the name goes to the stored element, so that it survives the unload.
    void SetImportFileName(const QString& fileName);
    void Unload() override;
    TDGDStream* ImportedStream() const { return m_importedStream; }

    std::unique_ptr<TTkXMLPictureManager> CreatePictureManager(const QString& nodeId) override;
    void DoRestoreFromTemplate(TTreeNodeData* node) override;
    bool CanRestoreNodeFromTemplate(TTreeNodeData* node) override;
    void CollectEvents(TDataProviderEventList& events, int compileMode) override;
    void Compile(TPreCompileData& data) override;

private:
    void Load(TDGDStream* imported);
    TTreeNodeData* ImportedNode(const QString& id) const;

    std::unique_ptr<TTkXMLAddressManager> m_savedAddresses;
    int m_savedPageBreakMode = 0;
    QString m_savedLoopReference;
    QString m_savedCondition;
    bool m_savedAnythingInFields = false;
    TDGDStream* m_importedStream = nullptr;
};
