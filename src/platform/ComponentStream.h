#pragma once

// The component stream format: objects with their class, name, stored properties and child
// objects, in the binary form (signature "TPF0") and the text form ("object Name: TClass ... end").
// This header holds the format-level tree; binding the tree to program objects lives in
// ComponentStreamObjects.h.

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

namespace vn {

// Failures of reading or writing a component stream.
VN_DECLARE_EXCEPTION(EFilerError, EInOutError);
VN_DECLARE_EXCEPTION(EReadError, EFilerError);
VN_DECLARE_EXCEPTION(EWriteError, EFilerError);
// Syntax errors of the text form; the text names the line.
VN_DECLARE_EXCEPTION(EParserError, Exception);

// Value tags of the binary form, with their stored numbers.
enum class ValueType : quint8 {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
    Double = 21,
};

struct StreamProperty;
struct StreamCollectionItem;

// One property value. Which members are used depends on Type.
struct StreamValue
{
    ValueType Type = ValueType::Null;
    qint64 Int = 0;         // Int8, Int16, Int32, Int64; Currency as value x 10000
    double Float = 0;       // Extended, Double, Single, Date
    QByteArray RawExtended; // the 10 bytes of an Extended read from a binary stream
    QString Text;           // String, LString, WString, Utf8String, Ident
    QByteArray Bytes;       // Binary
    QStringList Items;      // Set
    std::vector<StreamValue> List;
    std::vector<StreamCollectionItem> Collection;

    // Values built the way the writer of the format chooses their tags.
    static StreamValue Integer(qint64 value);       // the smallest integer tag that holds it
    static StreamValue Float64(double value);       // Extended
    static StreamValue Str(const QString& value);   // String or LString in Windows-1252, else WString
    static StreamValue Identifier(const QString& value);
    static StreamValue Boolean(bool value);
    static StreamValue NilValue();
    static StreamValue BinaryData(const QByteArray& value);
    static StreamValue SetOf(const QStringList& items);
    static StreamValue ListOf(std::vector<StreamValue> items);
    static StreamValue CurrencyValue(qint64 scaled);

    bool IsInteger() const;
    bool IsFloat() const;
    bool IsString() const;
    // The value as the kind a property expects; EReadError "Invalid property value" otherwise.
    qint64 ToInteger() const;
    double ToFloat() const;
    QString ToString() const;
    bool ToBoolean() const;

    bool operator==(const StreamValue& other) const;
};

struct StreamProperty
{
    QString Name; // may be a dotted path ("Font.Name")
    StreamValue Value;
    bool operator==(const StreamProperty&) const = default;
};

struct StreamCollectionItem
{
    bool HasIndex = false;
    StreamValue Index; // an integer value when HasIndex
    std::vector<StreamProperty> Properties;
    bool operator==(const StreamCollectionItem&) const = default;
};

// The deepest nesting the readers accept and the writers write: the root object is at level 0, a
// child object, a property's value and an item of a list one level below what holds them, and
// the values of a collection item one level below the collection. Deeper data are refused.
constexpr int kMaxStreamDepth = 200;

// Header flags of an object.
enum FilerFlag : quint8 { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

struct StreamObject
{
    quint8 Flags = 0;
    qint64 ChildPos = 0; // with ffChildPos
    QString ClassName;
    QString Name;
    std::vector<StreamProperty> Properties;
    std::vector<StreamObject> Children;

    const StreamProperty* FindProperty(const QString& name) const;
    bool operator==(const StreamObject&) const = default;
};

// Whether the tree nests deeper than kMaxStreamDepth (the writers refuse it then).
bool ExceedsStreamDepth(const StreamObject& object);

// Binary form. Reading starts at the signature and stops right behind the stream's last byte;
// a damaged stream raises EReadError, never reads past the data.
StreamObject ReadComponentBinary(const QByteArray& data, qsizetype& pos);
StreamObject ReadComponentBinary(const QByteArray& data);
// Reads from the device's position and leaves it right behind the stream (random-access devices).
StreamObject ReadComponentBinary(QIODevice& device);
QByteArray WriteComponentBinary(const StreamObject& object);
void WriteComponentBinary(QIODevice& device, const StreamObject& object);

// Text form: two blanks of indentation per level, CR LF line ends, strings wrapped at 64
// characters with " +" continuations, binary data as hexadecimal lines of 32 bytes.
StreamObject ReadComponentText(const QString& text);
QString WriteComponentText(const StreamObject& object);

QString ObjectBinaryToText(const QByteArray& data);
QByteArray ObjectTextToBinary(const QString& text);

} // namespace vn
