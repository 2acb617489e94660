#pragma once

#include <QString>

namespace vn {

// Locale ids the program knows. The Norwegian edition starts with 1044.
enum Lcid : int {
    kLcidNorwegian = 1044,
    kLcidSwedish = 1053,
    kLcidEnglish = 1033,
};

// True for the three locale ids above.
bool IsKnownLcid(int lcid);

// ISO-style name of a locale id ("nb-NO", "sv-SE", "en-US"); empty for unknown ids.
QString LcidName(int lcid);

} // namespace vn
