#pragma once

#include "System/Data/AddressFrame.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// The editing frame of named addresses: one edit box with the name.
class TNaZolAddressFrame : public QWidget, public IAddressFrame
{
    Q_OBJECT
public:
    explicit TNaZolAddressFrame(QWidget* owner = nullptr);

    // Shows the name of a named address; an empty address leaves the frame as it is, an address of
    // another kind raises EInvalidCast.
    void SetAddress(const TZolAddressRef& address, bool loopAddress) override;
    // A new named address whose name is the edit's text.
    TZolAddressRef GetAddress() override;

    QLineEdit* AddressEdit() const { return m_addressEdit; }

private:
    QLabel* m_label;
    QLineEdit* m_addressEdit;
};
