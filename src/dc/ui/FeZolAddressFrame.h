#pragma once

#include "System/Data/AddressFrame.h"

#include <QWidget>

class QLineEdit;
class TZolAddressRadioGroup;

// Edits an FE data address: form, page position, instance, field and row with their modes, and
// for loop addresses the loop kind.
class TFeZolAddressFrame : public QWidget, public IAddressFrame
{
    Q_OBJECT
public:
    explicit TFeZolAddressFrame(QWidget* owner = nullptr);

    // An empty address leaves the edits as they are; an address of another kind raises
    // EInvalidCast.
    void SetAddress(const TZolAddressRef& address, bool loopAddress) override;
    TZolAddressRef GetAddress() override;

    // The instance and row edits follow their groups' "Use fixed".
    void UpdateControls();

    QLineEdit* FormEdit() const { return m_formEdit; }
    QLineEdit* PageEdit() const { return m_pageEdit; }
    QLineEdit* InstanceEdit() const { return m_instanceEdit; }
    QLineEdit* FieldEdit() const { return m_fieldEdit; }
    QLineEdit* RowEdit() const { return m_rowEdit; }
    TZolAddressRadioGroup* InstanceRadioGroup() const { return m_instanceGroup; }
    TZolAddressRadioGroup* RowRadioGroup() const { return m_rowGroup; }
    TZolAddressRadioGroup* LoopAddressTypeRadioGroup() const { return m_loopGroup; }

private:
    QLineEdit* m_formEdit;
    QLineEdit* m_instanceEdit;
    QLineEdit* m_fieldEdit;
    QLineEdit* m_rowEdit;
    QLineEdit* m_pageEdit;
    TZolAddressRadioGroup* m_instanceGroup;
    TZolAddressRadioGroup* m_rowGroup;
    TZolAddressRadioGroup* m_loopGroup;
    bool m_loopAddress = false;
};

// A number of an edit; -1 when the text is not one.
int ZolFrameNumber(const QLineEdit* edit);
