#pragma once

#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "platform/ComponentStream.h"

#include <QFont>

class QPainter;
class QWidget;
class TPageControl;
class TVifBaseColorMap;

// The colour map and flat look of the visual style in force.
const TVifBaseColorMap& PageColors();
bool PageFlatLook();

// What a field, toggle or button of a form page holds of its view once command 23 bound it: the
// owner, the bridge and the handle on the form's address, and how it reaches the attributes of
// its field through them.
class TControlLink
{
public:
    IControlOwner* Owner = nullptr;
    IDuzoViewBridgePtr Bridge;
    IControlDataHandlePtr FormHandle;

    // Takes owner and bridge from the parameter of command 23 and the form's handle from the bridge.
    void Bind(TObject* initParam);
    bool IsEngine() const { return Bridge && Bridge->IsEngineBridge(); }
    // A handle on attribute fieldNo of the form; with row >= 0 on the engine bridge that endless row.
    IControlDataHandlePtr Handle(int fieldNo, int row = -1) const;
    // The engine's Boolean at an attribute, or current when the attribute is not set and the bridge
    // is the engine bridge (the older bridge is always asked).
    bool Answer(int address, bool current, int row = -1) const;
    // Sends owner command 4 when an owner is bound.
    void SendNavigateInfo(TSetNavigateInfoParam& info) const;
    // Sends owner command 4 for a control that stands on the page or a panel by itself: its field,
    // its bounds on the page and the panel around it.
    void SendControlInfo(IDuzoControl* control, QWidget* widget, bool tabStop, quint32 enterOrder, bool disabled) const;
    // Such a control takes the engine's enabled and visible answers and reports itself; answers
    // whether it is enabled.
    bool ApplyControlState(TPageControl& widget, IDuzoControl* control, int enabledAddress, int visibleAddress,
                           bool tabStop, quint32 enterOrder) const;
    // Asks the owner, when one is bound, to make control the current field.
    void AskForFocus(IDuzoControl* control, int fieldNo) const;
    // A copy of the form's address naming attribute attr; none without a form address.
    IDuzoAddressPtr FormAddressFor(int attr) const;
    // Tells the bridge which cell of the page is current: the field and the 1-based endless row.
    void SetCurrentCell(int valueAddress, int fieldNo, int cellRow, int addressRow) const;
};

class TBinParamObj;

// The changed attribute and the new value a redraw notification carries; false without one.
bool ReadNotification(TObject* param, int& fieldNo, const TBinParamObj*& value);
// A Boolean value that is true.
bool IsTrueValue(const TBinParamObj& value);
// The endless row a control of an endless column addresses now, -1 outside a column.
int EndlessRowOf(const QWidget* control, bool inColumn);
// Queues navigation of a field: to its endless control inside a column, else to the owner.
void QueueFieldNavigation(const QWidget* control, bool inColumn, IControlOwner* owner, int fieldNo, int kind);
// The font of a text style at a scale in percent.
QFont ScaledStyleFont(int textStyle, int scale);
// The page printout's outline of a control: a frame in a pen style and its field name inside.
void PaintControlOutline(QPainter& painter, const QRect& rect, const QString& fieldName, const QFont& font,
                         const QColor& color, Qt::PenStyle style);

// Hands an event of a visible control's window to its owner as a window message, before the
// control handles it.
void NotifyOwnerOfEvent(IControlOwner* owner, const QWidget* widget, const QEvent* event);
// The field number of the nearest panel control around the widget, 0 when none.
quint16 EnclosingPanelFieldNo(const QWidget* control);
// The endless control a control of an endless column answers to (the column's parent), or null.
IDuzoControl* EndlessControlOf(const QWidget* control);
// The serial number an endless control carries (its "RowGroup" property), 0 for none.
int EndlessSerialNumber(IDuzoControl* endless);
// The control's bounds in the coordinates of its page (the top widget below the view).
void SetNavigateBounds(TSetNavigateInfoParam& info, const QWidget* control, QRect bounds);
// The field's name and value address as the ident mode shows them: "F7/7".
QString IdentText(const QString& fieldName, int valueAddress);

// The SRU block a control stores as its "SRUData" property: read when the name is that one (false
// for other names), written when the block has a number.
bool ReadSruProperty(const char* className, const QString& name, const vn::StreamValue& value, TSRUCtrl& sru);
void WriteSruProperty(std::vector<vn::StreamProperty>& out, const TSRUCtrl& sru);
