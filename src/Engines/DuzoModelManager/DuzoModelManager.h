#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "System/Base/FieldNoteList.h"
#include "System/Base/modelview/ZolModel.h"
#include "System/Base/modelview/ZolModelManager.h"
#include "System/Base/storage/StorageEntry.h"

#include <QStringList>
#include <functional>

struct TDuzoFormData;
class TDuzoModel;

// The model event by which the core's "data changed" reaches the views of a form instance.
constexpr int32_t kDuzoModelDataChanged = 1;
// The model event by which a form view repaints one field of a page (a field note came or went).
constexpr int32_t kDuzoModelRepaintField = 0;

// What the application fills into each new forms-engine model manager.
class TDuzoModelManagerSettings : public TObject
{
public:
    // The program version, handed to the core with every saved root.
    QString Version;
    // Whether a root checksum ("RootCrc") is written on save; the hook may change it per document.
    bool UseFileValidation = false;
    std::function<void(TZOLStorageUnit* unit, bool& value)> OnGetUseFileValidation;
    // The root is kept as form-data XML by another entry instead of the engine's own file.
    bool SaveAsXml = false;
    TTransferType FieldNotesTransferType = TTransferType::ttTransfer;
    std::function<void(const QString& formId, int formNo, QString& title, int pageNo)> OnGetFieldNoteGeographicTitle;
    std::function<void(TDuzoModel& model, int kind, QString& formClass)> OnGetModalFormClass;
};

// How the form views are made; the form-view library installs it. Without it no view is made and
// the modal window class is "TDuzoViewModalForm".
struct TDuzoViewFactory
{
    std::function<IZOLView*(TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>& model,
                            TObject* options, IZOLView* currentView)>
        CreateView;
    std::function<QString(TDuzoModel& model, int kind)> GetViewClass;
};
void SetDuzoViewFactory(TDuzoViewFactory factory);

// The forms-engine data of one open document: one engine root, the models of the form instances
// the user interface works with, and which instances changed since the last save. Saves the root
// as the "DC_Data" entry and gives the field notes of all its form instances.
class TDuzoModelManager : public TZOLModelManager,
                          public IStorageSaver,
                          public IFieldNotesProvider,
                          private INotifyAppObserver
{
public:
    // Creates the engine root; raises "TDuzoModelManager.Init: Unable to create new root: <package>"
    // when the core refuses.
    TDuzoModelManager();
    ~TDuzoModelManager() override;

    TDuzoModelManagerSettings& Settings() { return m_settings; }
    const QString& Package() const { return m_package; }
    int Root() const { return m_root; }
    bool RootCreated() const { return m_rootCreated; }
    const QStringList& ModifiedInstances() const { return m_modifiedInstances; }

    IZOLView* CreateView(TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>& model, TObject* options,
                         IZOLView* currentView) override;
    void Initialize(IZOLModelManagerInitializator* initializator) override;
    QString GetViewClass(const std::shared_ptr<IZOLModel>& model, int32_t kind) override;
    bool Close() override;
    void ClearModified() override;
    bool IsModified() override;

    std::shared_ptr<TDuzoModel> FindModel(const QString& formId, int instance) const;
    std::shared_ptr<TDuzoModel> FindModelByFormNo(int formNo, int instance) const;
    std::shared_ptr<TDuzoModel> GetModel(const QString& formId, int instance);
    void RemoveModel(const QString& formId, int instance);

    static QString InstanceKey(const QString& formId, int instance);
    bool IsInstanceModified(const QString& formId, int instance) const;
    void SetInstanceModified(const QString& formId, int instance, bool modified);

    // Writes the "DC_Data" entry (unless SaveAsXml) and empties ModifiedInstances.
    void Save(IStorageWriteManager& writeManager, const TXMLEntryType& parent) override;

    // One list per page of a form instance that holds notes, every page of the form looked at;
    // each note's caption says where it sits (the settings' hook, else "<form id>-<page>").
    void AddFieldNoteLists(TFieldNoteListList& lists) override;

private:
    void Notify(quint8 kind, TBinMsgArgObj& message) override;
    void InsertKey(const QString& key);

    TDuzoModelManagerSettings m_settings;
    QString m_package;
    int m_root = -1;
    bool m_rootCreated = false;
    QStringList m_modifiedInstances; // sorted, compared without regard to case
};

// One form instance.
class TDuzoModel : public TZOLModel
{
public:
    // Raises "TDuzoModel.Create: FormId "<id>" does not exist." for a form the package lacks and
    // "TDuzoModel.Create: CreateForm "<id>, <n>" failed." when the core refuses the instance.
    TDuzoModel(const std::shared_ptr<TDuzoModelManager>& manager, int instance, const QString& formId);

    const TDuzoFormData& FormData() const { return *m_formData; }
    const IDuzoAddressPtr& Address() const { return m_address; }
    QString FormId() const;
    int Instance() const { return m_instance; }
    int RootId() const { return m_rootId; }
    TObject* ViewData() const { return m_viewData; }
    void SetViewData(TObject* data) { m_viewData = data; }
    int UseCount = 0;

    bool GetModified() override;
    void SetModified(bool value) override;

    // The views of the instance repaint the field when they show that page.
    void RepaintField(int page, int field);

    bool IsQueryDocument();
    // "QCurrPage" of a query document; raises "<form id> is missing attribute QCurrPage" when the
    // instance has none. 0 for other forms.
    int GetQueryCurrentPage();

private:
    TDuzoModelManager* Manager();

    const TDuzoFormData* m_formData = nullptr;
    IDuzoAddressPtr m_address;
    IDuzoAddressPtr m_qCurrPageAddress;
    int m_rootId = -1;
    int m_instance = 0;
    TObject* m_viewData = nullptr;
};

// While one exists, a new model manager creates its engine root with this id instead of a new one:
// a document root whose forms the engine addresses by the document's own root id.
class TDuzoRootIdRequest
{
public:
    explicit TDuzoRootIdRequest(int rootId);
    ~TDuzoRootIdRequest();
    TDuzoRootIdRequest(const TDuzoRootIdRequest&) = delete;
    TDuzoRootIdRequest& operator=(const TDuzoRootIdRequest&) = delete;

private:
    int m_previous;
};

// The manager of the open storage unit whose manager has that engine root; none when no unit has.
std::shared_ptr<TDuzoModelManager> FindDuzoModelManagerByRoot(int rootId);
// The unit's manager, made when absent and create is true.
std::shared_ptr<TDuzoModelManager> GetDuzoModelManager(TZOLStorageUnit& unit, bool create);
void RemoveAllDuzoModelManagers();
