#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The data of one field of an older form, whatever its kind: the framework reads and writes the
// value in the field's stored form and asks for its attributes and rows without knowing the
// field's class. List fields answer the row operations; plain fields answer 0 or do nothing.
class TProtoDataContainer
{
public:
    virtual ~TProtoDataContainer() = default;

    virtual int Tag() const = 0;
    // Stores a value given in the class's stored form.
    virtual void SetData(const QByteArray& data) = 0;
    // Copies the value out in its stored form, at most DataSize bytes.
    virtual QByteArray GetData() const = 0;
    // The size of the stored form in bytes.
    virtual int DataSize() const = 0;
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual int RowCount() const = 0;
    // Attribute numbers: 1 show zero, 2 unlocked, 4 visible, 8 overridden, 16 transfer on, 32 in
    // block, 64 decimal, 128 show negative, 256 force decimals, 512 is target, 1024 locked input,
    // 2048 no thousands space, 4096 transferable; toggles answer 0 with their value.
    virtual void SetAttribute(int attribute, bool value) = 0;
    virtual bool GetAttribute(int attribute) const = 0;
    virtual bool IsEmpty() const = 0;
    virtual QString GetText() const = 0;
    virtual int AddRow() = 0;
    virtual int InsertRow() = 0;
    virtual int DeleteRow() = 0;
    virtual void ClearRows() = 0;
    virtual int MaxRows() const = 0;
};
