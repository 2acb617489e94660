/*
 * Draws and runs a push button on a form page and decodes the glyph pictures it shows. Commands
 * arrive in Execute: dcInit binds m_link and has to come first, since state, focus and presses go
 * through it. Each state change ends in UpdateState, which applies it and then reports the button
 * to the navigation. A mouse click asks for the focus if needed and then runs Press, which hands
 * the command to the bridge. Glyph bytes are kept beside the decoded image, so a page is written
 * with the same bytes it was read with.
 */
#include "Engines/DuzoModelManager/ui/SpeedCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "platform/ComponentStream.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtEndian>

namespace {

const QString kGlyphData = QStringLiteral("Glyph.Data");

// A bottom-up 32-bit bitmap without compression, with its alpha channel as stored.
QImage ReadAlphaBitmap(const QByteArray& file)
{
    // The caller has checked that at least 54 bytes are there, so the header reads at offsets 10,
    // 18 and 22 stay inside the file.
    const char* data = file.constData();
    const quint32 pixels = qFromLittleEndian<quint32>(data + 10);
    const qint32 w = qFromLittleEndian<qint32>(data + 18);
    const qint32 h = qFromLittleEndian<qint32>(data + 22);
    const int height = qAbs(h);
    // Rejects sizes outside 1 to 4096 and pixel data that would run past the end. A 2 x 2 picture
    // whose pixels start at 54 needs 16 more bytes, so a file under 70 bytes gives an empty image.
    if (w <= 0 || height == 0 || w > 4096 || height > 4096 || pixels > quint32(file.size()) ||
        qint64(w) * height * 4 > file.size() - qint64(pixels))
        return {};
    QImage image(w, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        // A positive height means the bottom row is stored first: with h = 3, stored row 0 goes to
        // image row 2. A negative height means the top row comes first, and rows keep their order.
        const int target = h > 0 ? height - 1 - row : row;
        const uchar* source = reinterpret_cast<const uchar*>(data + pixels) + qint64(row) * w * 4;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(target));
        // The file stores blue, green, red, alpha, hence the swapped indexes. Rows of 4-byte
        // pixels need no padding, so a row is exactly w * 4 bytes.
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(source[x * 4 + 2], source[x * 4 + 1], source[x * 4], source[x * 4 + 3]);
    }
    return image;
}

} // namespace

// Takes the bitmap file out of its length-prefixed block and picks a decoder. hasAlpha reports the
// format, not success: it is true for an uncompressed 32-bit bitmap even if ReadAlphaBitmap then
// returns an empty image.
QImage ReadGlyphData(const QByteArray& block, bool& hasAlpha)
{
    hasAlpha = false;
    if (block.size() < 4)
        return {};
    const quint32 size = qFromLittleEndian<quint32>(block.constData());
    // The stored length is capped by what the block holds, so a length of 100 in a 74-byte block
    // takes the 70 bytes present. Comparing in 64 bits keeps a length above the int range from
    // turning negative.
    const QByteArray file = block.mid(4, qMin<qint64>(size, block.size() - 4));
    // 54 bytes are the file header and the basic info header together; the depth is at 28 and the
    // compression at 30. The size test comes first because both reads depend on it.
    if (file.size() >= 54 && file.startsWith("BM") && qFromLittleEndian<quint16>(file.constData() + 28) == 32 &&
        qFromLittleEndian<quint32>(file.constData() + 30) == 0) {
        hasAlpha = true;
        return ReadAlphaBitmap(file);
    }
    return QImage::fromData(file, "BMP");
}

// The inverse of ReadGlyphData: a 70-byte file becomes a 74-byte block that starts with the
// length, low byte first.
QByteArray WriteGlyphData(const QByteArray& bitmapFile)
{
    QByteArray block(4, '\0');
    qToLittleEndian<quint32>(quint32(bitmapFile.size()), block.data());
    return block + bitmapFile;
}

// A negative percent darkens: 200 at -20 gives 200 - 40 = 160. A positive one lightens up to the
// limit: 200 at 50 would be 300 and becomes 255. The result is opaque, as the alpha of the colour
// is not carried over.
QColor Darken(const QColor& color, int percent)
{
    const auto channel = [percent](int c) { return qBound(0, c + c * percent / 100, 255); };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()));
}

// Builds the property table once, on the first call. The defaults given here repeat the initial
// values of the members in the header, so the two have to be changed together.
const vn::ClassInfo& TSpeedCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TSpeedCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TSpeedCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckSpeedButton, true);
        c.Add(MakeProperty("AllowAllUp", PropKind::Boolean, &T::AllowAllUp, &T::SetAllowAllUp)).WithDefault(0);
        c.Add(MakeProperty("GroupIndex", PropKind::Integer, &T::GroupIndex, &T::SetGroupIndex)).WithDefault(0);
        c.Add(MakeProperty("Down", PropKind::Boolean, &T::Down, &T::SetDown)).WithDefault(0);
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("Flat", PropKind::Boolean, &T::Flat, &T::SetFlat)).WithDefault(0);
        c.Add(MakeProperty("Layout", PropKind::Enumeration, &T::Layout, &T::SetLayout))
            .WithNames({"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"})
            .WithDefault(0);
        c.Add(MakeProperty("Margin", PropKind::Integer, &T::Margin, &T::SetMargin)).WithDefault(-1);
        c.Add(MakeProperty("NumGlyphs", PropKind::Integer, &T::NumGlyphs, &T::SetNumGlyphs)).WithDefault(1);
        c.Add(MakeProperty("Spacing", PropKind::Integer, &T::Spacing, &T::SetSpacing)).WithDefault(4);
        c.Add(MakeProperty("Transparent", PropKind::Boolean, &T::Transparent, &T::SetTransparent)).WithDefault(1);
        c.Add(MakeProperty("AssociateIdent", PropKind::String, &T::AssociateIdent, &T::SetAssociateIdent));
        c.Add(MakeProperty("CloseButton", PropKind::Boolean, &T::CloseButton, &T::SetCloseButton)).WithDefault(0);
        c.Add(MakeProperty("Command", PropKind::Int64, &T::Command, &T::SetCommand));
        c.Add(MakeProperty("CommandParam", PropKind::String, &T::CommandParam, &T::SetCommandParam));
        c.Add(MakeProperty("EnterOrder", PropKind::Int64, &T::EnterOrder, &T::SetEnterOrder));
        c.Add(MakeProperty("FieldName", PropKind::String, &T::FieldName, &T::SetFieldName));
        c.Add(MakeProperty("Kind", PropKind::Enumeration, &T::Kind, &T::SetKind))
            .WithNames({"bkApplication", "bkStandard", "bkWindows"})
            .WithDefault(bkWindows);
        c.Add(MakeProperty("ParentFont", PropKind::Boolean, &T::ParentFont, &T::SetParentFont)).WithDefault(0);
        c.Add(MakeProperty("ParentShowHint", PropKind::Boolean, &T::ParentShowHint, &T::SetParentShowHint))
            .WithDefault(0);
        c.Add(MakeProperty("Style", PropKind::Enumeration, &T::Style, &T::SetStyle))
            .WithNames({"bsBitmap", "bsCircle", "bsCtrli", "bsF8", "bsHyperLink", "bsStaticText", "bsLoadableImage"})
            .WithDefault(bsBitmap);
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(0);
        c.Add(MakeProperty("AssociateAddress", PropKind::Integer, &T::AssociateAddress, &T::SetAssociateAddress))
            .WithDefault(0);
        c.Add(MakeProperty("ValueAddress", PropKind::Integer, &T::ValueAddress, &T::SetValueAddress)).WithDefault(0);
        c.Add(MakeProperty("EnabledAddress", PropKind::Integer, &T::EnabledAddress, &T::SetEnabledAddress)).WithDefault(0);
        c.Add(MakeProperty("VisibleAddress", PropKind::Integer, &T::VisibleAddress, &T::SetVisibleAddress)).WithDefault(0);
        return c;
    }();
    return info;
}

TSpeedCtrl::TSpeedCtrl(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckSpeedButton);
    resize(28, 28);
    setMouseTracking(true);
}

TSpeedCtrl::~TSpeedCtrl()
{
    RemoveControlCommands(this);
}

void TSpeedCtrl::SetGlyphFile(const QByteArray& bitmapFile)
{
    // The bytes are wrapped and then decoded by the same path as a loaded page, which keeps the
    // stored block and the painted image in step.
    m_glyphData = WriteGlyphData(bitmapFile);
    m_glyph = ReadGlyphData(m_glyphData, m_glyphHasAlpha);
    update();
}

void TSpeedCtrl::SetComponentName(const QString& name)
{
    // While a page loads, a name already given stays; outside loading a new name is always passed
    // on.
    if (!IsLoading() || objectName().isEmpty())
        TPageControl::SetComponentName(name);
}

void TSpeedCtrl::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    if (!m_glyphData.isEmpty())
        out.push_back({kGlyphData, vn::StreamValue::BinaryData(m_glyphData)});
}

// Returns false for a name that is not the glyph, so the caller knows it was not taken. A value of
// the wrong type throws, but binary data that cannot be decoded does not: the image is empty and
// the bytes are kept for writing.
bool TSpeedCtrl::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    if (name.compare(kGlyphData, Qt::CaseInsensitive) != 0)
        return false;
    if (value.Type != vn::ValueType::Binary)
        throw vn::EReadError(QStringLiteral("Error reading %1.Glyph.Data: Invalid property value").arg(ClassName()));
    m_glyphData = value.Bytes;
    m_glyph = ReadGlyphData(m_glyphData, m_glyphHasAlpha);
    return true;
}

// ---- commands ----

int TSpeedCtrl::Execute(quint8 command, TObject* param)
{
    switch (command) {
    case dcRedraw: return Redraw(param);
    case dcSetFieldVisible:
    case dcSetFieldEnabled:
    case dcUpdateState2:
        UpdateState(m_link.Answer(m_enabledAddress, Enabled()), m_link.Answer(m_visibleAddress, Visible()));
        return 0;
    case dcSetIdentMode:
        // The cast is unchecked, so this command needs a TBooleanObject. On saves the current hint
        // and off brings it back, so the two have to come in pairs.
        if (static_cast<TBooleanObject*>(param)->Value) {
            m_savedHint = Hint();
            SetHint(IdentText(m_fieldName, m_valueAddress));
        } else {
            SetHint(m_savedHint);
        }
        return 0;
    case dcActivateControl: Activate(param); return 0;
    case dcDeactivateControl:
        if (auto* editor = dynamic_cast<TSpeedFlyWeight*>(m_flyWeight))
            editor->Detach();
        m_active = false;
        update();
        return 0;
    case dcInit: Init(param); return 0;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

void TSpeedCtrl::Init(TObject* param)
{
    // Bind goes first because the address lookup and both answers below use the link. The
    // associated address is looked up once here and used by every later Press.
    m_link.Bind(param);
    m_associatedAddress = m_link.FormAddressFor(m_associateAddress);
    UpdateState(m_link.Answer(m_enabledAddress, Enabled()), m_link.Answer(m_visibleAddress, Visible()));
}

void TSpeedCtrl::UpdateState(bool enabled, bool visible)
{
    // Both states are applied before the report is built, since NavigationDisabled reads them
    // back.
    SetEnabled(enabled);
    SetVisible(visible);
    TSetNavigateInfoParam info;
    SetNavigateBounds(info, this, geometry());
    info.FieldNo = quint16(GetFieldNo());
    info.TabStop = m_tabStop;
    // The navigation takes 16 bits: an enter order of 65541 would arrive as 5. The command number
    // is cut in the same way.
    info.EnterOrder = quint16(m_enterOrder);
    info.Disabled = NavigationDisabled();
    info.CommandNo = quint16(ButtonCommandNumber(m_kind, 0) + m_command);
    info.Control = this;
    info.ParentFieldNo = EnclosingPanelFieldNo(this);
    m_link.SendNavigateInfo(info);
}

bool TSpeedCtrl::NavigationDisabled()
{
    return !(Enabled() && Visible());
}

void TSpeedCtrl::Activate(TObject* param)
{
    if (m_link.Owner) {
        // The owner fills in the editor during Notify, so it can be read right after. Without an
        // owner the earlier editor pointer stays.
        TGetFlyWeightParam get(fwSpeed);
        m_link.Owner->Notify(ocGetFlyWeight, &get);
        m_flyWeight = get.FlyWeight;
    }
    if (auto* editor = dynamic_cast<TSpeedFlyWeight*>(m_flyWeight))
        editor->Attach(this);
    // A disabled button does not become active, though it is still made the current field below.
    m_active = Enabled();
    if (m_link.Bridge)
        m_link.Bridge->SetCurrentField(m_link.Handle(m_valueAddress).get(), GetFieldNo());
    update();
    if (auto* activate = dynamic_cast<TActivateControlParam*>(param))
        activate->Control = this;
}

// Returns 1 when the changed field is one of the button's addresses and 0 otherwise. For
// visibility and enabling, the new value comes from the notification itself and the other state is
// kept as it is.
int TSpeedCtrl::Redraw(TObject* param)
{
    int fieldNo = 0;
    const TBinParamObj* value = nullptr;
    if (!ReadNotification(param, fieldNo, value))
        return 0;
    if (fieldNo == m_visibleAddress) {
        UpdateState(Enabled(), IsTrueValue(*value));
        return 1;
    }
    if (fieldNo == m_enabledAddress) {
        UpdateState(IsTrueValue(*value), Visible());
        return 1;
    }
    // The caption does not come from the value here, so a value that is not a string causes a
    // repaint only if the button shows engine text.
    if (fieldNo == m_valueAddress && (value->GetValueType() == vn::duzo::vtString || m_showsEngineText)) {
        update();
        return 1;
    }
    return 0;
}

void TSpeedCtrl::Press()
{
    // A command may lead back here before it has ended; the nested press is dropped. The catch
    // clears the flag, as otherwise a throwing command would leave the button dead.
    if (m_pressing)
        return;
    m_pressing = true;
    // The copy keeps the call on one bridge even if the link is bound anew meanwhile. The button
    // itself must outlive the command, because its members are read afterwards.
    const IDuzoViewBridgePtr bridge = m_link.Bridge;
    bool ok = false;
    try {
        ok = bridge && bridge->HandleCommand(CommandNo(), m_commandParam, m_associatedAddress);
    } catch (...) {
        m_pressing = false;
        throw;
    }
    // The owner hears of the command only after it succeeded, and only from a close button.
    if (ok && m_closeButton && m_link.Owner) {
        TIntegerObject command(int(ButtonCommandNumber(m_kind, 0) + m_command));
        m_link.Owner->Notify(ocButtonCommand, &command);
    }
    m_pressing = false;
}

// The press follows whether or not the focus was granted, unlike a toggle, which stays unchanged
// without it.
void TSpeedCtrl::Click()
{
    if (!m_active && m_link.Owner) {
        m_link.AskForFocus(this, GetFieldNo());
    }
    Press();
}

void TSpeedCtrl::RequestNavigation(int kind)
{
    QueueFieldNavigation(this, false, m_link.Owner, GetFieldNo(), kind);
}

// ---- mouse ----

void TSpeedCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && Enabled()) {
        m_pressed = true;
        update();
    }
    TPageControl::mousePressEvent(event);
}

void TSpeedCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before m_pressed is cleared. A release outside the button is no click, so
    // dragging off cancels the press.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before Click, so a repaint during the command shows the button raised again.
    m_pressed = false;
    update();
    if (click)
        Click();
    TPageControl::mouseReleaseEvent(event);
}

void TSpeedCtrl::enterEvent(QEnterEvent* event)
{
    m_hot = true;
    update();
    TPageControl::enterEvent(event);
}

void TSpeedCtrl::leaveEvent(QEvent* event)
{
    m_hot = false;
    update();
    TPageControl::leaveEvent(event);
}

// ---- painting ----

void TSpeedCtrl::PaintSpeedButton(QPainter& painter)
{
    const bool sunken = m_pressed || m_down;
    // A flat button has a frame only under the mouse, while pressed or while down.
    if (!m_flat || m_hot || sunken)
        DrawSunkenFrame(painter, rect(), sunken, clBtnFace, !m_transparent);
    QImage half = m_glyph;
    if (!m_glyph.isNull() && m_numGlyphs > 1) {
        // The image is a strip of equally wide pictures, the first for enabled and the second for
        // disabled. With two in 32 pixels, the disabled one starts at x = 16.
        const int w = m_glyph.width() / m_numGlyphs;
        half = m_glyph.copy(Enabled() ? 0 : w, 0, w, m_glyph.height());
    }
    const int shift = sunken ? 1 : 0;
    if (m_caption.isEmpty()) {
        if (!half.isNull())
            painter.drawImage(QPoint((width() - half.width()) / 2 + shift, (height() - half.height()) / 2 + shift), half);
        return;
    }
    // Centres glyph, spacing and text as one block. In 100 pixels, with a 16-pixel glyph, spacing
    // 4 and text 40 wide, x is (100 - 20 - 40) / 2 = 20 and the text starts at 40. A margin of 0
    // or more replaces the centring.
    int x = (width() - (half.isNull() ? 0 : half.width() + m_spacing) - painter.fontMetrics().horizontalAdvance(m_caption)) / 2;
    if (m_margin >= 0)
        x = m_margin;
    if (!half.isNull()) {
        painter.drawImage(QPoint(x + shift, (height() - half.height()) / 2 + shift), half);
        x += half.width() + m_spacing;
    }
    painter.setPen(ToQColor(Enabled() ? clWindowText : PageColors().DisabledTextColor));
    painter.drawText(QRect(x + shift, shift, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                     m_caption);
}

void TSpeedCtrl::PaintControl(QPainter& painter)
{
    // Has to come before PaintSpeedButton, which measures the caption with the painter's font.
    painter.setFont(font());
    PaintSpeedButton(painter);
    if (m_active && Enabled())
        DrawDottedFrame(painter, QRect(3, 3, width() - 7, height() - 7));
}

void TSpeedCtrl::PaintInto(QPainter& painter, int mode)
{
    if (mode == pmWindow) {
        PaintControl(painter);
        return;
    }
    PaintControlOutline(painter, rect(), m_fieldName, ScaledStyleFont(tsNormal, 100), ToQColor(PageColors().TextColor),
                        Qt::DashLine);
}

#include "moc_SpeedCtrl.cpp"
