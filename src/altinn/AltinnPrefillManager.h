#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TAltinnDataFieldXml;
class TAltinnDataGroupXml;
class TAltinnDataSchemaXml;
class TAltinnDefFieldXml;
class TAltinnDefGroupXml;
class TAltinnDefSchemaXml;
class TAltinnManager;
class TAltinnPrefillXml;

// Writes downloaded prefill data into the program's forms through the prefill references of the
// Altinn definitions: picks or creates form instances, spreads repeating groups over rows and
// instances, maps option values to check fields and enum values to their texts. Abstract: the
// singleton is whatever concrete manager a host sets up; this program sets none.
class TAltinnPrefillManager
{
public:
    explicit TAltinnPrefillManager(TAltinnManager& manager) : m_manager(manager) {}
    virtual ~TAltinnPrefillManager() = default;
    TAltinnPrefillManager(const TAltinnPrefillManager&) = delete;
    TAltinnPrefillManager& operator=(const TAltinnPrefillManager&) = delete;

    // The singleton; null while no host has set one.
    static TAltinnPrefillManager* Instance();
    static void SetInstance(std::unique_ptr<TAltinnPrefillManager> manager);

    virtual int NewFormInstance(const QString& form);
    virtual void DeleteFormInstances(const QString& form, int instance);
    virtual void DeletePrefillForms(const TAltinnDefSchemaXml& schema);
    // The prefill of a schema, downloaded; null when the download failed.
    virtual std::unique_ptr<TAltinnPrefillXml> DownloadPrefillForSchema(int schemaNo);
    // -2 ("New") a new instance, -1 ("First") the first; an instance that does not exist is made.
    virtual int ResolveInstance(const QString& form, int instance);
    virtual QString GetLanguageCode(const TAltinnDefFieldXml& field) const;
    virtual std::unique_ptr<TAltinnPrefillXml> CreatePrefillDocument(const TAltinnDefSchemaXml& schema);
    virtual void ApplyField(const TAltinnDataFieldXml& data, TAltinnDefFieldXml& field);
    virtual void ApplyGroup(const TAltinnDataGroupXml& data, TAltinnDefGroupXml& group);
    virtual void ApplyPrefill(const TAltinnPrefillXml& prefill, QString& form, int& instance);
    virtual void ApplySchema(const TAltinnDataSchemaXml& data, TAltinnDefSchemaXml& schema);
    // Fetches and applies the prefill of a schema; failures are shown and give false.
    virtual bool FetchAndApplyPrefill(int schemaNo, QString& form, int& instance);
    virtual bool ApplyPrefillFile(const QString& fileName, QString& form, int& instance);
    virtual QString GetUserSsn() const;

    // The text shown when a schema is outside its prefill period at the moment.
    static QString PrefillPeriodMessage(const TAltinnDefSchemaXml& schema);

protected:
    // How messages reach the user: an error box, a warning.
    virtual void ShowError(const QString& text);
    virtual void ShowWarning(const QString& text);
    TAltinnManager& Manager() const { return m_manager; }

private:
    // A prefill is first applied to a copy: the instance numbers of the forms it touches and the
    // list of changes. The user's forms change only once the whole prefill applied to the copy.
    struct TStage
    {
        struct TChange
        {
            enum Kind { Delete, Create, Write } kind;
            QString form;
            int instance = 0, page = 0, fieldNo = 0, row = 0;
            QString value;
        };
        std::map<QString, std::set<int>> instances;
        std::vector<TChange> changes;
    };

    TAltinnDefSchemaXml& DefinitionSchema(int schemaNo) const;
    std::set<int>& StagedInstances(const QString& form);
    int FirstInstance(const QString& form);
    int LastInstance(const QString& form);
    int FreeInstance(const QString& form);
    bool CreateInstance(const QString& form, int instance);
    void DeleteInstance(const QString& form, int instance);
    bool InstanceExists(const QString& form, int instance);
    void WriteValue(const QString& form, int instance, int page, int fieldNo, int row, const QString& value);
    // Runs `apply` on a copy; only when it succeeds are its changes made to the forms.
    void ApplyStaged(const std::function<void()>& apply);
    void FillFieldTarget(const TAltinnDataFieldXml& data, TAltinnDefFieldXml& field, QString& form, int& instance,
                         int& page, int& fieldNo, int& row, QString& value) const;

    TAltinnManager& m_manager;
    std::unique_ptr<TStage> m_stage;
};
