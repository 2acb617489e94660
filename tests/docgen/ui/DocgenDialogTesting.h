#pragma once

// What the tests of the field and section dialogs share: the named-address kind with its frame,
// recorded messages, an empty remembered state, and a click on a dialog's OK button.

#include "common/DialogTesting.h"
#include "common/RecordingDialogs.h"
#include "common/TvMessageLog.h"
#include "platform/Registry.h"
#include "reports/data/NaZolAddress.h"
#include "reports/data/ui/NaZolAddressFrame.h"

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
