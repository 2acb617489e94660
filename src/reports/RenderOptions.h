#pragma once

#include "reports/PageSequence.h"
#include "reports/ReportTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// One paper tray of the printer: its name and the driver's bin number.
struct TPaperTrayData
{
    QString Name;
    std::int16_t Bin = 0;
};

// The printer's trays in the driver's order, with the tray in use and the printer's default.
class TPaperTrayList
{
public:
    void Add(const QString& name, std::int16_t bin) { m_trays.push_back({name, bin}); }
    int Count() const { return int(m_trays.size()); }
    const TPaperTrayData& Item(int index) const { return m_trays.at(std::size_t(index)); }
    // The tray index in use: -1 the default tray, -2 manual feed.
    int Selected = -1;
    // The printer's default tray; -1 when the driver names none.
    int Default = -1;
    // The driver bin of a tray index: 4 for manual feed (-2), the default tray's (or the first
    // tray's) for -1, 0 for an index outside the list or an empty list.
    std::int16_t BinOf(int index) const;

private:
    std::vector<TPaperTrayData> m_trays;
};

inline constexpr std::int16_t kManualFeedBin = 4;

// The paper sizes the printer offers.
class TPaperSizeList
{
public:
    void Add(TPaperSize size) { m_sizes.push_back(size); }
    void Clear() { m_sizes.clear(); }
    int Count() const { return int(m_sizes.size()); }
    bool Contains(TPaperSize size) const;

private:
    std::vector<TPaperSize> m_sizes;
};

// The scaling modes on offer: 0 none, 1 shift, 2 shrink proportionally, 3 shrink each axis.
class TScalingModeList
{
public:
    void Add(std::uint8_t mode) { m_modes.push_back(mode); }
    bool Contains(std::uint8_t mode) const;

private:
    std::vector<std::uint8_t> m_modes;
};

// Width and height in mm (portrait) of a paper size: A3 297 x 420, A4 210 x 297.
double PaperWidthMM(TPaperSize size);
double PaperHeightMM(TPaperSize size);

// Display names of the option values, in value order.
QStringList PaperSizeNames();
QStringList TwoSidedMarginsNames();
QStringList OrientationNames();
QStringList KeepOrientationNames();
QStringList PageNumberingNames();
QStringList DuplexNames();
QStringList ScalingModeNames();

// Where one page lands: the paper's width and height, its four margins and the scale on each
// axis. ComputePageGeometry fills one for the report's page (source) and one for the sheet
// (target).
struct TPageGeometry
{
    double Width = 0;
    double Height = 0;
    TMargins Margins;
    double ScaleX = 1;
    double ScaleY = 1;
};

// How report pages land on sheets of paper: page range, copies, pages per sheet, folder order,
// paper, duplex, tray, margins and scaling, checked against what the printer can do unless
// validation is off for the printer. Every setter answers true when it stored the value and keeps
// the old value otherwise.
class TRenderOptions
{
public:
    static constexpr int kMaxCopies = 99999;
    static constexpr int kMaxPagesPerSheet = 2;
    static constexpr int kNoLastPage = 99999;

    TRenderOptions();

    // Back to the defaults; the printer margins become undefined when asked.
    void ResetOptions(bool withPrinterMargins);

    bool SetPageRange(const QString& text, QString& errorText);
    bool SetPageRangeText(const QString& text);
    QString GetPageRangeText() const { return m_pageSequence->RangeText(); }
    TPageSequenceItem& PageSequence() { return *m_pageSequence; }
    bool SetFolderPrint(bool value);
    bool SetPageNumbering(std::uint8_t value);
    bool SetCopies(int copies);
    bool SetCollate(bool value);
    bool SetPrintDraft(bool value);
    bool SetPagesPerSheet(int count);
    bool SetPaperSize(TPaperSize value);
    bool SetOrientation(TPrinterOrientation value);
    bool SetDuplex(std::uint8_t value);
    bool SetTray(int index);
    bool SetDefaultTray(int index);
    bool SetKeepOrientation(bool value);
    bool SetTwoSidedMargins(std::uint8_t mode);
    bool SetMarginsOdd(const TMargins& margins);
    bool SetMarginsOdd(const TMargins& margins, TMargins& corrected, TMargins& correctedEven);
    bool SetMarginsEven(const TMargins& margins);
    bool SetMarginsEven(const TMargins& margins, TMargins& corrected);
    bool SetScalingMode(std::uint8_t mode);
    bool SetPaperSizes(std::unique_ptr<TPaperSizeList> list);
    bool SetPaperTrays(std::unique_ptr<TPaperTrayList> list);

    // Stores the printer's unprintable margins. Unless validation is off the page margins must
    // fit inside them; when they do not, the previous printer margins stay and the corrections
    // are answered.
    bool SetPrinterMargins(const TMargins& margins, TMargins& corrected, TMargins& correctedEven);
    void SetLastTargetArea(const TMargins& area) { m_lastTargetArea = area; }
    // Margins moved by the offset pair: left and top plus the offsets, right and bottom minus.
    TMargins ShiftedByOffsets(const TMargins& margins) const
    {
        return {margins.Left + m_offsetX, margins.Top + m_offsetY, margins.Right - m_offsetX, margins.Bottom - m_offsetY};
    }
    void SetLastPageMargins(const TMargins& margins) { m_lastPageMargins = margins; }

    TPrintoutOptions GetPrintoutOptions() const;
    // Applies every field in record order (the range only when it is not "?"); a refused field
    // keeps its value and the later ones are still applied. True only when all were stored.
    bool SetPrintoutOptions(const TPrintoutOptions& options);

    // Checks page margins against the printer margins in a two-sided mode; corrections hold the
    // least margin for each side that failed and undefined for the others.
    bool CheckMargins(const TMargins& margins, TMargins& corrected, TMargins& correctedEven, std::uint8_t mode) const;
    // Fills undefined sides from the printer margins (and with 0 where those are undefined too,
    // when asked).
    void FillUndefinedMargins(TMargins& margins, bool zeroIfUnknown) const;
    // The layout of one page on its sheet; source holds the page's margins on entry.
    void ComputePageGeometry(int printPageNo, int page, int sheetCounter, TPaperSize paperSize,
                             TPrinterOrientation orientation, TPageGeometry& source, TPageGeometry& target) const;

    int GetTray() const { return m_trays ? m_trays->Selected : -1; }
    int GetDefaultTray() const { return m_trays ? m_trays->Default : -1; }
    const TPaperTrayList* Trays() const { return m_trays.get(); }
    const TPaperSizeList& PaperSizes() const { return *m_paperSizes; }
    bool CanDuplex() const { return m_duplexSupported || m_validationOff; }
    bool CanChangeOrientation() const { return m_orientationSupported || m_validationOff; }

    bool FolderPrint() const { return m_folderPrint; }
    std::uint8_t PageNumbering() const { return m_pageNumbering; }
    int Copies() const { return m_copies; }
    bool Collate() const { return m_collate; }
    bool Reserved() const { return m_reserved; }
    int PagesPerSheet() const { return m_pagesPerSheet; }
    TPrinterOrientation Orientation() const { return m_orientation; }
    TPaperSize PaperSize() const { return m_paperSize; }
    std::uint8_t Duplex() const { return m_duplex; }
    bool KeepOrientation() const { return m_keepOrientation; }
    std::uint8_t TwoSidedMargins() const { return m_twoSidedMargins; }
    const TMargins& MarginsOdd() const { return m_marginsOdd; }
    const TMargins& MarginsEven() const { return m_marginsEven; }
    std::uint8_t ScalingMode() const { return m_scalingMode; }
    const TMargins& PrinterMargins() const { return m_printerMargins; }
    const TMargins& LastPageMargins() const { return m_lastPageMargins; }
    const TMargins& LastTargetArea() const { return m_lastTargetArea; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }

    // The upper bound of page ranges: the report's page count.
    int LastPage() const { return m_lastPage; }
    void SetLastPage(int page) { m_lastPage = page; }
    bool DuplexSupported() const { return m_duplexSupported; }
    void SetDuplexSupported(bool value) { m_duplexSupported = value; }
    bool OrientationSupported() const { return m_orientationSupported; }
    void SetOrientationSupported(bool value) { m_orientationSupported = value; }
    bool ValidationOff() const { return m_validationOff; }
    void SetValidationOff(bool value) { m_validationOff = value; }

private:
    bool CheckSide(const TMargins& filled, const TMargins& printer, TMargins& corrected) const;
    void ShiftIntoTarget(TPageGeometry& source, const TPageGeometry& target) const;
    void ShrinkIntoTarget(TPageGeometry& source, const TPageGeometry& target, const TMargins& extra) const;

    TMargins m_printerMargins = TMargins::Undefined();
    double m_offsetX = 0;
    double m_offsetY = 0;
    TMargins m_lastPageMargins = TMargins::Undefined();
    TMargins m_lastTargetArea = TMargins::Undefined();
    std::unique_ptr<TPageSequenceItem> m_pageSequence;
    bool m_folderPrint = false;
    std::uint8_t m_pageNumbering = 0;
    std::int32_t m_copies = 1;
    bool m_collate = true;
    bool m_reserved = false;
    std::int32_t m_pagesPerSheet = 1;
    TPrinterOrientation m_orientation = poPortrait;
    TPaperSize m_paperSize = psA4;
    std::uint8_t m_duplex = 0;
    std::unique_ptr<TPaperTrayList> m_trays;
    std::unique_ptr<TPaperSizeList> m_paperSizes;
    std::unique_ptr<TScalingModeList> m_scalingModes;
    bool m_keepOrientation = false;
    std::uint8_t m_twoSidedMargins = 0;
    TMargins m_marginsOdd = TMargins::Undefined();
    TMargins m_marginsEven = TMargins::Undefined();
    std::uint8_t m_scalingMode = 0;
    std::int32_t m_lastPage = kNoLastPage;
    bool m_folderPrintAllowed = true;
    std::int32_t m_maxCopies = kMaxCopies;
    std::int32_t m_maxPagesPerSheet = kMaxPagesPerSheet;
    bool m_duplexSupported = true;
    bool m_orientationSupported = true;
    bool m_validationOff = false;
};
