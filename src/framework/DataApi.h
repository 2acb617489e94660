#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

// Value path: names one value in the forms engine. Five 32-bit numbers; the first is the root id of
// the document, the other four (form, attribute, instance, row) are assigned by the engine and are
// opaque to callers. A path whose root part is -1 names nothing.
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

// The process-wide data API through which documents read and write values of the forms engine.
// Code above the framework programs only against these operations; the forms-engine layer supplies
// the implementation. Only the operations that callers so far need are declared here.
class TProtoDcApi
{
public:
    // Creating an object makes it the process-wide data API; destroying it clears the reference.
    TProtoDcApi();
    virtual ~TProtoDcApi();
    TProtoDcApi(const TProtoDcApi&) = delete;
    TProtoDcApi& operator=(const TProtoDcApi&) = delete;

    // The value path of an attribute ("value", "RowCount") of a field ("F10") on a section ("sid1")
    // of a form instance of the document with root id RootId; false when it does not exist.
    virtual bool LocatePath(int RootId, const QString& FormName, int Instance, TValuePath& Path,
                            const QString& Attribute, const QString& Field, const QString& Section) = 0;

    // Typed reads: a value as double (0 for no number), as text (empty for none).
    virtual double GetFloat(const TValuePath& Path) = 0;
    virtual QString GetText(const TValuePath& Path) = 0;
    // A date value (the engine keeps dates in its encoded form); a null date when there is none.
    virtual QDate GetDate(const TValuePath& Path) = 0;
    // Type-dependent emptiness test.
    virtual bool IsEmptyValue(const TValuePath& Path) = 0;

    // Writes; false when the engine refuses.
    virtual bool SetFloat(const TValuePath& Path, double Value) = 0;
    virtual bool SetString(const TValuePath& Path, const QString& Value) = 0;
    virtual bool SetDate(const TValuePath& Path, const QDate& Value) = 0;

    // The process-wide data API; nullptr while none exists.
    static TProtoDcApi* Instance();
};

// Locates a field of a form instance through the data API: section "sid<Page>", field
// "F<Field>", the given attribute. False when there is no data API or no such value.
bool DcLocateField(int RootId, const QString& FormName, int Instance, int Page, int Field,
                   TValuePath& Path, const QString& Attribute = QStringLiteral("value"));
