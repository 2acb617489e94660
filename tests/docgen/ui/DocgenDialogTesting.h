#pragma once

// What the tests of the field and section dialogs share: the named-address kind with its frame,
// recorded messages, an empty remembered state, and a click on a dialog's OK button.

#include "common/DialogTesting.h"
#include "common/RecordingDialogs.h"
#include "common/TvMessageLog.h"
#include "platform/Registry.h"
#include "System/Data/NaZolAddress.h"
#include "System/Data/ui/NaZolAddressFrame.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace dgdui {

struct DialogWorld
{
    vntest::RecordingDialogs dialogs;
    vntest::TvMessageLog messages;

    DialogWorld()
    {
        SetMessageDialogs(&dialogs);
        GetZolAddressManager().RegisterFactory(std::make_unique<TNaZolAddressFactory>());
        TNaZolAddressFactory::SetFrameMaker([](QWidget* owner) { return new TNaZolAddressFrame(owner); });
        vn::Registry registry;
        registry.DeleteKey(QStringLiteral("DocGen"));
    }
    ~DialogWorld()
    {
        TNaZolAddressFactory::SetFrameMaker({});
        GetZolAddressManager().UnregisterFactory(kNaAddressKind);
        SetMessageDialogs(nullptr);
    }
};

// Clicks the button of the role in the dialog's button box, as a user does.
inline void ClickButton(QDialog& dialog, QDialogButtonBox::ButtonRole role)
{
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    }
    QFAIL("no such button");
}

// As vntest::WhenModal, but gives up when no such dialog comes up within a few hundred turns of
// the event loop, so a dialog that wrongly never opens cannot catch a later test's dialog.
template <class Form>
void WhenModalSoon(std::function<void(Form&)> act, int turns = 300)
{
    QTimer::singleShot(0, qApp, [act, turns] {
        QPointer<Form> form = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!form) {
            if (turns > 0)
                WhenModalSoon<Form>(act, turns - 1);
            return;
        }
        act(*form);
        if (form && form->isVisible())
            form->reject();
    });
}

inline void ClickOk(QDialog& dialog)
{
    ClickButton(dialog, QDialogButtonBox::AcceptRole);
}

inline QString NaDescription(const QString& name)
{
    TNaZolAddress address;
    address.SetName(name);
    return QStringLiteral("{CA,") + address.AsXml() + u'}';
}

} // namespace dgdui
