#pragma once

class TUserFieldData;
class TZOLStorageUnit;

// The user-field dialog, installed by the user-interface library; without one nothing is chosen.
// Word-processor documents and document builders both offer it for the fields of their texts,
// each with the storage unit of its own model manager.
using TSelectUserFieldDialog = bool (*)(TZOLStorageUnit* unit, TUserFieldData& data, bool isNew);
void SetSelectUserFieldDialog(TSelectUserFieldDialog dialog);
bool WpSelectUserField(TZOLStorageUnit* unit, TUserFieldData& data, bool isNew);
