#pragma once

#include "import/Convert.h"

#include <QString>
#include <functional>

class TVnRoot;
class TVnGroupGrid;

// The new row GUID of an old layout row; empty when the row is not mapped. One key depends on the
// layout: accounts are mapped as balance-sheet rows.
QString MapLayoutRowGuid(const QString& oldGuid, bool income);

// The group kind (4, 5 or 6) whose old group column takes over the old group columns of kind 1:
// the first that is empty or holds a column without a counterpart in kind 1; -1 when none.
int ConvTakingOverKind(const TVnGroupGrid& oldGroupGrid);

// The form-data converter of a group file, with the group's own special codes and, once the
// file is loaded, its own steps.
class TVnConvert : public TConvert
{
public:
    TVnConvert(const QString& documentVersion, const QString& rootId, const QString& tablePath);

    bool EngineSpecialCode(int rootId, const QString& formId, bool& postEval, bool& valid, TBinParamObj& parameter,
                           int code, const TConvTarget& path, int field, int page, int instance) override;
    // The root's own update runs when its load ends; files before "2014.2" get the layout
    // conversion. Raises when the layout template cannot be read.
    void RunGroupSteps(TVnRoot& root);
    int TakingOverKind() const { return m_takingOverKind; }

private:
    int m_takingOverKind = -1;
};

// Creates the group converter; a failure shows message 2 (tag "V2549") with the error's text.
bool StartGroupConversion(const QString& documentVersion, const QString& tablePath, const QString& rootId);
// Frees the running group converter; after a successful load its group steps run first, and
// their failure raises after the converter is freed.
void EndGroupConversion(bool runGroupSteps = true);

// Shows the accounts that could not be converted (the import's windows install it).
using TConversionReportHandler = std::function<void(const QString& caption, const QString& header, const QString& text)>;
void SetConversionReportHandler(TConversionReportHandler handler);
