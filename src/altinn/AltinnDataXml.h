#pragma once

#include "System/Base/XmlObject.h"

#include <QString>

class TAltinnDefXml;
class TAltinnDataSchemaXml;
class TAltinnDataGroupXml;
class TAltinnDataFieldXml;

// The filled-in content of one Altinn form as Altinn receives it: a root per schema, an element
// per group repetition and per field with its value. Elements are named after the definitions'
// groups and fields, so the classes write and read their attributes themselves and read child
// elements through the definitions (elements they do not know are skipped with their content).
class TAltinnDataXmlObject : public TXmlObject
{
    VN_REFLECTABLE
    QString GetTagName() const override { return GetName(); }
    QString GetNamespaceDecls() const override { return {}; }
    void Assign(const vn::Reflectable& source) override;

    // The object's name; a schema's is its schema number.
    virtual QString GetName() const { return m_name; }
    // The data schema the object belongs to.
    virtual TAltinnDataSchemaXml* GetSchema() const { return nullptr; }
    // The descendant at a relative path with indexes, or null.
    virtual TAltinnDataXmlObject* FindByPath(const QString& path) const;

    void SetName(const QString& name) { m_name = name; }
    TAltinnDataXmlObject* DataOwner() const { return dynamic_cast<TAltinnDataXmlObject*>(Owner()); }
    TAltinnDataXmlObject* DataChild(int index) const { return dynamic_cast<TAltinnDataXmlObject*>(GetChild(index)); }
    // 1-based position among the owner's children of the same name, up to itself; 0 without owner.
    int GetSameNameIndex() const;
    // The owner's path, "/" and the own name (with "[n]" when asked); a full path starts with the
    // schema number.
    QString GetPath(bool withIndex) const;
    int GroupCount() const;
    TAltinnDataGroupXml* Group(int index) const;
    int CountGroupsNamed(const QString& name) const;
    // 0-based position among the groups of the same name; -1 when absent.
    int GetGroupIndex(const TAltinnDataGroupXml* group) const;

protected:
    // Reads a child element through the definitions' element at its path.
    void UnknownElement(const vn::XmlNode& node) override;
    bool IsSeres() const;

private:
    QString m_name;
};

class TAltinnDataSchemaXml : public TAltinnDataXmlObject
{
    VN_REFLECTABLE
    QString GetName() const override { return QString::number(m_schemaNo); }
    TAltinnDataSchemaXml* GetSchema() const override { return const_cast<TAltinnDataSchemaXml*>(this); }
    TAltinnDataXmlObject* FindByPath(const QString& path) const override;
    QString GetTagName() const override;
    QString GetAttributesText() const override;
    void ReadNode(const vn::XmlNode& node) override;
    void Assign(const vn::Reflectable& source) override;
    bool CanContain(const TXmlObject& child) const override;

    int SchemaNo() const { return m_schemaNo; }
    void SetSchemaNo(int value) { m_schemaNo = value; }
    int Version() const { return m_version; }
    void SetVersion(int value) { m_version = value; }
    const QString& FormNumber() const { return m_formNumber; }
    void SetFormNumber(const QString& value) { m_formNumber = value; }
    bool Seres() const { return m_seres; }
    void SetSeres(bool value) { m_seres = value; }
    // The name of the definition schema it was built from (the schema reports its number).
    void SetSchemaName(const QString& name) { SetName(name); }

private:
    int m_schemaNo = 0;
    int m_version = 0;
    QString m_formNumber;
    bool m_seres = false;
};

class TAltinnDataGroupXml : public TAltinnDataXmlObject
{
    VN_REFLECTABLE
    TAltinnDataSchemaXml* GetSchema() const override;
    QString GetAttributesText() const override;
    void ReadNode(const vn::XmlNode& node) override;

    int FieldCount() const;
    TAltinnDataFieldXml* Field(int index) const;
    // A new empty field, the group's last child.
    TAltinnDataFieldXml* AddField();
    TAltinnDataFieldXml* FindFieldByOrid(int orid) const;
    // Every child group empty and every field flagged empty; a group without children is empty.
    bool IsEmpty() const;
    TAltinnDataXmlObject* Container() const { return DataOwner(); }
};

class TAltinnDataFieldXml : public TAltinnDataXmlObject
{
    VN_REFLECTABLE
    TAltinnDataSchemaXml* GetSchema() const override;
    QString GetAttributesText() const override;
    void ReadNode(const vn::XmlNode& node) override;
    void Assign(const vn::Reflectable& source) override;
    bool CanContain(const TXmlObject&) const override { return false; }

    int Orid() const { return m_orid; }
    void SetOrid(int value) { m_orid = value; }
    bool Empty() const { return m_empty; }
    void SetEmpty(bool value) { m_empty = value; }
    const QString& Value() const { return ElementText(); }
    void SetValue(const QString& value) { SetElementText(value); }
    TAltinnDataGroupXml* GetGroup() const { return dynamic_cast<TAltinnDataGroupXml*>(Owner()); }

private:
    int m_orid = 0;
    bool m_empty = false;
};
