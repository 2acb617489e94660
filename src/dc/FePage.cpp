/*
 * Turns a page record and its definition stream into live field objects, then serves lookups,
 * refreshes and stored values from them. Creation reads the definitions in order, tying fields of
 * an endless group to that group's collection and giving each its column. Afterwards a 32-bit
 * field reference drives the lookups: the low word is the field number, the high word a 1-based
 * row, with 0 meaning no row. Looking up a reference with a row also moves the field's current
 * row, so lookups change state. Recalculation goes through the current module, while saving and
 * loading pass the same fields to the legacy record functions.
 */
#include "dc/FePage.h"

#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/TvBasic.h"
#include "dc/FeModule.h"
#include "framework/legacy/LegacyStream.h"
#include "framework/legacy/ListField.h"

#include <QBuffer>

namespace {

constexpr int kMsgPageFailed = 10091;
constexpr int kMsgFieldMissing = 10092;
constexpr std::uint8_t kEndOfPage = 0xFE;

const TDuzoEndlessData* FePageEndlessGroup(QChar letter, int page, int group)
{
    return GetDuzoPackageData().FindEndless(std::uint8_t(ModuleNumberOfLetter(letter)), std::uint8_t(page),
                                            std::uint8_t(group));
}

// The field object of a definition's kind code; nullptr for a code no field class takes.
std::unique_ptr<TField> FePageMakeField(std::uint32_t id, int kind, TListFieldCollection* group, int column)
{
    switch (kind) {
    case 3: case 4: case 22: case 23:
        return group ? std::unique_ptr<TField>(new TBtnListfield(id, column, group)) : std::make_unique<TBtnField>(id);
    case 8: case 9: case 10: case 14: case 15:
        return group ? std::unique_ptr<TField>(new TRealListfield(id, column, group)) : std::make_unique<TRealField>(id);
    case 11:
        return group ? std::unique_ptr<TField>(new TDateListfield(id, column, group)) : std::make_unique<TDateField>(id);
    case 12: case 16: case 17:
        return group ? std::unique_ptr<TField>(new TTextListfield(id, column, group)) : std::make_unique<TTextField>(id);
    case 21:
        return std::make_unique<TLargeTextField>(id);
    case 24:
        return group ? std::unique_ptr<TField>(new TToggleListfield(id, column, group))
                     : std::make_unique<TToggleField>(id);
    default:
        return nullptr;
    }
}

} // namespace

std::uint32_t RowToFieldRef(int row)
{
    return std::uint32_t(row) << 16;
}

// Groups are numbered from 1 without gaps: the count stops at the first number that is not found,
// so a group behind a gap would not be seen.
int EndlessGroupCount(QChar letter, int page)
{
    int count = 0;
    while (FePageEndlessGroup(letter, page, count + 1))
        ++count;
    return count;
}

std::vector<int> EndlessGroupFields(QChar letter, int page, int group)
{
    std::vector<int> fields;
    if (const TDuzoEndlessData* data = FePageEndlessGroup(letter, page, group))
        fields.assign(data->Fields.begin(), data->Fields.end());
    return fields;
}

int EndlessGroupFieldCount(QChar letter, int page, int group)
{
    const TDuzoEndlessData* data = FePageEndlessGroup(letter, page, group);
    return data ? data->ColumnCount() : 0;
}

// Takes module and page number from the page's own record, so the caller needs only the name; an
// unknown page also gives 0.
int EndlessGroupRows(const QString& pageName, int group)
{
    TRawPageRecord record;
    if (!GetRawPageRecord(pageName, record))
        return 0;
    const TDuzoEndlessData* data =
        GetDuzoPackageData().FindEndless(record.ModuleNumber(), record.PageNumber(), std::uint8_t(group));
    return data ? data->GroupValue : 0;
}

// The base is given a size of at least 1, even for a page without fields.
TFePage::TFePage(int rootId, int instance, const TRawPageRecord& record)
    : TProtoDocument(std::max<int>(record.FieldCount(), 1), 0), m_rootId(rootId), m_instance(instance),
      m_record(record)
{
}

TFePage::~TFePage() = default;

std::unique_ptr<TFePage> TFePage::Create(int rootId, int instance, const TRawPageRecord& record)
{
    std::unique_ptr<TFePage> page(new TFePage(rootId, instance, record));
    // Must be set before ReadDefinitions, which builds the group collections only when this flag
    // is true.
    page->m_hasEndless = EndlessGroupCount(ModuleLetterOfNumber(record.ModuleNumber()), record.PageNumber()) > 0;
    // A page with no fields skips the read and is still valid; on failure the half-built page is
    // destroyed with its unique_ptr.
    if (record.FieldCount() > 0 && !page->ReadDefinitions()) {
        TvShowMsg(QStringLiteral("F1364"), kMsgPageFailed);
        return nullptr;
    }
    return page;
}

bool TFePage::ReadDefinitions()
{
    const std::unique_ptr<QBuffer> stream =
        GetDuzoPackageData().GetFieldStream(TvRemoveSpaces(m_record.PageName()));
    const QChar letter = ModuleLetterOfNumber(m_record.ModuleNumber());
    std::vector<int> columnsRead;
    if (m_hasEndless) {
        m_endless = std::make_unique<TListCollection>(10, 10);
        const int groups = EndlessGroupCount(letter, m_record.PageNumber());
        // Group n is stored at index n - 1. The lookup needs no null test because
        // EndlessGroupCount has just found each number from 1 to groups.
        for (int group = 1; group <= groups; ++group) {
            const TDuzoEndlessData* data = FePageEndlessGroup(letter, m_record.PageNumber(), group);
            m_endless->Add(new TListFieldCollection(std::vector<int>(data->Fields.begin(), data->Fields.end()),
                                                    data->GroupValue));
        }
        columnsRead.assign(size_t(groups), 0);
    }
    try {
        // The stream starts with a length byte and that many bytes; they are read only to reach
        // the first definition.
        ReadLegacyBytes(*stream, ReadLegacyByte(*stream));
        for (int n = 0; n < m_record.FieldCount(); ++n) {
            if (stream->bytesAvailable() < 4)
                return false;
            // Four little-endian bytes form the id, and the upper two also choose the class. For
            // example 0C 00 08 02 gives id 0x0208000C, kind 8 and group 2, hence a TRealListfield
            // in the second collection.
            const QByteArray head = stream->read(4);
            const std::uint32_t id = std::uint8_t(head[0]) | std::uint8_t(head[1]) << 8 |
                                     std::uint32_t(std::uint8_t(head[2])) << 16 |
                                     std::uint32_t(std::uint8_t(head[3])) << 24;
            const int group = std::uint8_t(head[3]);
            TListFieldCollection* collection = nullptr;
            int column = 0;
            // A group number beyond the known groups is not an error: the field becomes a plain
            // one.
            if (group > 0 && m_endless && group <= m_endless->Count()) {
                collection = static_cast<TListFieldCollection*>(m_endless->At(group - 1));
                // Columns follow the order of definitions within a group: its first field gets 0,
                // the next 1, whatever fields of other groups lie between.
                column = columnsRead[size_t(group - 1)]++;
            }
            std::unique_ptr<TField> field = FePageMakeField(id, std::uint8_t(head[2]), collection, column);
            // An unknown kind ends the whole read, since only a field object's ReadDefinition
            // moves the stream on to the next id.
            if (!field)
                return false;
            field->ReadDefinition(*stream);
            m_fields.push_back(std::move(field));
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The pointers stay owned by the page and must not outlive it.
std::vector<TField*> TFePage::Fields() const
{
    std::vector<TField*> fields;
    fields.reserve(m_fields.size());
    for (const auto& field : m_fields)
        fields.push_back(field.get());
    return fields;
}

TField* TFePage::FieldOfNumber(int number) const
{
    for (const auto& field : m_fields)
        if (field->Number() == number)
            return field.get();
    return nullptr;
}

// Reference 0x0003000C means field 12, row 3, and selects row index 2. Row 0 leaves the field's
// current row as it was. A miss with a row above 255 returns nullptr without a message.
TField* TFePage::FindField(std::uint32_t fieldRef)
{
    m_lastSearched = fieldRef;
    const int number = int(fieldRef & 0xFFFF);
    const int row = int(fieldRef >> 16);
    TField* field = FieldOfNumber(number);
    if (!field) {
        if (row == 0)
            TvShowMsgFmt(QStringLiteral("F1356"), kMsgFieldMissing,
                         {m_record.PageName(), m_instance, number, QStringLiteral(" ")});
        else if (row <= 255)
            TvShowMsgFmt(QStringLiteral("F1357"), kMsgFieldMissing, {m_record.PageName(), m_instance, number, row});
        return nullptr;
    }
    if (row > 0)
        field->SetCurrentRow(row - 1);
    return field;
}

// Although it reads like a plain test, a reference with a row moves the field's current row, just
// as FindField does.
bool TFePage::HasField(std::uint32_t fieldRef)
{
    const int number = int(fieldRef & 0xFFFF);
    TField* field = FieldOfNumber(number);
    if (field && fieldRef > 0xFFFF)
        field->SetCurrentRow(int(fieldRef >> 16) - 1);
    return field != nullptr;
}

void TFePage::SetCurrentField(std::uint32_t fieldRef)
{
    if (fieldRef == m_currentField)
        return;
    // This must run before the members below change, as it judges the field being left by its type
    // letter. A field of another type, or one that was not found and so has a null letter, leaves
    // the previous field untouched.
    if (m_currentField != 0 && QStringLiteral("9DMTX").contains(m_currentType))
        m_previousField = m_currentField;
    m_currentField = fieldRef;
    TField* field = FindField(fieldRef);
    m_currentType = field ? field->TypeLetter() : QChar();
}

// A field that is not a TRealField is left alone silently, while a missing one is reported by
// FindField.
void TFePage::SetFieldNumber(std::uint32_t fieldRef, double value)
{
    if (auto* field = dynamic_cast<TRealField*>(FindField(fieldRef)))
        field->SetValue(value);
}

double TFePage::GetFieldNumber(std::uint32_t fieldRef)
{
    auto* field = dynamic_cast<TRealField*>(FindField(fieldRef));
    return field ? field->Value() : 0.0;
}

void TFePage::RefreshExcept(int pageNumber, int fieldNumber)
{
    // On another page number the exclusion becomes 0, so the field number given does not hold back
    // a field of this page.
    m_excludedField = pageNumber == PageNumber() ? fieldNumber : 0;
    for (TField* field : Fields())
        if (field->Number() != m_excludedField)
            field->SetData(field->GetData());
}

// Does nothing without a current module. Groups are refreshed first, each through its first field
// only, then the single fields, and the notification goes out last.
void TFePage::Recalculate()
{
    TResMod* module = CurrentFeModule();
    if (!module)
        return;
    const QChar letter = ModuleLetterOfNumber(m_record.ModuleNumber());
    const int groups = m_hasEndless ? EndlessGroupCount(letter, PageNumber()) : 0;
    for (int group = 1; group <= groups; ++group) {
        const std::vector<int> fields = EndlessGroupFields(letter, PageNumber(), group);
        if (!fields.empty())
            module->RefreshEndlessField(PageNumber(), m_instance, std::uint32_t(fields.front()));
    }
    // Type letter 9 marks the fields handled as TRealField, which the cast relies on; the others
    // just take their own data again.
    for (TField* field : Fields()) {
        if (field->TypeLetter() != u'9')
            field->SetData(field->GetData());
        else
            module->SetNumber(PageNumber(), m_instance, false, static_cast<TRealField*>(field)->Value(),
                              std::uint32_t(field->Number()));
    }
    module->Notify(kNotifyFormRecalculated, PageNumber(), nullptr, 0, 0, m_instance);
}

// The current field is stored as its number alone, so its row is lost.
void TFePage::WritePage(QIODevice& stream)
{
    TLegacyWriter writer(stream);
    writer.WriteByte(PageNumber());
    writer.WriteWord(std::uint16_t(m_currentField & 0xFFFF));
    WriteLegacyValueRecords(writer, Fields());
    writer.WriteByte(kEndOfPage);
}

// Starts at the value records: the page number byte and current field word that WritePage puts in
// front must already have been consumed.
void TFePage::ReadPageFields(QIODevice& stream, int seVer)
{
    // Records of fields this page lacks are passed over by ReadLegacyValueRecords; they are no
    // fault of the page to report, so the lookup stays silent meanwhile.
    struct SilentPage : TProtoDocument
    {
        explicit SilentPage(TFePage& page) : TProtoDocument(1, 0), Page(page) {}
        QByteArray PageRecord() const override { return Page.PageRecord(); }
        TField* FindField(std::uint32_t ref) override
        {
            // HasField is asked first because the page's own FindField would show a message on a
            // miss.
            return Page.HasField(ref) ? Page.FindField(ref) : nullptr;
        }
        bool HasField(std::uint32_t ref) override { return Page.HasField(ref); }
        TListCollection* EndlessCollections() override { return Page.EndlessCollections(); }
        std::uint32_t CurrentField() const override { return Page.CurrentField(); }
        bool IsSkipped() const override { return Page.IsSkipped(); }
        int RootId() const override { return Page.RootId(); }
        TFePage& Page;
    } silent(*this);
    ReadLegacyValueRecords(stream, seVer, silent);
    // Consumes the end-of-page byte, leaving the stream just behind this page; its value is not
    // checked.
    ReadLegacyByte(stream);
}
