/*
 * Holds the print settings and checks changes against what the printer offers. Limits such as
 * copies, trays, paper sizes and margins are lifted while m_validationOff is set; a value refused
 * by one of them leaves the old one in place. The margin setters depend on each other:
 * CheckMargins reads the printer margins and the stored even margins, so the order of the calls
 * can decide what is accepted. GetPrintoutOptions and SetPrintoutOptions carry the settings out
 * and in as one record.
 */
#include "reports/RenderOptions.h"

#include <algorithm>
#include <utility>

// -2 stands for manual feed, -1 for the default tray, and 0 upwards for the trays themselves.
// Other indexes give 0, and so does any index while the list is empty.
std::int16_t TPaperTrayList::BinOf(int index) const
{
    if (index < -2 || index >= Count() || m_trays.empty())
        return 0;
    if (index == -2)
        return kManualFeedBin;
    // The default may itself be -1, in which case the first tray is used.
    if (index == -1)
        return m_trays[std::size_t(std::max(Default, 0))].Bin;
    return m_trays[std::size_t(index)].Bin;
}

bool TPaperSizeList::Contains(TPaperSize size) const
{
    return std::find(m_sizes.begin(), m_sizes.end(), size) != m_sizes.end();
}

bool TScalingModeList::Contains(std::uint8_t mode) const
{
    return std::find(m_modes.begin(), m_modes.end(), mode) != m_modes.end();
}

double PaperWidthMM(TPaperSize size)
{
    // Upright width; every size other than A3 counts as A4. Callers swap width and height for
    // landscape.
    return size == psA3 ? 297 : 210;
}

double PaperHeightMM(TPaperSize size)
{
    return size == psA3 ? 420 : 297;
}

QStringList PaperSizeNames() { return {QStringLiteral("A3"), QStringLiteral("A4")}; }
// The position in the list is the mode that the margin checks use: 1 mirrors left and right, 2
// takes the separate even margins.
QStringList TwoSidedMarginsNames()
{
    return {QStringLiteral("Same on all pages"), QStringLiteral("Swap on even pages"),
            QStringLiteral("Special on even pages")};
}
QStringList OrientationNames() { return {QStringLiteral("Portrait"), QStringLiteral("Landscape")}; }
QStringList KeepOrientationNames() { return {QStringLiteral("Designed"), QStringLiteral("Chosen")}; }
// The order matches the numbers ComputePageGeometry tests: 0 the printed number, 1 the page, 2 the
// counter.
QStringList PageNumberingNames()
{
    return {QStringLiteral("Designed"), QStringLiteral("Serial"), QStringLiteral("Counted")};
}
QStringList DuplexNames()
{
    return {QStringLiteral("No duplex"), QStringLiteral("Horizontal"), QStringLiteral("Vertical")};
}
// The order matches the modes: 0 leaves the page alone, 1 only shifts it, 2 shrinks both axes
// alike and 3 each by itself.
QStringList ScalingModeNames()
{
    return {QStringLiteral("No moving or scaling"), QStringLiteral("No scaling"), QStringLiteral("Symmetric"),
            QStringLiteral("Asymmetric")};
}

TRenderOptions::TRenderOptions()
    : m_pageSequence(std::make_unique<TPageSequenceItem>())
    , m_trays(std::make_unique<TPaperTrayList>())
    , m_paperSizes(std::make_unique<TPaperSizeList>())
    , m_scalingModes(std::make_unique<TScalingModeList>())
{
    // Until a printer's own lists are set, both paper sizes and all four scaling modes are
    // allowed.
    m_paperSizes->Add(psA3);
    m_paperSizes->Add(psA4);
    for (std::uint8_t mode = 0; mode <= 3; ++mode)
        m_scalingModes->Add(mode);
    ResetOptions(true);
}

// Passing false keeps the known printer margins. The lists of trays, paper sizes and scaling modes
// also survive; only the tray selection returns to its default.
void TRenderOptions::ResetOptions(bool withPrinterMargins)
{
    m_pageSequence = std::make_unique<TPageSequenceItem>();
    if (withPrinterMargins)
        m_printerMargins = TMargins::Undefined();
    m_offsetX = 0;
    m_offsetY = 0;
    m_lastPageMargins = TMargins::Undefined();
    m_lastTargetArea = TMargins::Undefined();
    m_lastPage = kNoLastPage;
    m_folderPrint = false;
    m_pageNumbering = 0;
    m_copies = 1;
    m_collate = true;
    m_reserved = false;
    m_pagesPerSheet = 1;
    m_paperSize = psA4;
    if (m_trays)
        m_trays->Selected = m_trays->Default;
    m_duplex = 0;
    m_orientation = poPortrait;
    m_keepOrientation = false;
    m_twoSidedMargins = 0;
    m_marginsOdd = TMargins::Undefined();
    m_marginsEven = TMargins::Undefined();
    m_scalingMode = 0;
}

// The page numbers run from 1 to m_lastPage. After a refusal the parser's output text serves as
// the error message, and it is handed out even when m_validationOff turns the answer into true.
bool TRenderOptions::SetPageRange(const QString& text, QString& errorText)
{
    QString normalized;
    const bool accepted = m_pageSequence->Parse(text, m_folderPrint, 1, m_lastPage, normalized);
    errorText = accepted ? QString() : normalized;
    return accepted || m_validationOff;
}

bool TRenderOptions::SetPageRangeText(const QString& text)
{
    QString errorText;
    return SetPageRange(text, errorText);
}

bool TRenderOptions::SetFolderPrint(bool value)
{
    // Only switching on needs permission; switching off is accepted at any time.
    if (value && !m_folderPrintAllowed && !m_validationOff)
        return false;
    m_folderPrint = value;
    return true;
}

bool TRenderOptions::SetPageNumbering(std::uint8_t value)
{
    m_pageNumbering = value;
    return true;
}

bool TRenderOptions::SetCopies(int copies)
{
    if ((copies < 1 || copies > m_maxCopies) && !m_validationOff)
        return false;
    m_copies = copies;
    return true;
}

bool TRenderOptions::SetCollate(bool value)
{
    m_collate = value;
    return true;
}

bool TRenderOptions::SetPrintDraft(bool value)
{
    // This value travels as Reserved in the printout options.
    m_reserved = value;
    return true;
}

// A power of two has a single bit set, so 4 & 3 is 0 and passes, while 6 & 5 is 4 and is refused.
// Unlike the printer's maximum, this rule holds even with m_validationOff.
bool TRenderOptions::SetPagesPerSheet(int count)
{
    // Pages are halved on the sheet, so only powers of two can be laid out, whatever the printer.
    if (count < 1 || (count & (count - 1)) != 0)
        return false;
    if (count > m_maxPagesPerSheet && !m_validationOff)
        return false;
    m_pagesPerSheet = count;
    return true;
}

bool TRenderOptions::SetPaperSize(TPaperSize value)
{
    if (!m_paperSizes->Contains(value) && !m_validationOff)
        return false;
    m_paperSize = value;
    return true;
}

bool TRenderOptions::SetOrientation(TPrinterOrientation value)
{
    if (value != poPortrait && !m_orientationSupported && !m_validationOff)
        return false;
    m_orientation = value;
    return true;
}

bool TRenderOptions::SetDuplex(std::uint8_t value)
{
    if (value != 0 && !m_duplexSupported && !m_validationOff)
        return false;
    m_duplex = value;
    return true;
}

bool TRenderOptions::SetTray(int index)
{
    if (!m_trays)
        return false;
    if ((index < -2 || index >= m_trays->Count()) && !m_validationOff)
        return false;
    // -1 is resolved now, so a later change of the default does not move the selection. With
    // m_validationOff an index outside the list can be stored, and BinOf answers 0 for it.
    m_trays->Selected = index == -1 ? m_trays->Default : index;
    return true;
}

bool TRenderOptions::SetDefaultTray(int index)
{
    // -1 is accepted and means the first tray in BinOf; manual feed, -2, cannot be the default.
    // m_validationOff does not lift this check.
    if (!m_trays || index < -1 || index >= m_trays->Count())
        return false;
    m_trays->Default = index;
    return true;
}

bool TRenderOptions::SetKeepOrientation(bool value)
{
    m_keepOrientation = value;
    return true;
}

bool TRenderOptions::SetTwoSidedMargins(std::uint8_t mode)
{
    TMargins corrected;
    TMargins correctedEven;
    // The stored margins are tested under the new mode before it is taken over. Margins that suit
    // every page alike may be refused for mode 1, because they must then also clear the opposite
    // printer margin.
    if (!CheckMargins(m_marginsOdd, corrected, correctedEven, mode) && !m_validationOff)
        return false;
    m_twoSidedMargins = mode;
    return true;
}

bool TRenderOptions::SetMarginsOdd(const TMargins& margins)
{
    TMargins corrected;
    TMargins correctedEven;
    return SetMarginsOdd(margins, corrected, correctedEven);
}

bool TRenderOptions::SetMarginsOdd(const TMargins& margins, TMargins& corrected, TMargins& correctedEven)
{
    // Separate even margins are checked when they are set themselves.
    const std::uint8_t mode = m_twoSidedMargins == 2 ? 0 : m_twoSidedMargins;
    // The corrected margins are filled in even when the call is refused, so the caller can offer
    // them.
    if (!CheckMargins(margins, corrected, correctedEven, mode) && !m_validationOff)
        return false;
    m_marginsOdd = margins;
    return true;
}

bool TRenderOptions::SetMarginsEven(const TMargins& margins)
{
    TMargins corrected;
    return SetMarginsEven(margins, corrected);
}

bool TRenderOptions::SetMarginsEven(const TMargins& margins, TMargins& corrected)
{
    corrected = TMargins::Undefined();
    // Even margins are checked only while they are in use. In the other modes they are stored as
    // they come, and SetTwoSidedMargins checks them when it switches to 2.
    if (m_twoSidedMargins == 2 && !m_validationOff) {
        TMargins correctedEven;
        if (!CheckMargins(margins, corrected, correctedEven, 0))
            return false;
    }
    m_marginsEven = margins;
    return true;
}

bool TRenderOptions::SetScalingMode(std::uint8_t mode)
{
    if (!m_scalingModes->Contains(mode) && !m_validationOff)
        return false;
    m_scalingMode = mode;
    return true;
}

bool TRenderOptions::SetPaperSizes(std::unique_ptr<TPaperSizeList> list)
{
    // No list becomes an empty one, after which SetPaperSize refuses every size unless
    // m_validationOff is set. The current paper size is not checked again.
    if (!list)
        list = std::make_unique<TPaperSizeList>();
    if (m_validationOff) {
        list->Clear();
        list->Add(psA3);
        list->Add(psA4);
    }
    m_paperSizes = std::move(list);
    return true;
}

bool TRenderOptions::SetPaperTrays(std::unique_ptr<TPaperTrayList> list)
{
    // Here a missing list is refused and the old trays stay, unlike with the paper sizes. The
    // selection belongs to the list, so it changes with it.
    if (!list)
        return false;
    m_trays = std::move(list);
    return true;
}

bool TRenderOptions::SetPrinterMargins(const TMargins& margins, TMargins& corrected, TMargins& correctedEven)
{
    const TMargins previous = m_printerMargins;
    // CheckMargins reads the member, so the new margins must be in place before the check and are
    // taken back if the odd or even margins no longer clear them.
    m_printerMargins = margins;
    corrected = TMargins::Undefined();
    correctedEven = TMargins::Undefined();
    if (m_validationOff || CheckMargins(m_marginsOdd, corrected, correctedEven, m_twoSidedMargins))
        return true;
    m_printerMargins = previous;
    return false;
}

TPrintoutOptions TRenderOptions::GetPrintoutOptions() const
{
    TPrintoutOptions options;
    options.PageRange = GetPageRangeText();
    options.FolderPrint = m_folderPrint;
    options.PageNumbering = m_pageNumbering;
    options.Copies = m_copies;
    options.Collate = m_collate;
    options.Reserved = m_reserved;
    options.PagesPerSheet = m_pagesPerSheet;
    options.Orientation = m_orientation;
    options.PaperSize = m_paperSize;
    options.Duplex = m_duplex;
    options.Tray = GetTray();
    options.KeepOrientation = m_keepOrientation;
    options.TwoSidedMargins = m_twoSidedMargins;
    options.MarginsOdd = m_marginsOdd;
    options.MarginsEven = m_marginsEven;
    options.ScalingMode = m_scalingMode;
    return options;
}

bool TRenderOptions::SetPrintoutOptions(const TPrintoutOptions& options)
{
    // Every field is applied even after a refused one, so the answer collects them all.
    bool ok = true;
    // A question mark leaves the current range untouched.
    if (options.PageRange != QLatin1String("?"))
        ok &= SetPageRangeText(options.PageRange);
    ok &= SetFolderPrint(options.FolderPrint);
    ok &= SetPageNumbering(options.PageNumbering);
    ok &= SetCopies(options.Copies);
    ok &= SetCollate(options.Collate);
    ok &= SetPrintDraft(options.Reserved);
    ok &= SetPagesPerSheet(options.PagesPerSheet);
    ok &= SetOrientation(options.Orientation);
    ok &= SetPaperSize(options.PaperSize);
    ok &= SetDuplex(options.Duplex);
    ok &= SetTray(options.Tray);
    ok &= SetKeepOrientation(options.KeepOrientation);
    // The mode comes before the margins, so it is tested against those still stored, and the new
    // margins are then tested under whichever mode is in force.
    ok &= SetTwoSidedMargins(options.TwoSidedMargins);
    ok &= SetMarginsOdd(options.MarginsOdd);
    ok &= SetMarginsEven(options.MarginsEven);
    ok &= SetScalingMode(options.ScalingMode);
    return ok;
}
