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
    // Another entry of the same root.
    bool IsSamePlace(TZOLNavigatorItem* other) override;
    // Makes the document current and queues the action.
    void Navigate() override;

private:
    int m_rootId;
    QString m_actionName;
};

// Adds the entry to the application's navigation history (nothing without an application).
void AddToNavigationHistory(std::unique_ptr<TZOLNavigatorItem> item);
