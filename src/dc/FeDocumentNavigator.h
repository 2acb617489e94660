#pragma once

#include "System/Base/modelview/ZolNavigator.h"

#include <QString>
#include <cstdint>

// A place of the back/forward history: a page of a framework form instance in a module of a root.
class TFeDocumentNavigator : public TZOLNavigatorItem
{
public:
    TFeDocumentNavigator(int rootId, int page, int instance, int moduleNumber, const QString& formId);

    int RootId() const { return m_rootId; }
    const QString& FormId() const { return m_formId; }
    int ModuleNumber() const { return m_moduleNumber; }
    int Instance() const { return m_instance; }
    int Page() const { return m_page; }

    // The root is an Fe root with the module, and the module has the form instance.
    bool IsValid() override;
    // Equal root, form id, module, instance and page.
    bool IsSamePlace(TZOLNavigatorItem* other) override;
    // The window manager shows the form at the page.
    void Navigate() override;

private:
    int m_rootId;
    QString m_formId; // at most 18 characters
    std::uint8_t m_moduleNumber;
    int m_instance;
    int m_page;
};
