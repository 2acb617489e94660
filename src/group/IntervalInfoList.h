#pragma once

#include "platform/Exception.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TIntervalInfoList;

// An item of an account set given by account texts: Kind 0 none, 1 "+", 2 "-".
class TCustomIntervalInfo
{
public:
    explicit TCustomIntervalInfo(quint8 kind) : m_kind(kind) {}
    virtual ~TCustomIntervalInfo() = default;

    virtual const char* ClassName() const = 0;
    virtual bool Contains(const QString& account) const = 0;
    virtual QString GetText() const = 0;
    bool SameAs(const TCustomIntervalInfo& other) const;

    quint8 Kind() const { return m_kind; }
    void SetKind(quint8 kind) { m_kind = kind; }
    TIntervalInfoList* List() const { return m_list; }
    void SetList(TIntervalInfoList* list) { m_list = list; }

    // XML form: attributes "kind", "type" and the texts of the item. The XML layer hands in an
    // attribute reader or writer, so the item does not depend on a particular DOM.
    using AttributeReader = std::function<QString(const QString& name)>;
    using AttributeWriter = std::function<void(const QString& name, const QString& value)>;
    virtual void LoadFromXml(const AttributeReader& read);
    virtual void SaveToXml(const AttributeWriter& write) const;

protected:
    QString SignText() const;
    virtual bool SameTexts(const TCustomIntervalInfo& other) const = 0;

private:
    quint8 m_kind = 0;
    TIntervalInfoList* m_list = nullptr;
};

// Start..Stop, account texts of the same length.
class TIntervalInfo : public TCustomIntervalInfo
{
public:
    TIntervalInfo(QString start, QString stop, quint8 kind)
        : TCustomIntervalInfo(kind), m_start(std::move(start)), m_stop(std::move(stop))
    {
    }
    const char* ClassName() const override { return "TIntervalInfo"; }
    bool Contains(const QString& account) const override;
    QString GetText() const override;
    void LoadFromXml(const AttributeReader& read) override;
    void SaveToXml(const AttributeWriter& write) const override;

    const QString& Start() const { return m_start; }
    const QString& Stop() const { return m_stop; }
    void SetStart(const QString& value) { m_start = value; }
    void SetStop(const QString& value) { m_stop = value; }

protected:
    bool SameTexts(const TCustomIntervalInfo& other) const override;

private:
    QString m_start;
    QString m_stop;
};

// Every account whose text begins with Id.
class TGroupIntervalInfo : public TCustomIntervalInfo
{
public:
    TGroupIntervalInfo(QString id, quint8 kind) : TCustomIntervalInfo(kind), m_id(std::move(id)) {}
    const char* ClassName() const override { return "TGroupIntervalInfo"; }
    bool Contains(const QString& account) const override;
    QString GetText() const override;
    void LoadFromXml(const AttributeReader& read) override;
    void SaveToXml(const AttributeWriter& write) const override;

    const QString& Id() const { return m_id; }

protected:
    bool SameTexts(const TCustomIntervalInfo& other) const override;

private:
    QString m_id;
};

// Sorted, owning list of account intervals and groups (groups first).
class TIntervalInfoList
{
public:
    TIntervalInfoList() = default;
    virtual ~TIntervalInfoList();
    TIntervalInfoList(const TIntervalInfoList&) = delete;
    TIntervalInfoList& operator=(const TIntervalInfoList&) = delete;

    // Adds the items of a text; on a syntax error the list is emptied, the error shown as message
    // 2700 when ShowErrors, and false returned.
    bool ParseIntervals(const QString& text, bool showErrors);
    QString IntervalsText() const;
    bool Matches(const QString& account, bool includeGroups) const;
    bool FindMatch(const QString& account, TCustomIntervalInfo*& item, bool includeGroups) const;
    void Clear(bool notify);
    int Count() const { return int(m_items.size()); }
    TCustomIntervalInfo* Items(int index) const { return m_items.at(size_t(index)).get(); }

    static std::unique_ptr<TCustomIntervalInfo> CreateInterval(const QString& start, const QString& stop,
                                                               quint8 kind);
    static std::unique_ptr<TCustomIntervalInfo> CreateGroup(const QString& id, quint8 kind);
    // Adds an item, joining it with adjacent or covering items.
    void AddInfo(std::unique_ptr<TCustomIntervalInfo> item);
    void DeleteItem(int index);

    // Where ParseIntervals shows its errors (number, text); set by the message layer.
    static std::function<void(int number, const QString& text)> ShowErrorHook;

protected:
    virtual void ItemAdded(TCustomIntervalInfo* item) { item->SetList(this); }
    virtual void ItemRemoved(TCustomIntervalInfo*) {}

private:
    void AddGroup(std::unique_ptr<TCustomIntervalInfo> item);
    void AddInterval(std::unique_ptr<TCustomIntervalInfo> item);
    // Inserts at the sorted position; an equal item raises the duplicate error.
    void InsertSorted(std::unique_ptr<TCustomIntervalInfo> item);
    std::unique_ptr<TCustomIntervalInfo> Extract(int index);
    void ParseItem(const QString& item);

    std::vector<std::unique_ptr<TCustomIntervalInfo>> m_items;
};
