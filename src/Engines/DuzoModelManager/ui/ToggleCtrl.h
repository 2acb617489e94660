/*
 * Shows one Boolean engine value as a mark and offers the same object through several faces: the
 * page drives it with Execute, the toggle editor reads it through IFlyWeightToggle, and a table
 * has its cells drawn through PaintCell. Checked is derived from m_state, while SetCheckedValue
 * takes a flag that separates showing a value from storing it. Many setters only record a setting,
 * and the ones that change the look also ask for a repaint. TParentFieldCtrl has to stay first
 * among the bases, because Qt's moc expects the QObject-derived class there.
 */
#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"
#include "Engines/DuzoModelManager/ui/FieldExportProperties.h"
#include "Engines/DuzoModelManager/ui/FlyWeightClients.h"
#include "Engines/DuzoModelManager/ui/ParentFieldCtrl.h"

// The unchecked and checked values match false and true as integers; cbGrayed (2) is the third
// state, which Checked() reports as not checked.
enum TCheckBoxState : int { cbUnchecked = 0, cbChecked, cbGrayed };

// The check-box field of a form page: a mark bound to one Boolean engine value, with an optional
// caption. It draws itself; while it is the current field the page's toggle editor carries the
// keyboard focus for it.
class TToggleCtrl : public TParentFieldCtrl,
                    public IDuzoControl,
                    public IFlyWeightToggle,
                    public TFieldExportProperties
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TToggleCtrl(QWidget* parent = nullptr);
    ~TToggleCtrl() override;

    int Kind() const { return m_kind; }
    void SetKind(int v);
    int State() const { return m_state; }
    // Changes the mark alone and repaints: neither m_boolText nor the engine is touched here.
    // SetCheckedValue is the entry that can also store.
    void SetState(int v) { m_state = v; update(); }
    bool Checked() const override { return m_state == cbChecked; }
    // Writing the published value always stores it into the engine.
    void SetChecked(bool v) override { SetCheckedValue(v, true); }
    // With store set, the value also goes to the engine, which is how SetChecked calls it.
    void SetCheckedValue(bool checked, bool store);
    QString TrueText() const override { return m_trueText; }
    void SetTrueText(const QString& v);
    QString FalseText() const override { return m_falseText; }
    void SetFalseText(const QString& v);
    QString BoolText() const { return m_boolText; }
    int Alignment() const { return m_alignment; }
    void SetAlignment(int v) { m_alignment = v; update(); }
    bool AllowGrayed() const { return m_allowGrayed; }
    // Records the permission only; a state that is already cbGrayed stays as it is.
    void SetAllowGrayed(bool v) { m_allowGrayed = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v);
    int CustomTextStyle() const { return m_customTextStyle; }
    // Another style can change the font and with it the space the text needs, so the size is
    // worked out before the repaint is requested.
    void SetCustomTextStyle(int v) { m_customTextStyle = v; CalcFieldSize(); update(); }
    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v) { m_tabStop = v; }
    qint64 EnterOrder() const { return m_enterOrder; }
    // Only the low 32 bits are kept, although the property is read and written as qint64: setting
    // -1 reads back as 4294967295.
    void SetEnterOrder(qint64 v) { m_enterOrder = quint32(v); }
    int ValueAddress() const { return m_valueAddress; }
    void SetValueAddress(int v) { m_valueAddress = v; }
    int EnabledAddress() const { return m_enabledAddress; }
    void SetEnabledAddress(int v) { m_enabledAddress = v; }
    int VisibleAddress() const { return m_visibleAddress; }
    void SetVisibleAddress(int v) { m_visibleAddress = v; }
    int CurrentRowAddress() const { return m_currentRowAddress; }
    void SetCurrentRowAddress(int v) { m_currentRowAddress = v; }
    int ColorEnabled() const { return int(m_colorEnabled); }
    void SetColorEnabled(int v) { m_colorEnabled = TColor(v); }
    int ColorDisabled() const { return int(m_colorDisabled); }
    void SetColorDisabled(int v) { m_colorDisabled = TColor(v); }
    QString SRUCode() const { return m_sruCode; }
    void SetSRUCode(const QString& v) { m_sruCode = v; }
    QString WinRunnerFieldName() const { return FieldName(); }
    // The name is derived from FieldName(), so a written value is accepted and dropped; the setter
    // exists to complete the property.
    void SetWinRunnerFieldName(const QString&) {}
    const TSRUCtrl& SRU() const { return m_sru; }
    QSize MarkSize() const { return m_markSize; }
    TColor Color() const { return m_color; }
    bool IsActive() const { return m_active; }

    // --- IDuzoControl ---
    QObject* GetControl() override { return this; }
    // The number is worked out from the current field name at each call and not cached, so it
    // follows a rename. FieldNo() below uses the same rule and must agree with it.
    int GetFieldNo() override { return FieldNoFromName(FieldName(), 0); }
    int Execute(quint8 command, TObject* param) override;

    // --- IFlyWeightToggle ---
    QWidget* ToggleWidget() override { return this; }
    int FieldNo() const override { return FieldNoFromName(FieldName(), 0); }
    int ToggleKind() const override { return m_kind; }
    // The qualification is needed: a bare Hint() would call this override again without end.
    QString Hint() const override { return TPageControl::Hint(); }
    bool GetInColumn() const override { return m_inColumn; }
    void RequestNavigation(int kind) override;
    // Lends out the pointer; the link keeps the ownership, so callers must not delete it. It is
    // null while the link holds no bridge.
    IDuzoViewBridge* Bridge() override { return m_link.Bridge.get(); }

    void CalcFieldSize() override;
    void SetInColumn(bool inColumn) override { m_inColumn = inColumn; }
    void PaintCell(QPainter& painter, const QRect& rect, int row) override;
    // Asks the link with the enabled address, the control's own Enabled() and the row from
    // EndlessRow(), so the answer can differ from row to row.
    bool CellEnabled() override { return m_link.Answer(m_enabledAddress, Enabled(), EndlessRow()); }
    bool CellTabStop() const override { return m_tabStop; }
    // Clears the value of the table's engine row.
    void ClearRowValue();
    void SetColumn(int index) { m_columnIndex = index; }
    void SetColumnHidden(bool hidden) { m_columnHidden = hidden; }
    void PaintInto(QPainter& painter, int mode) override;
    // Only remembers the row, without a repaint of its own, so it has to be set before the
    // painting that depends on it.
    void SetPaintRow(int row) override { m_paintRow = row; }
    void SetScale(int percent);
    // The click of the mouse or of the editor: asks for the focus, then flips the value.
    void Click();

    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    void Loaded() override;
    void SetComponentName(const QString& name) override;

protected:
    void PaintControl(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Init(TObject* param);
    int Activate(TObject* param);
    void Deactivate();
    int RedrawValue(TObject* param);
    void UpdateState();
    int EndlessRow() const;
    QRect MarkRect() const;
    bool HasTextMark() const;
    QFont CustomFont() const;
    QFont CaptionFont() const;
    void DrawMark(QPainter& painter, QRect mark, bool checked, bool disabled, int extraFlags);

    int m_kind = tkCheck;
    int m_state = cbUnchecked;
    QString m_trueText = QStringLiteral("X");
    QString m_falseText;
    // Matches the initial cbUnchecked in m_state; change both defaults together.
    QString m_boolText = QStringLiteral("False");
    int m_alignment = 0;
    bool m_allowGrayed = false;
    QString m_caption;
    int m_customTextStyle = tsNormal;
    bool m_readOnly = false;
    bool m_tabStop = false;
    quint32 m_enterOrder = 0;
    int m_valueAddress = 0;
    int m_enabledAddress = 0;
    int m_visibleAddress = 0;
    int m_currentRowAddress = 0;
    TColor m_colorEnabled;
    TColor m_colorDisabled;
    QString m_sruCode;
    TSRUCtrl m_sru;

    TControlLink m_link;
    IControlDataHandlePtr m_handle;
    // A plain pointer: it does not own the object and is not reset by itself when that object is
    // destroyed.
    QObject* m_flyWeight = nullptr;
    TColor m_color;
    bool m_active = false;
    int m_currentRow = 0;
    bool m_inColumn = false;
    int m_columnIndex = 0;
    bool m_columnHidden = false;
    int m_paintRow = 0;
    QSize m_markSize{13, 13};
    int m_markTop = 0;
    // In percent, so 100 means unscaled.
    int m_scale = 100;
    QString m_designHint;
};
