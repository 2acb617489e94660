#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"
#include "Engines/DuzoModelManager/ui/FieldExportProperties.h"
#include "Engines/DuzoModelManager/ui/FlyWeightClients.h"
#include "Engines/DuzoModelManager/ui/ParentFieldCtrl.h"
#include "framework/TypedFigures.h"

class TBinParamObj;
class TDuzoFieldNote;

// How the value text stands in the box of an edit field.
enum TFieldAlign : int { faDefault = 0, faRightJustify, faLeftJustify };
enum TFieldBorderStyle : int { bsNone = 0, bsSingle };
// Where the caption of an edit field stands (its Alignment): left of the box, right of it, above it.
enum TFieldCaptionAlignment : int { taLeftCaption = 0, taRightCaption, taCenterCaption };

// The edit field of a form page: one engine value shown by its kind, with an optional caption.
// It draws itself; while it is the current field the page's shared editor covers it, and the text
// edited there is stored into the engine when the field is left.
class TFieldCtrl : public TParentFieldCtrl,
                   public IDuzoControl,
                   public IFlyWeightField,
                   public TFieldExportProperties
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    // The field's caption, or the label on its line, for a message that names the field.
    QString CaptionForMessage() const;
    explicit TFieldCtrl(QWidget* parent = nullptr);
    ~TFieldCtrl() override;

    // --- published properties ---
    int Kind() const override { return m_kind; }
    void SetKind(int v);
    int Style() const { return int(m_style); }
    void SetStyle(int v) { m_style = unsigned(v); update(); }
    bool ShowThousand() const { return !(m_style & FieldStyleFlag(fsNoThousand)); }
    void SetShowThousand(bool v);
    int MaxLength() const override { return m_maxLength; }
    void SetMaxLength(int v) { m_maxLength = v; }
    int MaxDecimals() const { return m_maxDecimals; }
    void SetMaxDecimals(int v) { m_maxDecimals = v; }
    int MinDecimals() const { return m_minDecimals; }
    void SetMinDecimals(int v) { m_minDecimals = v; }
    int Decimals() const { return m_maxDecimals + (m_kind == fkPercent ? 2 : 0); }
    // An amount in whole kroner: it takes øre typed after the decimal separator and keeps the
    // amount rounded to the krone.
    bool TakesWholeKroner() const { return (m_kind == fkAmount || m_kind == fkCurrency) && m_maxDecimals == 0; }
    void SetDecimals(int) {}
    bool ShowDecimals() const { return m_showDecimals; }
    void SetShowDecimals(bool v) { m_showDecimals = v; }
    bool ShowPercent() const { return m_showPercent; }
    void SetShowPercent(bool v) { m_showPercent = v; }
    // A figure below 0 is taken only when the user answers Yes (a price: a slip of the sign).
    bool AskBelowZero() const { return m_askBelowZero; }
    void SetAskBelowZero(bool v) { m_askBelowZero = v; }
    int Alignment() const override { return m_alignment; }
    void SetAlignment(int v);
    int Align() const { return m_align; }
    void SetAlign(int v) { m_align = v; update(); }
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int v) { m_borderStyle = v; update(); }
    QString FieldCaption() const override { return m_fieldCaption; }
    void SetFieldCaption(const QString& v);
    int CaptionTextStyle() const { return m_captionTextStyle; }
    void SetCaptionTextStyle(int v);
    bool CaptionTextGray() const { return m_captionTextGray; }
    void SetCaptionTextGray(bool v) { m_captionTextGray = v; }
    int SelectionListKind() const override { return m_selectionListKind; }
    void SetSelectionListKind(int v) { m_selectionListKind = v; }
    bool UseSelectionButton() const { return m_useSelectionButton; }
    void SetUseSelectionButton(bool v) { m_useSelectionButton = v; }
    bool SpinButton() const { return m_spinButton; }
    void SetSpinButton(bool v) { m_spinButton = v; update(); }
    int SpinButtonWidthValue() const { return m_spinButtonWidth; }
    void SetSpinButtonWidth(int v) { m_spinButtonWidth = v; }
    int Step() const { return m_step; }
    void SetStep(int v) { m_step = v; }
    int MinValue() const { return m_minValue; }
    void SetMinValue(int v) { m_minValue = v; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int v) { m_maxValue = v; }
    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v) { m_tabStop = v; }
    qint64 EnterOrder() const { return m_enterOrder; }
    void SetEnterOrder(qint64 v) { m_enterOrder = quint32(v); }
    bool IsTransferField() const { return m_isTransferField; }
    void SetIsTransferField(bool v) { m_isTransferField = v; }
    // While the flag at this address holds, the number is shown and typed with the opposite sign
    // of the value: a page that speaks of a decrease (a share sold) shows it as the positive
    // amount of that decrease.
    int NegatedAddress() const { return m_negatedAddress; }
    void SetNegatedAddress(int v) { m_negatedAddress = v; }
    // The number as the field shows it (and the value of a number typed), no "-0" for a zero.
    double SignShown(double value) const { return m_showNegated && value != 0 ? -value : value; }
    int PasswordCharCode() const { return m_passwordChar.unicode(); }
    void SetPasswordCharCode(int v) { m_passwordChar = QChar(v); update(); }
    int DateRuleUsed() const { return m_dateRuleUsed; }
    void SetDateRuleUsed(int v) { m_dateRuleUsed = v; }
    int SSNRuleUsed() const;
    int StoredSSNRuleUsed() const { return m_ssnRuleUsed; }
    void SetSSNRuleUsed(int v) { m_ssnRuleUsed = v; }
    int ValueAddress() const { return m_valueAddress; }
    void SetValueAddress(int v) { m_valueAddress = v; }
    int EnabledAddress() const { return m_enabledAddress; }
    void SetEnabledAddress(int v) { m_enabledAddress = v; }
    int ReadOnlyAddress() const { return m_readOnlyAddress; }
    void SetReadOnlyAddress(int v) { m_readOnlyAddress = v; }
    int VisibleAddress() const { return m_visibleAddress; }
    void SetVisibleAddress(int v) { m_visibleAddress = v; }
    int ZeroDisplayAddress() const { return m_zeroDisplayAddress; }
    void SetZeroDisplayAddress(int v) { m_zeroDisplayAddress = v; }
    int CurrentRowAddress() const { return m_currentRowAddress; }
    void SetCurrentRowAddress(int v) { m_currentRowAddress = v; }
    int SelectionListAddress() const { return m_selectionListAddress; }
    void SetSelectionListAddress(int v) { m_selectionListAddress = v; }
    int FontColorAddress() const { return m_fontColorAddress; }
    void SetFontColorAddress(int v) { m_fontColorAddress = v; }
    int ColorEnabled() const { return int(m_colorEnabled); }
    void SetColorEnabled(int v) { m_colorEnabled = TColor(v); update(); }
    int ColorDisabled() const { return int(m_colorDisabled); }
    void SetColorDisabled(int v) { m_colorDisabled = TColor(v); }
    QString SRUCode() const { return m_sruCode; }
    void SetSRUCode(const QString& v) { m_sruCode = v; }
    QString Text() const { return m_text; }
    void SetTextValue(const QString& v);

    int BoxSizeX() const { return m_boxSizeX; }
    void SetBoxSizeX(int v) { m_boxSizeX = v; }
    int BoxSizeY() const { return m_boxSizeY; }
    const TSRUCtrl& SRU() const { return m_sru; }
    const QByteArray& ControlData() const { return m_controlData; }
    TColor BoxColor() const { return m_colorEnabled; }

    // --- operations other controls use ---
    QString GetValueText() override;
    QString GetValidChars() override;
    QStringList FillSelectionList() override;
    bool IsNoteValue() override;
    bool HasFieldNote() override;
    int CaptionWidth() const;
    int GetBoxTopOffset() const override { return height() - m_boxSizeY; }
    void ClearRowValue();
    bool IsEmptyValue() { return GetValueText().isEmpty(); }
    void RequestNavigation(int kind) override;
    QRect BoxRect() const;

    // --- IDuzoControl ---
    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return FieldNoFromName(FieldName(), 0); }
    int Execute(quint8 command, TObject* param) override;

    // --- IFlyWeightField ---
    QWidget* FieldWidget() override { return this; }
    QString FieldName() const override { return TParentFieldCtrl::FieldName(); }
    QSize BoxSize() const override { return {m_boxSizeX, m_boxSizeY}; }
    QString Hint() const override { return TPageControl::Hint(); }
    QChar PasswordChar() const override { return m_passwordChar; }
    int SpinButtonWidth() const override { return m_spinButton ? m_spinButtonWidth : 0; }
    void SetSpinHook(std::function<void()> hook) override { m_spinHook = std::move(hook); }
    bool ShowsValue() override;
    bool IsNotTransferred() override;
    int CurrentRow() const override { return m_currentRow; }
    bool GetInColumn() const override { return m_inColumn; }
    bool TakeDropDownRequest() override;
    void SetText(const QString& text) override { SetTextValue(text); }
    IDuzoViewBridge* Bridge() override { return m_link.Bridge.get(); }

    // --- TParentFieldCtrl ---
    void CalcFieldSize() override;
    void SetInColumn(bool inColumn) override;
    void PaintCell(QPainter& painter, const QRect& rect, int row) override { DrawValue(painter, rect, row); }
    bool CellEnabled() override { return m_link.Answer(m_enabledAddress, Enabled(), EndlessRow()); }
    bool CellTabStop() const override { return m_tabStop; }
    void SetColumn(int index) { m_columnIndex = index; }
    void SetColumnHidden(bool hidden) { m_columnHidden = hidden; }
    bool ColumnHidden() const { return m_columnHidden; }

    void PaintInto(QPainter& painter, int mode) override;
    void SetPaintRow(int row) override { m_paintRow = row; }
    void SetScale(int percent);

    // --- streaming ---
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    void Loaded() override;
    void SetComponentName(const QString& name) override;

protected:
    void PaintControl(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TFieldValueText;
    // State and commands (FieldCtrl.cpp).
    void ApplyKindRules(int kind);
    void ReadControlData(const QByteArray& block);
    void UpdateState(bool enabled, bool visible, bool readOnly);
    void UpdateStateFromEngine();
    int Init(TObject* param);
    int Activate(TObject* param);
    void Deactivate();
    int RedrawValue(TObject* param);
    bool RedrawInColumn(int fieldNo, const TBinParamObj& value, TObject* param);
    void SetIdentMode(bool on);
    int EndlessRow() const;
    IControlDataHandlePtr AttrHandle(int fieldNo) const;
    void RestoreHint();

    // Field notes (FieldCtrlNotes.cpp).
    int ShowFieldNote(TObject* param);
    // The number of the field the note is stored under: the "F" word of its value address, else
    // the field's name; 0 when neither names one.
    int NoteFieldNo() const;
    std::shared_ptr<TDuzoFieldNote> FieldNote() const;

    // Values (FieldCtrlValues.cpp).
    QString EngineValueText(const TBinParamObj* value);
    QString OlderBridgeValueText();
    QString NumberText(double value, bool& overflow) const;
    QString TextOfParameter(const TBinParamObj& value, bool& overflow, double& shown);
    // A number field with a choice list of coded lines ("221 Tomter ..."): the line of a code,
    // empty when none has it.
    QString ChoiceOfCode(double code);
    void SetTransferColour(bool locked);
    void StoreText(const QString& previous);
    void StoreNumber(const QString& previous);
    // Puts back the text the field showed and says, once the entry is over, what it takes.
    void RefuseTyped(const QString& previous, TTypedFigure kind);
    // A rate far off the currency table's is asked about before it is stored: true when the
    // question is on its way (the field shows previous meanwhile), false to store at once.
    bool AskAboutRate(const QString& previous, double value);
    // The field shows the figure it keeps, in its own form.
    void ShowKeptValue();
    // For a field that asks about a figure below 0: asks after the entry's end (the field shows
    // previous meanwhile) and stores value on Yes; true when the question is on its way.
    bool AskAboutBelowZero(const QString& previous, double value);
    // The characters of Value typed without marks, with at most Decimals decimals ("-1234,5": 7).
    static int FigureLength(double value, int decimals);
    // The field help: the form's text, and for a whole-krone field that it takes whole kroner.
    QString FieldHelpText() const;
    void StoreSsn();
    bool DisplayText(TStringObject& hint);
    int VisibleLength() const;

    // Painting (FieldCtrlPaint.cpp).
    void DrawValue(QPainter& painter, QRect rect, int row);
    void DrawValueText(QPainter& painter, const QRect& rect, const QString& text, const QColor& color);
    void DrawCaption(QPainter& painter);
    void PaintLayout(QPainter& painter, int mode);

    int m_kind = fkCurrency;
    int m_negatedAddress = 0;
    bool m_showNegated = false;
    unsigned m_style = 0;
    int m_maxLength = 10;
    int m_maxDecimals = 0;
    int m_minDecimals = 0;
    bool m_showDecimals = true;
    bool m_showPercent = false;
    bool m_askBelowZero = false;
    int m_alignment = 0;
    int m_align = faDefault;
    int m_borderStyle = bsSingle;
    QString m_fieldCaption;
    int m_captionTextStyle = tsNormal;
    bool m_captionTextGray = false;
    int m_selectionListKind = skNone;
    bool m_useSelectionButton = false;
    bool m_spinButton = false;
    int m_spinButtonWidth = 18;
    int m_step = 1;
    int m_minValue = 0;
    int m_maxValue = 100;
    bool m_readOnly = false;
    bool m_tabStop = false;
    quint32 m_enterOrder = 0;
    bool m_isTransferField = false;
    QChar m_passwordChar;
    // The program's date format (the rules' first pattern) unless the layout names another.
    int m_dateRuleUsed = 1;
    int m_ssnRuleUsed = 3;
    int m_valueAddress = 0;
    int m_enabledAddress = 0;
    int m_readOnlyAddress = 0;
    int m_visibleAddress = 0;
    int m_zeroDisplayAddress = 0;
    int m_currentRowAddress = 0;
    int m_selectionListAddress = 0;
    int m_fontColorAddress = 0;
    TColor m_colorEnabled;
    TColor m_colorDisabled;
    QString m_sruCode;
    QString m_text;
    int m_boxSizeX = 0;
    int m_boxSizeY = 0;
    TSRUCtrl m_sru;
    QByteArray m_controlData;

    TControlLink m_link;
    IControlDataHandlePtr m_handle;
    QObject* m_flyWeight = nullptr;
    bool m_active = false;
    int m_currentRow = 0;
    bool m_inColumn = false;
    int m_columnIndex = 0;
    bool m_columnHidden = false;
    int m_paintRow = 0;
    bool m_identMode = false;
    bool m_browseMode = false;
    QString m_designHint;
    int m_scale = 100;
    bool m_dropDownRequest = false;
    bool m_clickAsksFocus = false;
    std::function<void()> m_spinHook;
};
