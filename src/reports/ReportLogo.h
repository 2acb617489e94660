#pragma once

#include <QImage>
#include <QString>
#include <memory>

class QPainter;

// The logo printed on report pages: a bitmap or JPEG picture in the working folder, scaled to a
// maximum height. A report that prints the logo keeps room for it above the footer and draws it
// at the bottom right of the printable area.

// One loaded logo picture. Sizes are 300-dpi device units.
class TReportLogoFile
{
public:
    explicit TReportLogoFile(int dpi) : m_dpi(dpi) {}
    virtual ~TReportLogoFile() = default;

    int PixelWidth() const { return m_image.width(); }
    int PixelHeight() const { return m_image.height(); }
    // The resolution the picture is taken to have.
    int Dpi() const { return m_dpi; }

    // Raises EInOutError when the file cannot be read as a picture of this kind.
    virtual void Load(const QString& path) = 0;
    // The picture stretched to the logo's size at res dots per inch, from (left, top).
    virtual void Draw(QPainter& canvas, int left, int res, int top) const;

    // At most the maximum height; the width keeps the picture's proportions.
    int Height() const;
    int Width() const;

protected:
    void SetImage(const QImage& image) { m_image = image; }
    const QImage& Image() const { return m_image; }

private:
    // The picture's height at 300 dpi, before the limit.
    int FullHeight() const;

    QImage m_image;
    int m_dpi;
};

class TReportLogoBMPFile : public TReportLogoFile
{
public:
    TReportLogoBMPFile();
    void Load(const QString& path) override;
};

class TReportLogoJPGFile : public TReportLogoFile
{
public:
    TReportLogoJPGFile();
    void Load(const QString& path) override;
    void Draw(QPainter& canvas, int left, int res, int top) const override;
};

// The logo of one report: looks for "LOGO.BMP", then "LOGO.JPG", in the current folder when
// created. A file that does not load leaves the report without logo, and without error.
class TReportLogo
{
public:
    // The room kept between the logo and the body.
    static constexpr int kSpacing = 50;
    static constexpr int kMaxHeight = 150;

    TReportLogo();
    ~TReportLogo();

    bool HasImage() const { return m_file != nullptr; }
    // 0 without image.
    int Width() const;
    int Height() const;
    void Draw(QPainter& canvas, int left, int res, int top) const;

private:
    std::unique_ptr<TReportLogoFile> m_file;
};
