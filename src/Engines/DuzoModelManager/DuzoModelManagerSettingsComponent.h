#pragma once

#include "Engines/DuzoModelManager/DuzoModelManager.h"

// The application's own copy of the forms-engine model-manager settings, with the same names and
// defaults; the application copies it into every new manager's settings, then puts the program's
// version text in place of Version.
class TDuzoModelManagerSettingsComponent : public TObject
{
public:
    QString Version;
    bool UseFileValidation = false;
    bool SaveAsXml = false;
    TTransferType FieldNotesTransferType = TTransferType::ttTransfer;
    std::function<void(const QString& formId, int formNo, QString& title, int pageNo)> OnGetFieldNoteGeographicTitle;
    std::function<void(TZOLStorageUnit* unit, bool& value)> OnGetUseFileValidation;
    std::function<void(TDuzoModel& model, int kind, QString& formClass)> OnGetModalFormClass;

    void AssignTo(TDuzoModelManagerSettings& settings) const
    {
        settings.Version = Version;
        settings.UseFileValidation = UseFileValidation;
        settings.SaveAsXml = SaveAsXml;
        settings.FieldNotesTransferType = FieldNotesTransferType;
        settings.OnGetFieldNoteGeographicTitle = OnGetFieldNoteGeographicTitle;
        settings.OnGetUseFileValidation = OnGetUseFileValidation;
        settings.OnGetModalFormClass = OnGetModalFormClass;
    }
};
