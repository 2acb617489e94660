#pragma once

#include "System/Data/ZolAddressManager.h"

// The kind key and the description of named addresses.
inline const QString kNaAddressKind = QStringLiteral("NA");
inline const QString kNaAddressDescription = QStringLiteral("Named addresses");

// A value named by a free text, served by whichever provider item knows the name.
class TNaZolAddress : public TZolAddress
{
public:
    TNaZolAddress();

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // "NA: " followed by the name.
    QString GetDefaultCaption() const override;
    TZolAddressRef Clone() const override;
    // The base comparison, then this name against the other's name (ordinal).
    int Compare(const IZolAddress& other) const override;
    void ReadXml(vn::XmlNode data) override;
    // The base children, then "a" with the name, also an empty one.
    void WriteXml(vn::XmlNode data) const override;

private:
    QString m_name;
};

class TNaZolAddressFactory : public TZolAddressFactory
{
public:
    explicit TNaZolAddressFactory(const QString& description = kNaAddressDescription);

    TZolAddressRef CreateAddress() const override;
    QWidget* CreateEditFrame(QWidget* owner) const override;

    // Installed by the user-interface library; without it CreateEditFrame gives none.
    static void SetFrameMaker(TAddressFrameMaker maker);
};
