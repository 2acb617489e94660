#pragma once

// Numbers of the messages that the company data dialog, its accounts grid and its printout show.
namespace companydatamsg {
constexpr int kIdAlmostParent = 39;
constexpr int kIdTaken = 40;
constexpr int kInvalidShare = 43;
constexpr int kSaveChanges = 44;
constexpr int kInvalidRate = 47;
constexpr int kFillIn = 69;
constexpr int kCaptionSuffix = 103;
constexpr int kAccountName = 104;
constexpr int kRowHeading = 105;
constexpr int kCompanyHeading = 110;
constexpr int kPageTitle = 112;
constexpr int kRates = 113;
constexpr int kPrintRowHeading = 114;
constexpr int kAccountHeading = 115;
constexpr int kBalanceHeading = 116;
constexpr int kRateHeading = 117;
constexpr int kHomeCurrency = 118;
constexpr int kShareFromAcquisition = 150;
constexpr int kSaving = 152;
constexpr int kOpenCurrencySettings = 228;
constexpr int kMarkForeign = 300;
// The company's currency has no rate in the currency table: its balances are not translated.
constexpr int kCurrencyWithoutRate = 6147;
constexpr int kNothingToPrint = 10692;
// The modal result of a Yes.
constexpr int kAnswerYes = 6;
// The modal result of a No.
constexpr int kAnswerNo = 7;
} // namespace companydatamsg
