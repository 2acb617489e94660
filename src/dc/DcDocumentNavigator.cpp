/*
 * Remembers a page of a form instance by plain values instead of pointers, so a history entry can
 * outlive the document it names. Navigate looks up the root and the document again, and does
 * nothing when the root or the window manager is gone.
 */
#include "dc/DcDocumentNavigator.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/PlatForm.h"
#include "framework/ProtoWindowManager.h"
#include "dc/DcRoot.h"
#include "dc/DuzoForm.h"

TDcDocumentNavigator::TDcDocumentNavigator(int rootId, int page, int instance, const QString& formId)
    : m_rootId(rootId), m_formId(formId.left(kMaxFormNameLength)), m_instance(std::int16_t(instance)), m_page(page)
{
}

bool TDcDocumentNavigator::IsValid()
{
    return DcFormExists(m_rootId, m_formId, m_instance);
}

bool TDcDocumentNavigator::IsSamePlace(TZOLNavigatorItem* other)
{
    const auto* place = dynamic_cast<const TDcDocumentNavigator*>(other);
    return place && place->m_rootId == m_rootId && place->m_formId == m_formId && place->m_instance == m_instance &&
           place->m_page == m_page;
}

void TDcDocumentNavigator::Navigate()
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    auto* root = app ? dynamic_cast<TDcRoot*>(app->FindRoot(m_rootId)) : nullptr;
    if (!root || !app->WindowManager())
        return;
    // An open document is reused, otherwise one is created. A form id without form data makes
    // FormDocument raise an exception.
    TDuzoForm* document = root->FormDocument(GetDuzoPackageData().FindForm(m_formId), m_instance);
    app->WindowManager()->ShowDocument(document, m_page);
}
