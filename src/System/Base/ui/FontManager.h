#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

// The fonts of the program's look: caption panels, large header panels and detail labels. The
// colours are those of the blue look the program always uses on this platform.
class TFontManager
{
public:
    TFontManager();

    // Recomputes the fonts from the installed font families.
    void Refresh();
    // The same from a given list of families (exact names).
    void Refresh(const QStringList& installedFamilies);

    const QFont& HeaderFont() const { return m_headerFont; }
    QColor HeaderFontColor() const { return m_headerColor; }
    const QFont& LargeHeaderFont() const { return m_largeHeaderFont; }
    QColor LargeHeaderFontColor() const { return m_largeHeaderColor; }
    const QFont& DetailFont() const { return m_detailFont; }
    QColor DetailFontColor() const { return m_detailColor; }

private:
    QFont m_headerFont;
    QColor m_headerColor;
    QFont m_largeHeaderFont;
    QColor m_largeHeaderColor;
    QFont m_detailFont;
    QColor m_detailColor;
};

// The first of the wanted faces the installed list holds (exact name), else "Arial".
QString FirstInstalledFace(const QStringList& wanted, const QStringList& installedFamilies);

// The process-wide font manager, created on first call.
TFontManager& GetFontManager();
