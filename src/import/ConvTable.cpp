/*
 * Reads a binary conversion table and carries a form value's address from an older document
 * version to the program's version. Version records point to a range of form records, and form
 * records to a range of field records; all these numbers count from 1. A table must be loaded
 * before SetPositions, which turns two version texts into the range of records that the searches
 * walk. Lookup changes its value in place, so each version searches with the form id, page key and
 * field that the version before it gave.
 */
#include "import/ConvTable.h"

#include "platform/Exception.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"

#include <QFile>

namespace {

std::uint16_t ConvReadU16(const QByteArray& bytes, qsizetype pos)
{
    // Low byte first. The casts to unsigned keep a byte of 128 or more from spreading its sign
    // into the high byte.
    return std::uint16_t(std::uint8_t(bytes[pos]) | (std::uint8_t(bytes[pos + 1]) << 8));
}

std::int16_t ConvReadS16(const QByteArray& bytes, qsizetype pos)
{
    return std::int16_t(ConvReadU16(bytes, pos));
}

std::int32_t ConvReadS32(const QByteArray& bytes, qsizetype pos)
{
    return std::int32_t(std::uint32_t(ConvReadU16(bytes, pos)) | (std::uint32_t(ConvReadU16(bytes, pos + 2)) << 16));
}

// A length byte and then the text's bytes; the length never reaches past the capacity.
QString ConvReadShortText(const QByteArray& bytes, qsizetype pos, int capacity)
{
    // A damaged length byte would otherwise pull in bytes of the next fields.
    const int length = std::min<int>(std::uint8_t(bytes[pos]), capacity);
    return vn::FromText8(bytes.constData() + pos + 1, length);
}

bool ConvIsRangeRecord(const QString& flags)
{
    // With one of these letters a field record also covers the field numbers above its own.
    for (QChar c : flags)
        if (c == u'e' || c == u'g' || c == u'i')
            return true;
    return false;
}

} // namespace

bool TConvLookup::KeptForEngine() const
{
    // An EngineFieldId of -1 still counts as kept; only 0 drops the value.
    return Field != 0 && !FormId.isEmpty() && FormId != QLatin1String(" ") && EngineFieldId != 0;
}

bool TConvLookup::KeptForModule() const
{
    return Field != 0 && !FormId.isEmpty() && FormId != QLatin1String(" ") && PageByte != ' ';
}

void TConvTable::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Open, fileName, vn::FileErrorText(file)));
    LoadBytes(file.readAll());
}

void TConvTable::LoadBytes(const QByteArray& bytes)
{
    // The three record counts take the first six bytes.
    if (bytes.size() < 6)
        throw EInOutError(QStringLiteral("The conversion table is too short"));
    const int v = ConvReadU16(bytes, 0);
    const int f = ConvReadU16(bytes, 2);
    const int n = ConvReadU16(bytes, 4);
    // One version, two forms and three fields need 6 + 68 + 60 + 102 = 236 bytes. Bytes beyond
    // that are ignored.
    const qsizetype need = 6 + qsizetype(v) * kVersionRecSize + qsizetype(f) * kFormRecSize + qsizetype(n) * kFieldRecSize;
    if (bytes.size() < need)
        throw EInOutError(QStringLiteral("The conversion table is too short"));
    // Cleared only after both size checks, so a short table leaves the loaded one as it was.
    m_versions.clear();
    m_forms.clear();
    m_fieldBlocks.clear();
    qsizetype pos = 6;
    for (int i = 0; i < v; ++i, pos += kVersionRecSize) {
        TConvVersionRec rec;
        rec.Version = ConvReadShortText(bytes, pos, 6);
        rec.FirstForm = ConvReadS16(bytes, pos + 7);
        rec.LastForm = ConvReadS16(bytes, pos + 9);
        rec.Break = std::uint8_t(bytes[pos + 11]) == 1;
        m_versions.push_back(rec);
    }
    for (int i = 0; i < f; ++i, pos += kFormRecSize) {
        TConvFormRec rec;
        rec.Kind = std::uint8_t(bytes[pos + 2]);
        rec.FirstField = ConvReadS16(bytes, pos + 3);
        // Read unsigned, unlike the first field, so a range may end above 32767.
        rec.LastField = ConvReadU16(bytes, pos + 5);
        rec.FormId = ConvReadShortText(bytes, pos + 7, 18);
        rec.PageKey = ConvReadS32(bytes, pos + 26);
        m_forms.push_back(rec);
    }
    for (int i = 0; i < n; ++i, pos += kFieldRecSize) {
        if (i % kFieldsPerBlock == 0)
            m_fieldBlocks.emplace_back();
        TConvFieldRec rec;
        rec.OldField = ConvReadU16(bytes, pos);
        rec.NewModule = std::uint8_t(bytes[pos + 2]);
        rec.NewPage = std::uint8_t(bytes[pos + 3]);
        rec.NewField = ConvReadU16(bytes, pos + 4);
        const int flagLength = std::min<int>(std::uint8_t(bytes[pos + 6]), 5);
        // Latin-1 keeps each byte's number as the character code, which MapField compares with
        // number ranges.
        rec.Flags = QString::fromLatin1(bytes.constData() + pos + 7, flagLength);
        rec.NewFormId = ConvReadShortText(bytes, pos + 12, 18);
        rec.EngineFieldId = ConvReadU16(bytes, pos + 31);
        rec.NewPageKey = std::uint8_t(bytes[pos + 33]);
        m_fieldBlocks.back().push_back(rec);
    }
    m_fieldCount = n;
}

const TConvFieldRec& TConvTable::Field(int n) const
{
    // Field 1927 is the last of block 0 and field 1928 the first of block 1. The number is not
    // checked, so callers keep it within 1 to m_fieldCount.
    return m_fieldBlocks[size_t((n - 1) / kFieldsPerBlock)][size_t((n - 1) % kFieldsPerBlock)];
}

int TConvTable::PositionOf(const QString& version) const
{
    // The whole list is tried for an equal version before any higher one is accepted.
    for (int i = 0; i < VersionCount(); ++i)
        if (CompareReleaseTexts(m_versions[size_t(i)].Version, version) == 0)
            return i + 1;
    // Not listed: the changes of the first listed version above it are the first that apply.
    for (int i = 0; i < VersionCount(); ++i)
        if (CompareReleaseTexts(m_versions[size_t(i)].Version, version) > 0)
            return i + 1;
    // Above all listed versions: with three records this is 4, and a walk from there is empty.
    return VersionCount() + 1;
}

void TConvTable::SetPositions(const QString& documentVersion, const QString& programVersion)
{
    m_filePos = PositionOf(documentVersion);
    m_programPos = PositionOf(programVersion);
    m_breakBetween = false;
    // The program's own record is outside the walk, so a break there does not count.
    for (int i = m_filePos; i < m_programPos; ++i)
        if (Version(i).Break)
            m_breakBetween = true;
}

bool TConvTable::FindForm(const TConvVersionRec& version, const QString& formId, std::int32_t pageKey, int& found) const
{
    const int first = std::max(version.FirstForm, 1);
    // A version without forms has LastForm 0 and the loop never starts. `found` is then left
    // untouched.
    for (int i = first; i <= version.LastForm && i <= int(m_forms.size()); ++i) {
        const TConvFormRec& form = Form(i);
        if (form.FormId == formId && form.PageKey == pageKey) {
            found = i;
            return true;
        }
    }
    return false;
}

bool TConvTable::MapField(const TConvFormRec& form, TConvLookup& value) const
{
    for (int i = std::max(form.FirstField, 1); i <= form.LastField && i <= m_fieldCount; ++i) {
        const TConvFieldRec& rec = Field(i);
        const bool range = ConvIsRangeRecord(rec.Flags);
        // The first fitting record wins, so an exact record must stand before a range record that
        // also covers its field.
        if (rec.OldField != value.Field && !(range && rec.OldField <= value.Field))
            continue;
        // A range record shifts the fields above its own by the same distance: old 10 to new 50
        // takes field 13 to 53. The engine field id belongs to the record's own field only, so
        // shifted fields get -1.
        const bool greater = range && value.Field > rec.OldField;
        value.FormId = rec.NewFormId;
        value.ModuleLetter = rec.NewModule;
        // 0 in the record means that the page key stays.
        if (rec.NewPageKey != 0 && rec.NewPageKey != value.PageKey)
            value.PageKey = rec.NewPageKey;
        value.PageByte = rec.NewPage;
        value.EngineFieldId = greater ? -1 : rec.EngineFieldId;
        value.Field = greater ? value.Field + (rec.NewField - rec.OldField) : rec.NewField;
        for (QChar c : rec.Flags) {
            const ushort code = c.unicode();
            // Flags gather over all versions walked: letters are kept once each, the first special
            // code stays, and the last row character replaces earlier ones.
            if (code >= 'e' && code <= 'p') {
                if (!value.FlagLetters.contains(c))
                    value.FlagLetters.append(c);
            } else if (code >= 128 && code <= 255) {
                if (value.SpecialCode == 0)
                    value.SpecialCode = code;
            } else if (code >= 1 && code <= 30) {
                value.RowChar = code;
            }
        }
        return true;
    }
    return false;
}

void TConvTable::Lookup(TConvLookup& value) const
{
    for (int v = std::max(m_filePos, 1); v < m_programPos && v <= VersionCount(); ++v) {
        const TConvVersionRec& version = Version(v);
        int found = 0;
        // A form of kind 2 passes its values on unchanged, without a look at its field records.
        if (FindForm(version, value.FormId, value.PageKey, found)
            && (Form(found).Kind == 2 || MapField(Form(found), value)))
            continue;
        // An unmapped value survives an ordinary version but not a break. The blank form id and
        // field 0 make both Kept tests fail.
        if (version.Break && m_breakBetween) {
            value.FormId = QStringLiteral(" ");
            value.PageByte = 0;
            value.Field = 0;
            return;
        }
    }
}

bool TConvTable::ListsForm(const QString& formId, std::int32_t pageKey) const
{
    int found = 0;
    for (int v = std::max(m_filePos, 1); v < m_programPos && v <= VersionCount(); ++v)
        if (FindForm(Version(v), formId, pageKey, found))
            return true;
    return false;
}

int TConvTable::FormCreation(const QString& formId) const
{
    const int lowest = std::max(m_filePos, 1);
    int last = std::min(m_programPos - 1, VersionCount());
    // Versions without forms at the end would give an upper form number of 0 and hide the forms of
    // earlier versions.
    while (last >= lowest && Version(last).LastForm == 0)
        --last;
    int first = lowest;
    bool breakMet = false;
    for (int v = std::min(m_programPos - 1, VersionCount()); v >= lowest; --v) {
        // Searched from the newest down, so only the latest break counts and its forms alone
        // decide. With versions 2 to 4 walked and a break at 3, the forms of 2 and 4 are not
        // looked at.
        if (Version(v).Break) {
            first = last = v;
            breakMet = true;
            break;
        }
    }
    if (last < first)
        return 1;
    const int from = std::max(Version(first).FirstForm, 1);
    const int to = std::min(Version(last).LastForm, int(m_forms.size()));
    bool listed = false;
    bool mapsIntoItself = false;
    // Form records of neighbouring versions are taken as one run, from the first version's first
    // form to the last version's last.
    for (int i = from; i <= to; ++i) {
        const TConvFormRec& form = Form(i);
        if (form.FormId != formId)
            continue;
        // One record of kind 1 settles the answer, whatever the other records say.
        if (form.Kind == 1)
            return 0;
        listed = true;
        for (int f = std::max(form.FirstField, 1); f <= form.LastField && f <= m_fieldCount; ++f)
            if (Field(f).NewFormId == formId)
                mapsIntoItself = true;
    }
    if (!listed)
        return 1;
    // Across a break, being listed is not enough: some field must also lead back to the same form
    // id.
    return !breakMet || mapsIntoItself ? 2 : 0;
}
