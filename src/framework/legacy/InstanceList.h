#pragma once

#include "framework/SortedList.h"

#include <QByteArray>
#include <cstdint>

// A record of an instance list: its leading 32-bit number (the instance) and the rest of the
// record.
class TInstanceRecord : public TObject
{
public:
    TInstanceRecord(std::int32_t number, const QByteArray& data = QByteArray()) : Number(number), Data(data) {}

    std::int32_t Number;
    QByteArray Data;
};

// Records sorted ascending by their leading number; the list owns them.
class TInstanceList : public TSortedList
{
public:
    TInstanceList(int capacity, int delta);

    TInstanceRecord* Record(int index) const { return static_cast<TInstanceRecord*>(At(index)); }
};

// An owning list of records in the order they were added.
class TFormInstanceList : public TListCollection
{
public:
    using TListCollection::TListCollection;
};

// One 16-bit number of a TMultList.
class TMultItem : public TObject
{
public:
    explicit TMultItem(std::uint16_t number) : Number(number) {}
    std::uint16_t Number;
};

// An owning list of 16-bit numbers.
class TMultList : public TListCollection
{
public:
    TMultList() : TListCollection(10, 10) {}

    void AddNumber(std::uint16_t number) { Add(new TMultItem(number)); }
    std::uint16_t NumberAt(int index) const { return static_cast<TMultItem*>(At(index))->Number; }
};
