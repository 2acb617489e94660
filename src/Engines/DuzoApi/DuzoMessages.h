#pragma once

#include "Engines/DuzoCore/DuzoProtocol.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// The parameter messages exchanged with the forms-engine core: a command, a binary engine path and
// an ordered list of typed parameters. A request is overwritten in place with the core's reply.

// Names as the program prints them.
QString DuzoFieldTypeName(int fieldType);
QString DuzoAddressKindName(int kind);

// The five numbers of a binary path, in field order.
struct TDuzoPathRec
{
    qint32 Root = -1;
    qint32 Form = -1;
    qint32 Attr = -1;
    qint32 Inst = -1;
    qint32 Row = -1;
};
void ClearPathRec(TDuzoPathRec& rec);

class TBinPathObj
{
public:
    TBinPathObj() = default;
    // Converts a text path through the engine session (command 501); all -1 when it fails.
    static std::unique_ptr<TBinPathObj> CreateFromText(const QString& textPath);

    QString Package;
    qint32 Root = -1;
    qint32 Form = -1;
    qint32 Attr = -1;
    qint32 Inst = -1;
    qint32 Row = -1;

    // Copies of the five numbers; the package is never copied.
    std::unique_ptr<TBinPathObj> Clone() const;
    void CopyNumbers(const TBinPathObj* source);
    TDuzoPathRec GetPathRec() const;
    void SetPathRec(const TDuzoPathRec& rec);
    QString NumbersText() const;
    bool IsEqual(const TBinPathObj& other) const;

    // Conversions through the engine session (commands 500 and 501).
    QString GetAsText() const;
    bool SetFromText(const QString& textPath);
    bool SetFromParts(const QString& package, int root, const QString& attribute, const QString& field,
                      int endlessRow, const QString& page, int instance, const QString& formId);
    // A new path for this path's text followed by a blank and the attribute; a clone and false
    // when that does not convert.
    std::unique_ptr<TBinPathObj> ExtendWithAttribute(const QString& attribute, bool* ok = nullptr) const;
};

class TBinTypeObj
{
public:
    quint8 FieldType = 0;
    // Type name of an encoded value, used only with field type 12; never written to the stream.
    QString TypeName;
};

class TMetaObj
{
public:
    TMetaObj();
    TMetaObj(const TMetaObj& other);
    TMetaObj& operator=(const TMetaObj& other);

    quint8 Kind = 0;
    TBinPathObj& Path() { return *m_path; }
    const TBinPathObj& Path() const { return *m_path; }
    TBinTypeObj& Type() { return *m_type; }
    const TBinTypeObj& Type() const { return *m_type; }
    // Store copies; a new empty one when none is given.
    void SetPath(const TBinPathObj* path);
    void SetType(const TBinTypeObj* type);

    // One line for logs.
    QString AsText() const;

private:
    std::unique_ptr<TBinPathObj> m_path;
    std::unique_ptr<TBinTypeObj> m_type;
};

struct TDuzoValueRec
{
    qint16 ValueType = 0;
    qint16 Locked = 0;
    qint16 Reserved1 = 0;
    qint16 Reserved2 = 0;
    QString Text;
    // The numeric value, little-endian and left-aligned.
    std::array<unsigned char, 10> Data{};
};

class TStoragePathObj
{
public:
    QString Package;
    qint32 Root = -1;
    QString Form;
    qint32 Inst = -1;
    qint32 Page = -1;
    qint32 Row = -1;
    qint32 Field = -1;
    QString Group;
    QString Endless;
    QString Attr;

    // Copies every field except the package.
    void Assign(const TStoragePathObj& other);
};

class TBinParamObj
{
public:
    TBinParamObj() = default;
    TBinParamObj(const TBinParamObj& other);
    TBinParamObj& operator=(const TBinParamObj& other);

    TMetaObj Meta;
    TDuzoValueRec Value;
    const TStoragePathObj* StoragePath() const { return m_storage.get(); }
    TStoragePathObj* StoragePath() { return m_storage.get(); }
    void SetStoragePath(const TStoragePathObj* path);

    // Getters: raise EDuzoException "Wrong type in TBinParamObj.<getter> ValueType=<n>" for a value
    // type they do not accept; Nothing and Undefined give the empty value.
    qint16 GetAsSmallInt() const;
    qint32 GetAsInteger() const;
    double GetAsDouble() const;
    long double GetAsCurrency() const;
    double GetAsDate() const;
    qint32 GetAsError() const;
    bool GetAsBoolean() const;
    quint8 GetAsByte() const;
    QString GetAsString() const;
    QString GetAsEncoded() const;
    qint32 AsIntegerDefault(qint32 defaultValue) const;
    bool AsBooleanDefault(bool defaultValue) const;
    QString AsStringDefault(const QString& defaultValue) const;

    void SetAsSmallInt(qint16 value);
    void SetAsInteger(qint32 value);
    void SetAsSingle(float value);
    void SetAsDouble(double value);
    void SetAsCurrency(long double value);
    void SetAsDate(double value);
    void SetAsError(qint32 value);
    void SetAsBoolean(bool value);
    void SetAsByte(quint8 value);
    void SetAsString(const QString& text);
    void SetAsEncoded(const QString& text);
    void SetNothing();
    void SetUndefined();
    // Only the low 7 bits of the flag are kept.
    void SetLocked(qint16 locked);

    int GetValueType() const { return Value.ValueType; }
    bool IsLocked() const { return Value.Locked != 0; }
    // Display text; never raises.
    QString AsText() const;

    // Raw numbers of the value bytes, for the stream and the bridges.
    qint16 DataInt16() const;
    qint32 DataInt32() const;
    float DataSingle() const;
    double DataDouble() const;
    long double DataExtended() const;
    quint8 DataByte() const;

private:
    void SetType(int valueType);
    std::unique_ptr<TStoragePathObj> m_storage;
};

// An ordered list that owns its parameters.
class TBinParamList
{
public:
    TBinParamList() = default;
    TBinParamList(const TBinParamList& other) { Assign(other); }
    TBinParamList& operator=(const TBinParamList& other);

    TBinParamObj& Add();
    int Count() const { return int(m_items.size()); }
    TBinParamObj& Item(int index) { return *m_items.at(index); }
    const TBinParamObj& Item(int index) const { return *m_items.at(index); }
    void Delete(int index);
    void Clear() { m_items.clear(); }
    void Assign(const TBinParamList& other);
    std::unique_ptr<TBinParamList> Clone() const;

private:
    std::vector<std::unique_ptr<TBinParamObj>> m_items;
};

// A message: header, command, path and parameters.
class TBinMsgArgObj
{
public:
    TBinMsgArgObj();
    TBinMsgArgObj(const TBinMsgArgObj& other);
    TBinMsgArgObj& operator=(const TBinMsgArgObj& other);

    qint32 Header = 0;
    qint32 Command = 0;
    TBinPathObj& Path() { return *m_path; }
    const TBinPathObj& Path() const { return *m_path; }
    TBinParamList& Params() { return *m_params; }
    const TBinParamList& Params() const { return *m_params; }
    // Store copies; empty ones when none is given.
    void SetPath(const TBinPathObj* path);
    void SetParams(const TBinParamList* params);
    void Assign(const TBinMsgArgObj& other);
    std::unique_ptr<TBinMsgArgObj> Clone() const;
    // Exchanges header, command, path and parameters, keeping everything (packages of storage paths included).
    void Swap(TBinMsgArgObj& other) noexcept;

private:
    std::unique_ptr<TBinPathObj> m_path;
    std::unique_ptr<TBinParamList> m_params;
};

// A path-conversion message (commands 500 and 501); Param.Meta.Path holds the binary path.
class TStrToBinMsgArgObj
{
public:
    qint32 Header = 0;
    qint32 Command = 0;
    QString TextPath;
    TBinParamObj Param;
};
