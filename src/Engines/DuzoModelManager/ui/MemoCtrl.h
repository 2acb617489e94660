/*
 * Declares a form-page control that is three things at once: a page control that paints itself, an
 * engine control driven by command codes through Execute, and a holder of the field export
 * properties. The stored properties come in through the setters; the engine side reaches the memo
 * through Execute, whose command and parameter select the work. The private handlers share one
 * plain-text editor, one engine link and the active flags, so a change to one of them has to keep
 * the others in step.
 */
#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"
#include "Engines/DuzoModelManager/ui/FieldExportProperties.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"

class QPlainTextEdit;

// The multi-line text field of a form page, bound to one engine string. Unlike the edit field it
// edits its text itself, in a plain-text editor whose flat frame it paints in the colours of the
// page style; the text is stored when the field is left.
class TMemoCtrl : public TPageControl, public IDuzoControl, public TFieldExportProperties
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TMemoCtrl(QWidget* parent = nullptr);

    QString FieldName() const { return m_fieldName; }
    // Like the other one-line setters here, this only stores the value: it neither repaints nor
    // resizes the control.
    void SetFieldName(const QString& v) { m_fieldName = v; }
    int ValueAddress() const { return m_valueAddress; }
    void SetValueAddress(int v) { m_valueAddress = v; }
    int EnabledAddress() const { return m_enabledAddress; }
    void SetEnabledAddress(int v) { m_enabledAddress = v; }
    int VisibleAddress() const { return m_visibleAddress; }
    void SetVisibleAddress(int v) { m_visibleAddress = v; }
    int VisibleLength() const { return m_visibleLength; }
    void SetVisibleLength(int v);
    int VisibleRowCount() const { return m_visibleRowCount; }
    void SetVisibleRowCount(int v);
    bool Scrollable() const { return m_scrollable; }
    void SetScrollable(bool v);
    int MaxLength() const { return m_maxLength; }
    // Negative lengths are stored as 0, so -5 reads back as 0. Text already in the editor is not
    // shortened here.
    void SetMaxLength(int v) { m_maxLength = qMax(0, v); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v);
    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int v);
    int LineSpacing() const { return m_lineSpacing; }
    // Stored as given, without the lower bound that SetMaxLength applies, so a negative spacing is
    // kept.
    void SetLineSpacing(int v) { m_lineSpacing = v; }
    qint64 EnterOrder() const { return m_enterOrder; }
    // Only the low 32 bits are kept, unsigned: -1 is stored as 4294967295, and EnterOrder returns
    // that number, not -1.
    void SetEnterOrder(qint64 v) { m_enterOrder = quint32(v); }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v) { m_tabStop = v; }
    const TSRUCtrl& SRU() const { return m_sru; }

    QString Text() const;
    void SetText(const QString& text);
    QPlainTextEdit* Editor() const { return m_edit; }
    bool IsActive() const { return m_active; }
    // Width and height from the font: VisibleLength letters "M", VisibleRowCount lines.
    void CalcSize();
    void Assign(const TMemoCtrl& source);

    // --- IDuzoControl ---
    QObject* GetControl() override { return this; }
    // Worked out from the field name at each call and not cached, so a new FieldName changes the
    // number at once.
    int GetFieldNo() override { return FieldNoFromName(m_fieldName, 0); }
    int Execute(quint8 command, TObject* param) override;

    void PaintInto(QPainter& painter, int mode) override;
    // Hands out a stored number, 0 at first, and measures nothing itself.
    int PrintGrowth() override { return m_printGrowth; }
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    void Loaded() override;
    void SetComponentName(const QString& name) override;

protected:
    void PaintControl(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Qt calls this before the watched object sees the event; returning true keeps the event from
    // that object.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateState();
    int Redraw(TObject* param);
    int Activate(TObject* param);
    void Deactivate();
    void ApplyColors(bool enabled);
    void KeepWithinMaxLength();
    bool HandleKey(QKeyEvent* key);
    bool HandleMouse(QMouseEvent* mouse);
    bool HandleDrop(QDropEvent* drop);
    void PrintLines(QPainter& painter);

    QString m_fieldName;
    int m_valueAddress = 0;
    int m_enabledAddress = 0;
    int m_visibleAddress = 0;
    // Together with the row count below, this is the size in letters and lines that CalcSize
    // starts from when a layout sets neither.
    int m_visibleLength = 20;
    int m_visibleRowCount = 5;
    bool m_scrollable = true;
    int m_maxLength = 0;
    bool m_readOnly = false;
    int m_textStyle = tsFieldNormal;
    int m_lineSpacing = 0;
    quint32 m_enterOrder = 0;
    bool m_tabStop = true;
    TSRUCtrl m_sru;

    QPlainTextEdit* m_edit = nullptr;
    TControlLink m_link;
    IControlDataHandlePtr m_handle;
    bool m_active = false;
    bool m_activating = false;
    bool m_flat = false;
    int m_printGrowth = 0;
    QString m_designHint;
};
