#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <functional>
#include <memory>

class TDocumentBuilderCustomRow;
class TDocumentBuilderModel;

// The choices of the host that shows a builder: the toolbar, the save-as-template command, the
// add-row dialog's help topic, and which languages and rows are offered.
class TDocumentBuilderViewOptions : public TObject
{
public:
    bool ShowToolbar = false;
    std::function<void(TDocumentBuilderModel*)> OnSaveTemplate;
    // Empty hides the add-row dialog's Help button.
    QString HelpTopic;
    // May refuse the language or change its tab text; all are offered when unassigned.
    std::function<bool(int language, QString& name)> OnFilterLanguage;
    bool ShowAddFieldButton = false;
    // May refuse the row; all are listed when unassigned.
    std::function<void(TDocumentBuilderCustomRow* row, bool& listed)> OnFilterRow;

    std::unique_ptr<TDocumentBuilderViewOptions> Copy() const
    {
        return std::make_unique<TDocumentBuilderViewOptions>(*this);
    }
    bool FilterLanguage(int language, QString& name) const
    {
        return !OnFilterLanguage || OnFilterLanguage(language, name);
    }
    bool FilterRow(TDocumentBuilderCustomRow* row) const
    {
        bool listed = true;
        if (OnFilterRow)
            OnFilterRow(row, listed);
        return listed;
    }
};
