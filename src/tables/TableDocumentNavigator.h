#pragma once

#include "group/VnDocumentNavigator.h"

// The navigation place of a group table window: the same place only for a table navigator of the
// same group document and the same table kind.
class TTableDocumentNavigator : public TVnBaseDocumentNavigator
{
public:
    TTableDocumentNavigator(int rootId, quint8 tableKind, QString actionName)
        : TVnBaseDocumentNavigator(rootId, std::move(actionName)), m_tableKind(tableKind)
    {
    }
    quint8 TableKind() const { return m_tableKind; }
    bool IsSameAs(TVnBaseDocumentNavigator* other) override
    {
        auto* navigator = dynamic_cast<TTableDocumentNavigator*>(other);
        return navigator && TVnBaseDocumentNavigator::IsSameAs(navigator) && navigator->m_tableKind == m_tableKind;
    }

private:
    quint8 m_tableKind;
};
