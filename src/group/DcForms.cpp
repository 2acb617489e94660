#include "group/DcForms.h"

#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"

#include <QDate>

namespace {

const QString kAcq = QStringLiteral("ACQ");

bool FormLess(const TDcForm& a, const TDcForm& b)
{
    if (a.SortIndex == -1 && b.SortIndex == -1)
        return a.SortText < b.SortText;
    return a.SortIndex < b.SortIndex;
}

// The engine keeps dates in its encoded "yyyy-mm-dd" form; no date clears the field.
QString EngineDateText(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

void TDcForms::Add(std::unique_ptr<TDcForm> form)
{
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), form,
                                [](const auto& a, const auto& b) { return FormLess(*a, *b); });
    m_items.insert(pos, std::move(form));
}

void TDcForms::RemoveByPath(const TValuePath& path)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [path](const auto& f) { return f->Path == path; });
    if (it != m_items.end())
        m_items.erase(it);
}

void TDcForms::RemoveByName(const QString& formName, int32_t instance)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& f) {
        return f->FormName == formName && f->Path.Instance() == instance;
    });
    if (it != m_items.end())
        m_items.erase(it);
}

void TDcForms::Assign(const TDcForms& other)
{
    m_items.clear();
    for (const auto& f : other.m_items)
        m_items.push_back(std::make_unique<TDcForm>(*f));
    OverviewExpanded = other.OverviewExpanded;
    AcquisitionDate = other.AcquisitionDate;
}

int TDcForms::CountByName(const QString& formName, int& first) const
{
    first = -1;
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        if (m_items[size_t(i)]->FormName.compare(formName, Qt::CaseInsensitive) == 0) {
            if (first < 0)
                first = i;
            ++count;
        }
    }
    return count;
}

bool TDcForms::HasName(const QString& formName) const
{
    int first;
    return CountByName(formName, first) > 0;
}

bool TDcForms::HasInstance(const QString& formName, int32_t instance) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& f) {
        return f->FormName == formName && f->Path.Instance() == instance;
    });
}

TValuePath TDcForms::PathOfName(const QString& formName) const
{
    for (const auto& f : m_items)
        if (f->FormName == formName)
            return f->Path;
    return {};
}

void TDcForms::SetPage(const QString& formName, int32_t instance, int32_t page)
{
    for (const auto& f : m_items) {
        if (f->FormName == formName && f->Path.Instance() == instance) {
            if (f->Path.IsValid())
                f->Page = page;
            return;
        }
    }
}

void TDcForms::SetValueByPath(const TValuePath& path, const QString& value)
{
    for (const auto& f : m_items) {
        if (f->Path == path) {
            f->SortText = value;
            return;
        }
    }
}

TDcForm* TDcForms::FirstOf(const QString& formName) const
{
    int first;
    return CountByName(formName, first) > 0 ? m_items[size_t(first)].get() : nullptr;
}

int TDcForms::RootId() const
{
    IGroupRoot* root = m_company ? m_company->Root() : nullptr;
    return root ? root->RootId() : -1;
}

QString TDcForms::GetAcquisitionDate()
{
    QString result = AcquisitionDate;
    TProtoDcApi* api = TProtoDcApi::Instance();
    TValuePath path;
    if (TDcForm* form = FirstOf(kForvarv)) {
        const int instance = form->Path.Instance();
        if (api && DcLocateField(RootId(), form->FormName, instance, 1, 18, path))
            result = api->GetText(path);
        if (result.isEmpty() && api && DcLocateField(RootId(), form->FormName, instance, 1, 55, path))
            result = api->GetDateText(path, 0);
    } else if (TDcForm* acq = FirstOf(kAcq)) {
        if (api && DcLocateField(RootId(), acq->FormName, acq->Path.Instance(), 1, 1, path))
            result = api->GetDateText(path, 0);
    }
    if (result != AcquisitionDate)
        SetAcquisitionDate(result);
    return result;
}

void TDcForms::SetAcquisitionDate(const QString& text)
{
    const QDate date = ParseGroupDate(text);
    AcquisitionDate = text;
    TProtoDcApi* api = TProtoDcApi::Instance();
    if (!api)
        return;
    TValuePath path;
    if (TDcForm* form = FirstOf(kForvarv)) {
        const int instance = form->Path.Instance();
        const bool hasText = DcLocateField(RootId(), form->FormName, instance, 1, 18, path) && !api->GetText(path).isEmpty();
        if (!hasText && DcLocateField(RootId(), form->FormName, instance, 1, 55, path))
            api->SetString(path, EngineDateText(date));
    } else if (TDcForm* acq = FirstOf(kAcq)) {
        if (DcLocateField(RootId(), acq->FormName, acq->Path.Instance(), 1, 1, path))
            api->SetString(path, EngineDateText(date));
    }
}
