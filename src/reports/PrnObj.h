#pragma once

#include "reports/ReportTypes.h"
#include "reports/ZolFrame.h"
#include "System/Base/BaseObject.h"

#include <QString>
#include <cstdint>
#include <memory>

class QPainter;
class TRowObj;
class TZolReport;

// The objects a report page is made of: texts, page numbers and rules. Each belongs to one report
// and, once placed, to one row, and draws itself in 300-dpi units on a canvas whose origin is the
// top left of the printable area. The exports read their fields directly.
class TPrnObj : public TObject
{
public:
    explicit TPrnObj(TZolReport& report) : Report(&report) {}

    // Nothing in the base.
    virtual void Draw(QPainter& canvas, int pageNo, int pageCount, int rowAscent, int rowDescent,
                      int rowFieldFrameTop, int rowFieldFrameBottom);
    // False: the object has no font.
    virtual bool GetFontAlias(QString& alias) const;
    virtual const TZolFrame* GetFrame() const { return nullptr; }
    // The x position in mm, which orders a row; -1: the object has none.
    virtual double GetPosition() const { return kNoPosition; }

    static constexpr double kNoPosition = -1;

    TZolReport* Report;
    TRowObj* Row = nullptr;
    // Drawing runs per layer, 1 before 0.
    std::uint8_t Layer = 0;
};

// What the value of a text object is, for the exports.
enum TPrnValueKind : std::uint8_t { vkText, vkNumber, vkDate, vkPageNumber };

// A text at an x position, aligned there, in a font alias, optionally in a frame.
class TPrnTextObj : public TPrnObj
{
public:
    using TPrnObj::TPrnObj;

    // Draws the frame (when there is one) and the text on the row's baseline.
    void Draw(QPainter& canvas, int pageNo, int pageCount, int rowAscent, int rowDescent, int rowFieldFrameTop,
              int rowFieldFrameBottom) override;
    bool GetFontAlias(QString& alias) const override;
    const TZolFrame* GetFrame() const override { return Frame.get(); }
    double GetPosition() const override { return X; }

    static constexpr double kTextWidth = -1;

    // A page holds one of these for every amount printed on it: the byte-sized members come
    // first, where they fill the room left after the base class's members.
    TTabAlignment Alignment = tabLeft;
    // The text comes from data; false for labels.
    bool IsData = false;
    // The value is empty or undefined.
    bool IsEmpty = false;
    TPrnValueKind ValueKind = vkText;
    QString DisplayText;
    // mm from the left edge of the printable area.
    double X = 0;
    QString FontAlias;
    // Box width in mm of a framed text; kTextWidth: as wide as the text.
    double Width = kTextWidth;
    std::unique_ptr<TZolFrame> Frame;

    // The value in neutral form: numbers with a point, dates year-month-day, else the text.
    QString ExportText() const;
    void SetExportText(const QString& text);
    // A non-zero number whose neutral form is written only when an export asks for it: a plain
    // decimal with a point and the given decimals, rounded halves to even (scientific notation
    // when decimals is negative). Pages are printed far more often than exported.
    void SetExportNumber(double value, int decimals);
    static QString NumberExportText(double value, int decimals);

private:
    // Where the report draws labels whole: a label cut to its column drawn whole, squeezed into
    // the column. Answers whether it drew.
    bool DrawWholeLabel(QPainter& canvas, int x, int baseline);

    bool m_exportNumberPending = false;
    int m_exportDecimals = 0;
    QString m_exportText;
    double m_exportNumber = 0;
};

// The page number, filled in each time the page is drawn.
class TPrnPageNoObj : public TPrnTextObj
{
public:
    TPrnPageNoObj(TZolReport& report, const QString& format);

    // "%P" becomes the page number and "%T" the page count, in either case.
    void Draw(QPainter& canvas, int pageNo, int pageCount, int rowAscent, int rowDescent, int rowFieldFrameTop,
              int rowFieldFrameBottom) override;

    QString Format;
};

// A rule: a horizontal one at the top of its row, or a free line anywhere on the page. It has no
// font and no position, so it leaves the row's metrics alone and comes first in its row.
class TPrnLineObj : public TPrnObj
{
public:
    TPrnLineObj(TZolReport& report, std::uint8_t penWidth, bool horizontal, double startX, double startY,
                double endX, double endY);

    void Draw(QPainter& canvas, int pageNo, int pageCount, int rowAscent, int rowDescent, int rowFieldFrameTop,
              int rowFieldFrameBottom) override;

    // mm; the y values only for free lines, from the top of the printable area.
    double StartX;
    double StartY;
    double EndX;
    double EndY;
    // Device units.
    std::uint8_t PenWidth;
    bool Horizontal;
};
