/*
 * Finds a logo picture in the current folder, loads it and paints it on a report page. TReportLogo
 * picks the file and its loader once, on creation, then passes size and draw calls on to that
 * loader, answering 0 or drawing nothing without one. Sizes come from the pixel count and a
 * resolution assumed for the file kind, and Draw converts them to the resolution of the target.
 */
#include "reports/ReportLogo.h"

#include "reports/FrameTypes.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace {

const char* const kLogoFolder = ".";
const char* const kLogoBaseName = "LOGO";
const char* const kLogoBmpExtension = "BMP";
const char* const kLogoJpgExtension = "JPG";
constexpr int kLogoBmpDpi = 300;
constexpr int kLogoJpgDpi = 300;
constexpr int kLogoUnits = 300;

QString LogoPath(const char* extension)
{
    return QDir(QString::fromLatin1(kLogoFolder))
        .filePath(QStringLiteral("%1.%2").arg(QLatin1String(kLogoBaseName), QLatin1String(extension)));
}

// The picture of a file opened read-only, decoded as the given format.
QImage LogoReadImage(const QString& path, const QByteArray& data, const char* format)
{
    QImage image;
    if (!image.loadFromData(data, format))
        throw EInOutError(QStringLiteral("TReportLogoFile.Load: \"%1\" is no readable %2 picture")
                                  .arg(path, QLatin1String(format)));
    return image;
}

QByteArray LogoReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("TReportLogoFile.Load: cannot open \"%1\"").arg(path));
    return file.readAll();
}

} // namespace

// --- TReportLogoFile -------------------------------------------------------------------------

int TReportLogoFile::FullHeight() const
{
    // The division needs a dpi above 0, which Height and Width check before they call this.
    return RoundUnits(double(PixelHeight()) * kLogoUnits / m_dpi);
}

int TReportLogoFile::Height() const
{
    if (m_dpi <= 0)
        return 0;
    return std::min(FullHeight(), TReportLogo::kMaxHeight);
}

int TReportLogoFile::Width() const
{
    if (m_dpi <= 0)
        return 0;
    const int h = FullHeight();
    const int w = RoundUnits(double(PixelWidth()) * kLogoUnits / m_dpi);
    if (h <= TReportLogo::kMaxHeight)
        return w;
    // The width shrinks by the same factor as the height: for a picture of 900 by 600 units it
    // becomes 150 / 600 * 900 = 225.
    return RoundUnits(double(TReportLogo::kMaxHeight) / h * w);
}

void TReportLogoFile::Draw(QPainter& canvas, int left, int res, int top) const
{
    // At res 600 a width of 225 units takes 600 * 225 / 300 = 450 pixels, so with left at 100 the
    // right edge is 550.
    const int right = RoundUnits(double(res) * Width() / kLogoUnits + left);
    const int bottom = RoundUnits(double(res) * Height() / kLogoUnits + top);
    // A picture that was never loaded has size 0, so the edges meet and nothing is drawn.
    if (right <= left || bottom <= top)
        return;
    canvas.drawImage(QRect(left, top, right - left, bottom - top), m_image);
}

TReportLogoBMPFile::TReportLogoBMPFile() : TReportLogoFile(kLogoBmpDpi) {}

void TReportLogoBMPFile::Load(const QString& path)
{
    SetImage(LogoReadImage(path, LogoReadFile(path), "BMP"));
}

TReportLogoJPGFile::TReportLogoJPGFile() : TReportLogoFile(kLogoJpgDpi) {}

void TReportLogoJPGFile::Load(const QString& path)
{
    // Drawn from a 24-bit bitmap of the same size.
    SetImage(LogoReadImage(path, LogoReadFile(path), "JPG").convertToFormat(QImage::Format_RGB888));
}

void TReportLogoJPGFile::Draw(QPainter& canvas, int left, int res, int top) const
{
    if (Height() == 0)
        return;
    TReportLogoFile::Draw(canvas, left, res, top);
}

// --- TReportLogo -----------------------------------------------------------------------------

TReportLogo::TReportLogo()
{
    QString path = LogoPath(kLogoBmpExtension);
    // Presence alone decides: when a BMP exists but does not load, the JPG is not tried and the
    // report has no logo.
    if (QFileInfo(path).isFile()) {
        m_file = std::make_unique<TReportLogoBMPFile>();
    } else {
        path = LogoPath(kLogoJpgExtension);
        if (!QFileInfo(path).isFile())
            return;
        m_file = std::make_unique<TReportLogoJPGFile>();
    }
    try {
        m_file->Load(path);
    } catch (const Exception& e) {
        // A damaged logo must not stop the report: it prints without one.
        vn::LogLine(e.Message());
        m_file.reset();
    }
}

TReportLogo::~TReportLogo() = default;

int TReportLogo::Width() const
{
    return m_file ? m_file->Width() : 0;
}

int TReportLogo::Height() const
{
    return m_file ? m_file->Height() : 0;
}

void TReportLogo::Draw(QPainter& canvas, int left, int res, int top) const
{
    if (m_file)
        m_file->Draw(canvas, left, res, top);
}
