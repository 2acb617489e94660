/*
 * Remembers a form page by numbers and a form id instead of a pointer, and looks the form up again
 * each time it is needed. IsValid and Navigate share that lookup, so a form that has since gone is
 * simply not found.
 */
#include "dc/FeDocumentNavigator.h"

#include "framework/PlatForm.h"
#include "framework/ProtoWindowManager.h"
#include "dc/FeForm.h"
#include "dc/FeModule.h"
#include "dc/FeRoot.h"

// The id is cut to 18 characters here, so IsSamePlace compares two ids that were cut the same way.
TFeDocumentNavigator::TFeDocumentNavigator(int rootId, int page, int instance, int moduleNumber,
                                           const QString& formId)
    : m_rootId(rootId), m_formId(formId.left(18)), m_moduleNumber(std::uint8_t(moduleNumber)), m_instance(instance),
      m_page(page)
{
}

namespace {

TForm* FeNavigatorForm(int rootId, int moduleNumber, const QString& formId, int instance)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    auto* root = app ? dynamic_cast<TFeRoot*>(app->FindRoot(rootId)) : nullptr;
    TResMod* module = root ? root->ModuleByNumber(moduleNumber) : nullptr;
    return module ? module->FindForm(formId, instance) : nullptr;
}

} // namespace

bool TFeDocumentNavigator::IsValid()
{
    return FeNavigatorForm(m_rootId, m_moduleNumber, m_formId, m_instance) != nullptr;
}

bool TFeDocumentNavigator::IsSamePlace(TZOLNavigatorItem* other)
{
    const auto* place = dynamic_cast<const TFeDocumentNavigator*>(other);
    return place && place->m_rootId == m_rootId && place->m_formId == m_formId &&
           place->m_moduleNumber == m_moduleNumber && place->m_instance == m_instance && place->m_page == m_page;
}

void TFeDocumentNavigator::Navigate()
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    TForm* form = FeNavigatorForm(m_rootId, m_moduleNumber, m_formId, m_instance);
    // A form can only be found through a non-null app, so testing form covers app as well.
    if (form && app->WindowManager())
        app->WindowManager()->ShowDocument(form, m_page);
}
