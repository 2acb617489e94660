// The looks of a bit button: pictures with an alpha channel, and the text looks.

#include "Engines/DuzoModelManager/ui/SpeedCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QPainter>

const vn::ClassInfo& TBitBtnCtrl::StaticClassInfo()
{
    // Chains to the class info of TSpeedCtrl, so only what a bit button adds or gives another
    // default is listed here.
    static const vn::ClassInfo info = [] {
        using T = TBitBtnCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TBitBtnCtrl", &TSpeedCtrl::StaticClassInfo(), vn::MakeFactory<T>());
        c.Add(MakeProperty("Template", PropKind::String, &T::Template, &T::SetTemplate));
        c.Add(MakeProperty("LongIdent", PropKind::String, &T::LongIdent, &T::SetLongIdent));
        c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(ckBitButton);
        c.Add(MakeProperty("TextStyle", PropKind::Enumeration, &T::TextStyle, &T::SetTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(MakeProperty("Flat", PropKind::Boolean, &T::Flat, &T::SetFlat)).WithDefault(1);
        c.Add(MakeProperty("Base64StringAddress", PropKind::Integer, &T::Base64StringAddress, &T::SetBase64StringAddress))
            .WithDefault(0);
        c.Add(MakeProperty("FileNameAddress", PropKind::Integer, &T::FileNameAddress, &T::SetFileNameAddress))
            .WithDefault(0);
        c.Add(MakeProperty("FileExtensionAddress", PropKind::Integer, &T::FileExtensionAddress,
                           &T::SetFileExtensionAddress))
            .WithDefault(0);
        return c;
    }();
    return info;
}

TBitBtnCtrl::TBitBtnCtrl(QWidget* parent) : TSpeedCtrl(parent)
{
    // These three values match the defaults declared for Tag, Flat and TextStyle in
    // StaticClassInfo; change both places together.
    SetTag(ckBitButton);
    SetFlat(true);
    SetTextStyle(tsNormal);
}

void TBitBtnCtrl::SetTextStyle(int v)
{
    m_textStyle = v;
    // The style is applied to a copy, since Qt takes up a changed font only through setFont.
    QFont buttonFont = font();
    ApplyTextStyle(buttonFont, m_fontColor, v);
    setFont(buttonFont);
}

// More than a query: each call also sets the mouse cursor and the Cursor property to suit the
// present style.
bool TBitBtnCtrl::NavigationDisabled()
{
    // Circles and links are reached by the mouse only; the other looks as speed buttons.
    const bool link = Style() == bsCircle || Style() == bsHyperLink;
    // A circle or link of kind bkStandard with command 3 is the exception: it gets the arrow and
    // the answer of a speed button.
    if (!(Kind() == bkStandard && Command() == 3) && link) {
        setCursor(Qt::PointingHandCursor);
        SetCursor(1);
        return true;
    }
    setCursor(Qt::ArrowCursor);
    SetCursor(0);
    return TSpeedCtrl::NavigationDisabled();
}

void TBitBtnCtrl::ScaleGlyph(int m, int d)
{
    if (m_glyph.isNull() || d == 0)
        return;
    // Multiplies in 64 bits, so the product cannot overflow an int, and adds half the divisor to
    // round: 15 scaled by 3 / 2 is (45 + 1) / 2 = 23.
    const auto mulDiv = [m, d](int v) { return int((qint64(v) * m + d / 2) / d); };
    // Replaces the picture itself, so a second call scales the result of the first.
    m_glyph = m_glyph.scaled(mulDiv(m_glyph.width()), mulDiv(m_glyph.height()), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    update();
}

// Returns false without painting when the picture has no alpha channel, which sends PaintControl
// to the ordinary speed button look.
bool TBitBtnCtrl::DrawAlphaGlyph(QPainter& painter)
{
    if (!m_glyphHasAlpha || m_glyph.isNull())
        return false;
    if (IsHot()) {
        // A box a shade darker than what lies under the button's corner.
        QColor corner = palette().color(QPalette::Window);
        // Pixels can be read back only from an image; on another device the palette's window
        // colour stands in. The button's origin is mapped through the painter's transform to find
        // the corner on the page.
        if (const QPaintDevice* device = painter.device(); device && device->devType() == QInternal::Image)
            corner = static_cast<const QImage*>(device)->pixelColor(painter.transform().map(QPoint(0, 0)));
        const QColor fill = Darken(corner, IsPressed() ? -20 : -10);
        FrameRectangle(painter, rect(), Darken(corner, IsPressed() ? -50 : -40), &fill);
    }
    // The picture holds two halves side by side, enabled on the left and disabled on the right: a
    // 32 pixel wide one gives 16 pixels from x = 0 or from x = 16.
    const int half = m_glyph.width() / 2;
    const QImage image = m_glyph.copy(Enabled() ? 0 : half, 0, half, m_glyph.height());
    painter.drawImage(QPoint(1, 1), image);
    return true;
}

void TBitBtnCtrl::PaintText(QPainter& painter)
{
    QString text = Caption();
    if (Style() == bsHyperLink && m_link.IsEngine()) {
        const IControlDataHandlePtr handle = m_link.Handle(ValueAddress());
        // The handle, its address and the reply may each be missing; the caption then stays as the
        // text.
        const auto reply = handle && handle->GetAddress() ? QueryDuzoValue(*handle->GetAddress()) : nullptr;
        const bool engineText = reply && reply->Params().Item(0).GetValueType() == vn::duzo::vtString &&
                                !reply->Params().Item(0).Value.Text.isEmpty();
        m_showsEngineText = engineText;
        if (engineText)
            text = reply->Params().Item(0).Value.Text;
    }
    painter.setFont(font());
    const QColor pen = ToQColor(PageColors().TextColor);
    if (Style() != bsHyperLink) {
        painter.setPen(pen);
        painter.setBrush(ToQColor(PageColors().FieldColor));
        painter.drawEllipse(QRect(0, 0, width() - 1, height() - 1));
    }
    // Measured with the wrapping used for drawing, and 4 pixels narrower than the button, so that
    // the block can be centred as a whole.
    const QRect measured = painter.fontMetrics().boundingRect(QRect(0, 0, width() - 4, 0),
                                                             Qt::TextWordWrap | Qt::AlignHCenter, text);
    // For a width of 100 and a text 61 wide this gives 50 - 30 = 20.
    const int left = width() / 2 - measured.width() / 2;
    const int top = height() / 2 - measured.height() / 2;
    const QRect centred(left, top, measured.width(), measured.height());
    painter.setBrush(Qt::NoBrush);
    if (Style() == bsHyperLink) {
        QColor colour = ToQColor(m_fontColor);
        if (!Enabled())
            colour = ToQColor(PageColors().DisabledTextColor);
        painter.setPen(colour);
        // A margin of 0 or more moves only the left edge; the right edge stays that of the centred
        // text. With width 100, text 60 and margin 5 the link runs from 5 to 79, and with margin
        // -1 from 20 to 79.
        const QRect link(QPoint(Margin() >= 0 ? Margin() : left, 4), QPoint(centred.right(), height() + 3));
        painter.drawText(link, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        painter.setPen(pen);
        painter.drawText(centred, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void TBitBtnCtrl::PaintControl(QPainter& painter)
{
    // The text looks return at once, so they get neither a picture nor the dotted frame of the
    // active button.
    switch (Style()) {
    case bsCircle:
    case bsHyperLink:
    case bsStaticText: PaintText(painter); return;
    default:
        if (!DrawAlphaGlyph(painter)) {
            painter.setFont(font());
            PaintSpeedButton(painter);
        }
        // Drawn last, so that it lies on top of the button's face.
        if (IsActive())
            DrawDottedFrame(painter, QRect(3, 3, width() - 7, height() - 7));
    }
}

void TBitBtnCtrl::PaintInto(QPainter& painter, int mode)
{
    if (mode == pmWindow || mode == pmPrint) {
        PaintControl(painter);
        return;
    }
    // The remaining modes show a dashed outline with the field name instead of the button's look.
    PaintControlOutline(painter, rect(), FieldName(), ScaledStyleFont(tsNormal, 100), Qt::black, Qt::DashLine);
}
