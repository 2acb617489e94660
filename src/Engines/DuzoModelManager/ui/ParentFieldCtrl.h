#pragma once

#include "Engines/DuzoModelManager/VifColorMap.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"

// Base of the controls that show an engine field (fields and toggles): the text style of the
// value and the field name, "F" and the engine field number.
class TParentFieldCtrl : public TPageControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TParentFieldCtrl(QWidget* parent = nullptr);

    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int v);
    QString FieldName() const { return m_fieldName; }
    virtual void SetFieldName(const QString& v) { m_fieldName = v; }
    // The colour of the text style's font.
    TColor FontColor() const { return m_fontColor; }

    // The control's size from its font and content.
    virtual void CalcFieldSize() = 0;
    // Whether the control stands in an endless column.
    virtual void SetInColumn(bool inColumn) = 0;
    virtual bool GetInColumn() const = 0;
    // An endless table's cell: paints the value of a row (1-based; -1 an empty line) into rect.
    virtual void PaintCell(QPainter& painter, const QRect& rect, int row) = 0;
    // An endless table's cell: whether the engine enables it in the table's engine row.
    virtual bool CellEnabled() = 0;
    virtual bool CellTabStop() const = 0;

private:
    void ApplyFont();

    int m_textStyle;
    QString m_fieldName;
    TColor m_fontColor = clBlack;
};
