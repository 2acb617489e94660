#pragma once

// Binding of component-stream trees to program objects through their property tables: the
// writer turns an object with its children into a StreamObject, the reader creates objects by
// class name and sets their properties from one.

#include "platform/ComponentStream.h"
#include "platform/Reflect.h"

#include <QHash>
#include <functional>
#include <memory>

namespace vn {

// What a streamed object adds to its published properties. Optional: the reader and writer look
// for it with dynamic_cast.
class IStreamComponent
{
public:
    virtual ~IStreamComponent() = default;

    // The name in the object's header.
    virtual QString ComponentName() const { return {}; }
    virtual void SetComponentName(const QString&) {}

    // Properties the object writes itself, after the published ones (defined properties).
    virtual void WriteDefinedProperties(std::vector<StreamProperty>&) const {}
    // Reads a property that is not in the table; false when the object does not know it.
    virtual bool ReadDefinedProperty(const QString&, const StreamValue&) { return false; }

    // The objects written as children, in order.
    virtual std::vector<const Reflectable*> StreamChildren() const { return {}; }
    // Takes a child that is being read, before its properties are set; returns where it now
    // lives (the object takes ownership).
    virtual Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) = 0;

    // Called before the object's properties are read, so it can hold back work that needs them
    // all (measuring, layout) until Loaded.
    virtual void Loading() {}
    // Called when the object and its children have been read.
    virtual void Loaded() {}
};

// Writes objects as component-stream trees. A property is left out when its stored rule says so
// or when it holds its default (Reflect's PropInfo::IsDefaultValue).
class ComponentWriter
{
public:
    StreamObject Write(const Reflectable& root) const;
    QByteArray WriteBinary(const Reflectable& root) const { return WriteComponentBinary(Write(root)); }

    // The stream value of one property of an object, as the writer stores it.
    static StreamValue PropertyValue(const Reflectable& object, const PropInfo& prop);

private:
    StreamObject WriteObject(const Reflectable& object, int depth) const;
    void WriteProperties(const Reflectable& object, const QString& prefix,
                         std::vector<StreamProperty>& out, int depth) const;
    void WriteSubObject(const Reflectable& object, const QString& prefix, std::vector<StreamProperty>& out,
                        int depth) const;
};

// Reads component-stream trees into objects.
class ComponentReader
{
public:
    // Older class names: the stored name (case-insensitive) stands for the class given.
    void MapClassName(const QString& oldName, const ClassInfo& cls);
    // Older property names of a class (and its descendants): stored oldName is read as newName.
    void MapPropertyName(const ClassInfo& cls, const QString& oldName, const QString& newName);

    // Asked for every stored class name before the older names and the registry; null goes on.
    std::function<const ClassInfo*(const QString& storedName)> OnFindClass;
    // Asked for a stored property the object's table and its defined properties do not know;
    // true when it was dealt with. Without an answer the reader raises EReadError.
    std::function<bool(Reflectable& object, const StreamProperty& property)> OnUnknownProperty;

    // Reads the tree into an existing root object (its class is not checked against the stream).
    // References between the objects read (Component properties) are resolved by name at the end.
    void ReadInto(Reflectable& root, const StreamObject& tree) const;
    // Creates the root object by the stream's class name and reads it.
    std::unique_ptr<Reflectable> ReadNew(const StreamObject& tree) const;

    const ClassInfo* ResolveClass(const QString& storedName) const;
    // Sets one property from a stream value (dotted names reach sub-objects).
    void SetProperty(Reflectable& object, const StreamProperty& property) const;

private:
    void ReadObject(Reflectable& object, const StreamObject& tree, int depth) const;
    bool ApplyValue(Reflectable& object, const PropInfo& prop, const StreamValue& value) const;
    void ReadCollection(Reflectable& object, const PropInfo& prop, const StreamValue& value) const;
    QString MappedPropertyName(const Reflectable& object, const QString& name) const;
    void ResolveFixups(Reflectable& root) const;

    struct Fixup
    {
        Reflectable* object;
        const PropInfo* prop;
        QString name;
    };
    // References read but not yet resolved; only during one ReadInto or ReadNew.
    mutable std::vector<Fixup> m_fixups;

    QHash<QString, const ClassInfo*> m_oldClasses;             // lower-case old name -> class
    std::vector<std::pair<const ClassInfo*, QHash<QString, QString>>> m_oldProperties;
};

} // namespace vn
