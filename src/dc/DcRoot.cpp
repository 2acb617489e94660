/*
 * Manages the form documents of one root and answers questions about its form instances in the
 * engine. Documents are children of the root, created on first request and found again by form id
 * and instance. Searches by id walk through the engine's instances and compare an attribute, and
 * case parents and children are matched through attributes in the same way. The overview list is
 * built recursively over child roots; each root can add a line of its own, whose actions go
 * straight to the application.
 */
#include "dc/DcRoot.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DcXml.h"
#include "System/Base/storage/ZipStorage.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "dc/DcApplication.h"
#include "framework/TvBasic.h"
#include "dc/DuzoForm.h"
#include "platform/Exception.h"
#include "System/Base/modelview/ZolStorageUnit.h"

namespace {

// The lines of a numbered message's text, as the overview shows them under an entry.
QStringList MessageLines(int number)
{
    return TvGetMsgText(number).split(u'\n');
}

// The child value of a form instance named by the attribute; false when it has none.
bool FormAttribute(const TValuePath& form, const QString& attribute, TValuePath& value)
{
    return DcChildPath(form, attribute, value);
}

// A missing attribute reads as false, so callers need not tell it from a flag that is off.
bool FormFlag(const TValuePath& form, const QString& attribute)
{
    TValuePath value;
    return FormAttribute(form, attribute, value) && DcGetBool(value);
}

constexpr int kMsgFileInfoLines = 10321;
constexpr int kMsgFormInfoLines = 10322;
constexpr int kMsgRootCaption = 10323;

} // namespace

// ---- TDcRoot ----

TDcRoot::TDcRoot()
{
    if (GetGloClass().UsesFormsEngine()) {
        // This object takes effect by being alive: it must be declared before the model manager is
        // fetched and lasts until the end of the block.
        TDuzoRootIdRequest sameId(RootId());
        GetDuzoModelManager(*StorageUnit(), true);
    }
}

TDcRoot::~TDcRoot() = default;

void TDcRoot::SetModified(bool value)
{
    TSeRoot::SetModified(value);
    // During destruction no request goes out, because it would carry a pointer to a root that is
    // already being taken down.
    if (!Destroying())
        PostRootRequest(kRootRequestModified, value ? 1 : 0);
}

// The entries of the base class come first. The engine's entry is added only when the forms engine
// is in use and the application has its settings.
void TDcRoot::CollectStorageEntries(IStorageWriteManager* collector)
{
    TSeRoot::CollectStorageEntries(collector);
    IDcApplication* app = DcApplication();
    if (!collector || !GetGloClass().UsesFormsEngine() || !app || !app->DuzoSettingsValue())
        return;
    TDcXmlWriteEntry entry(RootId());
    collector->WriteEntry(entry, TXMLEntryType());
}

// The result -1 covers a null document, another document type and a missing engine interface
// alike.
int TDcRoot::DocumentIdOf(TProtoEngine* document)
{
    auto* form = dynamic_cast<TDuzoForm*>(document);
    TDcBinApi* api = DcBinApi();
    return form && form->DocType() == kDocTypeDcForm && api ? api->GetDocumentId(form->ValuePath()) : -1;
}

int TDcRoot::VlmIdOf(TProtoEngine* document)
{
    auto* form = dynamic_cast<TDuzoForm*>(document);
    TDcBinApi* api = DcBinApi();
    return form && form->DocType() == kDocTypeDcForm && api ? api->GetVlmId(form->ValuePath()) : -1;
}

// With file information the root's line stands at the given level and its forms one deeper: from
// level 0 the root is at 0, a case parent at 1 and its children at 2. Entries are appended in
// display order, so the order of the steps is the order on screen.
void TDcRoot::AddInformationDocuments(TInfoDocList& list, bool withFileInformation, int level)
{
    if (withFileInformation) {
        list.push_back(std::make_unique<TFileInfoDoc>(this, level));
        ++level;
    }
    std::vector<TDcFormInstance> forms;
    DcListFormInstances(RootId(), forms, false);
    for (const TDcFormInstance& form : forms) {
        const int instance = form.Path.Instance();
        if (FormFlag(form.Path, QStringLiteral("QIsCaseParent"))) {
            list.push_back(std::make_unique<TDcDocumentInfoDoc>(this, false, true, level, instance, form.FormId));
            // The whole list is searched for each parent, since children may stand anywhere in it.
            // Form id and instance must both match, or the children of one instance would also
            // appear under another instance of the same form.
            for (const TDcFormInstance& child : forms) {
                TValuePath parent;
                TValuePath parentInstance;
                if (FormFlag(child.Path, QStringLiteral("QIsCaseChild")) &&
                    FormAttribute(child.Path, QStringLiteral("QCaseParent"), parent) &&
                    DcGetText(parent) == form.FormId &&
                    FormAttribute(child.Path, QStringLiteral("QCaseParentInstance"), parentInstance) &&
                    DcGetInteger(parentInstance) == instance)
                    list.push_back(std::make_unique<TDcDocumentInfoDoc>(this, true, false, level + 1,
                                                                        child.Path.Instance(), child.FormId));
            }
        } else if (!FormFlag(form.Path, QStringLiteral("QIsCaseChild"))) {
            // A case child is not listed here, because the parent's search adds it.
            list.push_back(std::make_unique<TDcDocumentInfoDoc>(this, false, false, level, instance, form.FormId));
        }
    }
    // Child roots follow this root's own forms. The level was already raised if a file line was
    // added, so they line up with these forms.
    for (int i = 0; i < Count(); ++i)
        if (auto* child = dynamic_cast<TDcRoot*>(At(i)))
            child->AddInformationDocuments(list, withFileInformation, level);
}

std::unique_ptr<TDuzoForm> TDcRoot::CreateFormDocument(int rootId, const TDuzoFormData& form, int instance)
{
    return std::make_unique<TDuzoForm>(rootId, instance, &form);
}

bool TDcRoot::DeleteForm(const QString& formId, int instance)
{
    return DcDeleteForm(RootId(), formId.left(kMaxFormNameLength), instance);
}

// Returns the number of entries in the list, not the list itself; a missing form or attribute
// gives 0. Valid indexes for CaseChildInfo run from 0 to this number less 1.
int TDcRoot::CaseChildList(const QString& formId, int instance)
{
    TValuePath form;
    TValuePath list;
    if (!DcFindFormPath(RootId(), formId, instance, form) ||
        !FormAttribute(form, QStringLiteral("QCaseChildList"), list))
        return 0;
    QStringList items;
    SplitDuzoList(items, DcGetName(list), false, false);
    return int(items.size());
}

// When the form, the attribute or the index is missing, both output parameters keep their former
// values.
bool TDcRoot::CaseChildInfo(const QString& formId, int instance, int& childInstance, QString& childFormId, int index)
{
    TValuePath form;
    TValuePath list;
    if (!DcFindFormPath(RootId(), formId, instance, form) ||
        !FormAttribute(form, QStringLiteral("QCaseChildList"), list))
        return false;
    QStringList items;
    SplitDuzoList(items, DcGetName(list), false, false);
    if (index < 0 || index >= items.size())
        return false;
    const bool found = TDcBinApi::ParseCaseChildEntry(items.at(index), childFormId, childInstance);
    childFormId = childFormId.left(kMaxFormNameLength);
    return found;
}

// The id is written even when the result is false; 0 counts as a valid id, a negative number as
// none.
bool TDcRoot::VlmIdOfForm(const QString& formId, int instance, int& id)
{
    id = DcGetVlmId(RootId(), formId, instance);
    return id >= 0;
}

void TDcRoot::ResetVlmIds()
{
    TDcBinApi* api = DcBinApi();
    if (!api)
        return;
    std::vector<TDcFormInstance> forms;
    DcListFormInstances(RootId(), forms, false);
    for (const TDcFormInstance& form : forms)
        api->SetVlmIdByName(form.Path);
}

bool TDcRoot::DocumentIdOfForm(const QString& formId, int instance, int& id)
{
    id = DcGetDocumentId(RootId(), formId, instance);
    return id >= 0;
}

// Null when the program runs without the forms engine, so callers have to check the result.
std::shared_ptr<TDuzoModelManager> TDcRoot::ModelManager()
{
    return GetGloClass().UsesFormsEngine() ? GetDuzoModelManager(*StorageUnit(), false) : nullptr;
}

// The parts are joined without a separator, so the folder must end with one. The root id keeps the
// names of different roots apart: root 3 gives a name ending in "3.$$$".
QString TDcRoot::TempFileName() const
{
    const TGloClass& glo = GetGloClass();
    return glo.GetTempFolder() + glo.GetAppCode() + QString::number(RootId()) + QStringLiteral(".$$$");
}

// Children that are no form documents, such as child roots, are skipped by the cast. The
// comparison uses the instance the document was created with.
TDuzoForm* TDcRoot::FindFormDocument(const QString& formId, int instance)
{
    for (int i = 0; i < Count(); ++i) {
        auto* form = dynamic_cast<TDuzoForm*>(At(i));
        if (form && form->FormRecord().FormId == formId && form->CreatedInstance() == instance)
            return form;
    }
    return nullptr;
}

// At most one new document is made per call, and only after the search failed, so repeated
// requests for the same form and instance share a document.
TDuzoForm* TDcRoot::FormDocument(const TDuzoFormData* form, int instance)
{
    if (!form)
        throw Exception(QStringLiteral("072052"));
    if (TDuzoForm* found = FindFormDocument(form->FormId, instance))
        return found;
    std::unique_ptr<TDuzoForm> created = CreateFormDocument(RootId(), *form, instance);
    // The unique pointer gives up the document before it becomes a child; otherwise it would
    // delete the document at the end of this method.
    TDuzoForm* document = created.release();
    AddChild(document);
    return document;
}

// The first match wins. Without one the path stays unchanged, so callers must look at the result
// before using it.
bool TDcRoot::FindByAttribute(const QString& attribute, int id, TValuePath& path)
{
    std::vector<TDcFormInstance> forms;
    DcListFormInstances(RootId(), forms, false);
    for (const TDcFormInstance& form : forms) {
        TValuePath value;
        if (FormAttribute(form.Path, attribute, value) && DcGetInteger(value) == id) {
            path = form.Path;
            return true;
        }
    }
    return false;
}

bool TDcRoot::FindByDocumentId(int id, TValuePath& path)
{
    return FindByAttribute(QStringLiteral("QDocumentID"), id, path);
}

bool TDcRoot::FindByVlmId(int id, TValuePath& path)
{
    return FindByAttribute(QStringLiteral("QVLMID"), id, path);
}

// The record is on the stack and passed by address, which works because the request is sent and
// not queued. Posting it would leave the receiver with a dangling pointer.
std::intptr_t TDcRoot::PostRootRequest(std::uint16_t code, std::int32_t value)
{
    TRequestRecord record;
    record.Kind = kRequestKindGroup;
    record.RootId = -1;
    record.Data = value;
    record.Group = this;
    return SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record), code);
}

// ---- TFileInfoDoc ----

TFileInfoDoc::TFileInfoDoc(TProtoRoot* root, int level) : TProtoInfoDoc(root, level, 0)
{
}

QString TFileInfoDoc::Text(int column)
{
    if (column == 1) {
        auto* root = dynamic_cast<TSeRoot*>(Root());
        return root ? root->DocumentFileName() : QString();
    }
    if (column == 3)
        return TvGetMsgText(kMsgRootCaption) + QString::number(Root()->RootId());
    return QString();
}

// Gives 3 for a modified root and 2 otherwise, just below the 4 to 7 of the form entries, so the
// states of the two kinds of line do not overlap.
int TFileInfoDoc::State()
{
    return Root()->GetModified() ? 3 : 2;
}

int TFileInfoDoc::LineCount()
{
    return int(MessageLines(kMsgFileInfoLines).size());
}

QString TFileInfoDoc::Line(int index)
{
    return MessageLines(kMsgFileInfoLines).value(index);
}

// The action numbers differ from those of a form entry: action 2 leads to 5213 here but to 5212
// there. The application is called directly, without a posted command, so the work is started
// before Execute returns.
void TFileInfoDoc::Execute(int action)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app)
        return;
    const std::intptr_t rootId = Root()->RootId();
    switch (action) {
    case 0:
        app->OnCommand5212(rootId);
        break;
    case 2:
        app->OnCommand5213(rootId);
        break;
    case 3:
        app->OnCommand5214(rootId);
        break;
    case 4:
        app->OnCommand5216(rootId);
        break;
    default:
        break;
    }
}
