/*
 * Expands include lines by splicing text. ExpandFormIncludes finds the include lines of each form,
 * cuts the form each line names into its top-level statements, drops attributes and handlers
 * already declared, and passes the rest through FormIncludeRewriter, which shifts node numbers and
 * renames page and form words. The expansions all work from the original texts, and the forms are
 * changed only when the last one is done. FormIncludes reads the same lines without expanding
 * them, so it must run before ExpandFormIncludes, which removes them.
 */
#include "FormInclude.h"

#include "FormCompiler.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// One parsed include line. For "include ACQ pages 1:3 2:4 nodes 500", Id is ACQ, Pages maps 1 to 3
// and 2 to 4, and Offset is 500. Start and End are positions in the unexpanded text.
struct FormIncludeLine
{
    int Start = 0; // the line, with its line break
    int End = 0;
    QString Id;
    QHash<int, int> Pages;
    int Offset = 0;
};

// One statement of a form's body: its keyword, its name (the attribute's, the event's, the page's
// number) and its text, with the comment lines right above it.
struct FormBodyStatement
{
    QString Keyword;
    QString Name;
    int Start = 0;
    // Exclusive: where the next statement or the closing brace begins, counting the comment lines
    // above it; -1 until that is reached.
    int End = 0;
};

[[noreturn]] void FormIncludeFail(const QString& file, const QString& message)
{
    throw EFormCompileError(QStringLiteral("%1: %2").arg(file, message));
}

// Takes i at the opening quote and gives the position behind the closing one. For a text that is
// never closed the result lies past the end of the string, so callers must compare it with size()
// before indexing.
int FormIncludeSkipQuoted(const QString& text, int i)
{
    for (++i; i < text.size() && text[i] != u'"'; ++i)
        if (text[i] == u'\\')
            ++i;
    return i + 1;
}

int FormIncludeLineEnd(const QString& text, int i)
{
    while (i < text.size() && text[i] != u'\n')
        ++i;
    return i;
}

bool FormIncludeWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

// The statement begins at its line when only blanks stand before it, and takes the comment lines
// right above it.
int FormIncludeStatementStart(const QString& text, int keyword)
{
    int start = keyword;
    while (start > 0 && text[start - 1] != u'\n' && text[start - 1].isSpace())
        --start;
    // Something else stands first on this line, so the cut goes right before the keyword and the
    // comment lines above stay with what comes first.
    if (start > 0 && text[start - 1] != u'\n')
        return keyword;
    while (start > 0) {
        const int previous = text.lastIndexOf(u'\n', start - 2) + 1;
        if (!text.mid(previous, start - previous).trimmed().startsWith(QLatin1String("//")))
            break;
        start = previous;
    }
    return start;
}

// The statements directly inside the form block, and where the block's body opens and closes.
std::vector<FormBodyStatement> FormBodyStatements(const QString& text, int& bodyStart, int& bodyEnd)
{
    static const QStringList keywords = {"attribute", "on", "page", "requires", "excludes", "include"};
    std::vector<FormBodyStatement> statements;
    bodyStart = bodyEnd = -1;
    int depth = 0;
    bool nameNext = false;
    for (int i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'"') {
            i = FormIncludeSkipQuoted(text, i);
        } else if (c == u'/' && text.mid(i, 2) == QLatin1String("//")) {
            i = FormIncludeLineEnd(text, i);
        } else if (c == u'{') {
            nameNext = false;
            if (++depth == 1)
                bodyStart = i + 1;
            ++i;
        } else if (c == u'}') {
            // The brace that closes the form block ends the scan. The last statement stops before
            // any comment lines right above this brace.
            if (depth-- == 1) {
                bodyEnd = i;
                if (!statements.empty())
                    statements.back().End = FormIncludeStatementStart(text, i);
                return statements;
            }
            ++i;
        } else if (FormIncludeWordChar(c)) {
            const int start = i;
            while (i < text.size() && FormIncludeWordChar(text[i]))
                ++i;
            const QString word = text.mid(start, i - start);
            if (depth != 1)
                continue;
            // Tested before the keywords, so an attribute named "page" is a name and opens no
            // statement.
            if (nameNext) {
                statements.back().Name = word.toLower();
                nameNext = false;
            } else if (keywords.contains(word)) {
                // The start of this statement also ends the one before, so the slices join without
                // gaps and a comment moves with the statement below it.
                const int at = FormIncludeStatementStart(text, start);
                if (!statements.empty())
                    statements.back().End = at;
                statements.push_back({word, QString(), at, -1});
                nameNext = true;
            }
        } else {
            ++i;
        }
    }
    return statements;
}

// Gives the lines in text order, which the replacement in ExpandedFormText relies on. A line that
// begins with the word include but lacks the full shape is an error.
std::vector<FormIncludeLine> FormIncludeLines(const TFormSchemaText& form)
{
    static const QRegularExpression line(QStringLiteral("^[ \\t]*include\\b([^\\n]*)(\\n|$)"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression shape(QStringLiteral("^\\s+(\\w+)\\s+pages((?:\\s+\\d+:\\d+)+)\\s+nodes\\s+(\\d+)\\s*$"));
    std::vector<FormIncludeLine> lines;
    for (auto it = line.globalMatch(form.Text); it.hasNext();) {
        const auto match = it.next();
        const auto parts = shape.match(match.captured(1));
        if (!parts.hasMatch())
            FormIncludeFail(form.File, QStringLiteral("an include line reads \"include <form> pages <from>:<to> ... nodes <offset>\": %1")
                                           .arg(match.captured(0).trimmed()));
        FormIncludeLine include{int(match.capturedStart()), int(match.capturedEnd()), parts.captured(1).toUpper(), {},
                                parts.captured(3).toInt()};
        for (const QString& pair : parts.captured(2).split(u' ', Qt::SkipEmptyParts))
            include.Pages.insert(pair.section(u':', 0, 0).toInt(), pair.section(u':', 1, 1).toInt());
        lines.push_back(include);
    }
    return lines;
}

// The included text with its node numbers, page words and form words as they read in the
// including form.
class FormIncludeRewriter
{
public:
    // Both containers are kept by reference and must outlive the rewriter. pageMaps needs the
    // form's includes complete before Rewrite runs, because one included body may name pages of
    // another.
    FormIncludeRewriter(const QString& file, const QString& target, const QSet<QString>& formIds,
                        const QHash<QString, QHash<int, int>>& pageMaps)
        : m_file(file), m_target(target), m_formIds(formIds), m_pageMaps(pageMaps)
    {
    }

    QString Rewrite(const QString& text, const QString& source, int offset)
    {
        m_text = text;
        m_source = source;
        m_out.clear();
        m_owner.clear();
        m_pending.clear();
        m_depth = 0;
        for (m_i = 0; m_i < m_text.size();)
            Step(offset);
        return m_out;
    }

private:
    void Step(int offset)
    {
        const QChar c = m_text[m_i];
        if (c == u'"') {
            const int end = FormIncludeSkipQuoted(m_text, m_i);
            Emit(m_text.mid(m_i, end - m_i));
            m_i = end;
        } else if (c == u'/' && m_text.mid(m_i, 2) == QLatin1String("//")) {
            const int end = FormIncludeLineEnd(m_text, m_i);
            m_out += m_text.mid(m_i, end - m_i);
            m_i = end;
        } else if (c == u'#' && m_i + 1 < m_text.size() && m_text[m_i + 1].isDigit()) {
            // With offset 500, #12 becomes #512.
            ++m_i;
            Emit(u'#' + QString::number(Number() + offset));
        } else if (c.isLetter() || c == u'_') {
            Word();
        } else if (c.isDigit()) {
            Emit(QString::number(Number()));
        } else {
            if (c == u'(') {
                ++m_depth;
            } else if (c == u')') {
                // This ")" closes the arguments of the innermost waiting form word. In
                // "BACQ(x).sid2" the word stands at depth 0 and waits for depth 1; here ACQ
                // becomes the owner, so sid2 is looked up among the pages of ACQ. The test must
                // come before the depth is lowered.
                if (!m_pending.empty() && m_pending.back().first == m_depth) {
                    m_owner = m_pending.back().second;
                    m_pending.pop_back();
                }
                --m_depth;
            }
            if (c.isSpace())
                m_out += c;
            else
                Emit(QString(c));
            ++m_i;
        }
    }

    int Number()
    {
        const int start = m_i;
        while (m_i < m_text.size() && m_text[m_i].isDigit())
            ++m_i;
        return m_text.mid(start, m_i - start).toInt();
    }

    void Word()
    {
        static const QRegularExpression pageWord(QStringLiteral("^sid(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
        const int start = m_i;
        while (m_i < m_text.size() && (m_text[m_i].isLetterOrNumber() || m_text[m_i] == u'_'))
            ++m_i;
        const QString word = m_text.mid(start, m_i - start);
        const bool afterDot = m_last == u'.';
        const auto page = pageWord.match(word);
        if (!afterDot && word == QLatin1String("page")) {
            Emit(word);
            while (m_i < m_text.size() && m_text[m_i].isSpace())
                m_out += m_text[m_i++];
            if (m_i < m_text.size() && m_text[m_i].isDigit())
                Emit(QString::number(Page(m_source, Number())));
        } else if (page.hasMatch()) {
            const QString owner = afterDot ? m_owner : m_source;
            // With 2:4 listed, sid2 becomes sid4. A form not included here has no page map, so its
            // page words stay as they are.
            Emit(m_pageMaps.contains(owner) ? QStringLiteral("sid%1").arg(Page(owner, page.captured(1).toInt())) : word);
        } else if (!afterDot && word.size() > 1 && word[0].toUpper() == u'B' && m_formIds.contains(word.mid(1).toUpper())) {
            // The id kept as owner is the original one even when the word is replaced by the
            // including form's, since the page words behind it still carry the numbers of the
            // original form.
            const QString id = word.mid(1).toUpper();
            Emit(m_pageMaps.contains(id) ? u'B' + m_target : word);
            // With arguments the form becomes the owner only at the matching ")"; without them, as
            // in "BACQ.sid2", at once.
            int next = m_i;
            while (next < m_text.size() && m_text[next].isSpace())
                ++next;
            if (next < m_text.size() && m_text[next] == u'(')
                m_pending.emplace_back(m_depth + 1, id);
            else
                m_owner = id;
        } else {
            // A word after a dot keeps the owner, so a longer chain can still reach a page word.
            if (!afterDot)
                m_owner.clear();
            Emit(word);
        }
    }

    // An unlisted page throws instead of keeping its number, which could belong to a different
    // page of the including form.
    int Page(const QString& form, int page) const
    {
        const auto map = m_pageMaps.value(form);
        if (!map.contains(page))
            FormIncludeFail(m_file, QStringLiteral("include %1: its page %2 is not given a page here").arg(form).arg(page));
        return map.value(page);
    }

    // Remembers the last character for the dot test in Word. Blanks and comments bypass this
    // method, so a dot still counts when they stand between it and the word.
    void Emit(const QString& text)
    {
        m_out += text;
        m_last = text.isEmpty() ? m_last : text.back();
    }

    QString m_file, m_target;
    const QSet<QString>& m_formIds;
    const QHash<QString, QHash<int, int>>& m_pageMaps;
    QString m_text, m_source, m_out, m_owner;
    std::vector<std::pair<int, QString>> m_pending; // form words waiting for their ")"
    int m_i = 0, m_depth = 0;
    QChar m_last;
};

// An empty key marks a statement that is never left out, such as a page. Names are already in
// lower case, so spelling differences do not hide a repeated declaration.
QString FormIncludeDeclarationKey(const FormBodyStatement& statement)
{
    return statement.Keyword == QLatin1String("attribute") || statement.Keyword == QLatin1String("on")
               ? statement.Keyword + u' ' + statement.Name
               : QString();
}

QString ExpandedFormText(const TFormSchemaText& form, const std::vector<FormIncludeLine>& includes,
                         const QHash<QString, const TFormSchemaText*>& byId, const QSet<QString>& formIds)
{
    QHash<QString, QHash<int, int>> pageMaps;
    for (const FormIncludeLine& include : includes) {
        if (!byId.contains(include.Id) || include.Id == form.Id.toUpper())
            FormIncludeFail(form.File, QStringLiteral("include %1: no such other form").arg(include.Id));
        pageMaps.insert(include.Id, include.Pages);
    }
    int bodyStart = 0, bodyEnd = 0;
    QSet<QString> declared;
    // The form's own declarations are entered first, so they win even when they stand below the
    // include line.
    for (const FormBodyStatement& statement : FormBodyStatements(form.Text, bodyStart, bodyEnd))
        declared.insert(FormIncludeDeclarationKey(statement));
    FormIncludeRewriter rewriter(form.File, form.Id.toUpper(), formIds, pageMaps);
    QString text = form.Text;
    std::vector<QString> bodies;
    for (const FormIncludeLine& include : includes) {
        const TFormSchemaText& source = *byId.value(include.Id);
        // Expansion goes one level deep; include lines inside a copied body would stay unresolved.
        if (!FormIncludeLines(source).empty())
            FormIncludeFail(form.File, QStringLiteral("include %1: that form includes others itself").arg(include.Id));
        QString body;
        for (const FormBodyStatement& statement : FormBodyStatements(source.Text, bodyStart, bodyEnd)) {
            const QString key = FormIncludeDeclarationKey(statement);
            if (!key.isEmpty() && declared.contains(key))
                continue;
            declared.insert(key);
            body += source.Text.mid(statement.Start, statement.End - statement.Start);
        }
        bodies.push_back(rewriter.Rewrite(body, include.Id, include.Offset));
    }
    // Back to front, so that the positions of the lines still to be replaced stay valid. The added
    // line break stands in for the one cut out with the line and keeps a comment at the end of the
    // body from swallowing the text behind it.
    for (size_t i = includes.size(); i-- > 0;)
        text.replace(includes[i].Start, includes[i].End - includes[i].Start, bodies[i] + u'\n');
    return text;
}

} // namespace

void ExpandFormIncludes(std::vector<TFormSchemaText>& forms)
{
    QHash<QString, const TFormSchemaText*> byId;
    QSet<QString> formIds;
    for (const TFormSchemaText& form : forms) {
        byId.insert(form.Id.toUpper(), &form);
        formIds.insert(form.Id.toUpper());
    }
    std::vector<QString> expanded(forms.size());
    for (size_t i = 0; i < forms.size(); ++i) {
        const std::vector<FormIncludeLine> includes = FormIncludeLines(forms[i]);
        expanded[i] = includes.empty() ? forms[i].Text : ExpandedFormText(forms[i], includes, byId, formIds);
    }
    // Written back only now: a form changed earlier would have lost its include lines, and the
    // check against nested includes would then depend on the order of the forms.
    for (size_t i = 0; i < forms.size(); ++i)
        forms[i].Text = expanded[i];
}

std::vector<TFormInclude> FormIncludes(const TFormSchemaText& form)
{
    std::vector<TFormInclude> includes;
    for (const FormIncludeLine& line : FormIncludeLines(form))
        includes.push_back({line.Id, line.Pages});
    return includes;
}
