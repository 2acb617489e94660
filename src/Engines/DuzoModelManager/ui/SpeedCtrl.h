#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/PageControlData.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"
#include "Engines/DuzoModelManager/ui/FlyWeightClients.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"

#include <QImage>

// The looks of a picture button.
enum TButtonStyle : int { bsBitmap = 0, bsCircle, bsCtrli, bsF8, bsHyperLink, bsStaticText, bsLoadableImage };

// A button glyph as page layouts store it ("Glyph.Data": a 32-bit length, then a bitmap file).
// A 32-bit bitmap keeps its alpha channel. Empty on a block it cannot read.
QImage ReadGlyphData(const QByteArray& block, bool& hasAlpha);
QByteArray WriteGlyphData(const QByteArray& bitmapFile);
// Each channel c becomes c + c * percent / 100, limited to 0..255.
QColor Darken(const QColor& color, int percent);

// The windowless speed button of a form page. While it is the current field the page's speed
// editor carries the keyboard focus for it and presses it with Enter or Space.
class TSpeedCtrl : public TPageControl, public IDuzoControl, public IFlyWeightButton
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TSpeedCtrl(QWidget* parent = nullptr);
    ~TSpeedCtrl() override;

    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool v) { m_allowAllUp = v; }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int v) { m_groupIndex = v; }
    bool Down() const { return m_down; }
    void SetDown(bool v) { m_down = v; update(); }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v) { m_caption = v; update(); }
    bool Flat() const { return m_flat; }
    void SetFlat(bool v) { m_flat = v; update(); }
    int Layout() const { return m_layout; }
    void SetLayout(int v) { m_layout = v; }
    int Margin() const { return m_margin; }
    void SetMargin(int v) { m_margin = v; }
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int v) { m_numGlyphs = v; }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int v) { m_spacing = v; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v) { m_transparent = v; }
    QString AssociateIdent() const { return m_associateIdent; }
    void SetAssociateIdent(const QString& v) { m_associateIdent = v.left(255); }
    bool CloseButton() const { return m_closeButton; }
    void SetCloseButton(bool v) { m_closeButton = v; }
    qint64 Command() const { return m_command; }
    void SetCommand(qint64 v) { m_command = quint32(v); }
    QString CommandParam() const { return m_commandParam; }
    void SetCommandParam(const QString& v) { m_commandParam = v; }
    qint64 EnterOrder() const { return m_enterOrder; }
    void SetEnterOrder(qint64 v) { m_enterOrder = quint32(v); }
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& v) { m_fieldName = v; }
    int Kind() const { return m_kind; }
    void SetKind(int v) { m_kind = v; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v) { m_parentFont = v; }
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool v) { m_parentShowHint = v; }
    int Style() const { return m_buttonStyle; }
    void SetStyle(int v) { m_buttonStyle = v; update(); }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v) { m_tabStop = v; }
    int AssociateAddress() const { return m_associateAddress; }
    void SetAssociateAddress(int v) { m_associateAddress = v; }
    int ValueAddress() const { return m_valueAddress; }
    void SetValueAddress(int v) { m_valueAddress = v; }
    int EnabledAddress() const { return m_enabledAddress; }
    void SetEnabledAddress(int v) { m_enabledAddress = v; }
    int VisibleAddress() const { return m_visibleAddress; }
    void SetVisibleAddress(int v) { m_visibleAddress = v; }

    const QImage& Glyph() const { return m_glyph; }
    // A glyph from a bitmap file's bytes.
    void SetGlyphFile(const QByteArray& bitmapFile);
    bool IsActive() const { return m_active; }
    bool ShowsEngineText() const { return m_showsEngineText; }
    quint16 CommandNo() const { return ButtonCommandNumber(m_kind, int(m_command)); }
    void Press();
    // The click of the mouse or of the speed editor: asks for the focus, then presses.
    void Click();

    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return FieldNoFromName(m_fieldName, 0); }
    int Execute(quint8 command, TObject* param) override;

    QWidget* ButtonWidget() override { return this; }
    int FieldNo() const override { return FieldNoFromName(m_fieldName, 0); }
    QString Hint() const override { return TPageControl::Hint(); }
    void RequestNavigation(int kind) override;

    void PaintInto(QPainter& painter, int mode) override;
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    void SetComponentName(const QString& name) override;

protected:
    // Applies the state and tells the navigation where the button stands.
    virtual void UpdateState(bool enabled, bool visible);
    // The Disabled flag sent to the navigation; a bit button sets its cursor here too.
    virtual bool NavigationDisabled();
    void PaintControl(QPainter& painter) override;
    void PaintSpeedButton(QPainter& painter);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool IsPressed() const { return m_pressed; }
    bool IsHot() const { return m_hot; }

    TControlLink m_link;
    bool m_showsEngineText = false;
    bool m_glyphHasAlpha = false;
    QImage m_glyph;
    QByteArray m_glyphData;

private:
    void Init(TObject* param);
    void Activate(TObject* param);
    int Redraw(TObject* param);

    bool m_allowAllUp = false;
    int m_groupIndex = 0;
    bool m_down = false;
    QString m_caption;
    bool m_flat = false;
    int m_layout = 0;
    int m_margin = -1;
    int m_numGlyphs = 1;
    int m_spacing = 4;
    bool m_transparent = true;
    QString m_associateIdent;
    bool m_closeButton = false;
    quint32 m_command = 0;
    QString m_commandParam;
    quint32 m_enterOrder = 0;
    QString m_fieldName;
    int m_kind = bkWindows;
    bool m_parentFont = false;
    bool m_parentShowHint = false;
    int m_buttonStyle = bsBitmap;
    bool m_tabStop = false;
    int m_associateAddress = 0;
    int m_valueAddress = 0;
    int m_enabledAddress = 0;
    int m_visibleAddress = 0;

    IDuzoAddressPtr m_associatedAddress;
    QString m_savedHint;
    QObject* m_flyWeight = nullptr;
    bool m_active = false;
    bool m_pressing = false;
    bool m_pressed = false;
    bool m_hot = false;
};

// A speed button with seven looks: pictures with an alpha channel, a circle, static text, a
// hyperlink whose text may come from the engine.
class TBitBtnCtrl : public TSpeedCtrl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TBitBtnCtrl(QWidget* parent = nullptr);

    QString Template() const { return m_template; }
    void SetTemplate(const QString& v) { m_template = v; }
    QString LongIdent() const { return m_longIdent; }
    void SetLongIdent(const QString& v) { m_longIdent = v; }
    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int v);
    int Base64StringAddress() const { return m_base64StringAddress; }
    void SetBase64StringAddress(int v) { m_base64StringAddress = v; }
    int FileNameAddress() const { return m_fileNameAddress; }
    void SetFileNameAddress(int v) { m_fileNameAddress = v; }
    int FileExtensionAddress() const { return m_fileExtensionAddress; }
    void SetFileExtensionAddress(int v) { m_fileExtensionAddress = v; }
    // The page was scaled by m / d: the glyph is stretched with it.
    void ScaleGlyph(int m, int d);
    // Draws a 32-bit glyph with its alpha channel; false when the glyph has none.
    bool DrawAlphaGlyph(QPainter& painter);

    void PaintInto(QPainter& painter, int mode) override;

protected:
    bool NavigationDisabled() override;
    void PaintControl(QPainter& painter) override;

private:
    void PaintText(QPainter& painter);

    QString m_template;
    QString m_longIdent;
    int m_textStyle = tsNormal;
    TColor m_fontColor = clBlack;
    int m_base64StringAddress = 0;
    int m_fileNameAddress = 0;
    int m_fileExtensionAddress = 0;
};
