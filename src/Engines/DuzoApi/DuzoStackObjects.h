#pragma once

#include <QString>

// Form operations that external functions request while the core is evaluating. They are pushed
// onto the engine session's deferred stack and run once no command is under way.

// What the deferred operations need of the form layer; the form layer registers its
// implementation with SetDuzoFormOperations at start-up.
class IDuzoFormOperations
{
public:
    virtual ~IDuzoFormOperations() = default;
    virtual bool CreateFormInstance(const QString& package, int root, const QString& formId, int instance) = 0;
    virtual bool DeleteFormInstance(const QString& package, int root, const QString& formId, int instance) = 0;
    virtual bool FormExists(const QString& package, int root, const QString& formId, int instance) = 0;
    virtual int GetFirstInstanceNo(const QString& package, int root, const QString& formId) = 0;
    virtual int GetLastInstanceNo(const QString& package, int root, const QString& formId) = 0;
    virtual bool ChangeInstanceNo(const QString& package, int root, const QString& formId, int newNo, int oldNo) = 0;
};

void SetDuzoFormOperations(IDuzoFormOperations* operations);
IDuzoFormOperations* DuzoFormOperations();

class TDuzoStackObject
{
public:
    virtual ~TDuzoStackObject() = default;
    virtual bool Execute() = 0;
};

// The form a create or delete request names.
class TDuzoFormStackObject : public TDuzoStackObject
{
public:
    TDuzoFormStackObject(int root, const QString& formId, int instance)
        : Root(root), FormId(formId), Instance(instance)
    {
    }

    QString Package;
    int Root;
    QString FormId;
    int Instance;
};

class TDuzoCreateFormStackObject : public TDuzoFormStackObject
{
public:
    using TDuzoFormStackObject::TDuzoFormStackObject;
    bool Execute() override;
};

// Instance -1 deletes every instance of the form.
class TDuzoDeleteFormStackObject : public TDuzoFormStackObject
{
public:
    using TDuzoFormStackObject::TDuzoFormStackObject;
    bool Execute() override;
};

class TDuzoRenumberInstance : public TDuzoStackObject
{
public:
    TDuzoRenumberInstance(int root, const QString& formId, int oldNo, int newNo)
        : Root(root), FormId(formId), OldNo(oldNo), NewNo(newNo)
    {
    }
    bool Execute() override;

    QString Package;
    int Root;
    QString FormId;
    int OldNo;
    int NewNo;
};

class TDuzoChangeCurrFieldObject : public TDuzoStackObject
{
public:
    TDuzoChangeCurrFieldObject(int root, const QString& formId, int instance, int pageNo, int fieldNo, int high)
        : Root(root), FormId(formId), Instance(instance), PageNo(pageNo), FieldNo(fieldNo), High(high)
    {
    }
    // Stores High x 65536 + FieldNo in the page's "CurrField" attribute when the page has one.
    bool Execute() override;

    QString Package;
    int Root;
    QString FormId;
    int Instance;
    int PageNo;
    int FieldNo;
    int High;
};
