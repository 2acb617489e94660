#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QIODevice;

// Value path: names one value in the forms engine. Five 32-bit numbers: root id, form, field,
// instance and row; -1 marks a number that is not set. The numbers after the root id are assigned by
// the engine and are opaque to callers. A path whose root id is -1 names nothing.
struct TValuePath
{
    std::array<int32_t, 5> Words{-1, -1, -1, -1, -1};

    bool IsValid() const { return Words[0] != -1; }
    int32_t Instance() const { return Words[3]; }
    void Clear() { Words.fill(-1); }
    // The five numbers in decimal, separated by single blanks.
    QString NumbersText() const;

    friend bool operator==(const TValuePath& a, const TValuePath& b) { return a.Words == b.Words; }
    friend bool operator!=(const TValuePath& a, const TValuePath& b) { return !(a == b); }
};

// Where the engine stores a value: root, form, instance, page, row, field, group, endless group
// and attribute.
struct TDcStoragePath
{
    int32_t Root = -1;
    QString Form;
    std::array<int32_t, 4> Numbers{-1, -1, -1, -1}; // instance, page, row, field
    std::array<QString, 3> Texts;                   // group, endless group, attribute
};

// What LocateValue found for an address.
struct TDcValueInfo
{
    uint32_t Header = 0;  // header word of the engine's text-to-path reply
    uint32_t Command = 0; // command word of that reply
    uint32_t Reserved = 0;
    // 0 Form, 1 Instance, 2 Page, 3 Group, 4 Endless, 5 Field, 6 Attribute, 7 None, 8 Type, 9 Root
    uint8_t AddressKind = 7;
    TValuePath Path;
    // 0 Int, 1 EnclNo, 2 InstanceNo, 3 Amount, 4 Bool, 5 Double, 6 Share, 7 Percent, 8 Currency,
    // 9 String, 10 Date, 11 Ssn, 12 Encoded, 13 List, 14 Tuple, 15 Enum
    uint8_t FieldType = 0;
    QString TypeText;
    // The value as the engine sent it: its value type, locked flag and two further words, then
    // the value in the member its value type uses (whole numbers and Booleans in Integer, floats in
    // Float, strings and encoded texts in Text).
    uint16_t ValueType = 0;
    uint16_t Locked = 0;
    std::array<uint16_t, 2> Words{0, 0};
    int64_t Integer = 0;
    double Float = 0;
    QString Text;
    std::optional<TDcStoragePath> StoragePath;
};

// The process-wide data API: the one object through which the framework and everything above it
// read and write forms-engine values. The forms-engine layer implements it. A value is named by a
// value path or by the text parts of an engine address, always in the order root id, form id,
// instance, page, group, endless group, endless row, field, attribute (the short forms leave out
// group and endless group). Texts come back as QString; an empty text stands for none.
class TProtoDcApi
{
public:
    // Creating an object makes it the process-wide data API; destroying it clears the reference.
    TProtoDcApi();
    virtual ~TProtoDcApi();
    TProtoDcApi(const TProtoDcApi&) = delete;
    TProtoDcApi& operator=(const TProtoDcApi&) = delete;

    virtual bool LocateValue(int RootId, const QString& FormId, int Instance, const QString& Page,
                             const QString& Group, const QString& Endless, int EndlessRow,
                             const QString& Field, const QString& Attribute, TDcValueInfo& Info) = 0;
    virtual bool LocateValueShort(int RootId, const QString& FormId, int Instance, const QString& Page,
                                  int EndlessRow, const QString& Field, const QString& Attribute,
                                  TDcValueInfo& Info) = 0;
    // A date value formatted with date rule DateFormat (0: the default rule); empty for no date.
    virtual QString GetDateText(const TValuePath& Path, int DateFormat) = 0;
    virtual double GetFloat(const TValuePath& Path) = 0;
    // An amount value; 0 for other value types.
    virtual double GetNumber(const TValuePath& Path) = 0;
    virtual int32_t GetInteger(const TValuePath& Path) = 0;
    // The encoded text of a value without its brackets.
    virtual QString GetStringValue(const TValuePath& Path) = 0;
    // The plain string value.
    virtual QString GetText(const TValuePath& Path) = 0;
    // Reads one value from an older-format document stream in the layout of that file version.
    virtual bool ReadStreamValue(QIODevice& Stream, int FileVersion) = 0;
    // The locked flag of the value.
    virtual int GetValueStatus(const TValuePath& Path) = 0;
    // The name of the address kind of the path ("Form" ... "Root"; "None" when refused).
    virtual QString GetDefinitionText(const TValuePath& Path) = 0;
    virtual double GetFloatAt(int RootId, const QString& FormId, int Instance, const QString& Page,
                              const QString& Group, const QString& Endless, int EndlessRow,
                              const QString& Field) = 0;
    virtual QString GetDisplayText(const TValuePath& Path) = 0;
    virtual QString GetDisplayTextAtShort(int RootId, const QString& FormId, int Instance,
                                          const QString& Page, int EndlessRow, const QString& Field) = 0;
    virtual QString GetDisplayTextAt(int RootId, const QString& FormId, int Instance, const QString& Page,
                                     const QString& Group, const QString& Endless, int EndlessRow,
                                     const QString& Field) = 0;
    // True only for a Boolean value that is true.
    virtual bool GetBool(const TValuePath& Path) = 0;
    virtual QString FormatValueShort(const TValuePath& Path, int Width, int Decimals, int Options,
                                     int DateFormat) = 0;
    virtual QString FormatValue(const TValuePath& Path, int Width, bool KeepTrailingZeros,
                                int MinimumDecimals, int Decimals, int Options, int DateFormat) = 0;
    // The text form of the path.
    virtual QString GetPathText(const TValuePath& Path) = 0;
    // The encoded text of the value as the engine keeps it, brackets included.
    virtual QString GetName(const TValuePath& Path) = 0;
    virtual QString GetTextAt(int RootId, const QString& FormId, int Instance, const QString& Page,
                              const QString& Group, const QString& Endless, int EndlessRow,
                              const QString& Field, const QString& Attribute) = 0;

    // Writes; false when the engine refuses.
    virtual bool SetUndefined(const TValuePath& Path) = 0;
    virtual bool SetFloat(const TValuePath& Path, double Value) = 0;
    // By the field type: a plain string, or for Date and Ssn fields the engine's encoded form of the
    // text (a date as "yyyy-mm-dd"); an empty text clears a Date or Ssn field.
    virtual bool SetString(const TValuePath& Path, const QString& Value) = 0;
    virtual bool SetBoolean(const TValuePath& Path, bool Value) = 0;
    virtual bool SetInteger(const TValuePath& Path, int32_t Value) = 0;
    // A value given as text, converted by the field type.
    virtual bool SetText(const TValuePath& Path, const QString& Value) = 0;

    // Undo to a level.
    virtual bool EngineCall27(int RootId, int UndoLevel) = 0;
    // The current undo level.
    virtual int EngineCall28(int RootId) = 0;
    // Sets (non-zero) or clears (0) the locked flag of the value.
    virtual bool SetAttribute(const TValuePath& Path, int Value) = 0;
    // Updates the root.
    virtual bool EngineCall30(int RootId) = 0;
    // Begins and ends an undo group.
    virtual bool EngineCall31(int RootId) = 0;
    virtual bool EngineCall32(int RootId) = 0;
    // The saved undo level, consumed; the current undo level when none was saved.
    virtual int EngineCall33(int RootId) = 0;
    // The common entry point: the value path of an address; false when it does not exist.
    virtual bool LocatePath(int RootId, const QString& FormId, int Instance, const QString& Page,
                            int EndlessRow, const QString& Field, const QString& Attribute,
                            TValuePath& Path) = 0;
    // Type-dependent emptiness: zero numbers, empty texts, false Booleans, failed queries.
    virtual bool IsEmptyValue(const TValuePath& Path) = 0;
    // The value is one of the two no-value markers.
    virtual bool IsUnset(const TValuePath& Path) = 0;
    // The value is the undefined marker.
    virtual bool IsNothing(const TValuePath& Path) = 0;
    // Injects the named event at the path.
    virtual bool SetValueArray(const TValuePath& Path, const QString& EventName) = 0;
    // Deletes the form instance at the path.
    virtual bool EngineCall39(const TValuePath& Path) = 0;
    // Endless groups: add a row, command 309, delete the row, command 307.
    virtual bool EngineQuery306(const TValuePath& Path) = 0;
    virtual bool EngineQuery309(const TValuePath& Path) = 0;
    virtual bool EngineQuery308(const TValuePath& Path) = 0;
    virtual bool EngineQuery307(const TValuePath& Path) = 0;
    virtual bool HasPreviousPage(const TValuePath& Path) = 0;
    virtual bool HasNextPage(const TValuePath& Path) = 0;
    // The page-button state of the active form view; both left unchanged when there is none.
    virtual void ViewCommand(bool& CanGoBack, bool& CanGoForward) = 0;
    // Without effect in every implementation; kept so that the operations stay in their order.
    virtual void Hook47() = 0;

    // The process-wide data API; nullptr while none exists.
    static TProtoDcApi* Instance();

protected:
    // Free for the implementation's use; false at creation.
    bool m_flag = false;
};

// Locates a field of a form instance through the data API: page "sid<Page>", field "F<Field>",
// the given attribute. False when there is no data API or no such value.
bool DcLocateField(int RootId, const QString& FormName, int Instance, int Page, int Field,
                   TValuePath& Path, const QString& Attribute = QStringLiteral("value"));
