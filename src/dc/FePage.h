#pragma once

#include "framework/ProtoForm.h"
#include "framework/legacy/LegacyField.h"
#include "dc/RawRecords.h"
#include "framework/legacy/ProtoDocument.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class TField;
class TListFieldCollection;

// Page flag of a page that neighbour-page navigation passes over.
constexpr std::uint8_t kPageFlagSkipped = 8;

// One page of a framework form (named apart from the report engine's page class): the field objects built from the page's field definitions in the
// form package, its endless (multi-row) field groups, a current field, field lookup by field
// reference and the page's part of a stored form record.
class TFePage : public TProtoDocument, public TProtoPage
{
public:
    // Fails (nullptr, message 10091 "F1364") when the field definitions cannot be read.
    static std::unique_ptr<TFePage> Create(int rootId, int instance, const TRawPageRecord& record);
    ~TFePage() override;

    QByteArray PageRecord() const override { return m_record.Bytes(); }
    const TRawPageRecord& RawRecord() const { return m_record; }
    std::uint8_t PageNumber() const { return m_record.PageNumber(); }
    int Instance() const { return m_instance; }
    int RootId() const override { return m_rootId; }
    // The first field of the reference's number, its row (high word - 1) selected; a miss is
    // reported (message 10092, "F1356" without a row, "F1357" with rows 1-255).
    TField* FindField(std::uint32_t fieldRef) override;
    // The same without a message.
    bool HasField(std::uint32_t fieldRef) override;
    TListCollection* EndlessCollections() override { return m_endless.get(); }
    std::uint32_t CurrentField() const override { return m_currentField; }
    std::uint32_t PreviousField() const { return m_previousField; }
    QChar CurrentFieldType() const { return m_currentType; }
    bool IsSkipped() const override { return (m_flags & kPageFlagSkipped) != 0; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    bool HasEndlessGroups() const { return m_hasEndless; }
    // What the form view asks of the page.
    std::uint8_t PageNo() const override { return PageNumber(); }
    QString Name() const override { return m_record.PageName(); }
    int FocusedFieldNo() const override { return int(m_currentField & 0xFFFF); }
    bool IsHidden() const override { return m_record.Visibility() == 2; }
    // The fields in definition order.
    std::vector<TField*> Fields() const;

    void SetCurrentField(std::uint32_t fieldRef);
    void SetFieldNumber(std::uint32_t fieldRef, double value);
    // The value of a number field; 0 for any other.
    double GetFieldNumber(std::uint32_t fieldRef);
    // Every field but the excluded one (on this page number) shows its value again.
    void RefreshExcept(int pageNumber, int fieldNumber);
    // Number fields are set again through the current module (rounding and links apply), the
    // endless groups refreshed; then notification 5173.
    void Recalculate();

    // Page number, current field, the value records of the fields, 0 and the end-of-page byte.
    void WritePage(QIODevice& stream);
    // The value records of the page up to the end id, then the end-of-page byte.
    void ReadPageFields(QIODevice& stream, int seVer);

private:
    TFePage(int rootId, int instance, const TRawPageRecord& record);
    bool ReadDefinitions();
    TField* FieldOfNumber(int number) const;

    int m_rootId;
    int m_instance;
    TRawPageRecord m_record;
    std::uint8_t m_flags = 0;
    std::uint32_t m_currentField = 0;
    QChar m_currentType;
    std::uint32_t m_previousField = 0;
    std::uint32_t m_lastSearched = 0;
    int m_excludedField = 0;
    bool m_hasEndless = false;
    std::unique_ptr<TListCollection> m_endless;
    std::vector<std::unique_ptr<TField>> m_fields;
};

// The endless groups of the form package, per module letter and page number.
// Row x 65536: the high word of a field reference.
std::uint32_t RowToFieldRef(int row);
int EndlessGroupCount(QChar letter, int page);
// The field numbers of group 1, 2, ... of the page; empty when there is no such group.
std::vector<int> EndlessGroupFields(QChar letter, int page, int group);
int EndlessGroupFieldCount(QChar letter, int page, int group);
// The group's row value; 0 when there is no such group.
int EndlessGroupRows(const QString& pageName, int group);
