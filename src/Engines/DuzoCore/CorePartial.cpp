// Reading from another saved root (commands 329, 330 and 331): the program takes a form instance
// or one value over from a data file that command 322 wrote, or lists the instances such a file
// holds. The file is read as command 314 reads it; only what is asked for is used.
#include "Engines/DuzoCore/Core.h"

#include "platform/XmlDom.h"

#include <QFileInfo>

namespace vn::duzo {

namespace {

// The document of a saved root; false when the file is none (unreadable, another document, nested
// deeper than the writer nests).
bool PartialOpenRootFile(const QString& fileName, XmlDocument& document)
{
    if (fileName.isEmpty())
        return false;
    try {
        document.LoadFile(fileName);
    } catch (const Exception&) {
        return false;
    }
    const XmlNode dcxml = document.DocumentElement();
    return dcxml.Name() == QLatin1String("dcxml") && NodeDepth(dcxml) <= Core::kMaxRootFileDepth;
}

struct PartialInstance
{
    QString FormId; // without "B", upper case
    int Number = -1;
    XmlNode Element;
};

// Every form instance of a saved root, in file order; instances whose number is no number are
// left out.
std::vector<PartialInstance> PartialInstancesOf(const XmlNode& dcxml)
{
    std::vector<PartialInstance> found;
    for (const XmlNode& root : dcxml.ChildElements(QStringLiteral("root")))
        for (const XmlNode& form : root.ChildElements(QStringLiteral("form")))
            for (const XmlNode& instance : form.ChildElements(QStringLiteral("instance"))) {
                bool ok = false;
                const int number = instance.Text().trimmed().toInt(&ok);
                if (ok)
                    found.push_back({form.Text().trimmed().toUpper(), number, instance});
            }
    return found;
}

// The instance of the form in the file; an instance number of 0 or below takes the form's first.
std::optional<PartialInstance> PartialFindInstance(const XmlNode& dcxml, const QString& formId, int number)
{
    for (const PartialInstance& instance : PartialInstancesOf(dcxml))
        if (instance.FormId == formId && (number <= 0 || instance.Number == number))
            return instance;
    return std::nullopt;
}

// The form id of a storage path's form ("BA" or "A").
QString PartialFormId(const CoreStoragePath& path)
{
    return (path.Form.startsWith(u'B', Qt::CaseInsensitive) ? path.Form.mid(1) : path.Form).toUpper();
}

// The stored value element below an instance whose address names the storage path's page, row,
// field and attribute.
XmlNode PartialFindValue(const XmlNode& element, const CoreStoragePath& wanted, QString& address)
{
    for (const XmlNode& child : element.ChildElements()) {
        if (child.Name() == QLatin1String("page")) {
            const XmlNode found = PartialFindValue(child, wanted, address);
            if (!found.IsNull())
                return found;
            continue;
        }
        if (child.Name() != QLatin1String("a"))
            continue;
        const QString text = child.Text().trimmed();
        const std::optional<CoreStoragePath> path = Core::StoredAddressPath(-1, text);
        if (path && std::max(path->Page, 0) == std::max(wanted.Page, 0) &&
            std::max(path->Field, 0) == std::max(wanted.Field, 0) && path->Row == std::max(wanted.Row, -1) &&
            path->Attr.compare(wanted.Attr.isEmpty() ? QStringLiteral("value") : wanted.Attr, Qt::CaseInsensitive) == 0) {
            address = text;
            return child.ChildElement(QStringLiteral("v"));
        }
    }
    return XmlNode();
}

} // namespace

// Parameter 0: the data file's name with the storage path of the instance (its form, and its
// number there; 0 takes the form's first). The instance is created in the message's root under
// the same number, or under the lowest free one when that is taken, and announced as created
// (406); its values are read as command 314 reads them.
bool Core::ReadFormFromFile(CoreMessage& message, Changes& changes)
{
    const int root = message.Path.Root;
    if (!m_roots.count(root) || message.Params.isEmpty() || !message.Params[0].Storage)
        return false;
    const QString formId = PartialFormId(*message.Params[0].Storage);
    const SchemaForm* form = m_schema.FormById(formId);
    XmlDocument document;
    if (!form || !PartialOpenRootFile(message.Params[0].Value.Text, document))
        return false;
    const XmlNode dcxml = document.DocumentElement();
    const std::optional<PartialInstance> source = PartialFindInstance(dcxml, formId, message.Params[0].Storage->Inst);
    if (!source)
        return false;
    auto& instances = m_roots[root].Forms[form->Number];
    int number = source->Number;
    if (number < form->FirstInstance || number > form->LastInstance || instances.count(number)) {
        number = -1;
        for (int free = form->FirstInstance; free <= form->LastInstance && number < 0; ++free)
            if (!instances.count(free))
                number = free;
    }
    if (number < 0)
        return false;
    instances.emplace(number, InstanceData());
    ForgetKeys(m_roots[root], form->Number);
    LoadState state;
    state.FormId = formId;
    state.RenumberTo = number;
    state.RowBudget = std::max<qint64>(kMaxRows, QFileInfo(message.Params[0].Value.Text).size());
    bool ok = true;
    // The file's version first: a root being converted hands the values to the program.
    for (const XmlNode& meta : dcxml.ChildElements(QStringLiteral("meta")))
        ok = ok && LoadElement(meta, root, state);
    for (const XmlNode& child : source->Element.ChildElements())
        ok = ok && LoadElement(child, root, state);
    if (!ok) {
        m_roots[root].Forms[form->Number].erase(number);
        ForgetKeys(m_roots[root], form->Number);
        return false;
    }
    ForgetKeys(m_roots[root], form->Number);
    changes.CreatedInstances.append(CorePath{root, form->Number, -1, number, -1});
    MarkInstanceChanged(changes, root, m_schema.FormIndexByNumber(form->Number), number, true);
    return true;
}

// Parameter 0: the data file's name with the storage path of the value (form, instance, page,
// row, field, attribute). Reply parameter 0: the value as stored, of its field's type when this
// schema knows the field, else as the text stored.
bool Core::ReadValueFromFile(CoreMessage& message)
{
    if (message.Params.isEmpty() || !message.Params[0].Storage)
        return false;
    const CoreStoragePath wanted = *message.Params[0].Storage;
    const QString formId = PartialFormId(wanted);
    XmlDocument document;
    if (!PartialOpenRootFile(message.Params[0].Value.Text, document))
        return false;
    const std::optional<PartialInstance> source = PartialFindInstance(document.DocumentElement(), formId, wanted.Inst);
    if (!source)
        return false;
    QString address;
    const XmlNode v = PartialFindValue(source->Element, wanted, address);
    if (v.IsNull())
        return false;
    CoreParam reply;
    reply.Kind = akAttribute;
    reply.FieldType = ftString;
    const QString text = v.Text();
    if (v.AttributeValue(QStringLiteral("kind")) != QLatin1String("text") && text == QLatin1String("nothing"))
        reply.Value = CoreValue::MakeNothing();
    else if (v.AttributeValue(QStringLiteral("kind")) != QLatin1String("text") && text == QLatin1String("undefined"))
        reply.Value = CoreValue::MakeUndefined();
    else
        reply.Value = CoreValue::MakeString(text);
    reply.Value.Locked = v.AttributeValue(QStringLiteral("locked")) == QLatin1String("0") ? 0 : 1;
    // The field's type, when this schema has the field: the words of the address name its node.
    if (const SchemaForm* form = m_schema.FormById(formId)) {
        const QStringList words = address.split(u' ', Qt::SkipEmptyParts);
        int node = -1;
        for (qsizetype i = 2; i < words.size(); ++i) {
            bool isRow = false;
            words[i].toInt(&isRow);
            if (!isRow && (node = form->FindChild(node, words[i])) < 0)
                break;
        }
        if (node >= 0 && form->Nodes[node].Kind == akAttribute) {
            reply.FieldType = form->FieldTypeOf(node);
            if (const std::optional<CoreValue> typed = CoerceToFieldType(reply.Value, reply.FieldType)) {
                const qint16 locked = reply.Value.Locked;
                reply.Value = *typed;
                reply.Value.Locked = locked;
            }
        }
    }
    reply.Storage = wanted;
    message.Params = {reply};
    return true;
}

// Parameter 0: the data file's name. Reply: one parameter per form instance of the file, its
// storage path naming the form ("B" + form id) and the instance; the binary path too when this
// schema knows the form.
bool Core::ListFileForms(CoreMessage& message)
{
    XmlDocument document;
    if (message.Params.isEmpty() || !PartialOpenRootFile(message.Params[0].Value.Text, document))
        return false;
    QList<CoreParam> reply;
    for (const PartialInstance& instance : PartialInstancesOf(document.DocumentElement())) {
        CoreParam param;
        param.Kind = akInstance;
        CoreStoragePath storage;
        storage.Root = message.Path.Root;
        storage.Form = u'B' + instance.FormId;
        storage.Inst = instance.Number;
        param.Storage = storage;
        if (const SchemaForm* form = m_schema.FormById(instance.FormId))
            param.Path = CorePath{message.Path.Root, form->Number, -1, instance.Number, -1};
        reply.append(param);
    }
    message.Params = reply;
    return true;
}

} // namespace vn::duzo
