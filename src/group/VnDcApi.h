#pragma once

#include "Engines/DuzoApi/DcBinApi.h"

// The group program's data API: the program's data API with the group model's handling of engine
// events. Deleting a form instance or creating a valuation form updates the acquisition module's
// export fields, changed form values are offered to the group document, and three function names
// of the forms reach the application. Creating it also installs the page display of the GotoPage
// function.
class TVnDcApi : public TDcBinApi
{
public:
    TVnDcApi();
    ~TVnDcApi() override;

    bool EngineCall39(const TValuePath& path) override;
    void FormCreated(const QString& formName, const TValuePath& path) override;
    void Notify(quint8 kind, TBinMsgArgObj& message) override;

    // Conversion kinds: a new year and a new period; and the closing of a year, sent before the
    // group moves to the next financial year while the forms still compute the year being closed.
    static constexpr int kConvertYear = 1;
    static constexpr int kConvertPeriod = 2;
    static constexpr int kCloseYear = 3;
    // Injects "evConvertYear" ("evConvertPeriod", "evCloseYear") at every page of the root's form
    // instances whose "ConvertYear" ("ConvertPeriod", "CloseYear") is true. False when the root is
    // not open or the kind is unknown.
    bool ConvertFormInstances(int rootId, int kind);

private:
    void OfferFieldChange(TBinMsgArgObj& message);
    bool RunFunctionName(TBinMsgArgObj& message);
};

// The group program's data API; nullptr while none exists.
TVnDcApi* VnDcApi();
