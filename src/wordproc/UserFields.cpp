/*
 * Keeps the kinds of user field and finds the one that a field's data belongs to. AddKind holds
 * the list in caption order, and IndexOf asks the kinds in that order through Matches, so the
 * captions decide when several would fit.
 */
#include "wordproc/UserFields.h"

#include "docgen/FieldObjects.h"
#include "docgen/XmlAddress.h"

TUserField::TUserField(const QString& caption, const QString& description)
    : m_caption(caption), m_description(description)
{
}

void TUserField::Apply(TUserFieldData& data)
{
    data.Name.clear();
    data.Format.clear();
    data.TreatAsLabel = false;
    data.Address.reset();
}

QWidget* TUserField::CreateSettingsFrame(QWidget*)
{
    return nullptr;
}

TUserFieldManager& TUserFieldManager::Instance()
{
    static TUserFieldManager manager;
    return manager;
}

void TUserFieldManager::AddKind(std::unique_ptr<TUserField> kind)
{
    auto at = m_kinds.begin();
    for (; at != m_kinds.end(); ++at) {
        // In a sorted list an equal caption comes before any greater one, so a single pass finds
        // both a duplicate and the place to insert.
        const int order = QString::compare((*at)->Caption(), kind->Caption(), Qt::CaseInsensitive);
        if (order == 0)
            throw EArgumentError(QStringLiteral("TUserFieldManager: a user field \"%1\" is listed already.")
                                     .arg(kind->Caption()));
        if (order > 0)
            break;
    }
    m_kinds.insert(at, std::move(kind));
}

void TUserFieldManager::RemoveKind(const TUserField* kind)
{
    for (auto it = m_kinds.begin(); it != m_kinds.end(); ++it) {
        if (it->get() == kind) {
            // The list owns the kind, so erasing destroys it. A kind that is not listed is
            // ignored.
            m_kinds.erase(it);
            return;
        }
    }
}

int TUserFieldManager::IndexOf(const TUserFieldData& data) const
{
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        if (m_kinds[i]->Matches(data))
            return int(i);
    }
    return -1;
}
