/*
 * Gives the printed pages of a group document their common heading and the listing of field notes.
 * The heading is a free function, so reports that do not derive from TVnPrnPageBase can print it
 * too; the class itself does not call it. PrintFieldNotes opens a new page and writes note after
 * note, leaving the item table to PrintFieldNoteItems. Text is placed on the current row and
 * NewRow moves on, so the order of the calls decides the layout.
 */
#include "reports/group/VnPrnPageBase.h"

#include "System/Base/FieldNote.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "platform/FormatSettings.h"
#include "reports/FormatFieldData.h"

namespace {
constexpr double kLeftMargin = 17;
// Captions of the heading: the group's name, period, print date and page.
const QString kNameCaption = QStringLiteral("Vantrelnavn");
const QString kPeriodCaption = QStringLiteral("Periode");
const QString kPrintedCaption = QStringLiteral("Skrevet ut");
const QString kPageCaption = QStringLiteral("Side");
constexpr double kPeriodX = 60;
constexpr double kPrintedX = 120;
constexpr double kParentNameWidth = 80;

constexpr int kMsgAmount = 10548;
constexpr int kMsgComment = 10550;
constexpr int kMsgItems = 10551;
constexpr int kMsgNotes = 10552;
constexpr int kMsgNoteSum = 10549;
constexpr int kMsgText = 10547;
// Note items leave this much (mm) of the printable width for their amount.
constexpr double kItemAmountRoom = 40;
// Smaller than the room for the amounts, so the sum's caption starts 5 to the right of where the
// item texts must end: at a printable width of 170 the texts end at 130 and the caption starts at
// 135.
constexpr double kItemSumRoom = 35;

// Amounts of field notes: two decimals and the thousands separator of the format settings.
const TFormatFloat& NoteAmountFormat()
{
    // Built on the first call and shared by all later ones.
    static const TFormatFloat format(szAlways, 2, 2, dsDefault, false, QString(), stoDefault);
    return format;
}
} // namespace

// Both the name and the period come from the parent company of the root passed in, not from the
// current document. Nothing is printed, not even the title, when the root or its parent is
// missing.
void PrintGroupReportHeader(TZolReport& report, const QString& title, IGroupRoot* root)
{
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    if (!parent)
        return;
    // Position of the right edge, to which the page caption and the page number are aligned.
    const double right = report.GetPrintableWidth();
    report.PrintText(title, QStringLiteral("H1"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    report.NewRow(rs2, 0);

    const QString captionFont = QStringLiteral("BM");
    report.PrintText(kNameCaption, captionFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    report.PrintText(kPeriodCaption, captionFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, kPeriodX);
    report.PrintText(kPrintedCaption, captionFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, kPrintedX);
    report.PrintText(kPageCaption, captionFont, false, nullptr, TPrnTextObj::kTextWidth, tabRight, right);
    report.NewRow(rs1, 0);

    const QString valueFont = QStringLiteral("NM");
    // Takes the report's own date rather than the clock, so the heading agrees with the date the
    // report carries.
    const QString today = report.ReportDate().date().toString(vn::FormatSettings::Current().ShortDateFormat);
    report.PrintText(parent->Name(), valueFont, false, nullptr, kParentNameWidth, tabLeft, 0);
    report.PrintText(FormatPeriodText(parent->Period), valueFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft,
                     kPeriodX);
    report.PrintText(today, valueFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, kPrintedX);
    report.PrintPageNo(QStringLiteral("%P (%T)"), valueFont, nullptr, tabRight, right);
    report.NewRow(rs1, 0);

    report.PrintText(parent->CompanyId(), valueFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
}

TVnPrnPageBase::TVnPrnPageBase(TDataProviderRef dataProvider, const QString& name)
    : TZolReport(std::move(dataProvider), name)
{
    SetLeftMargin(kLeftMargin);
}

// Adds nothing to the base class; a descendant that wants the group heading has to override this
// and print it.
void TVnPrnPageBase::PrintPageHeader(int page)
{
    TZolReport::PrintPageHeader(page);
}

void TVnPrnPageBase::PrintPageFooter(int page)
{
    TZolReport::PrintPageFooter(page);
}

// Without a root set by SetGroupRoot the current document is looked up anew on each call, so the
// answer can change between calls and can be null.
IGroupRoot* TVnPrnPageBase::GroupRoot() const
{
    return m_root ? m_root : GetVnRoot(false);
}

// The pointers in the list are dereferenced without a check, so none may be null. Notes are
// numbered from 1 in the order of the list, and a note without items or comment still prints its
// title.
void TVnPrnPageBase::PrintFieldNotes(const std::vector<const TFieldNote*>& notes)
{
    if (notes.empty())
        return;
    NewPage();
    PrintText(GroupMessageText(kMsgNotes), QStringLiteral("BL"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rs2, 0);
    const double width = GetPrintableWidth();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const TFieldNote& note = *notes[i];
        // The number is filled in before the title, so a percent sign in the title is not taken
        // for a placeholder.
        PrintLongText(QStringLiteral("%1: %2").arg(i + 1).arg(note.Title()), QStringLiteral("BS"), 0, width, rs1, 0,
                      false);
        NewRow(rsUserDefinedPoints, 3);
        if (note.ItemCount() > 0)
            PrintFieldNoteItems(note);
        if (!note.Comment().isEmpty()) {
            PrintText(GroupMessageText(kMsgComment), QStringLiteral("BS"), false, nullptr, TPrnTextObj::kTextWidth,
                      tabLeft, 0);
            NewRow(rs1, 0);
            PrintLongText(note.Comment(), QStringLiteral("NS"), 0, width, rs1, 0, false);
            NewRow(rs1, 0);
        }
        NewRow(rsUserDefinedPoints, 5);
    }
}

// Prints the captions, one entry per usable item and the sum. It relies on the caller to skip
// notes without items; if every item is passed over below, the captions and a sum of zero still
// appear.
void TVnPrnPageBase::PrintFieldNoteItems(const TFieldNote& note)
{
    const double width = GetPrintableWidth();
    const QString plain = QStringLiteral("NS");
    const QString bold = QStringLiteral("BS");
    PrintText(GroupMessageText(kMsgItems), bold, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rs1, 0);
    PrintText(GroupMessageText(kMsgText), plain, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    PrintText(GroupMessageText(kMsgAmount), plain, false, nullptr, TPrnTextObj::kTextWidth, tabRight, width);
    NewRow(rs15, 0);
    double sum = 0;
    for (int i = 0; i < note.ItemCount(); ++i) {
        const TFieldNoteItem& item = note.Item(i);
        // An item needs both a text and an amount. What is passed over here stays out of the sum
        // as well: "A" 100, an empty text with 50 and "B" -30 print two entries and the sum 70.
        if (item.Text.isEmpty() || item.Value == 0)
            continue;
        // The amount is printed before the text because a long text may run over several rows;
        // this way the amount stands beside its first row.
        PrintText(NoteAmountFormat().Format(true, item.Value), plain, true, nullptr, TPrnTextObj::kTextWidth, tabRight,
                  width);
        // The text is wrapped short of the right edge, so it cannot run into the amount.
        PrintLongText(item.Text, plain, 0, width - kItemAmountRoom, rs1, 0, false);
        NewRow(rsUserDefinedPoints, 5);
        sum += item.Value;
    }
    PrintText(GroupMessageText(kMsgNoteSum), bold, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, width - kItemSumRoom);
    PrintText(NoteAmountFormat().Format(true, sum), bold, true, nullptr, TPrnTextObj::kTextWidth, tabRight, width);
    NewRow(rs1, 0);
}
