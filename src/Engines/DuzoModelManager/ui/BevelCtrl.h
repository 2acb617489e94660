#pragma once

#include "Engines/DuzoModelManager/ui/PageControl.h"

enum TBevelCtrlStyle : int { bvlRaised, bvlLowered, bvlLoweredBlack, bvlLowered3D, bvlColored, bvlInvisible };
enum TBevelColor : int { bcColor1, bcColor2, bcColor3 };

// A line, box or coloured area of a form page.
class TBevelCtrl : public TPageControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TBevelCtrl(QWidget* parent = nullptr);

    QString Ident() const { return m_ident; }
    void SetIdent(const QString& v) { m_ident = v; }
    int Align() const { return m_align; }
    void SetAlign(int v) { m_align = v; }
    // The sides drawn: 1 left, 2 top, 4 right, 8 bottom; 0 a box.
    int Shape() const { return m_shape; }
    void SetShape(int v);
    int Style() const { return m_style; }
    void SetStyle(int v);
    int BevelColor() const { return m_bevelColor; }
    void SetBevelColor(int v);
    bool UseDots() const { return m_useDots; }
    void SetUseDots(bool v);

    void Assign(const TBevelCtrl& source);
    QStringList GetProperties() const;
    // The published bevel properties: Shape, Style (stored default lowered), BevelColor and
    // UseDots (stored only for the coloured style); shared with the panels.
    static void AddBevelProperties(vn::ClassInfo& info);

protected:
    void PaintControl(QPainter& painter) override;

private:
    void PaintColored(QPainter& painter) const;
    void PaintSides(QPainter& painter) const;

    QString m_ident;
    int m_align = 0;
    int m_shape = 0;
    int m_style = bvlLowered;
    int m_bevelColor = bcColor1;
    bool m_useDots = false;
};
