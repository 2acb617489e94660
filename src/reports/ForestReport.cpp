/*
 * Prints band layouts as a report, in one of two forms told apart by whether m_ownEntries is
 * filled. The one-layout form loads its layout in BeginReport and uses its header and footer for
 * the pages; the list form loads, prints and unloads each layout in turn inside PrintBody. Loading
 * also copies the layout's page settings and name to the report. m_currentIndex selects the entry
 * whose flags answer IsDetailMode and IsQuickMode while the sections print.
 */
#include "reports/ForestReport.h"

#include "reports/ForeLayout.h"
#include "reports/ForestManager.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/Log.h"

#include <QFile>

const QString kForeNoWorkingCopyText = QStringLiteral("No files matching your username found");

namespace {

// A layout larger than this is no layout.
constexpr qint64 kForeLayoutMaxSize = 16 * 1024 * 1024;

struct TForeFont
{
    const char* Alias;
    const char* Face;
    int Size;
    std::uint8_t Style; // bit 0 bold, bit 1 italic
};

// "NM" has to stay in this table, because InitDefaultFonts makes it the default alias.
constexpr TForeFont kForeFonts[] = {
    {"H0", "Arial", 20, 1}, {"H1", "Arial", 17, 1}, {"H2", "Arial", 14, 1},      {"BL", "Arial", 12, 1},
    {"BM", "Arial", 9, 1},  {"BS", "Arial", 8, 1},  {"IL", "Arial", 12, 2},      {"IM", "Arial", 9, 2},
    {"IS", "Arial", 8, 2},  {"NL", "Arial", 12, 0}, {"NM", "Arial", 9, 0},       {"NS", "Arial", 8, 0},
    {"FL", "Courier New", 12, 0}, {"FM", "Courier New", 9, 0},
};

} // namespace

TForestReport::TForestReport(TDataProviderRef dataProvider, int flags, const QString& entryName)
    : TForestReport(std::move(dataProvider), std::vector<TReportIdObject*>{})
{
    // The delegated constructor has left the entry list empty and page numbers in the body off;
    // both are set here. The entry is held by pointer, so its address in m_entries stays valid.
    m_ownEntries.push_back(std::make_unique<TReportIdObject>(entryName, flags));
    m_entries = {m_ownEntries.back().get()};
    SetPageNumbersInBody(true);
}

// A caller's list counts as a list report even with a single entry, since m_ownEntries stays
// empty.
TForestReport::TForestReport(TDataProviderRef dataProvider, std::vector<TReportIdObject*> entries)
    : TZolReport(std::move(dataProvider), QString()), m_entries(std::move(entries))
{
    SetPageNumbersInBody(false);
}

// Defined here, where TForeReport is complete; the header only declares it, and the unique_ptr
// could not delete it there.
TForestReport::~TForestReport() = default;

const TReportIdObject* TForestReport::CurrentEntry() const
{
    // An empty list leaves index 0 out of range, so there is no entry and both mode tests answer
    // false.
    return m_currentIndex >= 0 && m_currentIndex < int(m_entries.size()) ? m_entries[std::size_t(m_currentIndex)]
                                                                         : nullptr;
}

bool TForestReport::IsDetailMode() const
{
    const TReportIdObject* entry = CurrentEntry();
    return entry && (entry->Flags & kForeFlagDetail);
}

bool TForestReport::IsQuickMode() const
{
    const TReportIdObject* entry = CurrentEntry();
    return entry && (entry->Flags & kForeFlagQuick);
}

QString TForestReport::Generate()
{
    try {
        return TZolReport::Generate();
    } catch (const std::exception& error) {
        // The report generator keeps every printout error to its log; a layout missing from the
        // store or failing to run is something the user must be told.
        ShowMsg(TZOLMessageKind::Error, 0, QString::fromUtf8(error.what()));
        // Rethrows the same exception object, so the caller still sees its original type.
        throw;
    }
}

void TForestReport::InitDefaultFonts()
{
    // Clearing first keeps a repeated call from adding the same aliases twice.
    Fonts().Clear();
    for (const TForeFont& font : kForeFonts) {
        auto item = std::make_unique<TFontItem>();
        item->Alias = QString::fromLatin1(font.Alias);
        item->FontName = QString::fromLatin1(font.Face);
        item->Size = font.Size;
        item->Style = font.Style;
        Fonts().Add(std::move(item));
    }
    GetReportGeneratorManager().FireInitDefaultFonts(Fonts(), ClassName());
    SetDefaultAlias(QStringLiteral("NM"));
}

void TForestReport::BeginReport()
{
    TZolReport::BeginReport();
    // The classes are registered before the layout is loaded, and EndReport undoes this in reverse
    // order.
    RegisterForeClasses();
    if (!m_ownEntries.empty())
        LoadLayout(0);
}

void TForestReport::PrintPageHeader(int)
{
    // In a list report the page header stays empty, because PrintBody prints the header of each
    // layout itself.
    if (!m_ownEntries.empty() && m_layout)
        m_layout->PrintHeader();
}

void TForestReport::PrintPageFooter(int)
{
    if (!m_ownEntries.empty() && m_layout)
        m_layout->PrintFooter();
}

void TForestReport::PrintBody()
{
    if (!m_ownEntries.empty()) {
        if (m_layout)
            m_layout->PrintBody();
        return;
    }
    for (int index = 0; index < int(m_entries.size()); ++index) {
        LoadLayout(index);
        // Set after the load, so during LoadLayout the index still names the previous entry;
        // ApplyLayoutSettings is therefore handed the entry instead of asking CurrentEntry.
        m_currentIndex = index;
        const TReportIdObject& entry = *m_entries[std::size_t(index)];
        BeforeLayout(entry);
        m_layout->PrintHeader();
        m_layout->PrintBody();
        m_layout->PrintFooter();
        AfterLayout(entry);
        UnloadLayout();
    }
}

void TForestReport::EndReport()
{
    UnloadLayout();
    UnregisterForeClasses();
    TZolReport::EndReport();
}

QByteArray TForestReport::ReadLayoutBytes(const TReportIdObject& entry, bool& found)
{
    TForestManager2& store = GetForestManager();
    found = true;
    // The working copy is read only when the report has a single entry. Flags 5 there means the
    // detail printout of the working copy; in a longer list the 4 is ignored and the store is
    // read.
    if (m_entries.size() == 1 && (entry.Flags & kForeFlagWorkingCopy)) {
        QFile file(store.GetWorkingCopyPath());
        if (!file.open(QIODevice::ReadOnly)) {
            found = false;
            return {};
        }
        return file.read(kForeLayoutMaxSize);
    }
    // Failures of the archive surface as exceptions; found turns false only for a working copy
    // that cannot be opened.
    std::unique_ptr<IZipFile> archive = OpenZipFile(store.GetStorePath());
    archive->SetPassword(TForestManager2::GetStorePassword());
    return archive->ExtractToBytes(entry.EntryName, kForeLayoutMaxSize);
}

void TForestReport::LoadLayout(int index)
{
    UnloadLayout();
    const TReportIdObject& entry = *m_entries.at(std::size_t(index));
    // Filled as a local, so a layout that fails to parse is dropped and m_layout stays empty.
    auto layout = std::make_unique<TForeReport>();
    bool found = false;
    const QByteArray bytes = ReadLayoutBytes(entry, found);
    if (!found) {
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->ShowPlainMessage(kForeNoWorkingCopyText);
        else
            vn::LogLine(kForeNoWorkingCopyText);
        // An empty layout instead of none: PrintBody uses m_layout unchecked for list reports. The
        // report's page settings stay as they were.
        m_layout = std::move(layout);
        return;
    }
    ReadForeLayout(*layout, bytes);
    m_layout = std::move(layout);
    ApplyLayoutSettings(entry);
}

void TForestReport::ApplyLayoutSettings(const TReportIdObject& entry)
{
    TForeReport& layout = *m_layout;
    layout.SetReport(this);
    layout.AttachItemsToRows();
    SetPaperSize(layout.Size());
    SetOrientation(layout.Orientation());
    SetLeftMargin(layout.LeftMargin());
    SetTopMargin(layout.TopMargin());
    SetRightMargin(layout.RightMargin());
    SetBottomMargin(layout.BottomMargin());
    SetReportFrame(layout.Frame());
    SetPrintLogo(layout.DesignedForLogo());
    SetDocumentTitle(layout.ReportId());
    // Detail comes first here: with flags 3 and both descriptions present, the detail one becomes
    // the name. An empty description falls through to the next choice, and at last to the report
    // id.
    if ((entry.Flags & kForeFlagDetail) && layout.IsDetail() && !layout.DescriptionDetail().isEmpty())
        SetName(layout.DescriptionDetail());
    else if ((entry.Flags & kForeFlagQuick) && layout.IsQuick() && !layout.DescriptionQuick().isEmpty())
        SetName(layout.DescriptionQuick());
    else
        SetName(layout.ReportId());
}

void TForestReport::UnloadLayout()
{
    m_layout.reset();
}
