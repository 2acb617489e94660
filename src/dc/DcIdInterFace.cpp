/*
 * Reads the export fields and sections of one selected form instance from the form's attributes.
 * One of the select methods has to succeed first, since it sets the base path under which the
 * attributes are looked up; Prepare then resolves the attribute that takes the repetitions.
 * FieldText and SectionCount write the repetitions there before they read, because the engine's
 * answer depends on them. A field's format comes from a second attribute, decoded from hexadecimal
 * text into a record.
 */
#include "dc/DcIdInterFace.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "framework/PlatForm.h"
#include "framework/TvBasic.h"
#include "dc/DcRoot.h"
#include "platform/FormatSettings.h"

#include <QStringList>

namespace {

// The compiler hands ids as short strings of at most 30 characters.
constexpr int kQfMaxIdLength = 30;
constexpr int kQfMissingAttribute = 10406;
constexpr int kQfIntegerType = 0;
constexpr int kQfAmountType = 3;
constexpr int kQfBooleanType = 4;
constexpr int kQfKindReported = 21;

// A field id without the brackets around it.
QString QfFieldName(const QString& id)
{
    // The cut comes before the brackets are removed, so a name has at most 28 characters.
    // "[Total]" gives "Total"; an id of fewer than two characters gives an empty name.
    const QString cut = id.left(kQfMaxIdLength);
    return cut.size() < 2 ? QString() : cut.mid(1, cut.size() - 2);
}

// A section id without its leading character.
QString QfSectionName(const QString& id)
{
    return id.left(kQfMaxIdLength).mid(1);
}

int QfValueType(const TValuePath& path)
{
    // The highest bit of the type byte is masked out, so 0x84 and 0x04 both count as type 4.
    return DcValueType(path) & 0x7F;
}

// Formats with the separators the interface was made with, whatever the settings are meanwhile.
class QfSeparatorScope
{
public:
    QfSeparatorScope(QChar thousands, QChar decimal) : m_saved(vn::FormatSettings::Current())
    {
        vn::FormatSettings settings = m_saved;
        settings.ThousandSeparator = thousands;
        settings.DecimalSeparator = decimal;
        vn::FormatSettings::SetCurrent(settings);
    }
    // Restoring in the destructor covers early returns and exceptions too, so the changed
    // separators cannot stay behind in the current settings.
    ~QfSeparatorScope() { vn::FormatSettings::SetCurrent(m_saved); }

private:
    vn::FormatSettings m_saved;
};

// The lowest byte comes first: 0A 01 00 00 gives 10 + 256 = 266. Each byte is made unsigned before
// the shift, so a top byte of 0x80 or more does not overflow a signed int.
std::int32_t QfLittleEndian32(const std::array<std::uint8_t, 20>& bytes, int offset)
{
    return std::int32_t(std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8
                        | std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24);
}

int QfHexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

// Bytes 1, 5 to 7 and 17 to 19 are not read. Width and Kind take four bytes each, at offsets 8 and
// 12.
TFieldFormatRecord TFieldFormatRecord::FromBytes(const std::array<std::uint8_t, 20>& bytes)
{
    TFieldFormatRecord record;
    record.DateFormat = bytes[0];
    record.KeepTrailingZeros = bytes[2] != 0;
    record.Decimals = bytes[3];
    record.MinimumDecimals = bytes[4];
    record.Width = QfLittleEndian32(bytes, 8);
    record.Kind = QfLittleEndian32(bytes, 12);
    record.Options = bytes[16];
    return record;
}

int HexToPathBytes(const QString& text, std::array<std::uint8_t, 20>& buffer)
{
    // A position past the end counts as an invalid digit, so a lone last digit ends the
    // conversion: "1A2" stores 0x1A and returns 1.
    auto digit = [&](qsizetype at) { return at < text.size() ? QfHexDigit(text[at]) : -1; };
    int count = 0;
    for (; count < int(buffer.size()); ++count) {
        const int high = digit(2 * count);
        const int low = digit(2 * count + 1);
        if (high < 0 || low < 0)
            break;
        buffer[count] = std::uint8_t(high << 4 | low);
    }
    return count;
}

TDcIdInterFace::TDcIdInterFace(bool showUnsetValues) : m_showUnsetValues(showUnsetValues) {}

// The old selection is dropped first, so a failed search leaves no form selected. The first
// instance whose attribute equals the id wins; instances without the attribute are skipped.
bool TDcIdInterFace::SelectByIdAttribute(int rootId, const QString& attribute, int id)
{
    ClearSelection();
    TProtoPlatForm* app = TProtoPlatForm::Application();
    const int root = RootIdOrNone(rootId);
    if (root == -1 || !app || !dynamic_cast<TDcRoot*>(app->FindRoot(root)))
        return false;
    std::vector<TDcFormInstance> forms;
    if (!DcListFormInstances(root, forms, false))
        return false;
    for (const TDcFormInstance& form : forms) {
        TValuePath child;
        if (DcChildPath(form.Path, attribute, child) && DcGetInteger(child) == id) {
            SetBasePath(form.Path);
            return true;
        }
    }
    return false;
}

bool TDcIdInterFace::SelectByDocumentId(int rootId, int documentId)
{
    return SelectByIdAttribute(rootId, QStringLiteral("QDocumentID"), documentId);
}

bool TDcIdInterFace::SelectByVlmId(int rootId, int id)
{
    return SelectByIdAttribute(rootId, QStringLiteral("QVLMID"), id);
}

bool TDcIdInterFace::Prepare()
{
    // Clearing first keeps the path of an earlier form from remaining when the newly selected one
    // has no such attribute. That case is no failure: the result is true either way.
    m_multPath.Clear();
    DcChildPath(BasePath(), QStringLiteral("QExportMult"), m_multPath);
    return true;
}

// Scopes with the values 2 and 5 store "[2,5]"; a null or empty list stores "[]", which also
// removes the repetitions of the previous call.
void TDcIdInterFace::SetScopes(const TSectionScopeList* scopes)
{
    QStringList repetitions;
    if (scopes)
        for (const TSectionScope& scope : *scopes)
            repetitions << QString::number(scope.Value);
    DcSetString(m_multPath, u'[' + repetitions.join(u',') + u']');
}

bool TDcIdInterFace::ExportAttribute(const QString& name, TValuePath& path) const
{
    return DcChildPath(BasePath(), QStringLiteral("QExport_") + name, path);
}

bool TDcIdInterFace::FormattedField(const QString& id, TValuePath& value, TFieldFormatRecord& format) const
{
    const QString name = QfFieldName(id);
    TValuePath formatPath;
    if (!ExportAttribute(name, value) || !ExportAttribute(name + QStringLiteral("_Data"), formatPath))
        return false;
    // The buffer starts as zeros, so a format text that is too short or breaks off leaves zeros in
    // the remaining fields.
    std::array<std::uint8_t, 20> bytes{};
    HexToPathBytes(DcFormatValueText(formatPath), bytes);
    format = TFieldFormatRecord::FromBytes(bytes);
    return true;
}

QString TDcIdInterFace::FormattedText(const TValuePath& value, const TFieldFormatRecord& format) const
{
    // This object has to live until DcFormatValue has returned, as the formatting uses the current
    // separators.
    QfSeparatorScope separators(ThousandSeparator(), DecimalSeparator());
    if (!m_showUnsetValues && DcIsUnset(value))
        return QString();
    return DcFormatValue(value, format.Width, format.KeepTrailingZeros, format.MinimumDecimals, format.Decimals,
                         format.Options, format.DateFormat);
}

std::optional<QString> TDcIdInterFace::FieldText(const TSectionScopeList* scopes, const QString& id, int)
{
    // The repetitions must be stored before any value is read, or the engine would answer for
    // those of the previous call.
    SetScopes(scopes);
    TValuePath value;
    TFieldFormatRecord format;
    if (!FormattedField(id, value, format)) {
        TvShowMsgFmt(QStringLiteral("F2198"), kQfMissingAttribute, {QfFieldName(id)});
        return std::nullopt;
    }
    // A boolean bypasses the format: true prints as "X", false as an empty text.
    if (QfValueType(value) == kQfBooleanType)
        return DcGetBool(value) ? QStringLiteral("X") : QString();
    return FormattedText(value, format);
}

std::optional<QString> TDcIdInterFace::FieldTextAt(int, const QString& id, int repetition)
{
    const TSectionScopeList scopes{TSectionScope(QString(), std::uint16_t(repetition))};
    std::optional<QString> text = FieldText(&scopes, id, 0);
    // The formatted text itself is compared, so "0.00" or "0,000" stays as it is.
    if (text && *text == QLatin1String("0,00"))
        text->clear();
    return text;
}

// Looks up the bare field name, without the "QExport_" prefix. A missing attribute or an empty
// list counts as one item.
int TDcIdInterFace::ListItemCount(const QString& id)
{
    TValuePath child;
    if (!DcChildPath(BasePath(), QfFieldName(id), child))
        return 1;
    const QString text = DcGetName(child);
    return text.isEmpty() ? 1 : int(NewSplitDuzoList(text, true, true)->size());
}

int TDcIdInterFace::FieldWidth(const QString& id)
{
    TValuePath value;
    TFieldFormatRecord format;
    return FormattedField(id, value, format) ? format.Width : 0;
}

// Accepts the two numeric types only. A boolean section is no section field, although SectionCount
// gives it a count.
bool TDcIdInterFace::IsSectionField(const QString& id)
{
    TValuePath value;
    if (!ExportAttribute(QfSectionName(id), value))
        return false;
    const int type = QfValueType(value);
    return type == kQfIntegerType || type == kQfAmountType;
}

// A numeric value is the number of repetitions itself, a boolean gives 1 or 0. Zero also covers a
// missing attribute and other types, so HasSection treats these as absent.
int TDcIdInterFace::SectionCount(const TSectionScopeList* scopes, const QString& id)
{
    SetScopes(scopes);
    TValuePath value;
    if (!ExportAttribute(QfSectionName(id), value))
        return 0;
    switch (QfValueType(value)) {
    case kQfIntegerType:
    case kQfAmountType:
        return DcGetInteger(value);
    case kQfBooleanType:
        return DcGetBool(value) ? 1 : 0;
    default:
        return 0;
    }
}

bool TDcIdInterFace::HasSection(const TSectionScopeList* scopes, const QString& id, int)
{
    return SectionCount(scopes, id) != 0;
}

bool TDcIdInterFace::DataKindIs21(const QString& id)
{
    TValuePath value;
    TFieldFormatRecord format;
    return FormattedField(id, value, format) && format.Kind == kQfKindReported;
}
