#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IDataProvider;
class TBookmarkManager;
class TTkXMLPictureManager;
class TTkXMLStyleManager;
class TTreeNodeDocumentInfoData;

// The events of content nodes that want to see the data provider after a compile.
class TDataProviderEventList
{
public:
    using TEvent = std::function<void(IDataProvider* provider, int mode)>;
    struct TItem
    {
        TEvent Event;
    };

    void Add(TEvent event) { m_items.push_back(TItem{std::move(event)}); }
    int Count() const { return int(m_items.size()); }
    // Calls every event, first to last.
    void Fire(IDataProvider* provider, int mode) const;

private:
    std::vector<TItem> m_items;
};

// One open generator document: a zip archive with "DGD.XML" and a picture folder per node,
// unpacked into a private temporary folder. "DGD.XML" is held loaded as the working copy with
// the node tree laid over it; SaveToFile packs the folder again and Compile writes the office
// package that the report compiler reads.
// Packs the files (paths below root) into a new archive beside fileName and renames it over
// fileName only when it is whole; a failed rename raises EInOutError with `failure` ("%1" the name).
void DgdPackArchiveOver(const QString& fileName, const QStringList& files, const QString& root, const QString& failure);

class TDGDStream
{
public:
    // The format version this release reads and writes.
    static constexpr const char16_t* kDgdVersion = u"6";

    // Opens the file (a missing one gives a new document). A file that cannot be read raises
    // EStorageException and no stream is made.
    TDGDStream(const QString& documentKinds, TTkXMLStyleManager* styleManager, bool showNodeSettings,
               bool templateMode, const QString& fileName);
    ~TDGDStream();
    TDGDStream(const TDGDStream&) = delete;
    TDGDStream& operator=(const TDGDStream&) = delete;

    const QString& TempFolder() const { return m_tempFolder; }
    const QString& XmlFileName() const { return m_xmlFileName; }
    const QStringList& DocumentKinds() const { return m_documentKinds; }
    vn::XmlDocument* Xml() const { return m_xml.get(); }
    TTreeNodeDocumentInfoData* Root() const { return m_root.get(); }
    bool TemplateMode() const { return m_templateMode; }
    bool ShowNodeSettings() const { return m_showNodeSettings; }
    int CompileMode() const { return m_compileMode; }
    TTkXMLStyleManager* StyleManager() const { return m_styleManager; }

    // Replaces the document by the file's. A missing file gives a new document and false. A file
    // that is no readable archive raises EStorageException naming it; the stream then holds a new
    // document and refuses to save, so the file cannot be written over by that empty document.
    bool LoadFromFile(const QString& fileName);
    // Loads "DGD.XML" of the folder (the skeleton when it is missing) and builds the node tree.
    void OpenXML();
    // Packs the folder into the file through a new archive beside it and a rename; a failure
    // leaves the old file as it was. False when nothing was packed.
    bool SaveToFile(const QString& fileName);
    void FlushXml();
    void FlushEditors();
    void CloseXml();
    bool ClearTempFolder();
    QString GetDgdVersion() const;

    static QString NewDocumentXml();
    static QString NewPageGroupXml();

    void SetDocumentKinds(const QString& commaText);
    bool HasAnyKind(const QString& commaText) const;
    void SetCompileMode(int mode);

    // The pictures of a node; a node id that is no braced GUID raises EArgumentError, so that no
    // document names another folder.
    std::unique_ptr<TTkXMLPictureManager> CreatePictureManager(const QString& nodeId) const;
    // Deletes the pictures of the folder the list no longer names, and the folder when it names
    // none.
    void PurgeNodePictures(TTkXMLPictureManager& pictures) const;

    // Events; unassigned ones give the neutral answer. The sources of import and external groups
    // and the user-field records are the types of the group and field kinds that use them.
    std::function<void(const QString& fileName, std::shared_ptr<void>& source)> OnGetImportNode;
    std::function<void(const QString& address, std::shared_ptr<void>& source)> OnGetExternalNode;
    std::function<void(bool& deleteAfterUse, QString& fileName)> OnGetTemplateFile;
    std::function<bool()> OnCanRestoreFromTemplate;
    std::function<bool(void* userField)> OnEditUserField;
    std::function<bool(void* userField)> OnInsertUserField;

    void DoGetImportNode(const QString& fileName, std::shared_ptr<void>& source) const;
    void DoGetExternalNode(const QString& address, std::shared_ptr<void>& source) const;
    void DoGetTemplateFile(bool& deleteAfterUse, QString& fileName) const;
    bool DoCanRestoreFromTemplate() const;

    void Compile(const QString& fileName, IDataProvider* provider, int mode, TBookmarkManager* bookmarks);

    // The namespace declarations of "DGD.XML", then office:class="text" and office:version="1.0".
    static void AddOfficeNamespaces(vn::XmlNode element);

private:
    void UnpackArchive(const QString& fileName);

    QString m_tempFolder;
    QString m_xmlFileName;
    QStringList m_documentKinds;
    std::unique_ptr<vn::XmlDocument> m_xml;
    std::unique_ptr<TTreeNodeDocumentInfoData> m_root;
    bool m_templateMode = false;
    bool m_showNodeSettings = false;
    int m_compileMode = 0;
    TTkXMLStyleManager* m_styleManager = nullptr;
    // The file whose reading failed; saving is refused while it is set.
    QString m_unreadFile;
};

// True for a node id in the form this program writes: a GUID in braces.
bool IsDgdNodeId(const QString& id);
// A new node id: a GUID in braces, upper-case.
QString CreateNodeId();
// Format versions compared as numbers ("10" is newer than "6"); texts that are not whole numbers
// compare as text, as they always did. Negative, zero or positive.
int CompareDgdVersion(const QString& a, const QString& b);
