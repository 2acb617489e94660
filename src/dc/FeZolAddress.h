#pragma once

#include "dc/DcZolAddress.h"

inline const QString kFeAddressKind = QStringLiteral("FE");

// A field of a module form: the form, the 1-based position of the page in the form's page list,
// the instance, the field and the row.
class TFeZolAddress : public TZolAddress
{
public:
    TFeZolAddress();

    std::uint8_t LoopKind() const { return m_loopKind; }
    void SetLoopKind(std::uint8_t value) { m_loopKind = value; }
    const QString& Form() const { return m_form; }
    void SetForm(const QString& value) { m_form = value; }
    int Page() const { return m_page; }
    void SetPage(int value) { m_page = value; }
    int Instance() const { return m_instance; }
    void SetInstance(int value) { m_instance = value; }
    std::uint8_t InstanceMode() const { return m_instanceMode; }
    void SetInstanceMode(std::uint8_t value) { m_instanceMode = value; }
    int Field() const { return m_field; }
    void SetField(int value) { m_field = value; }
    int Row() const { return m_row; }
    void SetRow(int value) { m_row = value; }
    std::uint8_t RowMode() const { return m_rowMode; }
    void SetRowMode(std::uint8_t value) { m_rowMode = value; }

    QString GetDefaultCaption() const override;
    TZolAddressRef Clone() const override;
    int Compare(const IZolAddress& other) const override;
    void ReadXml(vn::XmlNode data) override;
    void WriteXml(vn::XmlNode data) const override;
    // Index 0 is the form id.
    bool GetInstanceAlias(int selector, QString& text) const override;
    bool SetInstanceAlias(int selector, const QString& text) override;

private:
    QString InstancePartText() const;
    QString RowPartText() const;

    std::uint8_t m_loopKind = zlkNone;
    QString m_form;
    int m_page = 1;
    int m_instance = -1;
    std::uint8_t m_instanceMode = zpmDefault;
    int m_field = 1;
    int m_row = -1;
    std::uint8_t m_rowMode = zpmDefault;
};

class TFeZolAddressFactory : public TZolAddressFactory
{
public:
    TFeZolAddressFactory();

    TZolAddressRef CreateAddress() const override;
    QWidget* CreateEditFrame(QWidget* owner) const override;

    // Installed by the user-interface library; without it CreateEditFrame gives none.
    static void SetFrameMaker(TAddressFrameMaker maker);
};
