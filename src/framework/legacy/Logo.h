#pragma once

#include <QImage>
#include <QString>
#include <memory>

class QPainter;

// The logo the older page-printing layer prints: "LOGO.BIN" or "LOGO.BMP" in the program folder.
// It is drawn unscaled, one printer pixel per logo pixel, so its size in print units follows from
// its resolution. (The report engine's logo is another: a picture in the working folder that is
// fitted to a maximum height.)

// One loaded logo file: its size in pixels, its resolution in dots per inch and its picture.
class TLogoFile
{
public:
    virtual ~TLogoFile() = default;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Resolution() const { return m_resolution; }
    const QImage& Image() const { return m_image; }

    // Raises EInOutError "Can not open file " and the name when the file is missing or does not
    // open, and EInOutError when it does not hold a picture of its kind.
    virtual void Load(const QString& name) = 0;
    // The picture with its top left corner at (x, y) of the painter, one device pixel per pixel
    // whatever scale the painter draws with.
    virtual void Draw(QPainter& printer, int x, int y) const;

protected:
    void SetPicture(const QImage& image, int resolution);

private:
    int m_width = 0;
    int m_height = 0;
    int m_resolution = 0;
    QImage m_image;
};

// "LOGO.BIN": little-endian 16-bit width, height and resolution, then the rows from the top, each
// ceil(width / 8) bytes without padding, one bit a pixel, most significant bit first, 1 black.
// The picture is a one-bit image with the palette white, black.
class TLogoBinFile : public TLogoFile
{
public:
    // A file shorter than its header says, or of no pixels, loads nothing and raises EInOutError.
    void Load(const QString& name) override;
};

// "LOGO.BMP": a Windows bitmap, taken to be of 300 dots per inch.
class TLogoBMPFile : public TLogoFile
{
public:
    void Load(const QString& name) override;
};

class TLogo
{
public:
    static constexpr int kLogoBmpResolution = 300;

    TLogo();
    ~TLogo();

    // A switched-off logo loads nothing.
    bool SwitchedOff() const { return m_switchedOff; }
    void SetSwitchedOff(bool value) { m_switchedOff = value; }

    // "LOGO.BIN" of the program folder when there is one, else "LOGO.BMP". A file that does not
    // load is logged and leaves no logo.
    void LoadLogo();
    // Nothing without a logo.
    void DrawLogo(QPainter& printer, int x, int y) const;
    // The size at 300 dots per inch; 0 without a logo or with a resolution of 0.
    int LogoWidth300() const;
    int LogoHeight300() const;
    // The loaded file; none without a logo.
    const TLogoFile* LogoFile() const { return m_file.get(); }

private:
    bool m_switchedOff = false;
    std::unique_ptr<TLogoFile> m_file;
};
