#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoStackObjects.h"

class TDuzoInstanceList;

// Form instances of an engine root: creating them with the forms they require, deleting, finding
// and renumbering them, and the root's exclusions. Every operation is one or a few engine
// commands through the session.
class TDuzoForms
{
public:
    TDuzoForms() = delete;

    // Creates the instance (and the forms its "Requires" names); an existing instance answers
    // true. On success the address names the new instance.
    static bool CreateFormInstance(const QString& package, int root, const QString& formId,
                                   IDuzoAddressPtr& address, int instance);
    static bool CreateFormInstance(const QString& package, int root, const QString& formId, int instance);
    static bool CreateRequiredForms(const QString& package, int root, const QString& formId,
                                    const QString& excludesText, int instance);
    static bool DeleteFormInstance(const QString& package, int root, const QString& formId, int instance);
    // Command 304 between the session's PreDeleteForm and PostDeleteForm.
    static bool DeleteFormAtAddress(const IDuzoAddress& address);
    // Every instance from the first to the last that exists.
    static bool DeleteAllFormInstances(const QString& package, int root, const QString& formId);
    static bool FormExists(const QString& package, int root, const QString& formId, int instance);
    static bool FindFormAddress(const QString& package, int root, const QString& formId,
                                IDuzoAddressPtr& address, int instance);
    static void GetFormAddress(const QString& package, int root, const QString& formId,
                               IDuzoAddressPtr& address, bool raiseIfMissing, int instance);
    static void GetPageAddress(const QString& package, int root, const QString& formId,
                               IDuzoAddressPtr& address, bool raiseIfMissing, int pageNo, int instance);
    static void GetFormInstances(const QString& package, int root, const QString& formId, TDuzoInstanceList& list);
    static int GetFirstInstanceNo(const QString& package, int root, const QString& formId);
    static int GetLastInstanceNo(const QString& package, int root, const QString& formId);
    static int GetFreeInstanceNo(const QString& package, int root, const QString& formId);
    static bool ChangeInstanceNo(const QString& package, int root, const QString& formId, int newNo, int oldNo);
    static bool IsFormExcluded(const QString& package, int root, const QString& formId, QString& excludesText);
    static QString GetExcludesText(const QString& package, int root);
    static void GetRequiresText(const QString& package, int root, const QString& formId, QString& text, int instance);
    static QString FormIdFromTextPath(const QString& textPath);
};

// The form operations that deferred operations run, done by TDuzoForms; registered at start-up.
class TDuzoFormOperations final : public IDuzoFormOperations
{
public:
    bool CreateFormInstance(const QString& package, int root, const QString& formId, int instance) override;
    bool DeleteFormInstance(const QString& package, int root, const QString& formId, int instance) override;
    bool FormExists(const QString& package, int root, const QString& formId, int instance) override;
    int GetFirstInstanceNo(const QString& package, int root, const QString& formId) override;
    int GetLastInstanceNo(const QString& package, int root, const QString& formId) override;
    bool ChangeInstanceNo(const QString& package, int root, const QString& formId, int newNo, int oldNo) override;
};

// Value helpers on addresses; each does nothing (false, 0, empty) without an address.
bool MakeFieldAttributeAddress(const IDuzoAddress* address, int fieldNo, IDuzoAddressPtr& newAddress,
                               const QString& attribute);
// Command 306; on success the address takes the new row.
bool EndlessAddRow(IDuzoAddress* address);
bool EndlessCommand307(const IDuzoAddress* address);
// Command 308: deletes the address's row.
bool EndlessDeleteRow(const IDuzoAddress* address);
// Command 309: inserts a row before the address's row.
bool EndlessCommand309(const IDuzoAddress* address);
bool IsTrueAt(const IDuzoAddress* address);
double GetDoubleAt(const IDuzoAddress* address);
// String fields give the text, Date and Ssn fields the text without "<<" and ">>"; other field
// types raise EDuzoGetDataException.
QString GetTextAt(const IDuzoAddress* address);
bool SetBooleanAt(const IDuzoAddress* address, bool value);
bool SetDoubleAt(const IDuzoAddress* address, double value);
// String fields store a String, Date and Ssn fields an encoded text (Nothing for the empty text),
// Encoded fields the text as given; other field types raise EDuzoSetDataException.
bool SetTextAt(const IDuzoAddress* address, const QString& text);
