#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ITkXmlAddressManager;
class ITkXmlAddressMapping;
class QWidget;
class TDataProviderEventList;
class TDGDStream;
class TIdBaseFrame;
class TTkXMLFieldFormatManager;
class TTkXMLPictureManager;
class TTkXMLStyleManager;
struct TPreCompileData;

// What a node's editing frame is made with.
struct TFrameParameters
{
    const QStringList* DocumentKinds = nullptr;
    TTkXMLStyleManager* StyleManager = nullptr;
    TTkXMLFieldFormatManager* FieldFormatManager = nullptr;
    TDGDStream* Stream = nullptr;
    quint8 NodeSettingsOption = 0;
};

// A view that shows a document and wants to hear when one of its nodes changed.
class IDGDDocumentView
{
public:
    virtual ~IDGDDocumentView() = default;
    virtual void NodeChanged(class TTreeNodeData* node) = 0;
};

// Page size and margins in centimetres.
struct TDgdPageSettings
{
    double PageWidth = 0;
    double PageHeight = 0;
    double LeftMargin = 0;
    double RightMargin = 0;
    double TopMargin = 0;
    double BottomMargin = 0;
};

// One node of a generator document laid over its element of "DGD.XML". The node copies nothing
// of the element: it reads and writes the XML on demand, and a change of structure moves element
// and object together, so the XML is always the document. It owns its child nodes.
class TTreeNodeData
{
public:
    // Node types.
    enum : quint8 { ntDocument = 0, ntGroup = 1, ntTOC = 2, ntTable = 3, ntText = 4 };
    // The id no lookup enters (a node of the template machinery).
    static constexpr const char16_t* kPrunedNodeId = u"{4799EFAC-B993-4C98-A5AC-849AE6E39B6E}";

    TTreeNodeData(quint8 nodeType, const QString& contentName, vn::XmlNode element);
    virtual ~TTreeNodeData();
    TTreeNodeData(const TTreeNodeData&) = delete;
    TTreeNodeData& operator=(const TTreeNodeData&) = delete;

    int Count() const { return int(m_children.size()); }
    TTreeNodeData* Child(int index) const { return m_children.at(size_t(index)).get(); }
    int IndexOf(const TTreeNodeData* child) const;
    TTreeNodeData* Parent() const { return m_parent; }
    const QString& Id() const { return m_id; }
    quint8 NodeType() const { return m_nodeType; }
    bool IsContentNode() const { return m_nodeType >= ntTOC; }
    vn::XmlNode Element() const { return m_element; }
    vn::XmlNode Content() const { return m_content; }

    // --- virtual operations ---
    virtual QString GetParentFullId() const;
    virtual void RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager* styles);
    virtual void DoNodeChanged(TTreeNodeData* node);
    virtual std::unique_ptr<TTkXMLPictureManager> CreatePictureManager(const QString& nodeId);
    virtual void DoRestoreFromTemplate(TTreeNodeData* node);
    virtual bool CanRestoreNodeFromTemplate(TTreeNodeData* node);
    virtual void UpgradeFromVersion(const QString& version);
    virtual void UpdateHook();
    // The node's editing frame, owned by the owner widget; none until the kind has one.
    virtual TIdBaseFrame* CreateFrame(QWidget* owner, const TFrameParameters& parameters);
    virtual void AssignContent(TTreeNodeData* other);
    virtual void Compile(TPreCompileData& data);
    virtual void CollectEvents(TDataProviderEventList& events, int compileMode);
    virtual void FlushContent();
    virtual bool CanAddGroup() const { return true; }
    virtual bool CanAddNode() const { return true; }
    virtual bool CanDelete() const { return true; }
    virtual bool CanCopy() const { return true; }
    virtual bool CanPaste() const;
    virtual bool CanRename() const { return false; }
    virtual bool IsOutsideSection() const;
    virtual bool ShowsChildren() const { return true; }
    virtual bool CanAcceptDrop(TTreeNodeData* dragged) const;
    virtual void DropNode(TTreeNodeData* dragged);
    virtual TDGDStream* GetStream() const;

    // --- navigation ---
    TTreeNodeData* GetRoot();
    TTkXMLFieldFormatManager* GetFieldFormatManager();
    TTreeNodeData* GetPrevious() const;
    static vn::XmlNode FindChildElement(const vn::XmlNode& element, const QString& name);
    QString GetFullId() const;
    TTreeNodeData* FindNodeById(const QString& id, TTreeNodeData* start, const QString& prunedId);
    TTreeNodeData* FindNodeByFullIdStrict(const QString& fullId, bool& exact);
    TTreeNodeData* FindNodeByFullIdLoose(const QString& fullId, bool& exact);
    bool IsInside(const TTreeNodeData* ancestor) const;

    // --- attributes ---
    QString GetName() const;
    void SetName(const QString& name);
    QStringList GetComment() const;
    void SetComment(const QStringList& lines);
    QString GetExcludedKinds() const;
    void SetExcludedKinds(const QString& kinds);
    bool IsExpanded() const;
    void SetExpanded(bool expanded);
    bool GetStartPageBreak() const;
    virtual void SetStartPageBreak(bool on);
    int GetPageBreakMode() const;
    void SetPageBreakMode(int mode);
    bool GetResetSums() const;
    void SetResetSums(bool on);
    bool GetNoSubtotalReset() const;
    void SetNoSubtotalReset(bool on);
    QString GetVersion() const;
    int CompareVersion(const QString& version) const;
    void IncrementVersion();
    void SetVersionText(const QString& version);
    TDgdPageSettings GetPageSettings() const;
    std::unique_ptr<TTkXMLPictureManager> GetPictureManager();
    void CopyPictures(TTreeNodeData* source, bool deep);

    // --- conditions ---
    void GetRawConditions(bool& anythingInFields, QString& condition, QString& loopAddress) const;
    void GetConditions(bool& anythingInFields, QString& condition, ITkXmlAddressManager& addresses,
                       QString& loopAddress) const;
    void SetConditions(bool anythingInFields, const QString& condition, ITkXmlAddressManager& addresses,
                       const QString& loopAddress);
    bool HasConditions() const;
    unsigned RemapConditionAddresses(ITkXmlAddressMapping& mapping);

    // --- structure ---
    TTreeNodeData* AddNewNode(int contentKind, const QString& name, const QString& id = {});
    TTreeNodeData* AddGroup(const QString& name, const QString& id = {});
    TTreeNodeData* AddExternalGroup(const QString& name, const QString& externalAddress);
    TTreeNodeData* AddImportGroup(const QString& name, const QString& importFileName, const QString& id = {});
    TTreeNodeData* InsertNode(vn::XmlNode element, bool newIds);
    TTreeNodeData* InsertNodeBefore(vn::XmlNode element, bool newId);
    void Delete();
    void RebuildChildren();
    void MoveAsFirstChild(TTreeNodeData* node);
    void MoveNodeNextTo(TTreeNodeData* node, bool forceAfter);
    void MoveNodeTo(TTreeNodeData* node, int index, TTreeNodeData* newParent);
    void AskMoveNode(TTreeNodeData* dragged);
    void ReplaceElement(vn::XmlNode element);
    void CopyToClipboard() const;
    // Inserts the node on the clipboard with new ids; nothing when the clipboard holds no
    // generator node. Answers the new node or none.
    TTreeNodeData* PasteFromClipboard();
    static void AssignNewIds(vn::XmlNode element);

    // --- templates ---
    bool CanRestoreFromTemplate();
    void RestoreFromTemplate();
    void RestoreFromTemplateFile(TTreeNodeData* node, const QString& fileName);

    // --- notification ---
    void Changed();
    void NotifyViews();
    static void RegisterDocumentView(IDGDDocumentView* view);
    static void UnregisterDocumentView(IDGDDocumentView* view);

    // --- compile ---
    void CompileContent(TPreCompileData& data);

    static std::unique_ptr<TTreeNodeData> CreateNodeFromElement(vn::XmlNode element, TDGDStream* stream);

protected:
    // Builds the condition wrapper "sec" when the node needs one; null otherwise.
    vn::XmlNode BuildSectionElement(TPreCompileData& data);
    void CompileChildren(TPreCompileData& data);
    bool TemplateModeOfStream() const;
    // Takes a node that left its parent (or a new one) into the list at the position.
    TTreeNodeData* AdoptChild(std::unique_ptr<TTreeNodeData> child, int index);
    std::unique_ptr<TTreeNodeData> ReleaseChild(TTreeNodeData* child);
    // The child's element and object leave this node.
    std::unique_ptr<TTreeNodeData> Detach(TTreeNodeData* child);
    // Attributes of the new element (prefixed names) and, for an entry whose name has no
    // prefix, an element of that value inside the content element.
    using TDgdAttributes = std::vector<std::pair<QString, QString>>;
    TTreeNodeData* NewChildElement(const QString& elementName, const QString& name, const QString& id,
                                   const QString& contentName, const TDgdAttributes& attributes);

private:
    TTreeNodeData* FindNodeByFullId(const QString& fullId, bool loose, bool& exact);
    void CompileContentElement(TPreCompileData& data, vn::XmlNode element, bool topLevel);
    void CompileCopiedElement(TPreCompileData& data, vn::XmlNode element);
    void AddCompiledPicture(TPreCompileData& data, const vn::XmlNode& image);

    TTreeNodeData* m_parent = nullptr;
    QString m_id;
    quint8 m_nodeType = 0;
    vn::XmlNode m_element;
    vn::XmlNode m_content;
    std::vector<std::unique_ptr<TTreeNodeData>> m_children;
};

// Version texts "major.minor" as two numbers; EConvertError for anything else.
void SplitNodeVersion(const QString& version, int& major, int& minor);
// The ids of a full id, split at every "}{".
QStringList SplitFullId(const QString& fullId);
// The clipboard format of generator nodes.
inline const QString kDgdClipboardFormat = QStringLiteral("ZOL DGD");
