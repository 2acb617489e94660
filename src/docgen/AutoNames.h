#pragma once

#include <QString>
#include <utility>
#include <vector>

// What the lists of styles and field formats share about their automatic names: the counter
// that follows the names read, and the renames of a merging read.
namespace vn::docgen {

// Pairs of (name as read, name in the list).
using TReadRenames = std::vector<std::pair<QString, QString>>;

// The list name paired with the name (exact comparison), or the name itself.
QString MapReadName(const TReadRenames& renames, const QString& name);
// The counter after reading an automatic name with that number part: one past the number when
// that is larger. A number part that is not an integer raises EConvertError.
int FollowAutoCounter(int counter, const QString& numberText);

} // namespace vn::docgen
