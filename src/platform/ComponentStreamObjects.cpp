/*
 * Moves data between reflected objects and StreamObject trees, guided by each class's property
 * table. ComponentWriter walks an object, flattens its sub-objects into dotted property names and
 * recurses into its stream children. ComponentReader does the reverse: ReadObject creates the
 * children and passes each stored property to SetProperty, which picks the target and converts the
 * value through ApplyValue. References to other objects are queued in m_fixups and resolved by
 * name after the whole tree is read. That queue is shared state even in const methods, so one
 * reader can do only one read at a time.
 */
#include "platform/ComponentStreamObjects.h"

#include "platform/Currency.h"

namespace vn {

namespace {

// Gives null for an object that does not implement IStreamComponent; callers then go without a
// name, defined properties and children.
IStreamComponent* AsComponent(Reflectable& object)
{
    return dynamic_cast<IStreamComponent*>(&object);
}

const IStreamComponent* AsComponent(const Reflectable& object)
{
    return dynamic_cast<const IStreamComponent*>(&object);
}

[[noreturn]] void InvalidValue(const Reflectable& object, const QString& name)
{
    throw EReadError(QStringLiteral("Error reading %1.%2: Invalid property value").arg(object.ClassName(), name));
}

// Types without a case of their own are stored as their text, so they come back as strings. An
// invalid variant is stored as an empty string.
StreamValue VariantValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return StreamValue::Boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::UChar: return StreamValue::Integer(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return StreamValue::Float64(value.toDouble());
    default: return StreamValue::Str(value.toString());
    }
}

QVariant ToVariant(const StreamValue& value)
{
    if (value.IsInteger())
        return QVariant(value.Int);
    if (value.IsFloat())
        return QVariant(value.ToFloat());
    if (value.IsString())
        return QVariant(value.Text);
    if (value.Type == ValueType::True || value.Type == ValueType::False)
        return QVariant(value.Type == ValueType::True);
    // Values with no simple counterpart, such as nil, sets or binary data, become an invalid
    // QVariant.
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

StreamValue ComponentWriter::PropertyValue(const Reflectable& object, const PropInfo& prop)
{
    // Turns one property into a value without asking whether it is stored or at its default; the
    // callers decide that. Collections call it again for the properties of their elements.
    switch (prop.kind) {
    case PropKind::Integer:
    case PropKind::Int64: return StreamValue::Integer(prop.getOrd(object));
    case PropKind::Char: return StreamValue::Str(QString(QChar(char16_t(prop.getOrd(object)))));
    case PropKind::Boolean: return StreamValue::Boolean(prop.getOrd(object) != 0);
    case PropKind::Enumeration: return StreamValue::Identifier(prop.EnumName(prop.getOrd(object)));
    case PropKind::Set: {
        QStringList names;
        const qint64 bits = prop.getOrd(object);
        // Bit i stands for the name at index i, so bits 5 (binary 101) give the first and third
        // names. The limit of 64 keeps the shift within the 64-bit ordinal.
        for (int i = 0; i < prop.enumNames.size() && i < 64; ++i) {
            if (bits & (qint64(1) << i))
                names.append(prop.enumNames.at(i));
        }
        return StreamValue::SetOf(names);
    }
    case PropKind::Float: {
        const double value = prop.getFloat(object);
        // Currency goes out as its scaled integer rather than as floating point, so the stream
        // holds an exact amount.
        if (prop.floatType == FloatType::Currency)
            return StreamValue::CurrencyValue(Currency::FromDouble(value).Scaled());
        StreamValue v = StreamValue::Float64(value);
        // Only the tag changes here; the value stays a double until the binary writer narrows it
        // to float.
        if (prop.floatType == FloatType::Single)
            v.Type = ValueType::Single;
        return v;
    }
    case PropKind::DateTime: {
        StreamValue v = StreamValue::Float64(prop.getFloat(object));
        v.Type = ValueType::Date;
        return v;
    }
    case PropKind::String: return StreamValue::Str(prop.getString(object));
    case PropKind::Method: return StreamValue::Identifier(prop.getString(object));
    case PropKind::Binary: return StreamValue::BinaryData(prop.getBytes(object));
    case PropKind::Variant: return VariantValue(prop.getVariant(object));
    case PropKind::Collection: {
        StreamValue v;
        v.Type = ValueType::Collection;
        const int count = prop.collection.count(object);
        for (int i = 0; i < count; ++i) {
            StreamCollectionItem item;
            const Reflectable* element = prop.collection.item(object, i);
            // Elements follow the same stored and default rules as whole objects, and nested
            // collections are kept even when empty. Class properties are skipped, because a single
            // value cannot hold their dotted parts.
            for (const PropInfo* p : element->ClassType().Properties()) {
                if (p->kind != PropKind::Class && p->IsStored(*element) &&
                    (p->kind == PropKind::Collection || !p->IsDefaultValue(*element)))
                    item.Properties.push_back({p->name, PropertyValue(*element, *p)});
            }
            v.Collection.push_back(std::move(item));
        }
        return v;
    }
    case PropKind::Component: {
        const Reflectable* target = prop.getObject ? prop.getObject(object) : nullptr;
        const IStreamComponent* component = target ? AsComponent(*target) : nullptr;
        if (!target)
            return StreamValue::NilValue();
        // A reference is stored as a name only, so a target without one could not be found again
        // when reading.
        if (!component || component->ComponentName().isEmpty())
            throw EWriteError(QStringLiteral("Property %1 refers to an object without a name").arg(prop.name));
        return StreamValue::Identifier(component->ComponentName());
    }
    // WriteProperties expands Class properties itself, so reaching this case means a direct call,
    // which ends in the error below.
    case PropKind::Class: break;
    }
    throw EWriteError(QStringLiteral("Property %1 cannot be written as a value").arg(prop.name));
}

void ComponentWriter::WriteProperties(const Reflectable& object, const QString& prefix,
                                      std::vector<StreamProperty>& out, int depth) const
{
    if (depth > kMaxStreamDepth)
        throw EWriteError(QStringLiteral("Objects nested too deep"));
    for (const PropInfo* prop : object.ClassType().Properties()) {
        if (!prop->IsStored(object))
            continue;
        // A sub-object gets no value of its own. Its properties join the same flat list with the
        // path in front: under the prefix "Font." a property Size becomes "Font.Size". A null
        // sub-object leaves nothing in the stream.
        if (prop->kind == PropKind::Class) {
            if (const Reflectable* sub = prop->getObject ? prop->getObject(object) : nullptr)
                WriteSubObject(*sub, prefix + prop->name + QLatin1Char('.'), out, depth + 1);
            continue;
        }
        // Collections are written even when empty, as the format's own writer does.
        if (prop->kind != PropKind::Collection && prop->IsDefaultValue(object))
            continue;
        out.push_back({prefix + prop->name, PropertyValue(object, *prop)});
    }
}

void ComponentWriter::WriteSubObject(const Reflectable& object, const QString& prefix,
                                     std::vector<StreamProperty>& out, int depth) const
{
    WriteProperties(object, prefix, out, depth);
    // A sub-object's defined properties follow its published ones under the same path, where
    // the reader hands them back to it ("Expression.AddressList").
    if (const IStreamComponent* component = AsComponent(object)) {
        // Collected apart first, because the component adds its names without the path and the
        // prefix has to be put before each.
        std::vector<StreamProperty> defined;
        component->WriteDefinedProperties(defined);
        for (StreamProperty& property : defined)
            out.push_back({prefix + property.Name, std::move(property.Value)});
    }
}

StreamObject ComponentWriter::Write(const Reflectable& root) const
{
    return WriteObject(root, 0);
}

StreamObject ComponentWriter::WriteObject(const Reflectable& object, int depth) const
{
    // What the readers would refuse is not written, and the walk stays within the stack.
    if (depth > kMaxStreamDepth)
        throw EWriteError(QStringLiteral("Objects nested too deep"));
    StreamObject tree;
    tree.ClassName = object.ClassName();
    // Depth starts again at 0, as it counts nested sub-objects here and not levels of children.
    WriteProperties(object, QString(), tree.Properties, 0);
    // Defined properties come after the published ones, and children keep the order that
    // StreamChildren gives. An object that is no IStreamComponent yields just its class name and
    // properties.
    if (const IStreamComponent* component = AsComponent(object)) {
        tree.Name = component->ComponentName();
        component->WriteDefinedProperties(tree.Properties);
        for (const Reflectable* child : component->StreamChildren())
            tree.Children.push_back(WriteObject(*child, depth + 1));
    }
    return tree;
}

// ---------------------------------------------------------------------------------------------
// Reading

void ComponentReader::MapClassName(const QString& oldName, const ClassInfo& cls)
{
    // Only the address of cls is kept, so it must stay valid as long as the reader is used.
    // Mapping the same name again replaces the earlier class.
    m_oldClasses.insert(oldName.toLower(), &cls);
}

void ComponentReader::MapPropertyName(const ClassInfo& cls, const QString& oldName, const QString& newName)
{
    // Each class has one entry, and entries keep the order in which their classes were first
    // mapped. MappedPropertyName depends on that order.
    for (auto& entry : m_oldProperties) {
        if (entry.first == &cls) {
            entry.second.insert(oldName.toLower(), newName);
            return;
        }
    }
    m_oldProperties.push_back({&cls, {{oldName.toLower(), newName}}});
}

// The callback comes first and can override the other two sources; the mapped old names come next
// and the registry last. Null means that none of them knows the name.
const ClassInfo* ComponentReader::ResolveClass(const QString& storedName) const
{
    if (OnFindClass) {
        if (const ClassInfo* cls = OnFindClass(storedName))
            return cls;
    }
    if (const ClassInfo* cls = m_oldClasses.value(storedName.toLower()))
        return cls;
    return FindClass(storedName);
}

QString ComponentReader::MappedPropertyName(const Reflectable& object, const QString& name) const
{
    // The first entry that both fits the object's class and holds the name wins, so an ancestor
    // mapped before its descendant takes precedence. The new name is not looked up again, so
    // renames do not chain within one call.
    for (const auto& [cls, names] : m_oldProperties) {
        if (object.InheritsFrom(*cls)) {
            const auto it = names.constFind(name.toLower());
            if (it != names.constEnd())
                return *it;
        }
    }
    return name;
}

void ComponentReader::ReadCollection(Reflectable& object, const PropInfo& prop, const StreamValue& value) const
{
    if (value.Type != ValueType::Collection || !prop.collection.add)
        InvalidValue(object, prop.name);
    // Clearing first makes the stored items replace the present ones. Without a clear function
    // they are added to what is there.
    if (prop.collection.clear)
        prop.collection.clear(object);
    for (const auto& item : value.Collection) {
        Reflectable* element = prop.collection.add(object);
        // Elements go through SetProperty like any object, so renamed, dotted and defined
        // properties work in them too. An item's stored index is not used.
        for (const auto& property : item.Properties)
            SetProperty(*element, property);
    }
}

namespace {

// Ordinal kinds: integers, characters, Booleans, enumerations and sets.
bool ApplyOrdinal(Reflectable& object, const PropInfo& prop, const StreamValue& value)
{
    if (!prop.setOrd)
        return false;
    // Stays empty when the value's type does not suit the property. The setter is then not called,
    // and SetProperty raises the error.
    std::optional<qint64> ordinal;
    switch (prop.kind) {
    case PropKind::Integer:
    case PropKind::Int64:
        if (value.IsInteger())
            ordinal = value.Int;
        break;
    // The writer stores a character as a string of one UTF-16 unit; its number is accepted as
    // well.
    case PropKind::Char:
        if (value.IsInteger())
            ordinal = value.Int;
        else if (value.IsString() && value.Text.size() == 1)
            ordinal = value.Text.at(0).unicode();
        break;
    case PropKind::Boolean:
        if (value.Type == ValueType::True || value.Type == ValueType::False)
            ordinal = value.Type == ValueType::True ? 1 : 0;
        break;
    case PropKind::Enumeration:
        if (value.Type == ValueType::Ident)
            ordinal = prop.EnumValue(value.Text);
        break;
    case PropKind::Set:
        if (value.Type != ValueType::Set)
            break;
        // Starting from 0 makes an empty set a valid value instead of a missing one. Names at
        // ordinals 0 and 2 give 1 | 4 = 5. One unknown name rejects the whole set before the
        // object is changed.
        ordinal = 0;
        for (const auto& name : value.Items) {
            const auto bit = prop.EnumValue(name);
            if (!bit || *bit >= 64)
                return false;
            *ordinal |= qint64(1) << *bit;
        }
        break;
    default: break;
    }
    if (!ordinal)
        return false;
    prop.setOrd(object, *ordinal);
    return true;
}

} // namespace

// Returns false when the value does not suit the property or it has no setter, and SetProperty
// turns that into an error. ReadCollection throws by itself instead.
bool ComponentReader::ApplyValue(Reflectable& object, const PropInfo& prop, const StreamValue& value) const
{
    switch (prop.kind) {
    case PropKind::Integer:
    case PropKind::Int64:
    case PropKind::Char:
    case PropKind::Boolean:
    case PropKind::Enumeration:
    case PropKind::Set: return ApplyOrdinal(object, prop, value);
    case PropKind::Float:
    case PropKind::DateTime:
        // Integers are accepted too, so a whole number stored without a fraction still fits a
        // floating-point property.
        if (!(value.IsFloat() || value.IsInteger()) || !prop.setFloat)
            return false;
        prop.setFloat(object, value.ToFloat());
        return true;
    case PropKind::String:
    case PropKind::Method:
        if (!(value.IsString() || (prop.kind == PropKind::Method && value.Type == ValueType::Ident)) ||
            !prop.setString)
            return false;
        prop.setString(object, value.Text);
        return true;
    case PropKind::Binary:
        if (value.Type != ValueType::Binary || !prop.setBytes)
            return false;
        prop.setBytes(object, value.Bytes);
        return true;
    case PropKind::Variant:
        if (!prop.setVariant)
            return false;
        prop.setVariant(object, ToVariant(value));
        return true;
    case PropKind::Collection: ReadCollection(object, prop, value); return true;
    // Only nil can be given to the property as a whole; the contents of a sub-object arrive as
    // dotted names through SetProperty.
    case PropKind::Class:
        if (value.Type != ValueType::Nil || !prop.setObject)
            return false;
        prop.setObject(object, nullptr);
        return true;
    case PropKind::Component:
        if (!prop.setObject || (value.Type != ValueType::Nil && value.Type != ValueType::Ident))
            return false;
        // Drops any old reference now, so the property is null until ResolveFixups runs. The fixup
        // keeps the object's address, so the object must not move or be destroyed before then.
        prop.setObject(object, nullptr);
        // The object named may come later in the stream: it is looked up once all is read.
        if (value.Type == ValueType::Ident && !value.Text.isEmpty())
            m_fixups.push_back({&object, &prop, value.Text});
        return true;
    }
    return false;
}

void ComponentReader::SetProperty(Reflectable& object, const StreamProperty& property) const
{
    // The rename happens before the dot is looked for, so an old plain name can be mapped to a
    // dotted path into a sub-object.
    const QString name = MappedPropertyName(object, property.Name);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const PropInfo* prop = object.ClassType().FindProperty(name.left(dot));
        // Without a usable sub-object the property is not refused yet: the full dotted name goes
        // on to the component's defined properties and then to OnUnknownProperty.
        Reflectable* sub = prop && prop->kind == PropKind::Class && prop->getObject ? prop->getObject(object) : nullptr;
        if (sub) {
            // Each step takes off one part of the path: "A.B.C" passes "B.C" to the object behind
            // A. Renames are applied again there, for that object's own class.
            SetProperty(*sub, {name.mid(dot + 1), property.Value});
            return;
        }
    } else if (const PropInfo* prop = object.ClassType().FindProperty(name)) {
        if (!ApplyValue(object, *prop, property.Value))
            InvalidValue(object, property.Name);
        return;
    }
    if (IStreamComponent* component = AsComponent(object)) {
        if (component->ReadDefinedProperty(name, property.Value))
            return;
    }
    if (OnUnknownProperty && OnUnknownProperty(object, {name, property.Value}))
        return;
    throw EReadError(QStringLiteral("Error reading %1.%2: Property %2 does not exist")
                         .arg(object.ClassName(), property.Name));
}

// Loading comes before the name and properties, and Loaded after the children, so children finish
// before their parent. References to other objects are still null in Loaded, because they are
// resolved after the whole tree. If anything throws, Loaded is not called for the objects still
// open.
void ComponentReader::ReadObject(Reflectable& object, const StreamObject& tree, int depth) const
{
    if (depth > kMaxStreamDepth)
        throw EReadError(QStringLiteral("Objects nested too deep"));
    IStreamComponent* component = AsComponent(object);
    if (component)
        component->Loading();
    if (component && !tree.Name.isEmpty())
        component->SetComponentName(tree.Name);
    for (const auto& property : tree.Properties)
        SetProperty(object, property);
    for (const auto& childTree : tree.Children) {
        const ClassInfo* cls = ResolveClass(childTree.ClassName);
        if (!cls || !cls->CanCreate())
            throw EReadError(QStringLiteral("Class %1 not found").arg(childTree.ClassName));
        if (!component)
            throw EReadError(QStringLiteral("%1 cannot hold a %2").arg(object.ClassName(), childTree.ClassName));
        // The parent takes ownership before the child is filled, so the child already has its
        // place when its properties are set. Reading goes on with the returned pointer.
        Reflectable* child = component->AddStreamChild(cls->Create());
        ReadObject(*child, childTree, depth + 1);
    }
    if (component)
        component->Loaded();
}

namespace {

// Visits a parent before its children and keeps the first object found under a name, ignoring
// case. Only objects reached through StreamChildren can be the target of a reference.
void CollectNamed(Reflectable& object, QHash<QString, Reflectable*>& names, int depth)
{
    IStreamComponent* component = AsComponent(object);
    if (!component || depth > kMaxStreamDepth)
        return;
    const QString name = component->ComponentName().toLower();
    if (!name.isEmpty() && !names.contains(name))
        names.insert(name, &object);
    for (const Reflectable* child : component->StreamChildren())
        CollectNamed(const_cast<Reflectable&>(*child), names, depth + 1);
}

} // namespace

void ComponentReader::ResolveFixups(Reflectable& root) const
{
    std::vector<Fixup> fixups;
    // Taking the list out first leaves m_fixups empty even if a setter throws below.
    fixups.swap(m_fixups);
    if (fixups.empty())
        return;
    QHash<QString, Reflectable*> names;
    CollectNamed(root, names, 0);
    for (const Fixup& fixup : fixups) {
        // A name that is not on the page (or an object of the wrong class) stays unset.
        Reflectable* target = names.value(fixup.name.toLower());
        if (target && fixup.prop->classType && !target->InheritsFrom(*fixup.prop->classType))
            target = nullptr;
        fixup.prop->setObject(*fixup.object, target);
    }
}

void ComponentReader::ReadInto(Reflectable& root, const StreamObject& tree) const
{
    // Drops references left by a read that threw or by a direct call of SetProperty, since the
    // objects they point to may be gone.
    m_fixups.clear();
    ReadObject(root, tree, 0);
    ResolveFixups(root);
}

std::unique_ptr<Reflectable> ComponentReader::ReadNew(const StreamObject& tree) const
{
    const ClassInfo* cls = ResolveClass(tree.ClassName);
    if (!cls || !cls->CanCreate())
        throw EReadError(QStringLiteral("Class %1 not found").arg(tree.ClassName));
    // The root is owned here until the end, so an error while reading destroys it with the
    // children it has taken.
    std::unique_ptr<Reflectable> root = cls->Create();
    m_fixups.clear();
    ReadObject(*root, tree, 0);
    ResolveFixups(*root);
    return root;
}

} // namespace vn
