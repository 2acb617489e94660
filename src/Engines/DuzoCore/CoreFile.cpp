// Saved roots (commands 322 and 314). The file is a form-data XML document ("dcxml"): form,
// instance and page elements, and one "a" element per stored value holding the value's path text
// without the root number, with a "v" element holding the value text in the engine's text forms.
// A few XML attributes carry what that format cannot say (unlocked values, texts that read like
// the Nothing marker); readers of the plain format ignore them.
#include "Engines/DuzoCore/Core.h"

#include "platform/XmlDom.h"

#include <QFileInfo>
#include <QLocale>

namespace vn::duzo {

namespace {

const QString kNothing = QStringLiteral("nothing");
const QString kUndefined = QStringLiteral("undefined");

QString ShortestNumberText(double value)
{
    // The shortest text that reads back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString ValueText(const CoreValue& value, int fieldType)
{
    switch (value.Type) {
    case vtInteger:
    case vtSmallInt:
    case vtByte:
        return QString::number(value.Integer);
    case vtBoolean:
        return value.Integer != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case vtSingle:
    case vtDouble:
    case vtCurrency:
    case vtDate:
        return ShortestNumberText(value.Number);
    default:
        return fieldType == ftDate || fieldType == ftSsn ? Decoded(value.Text) : value.Text;
    }
}

void AppendValue(XmlNode parent, const QString& address, const CoreValue& value, int fieldType)
{
    XmlNode a = parent.AppendElement(QStringLiteral("a"));
    a.AppendText(address);
    XmlNode v = a.AppendElement(QStringLiteral("v"));
    if (value.Type == vtNothing || value.Type == vtUndefined) {
        v.AppendText(value.Type == vtNothing ? kNothing : kUndefined);
    } else {
        const QString text = ValueText(value, fieldType);
        if (text == kNothing || text == kUndefined)
            v.SetAttribute(QStringLiteral("kind"), QStringLiteral("text"));
        v.AppendText(text);
    }
    if (value.Locked == 0)
        v.SetAttribute(QStringLiteral("locked"), QStringLiteral("0"));
}

// Writes the stored values of one instance below its element, in schema order; the RowCount of an
// endless block comes before the values of its rows, so that a reader has the rows first.
class RootWriter
{
public:
    RootWriter(Core& core, const SchemaForm& form, const InstanceData& data, CorePath instance)
        : m_core(core), m_form(form), m_data(data), m_instance(instance)
    {
    }

    void WriteInstance(XmlNode element)
    {
        for (int index : m_form.TopLevel) {
            const SchemaNode& node = m_form.Nodes[index];
            if (node.Kind == akAttribute) {
                Walk(index, -1, element);
                continue;
            }
            XmlNode page = element.AppendElement(QStringLiteral("page"));
            page.AppendText(node.Name.mid(3));
            for (int child : node.Children)
                Walk(child, -1, page);
            if (page.ChildElements().empty())
                element.RemoveChild(page);
        }
    }

private:
    void Walk(int index, int row, XmlNode parent)
    {
        const SchemaNode& node = m_form.Nodes[index];
        if (node.Kind == akAttribute) {
            const CoreValueMap& values = row >= 0 ? Rows(node.Endless)[row].Values : m_data.Values;
            const std::optional<CoreValue> value = values.get(node.Number);
            // A computed value is computed again after loading; one that was entered is kept. A
            // value that is the default, lock and all, reads back as never written: it is left out
            // like one that never was, so a root saved again gives the same file.
            const bool computed = node.Site >= 0 && value && value->Locked == 0;
            const bool isDefault = value && value->SameValue(node.Default) && value->Locked == node.Default.Locked;
            if (value && !computed && !isDefault)
                AppendValue(parent, Address(node.Number, row), *value, node.FieldType);
            return;
        }
        if (node.Kind != akEndless) {
            for (int child : node.Children)
                Walk(child, row, parent);
            return;
        }
        const int rowCount = m_form.BuiltinOf(index, brRowCount);
        Walk(rowCount, -1, parent);
        for (int child : node.Children)
            if (child != rowCount && m_form.Nodes[child].Kind == akAttribute)
                Walk(child, -1, parent);
        for (int r = 0; r < int(Rows(index).size()); ++r)
            for (int child : node.Children)
                if (m_form.Nodes[child].Kind != akAttribute)
                    Walk(child, r, parent);
    }

    const std::vector<RowData>& Rows(int block) const
    {
        static const std::vector<RowData> none;
        const auto rows = m_data.Rows.constFind(m_form.Nodes[block].Number);
        return rows == m_data.Rows.cend() ? none : *rows;
    }

    QString Address(int number, int row) const
    {
        QString text;
        CorePath path = m_instance;
        path.Attr = number;
        path.Row = row;
        m_core.PathToText(path, text);
        return text.mid(text.indexOf(u' ') + 1);
    }

    Core& m_core;
    const SchemaForm& m_form;
    const InstanceData& m_data;
    CorePath m_instance;
};

} // namespace

// Parameters: the file name, then the version text, which the file keeps.
bool Core::SaveRoot(CoreMessage& message)
{
    const auto root = m_roots.find(message.Path.Root);
    if (root == m_roots.end() || message.Params.isEmpty() || message.Params[0].Value.Text.isEmpty())
        return false;
    XmlDocument document;
    XmlNode dcxml = document.CreateDocumentElement(QStringLiteral("dcxml"));
    XmlNode meta = dcxml.AppendElement(QStringLiteral("meta"));
    meta.SetAttribute(QStringLiteral("format"), QStringLiteral("1"));
    meta.SetAttribute(QStringLiteral("schema"), QString::number(qint32(SchemaFingerprint())));
    if (message.Params.size() > 1)
        meta.SetAttribute(QStringLiteral("version"), message.Params[1].Value.Text);
    XmlNode rootElement = dcxml.AppendElement(QStringLiteral("root"));
    rootElement.AppendText(QStringLiteral("0"));
    for (const SchemaForm& form : m_schema.Forms()) {
        const auto instances = root->second.Forms.find(form.Number);
        if (instances == root->second.Forms.end() || instances->second.empty())
            continue;
        XmlNode formElement = rootElement.AppendElement(QStringLiteral("form"));
        formElement.AppendText(form.Id);
        for (const auto& [number, data] : instances->second) {
            XmlNode instance = formElement.AppendElement(QStringLiteral("instance"));
            instance.AppendText(QString::number(number));
            RootWriter(*this, form, data, CorePath{message.Path.Root, form.Number, -1, number, -1})
                .WriteInstance(instance);
        }
    }
    try {
        document.SaveFile(message.Params[0].Value.Text);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

namespace {

qint64 RowsIn(const InstanceData& instance)
{
    qint64 rows = 0;
    for (const std::vector<RowData>& block : instance.Rows)
        rows += qint64(block.size());
    return rows;
}

} // namespace



// Parameters: the file name and the program's version text. The reply's parameter 0 is the
// version text the file was saved with, parameter 1 the number of values left out as saved with
// other forms, parameter 2 the number left out as damage, parameter 3 how many of the first are
// listed; then the first of each as "<address> (<reason>)", those left out as saved with other
// forms before the damaged. A file that is no form-data document, nests deeper than one or asks
// for more rows than its bytes can stand for leaves the root as it was; values whose path this
// schema does not know, or that do not fit their type without loss, are left out: as saved with
// other forms when the file's schema is not this one, as damage when it is (the forms are the
// same, so the file is at fault). A field written twice is damage whatever the forms: its first
// value stays.
bool Core::LoadRoot(CoreMessage& message)
{
    const auto root = m_roots.find(message.Path.Root);
    if (root == m_roots.end() || message.Params.isEmpty())
        return false;
    XmlDocument document;
    try {
        document.LoadFile(message.Params[0].Value.Text);
    } catch (const Exception&) {
        return false;
    }
    const XmlNode dcxml = document.DocumentElement();
    if (dcxml.Name() != QLatin1String("dcxml") || NodeDepth(dcxml) > kMaxRootFileDepth)
        return false;
    RootData before = std::move(root->second);
    root->second = RootData();
    LoadState state;
    state.RowBudget = std::max<qint64>(kMaxRows, QFileInfo(message.Params[0].Value.Text).size());
    if (!LoadElement(dcxml, message.Path.Root, state)) {
        m_roots[message.Path.Root] = std::move(before);
        return false;
    }
    m_undo.erase(message.Path.Root);
    // Rows were made on the way without the indexes: they are made again when asked for.
    m_roots[message.Path.Root].Keys.clear();
    Changes unannounced;
    RecomputeRoot(message.Path.Root, unannounced);
    m_computedWholeAt[message.Path.Root] = m_generation;
    CoreParam version;
    version.Kind = akNone;
    version.Value = CoreValue::MakeString(state.Version);
    message.Params = {version};
    // Then how many values were left out, and the first of them by address.
    const auto add = [&message](const CoreValue& value) {
        CoreParam param;
        param.Kind = akNone;
        param.Value = value;
        message.Params << param;
    };
    add(CoreValue::MakeInteger(qint32(std::min<qint64>(state.DroppedCount, INT32_MAX))));
    add(CoreValue::MakeInteger(qint32(std::min<qint64>(state.DamagedCount, INT32_MAX))));
    add(CoreValue::MakeInteger(qint32(state.Dropped.size())));
    for (const QString& value : state.Dropped + state.Damaged)
        add(CoreValue::MakeString(value));
    return true;
}

bool Core::LoadElement(const XmlNode& element, int root, LoadState& state)
{
    const QString name = element.Name();
    if (name == QLatin1String("meta")) {
        state.Version = element.AttributeValue(QStringLiteral("version"));
        state.SameSchema = element.AttributeValue(QStringLiteral("schema")) == QString::number(qint32(SchemaFingerprint()));
        if (m_converting.count(root) != 0 && m_host) {
            CoreMessage ask;
            ask.Command = ntfConversion;
            ask.Path.Root = root;
            CoreParam version;
            version.Kind = akNone;
            version.Value = CoreValue::MakeString(state.Version);
            ask.Params = {version};
            state.Converting = m_host->Convert(ask);
        }
    } else if (name == QLatin1String("form")) {
        state.FormId = element.Text().trimmed();
    } else if (name == QLatin1String("instance")) {
        bool ok = false;
        const int number = element.Text().trimmed().toInt(&ok);
        if (!ok)
            return false;
        const SchemaForm* form = m_schema.FormById(state.FormId);
        if (state.Converting && !ConvertLoadedInstance(root, state.FormId, number))
            form = nullptr;
        if (form && number >= form->FirstInstance && number <= form->LastInstance) {
            m_roots[root].Forms[form->Number].emplace(number, InstanceData());
            ForgetKeys(m_roots[root], form->Number);
        } else if (!form && state.SameSchema && !state.Converting && !m_schema.FormById(state.FormId)) {
            // A form its own schema does not have is damage, said once for the instance (which
            // may hold no value) rather than for each of its values.
            const QString instance = QStringLiteral("B%1 %2").arg(state.FormId).arg(number);
            state.Stored.insert(instance);
            ++state.DamagedCount;
            if (state.Damaged.size() < kMaxDroppedListed)
                state.Damaged << instance + QStringLiteral(" (no such form)");
        }
    } else if (name == QLatin1String("a")) {
        state.Address = element.Text().trimmed();
        if (state.RenumberTo >= 0) {
            // An instance read from another file into a new number (command 329).
            QStringList words = state.Address.split(u' ', Qt::SkipEmptyParts);
            if (words.size() > 1)
                words[1] = QString::number(state.RenumberTo);
            state.Address = words.join(u' ');
        }
    } else if (name == QLatin1String("v")) {
        if (!ApplyLoadedValue(element, root, state))
            return false;
    }
    for (const XmlNode& child : element.ChildElements())
        if (!LoadElement(child, root, state))
            return false;
    return true;
}

bool Core::ApplyLoadedValue(const XmlNode& value, int root, LoadState& state)
{
    const QString text = value.Text();
    const bool literal = value.AttributeValue(QStringLiteral("kind")) == QLatin1String("text");
    CoreParam param;
    if (!literal && text == kNothing)
        param.Value = CoreValue::MakeNothing();
    else if (!literal && text == kUndefined)
        param.Value = CoreValue::MakeUndefined();
    else
        param.Value = CoreValue::MakeString(text);
    param.Value.Locked = value.AttributeValue(QStringLiteral("locked")) == QLatin1String("0") ? 0 : 1;
    if (state.Converting)
        return ConvertLoadedValue(param, root, state);
    return StoreLoadedValue(ParseText(QString::number(root) + u' ' + state.Address), param.Value, state.Address, state);
}

bool Core::StoreLoadedValue(const std::optional<Location>& loc, const CoreValue& value, const QString& address,
                            LoadState& state)
{
    const auto leaveOut = [&address](qint64& count, QStringList& listed, const char* reason) {
        ++count;
        if (listed.size() < kMaxDroppedListed)
            listed << QStringLiteral("%1 (%2)").arg(address, QLatin1String(reason));
        return true;
    };
    const auto damaged = [&](const char* reason) { return leaveOut(state.DamagedCount, state.Damaged, reason); };
    // What this schema has no place for: with the file's own schema the file is damaged.
    const auto drop = [&](const char* reason) {
        return state.SameSchema && !state.Converting ? damaged(reason)
                                                     : leaveOut(state.DroppedCount, state.Dropped, reason);
    };
    if (!loc || loc->Kind != akAttribute || (loc->Form->IsPerRow(loc->Node) && loc->Path.Row < 0)) {
        // The values of an instance of a form the schema does not have: said with the instance.
        const QStringList words = address.split(u' ', Qt::SkipEmptyParts);
        if (!loc && state.SameSchema && words.size() > 1 && state.Stored.contains(words[0] + u' ' + words[1]))
            return true;
        return drop("no such value");
    }
    // The writer writes each value once; a second one for the same place is not the user's.
    // Values converted from an older file may meet in one place by the conversion's design.
    if (!state.Converting) {
        const QString place = address.split(u' ', Qt::SkipEmptyParts).join(u' ');
        if (state.Stored.contains(place))
            return damaged("written twice");
        state.Stored.insert(place);
    }
    // A field whose type changed since the file was saved keeps its value only when the new type
    // holds all of it.
    const std::optional<CoreValue> fitting = CoerceLosslessly(value, loc->Form->FieldTypeOf(loc->Node));
    if (!fitting)
        return drop(state.SameSchema ? "not of the field's type" : "does not fit the field's type");
    CoreMessage write;
    write.Command = cmdSetData;
    write.Path = loc->Path;
    CoreParam param;
    param.Value = *fitting;
    write.Params = {param};
    Changes unannounced;
    const qint64 rowsBefore = RowsIn(*loc->Instance);
    if (!WriteValue(write, unannounced))
        drop("refused");
    state.RowBudget -= std::max<qint64>(RowsIn(*loc->Instance) - rowsBefore, 0);
    return state.RowBudget >= 0;
}

// The words of a stored address ("BA 1 sid1 F10 value", "BA 1 sid2 Rows 0 F20 value") as a
// storage path: the page, the endless block with the row, the field and the attribute.
std::optional<CoreStoragePath> Core::StoredAddressPath(int root, const QString& address)
{
    const QStringList words = address.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 3 || !words[0].startsWith(u'B'))
        return std::nullopt;
    CoreStoragePath path;
    path.Root = root;
    path.Form = words[0];
    bool ok = false;
    path.Inst = words[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    path.Attr = words.last();
    for (qsizetype i = 2; i + 1 < words.size(); ++i) {
        const QString& word = words[i];
        int number = 0;
        if (word.startsWith(QLatin1String("sid"))) {
            path.Page = word.mid(3).toInt();
        } else if (word.startsWith(u'F') && (number = word.mid(1).toInt(&ok), ok)) {
            path.Field = number;
        } else if (number = word.toInt(&ok), ok) {
            // A row follows its block; a second row number names nothing this format writes.
            if (path.Row >= 0 || number < 0)
                return std::nullopt;
            path.Row = number;
            path.Endless = i > 2 && !words[i - 1].startsWith(QLatin1String("sid")) ? words[i - 1] : QString();
        } else {
            // The endless block itself, whose own attributes (its RowCount, its CurrRow) follow
            // its name without a row.
            path.Endless = word;
        }
    }
    return path;
}

QString Core::StoragePathText(const CoreStoragePath& path)
{
    QString text = QStringLiteral("%1 %2 %3").arg(path.Root).arg(path.Form).arg(path.Inst);
    if (path.Page > 0)
        text += QStringLiteral(" sid%1").arg(path.Page);
    if (!path.Endless.isEmpty())
        text += u' ' + path.Endless;
    if (path.Row >= 0)
        text += QStringLiteral(" %1").arg(path.Row);
    if (path.Field > 0)
        text += QStringLiteral(" F%1").arg(path.Field);
    return text + u' ' + path.Attr;
}

bool Core::ConvertLoadedInstance(int root, const QString& formId, int instance)
{
    CoreMessage ask;
    ask.Command = cmdCreateForm;
    ask.Path.Root = root;
    CoreParam param;
    param.Kind = akInstance;
    param.Storage = CoreStoragePath{QString(), root, u'B' + formId, instance, -1, -1, -1, QString(), QString(), QString()};
    ask.Params = {param};
    return m_host->Convert(ask);
}

bool Core::ConvertLoadedValue(const CoreParam& value, int root, LoadState& state)
{
    std::optional<CoreStoragePath> source = StoredAddressPath(root, state.Address);
    const QString sourceText = QString::number(root) + u' ' + state.Address;
    QString targetText = sourceText;
    CoreValue written = value.Value;
    CorePath byNode;
    if (source) {
        CoreMessage ask;
        ask.Command = cmdSetData;
        ask.Path.Root = root;
        CoreParam param = value;
        param.Storage = *source;
        ask.Params = {param};
        if (!m_host->Convert(ask))
            return true;
        byNode = ask.Path;
        if (!ask.Params.isEmpty()) {
            written = ask.Params[0].Value;
            if (ask.Params[0].Storage)
                targetText = StoragePathText(*ask.Params[0].Storage);
        }
    }
    std::optional<Location> loc;
    if (targetText.contains(u'#')) {
        // A target named by its node number comes as the reply's binary path.
        CorePath path = byNode;
        if (path.Root >= 10000)
            path.Root -= 10000;
        loc = Locate(path);
    } else {
        loc = ParseText(targetText);
        if (!loc && !MakeConvertedRow(targetText, state))
            return false;
        if (!loc)
            loc = ParseText(targetText);
    }
    return StoreLoadedValue(loc, written, targetText.section(u' ', 1), state);
}

// A value moved into a row its new block does not have yet: the block grows to that row, within
// the rows the file may make. False when the file asks for more.
bool Core::MakeConvertedRow(const QString& targetText, LoadState& state)
{
    const std::optional<CoreStoragePath> target = StoredAddressPath(-1, targetText.section(u' ', 1));
    if (!target || target->Row < 0)
        return true;
    CoreStoragePath withoutRow = *target;
    withoutRow.Row = -1;
    withoutRow.Endless.clear();
    withoutRow.Root = targetText.section(u' ', 0, 0).toInt();
    std::optional<Location> loc = ParseText(StoragePathText(withoutRow));
    if (!loc || loc->Kind != akAttribute || !loc->Form->IsPerRow(loc->Node))
        return true;
    const int block = loc->Form->Nodes[loc->Node].Endless;
    const std::vector<RowData>* rows = RowsOf(*loc);
    const int have = rows ? int(rows->size()) : 0;
    if (target->Row < have || target->Row >= kMaxRows)
        return true;
    state.RowBudget -= target->Row + 1 - have;
    if (state.RowBudget < 0)
        return false;
    loc->Node = loc->Form->BuiltinOf(block, brRowCount);
    loc->Path.Attr = loc->Form->Nodes[loc->Node].Number;
    Changes unannounced;
    CoreValue count = CoreValue::MakeInteger(target->Row + 1);
    count.Locked = 1;
    WriteRowCount(*loc, count, unannounced);
    return true;
}

} // namespace vn::duzo
