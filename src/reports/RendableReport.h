#pragma once

#include "reports/PageSequence.h"
#include "reports/ReportCommon.h"
#include "reports/ReportTypes.h"
#include "System/Data/DataProvider.h"
#include "System/Base/BaseObject.h"

#include <QString>
#include <memory>

// Failures of the report engine's own objects (a report without data provider, a row of an
// unknown spacing).
VN_DECLARE_EXCEPTION(EReportException, Exception);

// The base of everything the report generator can print, preview or export: one printable report
// and at the same time a print job that holds exactly that report. It owns the report's printout
// options, the page sequences handed out to renderers and a few flags; it knows nothing of pages
// or drawing, which derived classes add.
//
// Reports are shared between the renderers and the manager, so they live in a std::shared_ptr:
// create them with MakeReport, which also runs AfterConstruction once the object is complete (a
// constructor cannot reach a derived class's overrides).
class TRendableReport : public TObject,
                        public IRendableReportData,
                        public IRendableReportContainer,
                        public std::enable_shared_from_this<TRendableReport>
{
public:
    // A missing provider raises EReportException and nothing is created.
    explicit TRendableReport(TDataProviderRef dataProvider);
    ~TRendableReport() override;
    TRendableReport(const TRendableReport&) = delete;
    TRendableReport& operator=(const TRendableReport&) = delete;

    // Runs once the most derived constructor has finished.
    virtual void AfterConstruction() {}

    const TDataProviderRef& DataProvider() const { return m_dataProvider; }
    void SetDocumentTitle(const QString& title) { m_documentTitle = title; }

    // IRendableReportData
    QString GetDocumentTitle() override { return m_documentTitle; }
    QString GetName() override { return m_name; }
    TPrintoutOptions GetPrintoutOptions() override { return m_printoutOptions; }

    // -1 means the report cannot hand out page ranges.
    virtual int GetFirstPageNo() { return 1; }
    // The report as a printable report.
    virtual std::shared_ptr<IRendableReportData> GetReportData() = 0;

    QString Generate() override { return {}; }
    void ReportPrinted(const QString&) override {}
    // Parses the range against the report's pages. A range already handed out with the same
    // text and alternate flag is reused, so its identifier stays the same; the sequence becomes
    // current with its cursor at the start. A refused range keeps the current sequence.
    bool SetPageRange(QString& sequenceId, const QString& rangeText, bool alternate) override;
    bool GetNextPage(int& page) override;
    bool GetPreviousPage(int& page) override;
    int GetSequenceCount() override;
    bool GetPageAt(int& page, int index) override;
    int GetSequencePosition() override;
    // Ignored while the options are locked.
    void SetOptionsPageRange(const QString& rangeText) override;
    QString GetPageRangeText() override { return m_pageRangeText; }
    void SetPageRangeText(const QString& rangeText) override { m_pageRangeText = rangeText; }
    void DrawPage(const QString&, int, int, QPainter*) override {}
    // Logical dots per inch of report pages.
    int GetResolution() override { return kResolution; }
    int GetPageCount(const QString&) override { return 0; }
    TPaperSize GetPaperSize(const QString&, int) override { return psA4; }
    TMargins GetPageMargins(const QString&, int) override { return {}; }
    TPrinterOrientation GetPageOrientation(const QString&, int) override { return poPortrait; }
    int GetPrintPageNo(const QString&, int) override { return 0; }
    bool GetDeviceTextAlign() override { return m_deviceTextAlign; }
    void SetDeviceTextAlign(bool value) override { m_deviceTextAlign = value; }
    bool GetWholeLabels() override { return m_wholeLabels; }
    void SetWholeLabels(bool value) override { m_wholeLabels = value; }

    // IRendableReportContainer: the job holds this one report.
    void ResetIteration() override { m_iterated = false; }
    // The report once, then none until ResetIteration.
    std::shared_ptr<IRendableReportData> GetNextReport() override;
    // Compares the name exactly, letter case included.
    std::shared_ptr<IRendableReportData> FindReport(const QString& name) override;
    int GetReportCount() override { return 1; }
    TBooleanPropertyList* GetBooleanProperties() override { return &m_booleanProperties; }
    bool GetLocked() override { return m_locked; }
    void SetLocked(bool value) override { m_locked = value; }
    // Ignored while the options are locked.
    void SetPrintoutOptions(const TPrintoutOptions& options) override;

    static constexpr int kResolution = 300;

protected:
    void SetName(const QString& name) { m_name = name; }

private:
    TDataProviderRef m_dataProvider;
    QString m_documentTitle;
    QString m_name;
    TPrintoutOptions m_printoutOptions;
    TPageSequenceList m_sequences;
    TPageSequenceItem* m_currentSequence = nullptr;
    QString m_pageRangeText;
    bool m_deviceTextAlign = true;
    bool m_wholeLabels = false;
    TBooleanPropertyList m_booleanProperties;
    bool m_locked = false;
    bool m_iterated = false;
};

// Creates a report of class T and completes it (AfterConstruction).
template <class T, class... Args>
std::shared_ptr<T> MakeReport(Args&&... args)
{
    auto report = std::make_shared<T>(std::forward<Args>(args)...);
    report->AfterConstruction();
    return report;
}
