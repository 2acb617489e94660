#pragma once

#include "platform/ComponentStreamObjects.h"
#include "platform/Exception.h"
#include "platform/Reflect.h"
#include "reports/ReportTypes.h"
#include "reports/ZolFrame.h"
#include "reports/ZolReportFrame.h"
#include "System/Data/PersistantZolAddress.h"
#include "System/Data/ZolAddressIterator.h"
#include "System/Data/ZolReportExprEval.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Band layouts: page layouts designed elsewhere and stored as component streams in their text
// form. A layout is a tree rooted in one TForeReport: a header, a body and a footer section,
// sections holding nested sections, line blocks, rows, memo fields and page breaks, and row items
// (texts, fields, page numbers, dates, macros, expressions) that print on the row before them.
// Layouts are only read and printed here; the printables are in ForePrintables.h and the run in
// ForestReport.h.

VN_DECLARE_EXCEPTION(EForeException, Exception);
// A property value a layout component refuses.
VN_DECLARE_EXCEPTION(EForeSetParamException, EForeException);

class TForeReport;
class TForestReport;
class TForePrintable;
class TForeBand;

// Section flags: bit 0 sfDetail, bit 1 sfQuick.
using TForeSectionFlagsSet = std::uint8_t;
constexpr TForeSectionFlagsSet kSfDetail = 1;
constexpr TForeSectionFlagsSet kSfQuick = 2;

// What every component of a layout has: its name, its Top (pixels; orders the children of a
// section) and the layout that owns it.
class TForeControl : public vn::Reflectable, public vn::IStreamComponent
{
    VN_REFLECTABLE
public:
    TForeControl() = default;
    TForeControl(const TForeControl&) = delete;
    TForeControl& operator=(const TForeControl&) = delete;

    QString ComponentName() const override { return m_name; }
    void SetComponentName(const QString& name) override { m_name = name; }
    int Top() const { return m_top; }
    void SetTop(int value) { m_top = value; }

    // The layout root that owns the component; the root itself for a TForeReport.
    TForeReport* OwnerReport() const { return m_owner; }
    // The running report, through the owner; none while no report is set.
    TForestReport* Report() const;

    // Leaf components hold no children: a stream that gives them one is refused.
    vn::Reflectable* AddStreamChild(std::unique_ptr<vn::Reflectable> child) override;

protected:
    friend class TForeContainer;
    friend class TForeReport;
    TForeReport* m_owner = nullptr;

private:
    QString m_name;
    int m_top = 0;
};

// A component that holds printables and sections (the layout root and its sections). Children are
// owned by the layout root; the container keeps them in two lists, each in stored order.
class TForeContainer : public TForeControl
{
public:
    const std::vector<TForePrintable*>& Printables() const { return m_printables; }
    const std::vector<TForeBand*>& Sections() const { return m_sections; }

    vn::Reflectable* AddStreamChild(std::unique_ptr<vn::Reflectable> child) override;

private:
    std::vector<TForePrintable*> m_printables;
    std::vector<TForeBand*> m_sections;
};

// The base of sections.
class TForeBand : public TForeContainer
{
    VN_REFLECTABLE
public:
    virtual void PrintSection() = 0;
};

// A section: its loop, sort, filter, brackets and code hook. Which of the properties a class
// stores is decided by its class (see the property tables in ForeLayout.cpp).
class TForeCustomSection : public TForeBand
{
    VN_REFLECTABLE
public:
    explicit TForeCustomSection(TForeSectionFlagsSet flags = kSfDetail);
    ~TForeCustomSection() override;

    const QString& CodeHook() const { return m_codeHook; }
    // Kept upper-cased.
    void SetCodeHook(const QString& value) { m_codeHook = value.toUpper(); }
    bool NoPageBreak() const { return m_noPageBreak; }
    void SetNoPageBreak(bool value) { m_noPageBreak = value; }
    bool NoEmptyLines() const { return m_noEmptyLines; }
    void SetNoEmptyLines(bool value) { m_noEmptyLines = value; }
    bool AnythingInFields() const { return m_anythingInFields; }
    void SetAnythingInFields(bool value) { m_anythingInFields = value; }
    TPersistantZolAddress* LoopAddress() const { return m_loopAddress.get(); }
    TZolReportExprEval* SortExprEval() const { return m_sortExprEval.get(); }
    TDataProviderSortOrder SortOrder() const { return m_sortOrder; }
    void SetSortOrder(TDataProviderSortOrder value) { m_sortOrder = value; }
    TZolReportExprEval* FilterExprEval() const { return m_filterExprEval.get(); }
    TForeSectionFlagsSet Flags() const { return m_flags; }
    void SetFlags(TForeSectionFlagsSet value) { m_flags = value; }
    TZolFrame* Frame() const { return m_frame.get(); }

    // Prints the section when its flags fit the report's mode: once, or once per row of its loop.
    void PrintSection() override;

private:
    bool ShouldPrint() const;
    void PrintLoop();
    // Without a loop: false when the filter gives the Boolean false.
    bool FilterAccepts();
    // The brackets, the children merged by Top, the code hook.
    void PrintContent();
    void PrintChildren();

    QString m_codeHook;
    bool m_noPageBreak = false;
    bool m_noEmptyLines = false;
    bool m_anythingInFields = false;
    std::unique_ptr<TPersistantZolAddress> m_loopAddress;
    std::unique_ptr<TZolReportExprEval> m_sortExprEval;
    TDataProviderSortOrder m_sortOrder = dpsoNoSorting;
    std::unique_ptr<TZolReportExprEval> m_filterExprEval;
    TForeSectionFlagsSet m_flags;
    std::unique_ptr<TZolFrame> m_frame;
};

class TForeHeader : public TForeCustomSection
{
    VN_REFLECTABLE
};

class TForeBody : public TForeCustomSection
{
    VN_REFLECTABLE
public:
    TForeBody() : TForeCustomSection(kSfDetail | kSfQuick) {}
};

class TForeFooter : public TForeCustomSection
{
    VN_REFLECTABLE
};

class TForeSection : public TForeCustomSection
{
    VN_REFLECTABLE
};

// A section whose content prints as one line block: its children in stored order, printables
// first, without flags, loop, filter, brackets or code hook.
class TForeLineBlock : public TForeCustomSection
{
    VN_REFLECTABLE
public:
    void PrintSection() override;
};

// One layout page: the root of a layout and the owner of all its components.
class TForeReport : public TForeContainer
{
    VN_REFLECTABLE
public:
    TForeReport();
    ~TForeReport() override;

    const QString& ReportId() const { return m_reportId; }
    void SetReportId(const QString& value) { m_reportId = value; }
    const QString& DescriptionQuick() const { return m_descriptionQuick; }
    void SetDescriptionQuick(const QString& value) { m_descriptionQuick = value; }
    const QString& DescriptionDetail() const { return m_descriptionDetail; }
    void SetDescriptionDetail(const QString& value) { m_descriptionDetail = value; }
    bool IsQuick() const { return m_isQuick; }
    void SetIsQuick(bool value) { m_isQuick = value; }
    bool IsDetail() const { return m_isDetail; }
    void SetIsDetail(bool value) { m_isDetail = value; }
    const QString& Language() const { return m_language; }
    void SetLanguage(const QString& value) { m_language = value; }
    int Page() const { return m_page; }
    void SetPage(int value) { m_page = value; }
    // Margins in mm, 0 to 100; another value raises EForeSetParamException.
    int LeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(int value);
    int RightMargin() const { return m_rightMargin; }
    void SetRightMargin(int value);
    int BottomMargin() const { return m_bottomMargin; }
    void SetBottomMargin(int value);
    int TopMargin() const { return m_topMargin; }
    void SetTopMargin(int value);
    TPrinterOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPrinterOrientation value) { m_orientation = value; }
    TPaperSize Size() const { return m_size; }
    void SetSize(TPaperSize value) { m_size = value; }
    TZolReportFrame* Frame() const { return m_frame.get(); }
    bool DesignedForLogo() const { return m_designedForLogo; }
    void SetDesignedForLogo(bool value) { m_designedForLogo = value; }
    bool DesignedForApplicationName() const { return m_designedForApplicationName; }
    void SetDesignedForApplicationName(bool value) { m_designedForApplicationName = value; }

    TForestReport* RunningReport() const { return m_report; }
    void SetReport(TForestReport* report) { m_report = report; }

    // Every component in the order the layout was read (its order of ownership).
    const std::vector<std::unique_ptr<TForeControl>>& Components() const { return m_components; }
    // Takes a component read for this layout; returns where it lives.
    TForeControl* Adopt(std::unique_ptr<TForeControl> component);

    // Gives every row item to the last row before it in ownership order; items before the first
    // row stay without a row.
    void AttachItemsToRows();

    // The first child section of the class prints; none prints nothing.
    void PrintHeader();
    void PrintBody();
    void PrintFooter();

private:
    void SetMargin(int& margin, const char* name, int value);
    void PrintFirstSection(const vn::ClassInfo& cls);

    QString m_reportId;
    QString m_descriptionQuick;
    QString m_descriptionDetail;
    bool m_isQuick = false;
    bool m_isDetail = false;
    QString m_language;
    int m_page = 0;
    int m_leftMargin = 15;
    int m_rightMargin = 10;
    int m_bottomMargin = 10;
    int m_topMargin = 10;
    TPrinterOrientation m_orientation = poPortrait;
    TPaperSize m_size = psA4;
    std::unique_ptr<TZolReportFrame> m_frame;
    bool m_designedForLogo = false;
    bool m_designedForApplicationName = false;
    TForestReport* m_report = nullptr;
    std::vector<std::unique_ptr<TForeControl>> m_components;
};

// The 18 classes a layout can name, and the five bases between them.
std::vector<const vn::ClassInfo*> ForeLayoutClasses();
std::vector<const vn::ClassInfo*> ForeBaseClasses();
void RegisterForeClasses();
void UnregisterForeClasses();

// Gives a reader the layouts' rule for properties the classes do not know (see ReadForeLayout).
void SetUpForeReader(vn::ComponentReader& reader);
// Reads a layout's text form into an empty root. The platform's own control properties that a
// layout does not use (sizes, fonts, colours, alignment of the panels) are passed over; any other
// property the classes do not know fails the read. The layout classes must be registered.
void ReadForeLayout(TForeReport& root, const QString& text);
// The same, from stored bytes (Windows-1252).
void ReadForeLayout(TForeReport& root, const QByteArray& bytes);
// Whether a property a layout class does not know is one of the platform's that is passed over.
bool IsIgnoredControlProperty(const QString& name);
