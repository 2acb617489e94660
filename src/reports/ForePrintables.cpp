/*
 * Publishes the properties that a stored layout can set on each printable and turns those settings
 * into calls on the running report. Each class has one description, built on first use, and the
 * row items share one table builder that is steered by a bit mask. After reading, a section calls
 * PrintItem on its rows, memo fields and page breaks, and a row passes the call on to its attached
 * items before it ends the printed row. Items keep only settings and find the report anew through
 * their owner at each print, so a layout without a report prints nothing.
 */
#include "reports/ForePrintables.h"

#include "reports/FormatFieldData.h"
#include "reports/ForestReport.h"

namespace {

using vn::MakeObjectProperty;
using vn::MakeProperty;
using vn::PropKind;

// Indexed by the TFontAlias value, so the order must follow that enum. Entry 10, for example, is
// "NM", the text for faMedium.
const char* const kForeAliasTexts[] = {"H0", "H1", "H2", "BL", "BM", "BS", "IL",
                                       "IM", "IS", "NL", "NM", "NS", "FL", "FM"};

// Same order as kForeAliasTexts: entry 10 is faMedium here and "NM" there. A new alias needs an
// entry at the same place in both lists, or layouts would name one font and print with another.
QStringList ForeFontAliasNames()
{
    return {"faHeader0",      "faHeader1",    "faHeader2", "faBoldLarge", "faBoldMedium",
            "faBoldSmall",    "faItalicLarge", "faItalicMedium", "faItalicSmall", "faLarge",
            "faMedium",       "faSmall",      "faFixedLarge", "faFixedMedium"};
}

// Shared by rows and memo fields, so both accept the same spacing names.
QStringList ForeRowSpacingNames()
{
    return {"rs1", "rs15", "rs2", "rsUserDefinedPoints"};
}

// The row-item settings; a class publishes the ones its table names.
enum ForeItemProp : unsigned {
    // Each setting has a bit of its own, so a class table is an OR of bits and a test with & picks
    // one setting.
    fipFrame = 1u << 0,
    fipFontAlias = 1u << 1,
    fipPosition = 1u << 2,
    fipTabAlign = 1u << 3,
    fipAutoSize = 1u << 4,
    fipMaxWidth = 1u << 5,
    fipCaption = 1u << 6,
    fipFormat = 1u << 7,
    fipAddress = 1u << 8,
    fipTreatAsLabel = 1u << 9,
    fipNumber = 1u << 10, // MinDecimals .. ShowZero
    fipChangeSign = 1u << 11,
    fipBoolTexts = 1u << 12,
    fipExprEval = 1u << 13,
    fipDateField = 1u << 14,
};

// Settings of items whose width can be limited. TForeText takes these directly, the address-bound
// fields through kForeFieldProps.
constexpr unsigned kForeBoxProps = fipFrame | fipFontAlias | fipPosition | fipTabAlign | fipAutoSize | fipMaxWidth;
constexpr unsigned kForeFieldProps = kForeBoxProps | fipAddress | fipTreatAsLabel;
// No AutoSize or MaxWidth here: the report calls for page numbers, times and macro texts take no
// width.
constexpr unsigned kForeFormatProps = fipPosition | fipFrame | fipFontAlias | fipTabAlign | fipFormat;

// Adds the whole number group behind the single bit fipNumber, so number fields and expressions
// offer the same six settings. The declared defaults repeat the member initialisers of TForeData;
// change both together.
void AddForeNumberProperties(vn::ClassInfo& c)
{
    using D = TForeData;
    // The unsigned byte type matches the std::uint8_t that the setters take. The order in which a
    // layout gives the two counts does not matter: from 0 and 0, setting 2 and 3 ends at 2 and 3
    // either way round.
    c.Add(MakeProperty(QStringLiteral("MinDecimals"), PropKind::Integer, &D::MinDecimals, &D::SetMinDecimals))
        .WithOrdType(vn::OrdType::UByte)
        .WithDefault(0);
    c.Add(MakeProperty(QStringLiteral("MaxDecimals"), PropKind::Integer, &D::MaxDecimals, &D::SetMaxDecimals))
        .WithOrdType(vn::OrdType::UByte)
        .WithDefault(0);
    c.Add(MakeProperty(QStringLiteral("ShowThousand"), PropKind::Enumeration, &D::ShowThousand, &D::SetShowThousand))
        .WithNames({"stoNoSeparation", "stoDefault", "stoSpace", "stoCustom"})
        .WithDefault(stoNoSeparation);
    c.Add(MakeProperty(QStringLiteral("ShowThousandCustom"), PropKind::String, &D::ShowThousandCustom,
                       &D::SetShowThousandCustom));
    c.Add(MakeProperty(QStringLiteral("DecimalSeparator"), PropKind::Enumeration, &D::DecimalSeparator,
                       &D::SetDecimalSeparator))
        .WithNames({"dsDefault", "dsDot", "dsComma"})
        .WithDefault(dsDefault);
    c.Add(MakeProperty(QStringLiteral("ShowZero"), PropKind::Enumeration, &D::ShowZero, &D::SetShowZero))
        .WithNames({"szAlways", "szNever", "szDefined"})
        .WithDefault(szAlways);
}

// Adds one property for each bit set in which, or a group for fipNumber and fipBoolTexts. Most
// accessors belong to TForeData and suit every row item, but three bits need a certain class:
// fipExprEval needs TForeExpr, fipAddress needs TForeField and fipDateField needs TForeDate.
// Setting one of them for another class would apply an accessor to an object that lacks the
// member.
void AddForeItemProperties(vn::ClassInfo& c, unsigned which)
{
    using D = TForeData;
    if (which & fipExprEval)
        c.Add(MakeObjectProperty(QStringLiteral("ExprEval"), &TForeExpr::ExprEval,
                                 TZolReportExprEval::StaticClassInfo()));
    // Object properties have a getter but no setter: the item creates the frame in its constructor
    // and owns it, and a layout fills in that existing object.
    if (which & fipFrame)
        c.Add(MakeObjectProperty(QStringLiteral("Frame"), &D::Frame, TZolFrame::StaticClassInfo()));
    if (which & fipFontAlias)
        c.Add(MakeProperty(QStringLiteral("FontAlias"), PropKind::Enumeration, &D::FontAlias, &D::SetFontAlias))
            .WithNames(ForeFontAliasNames())
            .WithDefault(faMedium);
    if (which & fipPosition)
        c.Add(MakeProperty(QStringLiteral("Position"), PropKind::Integer, &D::Position, &D::SetPosition))
            .WithDefault(0);
    // Declares no default, because the starting value differs by class: TForeNumberField begins
    // with tabRight, the other items with tabLeft.
    if (which & fipTabAlign)
        c.Add(MakeProperty(QStringLiteral("TabAlign"), PropKind::Enumeration, &D::TabAlign, &D::SetTabAlign))
            .WithNames({"tabLeft", "tabCenter", "tabRight"});
    if (which & fipAutoSize)
        c.Add(MakeProperty(QStringLiteral("AutoSize"), PropKind::Boolean, &D::AutoSize, &D::SetAutoSize))
            .WithDefault(1);
    if (which & fipMaxWidth)
        c.Add(MakeProperty(QStringLiteral("MaxWidth"), PropKind::Integer, &D::MaxWidth, &D::SetMaxWidth))
            .WithDefault(0);
    if (which & fipCaption)
        c.Add(MakeProperty(QStringLiteral("Caption"), PropKind::String, &D::Caption, &D::SetCaption));
    // Format is a second published name for the caption and uses the same accessors as Caption. A
    // class should therefore publish one or the other; with both, the later value would overwrite
    // the earlier one.
    if (which & fipFormat)
        c.Add(MakeProperty(QStringLiteral("Format"), PropKind::String, &D::Caption, &D::SetCaption));
    if (which & fipAddress)
        c.Add(MakeObjectProperty(QStringLiteral("Address"), &TForeField::Address,
                                 TPersistantZolAddress::StaticClassInfo()));
    if (which & fipTreatAsLabel)
        c.Add(MakeProperty(QStringLiteral("TreatAsLabel"), PropKind::Boolean, &D::TreatAsLabel, &D::SetTreatAsLabel))
            .WithDefault(0);
    if (which & fipNumber)
        AddForeNumberProperties(c);
    if (which & fipChangeSign)
        c.Add(MakeProperty(QStringLiteral("ChangeSign"), PropKind::Boolean, &D::ChangeSign, &D::SetChangeSign))
            .WithDefault(0);
    if (which & fipBoolTexts) {
        c.Add(MakeProperty(QStringLiteral("TrueText"), PropKind::String, &D::TrueText, &D::SetTrueText));
        c.Add(MakeProperty(QStringLiteral("FalseText"), PropKind::String, &D::FalseText, &D::SetFalseText));
    }
    if (which & fipDateField)
        c.Add(MakeProperty(QStringLiteral("DateField"), PropKind::Boolean, &TForeDate::DateField,
                           &TForeDate::SetDateField))
            .WithDefault(1);
}

// Builds the description of a concrete row item, with a factory so that the reader can create one
// by its class name. The address of parent is passed on, so parent must outlive the result; the
// callers pass static descriptions.
template <class Item>
vn::ClassInfo ForeItemClass(const char* name, const vn::ClassInfo& parent, unsigned which)
{
    vn::ClassInfo c(QString::fromLatin1(name), &parent, vn::MakeFactory<Item>());
    AddForeItemProperties(c, which);
    return c;
}

} // namespace

QString FontAliasText(TFontAlias alias)
{
    // A value beyond the table falls back to the text of faMedium, so the lookup never reads past
    // the end.
    return QString::fromLatin1(kForeAliasTexts[alias < std::size(kForeAliasTexts) ? alias : faMedium]);
}

// --- class tables ----------------------------------------------------------------------------

const vn::ClassInfo& TForePrintable::StaticClassInfo()
{
    // No factory is given, since PrintItem is pure virtual here and no object of this class can
    // exist. The same holds for TForeData and TForeField.
    static const vn::ClassInfo info(QStringLiteral("TForePrintable"), &TForeControl::StaticClassInfo());
    return info;
}

const vn::ClassInfo& TForeRow::StaticClassInfo()
{
    // A function-local static is built once, on the first call, and initialised thread-safely.
    // Building it calls the parent's StaticClassInfo, so the parent's description is always ready
    // first, whatever order the classes are asked for.
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TForeRow"), &TForePrintable::StaticClassInfo(), vn::MakeFactory<TForeRow>());
        c.Add(MakeProperty(QStringLiteral("RowSpacing"), PropKind::Enumeration, &TForeRow::RowSpacing,
                           &TForeRow::SetRowSpacing))
            .WithNames(ForeRowSpacingNames())
            .WithDefault(rs1);
        // The default of 12 must stay equal to the initial m_spacePt in the header.
        c.Add(MakeProperty(QStringLiteral("SpacePt"), PropKind::Integer, &TForeRow::SpacePt, &TForeRow::SetSpacePt))
            .WithDefault(12);
        c.Add(MakeObjectProperty(QStringLiteral("Frame"), &TForeRow::Frame, TZolRowFrame::StaticClassInfo()));
        return c;
    }();
    return info;
}

const vn::ClassInfo& TForeMemoField::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using M = TForeMemoField;
        vn::ClassInfo c(QStringLiteral("TForeMemoField"), &TForePrintable::StaticClassInfo(), vn::MakeFactory<M>());
        c.Add(MakeObjectProperty(QStringLiteral("Address"), &M::Address, TPersistantZolAddress::StaticClassInfo()));
        c.Add(MakeProperty(QStringLiteral("FontAlias"), PropKind::Enumeration, &M::FontAlias, &M::SetFontAlias))
            .WithNames(ForeFontAliasNames())
            .WithDefault(faMedium);
        c.Add(MakeProperty(QStringLiteral("RowSpacing"), PropKind::Enumeration, &M::RowSpacing, &M::SetRowSpacing))
            .WithNames(ForeRowSpacingNames())
            .WithDefault(rs1);
        c.Add(MakeProperty(QStringLiteral("SpacePt"), PropKind::Integer, &M::SpacePt, &M::SetSpacePt)).WithDefault(12);
        // The declared range of 0 to 100 repeats the initial values of the members, against which
        // the setters check the first position that a layout gives.
        c.Add(MakeProperty(QStringLiteral("StartPosition"), PropKind::Integer, &M::StartPosition,
                           &M::SetStartPosition))
            .WithDefault(0);
        c.Add(MakeProperty(QStringLiteral("EndPosition"), PropKind::Integer, &M::EndPosition, &M::SetEndPosition))
            .WithDefault(100);
        return c;
    }();
    return info;
}

VN_PLAIN_CLASS_INFO(TForePageBreak, TForePrintable)

const vn::ClassInfo& TForeData::StaticClassInfo()
{
    static const vn::ClassInfo info(QStringLiteral("TForeData"), &TForePrintable::StaticClassInfo());
    return info;
}

const vn::ClassInfo& TForeField::StaticClassInfo()
{
    static const vn::ClassInfo info(QStringLiteral("TForeField"), &TForeData::StaticClassInfo());
    return info;
}

const vn::ClassInfo& TForeText::StaticClassInfo()
{
    static const vn::ClassInfo info =
        ForeItemClass<TForeText>("TForeText", TForeData::StaticClassInfo(), kForeBoxProps | fipCaption);
    return info;
}

const vn::ClassInfo& TForePageNo::StaticClassInfo()
{
    static const vn::ClassInfo info =
        ForeItemClass<TForePageNo>("TForePageNo", TForeData::StaticClassInfo(), kForeFormatProps);
    return info;
}

const vn::ClassInfo& TForeTime::StaticClassInfo()
{
    static const vn::ClassInfo info =
        ForeItemClass<TForeTime>("TForeTime", TForeData::StaticClassInfo(), kForeFormatProps);
    return info;
}

const vn::ClassInfo& TForeParam::StaticClassInfo()
{
    static const vn::ClassInfo info =
        ForeItemClass<TForeParam>("TForeParam", TForeData::StaticClassInfo(), kForeFormatProps);
    return info;
}

// Leaves out AutoSize, MaxWidth and ChangeSign; PrintItem passes fixed values in their places.
// Both number settings and Boolean texts are offered, because the result type is known only after
// evaluation.
const vn::ClassInfo& TForeExpr::StaticClassInfo()
{
    static const vn::ClassInfo info = ForeItemClass<TForeExpr>(
        "TForeExpr", TForeData::StaticClassInfo(),
        fipExprEval | fipPosition | fipFrame | fipFontAlias | fipTabAlign | fipNumber | fipBoolTexts | fipTreatAsLabel);
    return info;
}

const vn::ClassInfo& TForeTextField::StaticClassInfo()
{
    static const vn::ClassInfo info =
        ForeItemClass<TForeTextField>("TForeTextField", TForeField::StaticClassInfo(), kForeFieldProps);
    return info;
}

const vn::ClassInfo& TForeNumberField::StaticClassInfo()
{
    static const vn::ClassInfo info = ForeItemClass<TForeNumberField>(
        "TForeNumberField", TForeField::StaticClassInfo(), kForeFieldProps | fipNumber | fipChangeSign);
    return info;
}

const vn::ClassInfo& TForeBoolField::StaticClassInfo()
{
    static const vn::ClassInfo info =
        ForeItemClass<TForeBoolField>("TForeBoolField", TForeField::StaticClassInfo(), kForeFieldProps | fipBoolTexts);
    return info;
}

const vn::ClassInfo& TForeDate::StaticClassInfo()
{
    static const vn::ClassInfo info = ForeItemClass<TForeDate>(
        "TForeDate", TForeField::StaticClassInfo(), kForeFieldProps | fipDateField | fipFormat);
    return info;
}

// --- section-level printables ----------------------------------------------------------------

TForeRow::TForeRow() : m_frame(std::make_unique<TZolRowFrame>()) {}

TForeRow::~TForeRow() = default;

// Zero is accepted. A negative value leaves the former one in place without an exception, so -3 on
// a new row keeps 12.
void TForeRow::SetSpacePt(int value)
{
    if (value >= 0)
        m_spacePt = value;
}

void TForeRow::PrintItem()
{
    TForestReport* report = Report();
    if (!report)
        return;
    // Items print in the order they were attached. They are plain pointers to components owned by
    // the layout root, so the row must not outlive or delete them.
    for (TForeData* item : m_items)
        item->PrintItem();
    // Must come after the items, which print on the row that this call ends. A row without items
    // still ends a row, which gives an empty line its spacing and frame.
    report->NewRow(m_rowSpacing, m_spacePt, m_frame.get());
}

TForeMemoField::TForeMemoField() : m_address(std::make_unique<TPersistantZolAddress>()) {}

TForeMemoField::~TForeMemoField() = default;

void TForeMemoField::SetSpacePt(int value)
{
    if (value >= 0)
        m_spacePt = value;
}

// Refuses a value by exception and leaves the old one unchanged. The check uses the current end,
// so the order of calls matters: to move 0..100 to 120..180, set the end first, since a start of
// 120 is refused while the end is 100. Equal positions are accepted.
void TForeMemoField::SetStartPosition(int value)
{
    if (value < 0)
        throw EForeSetParamException(QStringLiteral("Position must be >= 0"));
    if (value > m_endPosition)
        throw EForeSetParamException(QStringLiteral("StartPosition must be <= EndPosition"));
    m_startPosition = value;
}

// Mirror of SetStartPosition: to move 120..180 down to 20..60, set the start first, since an end
// of 60 is refused while the start is 120.
void TForeMemoField::SetEndPosition(int value)
{
    if (value < 0)
        throw EForeSetParamException(QStringLiteral("Position must be >= 0"));
    if (value < m_startPosition)
        throw EForeSetParamException(QStringLiteral("StartPosition must be <= EndPosition"));
    m_endPosition = value;
}

void TForeMemoField::PrintItem()
{
    TForestReport* report = Report();
    // Without an address the report is not called at all, so the memo field takes up no row.
    if (!report || !m_address->Address())
        return;
    report->PrintMemoField(m_address->Address(), FontAliasText(m_fontAlias), m_startPosition, m_endPosition,
                           m_rowSpacing, m_spacePt, true);
}

void TForePageBreak::PrintItem()
{
    if (TForestReport* report = Report())
        report->NewPage();
}

// --- row items -------------------------------------------------------------------------------

TForeData::TForeData() : m_frame(std::make_unique<TZolFrame>()) {}

TForeData::~TForeData() = default;

// Raises the maximum when needed so that the minimum never exceeds it: with 0 and 1, a minimum of
// 2 gives 2 and 2.
void TForeData::SetMinDecimals(std::uint8_t value)
{
    m_minDecimals = value;
    if (m_maxDecimals < value)
        m_maxDecimals = value;
}

// Lowers the minimum when needed: with 2 and 4, a maximum of 1 gives 1 and 1. The value set last
// wins.
void TForeData::SetMaxDecimals(std::uint8_t value)
{
    m_maxDecimals = value;
    if (m_minDecimals > value)
        m_minDecimals = value;
}

void TForeText::PrintItem()
{
    if (TForestReport* report = Report())
        report->PrintText(Caption(), Alias(), false, Frame(), Width(), TabAlign(), Position());
}

void TForePageNo::PrintItem()
{
    if (TForestReport* report = Report())
        report->PrintPageNo(Caption(), Alias(), Frame(), TabAlign(), Position());
}

void TForeTime::PrintItem()
{
    // The caption serves as the date and time format. This is the same report call that TForeDate
    // makes when DateField is off.
    if (TForestReport* report = Report())
        report->PrintDate(TFormatDateTime::WithFormat(Caption()), Alias(), Frame(), TabAlign(), Position());
}

void TForeParam::PrintItem()
{
    if (TForestReport* report = Report())
        report->PrintMacroText(Caption(), Alias(), Frame(), TabAlign(), Position());
}

TForeExpr::TForeExpr() : m_exprEval(std::make_unique<TZolReportExprEval>()) {}

TForeExpr::~TForeExpr() = default;

void TForeExpr::PrintItem()
{
    TForestReport* report = Report();
    if (!report)
        return;
    // Set before each evaluation, because the evaluator lives as long as the item and would
    // otherwise keep the provider of an earlier print.
    m_exprEval->SetDataProvider(report->DataProvider());
    m_exprEval->Evaluate();
    std::unique_ptr<TFormatFieldData> format;
    // The type is read after Evaluate, so the format follows the value just computed. Types other
    // than float, integer and Boolean print as strings.
    switch (m_exprEval->GetResultType()) {
    case ttFloat:
        // The fixed false stands where TForeNumberField passes ChangeSign, a setting that
        // expressions do not publish.
        format = std::make_unique<TFormatFloat>(ShowZero(), MinDecimals(), MaxDecimals(), DecimalSeparator(), false,
                                                ShowThousandCustom(), ShowThousand());
        break;
    case ttInteger:
        format = std::make_unique<TFormatInteger>(ShowZero(), false, ShowThousandCustom(), ShowThousand());
        break;
    case ttBoolean: format = std::make_unique<TFormatBoolean>(TrueText(), FalseText()); break;
    default: format = std::make_unique<TFormatString>(); break;
    }
    // The report gets a bare pointer to the format, which stays owned here and is destroyed when
    // this method returns.
    report->PrintExpression(*m_exprEval, format.get(), Alias(), Frame(), 0, TabAlign(), Position());
}

TForeField::TForeField() : m_address(std::make_unique<TPersistantZolAddress>()) {}

TForeField::~TForeField() = default;

void TForeTextField::PrintItem()
{
    if (TForestReport* report = Report())
        report->PrintTextField(Address()->Address(), Alias(), Frame(), Width(), TreatAsLabel(), TabAlign(), Position());
}

void TForeNumberField::PrintItem()
{
    TForestReport* report = Report();
    if (!report)
        return;
    // Built at each print from the current settings, so a changed property takes effect at the
    // next row.
    const TFormatFloat format(ShowZero(), MinDecimals(), MaxDecimals(), DecimalSeparator(), ChangeSign(),
                              ShowThousandCustom(), ShowThousand());
    report->PrintNumberField(Address()->Address(), format, Alias(), Frame(), TreatAsLabel(), TabAlign(), Position());
}

void TForeBoolField::PrintItem()
{
    if (TForestReport* report = Report())
        report->PrintBooleanField(Address()->Address(), TFormatBoolean(TrueText(), FalseText()), Alias(), Frame(),
                                  TreatAsLabel(), TabAlign(), Position());
}

void TForeDate::PrintItem()
{
    TForestReport* report = Report();
    if (!report)
        return;
    // Both branches use this format, so the caption governs the output whether the date comes from
    // the address or from the report.
    const TFormatDateTime format = TFormatDateTime::WithFormat(Caption());
    // With DateField off, neither the address nor TreatAsLabel is used, so such an item needs no
    // address.
    if (m_dateField)
        report->PrintDateField(Address()->Address(), format, Alias(), Frame(), TreatAsLabel(), TabAlign(), Position());
    else
        report->PrintDate(format, Alias(), Frame(), TabAlign(), Position());
}
