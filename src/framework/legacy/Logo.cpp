/*
 * Loads a logo picture from the program folder and draws it pixel for pixel on a painter. TLogo
 * picks the file and the matching TLogoFile class, whose Load reads the picture and hands it with
 * its resolution to SetPicture. Load reports failure by exception; LoadLogo catches and logs it,
 * so drawing and size queries then simply find no logo. LoadLogo has to run before either gives a
 * result.
 */
#include "framework/legacy/Logo.h"

#include "System/Base/ZolGlobal.h"
#include "framework/FsFile.h"
#include "framework/TvBasic.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QPainter>
#include <cstring>

namespace {

const QString kLogoBinName = QStringLiteral("LOGO.BIN");
const QString kLogoBmpName = QStringLiteral("LOGO.BMP");
constexpr qint64 kBinHeaderSize = 6;

[[noreturn]] void RaiseCannotOpen(const QString& name)
{
    throw EInOutError(QStringLiteral("Can not open file ") + name);
}

// Closes the file however the load ends.
class TOpenLogoFile
{
public:
    explicit TOpenLogoFile(const QString& name)
    {
        // When this raises, the object was never built and its destructor does not run, so
        // FsCloseFile only sees files that did open.
        if (!FsFileExists(name) || FsOpenFile(m_file, name, fmOpenRead, false) != kFsOk)
            RaiseCannotOpen(name);
    }
    ~TOpenLogoFile() { FsCloseFile(m_file); }
    TFsFile& File() { return m_file; }

private:
    TFsFile m_file;
};

void ReadExactly(TFsFile& file, void* buffer, qint64 count, const QString& name)
{
    qint64 read = 0;
    if (FsBlockRead(file, buffer, count, read) != kFsOk || read != count)
        throw EInOutError(QStringLiteral("TLogoBinFile.Load: \"%1\" ends before its last row").arg(name));
}

int Size300(int size, int resolution)
{
    if (resolution == 0)
        return 0;
    // 100 pixels at 200 dpi give 150. Halves go to the even number: 5 pixels at 600 dpi are 2.5
    // and give 2.
    return int(RoundHalfEven(double(size) * 300 / resolution));
}

} // namespace

// ---- TLogoFile ----

void TLogoFile::SetPicture(const QImage& image, int resolution)
{
    m_image = image;
    m_width = image.width();
    m_height = image.height();
    m_resolution = resolution;
}

void TLogoFile::Draw(QPainter& printer, int x, int y) const
{
    // The logo's resolution is the printer's own: scaling it would blur a one-bit picture.
    const QPoint at = printer.transform().map(QPoint(x, y));
    printer.save();
    printer.resetTransform();
    printer.drawImage(at, m_image);
    printer.restore();
}

// ---- TLogoBinFile ----

void TLogoBinFile::Load(const QString& name)
{
    TOpenLogoFile open(name);
    TFsFile& file = open.File();
    // Every size is checked against the file before anything is allocated, so a damaged header
    // can neither ask for a huge picture nor make the rows be read past the end.
    const qint64 fileSize = FsFileSize(file);
    uchar header[kBinHeaderSize];
    if (fileSize < kBinHeaderSize)
        throw EInOutError(QStringLiteral("TLogoBinFile.Load: \"%1\" is too short for its header").arg(name));
    ReadExactly(file, header, kBinHeaderSize, name);
    // Low byte first: the bytes 0x40 0x01 give 320.
    const int width = header[0] | header[1] << 8;
    const int height = header[2] | header[3] << 8;
    const int resolution = header[4] | header[5] << 8;
    // Rounds up to whole bytes: a width of 9 takes 2.
    const qint64 rowBytes = (width + 7) / 8;
    if (width == 0 || height == 0)
        throw EInOutError(QStringLiteral("TLogoBinFile.Load: \"%1\" holds no pixels").arg(name));
    // Only too few bytes are refused; extra ones after the last row are ignored.
    if (fileSize - kBinHeaderSize < rowBytes * height)
        throw EInOutError(QStringLiteral("TLogoBinFile.Load: \"%1\" is shorter than its %2 x %3 pixels")
                              .arg(name).arg(width).arg(height));
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull())
        throw EInOutError(QStringLiteral("TLogoBinFile.Load: no memory for the picture of \"%1\"").arg(name));
    // Bit value 0 picks the first colour, white, and 1 the second, black.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    QByteArray row(rowBytes, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        ReadExactly(file, row.data(), rowBytes, name);
        // Copied row by row because QImage pads its scan lines to 4 bytes while the file's rows
        // have no padding.
        std::memcpy(image.scanLine(y), row.constData(), size_t(rowBytes));
    }
    SetPicture(image, resolution);
}

// ---- TLogoBMPFile ----

void TLogoBMPFile::Load(const QString& name)
{
    // Qt reads the bitmap by name itself; opening it here first gives a missing or locked file the
    // same "Can not open file" error as the other format.
    TOpenLogoFile open(name);
    QImage image;
    if (!image.load(name, "BMP"))
        throw EInOutError(QStringLiteral("TLogoBMPFile.Load: \"%1\" is no readable bitmap").arg(name));
    SetPicture(image, TLogo::kLogoBmpResolution);
}

// ---- TLogo ----

TLogo::TLogo() = default;
TLogo::~TLogo() = default;

void TLogo::LoadLogo()
{
    if (m_switchedOff)
        return;
    // A switched-off logo has returned before this, so a file loaded earlier stays.
    m_file.reset();
    const QString folder = GetZOLGlobal().ProgramFolder();
    // No separator is added, so the folder must end with one.
    QString name = folder + kLogoBinName;
    std::unique_ptr<TLogoFile> file;
    if (FsFileExists(name)) {
        // The choice rests on existence alone: a LOGO.BIN that fails to load is not replaced by
        // LOGO.BMP.
        file = std::make_unique<TLogoBinFile>();
    } else {
        name = folder + kLogoBmpName;
        if (!FsFileExists(name))
            return;
        file = std::make_unique<TLogoBMPFile>();
    }
    try {
        file->Load(name);
        // Reached only after a complete load; otherwise m_file stays empty from the reset above.
        m_file = std::move(file);
    } catch (const Exception& e) {
        // A page prints without its logo rather than not at all.
        vn::LogLine(e.Message());
    }
}

void TLogo::DrawLogo(QPainter& printer, int x, int y) const
{
    if (m_file)
        m_file->Draw(printer, x, y);
}

int TLogo::LogoWidth300() const
{
    return m_file ? Size300(m_file->Width(), m_file->Resolution()) : 0;
}

int TLogo::LogoHeight300() const
{
    return m_file ? Size300(m_file->Height(), m_file->Resolution()) : 0;
}
