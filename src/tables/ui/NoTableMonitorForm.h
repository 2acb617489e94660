#pragma once

#include "tables/ui/TableMonitorForm.h"

class TNoValorFrame;

// The worksheet window the program shows: the look of the visual style, the amount unit in the
// tool bar, the column group's comment and a cell's field note as hints, and pane and column
// widths kept in the user's settings (section "Tablå"), common to both tables and all groups.
class TNoTableMonitorForm : public TTableMonitorForm
{
    Q_OBJECT
public:
    TNoTableMonitorForm(QWidget* owner, TVnTableDoc* document);
    TNoTableMonitorForm(QWidget* owner, TVnTableDoc* document, TProtoMonitor* parentMonitor, QWidget* host);
    ~TNoTableMonitorForm() override;

    void ShowDocument(TVnTableDoc* document) override;
    void ShowTexts() override;
    void SavePaneSizes() override;
    void RestorePaneSizes() override;
    void SaveColumnWidths() override;
    void RestoreColumnWidths() override;
    void PaintCellBackground(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row, int column) override;

    TNoValorFrame* ValorFrame() const { return m_valorFrame; }
    // The hint texts over the group header band and over a cell (empty: no hint).
    QString GroupCommentHint(const QPoint& bandPosition) const;
    QString FieldNoteHint(TTkOvcTable* table, const QPoint& viewportPosition) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void PaintGroupBandItem(QPainter* painter, const QRect& rect, const QString& caption) override;
    QRect PaintHeaderFrame(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column) override;

private:
    void NoFormCreate();

    TNoValorFrame* m_valorFrame = nullptr;
};
