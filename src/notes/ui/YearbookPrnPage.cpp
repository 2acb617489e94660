/*
 * Prints the lines handed to the constructor as a titled three-column table. The view choice picks
 * the title and the column headings, and PrintBody switches to a second set of headings at the
 * first unconnected line. The flag it sets there is also read by PrintPageHeader, so pages started
 * after that point repeat the headings that fit their lines.
 */
#include "notes/ui/YearbookPrnPage.h"

#include "framework/TvBasic.h"

namespace {
constexpr int kYearbookPrintRow = 12;
constexpr double kYearbookIndent = 3, kYearbookFirstWidth = 97, kYearbookSecondX = 100, kYearbookSecondWidth = 30,
                 kYearbookThirdX = 160;
constexpr int kMsgYearbookRow = 412, kMsgYearbookNote = 413, kMsgYearbookRowCaption = 418,
              kMsgYearbookAmount = 419, kMsgYearbookNotes = 420;

int YearbookTitleMessage(int choice)
{
    // The numbers do not follow the order of the choices (0 gives 415, 1 gives 414), so they
    // cannot be computed from the choice. Everything outside 0 to 2 gets 417.
    switch (choice) {
    case 0: return 415;
    case 1: return 414;
    case 2: return 416;
    default: return 417;
    }
}
} // namespace

TYearbookPrnPage::TYearbookPrnPage(TDataProviderRef dataProvider, int viewChoice, std::vector<TYearbookPrintLine> lines)
    : TVnPrnPageBase(std::move(dataProvider), TvGetMsgText(YearbookTitleMessage(viewChoice))), m_viewChoice(viewChoice),
      m_lines(std::move(lines))
{
}

void TYearbookPrnPage::PrintHeadings(int first, int second, int third)
{
    PrintText(TvGetMsgText(first), QStringLiteral("BM"), false, nullptr, -1, tabLeft, 0);
    PrintText(TvGetMsgText(second), QStringLiteral("BM"), false, nullptr, -1, tabLeft, kYearbookSecondX);
    // Zero stands for no third column.
    if (third)
        PrintText(TvGetMsgText(third), QStringLiteral("BM"), false, nullptr, -1, tabRight, kYearbookThirdX);
    NewRow(rsUserDefinedPoints, kYearbookPrintRow);
}

void TYearbookPrnPage::PrintPageHeader(int)
{
    PrintText(TvGetMsgText(YearbookTitleMessage(m_viewChoice)), QStringLiteral("H2"), false, nullptr, -1, tabLeft, 0);
    PrintPageNo(QStringLiteral("%P (%T)"), QStringLiteral("NM"), nullptr, tabRight, GetPrintableWidth());
    NewRow(rsUserDefinedPoints, kYearbookPrintRow);
    if (m_inUnconnected)
        PrintHeadings(kMsgYearbookRow, kMsgYearbookNote, 0);
    else if (m_viewChoice == 3)
        PrintHeadings(kMsgYearbookNotes, kMsgYearbookNote, 0);
    else
        PrintHeadings(kMsgYearbookRowCaption, kMsgYearbookNote, kMsgYearbookAmount);
}

void TYearbookPrnPage::PrintLine(const TYearbookPrintLine& line)
{
    const QString font = line.Bold ? QStringLiteral("BM") : QStringLiteral("NM");
    const double indent = kYearbookIndent * line.Level;
    // The width shrinks by the indent so that the column's right edge stays put: level 2 starts at
    // 6 with width 91 and ends at 97, short of the second column at 100.
    PrintText(line.Texts[0], font, false, nullptr, kYearbookFirstWidth - indent, tabLeft, indent);
    PrintText(line.Texts[1], font, false, nullptr, kYearbookSecondWidth, tabLeft, kYearbookSecondX);
    PrintText(line.Texts[2], font, false, nullptr, -1, tabRight, kYearbookThirdX);
    NewRow(rsUserDefinedPoints, kYearbookPrintRow);
}

void TYearbookPrnPage::PrintBody()
{
    // Without the reset, a second run would leave out the headings before the unconnected lines.
    m_inUnconnected = false;
    for (const TYearbookPrintLine& line : m_lines) {
        // Nothing clears the flag within the loop, so the unconnected lines must come last in
        // m_lines.
        if (line.Unconnected && !m_inUnconnected) {
            NewRow(rs1, kYearbookPrintRow);
            PrintHeadings(kMsgYearbookRow, kMsgYearbookNote, 0);
            m_inUnconnected = true;
        }
        PrintLine(line);
    }
}
