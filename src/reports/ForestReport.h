#pragma once

#include "reports/ZolReport.h"

#include <QString>
#include <memory>
#include <vector>

class TForeReport;

// One band layout to print: its entry in the layout store and its flags (ForestManager.h: 1
// detail, 2 quick; 4 reads the working copy instead of the store).
class TReportIdObject : public TObject
{
public:
    TReportIdObject(const QString& entryName, int flags) : EntryName(entryName), Flags(flags) {}

    QString EntryName;
    int Flags = 0;
};

constexpr int kForeFlagWorkingCopy = 4;

// The message of a one-layout report whose working copy is missing.
extern const QString kForeNoWorkingCopyText;

// A report page that prints band layouts from the layout store: one layout, whose header and
// footer become the header and footer of every page, or a list of layouts printed one after the
// other in the body, each with its own header and footer. The store is the one the process-wide
// layout-store manager points at (GetForestManager, set up by the caller).
class TForestReport : public TZolReport
{
public:
    // One layout; page numbers may print in the body.
    TForestReport(TDataProviderRef dataProvider, int flags, const QString& entryName);
    // The caller's entries, printed in order; they must outlive the report. No page numbers in
    // the body.
    TForestReport(TDataProviderRef dataProvider, std::vector<TReportIdObject*> entries);
    ~TForestReport() override;

    bool IsDetailMode() const;
    bool IsQuickMode() const;
    int CurrentIndex() const { return m_currentIndex; }
    // The layout loaded now; none between layouts.
    TForeReport* Layout() const { return m_layout.get(); }

    // A layout that cannot be read or run tells the user why, once; the report still fails, so
    // the caller prints or shows nothing of it.
    QString Generate() override;
    void InitDefaultFonts() override;
    void BeginReport() override;
    void PrintPageHeader(int page) override;
    void PrintBody() override;
    void PrintPageFooter(int page) override;
    void EndReport() override;

    // Around each layout of a list report; empty here.
    virtual void BeforeLayout(const TReportIdObject&) {}
    virtual void AfterLayout(const TReportIdObject&) {}
    // Called by a section with a code hook after its children; empty here.
    virtual void RunCodeHook(const QString&) {}

    // Loads the entry's layout from the store (or the working copy) and applies its settings to
    // the report. A failure leaves no layout loaded.
    void LoadLayout(int index);
    void UnloadLayout();

private:
    const TReportIdObject* CurrentEntry() const;
    QByteArray ReadLayoutBytes(const TReportIdObject& entry, bool& found);
    void ApplyLayoutSettings(const TReportIdObject& entry);

    int m_currentIndex = 0;
    std::unique_ptr<TForeReport> m_layout;
    std::vector<std::unique_ptr<TReportIdObject>> m_ownEntries;
    std::vector<TReportIdObject*> m_entries;
};
