// The conversion table of older group files (VNCNVTAB.ARR). The table has no writer: what it read
// is walked the way a conversion walks it, from every listed version to every later one, looking
// up every field its records name; no record may point outside the table.
#include "FuzzSupport.h"

#include "import/ConvTable.h"
#include "platform/Exception.h"

#include <algorithm>

namespace {

// Versions walked at most, so that a large table stays a quick run.
constexpr int kWalkedVersions = 12;

void Walk(TConvTable& table)
{
    const int versions = std::min(table.VersionCount(), kWalkedVersions);
    for (int from = 1; from <= versions; ++from) {
        for (int to = from; to <= versions + 1; ++to) {
            const QString program = to <= table.VersionCount() ? table.Version(to).Version : QStringLiteral("9999.9");
            table.SetPositions(table.Version(from).Version, program);
            const TConvVersionRec& version = table.Version(from);
            const int last = std::min({version.LastForm, table.FormCount(), std::max(version.FirstForm, 1) + 20});
            for (int f = std::max(version.FirstForm, 1); f <= last; ++f) {
                const TConvFormRec& form = table.Form(f);
                TConvLookup lookup;
                lookup.FormId = form.FormId;
                lookup.PageKey = form.PageKey;
                lookup.Field = form.FirstField;
                table.Lookup(lookup);
                table.FormCreation(lookup.FormId);
                table.ListsForm(lookup.FormId, lookup.PageKey);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    TConvTable table;
    try {
        table.LoadBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Exception&) {
        return 0;
    }
    Walk(table);
    return 0;
}
