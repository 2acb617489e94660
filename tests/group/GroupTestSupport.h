#pragma once

// Small stand-ins for the group document and the forms engine, so the group model can be tested
// without the document framework.

#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "common/DataApiDouble.h"
#include "framework/DataApi.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnShellHooks.h"

#include <QBuffer>
#include <QDate>
#include <QMap>
#include <vector>

namespace grouptest {

// Notes what the group program asks of the application shell.
class RecordingShell : public IVnShellHooks
{
public:
    void QueueShowForm(const QString& page, int instance) override
    {
        calls << QStringLiteral("show %1 %2").arg(page).arg(instance);
    }
    void ActivePageCommand(bool flag) override { calls << QStringLiteral("page %1").arg(flag); }
    void PostCommandId(int command) override { calls << QStringLiteral("post %1").arg(command); }
    void EnableCommand(int command, bool enabled) override
    {
        calls << QStringLiteral("enable %1 %2").arg(command).arg(enabled);
    }
    void SetHiddenPageIndicator(bool hidden) override { calls << QStringLiteral("hidden %1").arg(hidden); }
    QStringList calls;
};

// A minimal group document: a hub, a currency table and the few layout and company-list facts
// the model asks for.
class TestRoot : public IGroupRoot
{
public:
    TestRoot() : Table(TCurrencyTranslationForm::NoStandardFile{}) { Table.EnableTable(); }

    TBroadcast* Broadcast() override { return &Hub; }
    TCurrencyTranslationForm* CurrencyTable() override { return &Table; }
    int RootId() const override { return 7; }
    TJuridicalPerson* ParentCompany() override { return Parent; }
    bool IsK3Group() const override { return K3Group; }
    QString GroupYearStart() const override { return YearStart; }
    QString GroupYearEnd() const override { return YearEnd; }
    bool HasBalanceLayout() const override { return BalanceLayout; }
    QString CurrencyDiffRowGuid() const override { return DiffRowGuid; }
    QString CurrencyDiffRowText() const override { return DiffRowText; }
    void SetCurrencyDiffRowGuid(const QString& Guid) override { DiffRowGuid = Guid; }
    void CollectSaldoRows(const QString&, TAvsIndSaldoRowInfoList& Rows) override
    {
        for (const TAvsIndSaldoRowInfoObj& row : SaldoRows)
            Rows.Add(row);
    }

    // Replaces the table by one read from the byte format (see StoredTable).
    void LoadTable(const QByteArray& Stored)
    {
        QBuffer buffer;
        buffer.setData(Stored);
        buffer.open(QIODevice::ReadOnly);
        Table.LoadFromStream(buffer);
    }

    TBroadcast Hub;
    TCurrencyTranslationForm Table;
    TJuridicalPerson* Parent = nullptr;
    bool K3Group = false;
    QString YearStart, YearEnd;
    bool BalanceLayout = true;
    QString DiffRowGuid;
    QString DiffRowText;
    std::vector<TAvsIndSaldoRowInfoObj> SaldoRows;
};

// One currency of a stored table, with its texts as they are on disk.
struct StoredCurrency
{
    QString Name, Abbreviation, Units, Closing, Average, Own;
};

inline void PutInt32(QByteArray& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
}
inline void PutString(QByteArray& b, const QString& s)
{
    const QByteArray bytes = s.toLatin1();
    PutInt32(b, int32_t(bytes.size()));
    b.append(bytes);
}

// A currency table in its byte format, written here independently of the table's own writer:
// version field, valid flag, count, name/abbreviation/units per currency, then the rates in
// blocks (all closing, all average, all own).
inline QByteArray StoredTable(const std::vector<StoredCurrency>& Currencies, int32_t Flag = 1)
{
    QByteArray b;
    b.append(char(6));
    b.append("2021.1");
    PutInt32(b, Flag);
    if (Flag != 1)
        return b;
    PutInt32(b, int32_t(Currencies.size()));
    for (const auto& c : Currencies) {
        PutString(b, c.Name);
        PutString(b, c.Abbreviation);
        PutString(b, c.Units);
    }
    PutInt32(b, int32_t(3 * Currencies.size()));
    for (const auto& c : Currencies)
        PutString(b, c.Closing);
    for (const auto& c : Currencies)
        PutString(b, c.Average);
    for (const auto& c : Currencies)
        PutString(b, c.Own);
    return b;
}

// Records every event a hub delivers, in order.
class EventLog
{
public:
    explicit EventLog(TBroadcast& Hub) : m_hub(Hub) { m_hub.AddListener(this, &EventLog::OnEvent); }
    ~EventLog() { m_hub.RemoveListener(this, &EventLog::OnEvent); }
    void OnEvent(int Event, void* Data)
    {
        Events.push_back(Event);
        if (Event == kbcAccountsChanged || Event == kbcAccountsEdited)
            CompanyIds << static_cast<TbcAccountsChangedRec*>(Data)->CompanyId;
        QString text = QString::number(Event);
        if (Data && (Event == kbcCompanyAdded || Event == kbcCompanyAddedForms || Event == kbcCompanyDeleted
                     || Event == kbcCompanyDeleting))
            text += u' ' + static_cast<TbcCompanyAddedRec*>(Data)->CompanyId;
        if (Data && Event == kbcCompanyMoved) {
            const auto* rec = static_cast<TbcMovedCompanyRec*>(Data);
            text += QStringLiteral(" %1>%2").arg(rec->OldPosition).arg(rec->NewPosition);
        }
        Trace << text;
    }
    std::vector<int> Events;
    QStringList CompanyIds;
    // Each event as text, with the company id of events 5, 6, 7 and 16 and the positions of 8.
    QStringList Trace;

private:
    TBroadcast& m_hub;
};

// Collects the numbered messages the group model would show.
class MessageLog
{
public:
    MessageLog() { m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) { Messages.push_back(m); }); }
    ~MessageLog() { SetGroupMessageHandler(std::move(m_previous)); }
    std::vector<TGroupMessage> Messages;

private:
    TGroupMessageHandler m_previous;
};

// The forms engine's data API as a map from field addresses to values. Date fields hold the
// engine's encoded "yyyy-mm-dd" text.
class FakeDataApi : public vntest::DataApiDouble
{
public:
    struct Value
    {
        double Float = 0;
        QString Text;
    };

    static QString Key(const QString& Form, int Instance, const QString& Page, const QString& Field)
    {
        return QStringLiteral("%1(%2).%3.%4").arg(Form).arg(Instance).arg(Page, Field);
    }
    bool LocatePath(int RootId, const QString& FormId, int Instance, const QString& Page, int,
                    const QString& Field, const QString&, TValuePath& Path) override
    {
        const int index = int(Keys.indexOf(Key(FormId, Instance, Page, Field)));
        if (index < 0)
            return false;
        Path.Words = {RootId, 1, index, Instance, 0};
        return true;
    }
    Value& At(const TValuePath& Path) { return Values[Keys.at(Path.Words[2])]; }
    double GetFloat(const TValuePath& Path) override { return At(Path).Float; }
    QString GetText(const TValuePath& Path) override { return At(Path).Text; }
    QString GetDateText(const TValuePath& Path, int DateFormat) override
    {
        const QDate date = QDate::fromString(At(Path).Text, Qt::ISODate);
        TZolDate zolDate;
        if (!date.isValid() || !zolDate.SetDate(date.year(), date.month(), date.day()))
            return {};
        return GetDateRules().FormatDate(zolDate, DateFormat);
    }
    bool IsEmptyValue(const TValuePath& Path) override { return At(Path).Text.isEmpty(); }
    bool SetFloat(const TValuePath& Path, double V) override { At(Path).Float = V; return true; }
    bool SetString(const TValuePath& Path, const QString& V) override { At(Path).Text = V; return true; }

    // Declares a field of a form instance.
    Value& Field(const QString& Form, int Instance, int Page, int Field)
    {
        const QString key = Key(Form, Instance, QStringLiteral("sid%1").arg(Page), QStringLiteral("F%1").arg(Field));
        if (!Keys.contains(key))
            Keys << key;
        return Values[key];
    }

    QStringList Keys;
    QMap<QString, Value> Values;
};

inline QByteArray Bytes(const std::function<void(QIODevice&)>& Write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Write(buffer);
    return buffer.data();
}

} // namespace grouptest
