#pragma once

#include <QString>

// Fonts and message numbers the group print pages share.
namespace grouppage {
// Font aliases of plain and bold table text.
inline const QString kPlainFont = QStringLiteral("NS");
inline const QString kBoldFont = QStringLiteral("BS");

// A column without text or caption.
constexpr int kMsgUnnamedColumn = 274;
// Sums, and the company-sum column.
constexpr int kMsgSum = 280;
// The entry for every company.
constexpr int kMsgAllCompanies = 388;
} // namespace grouppage
