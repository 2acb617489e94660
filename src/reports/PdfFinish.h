#pragma once

// The one pass of the PDF library over a painted file: the document information put in and the
// file encrypted when asked. Plain standard types only, so that this source alone includes the
// library's headers, which some compilers cannot read in C++20 mode.

#include <string>
#include <utility>
#include <vector>

struct TPdfFinishing
{
    // Information keys ("/Author", ...) and their texts in UTF-8.
    std::vector<std::pair<std::string, std::string>> Texts;
    // "D:YYYYMMDDHHmmSS" and the zone; empty for none.
    std::string CreationDate;
    bool FlateCompression = false;
    bool Protect = false;
    std::string UserPassword;
    std::string OwnerPassword;
    int Permissions = 0;
};

// The finished file; raises the library's std::exception when the painted file cannot be read.
std::string PdfFinishFile(const std::string& painted, const TPdfFinishing& finishing);
