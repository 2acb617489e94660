#pragma once

#include "framework/QueryFieldInterface.h"

#include <QString>
#include <array>
#include <cstdint>

// The 20 bytes of a query field's format, stored as 40 hexadecimal digits in its "_Data" attribute.
struct TFieldFormatRecord
{
    std::uint16_t DateFormat = 0;
    bool KeepTrailingZeros = false;
    int Decimals = 0;
    int MinimumDecimals = 0;
    std::int32_t Width = 0;
    std::int32_t Kind = 0;
    int Options = 0;

    static TFieldFormatRecord FromBytes(const std::array<std::uint8_t, 20>& bytes);
};

// Converts hexadecimal digit pairs into the buffer up to the first pair that is not one; the
// number of bytes converted. Bytes after them keep what they held.
int HexToPathBytes(const QString& text, std::array<std::uint8_t, 20>& buffer);

// Answers the template compiler from a DC form of the document: for a field id x the form's
// attribute "QExport_" + x holds the value (for a section the repetition count) and
// "QExport_" + x + "_Data" its format; the repetitions being compiled go to "QExportMult", so the
// forms engine answers the values of the right repetition.
class TDcIdInterFace : public TProtoQfIdInterFace
{
public:
    // Without showUnsetValues a value that is Nothing or Undefined reads as an empty text.
    explicit TDcIdInterFace(bool showUnsetValues);

    bool SelectByDocumentId(int rootId, int documentId) override;
    bool SelectByVlmId(int rootId, int id) override;
    bool Prepare() override;
    void Finish() override {}
    // Message 10406 (source "F2198") when either attribute is missing.
    std::optional<QString> FieldText(const TSectionScopeList* scopes, const QString& id, int unused) override;
    // As FieldText in one repetition; a zero amount "0,00" reads as empty.
    std::optional<QString> FieldTextAt(int unused, const QString& id, int repetition) override;
    int ListItemCount(const QString& id) override;
    int FieldWidth(const QString& id) override;
    bool IsSectionField(const QString& id) override;
    int SectionCount(const TSectionScopeList* scopes, const QString& id) override;
    bool HasSection(const TSectionScopeList* scopes, const QString& id, int unused) override;
    bool DataKindIs21(const QString& id) override;

    // Stores "[" + the repetitions of the scopes, separated by "," + "]" in "QExportMult".
    void SetScopes(const TSectionScopeList* scopes);
    bool ShowUnsetValues() const { return m_showUnsetValues; }

private:
    bool SelectByIdAttribute(int rootId, const QString& attribute, int id);
    // The form's attribute below the selected form; false when it does not exist.
    bool ExportAttribute(const QString& name, TValuePath& path) const;
    // Both attributes of a bracketed id and its format; false when either is missing.
    bool FormattedField(const QString& id, TValuePath& value, TFieldFormatRecord& format) const;
    QString FormattedText(const TValuePath& value, const TFieldFormatRecord& format) const;

    bool m_showUnsetValues;
    TValuePath m_multPath;
};
