/*
 * Stores pictures as files in one folder and keeps a sorted list of identifiers beside them.
 * AddPicture writes the file first and lists its identifier last, and DeleteUnused later compares
 * the files on disk with that list. Listing, deleting and copying go by the folder's real content,
 * so they also reach files the list does not know. The functions at the end convert between
 * lengths, twips and pixels.
 */
#include "docgen/TkXmlPictureManager.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/FileUtils.h"
#include "System/Base/XmlObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace {

// Insertion and binary search must share this order; with different ones, listed names would not
// be found.
bool LessNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Plain files only: the folder's "." and "..", sub-folders and links are never touched.
QFileInfoList PlainFiles(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
}

// The screen's pixels per inch; 96 where there is no screen.
double ScreenPixelsPerInch(bool horizontal)
{
    // Without a GUI application object there is no screen to ask, so the pointer is tested first.
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return 96;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

} // namespace

TTkXMLPictureManager::TTkXMLPictureManager(const QString& folderName, const QString& baseFolder)
    : m_baseFolder(baseFolder), m_folderName(folderName)
{
    if (!vn::IsSafeRelativePath(folderName) || folderName.contains(u'/'))
        throw EArgumentError(QStringLiteral("TTkXMLPictureManager.Create: invalid folder name \"%1\".").arg(folderName));
    // PictureFolder joins base and name directly: "out" and "n1" would give "outn1" without the
    // slash. An empty base stays empty, which makes the folder relative to the current directory.
    if (!m_baseFolder.isEmpty() && !m_baseFolder.endsWith(u'/'))
        m_baseFolder += u'/';
}

TTkXMLPictureManager::~TTkXMLPictureManager()
{
    // rmdir refuses a folder with content and the result is ignored, so stored pictures outlive
    // this object.
    QDir().rmdir(PictureFolder());
}

void TTkXMLPictureManager::Add(const QString& name)
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), name, LessNoCase);
    if (at == m_items.end() || QString::compare(*at, name, Qt::CaseInsensitive) != 0)
        m_items.insert(at, name);
}

bool TTkXMLPictureManager::Contains(const QString& name) const
{
    return std::binary_search(m_items.begin(), m_items.end(), name, LessNoCase);
}

void TTkXMLPictureManager::Refresh()
{
    m_items.clear();
    for (const QFileInfo& file : PlainFiles(PictureFolder()))
        Add(file.fileName());
}

QString TTkXMLPictureManager::AddPicture(const QString& sourceFile, double& widthMm, double& heightMm)
{
    // Only the name's ending is tested: "a.JPG" is taken, "a.jpeg" is not. On a refused type both
    // size arguments keep their old values.
    const QString suffix = QFileInfo(sourceFile).suffix();
    const bool jpeg = suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0;
    const bool bitmap = suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
    if (!jpeg && !bitmap)
        return {};
    const QString identifier = TXmlObject::NewGuidText();
    QDir().mkpath(PictureFolder());
    const QString target = GetPicturePath(identifier);
    // Throws in every case, so the code after a call to it runs on success alone. The target is
    // removed first, which clears away a half-written or unreadable copy.
    const auto fail = [&](const QString& what) {
        QFile::remove(target);
        throw EInOutError(QStringLiteral("TTkXMLPictureManager.AddPicture: %1 \"%2\".").arg(what, sourceFile));
    };
    QImage image;
    if (jpeg) {
        QFile::remove(target);
        if (!QFile::copy(sourceFile, target))
            fail(QStringLiteral("Cannot copy"));
        // Loading serves to check the picture and to measure it; the stored file keeps the copied
        // bytes and is not compressed again.
        if (!image.load(target, "JPG"))
            fail(QStringLiteral("No readable JPEG picture in"));
    } else {
        if (!image.load(sourceFile, "BMP"))
            fail(QStringLiteral("No readable bitmap in"));
        if (!image.save(target, "JPG"))
            fail(QStringLiteral("Cannot write the JPEG picture of"));
    }
    // The size follows from the pixel count and the screen, not from a resolution stored in the
    // picture: 96 pixels at 96 per inch give 25.4 mm.
    widthMm = PixelsToMm(image.width(), ScreenPixelsPerInch(true));
    heightMm = PixelsToMm(image.height(), ScreenPixelsPerInch(false));
    Add(identifier);
    return identifier;
}

QString TTkXMLPictureManager::GetPicturePath(const QString& identifier) const
{
    return PictureFolder() + u'/' + identifier + QStringLiteral(".jpg");
}

QString TTkXMLPictureManager::GetPicturePathFromHref(const vn::XmlNode& element) const
{
    static const QRegularExpression href(QStringLiteral(
        "^#Pictures/(\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\})\\.jpg$"));
    // The captured part includes the braces but not ".jpg", which GetPicturePath adds again. The
    // result is a path in this node's folder; whether the file exists is not checked.
    const QRegularExpressionMatch match = href.match(element.AttributeValue(QStringLiteral("xlink:href")));
    return match.hasMatch() ? GetPicturePath(match.captured(1)) : QString();
}

QStringList TTkXMLPictureManager::ListFiles() const
{
    QStringList names;
    for (const QFileInfo& file : PlainFiles(PictureFolder()))
        names << file.fileName();
    return names;
}

void TTkXMLPictureManager::DeleteAllFiles()
{
    // The list of identifiers is left as it is, and a file that cannot be removed is passed over
    // silently.
    for (const QFileInfo& file : PlainFiles(PictureFolder()))
        QFile::remove(file.filePath());
}

void TTkXMLPictureManager::DeleteUnused()
{
    for (const QFileInfo& file : PlainFiles(PictureFolder())) {
        // The base name of "{GUID}.jpg" is "{GUID}", the form in which AddPicture lists a picture.
        if (!Contains(file.completeBaseName()))
            QFile::remove(file.filePath());
    }
}

void TTkXMLPictureManager::CopyFrom(const TTkXMLPictureManager& other)
{
    m_items.clear();
    // The own files go before the other folder is read, so the two lists must not share a folder.
    DeleteAllFiles();
    const QStringList files = other.ListFiles();
    if (files.isEmpty())
        return;
    QDir().mkpath(PictureFolder());
    for (const QString& name : files) {
        const QString target = PictureFolder() + u'/' + name;
        // QFile's copy does not overwrite, and DeleteAllFiles may have left a link or an
        // undeletable file of this name.
        QFile::remove(target);
        QFile source(other.PictureFolder() + u'/' + name);
        if (!source.copy(target))
            throw EInOutError(QStringLiteral("TTkXMLPictureManager.CopyFrom: %1: %2").arg(name, source.errorString()));
    }
}

int CmToTwips(double cm)
{
    // 1 cm is 566.93 twips and becomes 567.
    return int(RoundHalfEven(0, cm / 2.54 * 1440));
}

double TwipsToCm(int twips)
{
    // Rounded in thousandths of a centimetre: 567 twips give 1000.125, then 1000, then 1.0 cm.
    return RoundHalfEven(0, twips * 2540.0 / 1440) / 1000;
}

double PixelsToMm(int pixels, double pixelsPerInch)
{
    // Rounded in hundredths of a millimetre: 100 pixels at 96 per inch give 2645.83, then 2646,
    // then 26.46 mm. The resolution must not be zero.
    return RoundHalfEven(0, pixels * 2540.0 / pixelsPerInch) / 100;
}
