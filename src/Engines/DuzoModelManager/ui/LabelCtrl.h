#pragma once

#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "Engines/DuzoModelManager/VifColorMap.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"

enum TAlignment : int { taLeftJustify, taRightJustify, taCenter };

// A text of a form page. A label that does not wrap may carry link segments: clicking a link runs
// its command through the page's view bridge.
class TLabelCtrl : public TPageControl, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TLabelCtrl(QWidget* parent = nullptr);

    int Alignment() const { return m_alignment; }
    void SetAlignment(int v);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v);
    QString Ident() const { return m_ident; }
    void SetIdent(const QString& v) { m_ident = v; }
    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int v);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);

    const TLabelStringList& Segments() const { return m_segments; }
    void SetSegments(TLabelStringList segments);
    // The fill colour when not transparent (the page's colour unless set).
    void SetColor(TColor color);

    // The link segment under a point, or null.
    const TLabelSegment* LinkSegmentAt(int x, int y) const;

    // Fits the size to the caption; afterLoading keeps a stored size unless it is one pixel short.
    void AdjustBounds(bool afterLoading);

    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return 0; }
    int Execute(quint8 command, TObject* param) override;

    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    void Loaded() override;

protected:
    void PaintControl(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyFont();
    int TextFlags() const;
    void DrawSegments(QPainter& painter, const QRect& rect);
    void RunLink(const TLabelSegment& segment);

    int m_alignment = taLeftJustify;
    QString m_caption;
    QString m_ident;
    int m_textStyle = 6;
    bool m_transparent = true;
    bool m_wordWrap = true;
    TColor m_fontColor = clBlack;
    std::optional<TColor> m_color;
    TLabelStringList m_segments;
    IControlOwner* m_owner = nullptr;
    IDuzoViewBridgePtr m_bridge;
};
