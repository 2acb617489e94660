#pragma once

#include "framework/ProtoRoot.h"
#include "platform/Messages.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class IZOLModel;
class TProtoForm;
class TZOLStorageUnit;

// How a form reaches its model in the forms-engine model manager of its root's storage unit; the
// forms-engine library registers it.
struct TFormModelServices
{
    // The model of the form name and instance in the unit, linked back to the form.
    std::function<std::shared_ptr<IZOLModel>(TZOLStorageUnit& unit, const QString& formName, int instance,
                                             TProtoForm& form)>
        GetModel;
    // An integer attribute of a model ("QCurrPage"); none when it cannot be read.
    std::function<std::optional<int>(IZOLModel& model, const QString& attribute)> ReadAttribute;
};
void SetFormModelServices(TFormModelServices services);

// A form document.
class TProtoForm : public TProtoEngine
{
public:
    TProtoForm(int capacity, int delta);

    // The form's raw definition record; it begins with the form's name as a short string.
    virtual QByteArray FormDefinition() const = 0;
    virtual std::uint16_t InstanceNo() const = 0;
    virtual std::int32_t FormValue() const { return m_formValue; }
    // The Dc layer registers a navigator for the form here.
    virtual void RegisterNavigator() = 0;

    bool IsFormsEngineForm() const { return m_formsEngineForm; }
    // The form's name, read from its definition record.
    QString FormName() const;
    // The model of this form in its root's forms-engine model manager; nullptr when the root is
    // not open or no model services are registered.
    std::shared_ptr<IZOLModel> GetModel();

protected:
    std::int32_t m_formValue = 0;
    bool m_formsEngineForm = false;
};

// A forms-engine form document (document type 7 is set by the subclasses).
class TProtoDCForm : public TProtoForm
{
public:
    TProtoDCForm(int capacity, int delta);

    int MonitorUseCount() const { return m_monitorUseCount; }
    // Never below 0.
    void SetMonitorUseCount(int value);
    // The model's "QIsQueryDocument" attribute; false when it cannot be read.
    bool IsQueryDocument();
    // The model's "QCurrPage" attribute of a query document.
    int QueryCurrentPage();

    // ---- what the form view and the data-entry monitor ask of the form; the forms-engine form
    // documents give them their behaviour, the answers here change nothing ----
    virtual void HandleFormCommand(int /*position*/, TMessage& /*message*/) {}
    virtual void PageShown(int /*pageNo*/, bool /*firstFlag*/, bool /*secondFlag*/) {}
    virtual void ViewEvent24(int /*a*/) {}
    virtual bool ViewEvent25(int /*a*/) { return false; }
    virtual void UpdateCommands(int /*a*/) {}
    virtual bool ViewEvent27(int /*a*/) { return false; }
    virtual void DataChanged(int /*a*/, int /*b*/) {}
    virtual void ViewEvent29(int /*a*/) {}
    virtual void ViewEvent30(int /*a*/) {}
    virtual int ViewQuery31(int /*a*/) { return 0; }
    virtual int ViewQuery32(int /*a*/) { return 0; }
    virtual void PageStateChanged(int /*pageNo*/) {}
    virtual QString GetViewText34(int /*a*/) { return QString(); }
    virtual QString GetViewText35() { return QString(); }
    virtual void GetPageHelp(int /*pageNo*/, QString& text) { text.clear(); }
    virtual bool ConfirmDeleteRow(const TValuePath& /*path*/, int /*a*/) { return true; }
    virtual int QueryOverviewId() { return -1; }
    virtual bool AcceptsForm() { return false; }
    virtual void ExternalAction(int /*firstArgument*/, int /*action*/, bool& /*handled*/, int /*instance*/,
                                QString& /*text*/)
    {
    }
    virtual bool SetIntegerText(const TValuePath& /*path*/, const QString& /*text*/) { return false; }
    virtual bool SetInstanceListText(const TValuePath& /*path*/, const QString& /*text*/, QString& shown)
    {
        shown.clear();
        return false;
    }
    virtual QString AllowedCharacters() { return QString(); }

private:
    std::optional<int> ModelAttribute(const QString& attribute);

    int m_monitorUseCount = 0;
};

// A module document; the module classes of the higher layers give it its operations.
class TProtoModule : public TProtoEngine
{
public:
    TProtoModule(int capacity, int delta);
};
