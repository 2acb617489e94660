#pragma once

#include "System/Base/BaseObject.h"

#include <QString>

// A single value boxed as an object, for places that take an object: list items, tree-node data,
// parameters of control commands and notifications.

class TBooleanObject : public TObject
{
public:
    explicit TBooleanObject(bool value = false) : Value(value) {}
    bool Value;
};

class TIntegerObject : public TObject
{
public:
    explicit TIntegerObject(int value = 0) : Value(value) {}
    int Value;
};

class TStringObject : public TObject
{
public:
    explicit TStringObject(QString value = QString()) : Value(std::move(value)) {}
    QString Value;
};
