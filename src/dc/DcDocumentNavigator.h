#pragma once

#include "System/Base/modelview/ZolNavigator.h"

#include <QString>
#include <cstdint>

// A place of the back/forward history: a page of a forms-engine form instance of a root.
class TDcDocumentNavigator : public TZOLNavigatorItem
{
public:
    TDcDocumentNavigator(int rootId, int page, int instance, const QString& formId);

    int RootId() const { return m_rootId; }
    const QString& FormId() const { return m_formId; }
    int Instance() const { return m_instance; }
    int Page() const { return m_page; }

    // The form instance still exists in the engine.
    bool IsValid() override;
    // The same root, form (exact comparison), instance and page.
    bool IsSamePlace(TZOLNavigatorItem* other) override;
    // Shows the form document at the page.
    void Navigate() override;

private:
    int m_rootId;
    QString m_formId; // at most 18 characters
    std::int16_t m_instance;
    int m_page;
};
