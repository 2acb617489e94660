#pragma once

#include "System/Base/FieldNote.h"

#include "tables/ui/TableMonitorForm.h"

class TNoValorFrame;
class TFieldNoteHintWindow;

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
    // The hint text over the group header band (empty: no hint).
    QString GroupCommentHint(const QPoint& bandPosition) const;
    // The note of the cell at the point, when it has one worth a hint.
    IFieldNotePtr FieldNoteHint(TTkOvcTable* table, const QPoint& viewportPosition) const;
    TFieldNoteHintWindow* FieldNoteHintWindow() const { return m_hintWindow; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void PaintGroupBandItem(QPainter* painter, const QRect& rect, const QString& caption) override;
    QRect PaintHeaderFrame(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column) override;

private:
    void NoFormCreate();

    TNoValorFrame* m_valorFrame = nullptr;
    TFieldNoteHintWindow* m_hintWindow = nullptr;
};
