/*
 * Keeps one text style for controls that show an engine field and derives the widget font from it.
 * A change of style runs ApplyFont and then the virtual CalcFieldSize, which each concrete
 * descendant implements.
 */
#include "Engines/DuzoModelManager/ui/ParentFieldCtrl.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

const vn::ClassInfo& TParentFieldCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TParentFieldCtrl;
        vn::ClassInfo c("TParentFieldCtrl", &TPageControl::StaticClassInfo());
        AddControlProperties(c, ckEditField, true);
        c.Add(vn::MakeProperty("TextStyle", vn::PropKind::Enumeration, &T::TextStyle, &T::SetTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(vn::MakeProperty("FieldName", vn::PropKind::String, &T::FieldName, &T::SetFieldName));
        return c;
    }();
    return info;
}

TParentFieldCtrl::TParentFieldCtrl(QWidget* parent) : TPageControl(parent), m_textStyle(tsNormal)
{
    SetTag(ckEditField);
    // No field size yet: the descendant is not constructed, so only the font is set here.
    ApplyFont();
}

void TParentFieldCtrl::ApplyFont()
{
    // The style is applied to a copy of the current font, which is then set back on the widget.
    QFont fieldFont = font();
    ApplyTextStyle(fieldFont, m_fontColor, m_textStyle);
    setFont(fieldFont);
}

void TParentFieldCtrl::SetTextStyle(int v)
{
    // An equal style stops here, so neither font nor size is worked out again.
    if (v == m_textStyle)
        return;
    m_textStyle = v;
    ApplyFont();
    CalcFieldSize();
}

#include "moc_ParentFieldCtrl.cpp"
