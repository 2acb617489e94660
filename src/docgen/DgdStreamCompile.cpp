// Compiling a generator document into the office package the report compiler reads:
// "content.xml", "styles.xml", "tkab.xml" and the pictures.

#include "docgen/DgdStream.h"

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdCompileData.h"
#include "docgen/DgdNamespaces.h"
#include "docgen/TkXmlAddresses.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "System/Base/TempFiles.h"
#include "platform/StagingFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

// The managers and documents of one compile, freed in every case.
struct DgdCompileWork
{
    vn::XmlDocument content;
    vn::XmlDocument styles;
    vn::XmlDocument tkab;
    std::unique_ptr<ITkXmlAddressManager> addresses;
    std::unique_ptr<TTkXMLFieldFormatManager> formats;
    std::unique_ptr<TTkXMLStyleManager> contentStyles;
    std::unique_ptr<TTkXMLStyleManager> pageStyles;
};

// Must run before the page styles are written. Without page styles in the document, the default
// page style is added to the manager here and one master page named Standard points at it;
// otherwise each page style gets a master page and the default is dropped.
void DgdWriteMasterPages(TPreCompileData& data, vn::XmlNode masterStyles)
{
    if (data.PageStyles.empty()) {
        const QString pageMaster = data.PageStylesStyles->AddStyle(QString(), std::move(data.DefaultPageStyle));
        vn::XmlNode master = masterStyles.AppendElement(QStringLiteral("style:master-page"));
        master.SetAttribute(QStringLiteral("style:name"), QStringLiteral("Standard"));
        master.SetAttribute(QStringLiteral("style:page-master-name"), pageMaster);
        return;
    }
    data.DefaultPageStyle.reset();
    for (const TPreCompilePageStyle& page : data.PageStyles) {
        vn::XmlNode master = masterStyles.AppendElement(QStringLiteral("style:master-page"));
        master.SetAttribute(QStringLiteral("style:name"), page.MasterPageName);
        master.SetAttribute(QStringLiteral("style:page-master-name"), page.PageMaster->Name());
        // A header needs both the flag of the page master and a node to copy; with one of them
        // missing the master page gets none. The footer follows the same rule.
        if (page.PageMaster->HasHeader && page.Header)
            master.AppendCopy(page.Header);
        if (page.PageMaster->HasFooter && page.Footer)
            master.AppendCopy(page.Footer);
    }
}

// Writes the file's parts into a staging folder and packs them in their fixed order. Every part
// carries the time of the document, so compiling an unchanged document twice gives the same bytes.
void DgdWritePackage(const QString& fileName, const DgdCompileWork& work, const QStringList& pictures,
                     const QDateTime& stamp)
{
    vn::StagingFolder staging(GetTempFolder(), QStringLiteral("dgdc-"), QString());
    const QString root = staging.Path() + QLatin1Char('/');
    QStringList entries;
    // Stages one part and notes its name once it is written, so the order of these calls is the
    // order of the entries handed to the packer.
    const auto stage = [&](const QString& name, const QByteArray& bytes) {
        QFile file(root + name);
        // The bytes reach the disk before the time is set: a write still buffered at close would
        // give the part the time of the close instead of the document's.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            throw EInOutError(QStringLiteral("TDGDStream.Compile: cannot write %1").arg(file.fileName()));
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
        entries << name;
    };
    stage(QStringLiteral("content.xml"), work.content.Save());
    stage(QStringLiteral("styles.xml"), work.styles.Save());
    stage(QStringLiteral("tkab.xml"), work.tkab.Save());
    // Opening a file for writing does not create its folder, so Pictures must exist before the
    // first picture is staged.
    QDir().mkpath(root + QStringLiteral("Pictures"));
    for (const QString& picture : pictures) {
        QFile source(picture);
        if (!source.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("TDGDStream.Compile: cannot read %1").arg(picture));
        // The folder of the source is dropped: a picture at temp/a/logo.png becomes the entry
        // Pictures/logo.png.
        stage(QStringLiteral("Pictures/") + QFileInfo(picture).fileName(), source.readAll());
    }
    // Packing has to happen inside this function, because the entries are read from the staging
    // folder, which is held until staging goes out of scope.
    DgdPackArchiveOver(fileName, entries, root, QStringLiteral("TDGDStream.Compile: cannot write %1"));
}

// The three documents and the managers of a compile, and where the output starts.
void DgdStartCompile(DgdCompileWork& work, TPreCompileData& data, TTkXMLStyleManager* documentStyles)
{
    vn::XmlNode contentRoot = work.content.CreateDocumentElement(QStringLiteral("office:document-content"));
    TDGDStream::AddOfficeNamespaces(contentRoot);
    data.Body = contentRoot.AppendElement(QStringLiteral("office:body"));
    TDGDStream::AddOfficeNamespaces(work.styles.CreateDocumentElement(QStringLiteral("office:document-styles")));
    vn::XmlNode tkabRoot = work.tkab.CreateDocumentElement(QStringLiteral("tkab:document-tkab"));
    tkabRoot.SetAttribute(QStringLiteral("xmlns:tkab"), QLatin1String(vn::docgen::kTkabNamespaceUri));
    // These elements are made empty at the start; DgdFinishCompile finds them again by name and
    // fills them, so the names in both places must agree.
    tkabRoot.AppendElement(QStringLiteral("special-field-addresses"));
    tkabRoot.AppendElement(QStringLiteral("special-field-formats"));
    tkabRoot.AppendElement(QStringLiteral("tkab:events"));

    work.addresses = CreateTkXmlAddressManager();
    work.formats = std::make_unique<TTkXMLFieldFormatManager>();
    // Used when the document has no style manager; it may end with this function, as the compile
    // keeps clones.
    TTkXMLStyleManager noStyles(false);
    TTkXMLStyleManager& styles = documentStyles ? *documentStyles : noStyles;
    // This empties the automatic styles of the document's own manager as well, and it comes before
    // the cloning so that both clones start without them.
    styles.RemoveAutomaticStyles();
    work.contentStyles = styles.Clone();
    work.pageStyles = styles.Clone();
    // The page styles get their own prefix for automatic names, as they go to styles.xml while the
    // content styles go to content.xml.
    work.pageStyles->SetAutoPrefix(QStringLiteral("B"));
    data.Addresses = work.addresses.get();
    data.FieldFormats = work.formats.get();
    data.ContentDocument = &work.content;
    data.ContentStyles = work.contentStyles.get();
    data.StylesDocument = &work.styles;
    data.PageStylesStyles = work.pageStyles.get();
    data.OutputDocument = &work.content;
    data.OutputStyles = work.contentStyles.get();
    data.OutputParent = data.Body;
}

// The styles, master pages, addresses, formats and events the nodes left in the managers.
void DgdFinishCompile(DgdCompileWork& work, TPreCompileData& data, const TTreeNodeDocumentInfoData& root)
{
    vn::XmlNode stylesRoot = work.styles.DocumentElement();
    vn::XmlNode officeStyles = stylesRoot.AppendElement(QStringLiteral("office:styles"));
    vn::XmlNode automaticStyles = stylesRoot.AppendElement(QStringLiteral("office:automatic-styles"));
    // The master pages are filled before the styles are written, because they can still add the
    // default page style to the manager. The order of the elements in the file is not affected,
    // since the two style elements were appended above.
    DgdWriteMasterPages(data, stylesRoot.AppendElement(QStringLiteral("office:master-styles")));
    work.pageStyles->WriteXML(automaticStyles, true, false, false);
    // The automatic styles have just been written to their own element; removing them leaves the
    // named ones for office:styles.
    work.pageStyles->RemoveAutomaticStyles();
    work.pageStyles->WriteXML(officeStyles, false, false, true);

    const vn::XmlNode tkabRoot = work.tkab.DocumentElement();
    work.addresses->WriteXML(tkabRoot.ChildElement(QStringLiteral("special-field-addresses")));
    work.formats->WriteXML(tkabRoot.ChildElement(QStringLiteral("special-field-formats")), false);
    vn::XmlNode events = tkabRoot.ChildElement(QStringLiteral("tkab:events"));
    if (const QString pre = root.PreCompileEvent(); !pre.isEmpty())
        events.AppendElement(QStringLiteral("tkab:precompile")).SetText(pre);
    if (const QString post = root.PostCompileEvent(); !post.isEmpty())
        events.AppendElement(QStringLiteral("tkab:postcompile")).SetText(post);
    // The content's automatic styles are complete once the nodes are compiled, so their element is
    // appended now and follows office:body in content.xml.
    work.contentStyles->WriteXML(work.content.DocumentElement().AppendElement(QStringLiteral("office:automatic-styles")),
                                 true, false, false);
}

} // namespace

// Runs the compile in a fixed order: start the documents and managers, let the node tree write
// into them through data, finish the shared parts, then pack. The package comes last, so when a
// node throws, DgdWritePackage has not yet been reached.
void TDGDStream::Compile(const QString& fileName, IDataProvider* provider, int mode, TBookmarkManager* bookmarks)
{
    if (!m_root)
        throw EStorageException(QStringLiteral("TDGDStream.Compile: no document is open"));
    TDataProviderEventList events;
    TPreCompileData data;
    // In template mode the list stays empty, so the Fire at the end has no collected events to
    // pass on.
    if (!m_templateMode)
        m_root->CollectEvents(events, m_compileMode);
    data.Stream = this;
    data.Bookmarks = bookmarks;
    if (bookmarks)
        bookmarks->Clear();

    DgdCompileWork work;
    DgdStartCompile(work, data, m_styleManager);
    m_root->LoadFieldFormats(*work.formats);
    data.DefaultPageStyle = std::make_unique<TXMLPageMasterStyle>(QString(), QString());
    data.DefaultPageStyle->ReadXMLElement(m_root->Content().ChildElement(QStringLiteral("tkab:defaultpagestyle")),
                                          QStringLiteral("style:properties"));
    m_root->Compile(data);
    DgdFinishCompile(work, data, *m_root);

    // The time of the document's XML file; when that file does not exist the time is invalid and
    // the current one is used.
    QDateTime stamp = QFileInfo(m_xmlFileName).lastModified();
    if (!stamp.isValid())
        stamp = QDateTime::currentDateTime();
    DgdWritePackage(fileName, work, data.PictureFiles, stamp);
    // Fired after the package is written, so an exception on the way means no event reaches the
    // provider.
    if (provider)
        events.Fire(provider, mode);
}
