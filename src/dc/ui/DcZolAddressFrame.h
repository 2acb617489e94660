#pragma once

#include "System/Data/AddressFrame.h"

#include <QWidget>

class QLineEdit;
class QRadioButton;
class TZolAddressRadioGroup;

// Edits a DC data address: form, page, instance with its mode, and either a field (number, row
// with its mode, engine attribute) or an attribute of the form or page; for loop addresses the
// loop kind.
class TDcZolAddressFrame : public QWidget, public IAddressFrame
{
    Q_OBJECT
public:
    explicit TDcZolAddressFrame(QWidget* owner = nullptr);

    // An empty address chooses "Default" and "Not used"; an address of another kind raises
    // EInvalidCast.
    void SetAddress(const TZolAddressRef& address, bool loopAddress) override;
    TZolAddressRef GetAddress() override;

    // The edits follow the choices: instance for "Use fixed", the field's edits for a field, the
    // attribute edit otherwise.
    void UpdateControls();

    QLineEdit* FormEdit() const { return m_formEdit; }
    QLineEdit* PageEdit() const { return m_pageEdit; }
    QLineEdit* InstanceEdit() const { return m_instanceEdit; }
    QLineEdit* FieldEdit() const { return m_fieldEdit; }
    QLineEdit* RowEdit() const { return m_rowEdit; }
    QLineEdit* AttributeEdit() const { return m_attributeEdit; }
    QLineEdit* FieldAttributeEdit() const { return m_fieldAttributeEdit; }
    QRadioButton* FieldRadioButton() const { return m_fieldButton; }
    QRadioButton* AttributeRadioButton() const { return m_attributeButton; }
    TZolAddressRadioGroup* InstanceRadioGroup() const { return m_instanceGroup; }
    TZolAddressRadioGroup* RowRadioGroup() const { return m_rowGroup; }
    TZolAddressRadioGroup* LoopAddressTypeRadioGroup() const { return m_loopGroup; }

private:
    QLineEdit* m_formEdit;
    QLineEdit* m_pageEdit;
    QLineEdit* m_instanceEdit;
    TZolAddressRadioGroup* m_instanceGroup;
    QRadioButton* m_fieldButton;
    QLineEdit* m_fieldEdit;
    QLineEdit* m_rowEdit;
    TZolAddressRadioGroup* m_rowGroup;
    QRadioButton* m_attributeButton;
    QLineEdit* m_attributeEdit;
    TZolAddressRadioGroup* m_loopGroup;
    QLineEdit* m_fieldAttributeEdit;
    bool m_loopAddress = false;
};
