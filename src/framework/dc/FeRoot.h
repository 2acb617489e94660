#pragma once

#include "framework/dc/DcRoot.h"

class TProtoModule;

// The layer of a document root that holds the older framework's modules. This program's documents
// have none (its roots make no modules), so what remains is the current-module reference, the
// page positions of a form's page list and the marking of roots recovered from auto-save files.
class TFeRoot : public TDcRoot
{
public:
    TFeRoot();
    // Unlocks the document file.
    ~TFeRoot() override;

    TProtoModule* CurrentModule() const { return m_currentModule; }
    // nullptr makes no module current and answers 0; a module of this root becomes current and
    // its position + 1 is the answer; any other raises "TFeRoot.SetCurrMod called with invalid
    // module".
    int SetCurrentModule(TProtoModule* module);
    // The page number at a 1-based position of the form's page list.
    bool PageAtPosition(const QString& formId, int position, int& page) const;
    // A root loaded from an auto-save file: modified, no document file and no lock on one.
    void MarkRecovered();

private:
    TProtoModule* m_currentModule = nullptr;
};
