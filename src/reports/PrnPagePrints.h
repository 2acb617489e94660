#pragma once

#include "reports/PrnPage.h"
#include "System/Base/SystemInformation.h"

#include <QStringList>

namespace pageengine {

// Page sizes the plain prints use (mm).
constexpr double kPlainRowHeight = 4;
constexpr std::int16_t kPlainTextFont = 100;
constexpr std::int16_t kPlainTitleFont = 101;

// A message box on one page: its caption, an empty line, the text and, with a detail, an empty
// line and the detail.
class TMsgDlgPrnPage : public TPrnPage
{
public:
    TMsgDlgPrnPage(const QString& caption, const QString& text, const QString& detail);
    void PrintBody() override;

private:
    QString m_caption;
    QString m_text;
    QString m_detail;
};

// The system information: a header of the title and the page number, then the dialog's lines with
// their tab-separated columns at the dialog's positions.
class TSysInfoDlgPrnPage : public TPrnPage
{
public:
    TSysInfoDlgPrnPage(const QString& caption, const QString& pageTitle, const TSysInfoLineProvider& lines);
    void PrintHeader(int pageNumber) override;
    void PrintBody() override;

private:
    QString m_pageTitle;
    TSysInfoLineProvider m_lines;
};

// A query overview: the title and the date line in the header, one line of the list per row.
class TQOVPrint : public TPrnPage
{
public:
    explicit TQOVPrint(const QString& title);
    void AddHeaderLine(const QString& text) { m_header << text; }
    void AddLine(const QString& text) { m_lines << text; }
    void PrintHeader(int pageNumber) override;
    void PrintBody() override;

private:
    QStringList m_header;
    QStringList m_lines;
};

// An information text under its title and today's date.
class TInfoPrint : public TPrnPage
{
public:
    TInfoPrint(const QString& title, const QString& text);
    void PrintHeader(int pageNumber) override;
    void PrintBody() override;

private:
    QString m_text;
};

// Installs the prints of message boxes, the system information, query overviews and info
// documents; UnregisterPagePrints removes them.
void RegisterPagePrints();
void UnregisterPagePrints();

} // namespace pageengine
