#pragma once

#include "framework/legacy/LegacyDate.h"
#include "framework/legacy/ProtoDataContainer.h"

#include <QIODevice>
#include <functional>
#include <optional>

class TLegacyWriter;
class TListFieldCollection;

// Virtual source of a list field: the value of a cell (field number, row counted from 1, the
// most bytes wanted), and the number of rows.
using TListRowReader = std::function<QByteArray(int fieldNumber, int row, int maxSize)>;
using TListRowCounter = std::function<int(int fieldNumber)>;

// Type codes of value records.
constexpr std::uint8_t kRecordText = 128;
constexpr std::uint8_t kRecordLargeText = 1;
constexpr std::uint8_t kRecordReal = 64;
constexpr std::uint8_t kRecordToggle = 4;
constexpr std::uint8_t kRecordDate = 3;
constexpr std::uint8_t kRecordButton = 2;

// One field of a page of an older form: its identity, display attributes and value, and how it
// meets the files: its definition from a form definition, its value as a value record of a
// single-file document, and a sample value derived from its number.
class TField : public TProtoDataContainer
{
public:
    // Creation id: field number in bits 0-15, tag in bits 16-23, block number in bits 24-31.
    explicit TField(std::uint32_t creationId);

    int Number() const { return m_number; }
    int Size() const { return m_size; }
    int BlockNumber() const { return m_blockNumber; }

    int Tag() const override { return m_tag; }
    int CurrentRow() const override { return 0; }
    void SetCurrentRow(int) override {}
    int RowCount() const override { return 0; }
    void SetAttribute(int attribute, bool value) override;
    bool GetAttribute(int attribute) const override;
    int AddRow() override { return 0; }
    int InsertRow() override { return 0; }
    int DeleteRow() override { return 0; }
    void ClearRows() override {}
    int MaxRows() const override { return 0; }

    virtual void FillSampleValue() {}
    // Reads the attribute byte and the data of a value record whose id and type code were read.
    virtual void ReadValue(QIODevice& stream, int version);
    // Writes the value record(s) of the field with its own number.
    virtual void WriteValue(TLegacyWriter& writer);
    virtual bool HoldsValue() const { return true; }
    virtual void ReadDefinition(QIODevice& reader) = 0;
    virtual QChar TypeLetter() const = 0;
    virtual bool ShowsZero() const { return false; }
    virtual QByteArray GetDefault() const = 0;
    virtual QString DisplayText() const = 0;
    virtual void SetVirtualSource(const TListRowReader&, const TListRowCounter&) {}
    bool IsInBlock() const { return m_blockNumber != 0; }
    // The attribute byte of value records: bit 0 show zero, 1 unlocked, 2 visible, 3 overridden,
    // 4 transfer on.
    std::uint8_t GetFlags() const;
    void SetFlags(std::uint8_t flags);
    virtual void ResetToDefault() {}

    // The type code of the field's value records; 0 for a field that writes none.
    virtual std::uint8_t RecordType() const = 0;
    // A value as the field keeps it (numbers are rounded without the decimal attribute).
    virtual QByteArray StoredForm(const QByteArray& data) const { return data; }

protected:
    // One value record with that id: the type code, the attribute byte and the data.
    void WriteRecord(TLegacyWriter& writer, std::uint32_t id);
    // The data of a record from the value in its stored form (GetData).
    virtual void WriteRecordData(TLegacyWriter&) {}
    // The data of a record, handed to SetData.
    virtual QByteArray ReadRecordData(QIODevice& stream, int version) = 0;
    // Locked input, unlocked and visible: the closing bytes of most definitions.
    void ReadAccessFlags(QIODevice& reader);

    std::uint16_t m_size = 0;
    bool m_lockedInput = false;
    bool m_unlocked = true;
    bool m_visible = true;
    bool m_isTarget = false;
    bool m_overridden = false;
    bool m_showZero = true;
    bool m_decimal = false;
    bool m_forceDecimals = false;
    bool m_showNegative = true;
    bool m_noThousandsSpace = false;
    bool m_transferable = false;
    bool m_transferOn = false;

private:
    std::uint16_t m_number;
    std::uint8_t m_tag;
    std::uint8_t m_blockNumber;
};

// A text of at most 255 characters; stored form: a short string (length byte and Windows-1252
// bytes).
class TTextField : public TField
{
public:
    explicit TTextField(std::uint32_t creationId) : TField(creationId) {}

    // The value, read through GetData so that list columns answer their current cell.
    QString Value() const { return DecodeStored(GetData()); }
    void SetValue(const QString& value) { SetData(EncodeStored(value)); }

    void SetData(const QByteArray& data) override;
    QByteArray GetData() const override;
    int DataSize() const override { return int(GetData().size()); }
    bool IsEmpty() const override;
    QString GetText() const override { return DisplayText(); }
    void FillSampleValue() override;
    void ReadDefinition(QIODevice& reader) override;
    QChar TypeLetter() const override { return u'X'; }
    QByteArray GetDefault() const override;
    QString DisplayText() const override { return Value(); }
    void ResetToDefault() override { SetValue(m_default); }
    std::uint8_t RecordType() const override { return kRecordText; }

protected:
    virtual QString DecodeStored(const QByteArray& data) const;
    virtual QByteArray EncodeStored(const QString& text) const;
    void WriteRecordData(TLegacyWriter& writer) override;
    QByteArray ReadRecordData(QIODevice& stream, int version) override;

    QString m_value;
    QString m_default;
};

// A text of any length; stored form: the Windows-1252 bytes and a terminating 0.
class TLargeTextField : public TTextField
{
public:
    explicit TLargeTextField(std::uint32_t creationId) : TTextField(creationId) {}

    bool IsEmpty() const override { return Value().isEmpty(); }
    void FillSampleValue() override;
    void ReadDefinition(QIODevice& reader) override;
    QChar TypeLetter() const override { return u'M'; }
    QByteArray GetDefault() const override { return QByteArray(1, '\0'); }
    void ResetToDefault() override { m_value.clear(); }
    std::uint8_t RecordType() const override { return kRecordLargeText; }

protected:
    QString DecodeStored(const QByteArray& data) const override;
    QByteArray EncodeStored(const QString& text) const override;
    void WriteRecordData(TLegacyWriter& writer) override;
    QByteArray ReadRecordData(QIODevice& stream, int version) override;
};

// A number with its display rules.
class TNumField : public TField
{
public:
    explicit TNumField(std::uint32_t creationId) : TField(creationId) {}

    int DisplayWidth() const { return m_displayWidth; }
    // The first record of the field's link group in the target table; 0 for none.
    int LinkIndex() const { return m_definitionValue; }
    QChar TypeLetter() const override { return u'9'; }
    bool ShowsZero() const override { return GetAttribute(1); }

protected:
    std::uint16_t m_definitionValue = 0;
    std::uint16_t m_displayWidth = 0;
};

// A number kept as a double (stored form: 8 bytes); whole unless the decimal attribute is set.
class TRealField : public TNumField
{
public:
    explicit TRealField(std::uint32_t creationId) : TNumField(creationId) {}

    double Value() const;
    // Rounded to a whole number, halves to even, without the decimal attribute.
    void SetValue(double value);

    void SetData(const QByteArray& data) override;
    QByteArray GetData() const override;
    QByteArray StoredForm(const QByteArray& data) const override;
    int DataSize() const override { return 8; }
    bool IsEmpty() const override;
    QString GetText() const override { return DisplayText(); }
    void FillSampleValue() override;
    void ReadDefinition(QIODevice& reader) override;
    QByteArray GetDefault() const override;
    QString DisplayText() const override;
    void ResetToDefault() override { SetValue(m_default); }
    std::uint8_t RecordType() const override { return kRecordReal; }

protected:
    void WriteRecordData(TLegacyWriter& writer) override;
    QByteArray ReadRecordData(QIODevice& stream, int version) override;

    double m_value = 0;
    double m_default = 0;
};

// On or off (stored form: one byte, 1 on); attribute 0 is the value.
class TToggleField : public TField
{
public:
    explicit TToggleField(std::uint32_t creationId) : TField(creationId) {}

    bool Value() const;
    void SetValue(bool on);
    void SetTexts(const std::optional<QString>& onText, const std::optional<QString>& offText);

    void SetData(const QByteArray& data) override;
    QByteArray GetData() const override;
    int DataSize() const override { return 1; }
    void SetAttribute(int attribute, bool value) override;
    bool GetAttribute(int attribute) const override;
    bool IsEmpty() const override { return !Value(); }
    QString GetText() const override { return DisplayText(); }
    void FillSampleValue() override { SetValue(true); }
    void ReadDefinition(QIODevice& reader) override;
    QChar TypeLetter() const override { return u'T'; }
    QByteArray GetDefault() const override { return QByteArray(1, char(m_default)); }
    QString DisplayText() const override;
    void ResetToDefault() override { SetData(GetDefault()); }
    std::uint8_t RecordType() const override { return kRecordToggle; }

protected:
    void WriteRecordData(TLegacyWriter& writer) override;
    QByteArray ReadRecordData(QIODevice& stream, int version) override;

    std::uint8_t m_value = 0;
    std::uint8_t m_default = 0;
    std::optional<QString> m_onText;
    std::optional<QString> m_offText;
};

// A button: it holds no value and writes no record.
class TBtnField : public TField
{
public:
    explicit TBtnField(std::uint32_t creationId) : TField(creationId) {}

    void SetData(const QByteArray&) override {}
    QByteArray GetData() const override { return QByteArray(); }
    int DataSize() const override { return m_size; }
    bool IsEmpty() const override { return false; }
    QString GetText() const override { return QString(); }
    void WriteValue(TLegacyWriter&) override {}
    bool HoldsValue() const override { return false; }
    void ReadDefinition(QIODevice& reader) override;
    QChar TypeLetter() const override { return u'B'; }
    QByteArray GetDefault() const override { return QByteArray(); }
    QString DisplayText() const override { return QString(); }
    std::uint8_t RecordType() const override { return kRecordButton; }

protected:
    QByteArray ReadRecordData(QIODevice&, int) override { return QByteArray(); }
};

// A date (stored form: year, month and day as 16-bit numbers; all zero for no date).
class TDateField : public TField
{
public:
    explicit TDateField(std::uint32_t creationId) : TField(creationId) {}

    TLegacyDate Value() const { return TLegacyDate::FromStored(GetData()); }

    void SetData(const QByteArray& data) override;
    QByteArray GetData() const override { return m_value.ToStored(); }
    int DataSize() const override { return TLegacyDate::kStoredSize; }
    bool IsEmpty() const override;
    QString GetText() const override { return DisplayText(); }
    void FillSampleValue() override;
    void ReadDefinition(QIODevice& reader) override;
    QChar TypeLetter() const override { return u'D'; }
    QByteArray GetDefault() const override { return m_default.ToStored(); }
    QString DisplayText() const override;
    void ResetToDefault() override { SetData(GetDefault()); }
    std::uint8_t RecordType() const override { return kRecordDate; }

protected:
    void WriteRecordData(TLegacyWriter& writer) override;
    QByteArray ReadRecordData(QIODevice& stream, int version) override;

    TLegacyDate m_value;
    TLegacyDate m_default;
};

// The display text of a number (w = 0: no width limit): decimals only with the decimal attribute
// (at most 5, at least 2 with force decimals), cut to the width, "?" or message 10262 when the
// whole number does not fit, groups of three digits split by blanks.
QString LegacyNumberText(double value, bool decimal, bool forceDecimals, int width, bool showZero,
                         bool noThousandsSpace);
