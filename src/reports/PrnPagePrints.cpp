/*
 * Lays out four plain printouts as page classes, whose PrintHeader and PrintBody record texts,
 * lines and row ends, and connects them to the framework's print hooks. Message boxes, the system
 * information and info texts are built on the stack and printed at once in one copy. The query
 * overview arrives piecemeal instead: BeginPage, then TextLine for each line, then Print, with the
 * page kept in the adapter between these calls. RegisterPagePrints installs all four hooks and
 * UnregisterPagePrints empties them.
 */
#include "reports/PrnPagePrints.h"

#include "framework/QovDocument.h"
#include "framework/TvBasic.h"
#include "dc/InfoDocument.h"
#include "reports/ZolPrinter.h"
#include "System/Base/MessageDialogs.h"
#include "platform/FormatSettings.h"

#include <QDate>
#include <memory>

namespace pageengine {

namespace {

// The info print's title and date line.
constexpr int kMsgInfoTitle = 10315;
constexpr int kMsgPrintDateLine = 10314;

QString PrintsToday()
{
    // The format is asked for on each call, so the date is that of the printing and follows the
    // current settings.
    return QDate::currentDate().toString(vn::FormatSettings::Current().ShortDateFormat);
}

class PrintsMessagePrinter : public IMessagePrinter
{
public:
    bool CanPrint() const override { return PrinterObjectsExist(); }
    void PrintMessage(const QString& caption, const QString& text, const QString& detail) override
    {
        TMsgDlgPrnPage page(caption, text, detail);
        page.Print(1);
    }
};

// Keeps state between calls and exists once, so only one overview can be under construction at a
// time.
class PrintsOverviewPrinter : public IPagePrinter
{
public:
    void BeginPage(const QString& title, int copies) override
    {
        // A page that was begun but not printed is replaced here and its lines are lost.
        m_page = std::make_unique<TQOVPrint>(title);
        m_copies = copies;
        m_inBody = false;
    }
    void TextLine(const QString& text, int style) override
    {
        if (!m_page)
            return;
        // The first line in the overview style switches to the body for the rest of the page. With
        // the styles other, other, overview, other, two lines go to the header and two to the
        // body.
        m_inBody = m_inBody || style == kPrintStyleOverviewLine;
        if (m_inBody)
            m_page->AddLine(text);
        else
            m_page->AddHeaderLine(text);
    }
    // The page's rows end after each line; the header's two steps are its own.
    void NewRow() override {}
    void Print() override
    {
        if (m_page)
            m_page->Print(m_copies);
        // Releasing the page makes a second Print, or a late TextLine, do nothing until the next
        // BeginPage.
        m_page.reset();
    }

private:
    std::unique_ptr<TQOVPrint> m_page;
    int m_copies = 1;
    bool m_inBody = false;
};

// The hook keeps a plain pointer, so the object is a function static that stays alive until the
// program ends.
PrintsMessagePrinter& PrintsMessages()
{
    static PrintsMessagePrinter printer;
    return printer;
}

PrintsOverviewPrinter& PrintsOverviews()
{
    static PrintsOverviewPrinter printer;
    return printer;
}

} // namespace

// ---- message box ----

TMsgDlgPrnPage::TMsgDlgPrnPage(const QString& caption, const QString& text, const QString& detail)
    : TPrnPage(caption, true), m_caption(caption), m_text(text), m_detail(detail)
{
}

void TMsgDlgPrnPage::PrintBody()
{
    Text(m_caption, kPlainTitleFont, false, nullptr, 0, 0);
    NewRow(nullptr, 0);
    Text(QString(), kPlainTextFont, false, nullptr, 0, 0);
    NewRow(nullptr, 0);
    WrappedText(m_text, kPlainTextFont, true, 0, nullptr, 0, DefaultTextWidth());
    // Leaving here keeps a message without a detail from ending in an extra blank row.
    if (m_detail.isEmpty())
        return;
    Text(QString(), kPlainTextFont, false, nullptr, 0, 0);
    NewRow(nullptr, 0);
    WrappedText(m_detail, kPlainTextFont, true, 0, nullptr, 0, DefaultTextWidth());
}

// ---- system information ----

TSysInfoDlgPrnPage::TSysInfoDlgPrnPage(const QString& caption, const QString& pageTitle,
                                       const TSysInfoLineProvider& lines)
    : TPrnPage(caption, true), m_pageTitle(pageTitle), m_lines(lines)
{
}

void TSysInfoDlgPrnPage::PrintHeader(int pageNumber)
{
    Text(m_pageTitle + u' ' + QString::number(pageNumber), kPlainTitleFont, false, nullptr, 0, 0);
    NewRow(nullptr, 0);
    Text(QString(), kPlainTextFont, false, nullptr, 0, 0);
}

void TSysInfoDlgPrnPage::PrintBody()
{
    QString text;
    bool bold = false;
    QList<int> tabs;
    // An unset provider ends the loop at once; otherwise it runs until the provider answers false.
    while (m_lines && m_lines(text, bold, tabs)) {
        const QStringList columns = text.split(u'\t');
        // At most five columns are printed, and a column without a position goes to 0: "a", "b",
        // "c" with the positions 0 and 40 land at 0, 40 and 0. An empty line still splits into one
        // empty column, so it keeps its row.
        for (qsizetype column = 0; column < columns.size() && column < 5; ++column) {
            const double x = column < tabs.size() ? tabs.at(column) : 0;
            Text(columns.at(column), bold ? kPlainTitleFont : kPlainTextFont, false, nullptr, 0, x);
        }
        NewRow(nullptr, kPlainRowHeight);
    }
}

// ---- query overview ----

TQOVPrint::TQOVPrint(const QString& title) : TPrnPage(title, true)
{
}

// Header lines after the first all get the same place in the same row, so no more than two stay
// apart.
void TQOVPrint::PrintHeader(int)
{
    // The title at the left, the date line right-aligned at 155 mm, then two rows of 4 mm.
    for (qsizetype index = 0; index < m_header.size(); ++index)
        Text(m_header.at(index), kPlainTitleFont, false, nullptr, index == 0 ? 0 : 2, index == 0 ? 0 : 155);
    NewRow(nullptr, kPlainRowHeight);
    Text(QString(), kPlainTextFont, false, nullptr, 0, 0);
    NewRow(nullptr, kPlainRowHeight);
}

void TQOVPrint::PrintBody()
{
    for (const QString& line : m_lines) {
        Text(line, kPlainTextFont, false, nullptr, 0, 0);
        NewRow(nullptr, kPlainRowHeight);
    }
}

// ---- information document ----

TInfoPrint::TInfoPrint(const QString& title, const QString& text) : TPrnPage(title, true), m_text(text)
{
}

void TInfoPrint::PrintHeader(int)
{
    Text(Title(), kPlainTitleFont, false, nullptr, 0, 0);
    // Title and date share one row: the date is right-aligned at the full text width, and the row
    // ends only afterwards.
    Text(TvGetMsgTextFmt(kMsgPrintDateLine, {TvMsgParam(PrintsToday())}), kPlainTitleFont, false, nullptr, 2,
         DefaultTextWidth());
    NewRow(nullptr, 0);
    Line(0, 0, DefaultTextWidth(), 0, 1, true);
    Text(QString(), kPlainTextFont, false, nullptr, 0, 0);
    NewRow(nullptr, 0);
}

void TInfoPrint::PrintBody()
{
    WrappedText(m_text, kPlainTextFont, true, 0, nullptr, 0, DefaultTextWidth());
}

void RegisterPagePrints()
{
    SetMessagePrinter(&PrintsMessages());
    SetPagePrinter(&PrintsOverviews());
    SetSystemInformationPrinter([](const QString& caption, const QString& pageTitle,
                                   const TSysInfoLineProvider& lines) {
        TSysInfoDlgPrnPage page(caption, pageTitle, lines);
        page.Print(1);
    });
    SetInfoDocumentPrinter([](const QString& text) {
        TInfoPrint page(TvGetMsgText(kMsgInfoTitle), text);
        page.Print(1);
    });
}

// The hooks become empty; whatever was installed before RegisterPagePrints does not come back.
void UnregisterPagePrints()
{
    SetMessagePrinter(nullptr);
    SetPagePrinter(nullptr);
    SetSystemInformationPrinter({});
    SetInfoDocumentPrinter({});
}

} // namespace pageengine
