#pragma once

#include "framework/DataApi.h"

#include <QString>
#include <functional>

class TBinMsgArgObj;

// Form names handed on from the engine are cut to this many characters.
constexpr int kMaxFormNameLength = 18;

// What the forms-engine data layer asks of the layers above it: the active form view, the page
// display of the GotoPage function and the running form-data conversion. Each is installed by the
// layer that has it; until then the questions get their "none" answers.

// The data-entry monitor's current form view.
class IDcActiveFormView
{
public:
    virtual ~IDcActiveFormView() = default;
    // The view's model is active; the DC procedures ask the view only then.
    virtual bool IsModelActive() = 0;
    // The view's bridge talks to the forms engine; the data API asks the view only then.
    virtual bool IsEngineBridge() = 0;
    virtual bool HasPendingEdit() = 0;
    // Ends the field edit in progress.
    virtual void CommitEdit() = 0;
    // The focused field's engine address; answers the view's result.
    virtual int ActiveFieldPath(TValuePath& Path) = 0;
    virtual void ActivePagePath(TValuePath& Path, QString& PageName) = 0;
    virtual void ActiveFormPath(TValuePath& Path, QString& FormName) = 0;
    virtual int ActiveInstance() = 0;
    virtual void GetPageButtonsState(bool& CanGoBack, bool& CanGoForward) = 0;
    virtual int CurrentFieldNo() = 0;
};

// Answers the current form view while the window manager's active monitor is the data-entry
// monitor and has one, else nullptr. The data-entry monitor installs it.
using TDcActiveFormViewProvider = std::function<IDcActiveFormView*()>;
void SetDcActiveFormViewProvider(TDcActiveFormViewProvider Provider);
IDcActiveFormView* DcActiveFormView();

// Shows page PageNo of the form instance; Replace asks to replace the page shown. The product's
// data API installs it for the GotoPage function.
using TGotoPageHandler = std::function<void(const QString& FormId, int Instance, bool Replace, int PageNo)>;
void SetGotoPageHandler(TGotoPageHandler Handler);
const TGotoPageHandler& GotoPageHandler();

// A running form-data conversion answers the engine's conversion questions through this.
class IDcConversionAnswer
{
public:
    virtual ~IDcConversionAnswer() = default;
    virtual bool HandleEngineNotification(int Kind, TBinMsgArgObj& Message) = 0;
};
