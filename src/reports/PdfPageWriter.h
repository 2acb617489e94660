#pragma once

#include <QPageLayout>
#include <QPaintDevice>
#include <QString>
#include <memory>

class QIODevice;
class TPdfPageEngine;

// A PDF file drawn on through QPainter, page by page, as the printout, the preview and exported
// files draw. Pages are written as they end, so a long printout never holds more than one page's
// drawing. Text is written as text in the fonts it was laid out with (each font embedded with the
// glyphs used), lines and fills as paths, images as compressed pictures.
//
// The page layout set while a page is drawn applies to the next page. The device measures the
// layout set last, in Resolution units from the top left corner of the printable area (of the
// paper in full-page layouts); a painter keeps the measures it began with.
class TPdfPageWriter : public QPaintDevice
{
public:
    explicit TPdfPageWriter(const QString& fileName);
    // The file is written to the device, which must stay open while painting.
    explicit TPdfPageWriter(QIODevice* device);
    ~TPdfPageWriter() override;
    TPdfPageWriter(const TPdfPageWriter&) = delete;
    TPdfPageWriter& operator=(const TPdfPageWriter&) = delete;

    void SetPageLayout(const QPageLayout& layout);
    QPageLayout PageLayout() const;
    void SetResolution(int dotsPerInch);
    int Resolution() const;
    void SetTitle(const QString& title);
    void SetCreator(const QString& creator);
    // Ends the page being drawn and begins the next one; false unless painting.
    bool NewPage();
    // The system's error number (errno) of the file's open or write that failed, the reason a
    // begin or end answered false; 0 when the system gave none.
    int SystemError() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<TPdfPageEngine> m_engine;
};
