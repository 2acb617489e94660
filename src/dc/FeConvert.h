#pragma once

#include "framework/legacy/LegacyDate.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// What the form-data converter asks of the older framework's form modules. Unless said otherwise
// an operation works on the current module of the current document; page is a page number, ref a
// field reference (the row in its upper 16 bits).
class TProtoFeConvert
{
public:
    virtual ~TProtoFeConvert() = default;
    // Adds (base + the high word of rows) rows to ref; kind 3 for row 0 of an endless field,
    // kind 4 for a row of a field that is not endless (flags cleared then); else both unchanged.
    virtual void AdjustFieldRef(int page, int instance, int& kind, int& flags, int base, std::uint32_t rows,
                                std::uint32_t& ref) = 0;
    virtual bool HasField(int page, int instance, std::uint32_t ref) = 0;
    virtual bool IsEndless(int page, int instance, std::uint32_t ref) = 0;
    // 0 created or present, else refused.
    virtual int EnsureForm(const QString& formId, int instance, int kind) = 0;
    virtual bool IsText(int page, int instance, std::uint32_t ref) = 0;
    virtual bool IsMemo(int page, int instance, std::uint32_t ref) = 0;
    virtual bool IsNumber(int page, int instance, std::uint32_t ref) = 0;
    virtual bool IsToggle(int page, int instance, std::uint32_t ref) = 0;
    virtual bool IsDate(int page, int instance, std::uint32_t ref) = 0;
    virtual bool HasFlag200(int page, int instance, std::uint32_t ref) = 0;
    virtual QString GetText(int page, int instance, std::uint32_t ref) = 0;
    virtual void SetText(int page, int instance, std::uint32_t ref, const QString& text) = 0;
    virtual int MemoLength(int page, int instance, std::uint32_t ref) = 0;
    virtual QByteArray GetMemo(int page, int instance, std::uint32_t ref, int size) = 0;
    virtual QString GetMemoText(int page, int instance, std::uint32_t ref) = 0;
    virtual void SetMemo(int page, int instance, std::uint32_t ref, const QByteArray& text) = 0;
    virtual void SetMemoText(int page, int instance, std::uint32_t ref, const QString& text) = 0;
    virtual bool IsEmpty(int page, int instance, std::uint32_t ref) = 0;
    virtual bool HasValue(int page, int instance, std::uint32_t ref) = 0;
    virtual void AddToNumber(int page, int instance, std::uint32_t ref, double x) = 0;
    virtual void SetNumber(int page, int instance, std::uint32_t ref, double x) = 0;
    virtual QString GetFieldText(int page, int instance, std::uint32_t ref) = 0;
    virtual void SetToggle(int page, int instance, std::uint32_t ref, bool value) = 0;
    virtual void SetDate(int page, int instance, std::uint32_t ref, const TLegacyDate& date) = 0;
    virtual void NotifyRowDelete(int page, int instance, std::uint32_t ref) = 0;
    // The current module of the root marked modified, when it has one.
    virtual void MarkModuleModified(int rootId) = 0;
    virtual void SetShownNumberIn(int rootId, QChar letter, int page, int value, int instance) = 0;
    virtual void SetFormFlagsOf(int rootId, const QString& formId, int instance, std::uint8_t value) = 0;
    // Checks the selected field and unchecks the others of the 32-byte field set.
    virtual void SetToggleGroup(int page, int instance, std::uint32_t selected, const QByteArray& fieldSet) = 0;
    virtual void SetFieldFlag1(int page, int instance, std::uint32_t ref, bool value) = 0;
    // Makes the root and its module of the letter current; false when there is none.
    virtual bool SelectModule(int rootId, QChar letter) = 0;
};

// The framework's answer: each operation is the field procedure of the same meaning.
class TFeConvert : public TProtoFeConvert
{
public:
    void AdjustFieldRef(int page, int instance, int& kind, int& flags, int base, std::uint32_t rows,
                        std::uint32_t& ref) override;
    bool HasField(int page, int instance, std::uint32_t ref) override;
    bool IsEndless(int page, int instance, std::uint32_t ref) override;
    int EnsureForm(const QString& formId, int instance, int kind) override;
    bool IsText(int page, int instance, std::uint32_t ref) override;
    bool IsMemo(int page, int instance, std::uint32_t ref) override;
    bool IsNumber(int page, int instance, std::uint32_t ref) override;
    bool IsToggle(int page, int instance, std::uint32_t ref) override;
    bool IsDate(int page, int instance, std::uint32_t ref) override;
    bool HasFlag200(int page, int instance, std::uint32_t ref) override;
    QString GetText(int page, int instance, std::uint32_t ref) override;
    void SetText(int page, int instance, std::uint32_t ref, const QString& text) override;
    int MemoLength(int page, int instance, std::uint32_t ref) override;
    QByteArray GetMemo(int page, int instance, std::uint32_t ref, int size) override;
    QString GetMemoText(int page, int instance, std::uint32_t ref) override;
    void SetMemo(int page, int instance, std::uint32_t ref, const QByteArray& text) override;
    void SetMemoText(int page, int instance, std::uint32_t ref, const QString& text) override;
    bool IsEmpty(int page, int instance, std::uint32_t ref) override;
    bool HasValue(int page, int instance, std::uint32_t ref) override;
    void AddToNumber(int page, int instance, std::uint32_t ref, double x) override;
    void SetNumber(int page, int instance, std::uint32_t ref, double x) override;
    QString GetFieldText(int page, int instance, std::uint32_t ref) override;
    void SetToggle(int page, int instance, std::uint32_t ref, bool value) override;
    void SetDate(int page, int instance, std::uint32_t ref, const TLegacyDate& date) override;
    void NotifyRowDelete(int page, int instance, std::uint32_t ref) override;
    void MarkModuleModified(int rootId) override;
    void SetShownNumberIn(int rootId, QChar letter, int page, int value, int instance) override;
    void SetFormFlagsOf(int rootId, const QString& formId, int instance, std::uint8_t value) override;
    void SetToggleGroup(int page, int instance, std::uint32_t selected, const QByteArray& fieldSet) override;
    void SetFieldFlag1(int page, int instance, std::uint32_t ref, bool value) override;
    bool SelectModule(int rootId, QChar letter) override;
};

// The one instance the Fe application layer creates at start; nullptr before.
TProtoFeConvert* FeConvert();
void SetFeConvert(TProtoFeConvert* convert);
