#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <functional>
#include <memory>

// How a form view is to behave: a few flags, the page it starts on, and the host's handlers
// through which the view and its bridge ask the window that shows the form. Every handler is
// optional; without one the view and the bridge do what they do on their own.

class IDuzoAddress;
class IDuzoViewBridge;
class TBinParamObj;
class TDuzoModel;
class TNotifyMessageParam;
using IDuzoAddressPtr = std::shared_ptr<IDuzoAddress>;
using IDuzoViewBridgePtr = std::shared_ptr<IDuzoViewBridge>;

// An optional tree of a query document's pages and fields through which a view can be
// navigated. No window of this program makes one; a host that does hands it in the options.
class TDuzoQueryOverview
{
public:
    virtual ~TDuzoQueryOverview() = default;
    // Reads the overview of the form from the package.
    virtual void Load(const QString& name) = 0;
    // Selects the node of the page and, when field > 0, of the field.
    virtual void Select(int pageNo, int fieldNo) = 0;
    // What the tree calls to go to a page and field; none removes it.
    virtual void SetNavigationCallback(std::function<void(int pageNo, int fieldNo)> callback) = 0;
};

class TDuzoViewOptions : public TObject
{
public:
    TDuzoViewOptions() = default;

    // Copies every field: flags, the query-overview link, the handlers and the start page.
    void Assign(const TDuzoViewOptions& source);
    std::unique_ptr<TDuzoViewOptions> Clone() const;

    bool IsModal = false;
    bool PrintOnly = false;
    quint8 ControlStyle = 1;
    TDuzoQueryOverview* QueryOverview = nullptr; // not owned
    quint8 Reserved = 0;
    bool SingleBorder = false;
    bool SkipInitialFocus = false;
    bool FocusSavedField = false;
    bool CursorToDefault = false;
    bool WrapNavigation = false;
    bool ShowExtraInfo = false;

    std::function<void(TNotifyMessageParam& message)> OnNotifyMessage;
    std::function<bool(TDuzoModel& model, int page, int flags, const IDuzoAddressPtr& address)> OnBeforeDeleteRow;
    std::function<void(TDuzoModel& model, int page)> OnPageShow;
    std::function<void(TDuzoModel& model, int page)> OnPageHide;
    std::function<void(TDuzoModel& model, int page, bool previousExists, bool nextExists)> OnPageEnter;
    std::function<void(TDuzoModel& model, int page)> OnPageLeave;
    std::function<void(TDuzoModel& model, int page)> OnViewAttach;
    std::function<void(TDuzoModel& model, int page)> OnViewDetach;
    std::function<void(TDuzoModel& model, int page, int fieldNo)> OnFieldChanged;
    std::function<void(TDuzoModel& model, int page, int fieldNo)> OnCurrentFieldChange;
    std::function<void(QString& text)> OnGetNumericChars;
    std::function<void(TDuzoModel& model, int page, QString& caption, bool& showInstanceNo)> OnGetPageTitle;
    std::function<void(const TBinParamObj& parameter, QString& text)> OnGetEnclConText;
    std::function<void(TDuzoModel& model, const IDuzoAddressPtr& address, const QString& text)> OnSetEncodedText;
    std::function<void(const TBinParamObj& parameter, QString& text)> OnGetEnclNoText;
    std::function<void(TDuzoModel& model, const IDuzoAddressPtr& address, const QString& text)> OnSetIntegerText;
    std::function<void(TDuzoModel& model, int page, QString& text)> OnGetFooterText;

    // The page shown first; values below 1 count as 1.
    qint32 StartPage = 1;

    std::function<void(TDuzoModel& model, int page, quint16 command, QString& name, const IDuzoAddressPtr& address,
                       bool& handled)>
        OnCommand;
    std::function<int(TDuzoModel& model, int page)> OnGetPageKind;
    std::function<bool(TDuzoModel& model, int page)> OnIsPageHidden;
    std::function<void(TDuzoModel& model, int page, int fieldNo, bool& handled)> OnFieldDoubleClick;
    std::function<void(TDuzoModel& model, int page, int fieldNo)> OnFieldContextMenu;
    std::function<void(const QString& hint, TDuzoViewOptions& options)> OnShowHint;
    std::function<void(TObject* viewData, bool isModal, IDuzoViewBridgePtr& bridge)> OnCreateBridge;
    std::function<void(TDuzoModel& model, int page, int value)> OnPageCommand;
};
