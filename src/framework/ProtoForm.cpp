/*
 * Connects form documents to their models through a set of registered functions shared by all
 * forms. GetModel finds the form's root through the application object and passes the root's
 * storage unit, the form name and the instance to the registered function; the attribute queries
 * build on it and fall back to 0 or false.
 */
#include "framework/ProtoForm.h"

#include "framework/PlatForm.h"
#include "platform/Text8.h"

namespace {

TFormModelServices& ProtoFormServices()
{
    // Built on first use, so services can be registered even during static initialisation.
    static TFormModelServices services;
    return services;
}

} // namespace

void SetFormModelServices(TFormModelServices services)
{
    ProtoFormServices() = std::move(services);
}

TProtoForm::TProtoForm(int capacity, int delta) : TProtoEngine(capacity, delta)
{
}

QString TProtoForm::FormName() const
{
    qsizetype pos = 0;
    return vn::DecodeShortString(FormDefinition(), pos);
}

std::shared_ptr<IZOLModel> TProtoForm::GetModel()
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    const int rootId = RootId();
    // A form without a root has id -1, which FindRoot would take as the current root and so give a
    // model from the wrong root.
    TProtoRoot* root = app && rootId != -1 ? app->FindRoot(rootId) : nullptr;
    if (!root || !ProtoFormServices().GetModel)
        return nullptr;
    return ProtoFormServices().GetModel(*root->StorageUnit(), FormName(), InstanceNo(), *this);
}

TProtoDCForm::TProtoDCForm(int capacity, int delta) : TProtoForm(capacity, delta)
{
    m_formsEngineForm = true;
}

void TProtoDCForm::SetMonitorUseCount(int value)
{
    m_monitorUseCount = value < 0 ? 0 : value;
}

std::optional<int> TProtoDCForm::ModelAttribute(const QString& attribute)
{
    // Checked first, so no model is requested when its attributes could not be read anyway.
    if (!ProtoFormServices().ReadAttribute)
        return std::nullopt;
    const std::shared_ptr<IZOLModel> model = GetModel();
    return model ? ProtoFormServices().ReadAttribute(*model, attribute) : std::nullopt;
}

bool TProtoDCForm::IsQueryDocument()
{
    return ModelAttribute(QStringLiteral("QIsQueryDocument")).value_or(0) != 0;
}

int TProtoDCForm::QueryCurrentPage()
{
    return ModelAttribute(QStringLiteral("QCurrPage")).value_or(0);
}

TProtoModule::TProtoModule(int capacity, int delta) : TProtoEngine(capacity, delta)
{
}
