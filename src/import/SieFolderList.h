#pragma once

#include <QString>
#include <memory>

class TSrListCollection;

// The options value every caller passes: every file that can be opened is listed.
constexpr int kSieListAllFiles = 32;

// The SIE files of a folder with the organisation number, company name and financial year of their
// header lines and their date. `pattern` is the folder followed by a file mask ("*.se"); the mask
// ignores letter case. Files that cannot be opened are left out; files without header lines are
// listed with empty columns. The caller owns the list.
std::unique_ptr<TSrListCollection> BuildSieFileList(int options, const QString& pattern);
