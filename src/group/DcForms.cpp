#include "group/DcForms.h"

#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"

#include <QDate>

namespace {

const QString kForvarv = QStringLiteral("FORVARV");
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

void TDcForms::Add(std::unique_ptr<TDcForm> Form)
{
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), Form,
                                [](const auto& a, const auto& b) { return FormLess(*a, *b); });
    m_items.insert(pos, std::move(Form));
}

void TDcForms::RemoveByPath(const TValuePath& Path)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& f) { return f->Path == Path; });
    if (it != m_items.end())
        m_items.erase(it);
}

void TDcForms::RemoveByName(const QString& FormName, int32_t Instance)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& f) {
        return f->FormName == FormName && f->Path.Instance() == Instance;
    });
    if (it != m_items.end())
        m_items.erase(it);
}

void TDcForms::Assign(const TDcForms& Other)
{
    m_items.clear();
    for (const auto& f : Other.m_items)
        m_items.push_back(std::make_unique<TDcForm>(*f));
    OverviewExpanded = Other.OverviewExpanded;
    AcquisitionDate = Other.AcquisitionDate;
}

int TDcForms::CountByName(const QString& FormName, int& First) const
{
    First = -1;
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        if (m_items[size_t(i)]->FormName.compare(FormName, Qt::CaseInsensitive) == 0) {
            if (First < 0)
                First = i;
            ++count;
        }
    }
    return count;
}

bool TDcForms::HasName(const QString& FormName) const
{
    int first;
    return CountByName(FormName, first) > 0;
}

bool TDcForms::HasInstance(const QString& FormName, int32_t Instance) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& f) {
        return f->FormName == FormName && f->Path.Instance() == Instance;
    });
}

TValuePath TDcForms::PathOfName(const QString& FormName) const
{
    for (const auto& f : m_items)
        if (f->FormName == FormName)
            return f->Path;
    return {};
}

void TDcForms::SetPage(const QString& FormName, int32_t Instance, int32_t Page)
{
    for (const auto& f : m_items) {
        if (f->FormName == FormName && f->Path.Instance() == Instance) {
            if (f->Path.IsValid())
                f->Page = Page;
            return;
        }
    }
}

void TDcForms::SetValueByPath(const TValuePath& Path, const QString& Value)
{
    for (const auto& f : m_items) {
        if (f->Path == Path) {
            f->SortText = Value;
            return;
        }
    }
}

TDcForm* TDcForms::FirstOf(const QString& FormName) const
{
    int first;
    return CountByName(FormName, first) > 0 ? m_items[size_t(first)].get() : nullptr;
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

void TDcForms::SetAcquisitionDate(const QString& Text)
{
    const QDate date = ParseGroupDate(Text);
    AcquisitionDate = Text;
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
