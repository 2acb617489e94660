#pragma once

class QPainter;
class TQRPreviewImage;

// What the preview asks of the pages it shows; the page-printing engine answers. Pages are drawn
// in 300-dpi units: the preview sets the painter's scale before it asks for a page.
class IQRPageSource
{
public:
    virtual ~IQRPageSource() = default;

    // The preview's page image when it is made, none when it goes.
    virtual void RegisterImage(TQRPreviewImage* image) = 0;
    // Drawing on the painter starts; the source may measure with it until EndDrawing.
    virtual void BeginDrawing(QPainter& painter) = 0;
    virtual void EndDrawing() = 0;
    // Draws the page (from 1) on the painter of BeginDrawing.
    virtual void DrawPage(int pageNumber) = 0;
    virtual int PageCount() = 0;
};
