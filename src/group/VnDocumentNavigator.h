#pragma once

#include "System/Base/modelview/ZolNavigator.h"

#include <QString>

// A place in the navigation history: a view of a group document, reached again by running the
// named action of the application's action module for that document.
class TVnBaseDocumentNavigator : public TZOLNavigatorItem
{
public:
    TVnBaseDocumentNavigator(int rootId, QString actionName);

    int RootId() const { return m_rootId; }
    const QString& ActionName() const { return m_actionName; }

    // The group document is still open.
    bool IsValid() override;
    // Another document navigator for which IsSameAs holds.
    bool IsSamePlace(TZOLNavigatorItem* other) override;
    // The one comparison views narrow (by class and kind): here, an entry of the same root.
    virtual bool IsSameAs(TVnBaseDocumentNavigator* other);
    // When the root is still open and is a group document: makes it current and queues the
    // action, so the view comes back on the next idle pass.
    void Navigate() override;

private:
    int m_rootId;
    QString m_actionName;
};

// Adds the entry to the application's navigation history (nothing without an application).
void AddToNavigationHistory(std::unique_ptr<TZOLNavigatorItem> item);
