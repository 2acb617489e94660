/*
 * Describes the classes of a report layout to the component streaming and reads a layout text into
 * a tree of them. The StaticClassInfo methods publish the properties and the parent of each class,
 * and AddStreamChild takes in the streamed children. The root TForeReport owns the adopted
 * components in one list, while containers keep plain pointers to their sections and printables.
 * The order of that list matters, since AttachItemsToRows assigns items to rows by it.
 * PrintHeader, PrintBody and PrintFooter each print the first section of their kind.
 */
#include "reports/ForeLayout.h"

#include "reports/ForePrintables.h"
#include "platform/ComponentStream.h"
#include "platform/Text8.h"

#include <QRegularExpression>

namespace {

using vn::MakeObjectProperty;
using vn::MakeProperty;
using vn::PropKind;

// The section properties; a class publishes the ones its table names.
enum ForeSectionProp : unsigned {
    // Each property has a bit of its own, so a class can pass its selection to ForeSectionClass as
    // one OR-ed mask.
    fspCodeHook = 1u << 0,
    fspNoPageBreak = 1u << 1,
    fspNoEmptyLines = 1u << 2,
    fspAnythingInFields = 1u << 3,
    fspLoopAddress = 1u << 4,
    fspSortExprEval = 1u << 5,
    fspSortOrder = 1u << 6,
    fspFilterExprEval = 1u << 7,
    fspFlags = 1u << 8,
    fspFrame = 1u << 9,
};

// The accessors all belong to TForeCustomSection, so each section has them in code; the mask
// decides only which of them a class publishes. A new property needs a bit in ForeSectionProp, a
// branch here and a place in the masks of the classes that should publish it.
void AddForeSectionProperties(vn::ClassInfo& c, unsigned which)
{
    using S = TForeCustomSection;
    if (which & fspCodeHook)
        c.Add(MakeProperty(QStringLiteral("CodeHook"), PropKind::String, &S::CodeHook, &S::SetCodeHook));
    if (which & fspNoPageBreak)
        c.Add(MakeProperty(QStringLiteral("NoPageBreak"), PropKind::Boolean, &S::NoPageBreak, &S::SetNoPageBreak))
            .WithDefault(0);
    if (which & fspNoEmptyLines)
        c.Add(MakeProperty(QStringLiteral("NoEmptyLines"), PropKind::Boolean, &S::NoEmptyLines, &S::SetNoEmptyLines))
            .WithDefault(0);
    if (which & fspAnythingInFields)
        c.Add(MakeProperty(QStringLiteral("AnythingInFields"), PropKind::Boolean, &S::AnythingInFields,
                           &S::SetAnythingInFields))
            .WithDefault(0);
    // Object properties are given a getter and no setter: the section's constructor creates the
    // object, and the section owns it for its whole life.
    if (which & fspLoopAddress)
        c.Add(MakeObjectProperty(QStringLiteral("LoopAddress"), &S::LoopAddress,
                                 TPersistantZolAddress::StaticClassInfo()));
    if (which & fspSortExprEval)
        c.Add(MakeObjectProperty(QStringLiteral("SortExprEval"), &S::SortExprEval,
                                 TZolReportExprEval::StaticClassInfo()));
    if (which & fspSortOrder)
        c.Add(MakeProperty(QStringLiteral("SortOrder"), PropKind::Enumeration, &S::SortOrder, &S::SetSortOrder))
            .WithNames({QStringLiteral("dpsoNoSorting"), QStringLiteral("dpsoIncreasing"),
                        QStringLiteral("dpsoDecreasing")})
            .WithDefault(dpsoNoSorting);
    if (which & fspFilterExprEval)
        c.Add(MakeObjectProperty(QStringLiteral("FilterExprEval"), &S::FilterExprEval,
                                 TZolReportExprEval::StaticClassInfo()));
    // Unlike the Boolean properties, Flags is given no default here; a section receives its
    // starting set through the constructor.
    if (which & fspFlags)
        c.Add(MakeProperty(QStringLiteral("Flags"), PropKind::Set, &S::Flags, &S::SetFlags))
            .WithNames({QStringLiteral("sfDetail"), QStringLiteral("sfQuick")})
            .WithOrdType(vn::OrdType::UByte);
    if (which & fspFrame)
        c.Add(MakeObjectProperty(QStringLiteral("Frame"), &S::Frame, TZolFrame::StaticClassInfo()));
}

// Each class built here has TForeCustomSection as its parent, and the factory makes the concrete
// Section. The description is returned by value, so the caller has to keep it in a static for
// references and parent pointers to stay valid.
template <class Section>
vn::ClassInfo ForeSectionClass(const char* name, unsigned which)
{
    vn::ClassInfo c(QString::fromLatin1(name), &TForeCustomSection::StaticClassInfo(), vn::MakeFactory<Section>());
    AddForeSectionProperties(c, which);
    return c;
}

void AddForeMargin(vn::ClassInfo& c, const char* name, int (TForeReport::*getter)() const,
                   void (TForeReport::*setter)(int), int defaultValue)
{
    c.Add(MakeProperty(QString::fromLatin1(name), PropKind::Integer, getter, setter)).WithDefault(defaultValue);
}

} // namespace

// --- classes ---------------------------------------------------------------------------------

const vn::ClassInfo& TForeControl::StaticClassInfo()
{
    // The description is built on the first call and keeps its address afterwards, which the
    // derived classes rely on when they store it as their parent. The null parent makes this the
    // root of the layout classes, and it is given no factory.
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TForeControl"), nullptr);
        c.Add(MakeProperty(QStringLiteral("Top"), PropKind::Integer, &TForeControl::Top, &TForeControl::SetTop))
            .WithDefault(0);
        return c;
    }();
    return info;
}

const vn::ClassInfo& TForeBand::StaticClassInfo()
{
    // Adds no property of its own; it is a step in the hierarchy that InheritsFrom can test for.
    static const vn::ClassInfo info(QStringLiteral("TForeBand"), &TForeControl::StaticClassInfo());
    return info;
}

const vn::ClassInfo& TForeCustomSection::StaticClassInfo()
{
    // Publishes nothing itself, because the section classes differ in what they offer and each
    // names its own selection.
    static const vn::ClassInfo info(QStringLiteral("TForeCustomSection"), &TForeBand::StaticClassInfo());
    return info;
}

const vn::ClassInfo& TForeSection::StaticClassInfo()
{
    // The one section class that publishes all ten properties.
    static const vn::ClassInfo info = ForeSectionClass<TForeSection>(
        "TForeSection", fspCodeHook | fspNoPageBreak | fspNoEmptyLines | fspAnythingInFields | fspLoopAddress |
                            fspSortExprEval | fspSortOrder | fspFilterExprEval | fspFlags | fspFrame);
    return info;
}

const vn::ClassInfo& TForeBody::StaticClassInfo()
{
    // A body can loop, sort and filter, but does not publish CodeHook, NoPageBreak or Frame.
    static const vn::ClassInfo info = ForeSectionClass<TForeBody>(
        "TForeBody", fspNoEmptyLines | fspAnythingInFields | fspLoopAddress | fspSortExprEval | fspSortOrder |
                         fspFilterExprEval | fspFlags);
    return info;
}

const vn::ClassInfo& TForeHeader::StaticClassInfo()
{
    // A header has no loop address and no sorting among its published properties, though it can
    // still have a filter expression. The footer publishes the same three.
    static const vn::ClassInfo info =
        ForeSectionClass<TForeHeader>("TForeHeader", fspNoEmptyLines | fspFilterExprEval | fspFlags);
    return info;
}

const vn::ClassInfo& TForeFooter::StaticClassInfo()
{
    static const vn::ClassInfo info =
        ForeSectionClass<TForeFooter>("TForeFooter", fspNoEmptyLines | fspFilterExprEval | fspFlags);
    return info;
}

const vn::ClassInfo& TForeLineBlock::StaticClassInfo()
{
    // The empty mask leaves the line block with no section property of its own, only with what its
    // parent classes publish.
    static const vn::ClassInfo info = ForeSectionClass<TForeLineBlock>("TForeLineBlock", 0);
    return info;
}

const vn::ClassInfo& TForeReport::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using R = TForeReport;
        // The parent is TForeControl and not a section class, so the section properties do not
        // apply to the report itself.
        vn::ClassInfo c(QStringLiteral("TForeReport"), &TForeControl::StaticClassInfo(), vn::MakeFactory<R>());
        c.Add(MakeProperty(QStringLiteral("ReportId"), PropKind::String, &R::ReportId, &R::SetReportId));
        c.Add(MakeProperty(QStringLiteral("DescriptionQuick"), PropKind::String, &R::DescriptionQuick,
                           &R::SetDescriptionQuick));
        c.Add(MakeProperty(QStringLiteral("DescriptionDetail"), PropKind::String, &R::DescriptionDetail,
                           &R::SetDescriptionDetail));
        c.Add(MakeProperty(QStringLiteral("IsQuick"), PropKind::Boolean, &R::IsQuick, &R::SetIsQuick)).WithDefault(0);
        c.Add(MakeProperty(QStringLiteral("IsDetail"), PropKind::Boolean, &R::IsDetail, &R::SetIsDetail))
            .WithDefault(0);
        c.Add(MakeProperty(QStringLiteral("Language"), PropKind::String, &R::Language, &R::SetLanguage));
        c.Add(MakeProperty(QStringLiteral("Page"), PropKind::Integer, &R::Page, &R::SetPage)).WithDefault(0);
        // The left margin defaults to 15 and the other three to 10; all four setters accept 0 to
        // 100.
        AddForeMargin(c, "LeftMargin", &R::LeftMargin, &R::SetLeftMargin, 15);
        AddForeMargin(c, "RightMargin", &R::RightMargin, &R::SetRightMargin, 10);
        AddForeMargin(c, "BottomMargin", &R::BottomMargin, &R::SetBottomMargin, 10);
        AddForeMargin(c, "TopMargin", &R::TopMargin, &R::SetTopMargin, 10);
        c.Add(MakeProperty(QStringLiteral("Orientation"), PropKind::Enumeration, &R::Orientation, &R::SetOrientation))
            .WithNames({QStringLiteral("poPortrait"), QStringLiteral("poLandscape")})
            .WithDefault(poPortrait);
        c.Add(MakeProperty(QStringLiteral("Size"), PropKind::Enumeration, &R::Size, &R::SetSize))
            .WithNames({QStringLiteral("psA3"), QStringLiteral("psA4")})
            .WithDefault(psA4);
        c.Add(MakeObjectProperty(QStringLiteral("Frame"), &R::Frame, TZolReportFrame::StaticClassInfo()));
        c.Add(MakeProperty(QStringLiteral("DesignedForLogo"), PropKind::Boolean, &R::DesignedForLogo,
                           &R::SetDesignedForLogo))
            .WithDefault(0);
        c.Add(MakeProperty(QStringLiteral("DesignedForApplicationName"), PropKind::Boolean,
                           &R::DesignedForApplicationName, &R::SetDesignedForApplicationName))
            .WithDefault(0);
        return c;
    }();
    return info;
}

// --- components and containers ---------------------------------------------------------------

TForestReport* TForeControl::Report() const
{
    // A control that no root has adopted has no owner, so callers must be ready for null.
    return m_owner ? m_owner->RunningReport() : nullptr;
}

vn::Reflectable* TForeControl::AddStreamChild(std::unique_ptr<vn::Reflectable> child)
{
    // A plain control takes no children. The child is still owned by the parameter here, so it is
    // freed when the exception leaves the method.
    throw vn::EReadError(QStringLiteral("%1 cannot hold a %2").arg(ClassName(), child->ClassName()));
}

vn::Reflectable* TForeContainer::AddStreamChild(std::unique_ptr<vn::Reflectable> child)
{
    // Refused are children that are no layout control, a report nested in a layout, and any child
    // while this container has no owner to adopt it. The refusal happens before release(), so the
    // base method receives a child that is still owned.
    auto* control = dynamic_cast<TForeControl*>(child.get());
    if (!control || control->InheritsFrom(TForeReport::StaticClassInfo()) || !m_owner)
        return TForeControl::AddStreamChild(std::move(child));
    // child and control point to the same object; ownership moves from the one pointer type to the
    // other, and exactly one of them may delete it.
    child.release();
    TForeControl* adopted = m_owner->Adopt(std::unique_ptr<TForeControl>(control));
    // The root owns the component from here on and the container only remembers it. A band goes
    // into the sections, otherwise a printable into the printables; a control that is neither is
    // adopted but stands in neither list.
    if (auto* band = dynamic_cast<TForeBand*>(adopted))
        m_sections.push_back(band);
    else if (auto* printable = dynamic_cast<TForePrintable*>(adopted))
        m_printables.push_back(printable);
    return adopted;
}

// --- sections --------------------------------------------------------------------------------

TForeCustomSection::TForeCustomSection(TForeSectionFlagsSet flags)
    : m_loopAddress(std::make_unique<TPersistantZolAddress>()),
      m_sortExprEval(std::make_unique<TZolReportExprEval>()),
      m_filterExprEval(std::make_unique<TZolReportExprEval>()),
      m_flags(flags),
      m_frame(std::make_unique<TZolFrame>())
{
}

// Defined here because destroying the unique_ptr members needs their complete types.
TForeCustomSection::~TForeCustomSection() = default;

// --- the layout root -------------------------------------------------------------------------

TForeReport::TForeReport() : m_frame(std::make_unique<TZolReportFrame>())
{
    // The root is its own owner, so code that goes through m_owner works the same for the root as
    // for its components.
    m_owner = this;
}

TForeReport::~TForeReport() = default;

// The limits themselves are allowed: 0 and 100 pass, while -1 and 101 raise
// EForeSetParamException. The check precedes the assignment, so a refused value leaves the margin
// as it was. The name only serves the message.
void TForeReport::SetMargin(int& margin, const char* name, int value)
{
    if (value < 0 || value > 100)
        throw EForeSetParamException(QStringLiteral("Too long %1 margin: %2").arg(QLatin1String(name)).arg(value));
    margin = value;
}

void TForeReport::SetLeftMargin(int value)
{
    SetMargin(m_leftMargin, "left", value);
}

void TForeReport::SetRightMargin(int value)
{
    SetMargin(m_rightMargin, "right", value);
}

void TForeReport::SetBottomMargin(int value)
{
    SetMargin(m_bottomMargin, "bottom", value);
}

void TForeReport::SetTopMargin(int value)
{
    SetMargin(m_topMargin, "top", value);
}

// Appends the component, so the list keeps the order of adoption. The returned pointer stays valid
// when the vector grows, because only the owning pointers move and not the objects.
TForeControl* TForeReport::Adopt(std::unique_ptr<TForeControl> component)
{
    component->m_owner = this;
    m_components.push_back(std::move(component));
    return m_components.back().get();
}

// Gives each data item to the last row adopted before it, whatever container either came from. For
// the order A, row 1, B, C, row 2, D, row 1 receives B and C, row 2 receives D, and A is attached
// to none. Call it once the whole layout has been read; nothing records that it has run, so a
// second call attaches the items again.
void TForeReport::AttachItemsToRows()
{
    TForeRow* row = nullptr;
    for (const auto& component : m_components) {
        if (auto* isRow = dynamic_cast<TForeRow*>(component.get()))
            row = isRow;
        else if (auto* item = dynamic_cast<TForeData*>(component.get()); item && row)
            row->AttachItem(item);
    }
}

// Classes derived from cls match as well. Only the first match in the order of Sections() is
// printed, and a layout without such a section prints nothing and raises no error.
void TForeReport::PrintFirstSection(const vn::ClassInfo& cls)
{
    for (TForeBand* section : Sections()) {
        if (section->ClassType().InheritsFrom(cls)) {
            section->PrintSection();
            return;
        }
    }
}

// A plain TForeSection or TForeLineBlock is reached by none of the three print calls, since their
// descriptions derive directly from TForeCustomSection.
void TForeReport::PrintHeader()
{
    PrintFirstSection(TForeHeader::StaticClassInfo());
}

void TForeReport::PrintBody()
{
    PrintFirstSection(TForeBody::StaticClassInfo());
}

void TForeReport::PrintFooter()
{
    PrintFirstSection(TForeFooter::StaticClassInfo());
}

// --- registration and reading ----------------------------------------------------------------

std::vector<const vn::ClassInfo*> ForeLayoutClasses()
{
    // Registering and unregistering both walk this list, so a new layout class added here is
    // covered by both.
    return {&TForeReport::StaticClassInfo(),      &TForeHeader::StaticClassInfo(),
            &TForeBody::StaticClassInfo(),        &TForeFooter::StaticClassInfo(),
            &TForeSection::StaticClassInfo(),     &TForeLineBlock::StaticClassInfo(),
            &TForeRow::StaticClassInfo(),         &TForeMemoField::StaticClassInfo(),
            &TForePageBreak::StaticClassInfo(),   &TForeText::StaticClassInfo(),
            &TForePageNo::StaticClassInfo(),      &TForeTime::StaticClassInfo(),
            &TForeParam::StaticClassInfo(),       &TForeExpr::StaticClassInfo(),
            &TForeTextField::StaticClassInfo(),   &TForeNumberField::StaticClassInfo(),
            &TForeBoolField::StaticClassInfo(),   &TForeDate::StaticClassInfo()};
}

std::vector<const vn::ClassInfo*> ForeBaseClasses()
{
    // Kept apart from ForeLayoutClasses, so RegisterForeClasses does not register these.
    return {&TForeCustomSection::StaticClassInfo(), &TForeBand::StaticClassInfo(), &TForeData::StaticClassInfo(),
            &TForeField::StaticClassInfo(), &TForePrintable::StaticClassInfo()};
}

void RegisterForeClasses()
{
    for (const vn::ClassInfo* cls : ForeLayoutClasses())
        vn::RegisterClass(*cls);
}

void UnregisterForeClasses()
{
    for (const vn::ClassInfo* cls : ForeLayoutClasses())
        vn::UnregisterClass(*cls);
    for (const vn::ClassInfo* cls : ForeBaseClasses())
        vn::UnregisterClass(*cls);
}

// The anchors enclose all the alternatives, so the whole name has to match, in any case of
// letters: "Width" and "Font.Name" are ignored, "LineWidth" and a bare "Font" are not. "Top" is
// missing from the list because TForeControl publishes it. A property that affects the printout
// must not be added, or its loss would go unnoticed.
bool IsIgnoredControlProperty(const QString& name)
{
    // What a designer stores for the platform's panels, scroll boxes and graphic controls: sizes,
    // fonts, colours, alignment and behaviour on screen. None of it prints.
    static const QRegularExpression ignored(
        QStringLiteral("^(Left|Width|Height|ClientWidth|ClientHeight|Align|Alignment|Anchors|AutoScroll|"
                       "AutoSize|BevelInner|BevelOuter|BevelKind|BevelWidth|BorderStyle|BorderWidth|Caption|"
                       "Color|Ctl3D|Cursor|DragCursor|DragMode|Enabled|FullRepaint|Hint|Layout|Locked|"
                       "ParentBiDiMode|ParentColor|ParentCtl3D|ParentFont|ParentShowHint|PopupMenu|ShowHint|"
                       "TabOrder|TabStop|Transparent|UseDockManager|Visible|WordWrap|"
                       "(Font|Constraints|HorzScrollBar|VertScrollBar)\\.[A-Za-z]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return ignored.match(name).hasMatch();
}

void SetUpForeReader(vn::ComponentReader& reader)
{
    // Answers true for the screen-only properties alone, so a misspelt name such as "LeftMargn" is
    // not taken for one of them. The handler captures nothing and can therefore outlive this call.
    reader.OnUnknownProperty = [](vn::Reflectable&, const vn::StreamProperty& property) {
        return IsIgnoredControlProperty(property.Name);
    };
}

void ReadForeLayout(TForeReport& root, const QString& text)
{
    // The text is parsed completely before the root is touched, so an exception from parsing
    // leaves the root as it was.
    const vn::StreamObject tree = vn::ReadComponentText(text);
    vn::ComponentReader reader;
    // The handler has to be in place before ReadInto, which is where unknown properties turn up.
    SetUpForeReader(reader);
    reader.ReadInto(root, tree);
}

// Decodes the 8-bit text first and then takes the same path as the QString overload.
void ReadForeLayout(TForeReport& root, const QByteArray& bytes)
{
    ReadForeLayout(root, vn::FromText8(bytes));
}
