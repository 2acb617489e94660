#pragma once

#include "System/Base/FieldNote.h"

// The application's page-header handler of the field-note printouts, copied into every new
// field-notes settings object of a model manager.
class TFieldNotesModelManagerSettingsComponent
{
public:
    TPrintFieldNoteHeader OnPrintFieldNoteHeader;
};

// A settings object that takes the application's field-notes values; the field-notes model
// manager's settings implement it.
class IFieldNotesSettingsReceiver
{
public:
    virtual void TakeFieldNotesValues(const TFieldNotesModelManagerSettingsComponent& values) = 0;

protected:
    ~IFieldNotesSettingsReceiver() = default;
};
