#include "tables/CfDuzoController.h"

#include <utility>

namespace {

const QString kExportListForm = QStringLiteral("KOMPKFSUM");

// The data API's answers.
class TDataApiFieldSource : public ICfFieldSource
{
public:
    QString ExportListText(const TValuePath& formPath) override
    {
        return SummaryText(formPath, QStringLiteral("kfExportList"));
    }
    TValuePath FieldPath(int rootId, int number) override
    {
        TValuePath path;
        if (!DcLocateField(rootId, kExportListForm, 1, 1, number, path))
            path.Clear();
        return path;
    }
    double GetFloat(const TValuePath& path) override
    {
        TProtoDcApi* api = TProtoDcApi::Instance();
        return api && path.IsValid() ? api->GetFloat(path) : 0;
    }
    QString MissingAcquisitionText(const TValuePath& formPath) override
    {
        return formPath.IsValid() ? SummaryText(formPath, QStringLiteral("MissingAcqBalances")) : QString();
    }
    QString MissingPreAcquisitionIncomeText(const TValuePath& formPath) override
    {
        return formPath.IsValid() ? SummaryText(formPath, QStringLiteral("MissingPreAcqIncome")) : QString();
    }

private:
    // A text attribute of the summary form: an encoded value, or a plain text in a form that
    // declares it so.
    static QString SummaryText(const TValuePath& formPath, const QString& attribute)
    {
        TProtoDcApi* api = TProtoDcApi::Instance();
        if (!api)
            return {};
        TDcValueInfo info;
        const int instance = formPath.Instance() > 0 ? formPath.Instance() : 1;
        if (!api->LocateValueShort(formPath.Words[0], kExportListForm, instance, QString(), -1, attribute,
                                   QString(), info))
            return {};
        const QString encoded = api->GetName(info.Path);
        return encoded.isEmpty() ? api->GetText(info.Path) : encoded;
    }
};

ICfFieldSource*& InstalledSource()
{
    static ICfFieldSource* source = nullptr;
    return source;
}

ICfFieldSource& Source()
{
    static TDataApiFieldSource dataApi;
    return InstalledSource() ? *InstalledSource() : dataApi;
}

// The number made of the digits before the next comma (other characters are passed over); the
// text up to and including that comma and the blank after it is dropped.
int TakeNumber(QString& text)
{
    const int comma = text.indexOf(u',');
    const QString part = comma < 0 ? text : text.left(comma);
    int value = 0;
    for (QChar c : part) {
        if (c.isDigit() && value < 100000000)
            value = value * 10 + c.digitValue();
    }
    text = comma < 0 ? QString() : text.mid(comma + 2);
    return value;
}

} // namespace

ICfFieldSource* SetCfFieldSource(ICfFieldSource* source)
{
    return std::exchange(InstalledSource(), source);
}

std::vector<TCfDuzoController::TEntry> TCfDuzoController::ParseExportList(const QString& text)
{
    std::vector<TEntry> entries;
    QString collected;
    int open = 0, close = 0;
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        collected += c;
        open += c == u'(' ? 1 : 0;
        close += c == u')' ? 1 : 0;
        if (open != close)
            continue;
        // A complete entry; the separator after it is skipped.
        ++i;
        const int first = collected.indexOf(u'"');
        const int second = first < 0 ? -1 : collected.indexOf(u'"', first + 1);
        if (second > first) {
            TEntry entry;
            entry.Name = collected.mid(first + 1, second - first - 1);
            QString rest = collected.mid(second + 3);
            // Each number is preceded by a comma and a blank: the one closing the name comes first.
            entry.A = TakeNumber(rest);
            entry.B = TakeNumber(rest);
            entry.C = TakeNumber(rest);
            entries.push_back(entry);
        }
        collected.clear();
        open = close = 0;
    }
    return entries;
}

void TCfDuzoController::LoadExportList(const TValuePath& formPath)
{
    m_formPath = formPath;
    if (!m_fields.empty())
        return;
    const QString text = Source().ExportListText(formPath);
    if (text.isEmpty())
        return;
    for (const TEntry& entry : ParseExportList(text)) {
        TCfDuzoField field;
        field.Name = entry.Name;
        field.First = Source().FieldPath(m_rootId, entry.A);
        field.Second = Source().FieldPath(m_rootId, entry.B);
        field.Third = Source().FieldPath(m_rootId, entry.C);
        m_fields.push_back(field);
    }
}

void TCfDuzoController::GetValues(int index, double& first, double& second, double& third) const
{
    first = second = third = 0;
    if (index < 0 || index >= Count())
        return;
    const TCfDuzoField& field = m_fields[size_t(index)];
    first = Source().GetFloat(field.First);
    second = Source().GetFloat(field.Second);
    third = Source().GetFloat(field.Third);
}

QString TCfDuzoController::MissingAcquisitionText() const
{
    return m_formPath.IsValid() ? Source().MissingAcquisitionText(m_formPath) : QString();
}

QString TCfDuzoController::MissingPreAcquisitionIncomeText() const
{
    return m_formPath.IsValid() ? Source().MissingPreAcquisitionIncomeText(m_formPath) : QString();
}

bool TCfDuzoController::BelongsToForm(const TValuePath& path) const
{
    // The root and the form word identify the form; the engine numbers its forms per root.
    return m_formPath.IsValid() && path.Words[0] == m_formPath.Words[0] && path.Words[1] == m_formPath.Words[1];
}
