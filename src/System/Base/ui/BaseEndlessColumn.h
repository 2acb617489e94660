#pragma once

#include "System/Base/ui/EndlessColumnHandlers.h"

class TMvCheckBox;

// The picture of a check-box cell.
enum TCheckCellImage { cciUnchecked, cciChecked, cciGrayed };

// The column handler of the model-bound controls. The controls that may stand in a column are
// accepted by their exact class; everything else is decided by kind (the class or one derived
// from it), so a derived control draws and binds like its base but is not offered as a column.
class TBaseEndlessColumn : public IEndlessColumnHandler
{
public:
    bool CanHandle(const QWidget* control) const override;
    void PrepareControl(TMvEndless&, QWidget*) override {}
    Qt::Alignment GetControlAlignment(const QWidget* control) const override;
    bool IsReadOnly(const QWidget* control) const override;
    void ClearTextSelection(QWidget* control) override;
    bool DrawsText(const QWidget* control) const override;
    bool ApplyFont(const QWidget* control, QPainter& painter) const override;
    QString GetDisplayText(const QWidget* control, const TMd* cell) const override;
    void DrawControlCell(TMvEndless& grid, QPainter& painter, const QRect& rect, bool currentRow, const TMd* cell,
                         QWidget* control) override;
    bool CaretAtStart(const QWidget* control) const override;
    bool CaretAtEnd(const QWidget* control) const override;
    bool IsMultiLine(const QWidget* control) const override;
    QString GetControlAddress(const QWidget* control) const override;
    void SetControlAddress(QWidget* control, const QString& address) override;
    void SetView(QWidget* control, TView* view) override;
    bool ShowOnClick(const QWidget* control, const QRect& cell, const QPoint& point) const override;

    // UNCHECKED, CHECKED or GRAYED: by the state of a Boolean node, CHECKED for a text node
    // holding the box's ModelTrueText (any case), UNCHECKED otherwise.
    static TCheckCellImage CheckCellImage(const TMvCheckBox& box, const TMd* cell);
    // The side of the square a check-box cell's picture takes.
    static constexpr int kCheckImageSize = 13;

private:
    static void DrawCheckBoxCell(TMvEndless& grid, QPainter& painter, QRect rect, const TMd* cell,
                                 const TMvCheckBox& box);
    static void DrawDropDownCell(TMvEndless& grid, QPainter& painter, const QRect& rect, bool showButton,
                                 const QString& text);
};
