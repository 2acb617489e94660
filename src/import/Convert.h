#pragma once

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "System/Base/ZolGlobal.h"
#include "dc/FeLegacyConversion.h"
#include "import/ConvTable.h"

#include <QString>
#include <cstdint>
#include <memory>

class TFieldNoteCnv;
class TLocalFldStack;
class TPostCNVEventList;
class TProtoFeConvert;

// One value of an engine form instance as the converter names it; the form id without "B".
struct TConvTarget
{
    int Root = -1;
    QString FormId;
    int Instance = -1;
    int Page = -1;      // -1 or 0: no page
    int Row = -1;       // -1: none
    int Field = -1;     // -1: none
    int EngineFieldId = -1;  // above 0: the value node of that number in the instance
    QString Attribute = QStringLiteral("value");

    // The storage path the engine core writes a converted value to.
    TStoragePathObj StoragePath() const;
    QString Text() const;
};

// The forms-engine operations the converter uses. The default goes to the engine connection;
// tests put a small double in its place.
class IConvEngine
{
public:
    virtual ~IConvEngine() = default;
    virtual void BeginConversion(int root) = 0;
    virtual void EndConversion(int root) = 0;
    virtual void SetConversionRunning(bool on) = 0;
    // The core creates forms of partial data read from another file (state flag 8).
    virtual bool ReadingPartialData() = 0;
    // The renumbered instance goes to the connection; flag 8 is cleared.
    virtual void TakeRenumberedInstance(int instance) = 0;
    virtual bool KnowsForm(const QString& formId) = 0;
    virtual bool IsEngineForm(const QString& formId) = 0;
    virtual bool InstanceExists(int root, const QString& formId, int instance) = 0;
    // Finds or creates the instance; false when it cannot be had.
    virtual bool EnsureInstance(int root, const QString& formId, int instance) = 0;
    virtual int FreeInstanceNo(int root, const QString& formId) = 0;
    // -1 when the target names nothing.
    virtual int FieldType(const TConvTarget& target) = 0;
    // The stored value; false when it cannot be read.
    virtual bool ReadValue(const TConvTarget& target, TBinParamObj& value) = 0;
    virtual bool WriteValue(const TConvTarget& target, const TBinParamObj& value) = 0;
    virtual void InjectEvent(const TConvTarget& target, const QString& name, const QString& argument) = 0;
    // The binary path of a target (for a target given by engine field id).
    virtual bool BinPath(const TConvTarget& target, TBinPathObj& path) = 0;
};

IConvEngine& DefaultConvEngine();

// Reads a number text as the converter does: blanks gone, thousand separators dropped and another
// decimal separator taken for "."; an empty text is 0. False (error kind 5) for other characters.
bool ReadConvNumber(const QString& text, double& value);

// Answers the document's data version against the minimum version (DoConvert): four-character
// versions are of the 1900s.
bool ConvDataVersionAccepted(const QString& dataVersion, const QString& minimumVersion);

// Moves the form data of an older document to where the current form definitions expect them.
class TConvert : public TProtoConvert, public IDcConversionAnswer, public IFeLegacyConversion
{
public:
    // Raises when the conversion table cannot be read.
    TConvert(const QString& documentVersion, bool passVersion, const QString& rootId, const QString& tablePath,
             const QString& minimumVersion);
    ~TConvert() override;

    virtual void ReportError(int kind, QChar moduleLetter, int field, int instance, int page, const QString& formId);
    virtual void HandleStackEntry(const struct TFldStackEntry& entry);
    virtual void NewPeriodFromEndDate(const QString& text, QString& from, bool kFlag, QString& to);
    virtual void ApplyInstanceSettings(const QString& formId, QChar moduleLetter, bool isEngineForm,
                                       const TConvTarget& path, int instance, int page);
    virtual bool SkipLegacyValue(int type, std::uint8_t valueFlags, double number);
    virtual bool ValidateLegacyValue(TConvLookup& rec);
    virtual bool LegacySpecialCode(QChar moduleLetter, int page, const TConvTarget& path, bool& postEval,
                                   const QString& text, int code, int field, int instance);
    virtual int PassEngineAttribute(TBinMsgArgObj& message, const TStoragePathObj& record);
    virtual int ConvertEngineValue(const TStoragePathObj& record, TBinMsgArgObj& message, bool isValueList);
    virtual bool ValidateEngineValue(TConvLookup& rec);
    virtual bool EngineSpecialCode(int rootId, const QString& formId, bool& postEval, bool& valid,
                                   TBinParamObj& parameter, int code, const TConvTarget& path, int field, int page,
                                   int instance);
    virtual bool MapUnlistedEngineField(TConvLookup& rec);
    void FinishConversion() override;
    bool BeginLegacyInstance(const QString& formId, int instance, int enclosureNumber, std::uint8_t flag) override;
    void ConvertLegacyValue(QChar module, const QString& formId, const QString& text, double number,
                            std::uint8_t valueFlags, int type, std::uint32_t field, int instance, std::int32_t pageKey,
                            std::uint8_t page) override;
    bool HandleEngineNotification(int kind, TBinMsgArgObj& message) override;

    const QString& DocumentVersion() const { return m_documentVersion; }
    const QString& RootId() const { return m_rootId; }
    const TConvTable& Table() const { return m_table; }
    TLocalFldStack& Stack() { return *m_stack; }
    TFieldNoteCnv& FieldNotes() { return *m_fieldNotes; }
    TPostCNVEventList& PostEvents() { return *m_postEvents; }
    int RenumberedInstance() const { return m_renumberedInstance; }

    // The engine and module sides; tests give their own.
    static void SetEngine(IConvEngine* engine);
    static IConvEngine& Engine();
    static void SetModules(TProtoFeConvert* modules);
    static TProtoFeConvert* Modules();

protected:
    // Makes the field-note converter; replaceable.
    virtual std::unique_ptr<TFieldNoteCnv> NewFieldNoteCnv(const QString& rootId, bool breakFlag);
    // Error kind 6 shows here; the value becomes 0.
    int ToInteger(double value, const TConvTarget& target);

private:
    friend class TConvEngineValue;
    bool AnswerDoConvert(TBinMsgArgObj& message);
    int AnswerCreateForm(TBinMsgArgObj& message);
    int FormCreationRule(const QString& formId, int page, int& instance);
    void Log(const QString& text) const;
    void SetPeriod(const TConvTarget& target, const TConvLookup& rec, const QString& text);
    void StoreLegacyEngineValue(const TConvTarget& target, const TConvLookup& rec, const QString& text, int type);
    void StoreLegacyModuleValue(int page, int instance, std::uint32_t field, const TConvLookup& rec,
                                const QString& text, int type);

    QString m_minimumVersion;
    QString m_documentVersion;
    QString m_rootId;
    bool m_passVersion = false;
    std::unique_ptr<TLocalFldStack> m_stack;
    TConvTable m_table;
    std::unique_ptr<TPostCNVEventList> m_postEvents;
    std::unique_ptr<TFieldNoteCnv> m_fieldNotes;
    int m_pendingEnclosure = 0;
    std::uint8_t m_pendingFlag = 0;
    int m_renumberedInstance = 0;
    bool m_logOn = false;
    bool m_began = false;
};
