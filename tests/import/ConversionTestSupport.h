/*
 * Supplies tests of the form converter with input and surroundings. Nested version, form and field
 * rows are flattened by TableBytes into the binary table, which WriteTable saves for the converter
 * to read. EngineDouble stands in for the engine behind IConvEngine: a test sets its public
 * members beforehand and inspects Values and Calls afterwards. The two message functions build the
 * requests that store a value or create a form.
 */
#pragma once

// A conversion table written byte by byte as the file has it, and an engine double that keeps
// values in a map by target text and records what the converter asks of it.

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "import/Convert.h"
#include "platform/Text8.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QStringList>

namespace convtest {

// One field's move from its old number to its new place. An empty NewFormId means that the field
// stays on the form that owns the row.
struct FieldRow
{
    int OldField = 0;
    int NewField = 0;
    QByteArray Flags;
    QString NewFormId;
    int EngineFieldId = 1;
    char NewPage = 'A';
    char NewModule = 0;
    int NewPageKey = 0;
};

struct FormRow
{
    QString FormId;
    int PageKey = 1;
    int Kind = 0;
    QList<FieldRow> Fields;
};

struct VersionRow
{
    QString Version;
    bool Break = false;
    QList<FormRow> Forms;
};

// Writes the low byte first, so 0x1234 becomes 34 12. Bits above the lowest 16 are dropped.
inline void PutU16(QByteArray& bytes, int value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

// Writes a length byte, the text and zeros up to the capacity, so the result is always capacity +
// 1 bytes. "2.1" with capacity 6 gives 3, the three characters and three zeros; longer text is
// cut.
inline void PutText(QByteArray& bytes, const QString& text, int capacity)
{
    const QByteArray raw = vn::ToText8(text).left(capacity);
    bytes.append(char(raw.size()));
    bytes.append(raw);
    bytes.append(QByteArray(capacity - raw.size(), '\0'));
}

inline QByteArray TableBytes(const QList<VersionRow>& versions)
{
    // The loops are nested but the file keeps each kind of record together, so every kind gets its
    // own buffer and they are joined at the end.
    QByteArray head, versionBytes, formBytes, fieldBytes;
    int forms = 0;
    int fields = 0;
    for (const VersionRow& v : versions) {
        PutText(versionBytes, v.Version, 6);
        // Form numbers count from 1 across all versions, and both ends are included: after 2
        // earlier forms, a version with 3 gets 3 and 5. A version without forms gets 0 and 0.
        PutU16(versionBytes, v.Forms.isEmpty() ? 0 : forms + 1);
        PutU16(versionBytes, v.Forms.isEmpty() ? 0 : forms + int(v.Forms.size()));
        versionBytes.append(char(v.Break ? 1 : 0));
        // Fills the version record up to its fixed 68 bytes: 7 for the text, 4 for the range, 1
        // for the break mark and 56 zeros.
        versionBytes.append(QByteArray(56, '\0'));
        for (const FormRow& f : v.Forms) {
            ++forms;
            PutU16(formBytes, 0);
            formBytes.append(char(f.Kind));
            // Field numbers run on across all forms in the same way. A form without fields gets a
            // last number one below its first, such as 5 and 4, which makes an empty range.
            PutU16(formBytes, fields + 1);
            PutU16(formBytes, fields + int(f.Fields.size()));
            PutText(formBytes, f.FormId, 18);
            // The 32-bit page key is written as two halves, the low one first.
            PutU16(formBytes, f.PageKey & 0xFFFF);
            PutU16(formBytes, (f.PageKey >> 16) & 0xFFFF);
            for (const FieldRow& r : f.Fields) {
                ++fields;
                PutU16(fieldBytes, r.OldField);
                fieldBytes.append(r.NewModule);
                fieldBytes.append(r.NewPage);
                PutU16(fieldBytes, r.NewField);
                fieldBytes.append(char(r.Flags.size()));
                fieldBytes.append(r.Flags.left(5));
                fieldBytes.append(QByteArray(5 - std::min<int>(5, r.Flags.size()), '\0'));
                PutText(fieldBytes, r.NewFormId.isEmpty() ? f.FormId : r.NewFormId, 18);
                PutU16(fieldBytes, r.EngineFieldId);
                fieldBytes.append(char(r.NewPageKey));
            }
        }
    }
    // The totals are known only after the loops, so the head is built last although it stands
    // first.
    PutU16(head, int(versions.size()));
    PutU16(head, forms);
    PutU16(head, fields);
    return head + versionBytes + formBytes + fieldBytes;
}

inline bool WriteTable(const QString& path, const QList<VersionRow>& versions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(TableBytes(versions)) >= 0;
}

// Values by target text; every target's field type comes from Types by field number (String
// when not given).
class EngineDouble : public IConvEngine
{
public:
    QMap<QString, TBinParamObj> Values;
    QMap<int, int> Types;
    QStringList Calls;
    QSet<QString> Instances;
    QSet<QString> KnownForms{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    bool Partial = false;
    int Free = 7;

    // Form and field alone make the key, as in "A F12". Instance and row are left out, so all
    // instances of a form share one value per field.
    static QString Key(const TConvTarget& t) { return QStringLiteral("%1 F%2").arg(t.FormId).arg(t.Field); }

    void BeginConversion(int root) override { Calls << QStringLiteral("begin %1").arg(root); }
    void EndConversion(int root) override { Calls << QStringLiteral("end %1").arg(root); }
    void SetConversionRunning(bool on) override { Calls << QStringLiteral("running %1").arg(on); }
    bool ReadingPartialData() override { return Partial; }
    void TakeRenumberedInstance(int instance) override
    {
        // Once the new instance number has been taken, the double no longer reports partial data.
        Partial = false;
        Calls << QStringLiteral("renumbered %1").arg(instance);
    }
    bool KnowsForm(const QString& formId) override { return KnownForms.contains(formId); }
    bool IsEngineForm(const QString& formId) override { return KnownForms.contains(formId); }
    bool InstanceExists(int, const QString& formId, int instance) override
    {
        return Instances.contains(QStringLiteral("%1(%2)").arg(formId).arg(instance));
    }
    bool EnsureInstance(int, const QString& formId, int instance) override
    {
        const QString name = QStringLiteral("%1(%2)").arg(formId).arg(instance);
        // Only a new instance is logged as created; asking for the same one again leaves no second
        // entry in Calls.
        if (!Instances.contains(name))
            Calls << QStringLiteral("create ") + name;
        Instances.insert(name);
        return true;
    }
    int FreeInstanceNo(int, const QString&) override { return Free; }
    int FieldType(const TConvTarget& t) override { return Types.value(t.Field, vn::duzo::ftString); }
    bool ReadValue(const TConvTarget& t, TBinParamObj& value) override
    {
        // A target without a value returns false and leaves the caller's object untouched.
        if (!Values.contains(Key(t)))
            return false;
        value = Values.value(Key(t));
        return true;
    }
    bool WriteValue(const TConvTarget& t, const TBinParamObj& value) override
    {
        Values.insert(Key(t), value);
        Calls << QStringLiteral("write ") + Key(t);
        return true;
    }
    void InjectEvent(const TConvTarget& t, const QString& name, const QString& argument) override
    {
        Calls << QStringLiteral("event %1 %2 %3").arg(name, Key(t), argument);
    }
    bool BinPath(const TConvTarget& t, TBinPathObj& path) override
    {
        // The engine's own field number is used when it is above 0, otherwise the target's field
        // number.
        path.SetPathRec({t.Root, 1, t.EngineFieldId > 0 ? t.EngineFieldId : t.Field, t.Instance, t.Row});
        return true;
    }
};

// A SetData request as the core sends it: the value and where it was stored.
inline TBinMsgArgObj SetDataMessage(const QString& formId, int page, int field, const TBinParamObj& value,
                                    int instance = 1, const QString& attribute = QStringLiteral("value"))
{
    TBinMsgArgObj message;
    message.Command = vn::duzo::cmdSetData;
    TBinParamObj& param = message.Params().Add();
    // The value is assigned before the path is set, so the assignment cannot replace the path.
    param = value;
    TStoragePathObj path;
    path.Root = 0;
    // Storage paths put a B before the form's name: form "A" is sent as "BA".
    path.Form = u'B' + formId;
    path.Inst = instance;
    path.Page = page;
    path.Field = field;
    path.Attr = attribute;
    param.SetStoragePath(&path);
    return message;
}

// The message has one parameter, which carries only a path: a form is created as a whole, so no
// field, attribute or value is set.
inline TBinMsgArgObj CreateFormMessage(const QString& formId, int page, int instance)
{
    TBinMsgArgObj message;
    message.Command = vn::duzo::cmdCreateForm;
    TStoragePathObj path;
    path.Root = 0;
    path.Form = u'B' + formId;
    path.Inst = instance;
    path.Page = page;
    message.Params().Add().SetStoragePath(&path);
    return message;
}

} // namespace convtest

// Declared before any test names it as a data column, or the column's type is fixed without it.
Q_DECLARE_METATYPE(QList<convtest::VersionRow>)
