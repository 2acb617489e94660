/*
 * Implements a page field that holds a value and its design properties, and borrows an editor from
 * its owner while it is the active control. Design data comes in through the property table and
 * the binary ControlData block, and Loaded then settles what the stream left open. At run time the
 * owner drives the field through Execute: dcInit binds it to the engine link, and later commands
 * refresh its text and state or activate it. Activate fetches an editor and attaches it;
 * Deactivate detaches it and stores the text if it was being edited. A field inside a table column
 * reports its state through the table instead of through itself.
 */
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "System/Base/MessageService.h"
#include "platform/ComponentStream.h"
#include "platform/Exception.h"
#include "platform/Text8.h"

#include <QMouseEvent>
#include <QtEndian>

namespace {

const QString kControlData = QStringLiteral("ControlData");
const QString kSruData = QStringLiteral("SRUData");
// Size of the part with fixed offsets. Its last item is the kind byte at offset 44, so the
// length-prefixed strings start at 45.
constexpr int kControlDataFixed = 45;

// Reads the ControlData block of a field; every length is checked against the bytes left.
class TControlDataReader
{
public:
    // Keeps a reference to the block and copies nothing, so the block must outlive the reader.
    explicit TControlDataReader(const QByteArray& block) : m_block(block) {}
    // Neither number reader checks its offset. ReadControlData first makes sure the fixed part is
    // there, and String checks for four bytes before it calls I32.
    quint16 U16(int at) const { return qFromLittleEndian<quint16>(m_block.constData() + at); }
    qint32 I32(int at) const { return qFromLittleEndian<qint32>(m_block.constData() + at); }
    // Reads a 32-bit length and then that many bytes, and moves the position past both. A length
    // of 5 at offset 45 takes the bytes 49 to 53, and the next string starts at 54.
    QString String()
    {
        if (m_block.size() - m_pos < 4)
            Fail();
        const qint32 length = I32(m_pos);
        m_pos += 4;
        // A zero or negative length gives an empty string and uses up only the four length bytes.
        if (length <= 0)
            return {};
        // Compared with the bytes left instead of being added to the position, so a huge length
        // cannot overflow the sum.
        if (length > m_block.size() - m_pos)
            Fail();
        const QByteArray bytes = m_block.mid(m_pos, length);
        m_pos += length;
        return vn::FromText8(bytes);
    }
    // Static, so that ReadControlData can refuse a short block before it has made a reader.
    [[noreturn]] static void Fail()
    {
        throw vn::EReadError(QStringLiteral("Error reading TFieldCtrl.ControlData: the block is damaged"));
    }
    int m_pos = kControlDataFixed;

private:
    const QByteArray& m_block;
};

} // namespace

const vn::ClassInfo& TFieldCtrl::StaticClassInfo()
{
    // Built once, on the first call; later calls return the same table.
    static const vn::ClassInfo info = [] {
        using T = TFieldCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TFieldCtrl", &TParentFieldCtrl::StaticClassInfo(), vn::MakeFactory<T>());
        // A field given fkNumeric reads back as fkShare, because ApplyKindRules turns the one into
        // the other.
        c.Add(MakeProperty("Kind", PropKind::Enumeration, &T::Kind, &T::SetKind))
            .WithNames({"fkNumeric", "fkAmount", "fkCurrency", "fkDate", "fkEnclCon", "fkEnclNo", "fkPercent", "fkShare",
                        "fkSSN", "fkText", "fkInstanceNo"})
            .WithDefault(fkCurrency);
        c.Add(MakeProperty("Style", PropKind::Set, &T::Style, &T::SetStyle))
            .WithNames({"fsPositiveOnly", "fsNoZero", "fsNoThousand", "fsSummation", "fsShowDec", "fsAlignOpposit"})
            .WithDefault(0);
        // Not stored, since its setter only changes the fsNoThousand bit of Style, and Style is a
        // property of its own.
        c.Add(MakeProperty("ShowThousand", PropKind::Boolean, &T::ShowThousand, &T::SetShowThousand))
            .WithDefault(1)
            .WithStored([](const vn::Reflectable&) { return false; });
        c.Add(MakeProperty("MaxLength", PropKind::Integer, &T::MaxLength, &T::SetMaxLength))
            .WithOrdType(vn::OrdType::ULong)
            .WithDefault(10);
        c.Add(MakeProperty("MaxDecimals", PropKind::Integer, &T::MaxDecimals, &T::SetMaxDecimals)).WithDefault(0);
        c.Add(MakeProperty("MinDecimals", PropKind::Integer, &T::MinDecimals, &T::SetMinDecimals)).WithDefault(0);
        c.Add(MakeProperty("Decimals", PropKind::Integer, &T::Decimals, &T::SetDecimals)).WithDefault(0);
        c.Add(MakeProperty("ShowDecimals", PropKind::Boolean, &T::ShowDecimals, &T::SetShowDecimals)).WithDefault(1);
        c.Add(MakeProperty("ShowPercent", PropKind::Boolean, &T::ShowPercent, &T::SetShowPercent)).WithDefault(0);
        c.Add(MakeProperty("AskBelowZero", PropKind::Boolean, &T::AskBelowZero, &T::SetAskBelowZero)).WithDefault(0);
        c.Add(MakeProperty("Alignment", PropKind::Enumeration, &T::Alignment, &T::SetAlignment))
            .WithNames({"taLeftJustify", "taRightJustify", "taCenter"})
            .WithDefault(0);
        c.Add(MakeProperty("Align", PropKind::Enumeration, &T::Align, &T::SetAlign))
            .WithNames({"faDefault", "faRightJustify", "faLeftJustify"})
            .WithDefault(faDefault);
        c.Add(MakeProperty("BorderStyle", PropKind::Enumeration, &T::BorderStyle, &T::SetBorderStyle))
            .WithNames({"bsNone", "bsSingle"})
            .WithDefault(bsSingle);
        c.Add(MakeProperty("FieldCaption", PropKind::String, &T::FieldCaption, &T::SetFieldCaption));
        c.Add(MakeProperty("CaptionTextStyle", PropKind::Enumeration, &T::CaptionTextStyle, &T::SetCaptionTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(MakeProperty("CaptionTextGray", PropKind::Boolean, &T::CaptionTextGray, &T::SetCaptionTextGray))
            .WithDefault(0);
        c.Add(MakeProperty("SelectionListKind", PropKind::Enumeration, &T::SelectionListKind, &T::SetSelectionListKind))
            .WithNames({"skNone", "skListBox", "skEditListBox", "skSimpleListBox"})
            .WithDefault(skNone);
        c.Add(MakeProperty("UseSelectionButton", PropKind::Boolean, &T::UseSelectionButton, &T::SetUseSelectionButton))
            .WithDefault(0);
        c.Add(MakeProperty("SpinButton", PropKind::Boolean, &T::SpinButton, &T::SetSpinButton)).WithDefault(0);
        c.Add(MakeProperty("SpinButtonWidth", PropKind::Integer, &T::SpinButtonWidthValue, &T::SetSpinButtonWidth))
            .WithDefault(18);
        c.Add(MakeProperty("Step", PropKind::Integer, &T::Step, &T::SetStep)).WithDefault(1);
        c.Add(MakeProperty("MinValue", PropKind::Integer, &T::MinValue, &T::SetMinValue)).WithDefault(0);
        c.Add(MakeProperty("MaxValue", PropKind::Integer, &T::MaxValue, &T::SetMaxValue)).WithDefault(100);
        c.Add(MakeProperty("ReadOnly", PropKind::Boolean, &T::ReadOnly, &T::SetReadOnly)).WithDefault(0);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(0);
        c.Add(MakeProperty("EnterOrder", PropKind::Int64, &T::EnterOrder, &T::SetEnterOrder)).WithDefault(0);
        c.Add(MakeProperty("IsTransferField", PropKind::Boolean, &T::IsTransferField, &T::SetIsTransferField))
            .WithDefault(0);
        c.Add(MakeProperty("PasswordChar", PropKind::Char, &T::PasswordCharCode, &T::SetPasswordCharCode))
            .WithOrdType(vn::OrdType::UByte)
            .WithDefault(0);
        c.Add(MakeProperty("DateRuleUsed", PropKind::Integer, &T::DateRuleUsed, &T::SetDateRuleUsed)).WithDefault(1);
        // The default is the same rule that SSNRuleUsed falls back on for a number it does not
        // know.
        c.Add(MakeProperty("SSNRuleUsed", PropKind::Integer, &T::SSNRuleUsed, &T::SetSSNRuleUsed)).WithDefault(3);
        // The addresses are field numbers that the engine link is asked about. The first entry
        // spells out the tuple type, so an address added here needs a getter and setter of the
        // same signatures.
        for (auto [name, get, set] : {std::tuple{"ValueAddress", &T::ValueAddress, &T::SetValueAddress},
                                      {"EnabledAddress", &T::EnabledAddress, &T::SetEnabledAddress},
                                      {"ReadOnlyAddress", &T::ReadOnlyAddress, &T::SetReadOnlyAddress},
                                      {"VisibleAddress", &T::VisibleAddress, &T::SetVisibleAddress},
                                      {"ZeroDisplayAddress", &T::ZeroDisplayAddress, &T::SetZeroDisplayAddress},
                                      {"CurrentRowAddress", &T::CurrentRowAddress, &T::SetCurrentRowAddress},
                                      {"SelectionListAddress", &T::SelectionListAddress, &T::SetSelectionListAddress},
                                      {"FontColorAddress", &T::FontColorAddress, &T::SetFontColorAddress},
                                      {"NegatedAddress", &T::NegatedAddress, &T::SetNegatedAddress}})
            c.Add(MakeProperty(QString::fromLatin1(name), PropKind::Integer, get, set)).WithDefault(0);
        // The two colours start from the page colours in the constructor, and UpdateState changes
        // the enabled one for transfer fields, so they are kept out of the stream.
        const auto never = [](const vn::Reflectable&) { return false; };
        c.Add(MakeProperty("ColorEnabled", PropKind::Integer, &T::ColorEnabled, &T::SetColorEnabled)).WithStored(never);
        c.Add(MakeProperty("ColorDisabled", PropKind::Integer, &T::ColorDisabled, &T::SetColorDisabled)).WithStored(never);
        c.Add(MakeProperty("SRUCode", PropKind::String, &T::SRUCode, &T::SetSRUCode));
        AddHintProperty<T>(c);
        AddExportProperties<T>(c);
        c.Add(MakeProperty("Text", PropKind::String, &T::Text, &T::SetTextValue));
        return c;
    }();
    return info;
}

TFieldCtrl::TFieldCtrl(QWidget* parent)
    : TParentFieldCtrl(parent), m_colorEnabled(PageColors().FieldColor), m_colorDisabled(PageColors().DisabledFieldColor)
{
    // The tag encodes the kind as an offset from ckEditFieldFirst, so it has to be set again
    // whenever the kind changes, as ApplyKindRules does.
    SetTag(ckEditFieldFirst + m_kind);
    resize(76, height());
    CalcFieldSize();
}

TFieldCtrl::~TFieldCtrl()
{
    // Commands still queued for this control must not outlive it.
    RemoveControlCommands(this);
}

// ---- properties ----

void TFieldCtrl::SetKind(int v)
{
    // Setting the kind it already has leaves style and maximum length alone; the kind rules would
    // reset them.
    if (v != m_kind)
        ApplyKindRules(v);
}

// Brings style, enabled state, length and tag in line with a new kind. The length is a default for
// the kind and replaces one set earlier, so a caller with a length of its own has to set it
// afterwards.
void TFieldCtrl::ApplyKindRules(int kind)
{
    const unsigned summation = FieldStyleFlag(fsSummation);
    switch (kind) {
    case fkNumeric:
    case fkAmount:
    case fkCurrency:
    case fkEnclNo:
    case fkPercent:
    case fkShare:
        // Summation excludes the other styles: a field with fsSummation and fsPositiveOnly keeps
        // only fsSummation. Without summation, the styles of a number kind stay as they are.
        if (m_style & summation)
            m_style = summation;
        break;
    default:
        m_style = 0;
    }
    // Whole numbers without a currency are shares.
    m_kind = kind == fkNumeric ? int(fkShare) : kind;
    // Changing to another kind later does not enable the field again; that takes a call of
    // SetEnabled, such as the one in UpdateState.
    if (m_kind == fkEnclNo)
        SetEnabled(false);
    // While the page is loading, the length belongs to the stream and the kind leaves it alone.
    if (!IsLoading()) {
        switch (m_kind) {
        case fkEnclCon:
        case fkPercent: m_maxLength = 6; break;
        case fkEnclNo: m_maxLength = 3; break;
        case fkSSN: m_maxLength = 11; break;
        case fkText: m_maxLength = 20; break;
        default: m_maxLength = 10;
        }
    }
    // Uses the stored kind and not the argument, so fkNumeric gets the tag of fkShare.
    SetTag(ckEditFieldFirst + m_kind);
    update();
}

void TFieldCtrl::SetShowThousand(bool v)
{
    // The style bit says the opposite of the property: showing thousands means clearing
    // fsNoThousand.
    if (v)
        m_style &= ~FieldStyleFlag(fsNoThousand);
    else
        m_style |= FieldStyleFlag(fsNoThousand);
}

void TFieldCtrl::SetAlignment(int v)
{
    m_alignment = v;
    // The layout depends on alignment, caption and caption style, so each of these setters
    // measures again before it repaints.
    CalcFieldSize();
    update();
}

void TFieldCtrl::SetFieldCaption(const QString& v)
{
    m_fieldCaption = v;
    CalcFieldSize();
    update();
}

void TFieldCtrl::SetCaptionTextStyle(int v)
{
    m_captionTextStyle = v;
    CalcFieldSize();
    update();
}

int TFieldCtrl::SSNRuleUsed() const
{
    // Zero and numbers above the known count read as rule 3, while the member keeps what was set.
    // With five kinds, 0 and 6 give 3, and 4 stays 4.
    return m_ssnRuleUsed == 0 || m_ssnRuleUsed > SsnKindCount() ? 3 : m_ssnRuleUsed;
}

// Changes only the text shown here and does not tell the engine; an unchanged text causes no
// repaint.
void TFieldCtrl::SetTextValue(const QString& v)
{
    if (v == m_text)
        return;
    m_text = v;
    update();
}

bool TFieldCtrl::IsNotTransferred()
{
    // The enabled colour doubles as the record of the transfer state: UpdateState sets it from the
    // bridge's answer, and it is compared here.
    return m_isTransferField && m_colorEnabled == PageColors().NotTransferredColor;
}

void TFieldCtrl::SetComponentName(const QString& name)
{
    // During loading the first name given is kept and later ones are ignored; after loading a new
    // name is taken as usual.
    if (!IsLoading() || objectName().isEmpty())
        TParentFieldCtrl::SetComponentName(name);
}

// ---- streaming ----

void TFieldCtrl::ReadControlData(const QByteArray& block)
{
    // Kept as read, because WriteDefinedProperties writes these same bytes back. Properties
    // changed later are not worked into the block.
    m_controlData = block;
    // An empty block is valid and leaves all properties as they are.
    if (block.isEmpty())
        return;
    // Has to come before the reads at fixed offsets, which do no checking of their own.
    if (block.size() < kControlDataFixed)
        TControlDataReader::Fail();
    TControlDataReader reader(block);
    m_enterOrder = reader.U16(0);
    const int maxLength = reader.U16(2);
    m_tabStop = reader.U16(6) != 0;
    m_valueAddress = reader.I32(8);
    m_enabledAddress = reader.I32(12);
    m_readOnlyAddress = reader.I32(16);
    m_visibleAddress = reader.I32(20);
    m_zeroDisplayAddress = reader.I32(24);
    m_currentRowAddress = reader.I32(28);
    m_selectionListAddress = reader.I32(32);
    // The four bytes at 36 to 39, between the selection list and the font colour, are not read;
    // nor are the two at 4 and 5.
    m_fontColorAddress = reader.I32(40);
    SetKind(quint8(block.at(44)));
    // The reader only moves forward, so the name must be read before the caption, in the order
    // they lie in the block.
    const QString fieldName = reader.String();
    const QString caption = reader.String();
    SetFieldName(fieldName);
    SetFieldCaption(caption);
    // After the kind, whose rules would set their own length.
    m_maxLength = maxLength;
}

void TFieldCtrl::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    if (m_sru.SruNo > 0)
        out.push_back({kSruData, vn::StreamValue::BinaryData(WriteSruBlock(m_sru))});
    out.push_back({kControlData, vn::StreamValue::BinaryData(m_controlData)});
    out.push_back({QStringLiteral("BoxSizeX"), vn::StreamValue::Integer(m_boxSizeX)});
    out.push_back({QStringLiteral("BoxSizeY"), vn::StreamValue::Integer(m_boxSizeY)});
}

// Returns true when the name was recognised, including old names whose value is dropped, and false
// for an unknown one. Names are compared without regard to case.
bool TFieldCtrl::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    const auto is = [&name](const char* other) { return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0; };
    // Fetches the bytes only when a binary property asks for them, and throws if the stream holds
    // another type of value under that name.
    const auto bytes = [&]() {
        if (value.Type != vn::ValueType::Binary)
            throw vn::EReadError(QStringLiteral("Error reading TFieldCtrl.%1: Invalid property value").arg(name));
        return value.Bytes;
    };
    if (is("SRUData"))
        ReadSruBlock(m_sru, bytes());
    else if (is("ControlData"))
        ReadControlData(bytes());
    else if (is("BoxSizeX"))
        m_boxSizeX = int(value.Int);
    else if (is("BoxSizeY"))
        m_boxSizeY = int(value.Int);
    else
        // Older pages carry design sizes and date parts that nothing uses any more.
        return is("SpecifyWidth") || is("OrgLastFieldCaptionWidth") || is("OriginalWidth") || is("OriginalHeight") ||
               is("OrgBoxSizeCX") || is("OrgBoxSizeCY") || is("AutoSize") || is("VisibleLength") || is("Year") ||
               is("Month") || is("Day") || is("SSNExt") || is("DateFormat");
    return true;
}

void TFieldCtrl::Loaded()
{
    TParentFieldCtrl::Loaded();
    // Ident mode overwrites the hint, so the designed one is kept here for SetIdentMode and
    // RestoreHint to put back.
    m_designHint = Hint();
    // A text equal to the component's own name counts as no text.
    if (m_text == objectName())
        m_text.clear();
    // Zero means that the stream gave no box width, so it is worked out from the field. A width of
    // 200 with a caption of 60 leaves 200 - 60 - 8 = 132; without a caption, or with a centred
    // one, the box takes all 200.
    if (m_boxSizeX == 0) {
        const int caption = CaptionWidth();
        m_boxSizeX = caption > 0 && m_alignment != taCenterCaption ? width() - caption - 8 : width();
    }
    CalcFieldSize();
}

// ---- commands ----

int TFieldCtrl::Execute(quint8 command, TObject* param)
{
    switch (command) {
    // The borrowed editor is either a plain field or a combo. With no editor attached both casts
    // give null and the answer is 0.
    case dcIsEditing: {
        auto* editor = dynamic_cast<TFieldFlyWeight*>(m_flyWeight);
        auto* combo = dynamic_cast<TComboFlyWeightBox*>(m_flyWeight);
        return (editor && editor->Helper().IsEditing()) || (combo && combo->Helper().IsEditing()) ? 1 : 0;
    }
    case dcGetDisplayText:
        return DisplayText(*static_cast<TStringObject*>(param)) ? 1 : 0;
    case dcRedraw: return RedrawValue(param);
    case dcRefreshValue: SetTextValue(GetValueText()); return 0;
    // These commands carry no state that is used here; the field asks the engine for its present
    // state instead.
    case dcSetFieldVisible:
    case dcSetFieldEnabled:
    case dcUpdateState:
    case dcUpdateState2: UpdateStateFromEngine(); return 0;
    case dcSetIdentMode: SetIdentMode(static_cast<TBooleanObject*>(param)->Value); return 0;
    case dcShowFieldNote: return ShowFieldNote(param);
    case dcRepaint: update(); return 0;
    case dcSetBrowseMode: m_browseMode = static_cast<TBooleanObject*>(param)->Value; return 0;
    case dcActivateControl: return Activate(param);
    case dcDeactivateControl: Deactivate(); return 0;
    case dcInit: return Init(param);
    case dcGetHint: static_cast<TStringObject*>(param)->Value = FieldHelpText(); return 0;
    case dcGetSruNo: static_cast<TIntegerObject*>(param)->Value = m_sru.SruNo; return 0;
    case dcDeleteKey:
    case dcInsertKey: {
        const bool editing = Execute(dcIsEditing, nullptr) != 0;
        // In a table cell that is not being edited, the key is meant for the table and goes out as
        // navigation kind 18 or 17, numbers that EditorNavigationKind does not return for any key.
        // Otherwise the plain editor gets the key; a combo gets nothing here.
        if (m_inColumn && !editing) {
            RequestNavigation(command == dcDeleteKey ? 18 : 17);
        } else if (auto* editor = dynamic_cast<TFieldFlyWeight*>(m_flyWeight)) {
            if (command == dcDeleteKey)
                editor->Helper().DeleteKey();
            else
                editor->Helper().InsertKey();
        }
        return 0;
    }
    case dcEditField:
        // A value in a pure list box is picked, not typed, so there is no edit mode to enter.
        if (m_selectionListKind == skListBox)
            return 0;
        if (auto* editor = dynamic_cast<TFieldFlyWeight*>(m_flyWeight))
            editor->Helper().BeginEdit();
        else if (auto* combo = dynamic_cast<TComboFlyWeightBox*>(m_flyWeight))
            combo->Helper().BeginEdit();
        // The 1 is returned even when no editor is attached; it does not say that editing has
        // begun.
        return 1;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

int TFieldCtrl::EndlessRow() const
{
    return EndlessRowOf(this, m_inColumn);
}

IControlDataHandlePtr TFieldCtrl::AttrHandle(int fieldNo) const
{
    // Looks the attribute up for the row the field stands on now, so a handle should be fetched
    // anew when the row may have changed.
    return m_link.Handle(fieldNo, EndlessRow());
}

void TFieldCtrl::UpdateStateFromEngine()
{
    // Without an address the sign display keeps its earlier setting.
    if (m_negatedAddress > 0)
        m_showNegated = m_link.Answer(m_negatedAddress, false, EndlessRow());
    const bool enabled = m_link.Answer(m_enabledAddress, Enabled(), EndlessRow());
    const bool visible = m_link.Answer(m_visibleAddress, Visible(), EndlessRow());
    // Starts from the present setting, so a field without a read-only address, or without an
    // engine, stays as it is.
    bool readOnly = m_readOnly;
    if (m_readOnlyAddress > 0 && m_link.IsEngine())
        readOnly = m_link.Bridge->GetBoolean(AttrHandle(m_readOnlyAddress).get());
    UpdateState(enabled, visible, readOnly);
}

// Applies the given state and reports it to the owner's navigation. A standing field changes
// itself; a field in a column passes on its table's control and its parent's bounds, and does not
// take over enabled or readOnly.
void TFieldCtrl::UpdateState(bool enabled, bool visible, bool readOnly)
{
    TSetNavigateInfoParam info;
    info.FieldNo = quint16(GetFieldNo());
    info.TabStop = m_tabStop;
    info.EnterOrder = quint16(m_enterOrder);
    info.ParentFieldNo = EnclosingPanelFieldNo(this);
    // Outside the engine, a transfer field's enabled address tells whether the value was
    // transferred, and the answer picks the colour that IsNotTransferred reads back.
    if (m_isTransferField && m_link.Bridge && !m_link.IsEngine())
        m_colorEnabled = m_link.Bridge->GetBoolean(AttrHandle(m_enabledAddress).get()) ? PageColors().TransferredColor
                                                                                        : PageColors().NotTransferredColor;
    if (m_inColumn) {
        IDuzoControl* endless = EndlessControlOf(this);
        // Equal flags mean that the record is out of date: not hidden (false) while visible is now
        // false. The record is flipped and the table told, so it hears only of real changes.
        if (m_visibleAddress > 0 && m_link.IsEngine() && m_columnHidden == visible) {
            m_columnHidden = !m_columnHidden;
            if (endless)
                endless->Execute(dcColumnVisibilityChanged, nullptr);
        }
        // A hidden column leaves before any navigation info is sent.
        if (!visible || m_columnHidden) {
            hide();
            return;
        }
        info.Disabled = !enabled;
        // The index is sent as eight bits, so it has to stay below 256.
        info.Column = quint8(m_columnIndex);
        info.Control = endless;
        info.RowGroup = EndlessSerialNumber(endless);
        SetNavigateBounds(info, parentWidget(), parentWidget()->geometry());
        m_link.SendNavigateInfo(info);
        return;
    }
    // Done before the bounds are taken and the info is sent, so that the report describes the
    // field as it now stands.
    SetEnabled(enabled);
    SetVisible(visible);
    m_readOnly = readOnly;
    info.Disabled = !(enabled && visible);
    info.Control = this;
    SetNavigateBounds(info, this, geometry());
    m_link.SendNavigateInfo(info);
}

int TFieldCtrl::Init(TObject* param)
{
    // Must come first: the value handle, the page kind and the state below are all asked for
    // through this link.
    m_link.Bind(param);
    m_handle = m_link.Handle(m_valueAddress);
    // A page kind other than 0 makes the field read-only. This has to precede
    // UpdateStateFromEngine, which starts from m_readOnly when it has no address to ask.
    if (!m_readOnly && m_link.Bridge)
        m_readOnly = m_link.Bridge->GetPageKind() != 0;
    UpdateStateFromEngine();
    // Only a field outside a column loads its text here and answers clicks by asking for focus.
    if (!m_inColumn) {
        SetTextValue(GetValueText());
        m_clickAsksFocus = true;
        setCursor(Qt::ArrowCursor);
    }
    return 0;
}

void TFieldCtrl::mousePressEvent(QMouseEvent* event)
{
    if (m_clickAsksFocus && !m_active && m_link.Owner && event->button() == Qt::LeftButton) {
        const QRect box = BoxRect();
        const int buttonWidth = style() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
        // The selection button is the strip at the right edge of the box, as wide as a scroll bar.
        // With a right edge of 99 and a width of 16, clicks from x = 83 count. The request is
        // noted before focus is asked for, so it is ready when the field is activated.
        if (m_selectionListKind != skNone && m_useSelectionButton && event->position().x() >= box.right() - buttonWidth)
            m_dropDownRequest = true;
        m_link.AskForFocus(this, GetFieldNo());
    }
    TParentFieldCtrl::mousePressEvent(event);
}

bool TFieldCtrl::TakeDropDownRequest()
{
    // Reading the request clears it, so one click opens the list at most once.
    const bool request = m_dropDownRequest;
    m_dropDownRequest = false;
    return request;
}

int TFieldCtrl::Activate(TObject* param)
{
    // Rows count from 1 here, so table row 0 becomes 1, and 0 means no table. It has to be set
    // before the editor attaches, because the helper's Attach builds its field key from
    // CurrentRow.
    m_currentRow = 0;
    if (m_inColumn)
        if (IDuzoControl* endless = EndlessControlOf(this))
            m_currentRow = endless->Execute(dcGetEndlessRow, nullptr) + 1;
    auto* activate = dynamic_cast<TActivateControlParam*>(param);
    if (m_link.Owner) {
        // A field with any kind of selection list gets the combo, the others the plain editor.
        TGetFlyWeightParam get(m_selectionListKind != skNone ? fwCombo : fwField);
        m_link.Owner->Notify(ocGetFlyWeight, &get);
        m_flyWeight = get.FlyWeight;
    }
    if (auto* editor = dynamic_cast<TFieldFlyWeight*>(m_flyWeight))
        editor->Attach(this);
    else if (auto* combo = dynamic_cast<TComboFlyWeightBox*>(m_flyWeight))
        combo->Helper().Attach(this);
    // The sender may leave the parameter out; when given, it receives the editor that was
    // attached.
    if (activate)
        activate->Control = m_flyWeight;
    m_active = true;
    m_link.SetCurrentCell(m_valueAddress, GetFieldNo(), m_currentRow, EndlessRow());
    update();
    return 0;
}

void TFieldCtrl::Deactivate()
{
    // Saved first, because detaching an editor in edit mode hands its text to the field, and
    // StoreText needs the text from before.
    const QString previous = m_text;
    bool editing = false;
    if (auto* editor = dynamic_cast<TFieldFlyWeight*>(m_flyWeight)) {
        // Must be asked before Detach, which ends edit mode.
        editing = editor->Helper().IsEditing();
        editor->Detach();
    } else if (auto* combo = dynamic_cast<TComboFlyWeightBox*>(m_flyWeight)) {
        editing = combo->Helper().IsEditing();
        combo->Helper().Detach();
    }
    m_flyWeight = nullptr;
    m_active = false;
    // Only an edited value is stored. By now the field has let go of its editor, so whatever
    // StoreText sets off finds it inactive.
    if (editing && !m_identMode)
        StoreText(previous);
    update();
}

void TFieldCtrl::RequestNavigation(int kind)
{
    // Queued, not carried out at once: the call can come from the attached editor's key handler,
    // which should finish before the focus moves and the editor is detached.
    QueueFieldNavigation(this, m_inColumn, m_link.Owner, GetFieldNo(), kind);
}

void TFieldCtrl::SetIdentMode(bool on)
{
    m_identMode = on;
    // The text is fetched anew before the hint is set, because in ident mode the hint is a copy of
    // it.
    SetTextValue(GetValueText());
    SetHint(on ? m_text : m_designHint);
}

void TFieldCtrl::RestoreHint()
{
    SetHint(m_designHint);
}

bool TFieldCtrl::ShowsValue()
{
    // Browse mode shows the value of a hidden field too. When this is false, the editor's
    // LoadValue works with an empty text.
    return Visible() || m_browseMode;
}

QStringList TFieldCtrl::FillSelectionList()
{
    QStringList lines;
    if (m_link.Bridge)
        m_link.Bridge->GetTextLines(AttrHandle(m_selectionListAddress).get(), lines);
    // Takes one pair of enclosing quotes off an item, so "A" becomes A and a bare pair becomes
    // empty. The size test keeps an item that is a single quote mark, which would otherwise match
    // at both ends.
    for (QString& item : lines)
        if (item.size() > 1 && item.startsWith(u'"') && item.endsWith(u'"'))
            item = item.mid(1, item.size() - 2);
    return lines;
}

void TFieldCtrl::changeEvent(QEvent* event)
{
    // A new font changes the measured caption, so the box has to be laid out again.
    if (event->type() == QEvent::FontChange)
        CalcFieldSize();
    TParentFieldCtrl::changeEvent(event);
}

#include "moc_FieldCtrl.cpp"
