#pragma once

#include <QPaintDevice>

// A page of fixed size and resolution for paint-engine doubles: what a printout draws is kept by
// the engine the derived device hands out, at the measures a printer of that page would give.
class FixedPageDevice : public QPaintDevice
{
public:
    FixedPageDevice(int width, int height, int dpi) : m_width(width), m_height(height), m_dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_width;
    int m_height;
    int m_dpi;
};
