/*
 * Ties a document's engine root to the models of its form instances. A manager creates the root,
 * registers as an observer of the engine interface and hands out one model per form and instance;
 * engine notifications return through Notify to the observers of the matching model. The modified
 * state lives in the manager as a sorted list of instance keys, which the models read and change
 * through it. The root is deleted in the manager's destructor, not in Close.
 */
#include "Engines/DuzoModelManager/DuzoModelManager.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/DuzoStorageEntries.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"

#include <algorithm>

namespace {

TDuzoViewFactory& ViewFactory()
{
    // Empty until SetDuzoViewFactory is called, which is why the users below test its functions
    // before calling them.
    static TDuzoViewFactory factory;
    return factory;
}

// Binary search that ignores case. The result is the place of key or, with found false, the place
// where it has to be inserted: b(1) in the list A(1), C(1) gives 1. The list must already be
// sorted by this same comparison.
int KeyIndex(const QStringList& keys, const QString& key, bool& found)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), key, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    found = at != keys.end() && at->compare(key, Qt::CaseInsensitive) == 0;
    return int(at - keys.begin());
}

} // namespace

void SetDuzoViewFactory(TDuzoViewFactory factory)
{
    ViewFactory() = std::move(factory);
}

// ---- manager ----

namespace {
// The root id that a new manager passes to CreateRoot; -1 while no TDuzoRootIdRequest is alive.
int g_requestedRootId = -1;
} // namespace

// Applies to managers constructed while this object lives. Requests may be nested if they end in
// reverse order: with 7 inside 3, the end of the inner one brings back 3 and the end of the outer
// one -1.
TDuzoRootIdRequest::TDuzoRootIdRequest(int rootId) : m_previous(g_requestedRootId)
{
    g_requestedRootId = rootId;
}

TDuzoRootIdRequest::~TDuzoRootIdRequest()
{
    g_requestedRootId = m_previous;
}

TDuzoModelManager::TDuzoModelManager()
{
    int root = g_requestedRootId;
    if (!TRootIdManager::CreateRoot(m_package, root))
        throw Exception(QStringLiteral("TDuzoModelManager.Init: Unable to create new root: %1").arg(m_package));
    m_root = root;
    m_rootCreated = true;
    // Registered last, because Notify compares against m_root and m_package, which must be final
    // by then.
    GetDuzoInterface().Observers().Add(this);
}

TDuzoModelManager::~TDuzoModelManager()
{
    // Without an interface there is neither an observer list to leave nor a root to delete. The
    // manager leaves the observers before the root goes, so the deletion cannot notify an object
    // that is being destroyed.
    if (TDuzoInterface* session = FindDuzoInterface()) {
        session->Observers().Remove(this);
        if (m_rootCreated) {
            try {
                TRootIdManager::DeleteRoot(m_package, m_root);
            } catch (const std::exception&) {
                // A document that closes must not fail on its engine root; the core frees it at exit.
            }
        }
    }
}

IZOLView* TDuzoModelManager::CreateView(TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>& model,
                                        TObject* options, IZOLView* currentView)
{
    const auto& factory = ViewFactory();
    // Without a factory function there is no view, and the caller gets null.
    return factory.CreateView ? factory.CreateView(viewManager, model, options, currentView) : nullptr;
}

void TDuzoModelManager::Initialize(IZOLModelManagerInitializator* initializator)
{
    TZOLModelManager::Initialize(initializator);
    // The initializator fills the settings that Save, GetViewClass and AddFieldNoteLists consult
    // later.
    if (initializator)
        initializator->InitModelManagerSettings(&m_settings);
}

QString TDuzoModelManager::GetViewClass(const std::shared_ptr<IZOLModel>& model, int32_t kind)
{
    auto* duzoModel = model ? dynamic_cast<TDuzoModel*>(model->GetObject()) : nullptr;
    // The view factory takes precedence; the settings callback is asked only when the factory has
    // no such function.
    if (duzoModel && ViewFactory().GetViewClass)
        return ViewFactory().GetViewClass(*duzoModel, kind);
    QString formClass = QStringLiteral("TDuzoViewModalForm");
    if (duzoModel && m_settings.OnGetModalFormClass)
        m_settings.OnGetModalFormClass(*duzoModel, kind, formClass);
    return formClass;
}

bool TDuzoModelManager::Close()
{
    // Stops notifications early, while the root stays until the destructor, which calls Remove
    // once more.
    if (TDuzoInterface* session = FindDuzoInterface())
        session->Observers().Remove(this);
    return TZOLModelManager::Close();
}

void TDuzoModelManager::ClearModified()
{
    TZOLModelManager::ClearModified();
    m_modifiedInstances.clear();
}

bool TDuzoModelManager::IsModified()
{
    // Only the instance marks count here, so a change made without SetInstanceModified does not
    // show.
    return !m_modifiedInstances.isEmpty();
}

std::shared_ptr<TDuzoModel> TDuzoModelManager::FindModel(const QString& formId, int instance) const
{
    for (int i = 0; i < GetModelCount(); ++i) {
        auto model = std::dynamic_pointer_cast<TDuzoModel>(GetModelIntf(i));
        // Form ids are compared without regard to case, in line with the instance keys in
        // KeyIndex.
        if (model && model->Instance() == instance && model->FormId().compare(formId, Qt::CaseInsensitive) == 0)
            return model;
    }
    return nullptr;
}

std::shared_ptr<TDuzoModel> TDuzoModelManager::FindModelByFormNo(int formNo, int instance) const
{
    for (int i = 0; i < GetModelCount(); ++i) {
        auto model = std::dynamic_pointer_cast<TDuzoModel>(GetModelIntf(i));
        if (model && model->FormData().FormNo == formNo && model->Instance() == instance)
            return model;
    }
    return nullptr;
}

std::shared_ptr<TDuzoModel> TDuzoModelManager::GetModel(const QString& formId, int instance)
{
    if (auto model = FindModel(formId, instance))
        return model;
    // The manager must already be owned by a shared_ptr here, so GetModel cannot be used from its
    // constructor.
    auto self = std::static_pointer_cast<TDuzoModelManager>(shared_from_this());
    // The constructor throws for an unknown form or a failed instance; AddModel is then not
    // reached and the model list stays as it was.
    auto model = std::make_shared<TDuzoModel>(self, instance, formId);
    AddModel(model);
    return model;
}

void TDuzoModelManager::RemoveModel(const QString& formId, int instance)
{
    if (auto model = FindModel(formId, instance))
        TZOLModelManager::RemoveModel(model.get());
}

QString TDuzoModelManager::InstanceKey(const QString& formId, int instance)
{
    // Form ABC with instance 2 gives ABC(2).
    return QStringLiteral("%1(%2)").arg(formId).arg(instance);
}

bool TDuzoModelManager::IsInstanceModified(const QString& formId, int instance) const
{
    bool found = false;
    KeyIndex(m_modifiedInstances, InstanceKey(formId, instance), found);
    return found;
}

void TDuzoModelManager::SetInstanceModified(const QString& formId, int instance, bool modified)
{
    bool found = false;
    const int index = KeyIndex(m_modifiedInstances, InstanceKey(formId, instance), found);
    // Inserting at the index found keeps the list sorted, which the next search relies on. Setting
    // a mark twice, or clearing one that is not there, changes nothing.
    if (modified && !found)
        m_modifiedInstances.insert(index, InstanceKey(formId, instance));
    else if (!modified && found)
        m_modifiedInstances.removeAt(index);
}

void TDuzoModelManager::Save(IStorageWriteManager& writeManager, const TXMLEntryType& parent)
{
    bool useValidation = m_settings.UseFileValidation;
    // The callback comes after the fixed setting and can decide differently for this storage unit.
    if (m_settings.OnGetUseFileValidation)
        m_settings.OnGetUseFileValidation(GetStorageUnit(), useValidation);
    writeManager.GetWriteSettings().SetSetting(kSaveDuzoRootCrcSetting,
                                               useValidation ? QStringLiteral("True") : QString());
    // With SaveAsXml set, no entry is written here.
    if (!m_settings.SaveAsXml) {
        TDuzoStorageWriteEntry entry(m_package, m_settings.Version, m_root);
        writeManager.WriteEntry(entry, parent);
    }
    // Reached only when the write did not throw, so a failed save leaves the instances marked as
    // modified.
    m_modifiedInstances.clear();
}

void TDuzoModelManager::AddFieldNoteLists(TFieldNoteListList& lists)
{
    const std::unique_ptr<TFormInstanceObjectList> instances = GetDuzoInterface().GetFormInstances(m_root, true);
    for (int i = 0; instances && i < instances->Count(); ++i) {
        const TFormInstanceObject& instance = instances->Item(i);
        const TDuzoFormData* form = GetDuzoPackageData().FindForm(instance.FormId);
        // Instances of a form that the package data does not know are passed over.
        if (!form)
            continue;
        // Every page the form has: a page without notes says nothing about the pages after it.
        TPages pages = form->Pages;
        // Sorted in a copy, since the form data is shared and const; the lists then come out in
        // page order.
        std::sort(pages.begin(), pages.end());
        for (const uint8_t pageNo : pages) {
            auto list = std::make_unique<TDuzoFieldNoteList>();
            const int number = instance.Address->GetInstance();
            // A list that is not handed on ends with this pass and leaves the registry of open
            // lists in its destructor.
            if (!list->Load(m_package, m_root, pageNo, number, instance.FormId) || list->Count() == 0)
                continue;
            list->SetTransferType(m_settings.FieldNotesTransferType);
            // Page 3 of form ABC gets the title ABC-3, unless the callback below supplies another.
            QString title = QStringLiteral("%1-%2").arg(instance.FormId).arg(pageNo);
            if (m_settings.OnGetFieldNoteGeographicTitle)
                m_settings.OnGetFieldNoteGeographicTitle(instance.FormId, form->FormNo, title, pageNo);
            for (int n = 0; n < list->Count(); ++n)
                list->GetNote(n)->SetCaption(title);
            lists.AddList(std::move(list));
        }
    }
}

void TDuzoModelManager::Notify(quint8 kind, TBinMsgArgObj& message)
{
    // Kind 5: the core changed data of an instance; its views refresh through their model.
    if (kind != 5 || message.Path().Root != m_root || message.Path().Package != m_package)
        return;
    // The message names the form by number, hence this lookup. An instance that has no model yet
    // has no views to refresh, and the message is ignored.
    if (auto model = FindModelByFormNo(message.Path().Form, message.Path().Inst))
        model->NotifyObservers(kDuzoModelDataChanged, model.get());
}

// ---- model ----

TDuzoModel::TDuzoModel(const std::shared_ptr<TDuzoModelManager>& manager, int instance, const QString& formId)
    : TZOLModel(manager)
{
    // Looked up and checked first, because FormId and everything built on it dereference this
    // pointer.
    m_formData = GetDuzoPackageData().FindForm(formId);
    if (!m_formData)
        throw Exception(QStringLiteral("TDuzoModel.Create: FormId \"%1\" does not exist.").arg(formId));
    m_rootId = manager->Root();
    m_instance = instance;
    // For Kind 1 no instance is created and m_address stays null, which IsQueryDocument tests
    // before using it.
    if (m_formData->Kind != 1) {
        if (!TDuzoForms::CreateFormInstance(manager->Package(), m_rootId, m_formData->FormId, m_address, instance))
            throw Exception(QStringLiteral("TDuzoModel.Create: CreateForm \"%1, %2\" failed.").arg(formId).arg(instance));
    }
}

QString TDuzoModel::FormId() const
{
    return m_formData->FormId;
}

TDuzoModelManager* TDuzoModel::Manager()
{
    return static_cast<TDuzoModelManager*>(GetModelManagerObject());
}

bool TDuzoModel::GetModified()
{
    TDuzoModelManager* manager = Manager();
    // A model without a manager counts as unmodified.
    return manager && manager->IsInstanceModified(FormId(), m_instance);
}

void TDuzoModel::SetModified(bool value)
{
    if (TDuzoModelManager* manager = Manager())
        manager->SetInstanceModified(FormId(), m_instance, value);
}

void TDuzoModel::RepaintField(int page, int field)
{
    // The parameter lives on the stack for this one call, so observers must not keep the pointer.
    TDuzoRepaintFieldParam repaint(page, field);
    NotifyObservers(kDuzoModelRepaintField, &repaint);
}

bool TDuzoModel::IsQueryDocument()
{
    if (!m_address)
        return false;
    // A form whose flag attribute cannot be reached counts as an ordinary document and not as an
    // error.
    try {
        const IDuzoAddressPtr flag = m_address->NewExtendWithAttribute(QStringLiteral("QIsQueryDocument"), false);
        return flag && IsDuzoTrue(*flag);
    } catch (const std::exception&) {
        return false;
    }
}

int TDuzoModel::GetQueryCurrentPage()
{
    // This test also ensures that m_address is set for the lines below.
    if (!IsQueryDocument())
        return 0;
    // The address is looked up once and kept, while the page number is read from the engine on
    // each call. On a query document a missing attribute is an error; other documents simply
    // report 0.
    if (!m_qCurrPageAddress)
        m_qCurrPageAddress = m_address->NewExtendWithAttribute(QStringLiteral("QCurrPage"), false);
    if (!m_qCurrPageAddress)
        throw Exception(QStringLiteral("%1 is missing attribute %2").arg(FormId(), QStringLiteral("QCurrPage")));
    return GetDuzoInteger(*m_qCurrPageAddress);
}

// ---- free routines ----

std::shared_ptr<TDuzoModelManager> FindDuzoModelManagerByRoot(int rootId)
{
    TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
    // Goes through the storage units one by one, and the first manager with this root is the
    // answer. Units without such a manager are passed over.
    for (int i = 0; i < units.GetCount(); ++i) {
        auto manager = units.GetItem(i)->FindModelManager<TDuzoModelManager>();
        if (manager && manager->Root() == rootId)
            return manager;
    }
    return nullptr;
}

std::shared_ptr<TDuzoModelManager> GetDuzoModelManager(TZOLStorageUnit& unit, bool create)
{
    // With create false the result may be null, so the caller has to test it.
    return create ? unit.GetModelManager<TDuzoModelManager>() : unit.FindModelManager<TDuzoModelManager>();
}

void RemoveAllDuzoModelManagers()
{
    TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
    for (int i = 0; i < units.GetCount(); ++i)
        if (units.GetItem(i)->FindModelManager<TDuzoModelManager>())
            units.GetItem(i)->RemoveModelManager(typeid(TDuzoModelManager));
}
