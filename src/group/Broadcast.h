#pragma once

#include "framework/DataApi.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IGroupRoot;

// Numbers of the group's change events. Each number has a fixed meaning and record type.
enum TBroadcastEvent : int {
    kbcAccountsChanged = 1,         // TbcAccountsChangedRec
    kbcCompanyIdChanged = 2,        // TbcCompanyIDChangedRec
    kbcCompanyNameChanged = 3,      // TbcCompanyNameChangedRec
    kbcCompanyShortNameChanged = 4, // TbcCompanyShortNameChangedRec
    kbcCompanyAdded = 5,            // TbcCompanyAddedRec (structure)
    kbcCompanyAddedForms = 6,       // TbcCompanyAddedRec (forms)
    kbcCompanyDeleted = 7,          // TbcCompanyDeletedRec
    kbcCompanyMoved = 8,            // TbcMovedCompanyRec
    kbcCurrencyRoundRowChanged = 9, // TbcCurrencyRoundRowChangedRec
    kbcLayoutChanged = 10,          // the row layout
    kbcCompanyListChanged = 11,     // nil
    kbcCurrencyTableChanged = 12,   // nil
    kbcBalanceTableChanged = 13,
    kbcIncomeTableChanged = 14,
    kbcCashFlowTableChanged = 15,
    kbcCompanyDeleting = 16,        // TbcCompanyDeletedRec
    kbcGroupDataChanged = 17,       // nil
    kbcLayoutsRebuilt = 18,         // TbcLayoutsRebuiltRec or nil for all
    kbcNewPeriod = 19,              // TbcNewPeriodRec
    kbcFilePrefsChanged = 20,       // TbcFilePrefsChangeRec
    kbcNewFormAdded = 21,           // TbcNewFormAddedRec
    kbcCashFlowLayoutChanged = 22,  // the cash-flow layout
    kbcEditTableRefPeriod = 23,     // TbcEditTableRefPeriod
    kbcPreSelectDcPage = 24,        // TbcPreSelectDcPageRec
    kbcAccountsEdited = 25,         // TbcAccountsChangedRec
    kbcGfoDataChange = 26,          // TbcGfoDataChangeRec
    kbcAcquisitionDataChanged = 27, // nil
    kbcUpdatedFYear = 28,           // TbcUpdatedFYearRec
    kbcIsForeignCompanyChanged = 29, // TbcIsForeignCompanyChangedRec
    kbcK3SettingsApplied = 30,      // nil
    kbcCompanyNotesReplaced = 31,   // nil
};

// Event records. A company is always named by its company id. Dates are "ddmmyyyy" texts.
struct TbcAccountsChangedRec { QString CompanyId; };
struct TbcCompanyIDChangedRec { QString NewId; QString OldId; };
struct TbcCompanyNameChangedRec { QString CompanyId; QString Name; };
struct TbcCompanyShortNameChangedRec { QString CompanyId; QString ShortName; int32_t Answer = 6; };
struct TbcCompanyAddedRec { QString CompanyId; };
struct TbcCompanyDeletedRec { QString CompanyId; };
struct TbcCurrencyRoundRowChangedRec { QString RowText; QString RowGuid; };
struct TbcNewPeriodRec
{
    uint8_t Kind = 0; // 0 cancelled, 1 new financial year, 2 new period in the financial year
    uint8_t KeepAdjustments = 0;
    uint8_t KeepBalances = 0;
    QString NewPeriodStart, NewPeriodEnd, OldPeriodStart, OldPeriodEnd;
    QString NewYearStart, NewYearEnd, OldYearStart, OldYearEnd;
    QString Reference;
};
struct TbcUpdatedFYearRec { QString PeriodStart, PeriodEnd, YearStart, YearEnd; uint8_t Confirm = 0; };
struct TbcFilePrefsChangeRec { uint8_t AcquisitionOn = 0; QString Reference; uint8_t AcquisitionChanged = 0; };
struct TbcNewFormAddedRec { QString FormName; TValuePath Path; };
struct TbcEditTableRefPeriod
{
    int32_t ColumnIndex = 0;
    QString Period, Header, Text;
    uint8_t Action = 0; // 0 edit, 1 delete, 2 add
};
struct TbcPreSelectDcPageRec
{
    QString FormName, PageName;
    int32_t PageNumber = 0;
    int32_t Instance = 0;
    uint8_t WorkflowKind = 1;
    QString CompanyId;
};
struct TbcGfoDataChangeRec { QString CompanyId; TValuePath Path; QString Value; uint8_t Flag = 0; };
struct TbcIsForeignCompanyChangedRec { QString CompanyId; bool IsForeign = false; };
struct TbcLayoutsRebuiltRec { bool Income = false; bool Balance = false; bool CashFlow = false; };
struct TbcMovedCompanyRec { int32_t OldPosition = 0; int32_t NewPosition = 0; };

using TBroadcastHandler = std::function<void(int event, void* data)>;

// One subscription: the handler and the identity (object and method) it was added under.
struct TBroadcastObj
{
    const void* Data = nullptr; // the object the handler belongs to
    QByteArray Code;            // the method's identity; empty for a handler added by object only
    TBroadcastHandler Handler;
};

// The change-event hub of a group document. Handlers run at once, in subscription order, on the
// sender's call; a handler may send further events.
class TBroadcast
{
public:
    TBroadcast();
    ~TBroadcast();
    TBroadcast(const TBroadcast&) = delete;
    TBroadcast& operator=(const TBroadcast&) = delete;

    // A method of an object. The same handler may be added twice; it is then called twice.
    template <class T>
    void AddListener(T* object, void (T::*method)(int, void*))
    {
        AddListener(object, MethodCode(method), [object, method](int e, void* d) { (object->*method)(e, d); });
    }
    // Removes the last subscription with the same object and method; at most one.
    template <class T>
    void RemoveListener(T* object, void (T::*method)(int, void*))
    {
        RemoveListener(static_cast<const void*>(object), MethodCode(method));
    }
    // A handler known by its object alone (and an optional code that tells handlers apart).
    void AddListener(const void* object, const QByteArray& code, TBroadcastHandler handler);
    void RemoveListener(const void* object, const QByteArray& code = {});

    // Delivers one event (see the class comment). A handler raising an Exception ends the
    // delivery, which is shown as message 24; other exceptions pass to the sender.
    void Notify(int event, void* data = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    int Count() const { return int(m_subscriptions.size()); }

    // Forwarders that take the group document; they do nothing when it is nullptr.
    template <class T>
    static void Subscribe(IGroupRoot* root, T* object, void (T::*method)(int, void*))
    {
        if (TBroadcast* hub = HubOf(root))
            hub->AddListener(object, method);
    }
    template <class T>
    static void Unsubscribe(IGroupRoot* root, T* object, void (T::*method)(int, void*))
    {
        if (TBroadcast* hub = HubOf(root))
            hub->RemoveListener(object, method);
    }
    static void Send(IGroupRoot* root, int event, void* data = nullptr);

private:
    template <class M>
    static QByteArray MethodCode(M method)
    {
        return QByteArray(reinterpret_cast<const char*>(&method), sizeof method);
    }
    static TBroadcast* HubOf(IGroupRoot* root);

    std::vector<std::unique_ptr<TBroadcastObj>> m_subscriptions;
    bool m_enabled = true;
};
