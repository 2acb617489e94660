/*
 * Turns a folder of form sources, one subfolder a form, into a package of binary tables and page
 * layouts plus one merged schema text. CompileForms first reads the folders into FormSource
 * records, then expands the includes and parses the combined schema, and only after that builds
 * form, page and endless records and compiles the layouts, because node paths in a layout resolve
 * against the parsed schema. A form without a schema text takes its pages from its layout files
 * instead. Problems surface as EFormCompileError naming the file and, where known, the line.
 * CompileFormsInto writes the two results to disk once the whole compilation has succeeded.
 */
#include "FormCompiler.h"

#include "Engines/DuzoCore/CoreSchema.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "FormInclude.h"
#include "FormSchemaText.h"
#include "platform/ComponentStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <map>

using namespace vn::duzo;

namespace {

const QString kSchemaFile = QStringLiteral("form.dzs");
const QString kPackageFile = QStringLiteral("package.txt");

// What one folder of forms/ holds.
struct FormSource
{
    // Upper-cased folder name; the schema must define a form that is found under this id.
    QString Id;
    QString Folder;
    QString SchemaText; // empty for a form without engine part
    TDuzoFormData Record;
    bool KindGiven = false;
    bool NumberGiven = false;
    bool PagesGiven = false;
    // The page maps are keyed by page number, 1 to 255, as read from the "page" statements.
    std::map<int, QString> PageDescriptions;
    std::map<int, bool> PageHidden;
    std::map<int, QString> PageCaptions; // forms without engine part only
    std::map<int, QString> Layouts;      // page number -> layout file
};

QString ReadUtf8(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFormCompileError(QStringLiteral("%1: cannot be read").arg(fileName));
    return QString::fromUtf8(file.readAll());
}

[[noreturn]] void Fail(const QString& file, int line, const QString& message)
{
    throw EFormCompileError(line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                                     : QStringLiteral("%1: %2").arg(file, message));
}

// Words and quoted texts of one statement line; "//" starts a comment.
QStringList StatementWords(const QString& line, const QString& file, int lineNo)
{
    // The line page 3 description "A \"B\"" gives four words: page, 3, description and the marked
    // text A "B".
    QStringList words;
    int i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && line.mid(i, 2) == QLatin1String("//")) {
            // Checked only where a word begins, so "//" inside an unquoted word such as a//b stays
            // part of that word, and inside quotes it is plain text.
            break;
        } else if (c == u'"') {
            QString text;
            ++i;
            for (;; ++i) {
                if (i >= line.size())
                    Fail(file, lineNo, QStringLiteral("unterminated text"));
                if (line[i] == u'\\' && i + 1 < line.size()) {
                    // A backslash keeps the next character as it is, which is how a quote or a
                    // backslash gets into a text; there are no control escapes, so \n yields the
                    // letter n.
                    text += line[++i];
                } else if (line[i] == u'"') {
                    ++i;
                    break;
                } else {
                    text += line[i];
                }
            }
            // The mark keeps a quoted "hidden" from being taken for the keyword hidden, and lets
            // an empty text still count as a word.
            words << u'\x01' + text; // marks a quoted text
        } else {
            const int start = i;
            while (i < line.size() && !line[i].isSpace() && line[i] != u'"')
                ++i;
            words << line.mid(start, i - start);
        }
    }
    return words;
}

// Strips the mark StatementWords put in front of a quoted text; an unquoted word is refused, so
// captions and descriptions must be written in quotes.
QString Quoted(const QString& word, const QString& file, int line)
{
    if (!word.startsWith(u'\x01'))
        Fail(file, line, QStringLiteral("a quoted text is expected, not %1").arg(word));
    return word.mid(1);
}

// Both bounds are inclusive. Callers narrow the result to 8, 16 or 32 bits with a plain cast, so
// the range given here is what keeps a value from being cut off. A quoted number fails too,
// because its mark is no digit.
qint64 Number(const QString& word, qint64 low, qint64 high, const QString& file, int line)
{
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    if (!ok || value < low || value > high)
        Fail(file, line, QStringLiteral("%1 is not a number from %2 to %3").arg(word).arg(low).arg(high));
    return value;
}

// Sets one of the numeric P fields by its name, in any letter case. The range follows the width of
// the field: 0 to 255, 0 to 65535, or the signed 32-bit range. A name in none of the three groups
// is reported as an unknown statement, which is also how a misspelt keyword of package.txt ends up
// being caught.
void SetField(TDuzoFormData& record, const QString& name, const QString& word, const QString& file, int line)
{
    const QString key = name.toUpper();
    if (key == QLatin1String("P1") || key == QLatin1String("P4") || key == QLatin1String("P10") ||
        key == QLatin1String("P12") || key == QLatin1String("P15")) {
        uint8_t* target = key == QLatin1String("P1") ? &record.P1 : key == QLatin1String("P4") ? &record.P4
                          : key == QLatin1String("P10") ? &record.P10 : key == QLatin1String("P12") ? &record.P12
                                                                                                : &record.P15;
        *target = uint8_t(Number(word, 0, 255, file, line));
    } else if (key == QLatin1String("P3") || key == QLatin1String("P16") || key == QLatin1String("P18")) {
        uint16_t* target = key == QLatin1String("P3") ? &record.P3 : key == QLatin1String("P16") ? &record.P16 : &record.P18;
        *target = uint16_t(Number(word, 0, 65535, file, line));
    } else {
        // The position in this list selects the entry of targets below, so both must keep the same
        // order: "P9" has index 4 and so writes record.P9.
        static const QStringList wide = {"P5", "P6", "P7", "P8", "P9", "P11"};
        const int index = int(wide.indexOf(key));
        if (index < 0)
            Fail(file, line, QStringLiteral("unknown statement %1").arg(name));
        int32_t* targets[] = {&record.P5, &record.P6, &record.P7, &record.P8, &record.P9, &record.P11};
        *targets[index] = int32_t(Number(word, INT32_MIN, INT32_MAX, file, line));
    }
}

// Fills the form from package.txt, one statement a line. Without the file the form keeps its
// defaults and the Given flags stay false, which the record builders later use to choose kind,
// number and pages themselves. A repeated single-value statement overwrites the earlier one, while
// repeated "pages" statements add to the list.
void ReadPackageStatements(FormSource& form)
{
    const QString file = form.Folder + u'/' + kPackageFile;
    if (!QFileInfo::exists(file))
        return;
    const QStringList lines = ReadUtf8(file).split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        const QStringList words = StatementWords(lines[n], file, lineNo);
        if (words.isEmpty())
            continue;
        const QString keyword = words[0].toLower();
        if (keyword == QLatin1String("page")) {
            if (words.size() < 2)
                Fail(file, lineNo, QStringLiteral("page needs its number"));
            // The page number ends up in an 8-bit field of the page record, hence the upper bound.
            const int page = int(Number(words[1], 1, 255, file, lineNo));
            for (int w = 2; w < words.size(); ++w) {
                const QString what = words[w].toLower();
                if (what == QLatin1String("hidden")) {
                    // PageRecord tests whether the page is in this map, not the stored value, so
                    // an entry must be made for hidden pages only.
                    form.PageHidden[page] = true;
                } else if ((what == QLatin1String("description") || what == QLatin1String("caption")) && w + 1 < words.size()) {
                    (what == QLatin1String("caption") ? form.PageCaptions : form.PageDescriptions)[page] =
                        Quoted(words[++w], file, lineNo);
                } else {
                    // Also reached when "description" or "caption" is the last word of the line,
                    // with no text after it.
                    Fail(file, lineNo, QStringLiteral("unknown page statement %1").arg(words[w]));
                }
            }
            continue;
        }
        if (keyword == QLatin1String("pages")) {
            // Set even when no number follows, so a bare "pages" keeps the list empty instead of
            // having it filled from the schema or the layouts.
            form.PagesGiven = true;
            for (int w = 1; w < words.size(); ++w)
                form.Record.Pages.push_back(uint8_t(Number(words[w], 1, 255, file, lineNo)));
            continue;
        }
        // From here on a statement is a keyword and one value; "page" and "pages" have left the
        // loop body above.
        if (words.size() != 2)
            Fail(file, lineNo, QStringLiteral("%1 takes one value").arg(words[0]));
        if (keyword == QLatin1String("caption")) {
            form.Record.Caption = Quoted(words[1], file, lineNo);
        } else if (keyword == QLatin1String("kind")) {
            form.Record.Kind = uint16_t(Number(words[1], 0, 65535, file, lineNo));
            form.KindGiven = true;
        } else if (keyword == QLatin1String("number")) {
            form.Record.FormNo = uint8_t(Number(words[1], 1, 255, file, lineNo));
            form.NumberGiven = true;
        } else {
            SetField(form.Record, words[0], words[1], file, lineNo);
        }
    }
}

// Collects the sources of one form. A file that is neither the schema, the package statements nor
// a layout of this form is an error, so a mistyped layout name stops the build instead of silently
// losing a page.
FormSource ReadFormFolder(const QFileInfo& folder)
{
    FormSource form;
    form.Id = folder.fileName().toUpper();
    form.Folder = folder.filePath();
    form.Record.FormId = form.Id;
    if (QFileInfo::exists(form.Folder + u'/' + kSchemaFile))
        form.SchemaText = ReadUtf8(form.Folder + u'/' + kSchemaFile);
    ReadPackageStatements(form);
    // For a folder named abc this accepts abc-12.txt and captures 12. The folder name is escaped
    // because it may hold characters with a meaning in a pattern, and letter case is ignored.
    const QRegularExpression layoutName(QStringLiteral("^%1-([0-9]+)\\.txt$").arg(QRegularExpression::escape(folder.fileName())),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QFileInfo& file : QDir(form.Folder).entryInfoList(QDir::Files, QDir::Name)) {
        const auto match = layoutName.match(file.fileName());
        if (match.hasMatch())
            form.Layouts[int(Number(match.captured(1), 1, 255, file.filePath(), 0))] = file.filePath();
        else if (file.fileName() != kSchemaFile && file.fileName() != kPackageFile)
            Fail(file.filePath(), 0, QStringLiteral("is no form source (%1, %2 or %3-<page>.txt)")
                                         .arg(kSchemaFile, kPackageFile, folder.fileName()));
    }
    return form;
}

} // namespace

// ---- layouts ----

namespace {

// Tells which properties hold a node path to be replaced by a number. Only the last part of a
// dotted name counts. Names ending in "Address" qualify on any object, the listed names only on
// the root proxy, so a child's property of the same name is left alone.
bool IsAddressProperty(const QString& name, bool proxy)
{
    const QString leaf = name.section(u'.', -1);
    static const QStringList proxyNames = {"CurrentField", "PageIsVisibleAttr", "PageIsFocusedAttr", "AttrFirst", "AttrLast"};
    return leaf.endsWith(QLatin1String("Address")) || (proxy && proxyNames.contains(leaf));
}

// The line of the layout text where the object's property is written; 0 when it cannot be found.
int PropertyLine(const QStringList& lines, const QString& object, const QString& name, const QString& valueText)
{
    // When the object's header is not found the search starts at the top of the text, so the line
    // is a best effort for messages and nothing else depends on it.
    int start = 0;
    const QRegularExpression header(QStringLiteral("^\\s*(object|inherited|inline)\\s+%1\\s*:").arg(QRegularExpression::escape(object)),
                                    QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < lines.size(); ++i)
        if (header.match(lines[i]).hasMatch()) {
            start = i;
            break;
        }
    for (int i = start; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Requiring "=" right after the name keeps a search for Field from stopping at
        // FieldAddress = ... An empty valueText accepts any value.
        if (line.startsWith(name) && line.mid(name.size()).trimmed().startsWith(u'=') &&
            (valueText.isEmpty() || line.contains(valueText)))
            return i + 1;
    }
    return 0;
}

// Walks down from the top level (owner -1), one word a level: 'sid1 F12 value' finds sid1, then
// F12 below it, then value below that. Returns the Number of the last node, not its index in
// Nodes, or -1 for an empty path or a word that names no child.
int ResolveNodePath(const SchemaForm& form, const QString& path)
{
    const QStringList words = path.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return -1;
    int owner = -1;
    for (const QString& word : words) {
        owner = form.FindChild(owner, word);
        if (owner < 0)
            return -1;
    }
    return form.Nodes[size_t(owner)].Number;
}

// What the recursion needs for resolving paths and placing errors. Form is not owned and is null
// for a form without engine part, in which case any address property fails, as there is nothing to
// resolve it against.
struct LayoutContext
{
    QString File;
    QStringList Lines;
    const SchemaForm* Form = nullptr;
};

// Rewrites the object tree in place, replacing node paths by node numbers, then descends into the
// children. The proxy flag is true for the root alone.
void CompileObject(vn::StreamObject& object, bool proxy, const LayoutContext& context)
{
    for (vn::StreamProperty& property : object.Properties) {
        if (property.Name.section(u'.', -1) == QLatin1String("ControlData"))
            Fail(context.File, PropertyLine(context.Lines, object.Name, property.Name, {}),
                 QStringLiteral("%1.%2: a ControlData block is not allowed; name the nodes by path")
                     .arg(object.Name, property.Name));
        // ControlData is refused above, before this filter, because its name is not an address
        // name and it would otherwise pass into the binary unseen.
        if (!IsAddressProperty(property.Name, proxy))
            continue;
        if (!property.Value.IsString())
            Fail(context.File, PropertyLine(context.Lines, object.Name, property.Name, {}),
                 QStringLiteral("%1.%2 must be a quoted node path such as 'sid1 F12 value'").arg(object.Name, property.Name));
        const QString path = property.Value.ToString();
        const int line = PropertyLine(context.Lines, object.Name, property.Name, path);
        const int number = context.Form ? ResolveNodePath(*context.Form, path) : -1;
        if (number < 0)
            Fail(context.File, line, QStringLiteral("%1.%2: the path '%3' names nothing in form %4")
                                         .arg(object.Name, property.Name, path,
                                              context.Form ? context.Form->Id : QStringLiteral("(no engine part)")));
        // The value changes its type here from string to integer, so the tree can go through this
        // function once only; a second pass would refuse the number as not being a quoted path.
        property.Value = vn::StreamValue::Integer(number);
    }
    for (vn::StreamObject& child : object.Children)
        CompileObject(child, false, context);
}

// The layout text, its page words ('sid<n> ...') renumbered by the map when one is given.
QString LayoutText(const QString& fileName, const QHash<int, int>& pages)
{
    QString text = ReadUtf8(fileName);
    if (pages.isEmpty())
        return text;
    // With the map 2 to 7, 'sid2 F5 value' becomes 'sid7 F5 value'. The opening quote is part of
    // the pattern, so the word sid2 elsewhere in the text stays as it is.
    static const QRegularExpression pageWord(QStringLiteral("'sid(\\d+)\\b"));
    QString out;
    int last = 0;
    for (auto it = pageWord.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const int page = match.captured(1).toInt();
        // Leaving the old number in place could make the path resolve to an unrelated page of the
        // including form, so an unmapped page is an error.
        if (!pages.contains(page))
            Fail(fileName, 0, QStringLiteral("names page %1, which the including form does not give a page").arg(page));
        // The match covers the quote, "sid" and the digits, so all three are written anew and
        // copying resumes after the digits. Building a new string avoids replacing a number twice
        // when the map swaps pages.
        out += text.mid(last, match.capturedStart() - last) + QStringLiteral("'sid%1").arg(pages.value(page));
        last = int(match.capturedEnd());
    }
    return out + text.mid(last);
}

// Reads one layout text, resolves its node paths against the form and returns the component tree
// in binary form. The page map is given for layouts taken over from an included form and is
// applied to the text before parsing, so error positions refer to the renumbered text, whose line
// breaks are unchanged.
QByteArray CompileLayout(const QString& fileName, const SchemaForm* form, const QHash<int, int>& pages = {})
{
    LayoutContext context;
    context.File = fileName;
    const QString text = LayoutText(fileName, pages);
    context.Lines = text.split(u'\n');
    context.Form = form;
    vn::StreamObject root;
    try {
        root = vn::ReadComponentText(text);
    } catch (const Exception& error) {
        Fail(fileName, 0, error.Message());
    }
    if (root.ClassName.compare(QLatin1String("TFormProxy"), Qt::CaseInsensitive) != 0)
        Fail(fileName, 1, QStringLiteral("a page layout is rooted in a TFormProxy, not %1").arg(root.ClassName));
    CompileObject(root, true, context);
    return vn::WriteComponentBinary(root);
}

} // namespace

// ---- package ----

namespace {

// Drops the three letters in front: "sid12" gives 12. A name without a number there gives 0, which
// the caller's range check refuses.
int PageNumberOf(const SchemaNode& page)
{
    return page.Name.mid(3).toInt();
}

// Builds the part of a page record common to both sorts of forms. The caption is passed in because
// it comes from the schema node for engine forms and from package.txt for the others.
// Record.FormNo must be set before the call, as it is copied here.
TDuzoPageData PageRecord(const FormSource& source, int pageNo, const QString& caption)
{
    TDuzoPageData page;
    page.PageNo = uint8_t(pageNo);
    page.PageName = QStringLiteral("%1-%2").arg(source.Id).arg(pageNo);
    page.FormNo = source.Record.FormNo;
    page.Hidden = source.PageHidden.count(pageNo) ? 1 : 0;
    page.FormId = source.Id;
    page.Caption = caption;
    const auto description = source.PageDescriptions.find(pageNo);
    page.Description = description == source.PageDescriptions.end() ? QString() : description->second;
    return page;
}

// Derives page and endless records from the schema nodes and completes the form's own record. Page
// records follow node order; the form's page list is sorted separately.
void AddEngineRecords(FormSource& source, const SchemaForm& form, std::vector<TDuzoPageData>& pages,
                      std::vector<TDuzoEndlessData>& endless)
{
    // The number may be repeated in package.txt, but it has to agree with the schema, which is the
    // one that counts.
    if (source.NumberGiven && source.Record.FormNo != form.Number)
        Fail(source.Folder + u'/' + kPackageFile, 0, QStringLiteral("number differs from the schema's form number"));
    if (form.Number < 1 || form.Number > 255)
        Fail(source.Folder + u'/' + kSchemaFile, 0, QStringLiteral("form number %1 is not from 1 to 255").arg(form.Number));
    source.Record.FormNo = uint8_t(form.Number);
    if (!source.KindGiven)
        source.Record.Kind = 7;
    std::vector<uint8_t> numbers;
    for (size_t index = 0; index < form.Nodes.size(); ++index) {
        const SchemaNode& node = form.Nodes[index];
        if (node.Kind != akPage)
            continue;
        const int pageNo = PageNumberOf(node);
        if (pageNo < 1 || pageNo > 255)
            Fail(source.Folder + u'/' + kSchemaFile, 0, QStringLiteral("page number %1 is not from 1 to 255").arg(pageNo));
        numbers.push_back(uint8_t(pageNo));
        TDuzoPageData page = PageRecord(source, pageNo, node.Caption);
        uint8_t endlessNo = 0;
        for (size_t inner = 0; inner < form.Nodes.size(); ++inner) {
            const SchemaNode& child = form.Nodes[inner];
            // Page holds the index of the page node in Nodes, not the page number, so it is
            // compared with the loop index.
            if (child.Page != int(index))
                continue;
            if (child.Kind == akField)
                ++page.FieldCount;
            if (child.Kind != akEndless)
                continue;
            TDuzoEndlessData group;
            group.FormNo = page.FormNo;
            group.PageNo = page.PageNo;
            // Numbering starts again at 1 on each page: a page with two endless nodes gets groups
            // 1 and 2, in node order.
            group.EndlessNo = ++endlessNo;
            // Endless likewise holds a node index, that of the group. The field number is the name
            // without its first letter, so F12 is stored as 12.
            for (const SchemaNode& column : form.Nodes)
                if (column.Kind == akField && column.Endless == int(inner))
                    group.Fields.push_back(uint16_t(column.Name.mid(1).toInt()));
            endless.push_back(group);
        }
        pages.push_back(page);
    }
    if (!source.PagesGiven) {
        std::sort(numbers.begin(), numbers.end());
        source.Record.Pages = numbers;
    }
}

// Without a schema the layout files define the pages, one page record a file, and the form number
// has to come from package.txt.
void AddPlainRecords(FormSource& source, std::vector<TDuzoPageData>& pages)
{
    if (!source.NumberGiven)
        Fail(source.Folder + u'/' + kPackageFile, 0, QStringLiteral("a form without %1 needs its number").arg(kSchemaFile));
    if (!source.KindGiven)
        source.Record.Kind = 1;
    std::vector<uint8_t> numbers;
    // The map is ordered by page number, so the page list comes out ascending without a sort.
    for (const auto& [pageNo, file] : source.Layouts) {
        numbers.push_back(uint8_t(pageNo));
        const auto caption = source.PageCaptions.find(pageNo);
        pages.push_back(PageRecord(source, pageNo, caption == source.PageCaptions.end() ? QString() : caption->second));
    }
    if (!source.PagesGiven)
        source.Record.Pages = numbers;
}

// The layouts the pages of the forms this one includes bring with them.
void AddIncludedLayouts(const FormSource& source, const std::vector<FormSource>& sources, const SchemaForm* form,
                        std::vector<std::pair<QString, QByteArray>>& layouts)
{
    if (!form)
        return;
    // Uses the form's own schema text, which still holds its include statements; the expansion in
    // CompileForms worked on copies.
    for (const TFormInclude& include : FormIncludes({source.Folder + u'/' + kSchemaFile, source.Id, source.SchemaText})) {
        const auto included = std::find_if(sources.begin(), sources.end(),
                                           [&include](const FormSource& s) { return s.Id.toUpper() == include.Id; });
        if (included == sources.end())
            continue;
        // The key is the page number in the included form, the value the number it has here: with
        // 2 mapped to 7, layout 2 of the included form becomes entry DFM/<id>-7. A layout the
        // including form has for page 7 itself takes precedence.
        for (auto page = include.Pages.cbegin(); page != include.Pages.cend(); ++page) {
            const auto layout = included->Layouts.find(page.key());
            if (layout != included->Layouts.end() && !source.Layouts.count(page.value()))
                layouts.emplace_back(QStringLiteral("DFM/%1-%2").arg(source.Id).arg(page.value()).toUpper(),
                                     CompileLayout(layout->second, form, include.Pages));
        }
    }
}

// Writes the 32-bit record count, then the records in the order given; an empty list gives a table
// holding just the count 0.
template <class Record>
QByteArray Table(const std::vector<Record>& records)
{
    TDuzoTableWriter writer;
    writer.WriteInt(int32_t(records.size()));
    for (const Record& record : records)
        record.Write(writer);
    return writer.Data();
}

} // namespace

TCompiledForms CompileForms(const QString& formsDir)
{
    std::vector<FormSource> sources;
    for (const QFileInfo& folder : QDir(formsDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        sources.push_back(ReadFormFolder(folder));

    // Forms without engine part have no schema text and are left out; they are handled by
    // AddPlainRecords.
    std::vector<TFormSchemaText> schemaTexts;
    for (const FormSource& source : sources)
        if (!source.SchemaText.isEmpty())
            schemaTexts.push_back({source.Folder + u'/' + kSchemaFile, source.Id, source.SchemaText});
    ExpandFormIncludes(schemaTexts);
    TCompiledForms result;
    result.SchemaText = WriteSchemaWithBuiltins(schemaTexts);
    const Schema schema = Schema::Parse(result.SchemaText);

    std::vector<TDuzoPageData> pages;
    std::vector<TDuzoEndlessData> endless;
    std::vector<std::pair<QString, QByteArray>> layouts;
    std::vector<TDuzoFormData> forms;
    for (FormSource& source : sources) {
        const SchemaForm* form = source.SchemaText.isEmpty() ? nullptr : schema.FormById(source.Id);
        if (!source.SchemaText.isEmpty() && !form)
            Fail(source.Folder + u'/' + kSchemaFile, 0, QStringLiteral("defines no form %1").arg(source.Id));
        if (form)
            AddEngineRecords(source, *form, pages, endless);
        else
            AddPlainRecords(source, pages);
        for (const auto& [pageNo, file] : source.Layouts) {
            // A layout for a page the schema does not have is refused. Plain forms skip this check
            // because their pages were made from these very files.
            if (form && !form->Nodes.empty() && std::none_of(pages.begin(), pages.end(), [&source, no = pageNo](const TDuzoPageData& p) {
                    return p.FormId == source.Id && p.PageNo == no;
                }))
                Fail(file, 0, QStringLiteral("form %1 has no page %2").arg(source.Id).arg(pageNo));
            layouts.emplace_back(QStringLiteral("DFM/%1-%2").arg(source.Id).arg(pageNo).toUpper(), CompileLayout(file, form));
        }
        AddIncludedLayouts(source, sources, form, layouts);
        // Copied only now, since the calls above have filled in number, kind and page list.
        forms.push_back(source.Record);
    }
    // Form numbers must be unique across the package, whether they come from a schema or from
    // package.txt.
    for (size_t i = 0; i < forms.size(); ++i)
        for (size_t j = i + 1; j < forms.size(); ++j)
            if (forms[i].FormNo == forms[j].FormNo)
                throw EFormCompileError(QStringLiteral("forms %1 and %2 have the same number %3")
                                            .arg(forms[i].FormId, forms[j].FormId).arg(forms[i].FormNo));

    std::vector<std::pair<QString, QByteArray>> entries = {
        {kDuzoPageTableEntry, Table(pages)},
        {kDuzoFormTableEntry, Table(forms)},
        {kDuzoTargetTableEntry, Table(std::vector<TDuzoPageData>())},
        {kDuzoEndlessTableEntry, Table(endless)},
    };
    // Sorting by entry name makes the layout order independent of which form supplied them. The
    // tables are already in entries and therefore stay in front.
    std::sort(layouts.begin(), layouts.end());
    entries.insert(entries.end(), layouts.begin(), layouts.end());
    result.Package = WriteStoredZip(entries);
    return result;
}

namespace {

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
// write leaves an existing file untouched.
void WriteWhole(const QString& fileName, const QByteArray& data)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EFormCompileError(QStringLiteral("%1: cannot be written").arg(fileName));
}

} // namespace

// Compiles everything in memory first, so an error in the sources throws before either output file
// is touched.
void CompileFormsInto(const QString& formsDir, const QString& outDir, const QString& appCode)
{
    const TCompiledForms compiled = CompileForms(formsDir);
    QDir().mkpath(outDir);
    WriteWhole(outDir + u'/' + appCode + kDuzoPackageFileSuffix, compiled.Package);
    WriteWhole(outDir + QStringLiteral("/DuzoSchema.txt"), compiled.SchemaText.toUtf8());
}
