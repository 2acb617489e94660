/*
 * Declares a combo-box field and a label widget, both built on TPageControl. The field keeps its
 * layout values in plain members behind getters and setters, while the visible list lives in a
 * child QComboBox that Loaded fills. Many setters just store, and the effect comes later:
 * UpdateState passes the enabled and visible addresses, the tab stop and the enter order to
 * m_link. The label takes its text at construction and has no setter for it.
 */
#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"
#include "Engines/DuzoModelManager/ui/GroupCtrl.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"

class QComboBox;

// The combo-box field of a form page: its list and text come from the page layout. It takes part
// in the focus and the navigation of the page like the other fields; its value is not bound to
// the engine.
class TEnumCtrl : public TPageControl, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TEnumCtrl(QWidget* parent = nullptr);
    ~TEnumCtrl() override;

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& v) { m_fieldName = v; }
    // The pointer stays owned by the control; callers change the lines through it but must not
    // delete it. The same goes for Comment, Formula and Params.
    TPageStrings* Items() const { return m_items.get(); }
    QString Text() const;
    void SetText(const QString& v);
    int ValueAddress() const { return m_valueAddress; }
    void SetValueAddress(int v) { m_valueAddress = v; }
    int EnabledAddress() const { return m_enabledAddress; }
    void SetEnabledAddress(int v) { m_enabledAddress = v; }
    int VisibleAddress() const { return m_visibleAddress; }
    void SetVisibleAddress(int v) { m_visibleAddress = v; }
    // Stored for the property table; neither this address nor SizeAddress is passed on by
    // UpdateState.
    int CurrentRowAddress() const { return m_currentRowAddress; }
    void SetCurrentRowAddress(int v) { m_currentRowAddress = v; }
    int SizeAddress() const { return m_sizeAddress; }
    void SetSizeAddress(int v) { m_sizeAddress = v; }
    int Alignment() const { return m_alignment; }
    void SetAlignment(int v) { m_alignment = v; update(); }
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool v) { m_allowGrayed = v; }
    bool ContainsNothing() const { return m_containsNothing; }
    void SetContainsNothing(bool v) { m_containsNothing = v; }
    TPageStrings* Comment() const { return m_comment.get(); }
    TPageStrings* Formula() const { return m_formula.get(); }
    TPageStrings* Params() const { return m_params.get(); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool TabStop() const { return m_tabStop; }
    // Just stores the flag; it reaches the link with the next UpdateState.
    void SetTabStop(bool v) { m_tabStop = v; }
    qint64 EnterOrder() const { return m_enterOrder; }
    // Cut to 32 bits without a sign, so -1 is read back as 4294967295.
    void SetEnterOrder(qint64 v) { m_enterOrder = quint32(v); }
    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int v);
    QString LongIdent() const { return m_longIdent; }
    void SetLongIdent(const QString& v) { m_longIdent = v; }
    QString Template() const { return m_template; }
    void SetTemplate(const QString& v) { m_template = v; }
    const TSRUCtrl& SRU() const { return m_sru; }
    QComboBox* Box() const { return m_box; }

    void Assign(const TEnumCtrl& source);

    // --- IDuzoControl ---
    QObject* GetControl() override { return this; }
    // Worked out from the name on each call, so a new field name takes effect at once and no
    // second copy can go stale.
    int GetFieldNo() override { return FieldNoFromName(m_fieldName, 0); }
    int Execute(quint8 command, TObject* param) override;

    void PaintInto(QPainter& painter, int mode) override;
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    void Loaded() override;

protected:
    // Left empty because resizeEvent stretches the child box over the whole control.
    void PaintControl(QPainter&) override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateState();

    QString m_fieldName;
    std::unique_ptr<TPageStrings> m_items;
    int m_valueAddress = 0;
    int m_enabledAddress = 0;
    int m_visibleAddress = 0;
    int m_currentRowAddress = 0;
    int m_sizeAddress = 0;
    // 0 puts the layout mark at the left edge, other values at the right.
    int m_alignment = 0;
    bool m_allowGrayed = false;
    bool m_containsNothing = false;
    std::unique_ptr<TPageStrings> m_comment;
    std::unique_ptr<TPageStrings> m_formula;
    std::unique_ptr<TPageStrings> m_params;
    bool m_readOnly = false;
    bool m_tabStop = false;
    quint32 m_enterOrder = 0;
    int m_textStyle = tsNormal;
    QString m_longIdent;
    QString m_template;
    TSRUCtrl m_sru;
    // Holds the text even when it matches no entry, a case in which the box itself has no current
    // index.
    QString m_text;
    // Created with this control as its Qt parent, which deletes it; no delete is needed here.
    QComboBox* m_box = nullptr;
    TControlLink m_link;
    // Obtained at dcInit from the value address as it is then; SetValueAddress does not renew it.
    IControlDataHandlePtr m_handle;
    // The hint as it was at Loaded, used to leave ident mode.
    QString m_designHint;
};

// The small yellow label the page puts beside a control to show its SRU code.
class TCtlExtraInfo : public TPageControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TCtlExtraInfo(QWidget* parent = nullptr);
    // Sizes the label to the text as well, unless the text is empty or silent is set.
    TCtlExtraInfo(QWidget* owner, bool silent, const QString& text, int top, int left);

    QString Text() const { return m_text; }
    bool Silent() const { return m_silent; }

protected:
    void PaintControl(QPainter& painter) override;

private:
    QString m_text;
    bool m_silent = false;
};
