/*
 * Chooses the fonts and colours for headers, large headers and details by taking the first
 * installed face from a short list of wishes. The constructor already fills them in, and a later
 * Refresh replaces them in place, so references handed out earlier show the new fonts.
 */
#include "System/Base/ui/FontManager.h"

#include <QFontDatabase>

namespace {

QFont FontManagerFont(const QStringList& wanted, const QStringList& installed, int points, bool bold)
{
    QFont font(FirstInstalledFace(wanted, installed));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

QString FirstInstalledFace(const QStringList& wanted, const QStringList& installedFamilies)
{
    // The order of the wishes decides, not that of the installed list. "Arial" is answered without
    // checking that it is installed.
    for (const QString& face : wanted)
        if (installedFamilies.contains(face, Qt::CaseSensitive))
            return face;
    return QStringLiteral("Arial");
}

TFontManager::TFontManager() { Refresh(); }

void TFontManager::Refresh() { Refresh(QFontDatabase::families()); }

void TFontManager::Refresh(const QStringList& installedFamilies)
{
    const QStringList plain{QStringLiteral("Tahoma"), QStringLiteral("Verdana")};
    const QStringList large{QStringLiteral("Trebuchet MS"), QStringLiteral("Verdana")};
    m_headerFont = FontManagerFont(plain, installedFamilies, 8, true);
    m_headerColor = QColor(0xFF, 0xFF, 0xFF);
    m_largeHeaderFont = FontManagerFont(large, installedFamilies, 16, true);
    m_largeHeaderColor = QColor(0xFF, 0xFF, 0xFF);
    m_detailFont = FontManagerFont(plain, installedFamilies, 8, false);
    m_detailColor = QColor(0x26, 0x5C, 0xC0);
}

TFontManager& GetFontManager()
{
    // The first call reads the font database, so the QGuiApplication must exist by then.
    static TFontManager manager;
    return manager;
}
