/*
 * Presents one form instance as an entry of the document overview: its texts, state, detail lines
 * and actions. The entry keeps just the form id, the instance number and two case flags, and asks
 * the engine anew on each call, so its answers follow changes made elsewhere. Execute either posts
 * a window command to the root or calls a hook of the application. Belongs answers the reverse
 * question, whether a given document shows this form instance.
 */
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "framework/PlatForm.h"
#include "framework/TvBasic.h"
#include "dc/DcApplication.h"
#include "dc/DcRoot.h"
#include "dc/DuzoForm.h"

namespace {

constexpr int kMsgDcFormInfoLines = 10322;
// Window commands the overview's form entries post for their root.
constexpr std::uint16_t kCommandRoot5212 = 5212;
constexpr std::uint16_t kCommandRoot5213 = 5213;
constexpr std::uint16_t kCommandRoot5214 = 5214;
constexpr std::uint16_t kCommandRoot5215 = 5215;
constexpr std::uint16_t kCommandRoot5216 = 5216;

} // namespace

TDcDocumentInfoDoc::TDcDocumentInfoDoc(TProtoRoot* root, bool isCaseChild, bool isCaseParent, int level, int instance,
                                       const QString& formId)
    : TProtoInfoDoc(root, level, 0), m_formId(formId), m_instance(instance), m_isCaseParent(isCaseParent),
      m_isCaseChild(isCaseChild)
{
}

QString TDcDocumentInfoDoc::Text(int column)
{
    switch (column) {
    case 0:
        return m_formId;
    // Without an application or its captions the form id still appears, followed by a space.
    case 3: {
        IDcApplication* app = DcApplication();
        IDcFormCaptions* captions = app ? app->FormCaptions() : nullptr;
        return m_formId + u' ' + (captions ? captions->FormCaption(m_formId) : QString());
    }
    case 4:
        return QString::number(DcActiveInstance());
    default:
        return QString();
    }
}

// The base is 4, or 6 for a case parent, and a modified instance adds 1: a modified case parent
// gives 7. Without a model manager the instance counts as unmodified.
int TDcDocumentInfoDoc::State()
{
    const int state = m_isCaseParent ? 6 : 4;
    auto* root = dynamic_cast<TDcRoot*>(Root());
    const std::shared_ptr<TDuzoModelManager> manager = root ? root->ModelManager() : nullptr;
    return manager && manager->IsInstanceModified(m_formId, m_instance) ? state + 1 : state;
}

int TDcDocumentInfoDoc::LineCount()
{
    return int(TvGetMsgText(kMsgDcFormInfoLines).split(u'\n').size());
}

// An index outside the list gives an empty text, because value() checks the range.
QString TDcDocumentInfoDoc::Line(int index)
{
    return TvGetMsgText(kMsgDcFormInfoLines).split(u'\n').value(index);
}

// A case child lacks actions 5, 6, 8 and 15. Actions 12 and 13 depend on an id in the engine,
// where -1 stands for none.
bool TDcDocumentInfoDoc::ActionEnabled(int action)
{
    switch (action) {
    case 0:
    case 2:
    case 4:
    case 9:
    case 11:
        return true;
    case 5:
    case 6:
    case 8:
    case 15:
        return !m_isCaseChild;
    case 12:
        return DcGetDocumentId(Root()->RootId(), m_formId, m_instance) != -1;
    case 13:
        return DcGetVlmId(Root()->RootId(), m_formId, m_instance) != -1;
    default:
        return false;
    }
}

// The record lives on the heap because a posted request is handled after this call has returned.
// The caller gets it as a plain number, so ownership travels with the message.
std::intptr_t TDcDocumentInfoDoc::FormRecord() const
{
    auto* record = new TDcFormCommandRecord;
    record->RootId = Root()->RootId();
    record->FormId = m_formId.left(255);
    record->Instance = m_instance;
    return reinterpret_cast<std::intptr_t>(record);
}

bool TDcDocumentInfoDoc::FormExists() const
{
    return DcFormExists(Root()->RootId(), m_formId, m_instance);
}

void TDcDocumentInfoDoc::Execute(int action)
{
    const int rootId = Root()->RootId();
    IDcApplication* app = DcApplication();
    const auto post = [this](std::uint16_t command, std::intptr_t lparam) {
        Root()->PostRequest(TPostedRequest{kWmCommand, command, lparam});
    };
    switch (action) {
    case 0:
        Open();
        break;
    case 2:
        post(kCommandRoot5212, rootId);
        break;
    case 4:
        post(kCommandRoot5215, 0);
        break;
    case 5:
        post(kCommandRoot5213, rootId);
        break;
    case 6:
        post(kCommandRoot5214, rootId);
        break;
    case 8:
        if (app)
            app->DcHook52(rootId);
        break;
    case 9:
        if (app)
            app->DcHook54(m_formId);
        break;
    case 13:
        // The instance may have vanished since the entry was made, so its existence is checked
        // before its id is read.
        if (app && FormExists())
            app->DcHook53(rootId, DcGetVlmId(rootId, m_formId, m_instance));
        break;
    case 15:
        post(kCommandRoot5216, rootId);
        break;
    default:
        // Action 12 opens the form's document by its document id, which no root of the program
        // keeps.
        break;
    }
}

void TDcDocumentInfoDoc::Open()
{
    Root()->PostRequest(TPostedRequest{kWmCommand, kCommand5210, FormRecord()});
}

// Sends instead of posting. SendRequest takes the record before the command number, the reverse of
// the order in TPostedRequest.
void TDcDocumentInfoDoc::OpenNow()
{
    Root()->SendRequest(nullptr, kWmCommand, FormRecord(), kCommand5210);
}

// An overview document matches by the overview id of the form's path, a form document by root,
// instance and form id. Both comparisons need the engine interface; without it the answer is
// false.
bool TDcDocumentInfoDoc::Belongs(TProtoGroup* document)
{
    if (!document || GroupRootId(document) != Root()->RootId())
        return false;
    TDcBinApi* api = DcBinApi();
    if (auto* overview = dynamic_cast<TProtoQOVDocument*>(document)) {
        TValuePath form;
        return api && DcFindFormPath(Root()->RootId(), m_formId, m_instance, form) &&
               overview->Id() == api->GetQueryOverviewId(form);
    }
    if (auto* form = dynamic_cast<TDuzoForm*>(document))
        return form->OwnerRootId() == Root()->RootId() && form->InstanceNo() == m_instance && api &&
               api->FormIdOfPath(form->ValuePath()) == m_formId;
    return false;
}
