/*
 * Shows a yes/no engine value as a box, a drawn mark or a text, with an optional caption, and lets
 * a click change it. Execute is the entry for commands; dcInit binds m_link, and all engine reads
 * and writes go through it. The control works in two ways: alone, it keeps its own state, while in
 * an endless column one control stands for every row, reads values per row and reports through the
 * table. EndlessRow supplies the row for this. CalcFieldSize sets the mark size and position that
 * all painting uses, so it must run after any change of font, text or scale.
 */
#include "Engines/DuzoModelManager/ui/ToggleCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "System/Base/ZolMessages.h"
#include "platform/ComponentStream.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Pixels added between mark and caption when the width is worked out.
constexpr int kCaptionGap = 8;

} // namespace

const vn::ClassInfo& TToggleCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TToggleCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        // For properties that are not written to the page: Checked follows from State, and
        // BoolText has no setter.
        const auto never = [](const vn::Reflectable&) { return false; };
        vn::ClassInfo c("TToggleCtrl", &TParentFieldCtrl::StaticClassInfo(), vn::MakeFactory<T>());
        // The default is the tag the constructor sets in place of the ckEditField of the base.
        c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(ckToggle);
        c.Add(MakeProperty("Kind", PropKind::Enumeration, &T::Kind, &T::SetKind))
            .WithNames({"tkCheck", "tkCustomText", "tkRadio", "tkTaxCheck", "tkTip", "tkYesNo"});
        c.Add(MakeProperty("State", PropKind::Enumeration, &T::State, &T::SetState))
            .WithNames({"cbUnchecked", "cbChecked", "cbGrayed"})
            .WithDefault(cbUnchecked);
        c.Add(MakeProperty("Checked", PropKind::Boolean, &T::Checked, &T::SetChecked)).WithStored(never);
        // The text X is not written, since it is what SetKind gives to the kinds without texts of
        // their own. FalseText has no such test.
        c.Add(MakeProperty("TrueText", PropKind::String, &T::TrueText, &T::SetTrueText))
            .WithStored([](const vn::Reflectable& o) { return static_cast<const T&>(o).TrueText() != u"X"; });
        c.Add(MakeProperty("FalseText", PropKind::String, &T::FalseText, &T::SetFalseText));
        c.Add(MakeProperty("BoolText", PropKind::String, &T::BoolText, nullptr)).WithStored(never);
        c.Add(MakeProperty("Alignment", PropKind::Enumeration, &T::Alignment, &T::SetAlignment))
            .WithNames({"taLeftJustify", "taRightJustify"})
            .WithDefault(0);
        c.Add(MakeProperty("AllowGrayed", PropKind::Boolean, &T::AllowGrayed, &T::SetAllowGrayed)).WithDefault(0);
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("CustomTextStyle", PropKind::Enumeration, &T::CustomTextStyle, &T::SetCustomTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(MakeProperty("ReadOnly", PropKind::Boolean, &T::ReadOnly, &T::SetReadOnly)).WithDefault(0);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(0);
        c.Add(MakeProperty("EnterOrder", PropKind::Int64, &T::EnterOrder, &T::SetEnterOrder));
        c.Add(MakeProperty("ValueAddress", PropKind::Integer, &T::ValueAddress, &T::SetValueAddress)).WithDefault(0);
        c.Add(MakeProperty("EnabledAddress", PropKind::Integer, &T::EnabledAddress, &T::SetEnabledAddress)).WithDefault(0);
        c.Add(MakeProperty("VisibleAddress", PropKind::Integer, &T::VisibleAddress, &T::SetVisibleAddress)).WithDefault(0);
        c.Add(MakeProperty("CurrentRowAddress", PropKind::Integer, &T::CurrentRowAddress, &T::SetCurrentRowAddress))
            .WithDefault(0);
        c.Add(MakeProperty("ColorEnabled", PropKind::Integer, &T::ColorEnabled, &T::SetColorEnabled));
        c.Add(MakeProperty("ColorDisabled", PropKind::Integer, &T::ColorDisabled, &T::SetColorDisabled));
        c.Add(MakeProperty("SRUCode", PropKind::String, &T::SRUCode, &T::SetSRUCode));
        AddHintProperty<T>(c);
        c.Add(MakeProperty("WinRunnerFieldName", PropKind::String, &T::WinRunnerFieldName, &T::SetWinRunnerFieldName))
            .WithStored(never);
        AddExportProperties<T>(c);
        return c;
    }();
    return info;
}

TToggleCtrl::TToggleCtrl(QWidget* parent)
    : TParentFieldCtrl(parent), m_colorEnabled(PageColors().FieldColor), m_colorDisabled(PageColors().DisabledFieldColor),
      m_color(PageColors().FieldColor)
{
    SetTag(ckToggle);
    // The side of a box at scale 100, as CalcFieldSize computes it.
    resize(13, 13);
}

TToggleCtrl::~TToggleCtrl()
{
    RemoveControlCommands(this);
}

// ---- properties ----

void TToggleCtrl::SetKind(int v)
{
    if (v == m_kind)
        return;
    m_kind = v;
    // Each kind brings its own texts, but not during loading, where this would overwrite texts
    // already read from the page.
    if (!IsLoading()) {
        if (v == tkCustomText) {
            m_trueText.clear();
            m_falseText.clear();
        } else if (v == tkYesNo) {
            m_trueText = QStringLiteral("Yes");
            m_falseText = QStringLiteral("No");
        } else {
            m_trueText = QStringLiteral("X");
            m_falseText.clear();
        }
    }
    CalcFieldSize();
    update();
}

void TToggleCtrl::SetTrueText(const QString& v)
{
    // Only the text kind takes texts of its own; the other kinds keep those of their kind.
    if (m_kind != tkCustomText && !IsLoading())
        return;
    m_trueText = v;
    // Only the text now on show calls for a new size and a repaint; SetFalseText does the same for
    // the unchecked state.
    if (Checked()) {
        CalcFieldSize();
        update();
    }
}

void TToggleCtrl::SetFalseText(const QString& v)
{
    if (m_kind != tkCustomText && !IsLoading())
        return;
    m_falseText = v;
    if (!Checked()) {
        CalcFieldSize();
        update();
    }
}

void TToggleCtrl::SetCaption(const QString& v)
{
    m_caption = v;
    CalcFieldSize();
    update();
}

// Sets the state and, with store, writes it to the engine. Used for clicks and for dcRefreshValue;
// a redraw notification sets the members directly instead, so that nothing is written back.
void TToggleCtrl::SetCheckedValue(bool checked, bool store)
{
    m_boolText = checked ? QStringLiteral("True") : QStringLiteral("False");
    // An unchanged value ends here without a write or repaint, though m_boolText has been brought
    // up to date.
    if (checked == Checked())
        return;
    // Set before the engine is written, so a call that comes back with the same value during
    // SetBoolean stops at the test above.
    m_state = checked ? cbChecked : cbUnchecked;
    if (m_link.Bridge && store) {
        const IControlDataHandlePtr handle = m_link.Handle(m_valueAddress, EndlessRow());
        m_link.Bridge->SetBoolean(handle.get(), checked);
    }
    // The editor lies over the control while it is active and has a checked state of its own that
    // must follow.
    if (auto* editor = dynamic_cast<TToggleFlyWeight*>(m_flyWeight); editor && m_active)
        editor->SetChecked(checked);
    update();
}

void TToggleCtrl::SetComponentName(const QString& name)
{
    if (!IsLoading() || objectName().isEmpty())
        TParentFieldCtrl::SetComponentName(name);
}

// ---- streaming ----

void TToggleCtrl::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    WriteSruProperty(out, m_sru);
}

bool TToggleCtrl::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    return ReadSruProperty("TToggleCtrl", name, value, m_sru);
}

void TToggleCtrl::Loaded()
{
    TParentFieldCtrl::Loaded();
    // Kept once here so that leaving ident mode can restore it, however often the mode was
    // switched on.
    m_designHint = Hint();
    // A caption equal to the component's name counts as no caption.
    if (m_caption == objectName())
        m_caption.clear();
    // During loading CalcFieldSize stops before the resize, so the size is worked out again here.
    CalcFieldSize();
}

// ---- commands ----

int TToggleCtrl::Execute(quint8 command, TObject* param)
{
    // The casts below are unchecked: dcSetIdentMode needs a TBooleanObject, dcGetHint a
    // TStringObject and dcGetSruNo a TIntegerObject.
    switch (command) {
    case dcRedraw: return RedrawValue(param);
    case dcRefreshValue:
        // With store set, an engine value that differs from the state shown is also written back
        // after it is read.
        if (m_link.Bridge)
            SetCheckedValue(m_link.Bridge->GetBoolean(m_link.Handle(m_valueAddress, EndlessRow()).get()), true);
        return 0;
    case dcSetFieldVisible:
    case dcSetFieldEnabled:
    case dcUpdateState2: UpdateState(); return 0;
    case dcSetIdentMode:
        SetHint(static_cast<TBooleanObject*>(param)->Value ? IdentText(FieldName(), m_valueAddress) : m_designHint);
        return 0;
    case dcShowFieldNote:
        if (m_link.IsEngine())
            ShowMsg(TZOLMessageKind::Information, 3505,
                    QStringLiteral("You can not make a field note for a checkbox field."));
        return 0;
    case dcActivateControl: return Activate(param);
    case dcDeactivateControl: Deactivate(); return 0;
    case dcInit: return Init(param);
    case dcGetHint: static_cast<TStringObject*>(param)->Value = m_fshHint; return 0;
    case dcGetSruNo: static_cast<TIntegerObject*>(param)->Value = m_sru.SruNo; return 0;
    case dcDeleteKey: RequestNavigation(18); return 0;
    case dcInsertKey: RequestNavigation(17); return 0;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

int TToggleCtrl::EndlessRow() const
{
    return EndlessRowOf(this, m_inColumn);
}

int TToggleCtrl::Init(TObject* param)
{
    m_link.Bind(param);
    m_handle = m_link.Handle(m_valueAddress);
    // This can only switch read-only on: a page kind other than 0 forces it, while kind 0 leaves
    // the value set on the page.
    if (!m_readOnly && m_link.Bridge)
        m_readOnly = m_link.Bridge->GetPageKind() != 0;
    UpdateState();
    // In a column there is no single value to read; PaintCell asks for the value of each row.
    // Without a bridge the toggle starts unchecked.
    if (!m_inColumn) {
        const bool checked = m_link.Bridge && m_link.Bridge->GetBoolean(m_handle.get());
        m_state = checked ? cbChecked : cbUnchecked;
        m_boolText = checked ? QStringLiteral("True") : QStringLiteral("False");
        setCursor(Qt::ArrowCursor);
        update();
    }
    return 0;
}

// Asks the engine for both states, applies them and reports the toggle to the navigation. Alone it
// reports itself; in a column it reports the table as the control, with its own column index and
// the bounds of its parent, so a parent widget is required there.
void TToggleCtrl::UpdateState()
{
    const int row = EndlessRow();
    SetEnabled(m_link.Answer(m_enabledAddress, Enabled(), row));
    const bool visible = m_link.Answer(m_visibleAddress, Visible(), row);
    SetVisible(visible);
    TSetNavigateInfoParam info;
    info.EnterOrder = quint16(m_enterOrder);
    info.FieldNo = quint16(GetFieldNo());
    info.TabStop = m_tabStop;
    info.ParentFieldNo = EnclosingPanelFieldNo(this);
    if (m_inColumn) {
        IDuzoControl* endless = EndlessControlOf(this);
        // m_columnHidden is the opposite of visible, so equal values mean a change. With hidden
        // false and visible false, the flag flips to true and the table is told once; the next
        // call finds them different and stays quiet.
        if (m_visibleAddress > 0 && m_link.IsEngine() && m_columnHidden == visible) {
            m_columnHidden = !m_columnHidden;
            if (endless)
                endless->Execute(dcColumnVisibilityChanged, nullptr);
        }
        // A hidden column sends nothing to the navigation.
        if (m_columnHidden)
            return;
        info.RowGroup = EndlessSerialNumber(endless);
        info.Column = quint8(m_columnIndex);
        info.Disabled = !Enabled();
        info.Control = endless;
        SetNavigateBounds(info, parentWidget(), parentWidget()->geometry());
    } else {
        info.Control = this;
        info.Disabled = !(Enabled() && Visible());
        SetNavigateBounds(info, this, geometry());
    }
    m_link.SendNavigateInfo(info);
}

int TToggleCtrl::Activate(TObject* param)
{
    m_currentRow = 0;
    // The table counts rows from 0 and m_currentRow from 1, so table row 2 becomes 3. 0 stands for
    // a toggle outside a table.
    if (IDuzoControl* endless = m_inColumn ? EndlessControlOf(this) : nullptr)
        m_currentRow = endless->Execute(dcGetEndlessRow, nullptr) + 1;
    if (m_link.Owner) {
        TGetFlyWeightParam get(fwToggle);
        m_link.Owner->Notify(ocGetFlyWeight, &get);
        m_flyWeight = get.FlyWeight;
    }
    if (auto* editor = dynamic_cast<TToggleFlyWeight*>(m_flyWeight))
        editor->Attach(this);
    // The caller gets the editor as the active control, where a speed button hands back itself. It
    // is null if the owner supplied none.
    if (auto* activate = dynamic_cast<TActivateControlParam*>(param))
        activate->Control = m_flyWeight;
    // Set within the activation, so Click can tell after AskForFocus whether the focus was
    // granted.
    m_active = true;
    m_link.SetCurrentCell(m_valueAddress, GetFieldNo(), m_currentRow, EndlessRow());
    m_color = PageColors().FocusedFieldColor;
    update();
    return 0;
}

void TToggleCtrl::Deactivate()
{
    // The editor goes back to the corner of the control and forgets it.
    if (auto* editor = dynamic_cast<TToggleFlyWeight*>(m_flyWeight); editor && editor->Control() == this)
        editor->Release();
    // Forgotten so that the next Click asks the owner for the editor again. The test above leaves
    // alone an editor that has already moved to another control.
    m_flyWeight = nullptr;
    m_active = false;
    m_color = PageColors().FieldColor;
    update();
}

// Returns 1 when the notification concerned this toggle. In a column, a field that is not one of
// its addresses is passed to the table, whose answer is returned.
int TToggleCtrl::RedrawValue(TObject* param)
{
    int fieldNo = 0;
    const TBinParamObj* value = nullptr;
    if (!ReadNotification(param, fieldNo, value))
        return 0;
    const bool flag = IsTrueValue(*value);
    if (m_inColumn) {
        IDuzoControl* endless = EndlessControlOf(this);
        if (fieldNo != m_valueAddress && fieldNo != m_enabledAddress && fieldNo != m_visibleAddress)
            return endless ? endless->Execute(dcRedraw, param) : 0;
        // flag is the new visibility here. With the column shown and flag false, !flag is true and
        // differs from m_columnHidden, so the column becomes hidden and the table is told; a
        // repeated notification changes nothing.
        if (fieldNo == m_visibleAddress && m_link.IsEngine() && m_columnHidden != !flag) {
            m_columnHidden = !flag;
            if (endless)
                endless->Execute(dcColumnVisibilityChanged, nullptr);
        }
        // The table repaints the cell, since it knows which row the message belongs to. The cast
        // relies on param being a TRedrawParam.
        if (!m_columnHidden && endless) {
            TRedrawEndlessFieldParam cell(static_cast<TRedrawParam*>(param)->Message, m_columnIndex);
            endless->Execute(dcRedrawEndlessField, &cell);
        }
        return 1;
    }
    if (fieldNo == m_valueAddress) {
        // Taken straight from the notification and not through SetCheckedValue, which could write
        // the value back to the engine.
        m_state = flag ? cbChecked : cbUnchecked;
        m_boolText = flag ? QStringLiteral("True") : QStringLiteral("False");
        update();
        return 1;
    }
    if (fieldNo == m_enabledAddress || fieldNo == m_visibleAddress) {
        // The engine is asked again for both states instead of using flag, as UpdateState needs
        // them together.
        UpdateState();
        return 1;
    }
    return 0;
}

void TToggleCtrl::RequestNavigation(int kind)
{
    QueueFieldNavigation(this, m_inColumn, m_link.Owner, GetFieldNo(), kind);
}

void TToggleCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    TParentFieldCtrl::mouseReleaseEvent(event);
}

// Gets the editor, asks for the focus and flips the value only if the toggle has become active. A
// read-only toggle can take the focus but is not changed.
void TToggleCtrl::Click()
{
    if (!m_readOnly && m_link.Owner && !m_flyWeight) {
        TGetFlyWeightParam get(fwToggle);
        m_link.Owner->Notify(ocGetFlyWeight, &get);
        m_flyWeight = get.FlyWeight;
    }
    if (!m_active && m_link.Owner) {
        m_link.AskForFocus(this, GetFieldNo());
    }
    // m_active may have turned true inside AskForFocus. If the focus was refused it is still false
    // and the value stays.
    if (!m_active || m_readOnly)
        return;
    // In a column the editor does the flip, as the toggle holds no value of its own for the row.
    if (m_inColumn) {
        if (auto* editor = dynamic_cast<TToggleFlyWeight*>(m_flyWeight))
            editor->Flip(false);
        return;
    }
    // The value is stored before FieldChanged, so the engine finds the new one when it reacts.
    SetCheckedValue(!Checked(), true);
    if (m_link.Bridge)
        m_link.Bridge->FieldChanged(GetFieldNo());
}

// ---- size and painting ----

bool TToggleCtrl::HasTextMark() const
{
    // These kinds show a text inside the mark; the others are drawn by the style painter alone,
    // with a square mark.
    return m_kind == tkCustomText || m_kind == tkTaxCheck || m_kind == tkYesNo;
}

QFont TToggleCtrl::CustomFont() const
{
    return ScaledStyleFont(m_customTextStyle, m_scale);
}

QFont TToggleCtrl::CaptionFont() const
{
    return ScaledStyleFont(TextStyle(), m_scale);
}

// Works out the mark size first, then the whole control with its caption. Depends on the kind,
// both texts, the fonts, the scale, the flat look and m_inColumn.
void TToggleCtrl::CalcFieldSize()
{
    const bool flat = PageFlatLook();
    if (HasTextMark()) {
        const QFontMetrics metrics(CustomFont());
        // The wider of the two texts counts, so the control keeps its size when the value flips.
        int w = qMax(metrics.horizontalAdvance(m_trueText), metrics.horizontalAdvance(m_falseText));
        int h = metrics.height();
        // Room for the border. A text 20 wide and 13 high gives 26 x 17 in the non-flat look at
        // scale 100, 24 x 18 in the flat look, and 24 x 15 for flat in a column.
        h += !flat ? (m_scale >= 100 ? 4 : 6) : (m_inColumn ? 2 : 5);
        w += flat ? 4 : 6;
        m_markSize = QSize(w, h);
    } else {
        // Whole pixels, rounded down: scale 150 gives 1950 / 100 = 19.
        const int side = 13 * m_scale / 100;
        m_markSize = QSize(side, side);
    }
    // The mark size is already set, but the size read from the page is left alone until Loaded.
    if (IsLoading())
        return;
    int w = m_markSize.width();
    int h = m_markSize.height();
    if (!m_caption.isEmpty()) {
        const QFontMetrics metrics(CaptionFont());
        const int captionWidth = metrics.horizontalAdvance(m_caption);
        // A 13-pixel box with a 40-pixel caption is 13 + 40 + 8 = 61 wide.
        w += captionWidth + kCaptionGap;
        h = qMax(h, metrics.height());
    }
    resize(w, h);
    // Centres the mark, rounding an odd rest up: height 16 and mark 13 give (3 + 1) / 2 = 2.
    m_markTop = (h - m_markSize.height() + 1) / 2;
}

void TToggleCtrl::SetScale(int percent)
{
    m_scale = percent;
    CalcFieldSize();
}

// Alignment 0 puts the mark at the left edge, any other value at the right; the caption takes the
// other side.
QRect TToggleCtrl::MarkRect() const
{
    const int left = m_alignment == 0 ? 0 : width() - m_markSize.width();
    return {QPoint(left, m_markTop), m_markSize};
}

void TToggleCtrl::DrawMark(QPainter& painter, QRect mark, bool checked, bool disabled, int extraFlags)
{
    // The states are separate bits that add up: checked and disabled together give 33.
    int flags = extraFlags;
    if (disabled)
        flags |= 1;
    if (checked)
        flags |= 32;
    if (m_active)
        flags |= 64;
    // 0 is for the kinds with a text mark, whose text is drawn further down.
    const int kind = m_kind == tkCheck ? 3 : m_kind == tkRadio ? 4 : m_kind == tkTip ? 5 : 0;
    // Copied before DrawToggle receives mark, so the text is centred in the rectangle that was
    // passed in.
    const QRect textRect = mark;
    TVifStylePainter().DrawToggle(painter, mark, flags, kind);
    if (HasTextMark()) {
        painter.save();
        painter.setFont(CustomFont());
        painter.setPen(ToQColor(disabled ? PageColors().DisabledTextColor : PageColors().TextColor));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, checked ? m_trueText : m_falseText);
        painter.restore();
    }
}

void TToggleCtrl::PaintControl(QPainter& painter)
{
    // Asked for the current row, since in a column Enabled() alone belongs to no particular row.
    const bool disabled = !m_link.Answer(m_enabledAddress, Enabled(), EndlessRow());
    DrawMark(painter, MarkRect(), Checked(), disabled, 0);
    if (m_caption.isEmpty())
        return;
    painter.save();
    painter.setFont(CaptionFont());
    // The caption turns grey only when AllowGrayed is set as well; the mark follows the engine's
    // answer instead.
    painter.setPen(ToQColor(m_allowGrayed && !Enabled() ? PageColors().DisabledTextColor : PageColors().TextColor));
    QRect client = rect();
    if (m_alignment == 0) {
        // Leaves the caption everything beside the mark: with width 61 and mark 13 that is 48
        // pixels, the 8 of the gap and the 40 of the text.
        client.setLeft(m_markSize.width());
        painter.drawText(client, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_caption + u' ');
    } else {
        client.setRight(width() - m_markSize.width() - 1);
        painter.drawText(client.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
    }
    // The focus frame surrounds the caption only. A toggle without one has returned earlier and
    // shows its focus through the mark's flags.
    if (m_active)
        DrawDottedFrame(painter, QRect(client.left(), 0, client.width(), height() - 1));
    painter.restore();
}

// Window mode paints the control as it is on screen. Layout mode draws a dotted box with the field
// name, and other modes a solid box with the value's text.
void TToggleCtrl::PaintInto(QPainter& painter, int mode)
{
    if (mode == pmWindow) {
        PaintControl(painter);
        return;
    }
    painter.save();
    // Widened towards the caption by half the gap between them.
    QRect mark = MarkRect();
    if (m_alignment == 0)
        mark.setRight(mark.right() + kCaptionGap / 2);
    else
        mark.setLeft(mark.left() - kCaptionGap / 2);
    QPen pen(Qt::black);
    pen.setStyle(mode == pmLayout ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // One pixel less each way, because drawRect puts the right and bottom lines just outside the
    // given size.
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
    painter.setFont(CustomFont());
    if (mode == pmLayout)
        painter.drawText(mark, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, FieldName());
    else if (m_kind != tkRadio && m_kind != tkTip)
        painter.drawText(mark.adjusted(3, 3, -3, -3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         Checked() ? m_trueText : m_falseText);
    if (!m_caption.isEmpty()) {
        painter.setFont(CaptionFont());
        painter.setPen(ToQColor(PageColors().TextColor));
        QRect client = rect();
        if (m_alignment == 0)
            client.setLeft(m_markSize.width());
        else
            client.setRight(width() - m_markSize.width() - 1);
        const int align = m_alignment == 0 ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(client, align | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
    }
    painter.restore();
}

// An empty line has row -1: it gets an unchecked mark in the enabled look, and the engine is not
// asked for it.
void TToggleCtrl::PaintCell(QPainter& painter, const QRect& rect, int row)
{
    // The mark of the row in the engine row the table switched to, centred in the cell.
    const bool checked = row > 0 && m_link.Bridge && m_link.Bridge->GetBoolean(m_link.Handle(m_valueAddress, EndlessRow()).get());
    QRect mark(QPoint(0, 0), m_markSize);
    mark.moveCenter(rect.center());
    const bool disabled = row > 0 && !CellEnabled();
    DrawMark(painter, mark, checked, disabled, 0);
}

// Writes false for the current row and then reports the change, in the same order as Click. The
// control's own state is not touched.
void TToggleCtrl::ClearRowValue()
{
    if (!m_link.Bridge)
        return;
    m_link.Bridge->SetBoolean(m_link.Handle(m_valueAddress, EndlessRow()).get(), false);
    m_link.Bridge->FieldChanged(GetFieldNo());
}

#include "moc_ToggleCtrl.cpp"
