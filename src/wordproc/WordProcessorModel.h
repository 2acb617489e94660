#pragma once

#include "System/Base/modelview/ZolModel.h"
#include "System/Base/storage/StorageEntry.h"
#include "wordproc/WpPageSettings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IWordProcessorAttribute;
class TBookmarkManager;
class TDataProviderEventList;
class TDGDStream;
class TDgdHistory;
class TTemplateMetadata;
class TWPWatermark;
class TWordProcessorModel;
class TWordProcessorModelManager;

// The name the word-processor settings' events carry a document by.
class TWpModel : public TZOLModel
{
public:
    using TZOLModel::TZOLModel;
};

// The field-data state of a document: whether it was ever updated and whether the user opened the
// result for editing by hand.
struct TWordProcessorIdInfo
{
    bool Compiled = false;
    bool AllowEditing = false;
    qint32 CompilerValue = 1;
    qint32 FieldDataValue = 0;
    // The markers the last field-data update wrote (0 when it stripped them).
    qint32 FieldNameCount = 0;
    qint32 SectionNameCount = 0;
};

// One word-processor document of a group file: a generator document compiled into rich text, an
// office package compiled the same way, or a document of the older word processor. Its files live
// in three temporary files; it is written as entry "WP_Document2".
class TWordProcessorModel : public TWpModel, public IStorageWriteEntry
{
public:
    TWordProcessorModel(const std::shared_ptr<IZOLModelManager>& manager, const QString& documentKinds, qint32 id);
    ~TWordProcessorModel() override;

    qint32 DocumentId() const { return m_documentId; }
    TWordProcessorModelManager* Manager();

    quint8 Kind = 0;
    QString Title;
    bool EditorFlag = true;
    qint16 EditorPosition = 0;
    qint16 PageNumberOffset = 0;
    qint16 PageCountOffset = 0;
    quint8 EditorKind = 0;
    qint32 CompileMode = 0;
    qint32 CompilerOption = 1;
    bool ResultIsRtf = false;
    QString StartNodeId;
    QString DocumentKinds;
    QString StylePackage;
    QString TemplateDataFile;
    TWordProcessorIdInfo IdInfo;

    TZolPageNo PageNumber;
    TZolTextLogo TextLogo;
    TZolTitle TitleLogo;
    TZolGraphicLogoHeader HeaderLogo;
    TZolGraphicLogoFooter FooterLogo;

    const QString& ResultFile() const { return m_resultFile; }
    const QString& SourceFile() const { return m_sourceFile; }
    const QString& OlderFile() const { return m_olderFile; }
    bool ResultEdited() const { return m_resultEdited; }
    void SetResultEdited(bool edited);

    std::vector<std::shared_ptr<IWordProcessorAttribute>>& Attributes() { return m_attributes; }
    std::shared_ptr<IWordProcessorAttribute> FindAttribute(const QString& id) const;
    TTemplateMetadata* Template() const { return m_template.get(); }
    void SetTemplate(std::unique_ptr<TTemplateMetadata> metadata);
    TDgdHistory& History() { return *m_history; }
    TBookmarkManager& Bookmarks() { return *m_bookmarks; }
    TWPWatermark& Watermark() { return *m_watermark; }

    // The generator document, opened on the source file on first use.
    TDGDStream& GetDgdStream();
    bool HasDgdStream() const { return m_stream != nullptr; }
    int GetCompileMode() const;
    quint8 GetCompileFlags();

    void SetModified(bool value) override;
    void MergeModified(bool flag);

    // Brings the document up to date with the group's data; false when it failed (the user was told).
    bool Update(const TDataProviderEventList* events = nullptr);
    // True when a view showing the document did the update.
    bool AskViewsToUpdate();
    void RefreshResult();
    void CompileToPackage(const QString& fileName, class IDataProvider* provider, int mode);
    // The precompile and postcompile texts of a package; empty when absent.
    static void ReadPackageEvents(const QString& packageFile, QString& preCompile, QString& postCompile);
    void ResetDocumentSettings();

    // The header (file 0); version "4" is always written.
    void WriteHeader(QIODevice& stream) const;
    // Fields of later versions keep their values when the stored version is older.
    void ReadHeader(QIODevice& stream);

    QString GetEntryType() const override;
    QString GetDescription() const override;
    bool HasStreams() override { return m_hasStreams; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings& settings) override;
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    std::unique_ptr<QIODevice> StreamAt(int index);
    bool UpdateGeneratorDocument(const TDataProviderEventList* events, qint64 rootId);
    bool UpdateOlderDocument(qint64 rootId);
    bool FillFieldDataDocument();
    bool CompileOlderDocument(qint64 rootId);
    void CompileGeneratorDocument(const TDataProviderEventList* events, qint64 rootId, class IDataProvider& provider);

    qint32 m_documentId;
    bool m_hasStreams = true;
    bool m_resultEdited = false;
    bool m_updating = false;
    int m_nextStreamIndex = 0;
    QString m_resultFile;
    QString m_sourceFile;
    QString m_olderFile;
    std::vector<std::shared_ptr<IWordProcessorAttribute>> m_attributes;
    std::unique_ptr<TTemplateMetadata> m_template;
    std::unique_ptr<TDgdHistory> m_history;
    std::unique_ptr<TBookmarkManager> m_bookmarks;
    std::unique_ptr<TWPWatermark> m_watermark;
    std::unique_ptr<TDGDStream> m_stream;
};

// Notifications the model sends its views.
enum : int32_t {
    kWpNotifyModifiedCleared = 1,
    kWpNotifyStoreAndUpdate = 2,
    kWpNotifyBeforeCompile = 3,
    kWpNotifyRefreshResult = 4,
};

// A Boolean handed to observers, which set it when they acted.
class TWpBooleanBox : public TObject
{
public:
    bool Value = false;
};
