#pragma once

#include "framework/ProtoRoot.h"
#include "platform/Messages.h"

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class IZOLModel;
class TProtoDataContainer;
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

// One page of an older form: what the form view's bridge asks of it. The older form layer gives
// it its class.
class TProtoPage
{
public:
    virtual ~TProtoPage() = default;
    virtual std::uint8_t PageNo() const = 0;
    virtual QString Name() const = 0;
    // The number of the field that has the focus; 0 for none.
    virtual int FocusedFieldNo() const = 0;
    virtual bool IsHidden() const = 0;
};

// A form document.
class TProtoForm : public TProtoEngine
{
public:
    TProtoForm(int capacity, int delta);

    // The page object of the page number and instance; nullptr when the form has none (forms of
    // the forms engine have none).
    virtual TProtoPage* FindPage(std::uint8_t /*pageNo*/, int /*instance*/) { return nullptr; }
    // An older form's page numbers in display order, one byte each: the first item of its
    // definition record. Empty for forms of the forms engine.
    virtual QByteArray PageNumbers() const { return QByteArray(); }
    // The form's own tag byte; forms of the forms engine answer 0.
    virtual std::uint8_t FormTag() const { return m_formTag; }
    // The form view went to another page or tab: page index and the view's number.
    virtual void FormPageEvent(int /*pageIndex*/, int /*number*/) {}
    // Adds the form's history entry for the page to the application's history.
    virtual void AddToNavigator(int /*page*/) {}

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
    std::uint8_t m_formTag = 0;
};

// A forms-engine form document (document type 7 is set by the subclasses).
class TProtoDCForm : public TProtoForm
{
public:
    TProtoDCForm(int capacity, int delta);

    int MonitorUseCount() const { return m_monitorUseCount; }
    // The page titles the form gives carry the instance number.
    bool TitleFlag() const { return m_titleFlag; }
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
    bool m_titleFlag = true;
};

// A module document: the owner of the forms of the older form layer. The form view reaches the
// fields of those forms through the module, naming the page number and the form's instance. The
// module classes of the higher layers give these operations their behaviour; the answers here
// change nothing.
class TProtoModule : public TProtoEngine
{
public:
    TProtoModule(int capacity, int delta);

    virtual QString PageTitle(std::uint8_t /*pageNo*/, int /*instance*/) { return QString(); }
    virtual QString PageCaption(std::uint8_t /*pageNo*/) { return QString(); }
    virtual void ChoiceList(std::uint8_t /*pageNo*/, int /*instance*/, QStringList& /*list*/,
                            TProtoDataContainer* /*field*/)
    {
    }
    virtual void DeleteRow(std::uint8_t /*pageNo*/, int /*instance*/, int /*fieldNo*/) {}
    virtual void FocusField(std::uint8_t /*pageNo*/, int /*instance*/, int /*fieldNo*/) {}
    virtual void FieldChanged(std::uint8_t /*pageNo*/, int /*instance*/, int /*fieldNo*/) {}
    // The page's data changed in another window: the module reads them again.
    virtual void Refresh(std::uint8_t /*pageNo*/, int /*instance*/, TProtoDataContainer* /*field*/) {}
    virtual int FieldQuery(std::uint8_t /*pageNo*/, int /*instance*/, int /*fieldNo*/) { return 0; }
    // The field object of the number; nullptr when the page has none.
    virtual TProtoDataContainer* FindField(std::uint8_t /*pageNo*/, int /*instance*/, int /*fieldNo*/)
    {
        return nullptr;
    }
    virtual QString FieldInfo(std::uint8_t /*pageNo*/, int /*instance*/, int /*fieldNo*/) { return QString(); }
    virtual int TargetPage(std::uint8_t /*pageNo*/, int /*instance*/, int /*fieldNo*/) { return 0; }
    // The page next to the reference page in the direction (1 forward, -1 back) as seen from the
    // current page; nullptr when there is none.
    virtual TProtoPage* NeighbourPage(std::uint8_t /*currentPage*/, std::uint8_t /*referencePage*/,
                                      int /*direction*/, int /*instance*/)
    {
        return nullptr;
    }
    virtual void LeavingPage(std::uint8_t /*pageNo*/, int /*instance*/) {}
    virtual void PageLeft(std::uint8_t /*pageNo*/, int /*instance*/) {}
    virtual void PageEntered(std::uint8_t /*pageNo*/, int /*instance*/) {}
    virtual void PageState(std::uint8_t /*pageNo*/, int /*instance*/) {}
    // Stores a value of the field: isNothing clears it.
    virtual void StoreNumber(std::uint8_t /*pageNo*/, int /*instance*/, bool /*isNothing*/, double /*value*/,
                             int /*fieldNo*/)
    {
    }
    // The date as six bytes: the full year, the month and the day, 16 bits each; all zero for none.
    virtual void StoreDate(std::uint8_t /*pageNo*/, int /*instance*/, bool /*isNothing*/, const QByteArray& /*date*/,
                           int /*fieldNo*/)
    {
    }
    virtual void StoreText(std::uint8_t /*pageNo*/, int /*instance*/, bool /*isNothing*/, const QString& /*text*/,
                           int /*fieldNo*/)
    {
    }
    virtual void ViewAttached() {}
    virtual void ViewDetached() {}
};
