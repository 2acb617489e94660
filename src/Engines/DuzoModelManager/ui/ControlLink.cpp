#include "Engines/DuzoModelManager/ui/ControlLink.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"
#include "platform/Exception.h"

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
    auto* init = dynamic_cast<TInitControlParam*>(initParam);
    if (!init)
        RaiseInvalidCast();
    Owner = init->Owner;
    Bridge = init->Bridge;
    FormHandle = Bridge ? Bridge->GetFormHandle() : nullptr;
}

IControlDataHandlePtr TControlLink::Handle(int fieldNo, int row) const
{
    if (!FormHandle)
        return std::make_shared<TControlDataHandle>(nullptr, fieldNo);
    IControlDataHandlePtr handle = FormHandle->CreateForField(fieldNo);
    if (row >= 0 && IsEngine() && handle && handle->GetAddress())
        handle->GetAddress()->GetBinPath().Row = row;
    return handle;
}

bool TControlLink::Answer(int address, bool current, int row) const
{
    if (!Bridge || (address < 1 && Bridge->IsEngineBridge()))
        return current;
    const IControlDataHandlePtr handle = Handle(address, row);
    return Bridge->GetBoolean(handle.get());
}

void TControlLink::SendNavigateInfo(TSetNavigateInfoParam& info) const
{
    if (Owner)
        Owner->Notify(ocSetNavigateInfo, &info);
}

quint16 EnclosingPanelFieldNo(const QWidget* control)
{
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
    const QWidget* column = control ? control->parentWidget() : nullptr;
    QWidget* endless = column ? column->parentWidget() : nullptr;
    return dynamic_cast<IDuzoControl*>(endless);
}

int EndlessSerialNumber(IDuzoControl* endless)
{
    QObject* control = endless ? endless->GetControl() : nullptr;
    return control ? control->property("RowGroup").toInt() : 0;
}

void SetNavigateBounds(TSetNavigateInfoParam& info, const QWidget* control, QRect bounds)
{
    // Up to the widget whose parent is not a page control: that parent is the page.
    for (const QWidget* w = control->parentWidget(); w && dynamic_cast<const TPageControl*>(w); w = w->parentWidget())
        bounds.translate(w->pos());
    info.Left = bounds.left();
    info.Top = bounds.top();
    info.Right = bounds.left() + bounds.width();
    info.Bottom = bounds.top() + bounds.height();
}

QString IdentText(const QString& fieldName, int valueAddress)
{
    return fieldName + u'/' + QString::number(valueAddress);
}
