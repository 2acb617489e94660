#pragma once

#include <QColor>

// The fixed colours of the side navigation bar.
struct TNavBarColors
{
    QColor BackgroundBegin{0x8C, 0xAA, 0xE6};
    QColor BackgroundEnd{0x64, 0x87, 0xDC};
    QColor GroupBackground{0xD6, 0xDF, 0xF7};
    QColor HeaderBegin{0xFF, 0xFF, 0xFF};
    QColor HeaderEnd{0xC6, 0xD3, 0xF7};
    QColor Text{0x21, 0x5D, 0xC6};
    QColor HotText{0x42, 0x8E, 0xFF};
};

// The colours of the program's look. The program always uses its blue palette here: there is no
// platform theme to take them from, so a theme change leaves them as they are.
class TColorManager
{
public:

    QColor NormalGradient1() const { return QColor(0x8C, 0xAA, 0xE6); }
    QColor NormalGradient2() const { return QColor(0x64, 0x87, 0xDC); }
    QColor NormalFill() const { return QColor(0xD6, 0xDF, 0xF7); }
    QColor SpecialFill() const { return QColor(0x02, 0x48, 0xB2); }
    QColor Accent() const { return QColor(0x55, 0x6A, 0x95); }
    const TNavBarColors& NavBarColors() const { return m_navBarColors; }

private:
    TNavBarColors m_navBarColors;
};

// The process-wide colour manager, created on first call.
TColorManager& GetColorManager();
