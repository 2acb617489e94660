#pragma once

#include "Engines/DuzoCore/DuzoProtocol.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace vn::duzo {

// The five numbers of a binary engine path; -1 means "not set".
struct CorePath
{
    int Root = -1;
    int Form = -1;
    int Attr = -1;
    int Inst = -1;
    int Row = -1;

    bool operator==(const CorePath&) const = default;
};

inline size_t qHash(const CorePath& path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.Root, path.Form, path.Attr, path.Inst, path.Row);
}

// A typed value as the core keeps and exchanges it. Integer holds the whole-number types
// (SmallInt, Integer, Error, Byte, and Boolean as -1 or 0), Number the floating types (Single,
// Double, Date, Currency), Text the String and Encoded types.
struct CoreValue
{
    int Type = vtNothing;
    qint16 Locked = 0;
    qint16 Reserved1 = 0;
    qint16 Reserved2 = 0;
    qint64 Integer = 0;
    double Number = 0;
    QString Text;

    static CoreValue MakeInteger(qint64 value);
    static CoreValue MakeDouble(double value);
    static CoreValue MakeBoolean(bool value);
    static CoreValue MakeString(const QString& text);
    static CoreValue MakeEncoded(const QString& text);
    static CoreValue MakeNothing() { return {}; }
    static CoreValue MakeUndefined();

    // Same type and same value; the locked and reserved words are not compared.
    bool SameValue(const CoreValue& other) const;
};

// Reference from a parameter to a value in another stored data file.
struct CoreStoragePath
{
    QString Package;
    int Root = -1;
    QString Form;
    int Inst = -1;
    int Page = -1;
    int Row = -1;
    int Field = -1;
    QString Group;
    QString Endless;
    QString Attr;
};

struct CoreParam
{
    int Kind = akForm;
    int FieldType = ftInt;
    QString TypeName;
    CorePath Path;
    CoreValue Value;
    std::optional<CoreStoragePath> Storage;
};

struct CoreMessage
{
    int Header = 0;
    int Command = 0;
    CorePath Path;
    QList<CoreParam> Params;
};

// What the core calls back while a command runs. Implementations must not let exceptions escape:
// the core's frames are not written to be unwound.
class IEngineHost
{
public:
    virtual ~IEngineHost() = default;
    // Notifications 401 to 407; the host may write an answer into the message.
    virtual void Notify(CoreMessage& message) noexcept = 0;
    // Conversion call-backs 405, 317 and 302; true when the program accepts.
    virtual bool Convert(CoreMessage& message) noexcept = 0;
};

} // namespace vn::duzo
