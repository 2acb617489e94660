/*
 * Implements a combo-box field and a small text label for a form page. The field publishes its
 * properties in a class table, lets the stream fill them, and in Loaded moves the entries and the
 * text into a child QComboBox. After that the page drives it through Execute: dcInit binds the
 * link to the engine, and later commands refresh the state, move the focus or swap the hint. The
 * member m_text holds the current text, whether it came from the layout or from the user's choice.
 * The label works without commands: its constructor sets place and width, and PaintControl draws
 * it.
 */
#include "Engines/DuzoModelManager/ui/EnumCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "System/Base/SimpleObjects.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>

const vn::ClassInfo& TEnumCtrl::StaticClassInfo()
{
    // Built once, on the first call, and shared by later callers; the initialisation of a local
    // static is thread-safe.
    static const vn::ClassInfo info = [] {
        using T = TEnumCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        // One description serves the four string-list properties: Items, Comment, Formula and
        // Params.
        const vn::ClassInfo& strings = TPageStrings::StaticClassInfo();
        vn::ClassInfo c("TEnumCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckEnumField, true);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("FieldName", PropKind::String, &T::FieldName, &T::SetFieldName));
        c.Add(vn::MakeObjectProperty("Items", &T::Items, strings));
        c.Add(MakeProperty("Text", PropKind::String, &T::Text, &T::SetText));
        c.Add(MakeProperty("ValueAddress", PropKind::Integer, &T::ValueAddress, &T::SetValueAddress)).WithDefault(0);
        c.Add(MakeProperty("EnabledAddress", PropKind::Integer, &T::EnabledAddress, &T::SetEnabledAddress)).WithDefault(0);
        c.Add(MakeProperty("VisibleAddress", PropKind::Integer, &T::VisibleAddress, &T::SetVisibleAddress)).WithDefault(0);
        c.Add(MakeProperty("CurrentRowAddress", PropKind::Integer, &T::CurrentRowAddress, &T::SetCurrentRowAddress))
            .WithDefault(0);
        c.Add(MakeProperty("SizeAddress", PropKind::Integer, &T::SizeAddress, &T::SetSizeAddress)).WithDefault(0);
        // The names stand in the order of the stored numbers: 0 is taLeftJustify and 1 is
        // taRightJustify, and PaintInto tests for 0.
        c.Add(MakeProperty("Alignment", PropKind::Enumeration, &T::Alignment, &T::SetAlignment))
            .WithNames({"taLeftJustify", "taRightJustify"})
            .WithDefault(0);
        c.Add(MakeProperty("AllowGrayed", PropKind::Boolean, &T::AllowGrayed, &T::SetAllowGrayed)).WithDefault(0);
        c.Add(MakeProperty("ContainsNothing", PropKind::Boolean, &T::ContainsNothing, &T::SetContainsNothing));
        c.Add(vn::MakeObjectProperty("Comment", &T::Comment, strings));
        c.Add(vn::MakeObjectProperty("Formula", &T::Formula, strings));
        c.Add(vn::MakeObjectProperty("Params", &T::Params, strings));
        c.Add(MakeProperty("ReadOnly", PropKind::Boolean, &T::ReadOnly, &T::SetReadOnly)).WithDefault(0);
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(0);
        c.Add(MakeProperty("EnterOrder", PropKind::Int64, &T::EnterOrder, &T::SetEnterOrder));
        c.Add(MakeProperty("TextStyle", PropKind::Enumeration, &T::TextStyle, &T::SetTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(MakeProperty("LongIdent", PropKind::String, &T::LongIdent, &T::SetLongIdent));
        c.Add(MakeProperty("Template", PropKind::String, &T::Template, &T::SetTemplate));
        return c;
    }();
    return info;
}

TEnumCtrl::TEnumCtrl(QWidget* parent)
    : TPageControl(parent), m_items(std::make_unique<TPageStrings>()), m_comment(std::make_unique<TPageStrings>()),
      m_formula(std::make_unique<TPageStrings>()), m_params(std::make_unique<TPageStrings>())
{
    SetTag(ckEnumField);
    m_box = new QComboBox(this);
    // textActivated fires when the user picks an entry, not when code changes the index, so
    // SetText and Loaded cannot come back through here and overwrite m_text.
    connect(m_box, &QComboBox::textActivated, this, [this](const QString& text) { m_text = text; });
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::Base, ToQColor(clWindow));
    m_box->setPalette(palette);
    SetTextStyle(tsNormal);
    resize(13, 13);
}

TEnumCtrl::~TEnumCtrl() = default;

QString TEnumCtrl::Text() const
{
    return m_text;
}

// Stores the text first and then looks for the same entry in the box. With the entries A and B,
// the text C gives index -1: nothing is selected and C shows as the placeholder. The text B gives
// index 1, and the placeholder is emptied.
void TEnumCtrl::SetText(const QString& v)
{
    m_text = v;
    // A text that is none of the entries still shows.
    const int index = m_box->findText(v);
    m_box->setPlaceholderText(index < 0 ? v : QString());
    m_box->setCurrentIndex(index);
}

void TEnumCtrl::SetTextStyle(int v)
{
    m_textStyle = v;
    setFont(ScaledStyleFont(v, 100));
}

// Runs once the properties are in place. The box is emptied first, so a second call does not
// double the entries. SetText must follow addItems: while the box was empty, a text set earlier
// could not be found in it.
void TEnumCtrl::Loaded()
{
    TPageControl::Loaded();
    m_box->clear();
    m_box->addItems(m_items->Lines());
    SetText(m_text);
    // Remembers the hint of the layout, because dcSetIdentMode replaces it with the field name and
    // needs it to switch back.
    m_designHint = Hint();
}

void TEnumCtrl::resizeEvent(QResizeEvent* event)
{
    // The child box covers the whole control, which is why PaintControl has nothing to draw.
    m_box->setGeometry(rect());
    TPageControl::resizeEvent(event);
}

void TEnumCtrl::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    WriteSruProperty(out, m_sru);
}

bool TEnumCtrl::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    return ReadSruProperty("TEnumCtrl", name, value, m_sru);
}

// Copies the lines of the string lists into this control's own objects, so the two controls do not
// share them. The field name, the addresses, the items and the text are not assigned here.
void TEnumCtrl::Assign(const TEnumCtrl& source)
{
    CopyControlBounds(*this, source);
    m_alignment = source.m_alignment;
    m_allowGrayed = source.m_allowGrayed;
    m_comment->SetLines(source.m_comment->Lines());
    m_containsNothing = source.m_containsNothing;
    m_enterOrder = source.m_enterOrder;
    m_template = source.m_template;
    m_formula->SetLines(source.m_formula->Lines());
    m_longIdent = source.m_longIdent;
    m_params->SetLines(source.m_params->Lines());
    m_readOnly = source.m_readOnly;
    m_tabStop = source.m_tabStop;
    SetTextStyle(source.m_textStyle);
    SetEnabled(source.Enabled());
    // Must come after SetTextStyle, which sets a font of its own from the style; in the other
    // order the source's actual font would be lost.
    setFont(source.font());
    SetVisible(source.Visible());
}

void TEnumCtrl::UpdateState()
{
    m_link.ApplyControlState(*this, this, m_enabledAddress, m_visibleAddress, m_tabStop, m_enterOrder);
}

// A result of 1 means that a redraw notice was meant for this field or that the control is
// enabled; the other paths return 0. Several commands cast param without a test, so the caller
// must pass the type that belongs to the command.
int TEnumCtrl::Execute(quint8 command, TObject* param)
{
    switch (command) {
    case dcRedraw: {
        int fieldNo = 0;
        const TBinParamObj* value = nullptr;
        // Notices for another address are passed over. The value that comes with the notice is not
        // used: a match refreshes the state, not the text.
        if (!ReadNotification(param, fieldNo, value) || fieldNo != m_valueAddress)
            return 0;
        UpdateState();
        return 1;
    }
    case dcSetFieldVisible:
    case dcSetFieldEnabled: UpdateState(); return 0;
    // In ident mode the hint shows the field name; leaving the mode brings back the hint saved in
    // Loaded.
    case dcSetIdentMode: SetHint(static_cast<TBooleanObject*>(param)->Value ? m_fieldName : m_designHint); return 0;
    case dcActivateControl:
        // The focus goes to the inner box, as that is the widget which takes the keys.
        m_box->setFocus(Qt::OtherFocusReason);
        m_link.SetCurrentCell(m_valueAddress, GetFieldNo(), 0, -1);
        if (auto* activate = dynamic_cast<TActivateControlParam*>(param))
            activate->Control = this;
        return 0;
    case dcInit:
        // Bind must come first: the handle and the state below are both obtained through the bound
        // link.
        m_link.Bind(param);
        m_handle = m_link.Handle(m_valueAddress);
        UpdateState();
        setCursor(Qt::ArrowCursor);
        return 0;
    case dcGetSruNo: static_cast<TIntegerObject*>(param)->Value = m_sru.SruNo; return 0;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

// For pmWindow the live child box is rendered; the other modes draw a plain outline instead.
void TEnumCtrl::PaintInto(QPainter& painter, int mode)
{
    if (mode == pmWindow) {
        render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return;
    }
    // The layout's mark: a 13 by 13 box on the side of the alignment.
    const QRect mark(m_alignment == 0 ? 0 : width() - 13, (height() - 13) / 2, 13, 13);
    // The pen, brush and font of the caller are put back at the end. The mark is centred in
    // height: a control 21 high puts its top at 4, and right alignment in a width of 100 puts its
    // left at 87.
    painter.save();
    QPen pen(Qt::black);
    pen.setStyle(mode == pmLayout ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so 12 by
    // 12 is passed to cover 13 by 13.
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
    if (mode == pmLayout) {
        painter.setFont(ScaledStyleFont(m_textStyle, 100));
        // TextDontClip lets a long field name run past the edge of a small control.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, m_fieldName);
    }
    painter.restore();
}

// ---- SRU label ----

const vn::ClassInfo& TCtlExtraInfo::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TCtlExtraInfo;
        vn::ClassInfo c("TCtlExtraInfo", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckExtraInfoBox, true);
        return c;
    }();
    return info;
}

TCtlExtraInfo::TCtlExtraInfo(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckExtraInfoBox);
    resize(30, 17);
}

// Note the order of the arguments: top comes before left. A visible text sets the width to its
// advance plus 4, so 40 becomes 44; an empty or silent label keeps the 30 by 17 of the first
// constructor.
TCtlExtraInfo::TCtlExtraInfo(QWidget* owner, bool silent, const QString& text, int top, int left)
    : TCtlExtraInfo(owner)
{
    m_silent = silent;
    m_text = text;
    move(left, top);
    if (!m_text.isEmpty() && !m_silent)
        resize(QFontMetrics(font()).horizontalAdvance(m_text) + 4, height());
}

void TCtlExtraInfo::PaintControl(QPainter& painter)
{
    // Without a text, or silent, only the panel shows.
    painter.fillRect(rect(), palette().window());
    // The same condition as in the constructor, so a label that was not fitted to its text does
    // not show it either.
    if (m_text.isEmpty() || m_silent)
        return;
    painter.fillRect(rect(), Qt::yellow);
    painter.setPen(ToQColor(clBtnShadow));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont normal = font();
    normal.setBold(false);
    normal.setItalic(false);
    painter.setFont(normal);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

#include "moc_EnumCtrl.cpp"
