/*
 * Shows a DC data address in edits and radio groups and builds a new address from them. SetAddress
 * fills the controls and remembers whether a loop address is edited; GetAddress later relies on
 * that flag to decide whether the loop kind counts. The radio groups' indexes serve directly as
 * the address's mode numbers. Changes of the choices lead to UpdateControls, which only enables or
 * disables controls and leaves their contents alone, so text typed for one choice survives a
 * switch to another.
 */
#include "dc/ui/DcZolAddressFrame.h"

#include "dc/DcZolAddress.h"
#include "dc/ui/FeZolAddressFrame.h"
#include "dc/ui/ZolAddressRadioGroup.h"
#include "platform/Exception.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The object name lets the edit be found by name among the frame's children; the parent owns it.
QLineEdit* DcFrameEdit(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QRadioButton* DcFrameButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A caption's position is the mode number stored in the address, so the order must agree with the
// zpm constants: index 0 is the default and "Use fixed" must stand at zpmFixed.
const QStringList kDcFrameModes = {QStringLiteral("Default"), QStringLiteral("Use fixed"), QStringLiteral("In loop")};
const QStringList kDcFrameRowModes = {QStringLiteral("Not used"), QStringLiteral("Use fixed"), QStringLiteral("In loop")};

} // namespace

TDcZolAddressFrame::TDcZolAddressFrame(QWidget* owner)
    : QWidget(owner),
      m_formEdit(DcFrameEdit(QStringLiteral("FormEdit"), QString(), this)),
      m_pageEdit(DcFrameEdit(QStringLiteral("PageEdit"), QStringLiteral("1"), this)),
      m_instanceEdit(DcFrameEdit(QStringLiteral("InstanceEdit"), QStringLiteral("1"), this)),
      m_instanceGroup(new TZolAddressRadioGroup(QStringLiteral("InstanceRadioGroup"), QStringLiteral("Instance:"),
                                                kDcFrameModes, 3, this)),
      m_fieldButton(DcFrameButton(QStringLiteral("FieldRadioButton"), QStringLiteral("Field"), this)),
      m_fieldEdit(DcFrameEdit(QStringLiteral("FieldEdit"), QStringLiteral("1"), this)),
      m_rowEdit(DcFrameEdit(QStringLiteral("RowEdit"), QStringLiteral("-1"), this)),
      m_rowGroup(new TZolAddressRadioGroup(QStringLiteral("RowRadioGroup"), QStringLiteral("Row:"), kDcFrameRowModes, 3,
                                           this)),
      m_attributeButton(DcFrameButton(QStringLiteral("AttributeRadioButton"), QStringLiteral("Attribute"), this)),
      m_attributeEdit(DcFrameEdit(QStringLiteral("AttributeEdit"), QString(), this)),
      m_loopGroup(new TZolAddressRadioGroup(QStringLiteral("LoopAddressTypeRadioGroup"),
                                            QStringLiteral("Loop address type:"),
                                            {QStringLiteral("Instances"), QStringLiteral("Rows")}, 2, this)),
      m_fieldAttributeEdit(DcFrameEdit(QStringLiteral("FieldAttributeEdit"), QString(), this))
{
    setObjectName(QStringLiteral("DcZolAddressFrame"));
    resize(300, 267);
    // Makes the two buttons exclude each other, wherever the layout puts them.
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_fieldButton);
    choice->addButton(m_attributeButton);
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("Form"), m_formEdit);
    head->addRow(QStringLiteral("Page"), m_pageEdit);
    head->addRow(QStringLiteral("Instance"), m_instanceEdit);
    auto* field = new QFormLayout;
    field->addRow(QStringLiteral("Field"), m_fieldEdit);
    field->addRow(QStringLiteral("Row"), m_rowEdit);
    field->addRow(QStringLiteral("Attr"), m_fieldAttributeEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_instanceGroup);
    layout->addWidget(m_fieldButton);
    layout->addLayout(field);
    layout->addWidget(m_rowGroup);
    layout->addWidget(m_attributeButton);
    layout->addWidget(m_attributeEdit);
    layout->addWidget(m_loopGroup);
    // The starting choices are made before the signals are connected; the single UpdateControls
    // call at the end then brings the enabled states in line.
    m_instanceGroup->SetItemIndex(0);
    m_rowGroup->SetItemIndex(0);
    m_fieldButton->setChecked(true);
    m_loopGroup->hide();
    connect(m_instanceGroup, &TZolAddressRadioGroup::Changed, this, &TDcZolAddressFrame::UpdateControls);
    connect(m_rowGroup, &TZolAddressRadioGroup::Changed, this, &TDcZolAddressFrame::UpdateControls);
    // One button's signal is enough: choosing the attribute unchecks the field button, which
    // toggles it.
    connect(m_fieldButton, &QRadioButton::toggled, this, &TDcZolAddressFrame::UpdateControls);
    UpdateControls();
}

void TDcZolAddressFrame::UpdateControls()
{
    const bool field = m_fieldButton->isChecked();
    m_instanceEdit->setEnabled(m_instanceGroup->ItemIndex() == zpmFixed);
    m_fieldEdit->setEnabled(field);
    // The row edit needs two conditions, a field address and a fixed row, whereas the instance
    // edit depends on its own group alone.
    m_rowEdit->setEnabled(field && m_rowGroup->ItemIndex() == zpmFixed);
    m_rowGroup->setEnabled(field);
    m_attributeEdit->setEnabled(!field);
}

void TDcZolAddressFrame::SetAddress(const TZolAddressRef& address, bool loopAddress)
{
    m_loopAddress = loopAddress;
    m_loopGroup->setVisible(loopAddress);
    // A loop address starts with index 1, "Rows", until the address says otherwise; -1 leaves the
    // hidden group without a choice.
    m_loopGroup->SetItemIndex(loopAddress ? 1 : -1);
    // A loop address starts from the field side, so the choice between field and attribute is
    // locked.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_fieldButton, m_attributeButton, m_attributeEdit})
        widget->setDisabled(loopAddress);
    m_fieldButton->setChecked(true);
    // Only the choices are reset for an empty address; the texts in the edits stay as they were.
    if (!address) {
        m_instanceGroup->SetItemIndex(zpmDefault);
        m_rowGroup->SetItemIndex(zpmDefault);
        UpdateControls();
        return;
    }
    // The cast also fails for an address of the Fe kind, which has a frame of its own.
    const auto* dc = dynamic_cast<const TDcZolAddress*>(address.get());
    if (!dc)
        RaiseInvalidCast();
    if (loopAddress)
        m_loopGroup->SetItemIndex(dc->LoopKind() - 1);
    m_formEdit->setText(dc->Form());
    m_pageEdit->setText(QString::number(dc->Page()));
    // The instance is held as text and passed through without conversion, unlike page, field and
    // row.
    m_instanceEdit->setText(dc->InstanceText());
    m_fieldEdit->setText(QString::number(dc->Field()));
    m_rowEdit->setText(QString::number(dc->Row()));
    m_fieldAttributeEdit->setText(dc->FieldAttribute());
    m_attributeEdit->setText(dc->Attribute());
    m_instanceGroup->SetItemIndex(dc->InstanceMode());
    m_rowGroup->SetItemIndex(dc->RowMode());
    (dc->Selects() == 0 ? m_fieldButton : m_attributeButton)->setChecked(true);
    // Called explicitly because setting a button or group to the state it already has need not
    // send a signal.
    UpdateControls();
}

// Builds a new object on each call, so the address given to SetAddress is never changed by
// editing.
TZolAddressRef TDcZolAddressFrame::GetAddress()
{
    auto address = std::make_shared<TDcZolAddress>();
    address->SetForm(m_formEdit->text().trimmed());
    // The reverse of the mapping in SetAddress: index 1 gives kind 2. Outside loop editing the
    // kind is 0, whatever the group holds.
    address->SetLoopKind(std::uint8_t(m_loopAddress ? m_loopGroup->ItemIndex() + 1 : 0));
    // Text that is not a number gives page -1.
    address->SetPage(ZolFrameNumber(m_pageEdit));
    address->SetInstanceMode(std::uint8_t(m_instanceGroup->ItemIndex()));
    address->SetInstanceText(m_instanceEdit->text().trimmed());
    // Only the chosen side is written; the members of the other side keep the values a new
    // TDcZolAddress starts with.
    if (m_fieldButton->isChecked()) {
        address->SetSelects(0);
        address->SetField(ZolFrameNumber(m_fieldEdit));
        address->SetRow(ZolFrameNumber(m_rowEdit));
        // Attribute texts are taken as typed, while form and instance are trimmed.
        address->SetFieldAttribute(m_fieldAttributeEdit->text());
        address->SetRowMode(std::uint8_t(m_rowGroup->ItemIndex()));
    } else {
        address->SetSelects(1);
        address->SetAttribute(m_attributeEdit->text());
    }
    return address;
}

#include "moc_DcZolAddressFrame.cpp"
