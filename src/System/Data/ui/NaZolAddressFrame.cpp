/*
 * Lets the user edit a named address as one line of text, read from and written to address
 * objects.
 */
#include "System/Data/ui/NaZolAddressFrame.h"

#include "System/Data/NaZolAddress.h"

#include <QLabel>
#include <QLineEdit>

TNaZolAddressFrame::TNaZolAddressFrame(QWidget* owner)
    : QWidget(owner), m_label(new QLabel(QStringLiteral("Named address"), this)), m_addressEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("NaZolAddressFrame"));
    // The fixed layout leaves a margin of 8: 8 + 276 + 8 = 292 across and 22 + 21 + 8 = 51 down.
    resize(292, 51);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_label->setGeometry(8, 4, 276, 16);
    m_label->setBuddy(m_addressEdit);
    m_addressEdit->setObjectName(QStringLiteral("AddressEdit"));
    m_addressEdit->setGeometry(8, 22, 276, 21);
}

void TNaZolAddressFrame::SetAddress(const TZolAddressRef& address, bool)
{
    if (!address)
        return;
    const auto* named = dynamic_cast<const TNaZolAddress*>(address.get());
    if (!named)
        RaiseInvalidCast();
    m_addressEdit->setText(named->Name());
}

TZolAddressRef TNaZolAddressFrame::GetAddress()
{
    // Builds a fresh object on every call, so the address given to SetAddress is not changed by
    // editing.
    auto address = std::make_shared<TNaZolAddress>();
    address->SetName(m_addressEdit->text());
    return address;
}

#include "moc_NaZolAddressFrame.cpp"
