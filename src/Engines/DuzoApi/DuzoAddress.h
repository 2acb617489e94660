#pragma once

#include "Engines/DuzoApi/DuzoMessages.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class TZOLSettings;

// An engine address: one thing inside the forms-engine core (a root, form, instance, page, group,
// endless block and row, field or attribute), held as a binary path with a package name.
// Addresses are shared; an address lives as long as its last holder.
class IDuzoAddress;
using IDuzoAddressPtr = std::shared_ptr<IDuzoAddress>;

class IDuzoAddress
{
public:
    virtual ~IDuzoAddress() = default;
    // The address's own path, not a copy.
    virtual TBinPathObj& GetBinPath() = 0;
    virtual const TBinPathObj& GetBinPath() const = 0;
    // Copies the five numbers (all -1 without a path); the package stays.
    virtual void SetBinPath(const TBinPathObj* path) = 0;
    virtual QString GetPackage() const = 0;
    virtual void SetPackage(const QString& package) = 0;
    virtual int GetRoot() const = 0;
    virtual void SetRoot(int root) = 0;
    virtual int GetInstance() const = 0;
    virtual void SetInstance(int instance) = 0;
    // A new address for this address's text path, a blank and the attribute. When that names
    // nothing: raises "TDuzoAddress.NewExtendWithAttribute: Invalid attribute "<attribute>"" when
    // asked to, else none.
    virtual IDuzoAddressPtr NewExtendWithAttribute(const QString& attribute, bool raise) const = 0;
    // Packages and the five numbers equal.
    virtual bool IsEqual(const IDuzoAddress& other) const = 0;
    // A new address with a copy of the five numbers; the package is not copied.
    virtual IDuzoAddressPtr Clone() const = 0;
    // The five numbers as text.
    virtual QString GetAsString() const = 0;
};

class TDuzoAddress final : public IDuzoAddress
{
public:
    // A new path: empty package, all numbers -1.
    TDuzoAddress() = default;
    // A copy of the path's numbers (copy true) or the whole path taken over (copy false).
    TDuzoAddress(const TBinPathObj& path, bool copy);

    TBinPathObj& GetBinPath() override { return m_path; }
    const TBinPathObj& GetBinPath() const override { return m_path; }
    void SetBinPath(const TBinPathObj* path) override { m_path.CopyNumbers(path); }
    QString GetPackage() const override { return m_path.Package; }
    void SetPackage(const QString& package) override { m_path.Package = package; }
    int GetRoot() const override { return m_path.Root; }
    void SetRoot(int root) override { m_path.Root = root; }
    int GetInstance() const override { return m_path.Inst; }
    void SetInstance(int instance) override { m_path.Inst = instance; }
    IDuzoAddressPtr NewExtendWithAttribute(const QString& attribute, bool raise) const override;
    bool IsEqual(const IDuzoAddress& other) const override { return m_path.IsEqual(other.GetBinPath()); }
    IDuzoAddressPtr Clone() const override;
    QString GetAsString() const override { return m_path.NumbersText(); }

private:
    TBinPathObj m_path;
};

// Address builders. "raise" chooses between an exception and no address when the path names
// nothing in the core.
IDuzoAddressPtr NewDuzoAddress(const QString& package, int root, const QString& formId, bool raise,
                               const QString& attribute, const QString& field, int endlessRow,
                               const QString& endless, const QString& group, const QString& page, int instance);
// Field "F" + number (none when the number is not above 0), page "sid" + number.
IDuzoAddressPtr NewFieldAddress(const QString& package, int root, const QString& formId, bool raise,
                                const QString& attribute, int fieldNo, int pageNo, int instance);
IDuzoAddressPtr NewFieldValueAddress(const QString& package, int root, const QString& formId, bool raise,
                                     int fieldNo, int pageNo, int instance);
IDuzoAddressPtr NewEmptyDuzoAddress();
IDuzoAddressPtr NewDuzoRootAddress(const QString& package, int root);
IDuzoAddressPtr NewDuzoAddressFromRec(const TDuzoPathRec& rec);
// The path's numbers copied (copy true) or the whole path, package included (copy false).
IDuzoAddressPtr NewDuzoAddressFromBinPath(const TBinPathObj& path, bool copy);
IDuzoAddressPtr CopyDuzoAddress(const IDuzoAddress& address);

// Root ids of the engine roots: small numbers, reused last released first.
class TRootIdManager
{
public:
    // Takes a new id when root is -1 and creates the root (command 303). The id stays with the
    // caller even when the core refuses.
    static bool CreateRoot(const QString& package, int& root);
    // Deletes the root (command 305) between the session's PreDeleteRoot and PostDeleteRoot; the id
    // is released only when the core deleted the root.
    static bool DeleteRoot(const QString& package, int root);
    // The check value stored with saved engine data: a fingerprint of the forms the core knows,
    // as a signed 32-bit decimal text, computed once per package name.
    static QString GetRootCrc(const QString& packageName);
    // Forgets ids, counter and cached check values (tests, program end).
    static void Reset();
};

int NewRootId();
void ReleaseRootId(int id);

// A packed cell position: low 16 bits the field (column) number, high 16 bits the endless row.
using TDuzoCellPos = qint32;
inline qint32 CellPosField(TDuzoCellPos position) { return position; }
inline int CellPosRow(TDuzoCellPos position) { return int(quint32(position) >> 16); }
void SetCellPosField(TDuzoCellPos& position, int number);
void SetCellPosRow(TDuzoCellPos& position, int number);

// The settings store, or none while it has not been initialised.
TZOLSettings* TryGetSettingsInstance();
// Initialises the settings store without a user name.
void InitProductSettings(const QString& companyKey, const QString& productKey);
// Settings keys with their kinds (1 Boolean, 2 Integer), filled at start-up; nothing reads it.
QList<QPair<QString, int>>& SettingsKeyKinds();
