// Path resolution of the core: binary paths against the live roots, text paths in both directions.
#include "Engines/DuzoCore/Core.h"

namespace vn::duzo {

namespace {

// Finds what a path names in the live roots and converts paths between their five numbers and
// their words. ParseText turns words into a CorePath with the help of the schema and leaves the
// last word to Locate, which checks root, form, instance, node and row against the data.
// TextToPath goes through both, while PathToText reads the schema alone. A Location points into
// the roots and the schema, so it must not outlive a change that removes what it names. Both text
// conversions turn exceptions into false.
bool ToNumber(const QString& word, int& number)
{
    bool ok = false;
    number = word.toInt(&ok);
    return ok;
}

} // namespace

// Null when the path has no instance, the node lies outside an endless block, or the instance
// stores no rows for the block.
const std::vector<RowData>* Core::RowsOf(const Location& loc) const
{
    if (!loc.Instance || loc.Node < 0 || loc.Form->Nodes[loc.Node].Endless < 0)
        return nullptr;
    // Endless is an index into Nodes, but Rows is keyed by the node's number, hence the second
    // lookup.
    const int block = loc.Form->Nodes[loc.Form->Nodes[loc.Node].Endless].Number;
    const auto it = loc.Instance->Rows.constFind(block);
    return it == loc.Instance->Rows.cend() ? nullptr : &*it;
}

bool Core::RowExists(const Location& loc) const
{
    const std::vector<RowData>* rows = RowsOf(loc);
    return rows && loc.Path.Row >= 0 && loc.Path.Row < int(rows->size());
}

// Goes down from root to row and stops at the first number that is -1. A number set below such a
// gap is refused: root 1 with no form but attribute 5 names nothing.
std::optional<Core::Location> Core::Locate(const CorePath& path)
{
    Location loc;
    loc.Path = path;
    const auto root = m_roots.find(path.Root);
    if (path.Root < 0 || root == m_roots.end())
        return std::nullopt;
    loc.Root = &root->second;
    if (path.Form == -1) {
        if (path.Attr != -1 || path.Inst != -1 || path.Row != -1)
            return std::nullopt;
        loc.Kind = akRoot;
        return loc;
    }
    loc.Form = m_schema.FormByNumber(path.Form);
    if (!loc.Form)
        return std::nullopt;
    if (path.Inst == -1) {
        if (path.Attr != -1 || path.Row != -1)
            return std::nullopt;
        loc.Kind = akForm;
        return loc;
    }
    // The subscript makes an empty instance map when the form has none yet; it never makes an
    // instance.
    auto& instances = loc.Root->Forms[path.Form];
    const auto inst = instances.find(path.Inst);
    if (inst == instances.end())
        return std::nullopt;
    loc.Instance = &inst->second;
    if (path.Attr == -1) {
        if (path.Row != -1)
            return std::nullopt;
        loc.Kind = akInstance;
        return loc;
    }
    loc.Node = loc.Form->IndexOf(path.Attr);
    if (loc.Node < 0)
        return std::nullopt;
    const SchemaNode& node = loc.Form->Nodes[loc.Node];
    loc.Kind = node.Kind;
    if (path.Row < -1 || (path.Row >= 0 && node.Endless < 0))
        return std::nullopt;
    // A node inside a block that is neither per row nor the block itself accepts any row number
    // from 0 up, without that row having to exist. For the others the row must be there.
    const bool blockLevel = node.Endless >= 0 && !loc.Form->IsPerRow(loc.Node) && node.Kind != akEndless;
    if (path.Row >= 0 && !blockLevel && !RowExists(loc))
        return std::nullopt;
    return loc;
}

std::optional<Core::Location> Core::ParseText(const QString& text)
{
    // Empty parts are skipped, so repeated spaces do no harm.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    CorePath path;
    if (words.isEmpty() || !ToNumber(words[0], path.Root))
        return std::nullopt;
    qsizetype i = 1;
    if (i < words.size()) {
        const QString& formWord = words[i++];
        if (formWord.size() < 2 || !formWord.startsWith(u'B', Qt::CaseInsensitive))
            return std::nullopt;
        const SchemaForm* form = m_schema.FormById(formWord.mid(1));
        if (!form)
            return std::nullopt;
        path.Form = form->Number;
        // The word after the form must be a number. -1 passes as "not set", and Locate then
        // refuses any node that follows.
        if (i < words.size() && !ToNumber(words[i++], path.Inst))
            return std::nullopt;
        if (path.Inst < -1)
            return std::nullopt;
        // -1 stands for the top level of the form, where FindChild looks up the first name.
        int owner = -1;
        for (; i < words.size(); ++i) {
            const QString& word = words[i];
            // A local, because ToNumber writes 0 even for a word that is no number, and path.Row
            // must then stay -1.
            int row = 0;
            // The row follows its endless block, or stands before a field of one whose block was
            // left out (as the other containers may be); Locate refuses it outside a block.
            if (owner >= 0 && form->Nodes[owner].Kind != akAttribute && path.Row == -1 && ToNumber(word, row)) {
                if (row < 0)
                    return std::nullopt;
                // Once the row is set, a further number is no longer taken as one but looked up as
                // a name.
                path.Row = row;
                continue;
            }
            // An attribute ends the path; no word may follow it.
            if (owner >= 0 && form->Nodes[owner].Kind == akAttribute)
                return std::nullopt;
            owner = form->FindChild(owner, word);
            if (owner < 0)
                return std::nullopt;
        }
        if (owner >= 0)
            path.Attr = form->Nodes[owner].Number;
    }
    return Locate(path);
}

// `path`, `kind` and `fieldType` are left alone when the text does not resolve; the latter two may
// be null.
bool Core::TextToPath(const QString& text, CorePath& path, int* kind, int* fieldType) noexcept
{
    try {
        const std::optional<Location> loc = ParseText(text);
        if (!loc)
            return false;
        path = loc->Path;
        if (kind)
            *kind = loc->Kind;
        // Roots, forms and instances have no node and report ftInt.
        if (fieldType)
            *fieldType = loc->Node >= 0 ? loc->Form->FieldTypeOf(loc->Node) : ftInt;
        return true;
    } catch (...) {
        return false;
    }
}

// The text is made from the schema alone, so that the program can still name an instance that was
// deleted a moment ago (in logs and in its deletion events).
bool Core::PathToText(const CorePath& path, QString& text) noexcept
{
    try {
        if (path.Root < 0)
            return false;
        QStringList words{QString::number(path.Root)};
        if (path.Form == -1) {
            if (path.Attr != -1 || path.Inst != -1 || path.Row != -1)
                return false;
            text = words.join(u' ');
            return true;
        }
        const SchemaForm* form = m_schema.FormByNumber(path.Form);
        if (!form || path.Inst < -1 || (path.Inst == -1 && path.Attr != -1))
            return false;
        words << QStringLiteral("B") + form->Id;
        if (path.Inst >= 0)
            words << QString::number(path.Inst);
        if (path.Attr != -1) {
            const int index = form->IndexOf(path.Attr);
            if (index < 0)
                return false;
            const SchemaNode& node = form->Nodes[index];
            // A row is only checked to belong to a block, not to exist in the data.
            if (path.Row >= 0 && node.Endless < 0)
                return false;
            QStringList chain;
            // Climbs from the node to the top and prepends, so the names come out from the outside
            // in. The row goes in just before its block's name is prepended and so ends up right
            // after it: field F in block E with row 2 gives "E 2 F".
            for (int at = index; at >= 0; at = form->Nodes[at].Parent) {
                if (at == node.Endless && path.Row >= 0)
                    chain.prepend(QString::number(path.Row));
                chain.prepend(form->Nodes[at].Name);
            }
            words << chain;
        } else if (path.Row != -1) {
            // A row without an attribute has no block to stand in.
            return false;
        }
        text = words.join(u' ');
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vn::duzo
