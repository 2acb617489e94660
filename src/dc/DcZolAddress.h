#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"
#include "System/Data/ZolAddressManager.h"

#include <QString>
#include <cstdint>

// What a form data address loops over, when it names a loop.
enum TZolLoopKind : std::uint8_t { zlkNone = 0, zlkInstances = 1, zlkRows = 2 };
// How the instance and the row of a form data address are found: the default one (the row not
// used), the number the address holds, or the position of the running loop.
enum TZolPartMode : std::uint8_t { zpmDefault = 0, zpmFixed = 1, zpmInLoop = 2 };

inline const QString kDcAddressKind = QStringLiteral("DC");

// The letters of loop kinds and modes in stored addresses and captions.
QString ZolLoopLetter(std::uint8_t loopKind);
std::uint8_t ZolLoopKindOfLetter(const QString& letter);

// A value of a DC form of the forms engine: a field (its engine attribute, by default "value") at
// a page, instance and row, or an attribute of the form or page itself.
class TDcZolAddress : public TZolAddress
{
public:
    TDcZolAddress();

    std::uint8_t LoopKind() const { return m_loopKind; }
    void SetLoopKind(std::uint8_t value) { m_loopKind = value; }
    const QString& Form() const { return m_form; }
    void SetForm(const QString& value) { m_form = value; }
    int Page() const { return m_page; }
    void SetPage(int value) { m_page = value; }
    // A decimal number or an alias, which must be replaced before the address is resolved.
    const QString& InstanceText() const { return m_instance; }
    void SetInstanceText(const QString& value) { m_instance = value; }
    std::uint8_t InstanceMode() const { return m_instanceMode; }
    void SetInstanceMode(std::uint8_t value) { m_instanceMode = value; }
    int Field() const { return m_field; }
    void SetField(int value) { m_field = value; }
    // 1-based.
    int Row() const { return m_row; }
    void SetRow(int value) { m_row = value; }
    std::uint8_t RowMode() const { return m_rowMode; }
    void SetRowMode(std::uint8_t value) { m_rowMode = value; }
    // 0 a field value, 1 an attribute of the form or page.
    std::uint8_t Selects() const { return m_selects; }
    void SetSelects(std::uint8_t value) { m_selects = value; }
    const QString& FieldAttribute() const { return m_fieldAttribute; }
    void SetFieldAttribute(const QString& value) { m_fieldAttribute = value; }
    const QString& Attribute() const { return m_attribute; }
    void SetAttribute(const QString& value) { m_attribute = value; }

    // Raises when the instance is an alias that has not been set.
    int GetInstance() const;
    // The mode stays as it is.
    void SetInstance(int instance) { m_instance = QString::number(instance); }
    // The engine address of the value; none when it does not exist. Only an unset alias of a
    // field address raises.
    IDuzoAddressPtr ResolveNode(const QString& package, int rootId);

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
    QString m_instance = QStringLiteral("-1");
    std::uint8_t m_instanceMode = zpmDefault;
    int m_field = 1;
    int m_row = -1;
    std::uint8_t m_rowMode = zpmDefault;
    std::uint8_t m_selects = 0;
    QString m_fieldAttribute = QStringLiteral("value");
    QString m_attribute;
};

class TDcZolAddressFactory : public TZolAddressFactory
{
public:
    TDcZolAddressFactory();

    TZolAddressRef CreateAddress() const override;
    QWidget* CreateEditFrame(QWidget* owner) const override;

    // Installed by the user-interface library; without it CreateEditFrame gives none.
    static void SetFrameMaker(TAddressFrameMaker maker);
};
