#pragma once

#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/ProtoForm.h"

#include <QString>
#include <memory>

class TBinParamObj;
class TZOLNavigatorItem;

// Document type of forms-engine form documents.
constexpr std::uint8_t kDocTypeDcForm = 7;
// Window command of a form asking for its value path's request 5159.
constexpr std::uint16_t kCommand5284 = 5284;
constexpr std::uint16_t kRequestFormPath = 5159;

// One instance of a forms-engine form inside a document root: what the data-entry monitor shows and
// where the form view's events go. It keeps the form's package record and the instance's value path
// in the engine; shown pages become places of the back/forward history.
class TDuzoForm : public TProtoDCForm
{
public:
    // Raises "072052" without a form record. An instance the engine does not know leaves the value
    // path at 0 in all five numbers.
    TDuzoForm(int rootId, int instance, const TDuzoFormData* form);

    const TDuzoFormData& FormRecord() const { return m_form; }
    const TValuePath& ValuePath() const { return m_path; }
    int CreatedInstance() const { return m_instance; }
    int OwnerRootId() const { return m_rootId; }
    int PageCount() const { return m_form.PageCount(); }
    // The form id, "-" and the page number.
    QString PageName(int pageNo) const;

    QByteArray FormDefinition() const override;
    // The instance part of the value path.
    std::uint16_t InstanceNo() const override;
    void RegisterNavigator() override;

    // Adds the form's history entry for the page to the application's history.
    void AddToNavigator(int page) override;
    virtual std::unique_ptr<TZOLNavigatorItem> CreateNavigator(int page);

    void HandleFormCommand(int position, TMessage& message) override;
    // Makes the form's root current; a page the package has and does not hide becomes a place of
    // the history.
    void PageShown(int pageNo, bool firstFlag, bool secondFlag) override;
    bool ViewEvent25(int a) override;
    bool ViewEvent27(int a) override;
    int QueryOverviewId() override;
    // A query document accepted by the application's form-caption object.
    bool AcceptsForm() override;
    // Blanks removed; the empty text stores Nothing; a text that is no integer changes nothing and
    // answers false.
    bool SetIntegerText(const TValuePath& path, const QString& text) override;
    // Stores "[" + the normalised list + "]" and answers what the engine then holds.
    bool SetInstanceListText(const TValuePath& path, const QString& text, QString& shown) override;
    QString AllowedCharacters() override { return QStringLiteral("0123456789,-"); }
    // An Integer parameter in decimal; empty for any other.
    virtual QString GetIntegerText(const TBinParamObj& parameter);
    // A String parameter's list without its brackets, normalised; empty for any other.
    virtual QString GetInstanceListText(const TBinParamObj& parameter);

protected:
    bool SelectOwnRoot();

private:
    int m_rootId;
    int m_instance;
    TDuzoFormData m_form;
    TValuePath m_path;
};
