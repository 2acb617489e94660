#pragma once

#include "System/Base/BaseObject.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The application's choices carried into word-processor documents: the settings of a storage
// unit's word-processor model manager, and the options of each request to show a document. The
// program assigns none of the events; each one's fire operation answers what the documents expect
// when nobody is listening.

VN_DECLARE_EXCEPTION(EWpException, Exception);

class TWpModel;
class TProtoQfIdInterFace;
// The host's data behind a document compile: opened on the document before the compile, asked
// through its query-field interface, closed afterwards.
class IWpCompileData
{
public:
    virtual ~IWpCompileData() = default;
    virtual void SetSeparators(QChar thousands, QChar decimal) = 0;
    virtual bool Open(qint64 rootId, qint32 documentId) = 0;
    virtual bool Ready() = 0;
    virtual void Close() = 0;
    virtual TProtoQfIdInterFace& Data() = 0;
};
// What a field-data template asks the host about one field, group or list.
struct TWpFieldRequest
{
    quint8 Kind = 0;
    QString Name; // at most 22 characters
    qint16 Instance = 0;
    qint16 FieldNumber = 0;
    qint16 Line = 0;
};
// The host's answers for the fields and sections of older field-data templates.
class IWpFieldDataSource
{
public:
    virtual ~IWpFieldDataSource() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual bool GetText(const TWpFieldRequest& request, quint8 format, QString& extra, QString& text) = 0;
    virtual bool GetFileName(const TWpFieldRequest& request, quint8 format, QString& extra, QString& text) = 0;
    virtual int InstanceCount(const TWpFieldRequest& request) = 0;
    virtual bool IsLineField(const TWpFieldRequest& request) = 0;
    virtual qint16 InstanceNumber(const TWpFieldRequest& request, int position) = 0;
};
class IWpExternalSource
{
public:
    virtual ~IWpExternalSource() = default;
};

class TWordProcessorModelManagerSettings
{
public:
    TWordProcessorModelManagerSettings();

    QStringList TextLogoTags;
    QStringList PageNumberTags;
    QStringList TitleTags;
    QStringList FooterLogoTags;
    QStringList HeaderLogoTags;
    QString ImportFolder;
    // Rows of (replacement text, field code).
    std::vector<QStringList> HeaderFieldTable;
    std::function<void(TWpModel*, bool)> OnModifiedChanged;
    bool AutoUpdate = true;
    std::function<std::shared_ptr<IWpCompileData>(int kind)> OnGetCompileData;
    QChar DecimalSeparator;  // 0: the system's
    QChar ThousandSeparator; // 0: the system's
    quint8 DefaultCompileFlags = 0;
    std::function<void(TWpModel*, quint8&)> OnGetCompileFlags;
    std::function<void(TWpModel*)> OnModified;
    quint8 DefaultEditorKind = 0;
    bool FreezeAfterUpdate = false;
    std::function<void(TWpModel*, const QString&)> OnPostCompile;
    std::function<void(TWpModel*, const QString&)> OnPreCompile;
    std::function<void(TWpModel*, void* dataProvider)> OnBeforeCompile;
    std::function<std::shared_ptr<IWpExternalSource>(TWpModel*, const QString& address)> OnGetExternalGroupSource;
    std::function<std::shared_ptr<IWpExternalSource>(TWpModel*, const QString& fileName)> OnGetImportSource;
    bool RefreshAfterUpdate = false;
    std::function<void(TWpModel*)> OnDocumentCreated;
    std::function<void(const QString& storageFile, const QString& documentId)> OnDocumentDeleted;
    std::function<bool(TWpModel*, const QByteArray& stream, QByteArray& buffer)> OnReadOldDocument;
    std::function<bool(TWpModel*)> OnIncludeDocument;
    std::function<qint64(TWpModel*)> OnGetDuzoRootId;
    bool TemplateMode = false;
    bool ShowNodeSettings = false;
    // Written and read as "use-sum-address".
    bool UseSumAddress = false;
    std::function<QString()> OnGetTemplateFolders;
    std::function<QString(TWpModel*, bool& deleteAfter)> OnGetDocumentTemplateFile;
    std::function<bool(TWpModel*)> OnCanRestoreDocumentFromTemplate;
    std::function<QString()> OnGetStylePackage;
    // Answers the fields of older field-data templates; none in this program.
    std::shared_ptr<IWpFieldDataSource> FieldDataSource;

    QChar GetDecimalSeparator() const;
    QChar GetThousandSeparator() const;
    // Empty for a row or column outside the table.
    QString GetHeaderField(int row, int column) const;
    int GetHeaderFieldCount() const { return int(HeaderFieldTable.size()); }

    void DoModifiedChanged(TWpModel* model, bool modified) const;
    std::shared_ptr<IWpCompileData> DoGetCompileData(int kind) const;
    void DoGetCompileFlags(TWpModel* model, quint8& flags) const;
    void DoModified(TWpModel* model) const;
    void DoPostCompile(TWpModel* model, const QString& text) const;
    void DoPreCompile(TWpModel* model, const QString& text) const;
    void DoBeforeCompile(TWpModel* model, void* dataProvider) const;
    std::shared_ptr<IWpExternalSource> DoGetExternalGroupSource(TWpModel* model, const QString& address) const;
    std::shared_ptr<IWpExternalSource> DoGetImportSource(TWpModel* model, const QString& fileName) const;
    void DoDocumentCreated(TWpModel* model) const;
    void DoDocumentDeleted(const QString& storageFile, const QString& documentId) const;
    bool DoReadOldDocument(TWpModel* model, const QByteArray& stream, QByteArray& buffer) const;
    bool DoIncludeDocument(TWpModel* model) const;
    // Raises EWpException when no handler is assigned.
    qint64 DoOnGetDuzoRootId(TWpModel* model) const;
    QString DoGetTemplateFolders() const;
    QString DoGetDocumentTemplateFile(TWpModel* model, bool& deleteAfter) const;
    bool DoCanRestoreDocumentFromTemplate(TWpModel* model) const;
    QString DoGetStylePackage() const;
};

// Handed to the view manager as the options of a word-processor view.
class TWordProcessorViewOptions : public TObject
{
public:
    bool Hidden = false;
    bool StoreOnClose = true;
    bool OwnToolbar = false;
    void* ToolbarFrame = nullptr;
    std::function<void(int page, int pageCount, int line, int column)> OnCaretMoved;
    std::function<void(int)> OnEditorNotify;
    std::function<void(bool&)> OnIsPrintingDisabled;
    std::function<void(bool&)> OnUseHostPrinting;
    std::function<void(quintptr&)> OnGetPrinterHandle;
    std::function<void(int&)> OnGetPrinterResolution;
    std::function<void(const QString&)> OnPrintStatus;
    std::function<void(int, int)> OnPageStart;
    std::function<void(int, int)> OnPageEnd;
    std::function<void(void* editorWindow, void* iconBarWindow)> OnEditorWindows;
    bool NoWindowEvent = false;
    bool ShowStructure = false;
    bool ShowEditingLock = false;
    // 1 every bookmark and node item, 2 page breaks, 4 empty-line insertion, 8 empty-line removal,
    // 16 restore from template, 32 page margins.
    quint8 MenuRestrictions = 0;
    quint8 NodeSettingsOption = 0;
    std::function<void(TWpModel*)> OnSave;
    bool ShowAddFieldButtons = false;

    std::unique_ptr<TWordProcessorViewOptions> Clone() const;
    // Equal in Hidden, ToolbarFrame and OwnToolbar.
    bool SameAs(const TWordProcessorViewOptions& other) const;

    // Without a handler printing is off.
    bool IsPrintingDisabled() const;
    bool UseHostPrinting() const;
    quintptr GetPrinterHandle() const;
    int GetPrinterResolution() const;
    void CaretMoved(int page, int pageCount, int line, int column) const;
    void EditorNotify(int code) const;
    void PrintStatus(const QString& text) const;
    void PageStart(int page) const;
    void PageEnd(int page) const;
    void EditorWindows(void* editorWindow, void* iconBarWindow) const;
    void Save(TWpModel* model) const;
};
