#pragma once

// A form of the fixture forms opened in an engine bridge on one page, and an owner that hands
// out the page's shared editors and notes what the controls tell it.

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "Engines/DuzoModelManager/FormsTestSupport.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/ZolMessages.h"

#include <QImage>
#include <functional>

namespace pagetest {

// The control of the view's page whose component name ends with the name; nullptr when none.
inline IDuzoControl* ControlNamed(TDuzoView& view, const char* name)
{
    for (QWidget* widget : view.Proxy()->Page()->findChildren<QWidget*>())
        if (widget->objectName().endsWith(QLatin1String(name)))
            return dynamic_cast<IDuzoControl*>(widget);
    return nullptr;
}

class Platform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject*) override {}
};

struct FormPage
{
    FormPage(const QString& formId, int page)
    {
        manager = GetDuzoModelManager(unit, true);
        model = manager->GetModel(formId, 1);
        bridge = CreateDuzoViewBridge(model, &options);
        bridge->SetPage(page);
        form = formId;
    }
    IDuzoAddressPtr At(int node) const
    {
        auto binPath = TBinPathObj::CreateFromText(QStringLiteral("%1 B%2 1").arg(manager->Root()).arg(form));
        binPath->Attr = node;
        return NewDuzoAddressFromBinPath(*binPath, false);
    }
    // The stored value as its type shows it: numbers in the engine format, texts as stored.
    QString Stored(int node) const
    {
        const auto reply = QueryDuzoValue(*At(node));
        if (!reply)
            return QStringLiteral("(none)");
        const TBinParamObj& value = reply->Params().Item(0);
        switch (value.GetValueType()) {
        case vn::duzo::vtDouble: return QString::number(value.DataDouble(), 'g', 15);
        case vn::duzo::vtInteger: return QString::number(value.DataInt32());
        case vn::duzo::vtBoolean: return value.DataInt16() ? QStringLiteral("True") : QStringLiteral("False");
        case vn::duzo::vtNothing: return QStringLiteral("Nothing");
        default: return value.Value.Text;
        }
    }

    Platform platform;
    TZOLStorageUnit unit{&platform};
    std::shared_ptr<TDuzoModelManager> manager;
    std::shared_ptr<TDuzoModel> model;
    TDuzoViewOptions options;
    IDuzoViewBridgePtr bridge;
    QString form;
};

// Hands out the page's editors; notes focus requests, navigation information and button commands.
class PageOwner : public IControlOwner
{
public:
    explicit PageOwner(QWidget* page) : field(page, this, 0), toggle(page, this), speed(page, this) {}

    int Notify(quint8 command, TObject* param) override
    {
        switch (command) {
        case ocGetFlyWeight: {
            auto* get = static_cast<TGetFlyWeightParam*>(param);
            get->FlyWeight = get->Kind == fwField ? static_cast<QObject*>(&field)
                           : get->Kind == fwToggle ? static_cast<QObject*>(&toggle)
                                                  : static_cast<QObject*>(&speed);
            break;
        }
        case ocAskForFocus: focusAsked.push_back(static_cast<TAskForFocusParam*>(param)->FieldNo); break;
        case ocSetNavigateInfo: navigateInfo.push_back(*static_cast<TSetNavigateInfoParam*>(param)); break;
        case ocButtonCommand: buttonCommands.push_back(static_cast<TIntegerObject*>(param)->Value); break;
        case ocNavigateField: navigations.push_back(static_cast<TNavigateParam*>(param)->Kind); break;
        default: break;
        }
        return 0;
    }
    bool IsEnabled() override { return true; }

    TFieldFlyWeight field;
    TToggleFlyWeight toggle;
    TSpeedFlyWeight speed;
    std::vector<int> focusAsked;
    std::vector<TSetNavigateInfoParam> navigateInfo;
    std::vector<int> buttonCommands;
    std::vector<int> navigations;
};

// A notification of the engine: the changed attribute and its new value.
inline std::unique_ptr<TBinMsgArgObj> Notification(int attr, const std::function<void(TBinParamObj&)>& set)
{
    auto message = std::make_unique<TBinMsgArgObj>();
    message->Path().Attr = attr;
    set(message->Params().Add());
    return message;
}

// Binds every control of a page to its owner and bridge, parents before their children, as the
// view does after reading a page.
inline void InitControls(QObject* parent, TInitControlParam& init)
{
    for (QObject* child : parent->children()) {
        if (auto* control = dynamic_cast<IDuzoControl*>(child))
            control->Execute(dcInit, &init);
        if (child->isWidgetType())
            InitControls(child, init);
    }
}

// How many pixel rows of the rectangle hold a dark pixel.
inline int DarkRows(const QImage& image, const QRect& rect)
{
    int rows = 0;
    for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y)
        for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++rows;
                break;
            }
    return rows;
}

// The height of the caption above a printed page, in printing units (120 to the inch): twice
// the height of the caption's text style.
inline int PrintHeaderHeight()
{
    QFont font;
    TColor colour = clBlack;
    ApplyTextStyle(font, colour, tsHeader1);
    return 2 * (font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 120 / 72.0));
}

// Notes the messages shown.
class NotedMessages : public IZOLMessages
{
public:
    QList<int> numbers;
    QStringList texts;
    void ShowMsg(TZOLMessageKind, int number, const QString& text, const QString&, const QString&, bool, bool&) override
    {
        numbers << number;
        texts << text;
    }
    TZOLAnswer AskMsg(int, const QString&, const QString&, TZOLQuestionButtons, const QString&, TZOLDefaultAnswer,
                      bool, bool&) override
    {
        return TZOLAnswer::Ok;
    }
};

} // namespace pagetest
