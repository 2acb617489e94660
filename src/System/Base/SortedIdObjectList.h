#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <memory>
#include <vector>

// A string list of identifiers, kept sorted without regard to case, each with an attached object
// that the list owns; plus one text given at creation that identifies the list (a prefix such as
// "F"). Delete, Clear and destruction free the attached objects.
class TSortedIdObjectList
{
public:
    explicit TSortedIdObjectList(QString id = QString());
    ~TSortedIdObjectList();
    TSortedIdObjectList(const TSortedIdObjectList&) = delete;
    TSortedIdObjectList& operator=(const TSortedIdObjectList&) = delete;

    const QString& Id() const { return m_id; }

    // Inserts the identifier in order and takes the object. An identifier already present is
    // not added twice: its index is returned and the new object is freed.
    int AddObject(const QString& text, std::unique_ptr<TObject> object);
    // True when present; index = its position, or where it belongs.
    bool Find(const QString& text, int& index) const;
    // -1 when absent.
    int IndexOf(const QString& text) const;

    int Count() const { return int(m_entries.size()); }
    const QString& Strings(int index) const;
    TObject* Objects(int index) const;
    // The object of an identifier, nullptr when absent.
    TObject* ObjectOf(const QString& text) const;

    void Delete(int index);
    void Clear();

private:
    struct Entry
    {
        QString text;
        std::unique_ptr<TObject> object;
    };
    void CheckIndex(int index) const;

    QString m_id;
    std::vector<Entry> m_entries;
};
