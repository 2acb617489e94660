#pragma once

#include "System/Base/FieldNote.h"
#include "System/Base/SimpleObjects.h"

#include <QString>
#include <memory>

// The talk between the controls of a form page and their owner, the form view: the view sends
// numbered commands to a control through IDuzoControl, a control sends numbered commands to its
// owner through IControlOwner. A command carries at most one parameter object whose class says
// what it means; the boxed integer, string and Boolean objects of the base library serve where
// one value is enough.

class QObject;
class IDuzoViewBridge;
class IDuzoControl;
class TBinMsgArgObj;
using IDuzoViewBridgePtr = std::shared_ptr<IDuzoViewBridge>;

// Commands of IDuzoControl::Execute.
enum TDuzoControlCommand : quint8 {
    dcIsEditing = 0,
    dcGetDisplayText = 1,
    dcSetEndlessHeader = 2,
    dcRefreshRows = 3,
    dcRowAdded = 4,
    dcRowDeleted = 5,
    dcGotoCell = 6,
    dcGetVisualRowCount = 7,
    dcRedraw = 8,
    dcRefreshValue = 9,
    dcScrollRowsToEnd = 10,
    dcRedrawEndlessField = 11,
    dcResetRows = 12,
    dcScrollToRow = 13,
    dcSetFieldVisible = 14,
    dcSetFieldEnabled = 15,
    dcSetIdentMode = 16,
    dcUpdateState = 17,
    dcShowFieldNote = 18,
    dcRepaint = 19,
    dcSetBrowseMode = 20,
    dcActivateControl = 21,
    dcDeactivateControl = 22,
    dcInit = 23,
    dcNavigateEndless = 24,
    dcGetEndlessRow = 25,
    dcUpdateState2 = 26,
    dcGetHint = 27,
    dcGetSruNo = 28,
    dcClick = 29,
    dcDeleteKey = 30,
    dcInsertKey = 31,
    dcEditField = 32,
    dcQueryEnabled = 33,
    dcColumnVisibilityChanged = 34,
};

// Navigation kinds of TNavigateParam and TNavigateEndlessParam.
enum TNavigateKind : int {
    nkEnter = 1, nkBack = 2, nkUp = 3, nkDown = 4, nkLeft = 5, nkRight = 6, nkTab = 7, nkShiftTab = 8,
    nkScrollUp = 9, nkScrollDown = 10, nkScrollLeft = 11, nkScrollRight = 12, nkPageUp = 13, nkPageDown = 14,
    nkHome = 15, nkEnd = 16, nkInsertRow = 17, nkDeleteRow = 18,
};

// Commands of IControlOwner::Notify.
enum TControlOwnerCommand : quint8 {
    ocGetFlyWeight = 0,
    ocAskForFocus = 1,
    ocFocusMovedTo = 2,
    ocNavigateField = 3,
    ocSetNavigateInfo = 4,
    ocNotifyMessage = 6,
    ocButtonCommand = 7,
    ocLayoutChanged = 8,
};

// Implemented by every data control, the page proxy and the buttons.
class IDuzoControl
{
public:
    virtual ~IDuzoControl() = default;
    // The visual control.
    virtual QObject* GetControl() = 0;
    // The engine field number (the page proxy answers -1).
    virtual int GetFieldNo() = 0;
    // A control answers 0 to a command it does not take.
    virtual int Execute(quint8 command, TObject* param) = 0;
};

// Implemented by the form view.
class IControlOwner
{
public:
    virtual ~IControlOwner() = default;
    virtual int Notify(quint8 command, TObject* param) = 0;
    // The window of the form is enabled (no modal dialog in front of it).
    virtual bool IsEnabled() = 0;
};

// --- parameter objects -----------------------------------------------------------------------

class TRedrawParam : public TObject
{
public:
    explicit TRedrawParam(const TBinMsgArgObj* message = nullptr) : Message(message) {}
    const TBinMsgArgObj* Message; // the engine notification, not owned
};

class TRedrawEndlessFieldParam : public TRedrawParam
{
public:
    TRedrawEndlessFieldParam(const TBinMsgArgObj* message, int column) : TRedrawParam(message), Column(column) {}
    int Column;
};

class TSetEndlessHeaderParam : public TObject
{
public:
    QString First; // always empty
    QString Text;
    int Position = 0; // the cell position of the column
};

class TSetFieldVisibleParam : public TObject
{
public:
    TSetFieldVisibleParam(int fieldNo, bool visible) : FieldNo(fieldNo), Visible(visible) {}
    int FieldNo;
    bool Visible;
};

class TActivateControlParam : public TObject
{
public:
    explicit TActivateControlParam(int fieldNo = 0) : FieldNo(fieldNo) {}
    int FieldNo;
    QObject* Control = nullptr; // written by the control; null when it did not take the focus
};

class TInitControlParam : public TObject
{
public:
    TInitControlParam(IControlOwner* owner, IDuzoViewBridgePtr bridge, int controlStyle)
        : Owner(owner), Bridge(std::move(bridge)), ControlStyle(controlStyle) {}
    IControlOwner* Owner;
    IDuzoViewBridgePtr Bridge;
    int ControlStyle;
};

class TNavigateEndlessParam : public TObject
{
public:
    TNavigateEndlessParam(quint16 fieldNo, int kind) : FieldNo(fieldNo), Kind(kind) {}
    quint16 FieldNo;
    int Kind;
};

class TNavigateParam : public TObject
{
public:
    TNavigateParam(quint16 fieldNo, int kind) : FieldNo(fieldNo), Kind(kind) {}
    quint16 FieldNo;
    int Kind;
};

class TGetFlyWeightParam : public TObject
{
public:
    explicit TGetFlyWeightParam(quint8 kind) : Kind(kind) {}
    quint8 Kind; // 0 field editor, 1 toggle, 2 speed button, 3 combo box
    QObject* FlyWeight = nullptr;
};

class TAskForFocusParam : public TObject
{
public:
    TAskForFocusParam(IDuzoControl* control, int fieldNo) : Control(control), FieldNo(fieldNo) {}
    IDuzoControl* Control; // may be null: the view looks the field up
    int FieldNo;
};

// Owner command 2: the integer of the protocol, and the widget that receives the focus.
class TFocusWindowObject : public TIntegerObject
{
public:
    explicit TFocusWindowObject(QObject* window) : TIntegerObject(window ? 1 : 0), Window(window) {}
    QObject* Window;
};

class TNotifyMessageParam : public TObject
{
public:
    quint32 Msg = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
    qintptr Result = 0;
};

// Owner command 4: where a control stands for field navigation, sent whenever its state changes.
class TSetNavigateInfoParam : public TObject
{
public:
    bool TabStop = false;
    IDuzoControl* Control = nullptr; // for a field of an endless row: the endless control
    quint8 Column = 0;
    bool Disabled = false;
    quint16 EnterOrder = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    quint16 FieldNo = 0;
    quint16 IsDefault = 0;
    quint16 CommandNo = 0;
    int RowGroup = 0;
    quint16 ParentFieldNo = 0;
};

// Command 18 of a field: how its field note opens. Mode is the transfer type of the sum (a
// read-only field uses ttNeverTransfer instead); the print handlers are the document's
// field-notes manager's.
class TShowFieldNoteParam : public TObject
{
public:
    QObject* Window = nullptr;
    int X = 0;
    int Y = 0;
    TObject* Manager = nullptr;
    int Mode = 0;
    TFieldNotePrintEvent OnPrint;
    TPrintFieldNoteHeader OnPrintHeader;
};

// Model notification 0 to a form view: repaint the control of a field when its page is shown.
class TDuzoRepaintFieldParam : public TObject
{
public:
    TDuzoRepaintFieldParam(int page, int field) : Page(page), Field(field) {}
    int Page;
    int Field;
};

// Model notification 2 to a form view: the view answers itself.
class TDuzoGetViewParam : public TObject
{
public:
    QObject* View = nullptr;
};
