#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TProtoDataContainer;

// The older page engine's own objects: print objects, rows, page records and saved positions.
// They share names with the report model's classes, so they live in a namespace of their own.
namespace pageengine {

class TPrnPage;
class TPageCanvas;
struct TRowObj;

// Millimetres to units of 1/300 inch and back; halves round to the even neighbour.
int Units(double mm);
double Millimetres(int units);
// Rounds halves to the even neighbour.
int RoundEven(double value);

// A frame around a text or a row: its paddings in units and the line type of its border.
struct TPrnFrame
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int LineType = 1;
};

// Where and how high a row is drawn, in units from the top of the page.
struct TDrawRow
{
    int Top = 0;
    int Height = 0;
    int OriginX = 0;
    int OriginY = 0;
};

class TPrnObj
{
public:
    virtual ~TPrnObj() = default;

    int Page = 0;
    TRowObj* Row = nullptr;
    std::uint8_t Kind = 0;

    // Adds the recorded object to the page for one loop row.
    virtual void Replay(TPrnPage&, int) {}
    // Whether the object has no value in the loop row.
    virtual bool IsEmpty(int) const { return true; }
    virtual int RowCount() const { return 0; }
    virtual int LoopKind() const { return -1; }
    virtual void Draw(TPageCanvas&, const TDrawRow&) const {}
    virtual bool GetFont(std::int16_t&) const { return false; }
    virtual const TPrnFrame* GetFrame() const { return nullptr; }
    virtual double GetPosition() const { return -1; }
};

class TPrnLineObj : public TPrnObj
{
public:
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::uint8_t LineType = 1;
    std::uint8_t AtRow = 0;

    void Replay(TPrnPage& page, int loopRow) override;
    void Draw(TPageCanvas& canvas, const TDrawRow& row) const override;
    double GetPosition() const override { return X1; }
};

// Text kinds of a text object.
enum TPrnTextKind : std::uint8_t { tkText = 0, tkNumber = 1, tkDate = 2, tkTime = 3, tkPageNumber = 4 };

class TPrnTextObj : public TPrnObj
{
public:
    QString Text;
    double X = 0;
    std::int16_t FontCode = 100;
    // 2 right, 4 centred, otherwise left.
    int Alignment = 0;
    double Width = 0;
    std::unique_ptr<TPrnFrame> Frame;
    std::uint8_t TextKind = tkText;
    QString PlainText;

    void Draw(TPageCanvas& canvas, const TDrawRow& row) const override;
    bool GetFont(std::int16_t& code) const override
    {
        code = FontCode;
        return true;
    }
    const TPrnFrame* GetFrame() const override { return Frame.get(); }
    double GetPosition() const override { return X; }

protected:
    void DrawText(TPageCanvas& canvas, const TDrawRow& row, const QString& text) const;
};

class TPrnPageNoObj : public TPrnTextObj
{
public:
    QString Format;
    void Draw(TPageCanvas& canvas, const TDrawRow& row) const override;
};

// A value field recorded in a loop: replayed as a value field for every row.
class TPrnFieldObj : public TPrnObj
{
public:
    TProtoDataContainer* Value = nullptr;
    std::int16_t FontCode = 100;
    int Flags = 0;
    int Decimals = 0;
    double Width = 0;
    double X = 0;
    std::unique_ptr<TPrnFrame> Frame;

    void Replay(TPrnPage& page, int loopRow) override;
    bool IsEmpty(int loopRow) const override;
    int RowCount() const override;
    int LoopKind() const override { return 0; }
    double GetPosition() const override { return X; }
};

class TPrnBooleanObj : public TPrnFieldObj
{
public:
    QString TrueText;
    QString FalseText;
    void Replay(TPrnPage& page, int loopRow) override;
};

class TPrnDateObj : public TPrnFieldObj
{
public:
    QString DateFormat;
    void Replay(TPrnPage& page, int loopRow) override;
};

class TPrnNewRowObj : public TPrnObj
{
public:
    double RowHeight = 0;
    std::unique_ptr<TPrnFrame> RowFrame;
    void Replay(TPrnPage& page, int loopRow) override;
};

// One output line: its items in x order and its height parts.
struct TRowObj
{
    int Y = 0;
    int Page = 0;
    int AscentPart = 0;
    int DescentPart = 0;
    int FrameTop = 0;
    int FrameBottom = 0;
    int RowFrameTop = 0;
    int RowFrameBottom = 0;
    std::vector<std::unique_ptr<TPrnObj>> Items;
    // -1 while open, 0 automatic, above 0 fixed (mm).
    double Height = -1;
    std::unique_ptr<TPrnFrame> RowFrame;

    bool Closed() const { return Height >= 0; }
    int HeightUnits() const;
    // Keeps the items ordered by position; equal positions keep their order.
    void Insert(std::unique_ptr<TPrnObj> item);
};

using TRowList = std::vector<std::unique_ptr<TRowObj>>;

// The page parts.
enum TPagePart : std::uint8_t { ppHeader = 0, ppBody = 1, ppFooter = 2 };

struct TPage
{
    bool HeaderDone = false;
    bool FooterDone = false;
    int HeaderHeight = 0;
    int FooterHeight = 0;
    TRowList HeaderRows;
    TRowList BodyRows;
    TRowList FooterRows;

    TRowList& Rows(TPagePart part) { return part == ppHeader ? HeaderRows : part == ppFooter ? FooterRows : BodyRows; }
};

// A position in the page being built that a block may cut back to.
struct TSavePos
{
    bool Open = false;
    TPagePart Part = ppBody;
    // 0: nothing recorded yet.
    int Page = 0;
    int Rows = 0;
    int Items = 0;
    int Y = 0;
    int AscentPart = 0;
    int DescentPart = 0;
    int FrameTop = 0;
    double RowHeight = -1;
    bool HasData = false;
    bool HasFields = false;
    bool Keep = false;
    int Nesting = 0;
};

// Newest last.
using TSavePosStack = std::vector<TSavePos>;

// Where drawing goes: the printer driver, or a painter of the preview.
class TPageCanvas
{
public:
    virtual ~TPageCanvas() = default;
    // Selects the font for measuring and drawing.
    virtual void SelectFont(std::int16_t code) = 0;
    virtual int TextWidth(const QString& text) = 0;
    virtual void Text(int x, int baseline, const QString& text, std::int16_t fontCode) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, int lineType) = 0;
    virtual void Frame(int left, int top, int right, int bottom, int lineType) = 0;
    // The page being drawn and the document's page count, for page numbers.
    int PageNumber = 0;
    int PageCount = 0;
};

} // namespace pageengine
