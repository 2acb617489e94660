#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <memory>

// The typed sort key of a loop row. Compare answers -1, 0 or 1 against a value of the same class;
// a value of another class raises EInvalidCast.
class TSortValue : public TObject
{
public:
    virtual int Compare(const TSortValue& other) const = 0;
};

// One sort value of type V, compared only with values of its own class Self.
template <class Self, class V>
class TTypedSortValue : public TSortValue
{
public:
    explicit TTypedSortValue(V value) : m_value(std::move(value)) {}
    const V& Value() const { return m_value; }

    int Compare(const TSortValue& other) const override
    {
        const auto* same = dynamic_cast<const Self*>(&other);
        if (!same)
            RaiseInvalidCast();
        return Order(m_value, same->Value());
    }

private:
    static int Order(const QString& a, const QString& b)
    {
        const int order = QString::compare(a, b, Qt::CaseSensitive);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    template <class T>
    static int Order(T a, T b)
    {
        return a < b ? -1 : b < a ? 1 : 0;
    }

    V m_value;
};

// Ordinal and case-sensitive: "B" sorts before "a".
class TStringExprValue final : public TTypedSortValue<TStringExprValue, QString>
{
public:
    using TTypedSortValue::TTypedSortValue;
};

class TDoubleExprValue final : public TTypedSortValue<TDoubleExprValue, double>
{
public:
    using TTypedSortValue::TTypedSortValue;
};

class TIntegerExprValue final : public TTypedSortValue<TIntegerExprValue, qint32>
{
public:
    using TTypedSortValue::TTypedSortValue;
};

// False before true.
class TBooleanExprValue final : public TTypedSortValue<TBooleanExprValue, bool>
{
public:
    using TTypedSortValue::TTypedSortValue;
};

// One row of an address loop: its key (for form loops the instance number as text), whether the
// loop's filter keeps it, and the sort key its sort expression gave. The iterator that owns the
// row reads and writes all three.
class TIteratorLoopValue : public TObject
{
public:
    explicit TIteratorLoopValue(const QString& key) : m_key(key) {}

    bool Included() const { return m_included; }
    void SetIncluded(bool included) { m_included = included; }
    const QString& Key() const { return m_key; }
    void SetKey(const QString& key) { m_key = key; }
    // None until the loop is sorted.
    const TSortValue* SortValue() const { return m_sortValue.get(); }
    // Frees the previous sort value and takes this one.
    void SetSortValue(std::unique_ptr<TSortValue> value) { m_sortValue = std::move(value); }

private:
    bool m_included = true;
    QString m_key;
    std::unique_ptr<TSortValue> m_sortValue;
};
