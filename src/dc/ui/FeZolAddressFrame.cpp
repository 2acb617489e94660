/*
 * Shows an FE data address in edits and radio groups and reads it back into a new address object.
 * SetAddress stores the loop flag that GetAddress needs for the loop kind, and group indexes are
 * used directly as mode numbers. The number reader defined here serves the DC address frame as
 * well, so a change to its fallback value affects both frames.
 */
#include "dc/ui/FeZolAddressFrame.h"

#include "dc/FeZolAddress.h"
#include "dc/ui/ZolAddressRadioGroup.h"
#include "platform/Exception.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* FeFrameEdit(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// Spaces around the number are ignored: " 12 " gives 12. Empty text, "1a" and a number too large
// for an int all give -1, which a caller cannot tell from a typed "-1".
int ZolFrameNumber(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

// The captions stand in the order of the mode numbers, since their indexes go into the address
// unchanged.
TFeZolAddressFrame::TFeZolAddressFrame(QWidget* owner)
    : QWidget(owner),
      m_formEdit(FeFrameEdit(QStringLiteral("FormEdit"), QString(), this)),
      m_instanceEdit(FeFrameEdit(QStringLiteral("InstanceEdit"), QStringLiteral("1"), this)),
      m_fieldEdit(FeFrameEdit(QStringLiteral("FieldEdit"), QStringLiteral("1"), this)),
      m_rowEdit(FeFrameEdit(QStringLiteral("RowEdit"), QStringLiteral("-1"), this)),
      m_pageEdit(FeFrameEdit(QStringLiteral("PageEdit"), QStringLiteral("1"), this)),
      m_instanceGroup(new TZolAddressRadioGroup(QStringLiteral("InstanceRadioGroup"), QStringLiteral("Instance:"),
                                                {QStringLiteral("Default"), QStringLiteral("Use fixed"),
                                                 QStringLiteral("In loop")},
                                                3, this)),
      m_rowGroup(new TZolAddressRadioGroup(QStringLiteral("RowRadioGroup"), QStringLiteral("Row:"),
                                           {QStringLiteral("Not used"), QStringLiteral("Use fixed"),
                                            QStringLiteral("In loop")},
                                           3, this)),
      m_loopGroup(new TZolAddressRadioGroup(QStringLiteral("LoopAddressTypeRadioGroup"),
                                            QStringLiteral("Loop address type:"),
                                            {QStringLiteral("Instances"), QStringLiteral("Rows")}, 2, this))
{
    setObjectName(QStringLiteral("FeZolAddressFrame"));
    resize(297, 242);
    auto* edits = new QFormLayout;
    edits->addRow(QStringLiteral("Form"), m_formEdit);
    edits->addRow(QStringLiteral("Page"), m_pageEdit);
    edits->addRow(QStringLiteral("Instance"), m_instanceEdit);
    edits->addRow(QStringLiteral("Field"), m_fieldEdit);
    edits->addRow(QStringLiteral("Row"), m_rowEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(edits);
    layout->addWidget(m_instanceGroup);
    layout->addWidget(m_rowGroup);
    layout->addWidget(m_loopGroup);
    // Chosen before the signals are connected; the closing UpdateControls call sets the matching
    // enabled states.
    m_instanceGroup->SetItemIndex(0);
    m_rowGroup->SetItemIndex(0);
    // Stays hidden until SetAddress is called for a loop address.
    m_loopGroup->hide();
    connect(m_instanceGroup, &TZolAddressRadioGroup::Changed, this, &TFeZolAddressFrame::UpdateControls);
    connect(m_rowGroup, &TZolAddressRadioGroup::Changed, this, &TFeZolAddressFrame::UpdateControls);
    UpdateControls();
}

void TFeZolAddressFrame::UpdateControls()
{
    // A disabled edit keeps its text, and GetAddress still reads it, so the number is stored for
    // the other modes too.
    m_instanceEdit->setEnabled(m_instanceGroup->ItemIndex() == zpmFixed);
    m_rowEdit->setEnabled(m_rowGroup->ItemIndex() == zpmFixed);
}

void TFeZolAddressFrame::SetAddress(const TZolAddressRef& address, bool loopAddress)
{
    m_loopAddress = loopAddress;
    m_loopGroup->setVisible(loopAddress);
    // Preselects "Rows" for a loop address; the address's own kind replaces this below. Without a
    // loop, -1 clears the choice.
    m_loopGroup->SetItemIndex(loopAddress ? 1 : -1);
    // Nothing that UpdateControls looks at has changed by now, so leaving without that call keeps
    // the enabled states right.
    if (!address)
        return;
    // The pointer form of the cast gives nullptr for another address type, which is then reported
    // as an invalid cast.
    const auto* fe = dynamic_cast<const TFeZolAddress*>(address.get());
    if (!fe)
        RaiseInvalidCast();
    if (loopAddress)
        m_loopGroup->SetItemIndex(fe->LoopKind() - 1);
    m_formEdit->setText(fe->Form());
    m_pageEdit->setText(QString::number(fe->Page()));
    // The instance is a number here, so it is converted both ways; the DC frame keeps it as text.
    m_instanceEdit->setText(QString::number(fe->Instance()));
    m_fieldEdit->setText(QString::number(fe->Field()));
    m_rowEdit->setText(QString::number(fe->Row()));
    m_instanceGroup->SetItemIndex(fe->InstanceMode());
    m_rowGroup->SetItemIndex(fe->RowMode());
    // Covers the case where the modes equal the choices already shown and no change may be
    // signalled.
    UpdateControls();
}

// Each call returns a separate object, which leaves the address last shown untouched.
TZolAddressRef TFeZolAddressFrame::GetAddress()
{
    auto address = std::make_shared<TFeZolAddress>();
    address->SetForm(m_formEdit->text().trimmed());
    // Adds the 1 that SetAddress took off: index 0 gives kind 1. A group without a choice, at -1,
    // gives 0, the same as an address outside a loop.
    address->SetLoopKind(std::uint8_t(m_loopAddress ? m_loopGroup->ItemIndex() + 1 : 0));
    address->SetPage(ZolFrameNumber(m_pageEdit));
    address->SetInstanceMode(std::uint8_t(m_instanceGroup->ItemIndex()));
    address->SetInstance(ZolFrameNumber(m_instanceEdit));
    address->SetField(ZolFrameNumber(m_fieldEdit));
    // Fields that hold no valid number are stored as -1 rather than refused.
    address->SetRow(ZolFrameNumber(m_rowEdit));
    address->SetRowMode(std::uint8_t(m_rowGroup->ItemIndex()));
    return address;
}

#include "moc_FeZolAddressFrame.cpp"
