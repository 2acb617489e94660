#pragma once

#include "framework/DataApi.h"

#include <QString>
#include <memory>
#include <vector>

// How the field controller reaches the forms engine: the export list of the cash-flow summary
// form, the path of one of its fields and a field's value. The data API answers by default;
// tests install a double.
class ICfFieldSource
{
public:
    virtual ~ICfFieldSource() = default;
    // The text of the child "kfExportList" of the form instance at FormPath; empty when none.
    virtual QString ExportListText(const TValuePath& formPath) = 0;
    // The value path of field "F<Number>" of "KOMPKFSUM" (instance 1, page "sid1", attribute
    // "value") in the document RootId; an empty path when there is no such field.
    virtual TValuePath FieldPath(int rootId, int number) = 0;
    virtual double GetFloat(const TValuePath& path) = 0;
    // The text of the form's "MissingAcqBalances" (the companies bought this year whose balances
    // at the acquisition are missing); empty when none.
    virtual QString MissingAcquisitionText(const TValuePath& /*formPath*/) { return {}; }
    // The text of the form's "MissingPreAcqIncome" (the companies bought after the first day of
    // this year whose depreciation, impairment and tax cost before the acquisition are missing).
    virtual QString MissingPreAcquisitionIncomeText(const TValuePath& /*formPath*/) { return {}; }
};
// Installs a source (nullptr: the data API) and returns the previous one; not owned.
ICfFieldSource* SetCfFieldSource(ICfFieldSource* source);

// One entry of the export list: a name and three form fields.
struct TCfDuzoField
{
    QString Name;
    TValuePath First;
    TValuePath Second;
    TValuePath Third;
};

// The forms-engine fields an import row of the cash-flow layout can take its amount from: the
// entries of the export list of the cash-flow summary form, built once per group document.
class TCfDuzoController
{
public:
    explicit TCfDuzoController(int rootId) : m_rootId(rootId) {}

    // Remembers the form; builds the list when it is empty and the form has an export list.
    void LoadExportList(const TValuePath& formPath);
    // The three values of field Index; all 0 outside the list.
    void GetValues(int index, double& first, double& second, double& third) const;
    // The form's list of the companies bought this year whose balances at the acquisition are
    // missing, as its text; empty before the form is known.
    QString MissingAcquisitionText() const;
    // Likewise the companies whose income before the acquisition is missing.
    QString MissingPreAcquisitionIncomeText() const;
    // Whether Path names a value of the form the list was loaded from.
    bool BelongsToForm(const TValuePath& path) const;
    int Count() const { return int(m_fields.size()); }
    const TCfDuzoField& Field(int index) const { return m_fields[size_t(index)]; }

    // The entries of an export-list text: a quoted name and three field numbers each.
    struct TEntry
    {
        QString Name;
        int A = 0, B = 0, C = 0;
    };
    static std::vector<TEntry> ParseExportList(const QString& text);

private:
    int m_rootId;
    TValuePath m_formPath;
    std::vector<TCfDuzoField> m_fields;
};
