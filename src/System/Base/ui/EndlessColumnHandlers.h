#pragma once

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QFont;
class QPainter;
class QWidget;
class TMd;
class TMvEndless;
class TView;

// What the endless grid asks of a column's control. The grid knows nothing of the kinds of its
// column controls: which controls can serve, how a cell's text is found and drawn, how a control is
// re-addressed and bound and when a click opens it all go through the handler found for the control.
// A cell is passed as its node, found through the control's own view at the cell address (none
// when it is missing), so that painting a cell looks nothing up by path.
class IEndlessColumnHandler
{
public:
    virtual ~IEndlessColumnHandler() = default;

    virtual bool CanHandle(const QWidget* control) const = 0;
    virtual void PrepareControl(TMvEndless& grid, QWidget* control) = 0;
    virtual Qt::Alignment GetControlAlignment(const QWidget* control) const = 0;
    virtual bool IsReadOnly(const QWidget* control) const = 0;
    virtual void ClearTextSelection(QWidget* control) = 0;
    // True: the grid draws the cell as text; false: DrawControlCell draws it.
    virtual bool DrawsText(const QWidget* control) const = 0;
    // Puts the control's font on the painter; false when the kind has none to give.
    virtual bool ApplyFont(const QWidget* control, QPainter& painter) const = 0;
    virtual QString GetDisplayText(const QWidget* control, const TMd* cell) const = 0;
    // Draws a cell with the painter's brush as the cell colour; pen and brush are left as found.
    virtual void DrawControlCell(TMvEndless& grid, QPainter& painter, const QRect& rect, bool currentRow,
                                 const TMd* cell, QWidget* control) = 0;
    virtual bool CaretAtStart(const QWidget* control) const = 0;
    virtual bool CaretAtEnd(const QWidget* control) const = 0;
    virtual bool IsMultiLine(const QWidget* control) const = 0;
    virtual QString GetControlAddress(const QWidget* control) const = 0;
    virtual void SetControlAddress(QWidget* control, const QString& address) = 0;
    virtual void SetView(QWidget* control, TView* view) = 0;
    // Whether a press at the point (cell coordinates) of a cell of that size opens the control.
    virtual bool ShowOnClick(const QWidget* control, const QRect& cell, const QPoint& point) const = 0;
};

// The column handlers in registration order; the first that accepts a control serves it.
class TRegisteredEndlessColumnHandlers
{
public:
    // The one list of the program.
    static TRegisteredEndlessColumnHandlers& Instance();

    void Register(std::shared_ptr<IEndlessColumnHandler> handler);
    // None when no handler accepts the control (or there is no control).
    std::shared_ptr<IEndlessColumnHandler> Find(const QWidget* control) const;

private:
    std::vector<std::shared_ptr<IEndlessColumnHandler>> m_handlers;
};

// Puts the font on the painter unless it holds an equal one already: a grid sets a font for every
// cell it paints, and an equal font need not be resolved for the painter again.
void SetCellFont(QPainter& painter, const QFont& font);
