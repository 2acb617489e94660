#include "docgen/AutoNames.h"

#include "System/Base/TextConvert.h"

#include <algorithm>
#include <limits>

namespace vn::docgen {

QString MapReadName(const TReadRenames& renames, const QString& name)
{
    for (const auto& [read, listed] : renames) {
        if (read == name)
            return listed;
    }
    return name;
}

int FollowAutoCounter(int counter, const QString& numberText)
{
    const qint64 next = qint64(StrToInt(numberText)) + 1;
    // A number read from a document may be as large as it likes; the counter stays an int.
    return int(std::clamp<qint64>(std::max<qint64>(counter, next), 0, std::numeric_limits<int>::max()));
}

} // namespace vn::docgen
