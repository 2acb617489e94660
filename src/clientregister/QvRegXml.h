#pragma once

#include "System/Base/XmlObject.h"

#include <QHash>
#include <QVariant>

// The answers of the company-register service: one element per person, company and the company's
// employee counts, owners, subsidiaries, chairman, board members and key persons. Each class keeps
// its values by property name; the typed readers below give them out.

enum TQvRegPersonGender { Undetermined, Male, Female };

class TQvRegXmlObject : public TXmlObject
{
    VN_REFLECTABLE
    QString Text(const QString& name) const { return m_values.value(name).toString(); }
    qint64 Integer(const QString& name) const { return m_values.value(name).toLongLong(); }
    // Floats, and dates as days since 1899-12-30.
    double Number(const QString& name) const { return m_values.value(name).toDouble(); }
    void SetValue(const QString& name, const QVariant& value) { m_values.insert(name, value); }
    bool CanContain(const TXmlObject&) const override { return false; }

private:
    QHash<QString, QVariant> m_values;
};

class TQvRegPersonXml : public TQvRegXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:Person"); }
};

class TQvRegCompanyXml : public TQvRegXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:Company"); }
    bool CanContain(const TXmlObject& child) const override;
};

class TQvRegEmploeesXml : public TQvRegXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:Emploees"); }
};

class TQvRegOwnerCompanyXml : public TQvRegXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:OwnerCompany"); }
};

class TQvRegSubsidiaryCompanyXml : public TQvRegOwnerCompanyXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:SubsidiaryCompany"); }
};

class TQvRegChairmanXml : public TQvRegXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:Chairman"); }
};

class TQvRegBoardMemberXml : public TQvRegXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:BoardMember"); }
};

class TQvRegKeyPersonXml : public TQvRegXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("QvReg:KeyPerson"); }
};

// Registers the eight answer classes with the XML object mapper.
void RegisterQvRegXmlClasses();
