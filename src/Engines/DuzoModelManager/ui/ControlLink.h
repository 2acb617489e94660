#pragma once

#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"

class QWidget;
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
};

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
