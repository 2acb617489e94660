/*
 * Connects a page control to its view. Bind has to come first: it takes the owner and the bridge
 * from the init parameter, and from then on the link reads engine attributes through handles and
 * sends focus wishes and navigation data to the owner. Without an owner or bridge these calls
 * return early or hand back the value they were given. The free functions find surrounding
 * controls by walking up the widget parents, queue navigation, unpack redraw notifications, help
 * with painting and store the SRU block.
 */
#include "Engines/DuzoModelManager/ui/ControlLink.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"
#include "platform/Exception.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>

const TVifBaseColorMap& PageColors()
{
    return TVifStyleManager::GetInstance().GetColorMap();
}

bool PageFlatLook()
{
    return TVifStyleManager::GetInstance().UsesFlatLook();
}

void TControlLink::Bind(TObject* initParam)
{
    // The cast gives null for a null parameter as well as for another type, and both end in
    // RaiseInvalidCast before a member is changed.
    auto* init = dynamic_cast<TInitControlParam*>(initParam);
    if (!init)
        RaiseInvalidCast();
    Owner = init->Owner;
    Bridge = init->Bridge;
    FormHandle = Bridge ? Bridge->GetFormHandle() : nullptr;
}

IControlDataHandlePtr TControlLink::Handle(int fieldNo, int row) const
{
    // Without a form the caller still gets a handle object, one with a null address, and need not
    // test for a missing handle.
    if (!FormHandle)
        return std::make_shared<TControlDataHandle>(nullptr, fieldNo);
    IControlDataHandlePtr handle = FormHandle->CreateForField(fieldNo);
    // Row 0 is a real row, which is why -1 stands for none. The row is written into the address of
    // the new handle after it was created.
    if (row >= 0 && IsEngine() && handle && handle->GetAddress())
        handle->GetAddress()->GetBinPath().Row = row;
    return handle;
}

bool TControlLink::Answer(int address, bool current, int row) const
{
    // Address 0 on the engine bridge returns current, address 0 on the other bridge is still
    // asked, and address 12 is asked on both. Without a bridge current comes back for any address.
    if (!Bridge || (address < 1 && Bridge->IsEngineBridge()))
        return current;
    const IControlDataHandlePtr handle = Handle(address, row);
    return Bridge->GetBoolean(handle.get());
}

void TControlLink::AskForFocus(IDuzoControl* control, int fieldNo) const
{
    if (!Owner)
        return;
    // The parameter lives on the stack, so it is valid just for the duration of Notify.
    TAskForFocusParam ask(control, fieldNo);
    Owner->Notify(ocAskForFocus, &ask);
}

void TControlLink::SendNavigateInfo(TSetNavigateInfoParam& info) const
{
    if (Owner)
        Owner->Notify(ocSetNavigateInfo, &info);
}

void TControlLink::SendControlInfo(IDuzoControl* control, QWidget* widget, bool tabStop, quint32 enterOrder,
                                   bool disabled) const
{
    if (!Owner)
        return;
    TSetNavigateInfoParam info;
    info.FieldNo = quint16(control->GetFieldNo());
    info.TabStop = tabStop;
    info.EnterOrder = quint16(enterOrder);
    info.Disabled = disabled;
    info.Control = control;
    info.ParentFieldNo = EnclosingPanelFieldNo(widget);
    // geometry() is relative to the direct parent, which is why SetNavigateBounds starts adding
    // offsets at that parent.
    SetNavigateBounds(info, widget, widget->geometry());
    Owner->Notify(ocSetNavigateInfo, &info);
}

void NotifyOwnerOfEvent(IControlOwner* owner, const QWidget* widget, const QEvent* event)
{
    // isVisible() is also false when an ancestor is hidden, so nothing is sent for a control on a
    // hidden panel.
    if (!owner || !widget->isVisible())
        return;
    TNotifyMessageParam message;
    message.Msg = quint32(event->type());
    NotifyOwnerMessage(owner, message);
}

bool TControlLink::ApplyControlState(TPageControl& widget, IDuzoControl* control, int enabledAddress,
                                     int visibleAddress, bool tabStop, quint32 enterOrder) const
{
    // Both answers are fetched before either is applied, so the current values passed in are those
    // from before this call.
    const bool enabled = Answer(enabledAddress, widget.Enabled());
    const bool visible = Answer(visibleAddress, widget.Visible());
    widget.SetEnabled(enabled);
    widget.SetVisible(visible);
    // A hidden control is reported as disabled too: enabled true with visible false sends disabled
    // true, while the function still returns true.
    SendControlInfo(control, &widget, tabStop, enterOrder, !(enabled && visible));
    widget.update();
    return enabled;
}

quint16 EnclosingPanelFieldNo(const QWidget* control)
{
    // The walk starts at the parent, so a panel asking for itself gets the panel around it. The
    // nearest panel decides: when it is no IDuzoControl the answer is 0, and outer panels are not
    // tried.
    for (const QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        const auto* page = dynamic_cast<const TPageControl*>(w);
        if (page && page->Tag() == ckPanel) {
            auto* duzo = dynamic_cast<IDuzoControl*>(const_cast<QWidget*>(w));
            return duzo ? quint16(duzo->GetFieldNo()) : 0;
        }
    }
    return 0;
}

IDuzoControl* EndlessControlOf(const QWidget* control)
{
    // Exactly two steps up, control to column to endless control; a control nested deeper does not
    // reach the endless control and normally gets null.
    const QWidget* column = control ? control->parentWidget() : nullptr;
    QWidget* endless = column ? column->parentWidget() : nullptr;
    return dynamic_cast<IDuzoControl*>(endless);
}

int EndlessSerialNumber(IDuzoControl* endless)
{
    QObject* control = endless ? endless->GetControl() : nullptr;
    // A property that was never set converts to 0, the same answer as for no control.
    return control ? control->property("RowGroup").toInt() : 0;
}

// A control at (10, 5) sized 80 by 20 in a panel at (100, 50) gives left 110, top 55, right 190,
// bottom 75; the position of the page itself is not added.
void SetNavigateBounds(TSetNavigateInfoParam& info, const QWidget* control, QRect bounds)
{
    // Up to the widget whose parent is not a page control: that parent is the page.
    for (const QWidget* w = control->parentWidget(); w && dynamic_cast<const TPageControl*>(w); w = w->parentWidget())
        bounds.translate(w->pos());
    info.Left = bounds.left();
    info.Top = bounds.top();
    // QRect::right() would be one less, because it names the last pixel inside; the receiver gets
    // the edge after it.
    info.Right = bounds.left() + bounds.width();
    info.Bottom = bounds.top() + bounds.height();
}

QString IdentText(const QString& fieldName, int valueAddress)
{
    return fieldName + u'/' + QString::number(valueAddress);
}

IDuzoAddressPtr TControlLink::FormAddressFor(int attr) const
{
    const IDuzoAddressPtr form = FormHandle ? FormHandle->GetAddress() : nullptr;
    if (!form)
        return nullptr;
    // The attribute is set on a copy, so the form's own address keeps its value.
    IDuzoAddressPtr copy = CopyDuzoAddress(*form);
    copy->GetBinPath().Attr = attr;
    return copy;
}

void TControlLink::SetCurrentCell(int valueAddress, int fieldNo, int cellRow, int addressRow) const
{
    if (!Bridge)
        return;
    // The two rows go different ways: cellRow is packed into the position, addressRow goes to
    // Handle, where -1 means no row.
    TDuzoCellPos position = 0;
    SetCellPosField(position, fieldNo);
    SetCellPosRow(position, cellRow);
    Bridge->SetCurrentField(Handle(valueAddress, addressRow).get(), position);
}

bool ReadNotification(TObject* param, int& fieldNo, const TBinParamObj*& value)
{
    auto* redraw = dynamic_cast<TRedrawParam*>(param);
    if (!redraw || !redraw->Message || redraw->Message->Params().Count() == 0)
        return false;
    fieldNo = redraw->Message->Path().Attr;
    // The pointer leads into the message, so it must not be used after the message is gone. On a
    // false answer both outputs stay untouched.
    value = &redraw->Message->Params().Item(0);
    return true;
}

bool IsTrueValue(const TBinParamObj& value)
{
    // A number is not true here even when it is not 0; for a Boolean any value but 0, such as -1,
    // counts as true.
    return value.GetValueType() == vn::duzo::vtBoolean && value.DataInt16() != 0;
}

int EndlessRowOf(const QWidget* control, bool inColumn)
{
    IDuzoControl* endless = inColumn ? EndlessControlOf(control) : nullptr;
    return endless ? endless->Execute(dcGetEndlessRow, nullptr) : -1;
}

void QueueFieldNavigation(const QWidget* control, bool inColumn, IControlOwner* owner, int fieldNo, int kind)
{
    // In a column without an endless control nothing is queued; the owner is not used as a
    // substitute.
    if (inColumn) {
        if (IDuzoControl* endless = EndlessControlOf(control))
            QueueControlCommand(endless, dcNavigateEndless, std::make_unique<TNavigateEndlessParam>(quint16(fieldNo), kind));
    } else if (owner) {
        QueueOwnerCommand(owner, ocNavigateField, std::make_unique<TNavigateParam>(quint16(fieldNo), kind));
    }
}

QFont ScaledStyleFont(int textStyle, int scale)
{
    QFont font;
    TColor color = clBlack;
    ApplyTextStyle(font, color, textStyle);
    // The integer division rounds down, so 13 pixels at 150 percent become 19, and the lower bound
    // of 1 keeps a tiny scale from reaching 0. A font sized in points reports pixelSize() -1 and
    // stays unscaled.
    if (scale != 100 && font.pixelSize() > 0)
        font.setPixelSize(qMax(1, font.pixelSize() * scale / 100));
    return font;
}

void PaintControlOutline(QPainter& painter, const QRect& rect, const QString& fieldName, const QFont& font,
                         const QColor& color, Qt::PenStyle style)
{
    painter.save();
    QPen pen(color);
    pen.setStyle(style);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws on the right and bottom edge beyond the rectangle, so it is shrunk by
    // one to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setFont(font);
    // The text gets a fresh solid pen, since the outline pen may be dashed. The save and restore
    // around it give the caller its painter state back.
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, fieldName);
    painter.restore();
}

bool ReadSruProperty(const char* className, const QString& name, const vn::StreamValue& value, TSRUCtrl& sru)
{
    // Answering false for another name lets the caller try its other properties; a wrong type
    // under the right name is an error.
    if (name.compare(u"SRUData", Qt::CaseInsensitive) != 0)
        return false;
    if (value.Type != vn::ValueType::Binary)
        throw vn::EReadError(QStringLiteral("Error reading %1.SRUData: Invalid property value").arg(QLatin1String(className)));
    ReadSruBlock(sru, value.Bytes);
    return true;
}

void WriteSruProperty(std::vector<vn::StreamProperty>& out, const TSRUCtrl& sru)
{
    if (sru.SruNo > 0)
        out.push_back({QStringLiteral("SRUData"), vn::StreamValue::BinaryData(WriteSruBlock(sru))});
}
