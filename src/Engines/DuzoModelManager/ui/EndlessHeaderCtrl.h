/*
 * Declares a page control that shows lines of text, aligned across and down, and can also act as a
 * button that carries a command number. Its values are set through plain setters or the stream
 * methods, the paint methods draw from them, and the mouse handlers and Click serve the button
 * side. As an IDuzoControl it takes page commands through Execute, and it reports the constant 0
 * as its field number.
 */
#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"

#include <QStringList>

// The order matters: TextHorisontalAlign adds the value to 0x800 as it stands, so
// ehHorisontalRight gives 0x802.
enum THorisontalAlignIndex : int { ehHorisontalLeft = 0, ehHorisontalCenter, ehHorisontalRight };
enum TVerticalAlignIndex : int { ehVerticalTop = 0, ehVerticalCenter, ehVerticalBottom };

// The header of one column of an endless table. A header with a button face is clicked to send
// its command to the page.
class TEndlessHeaderCtrl : public TPageControl, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TEndlessHeaderCtrl(QWidget* parent = nullptr);

    qint64 Command() const { return m_command; }
    // Keeps the low 32 bits, and Command widens them without a sign, so -1 is read back as
    // 4294967295.
    void SetCommand(qint64 v) { m_command = quint32(v); }
    bool ButtonFace() const { return m_buttonFace; }
    void SetButtonFace(bool v);
    const QStringList& HeaderText() const { return m_headerText; }
    void SetHeaderText(const QStringList& lines);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v) { m_parentFont = v; }
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool v) { m_parentShowHint = v; }
    // The text format: no prefix processing (0x800) plus 0 left, 1 centre, 2 right.
    quint16 TextHorisontalAlign() const { return quint16(0x800 + m_horisontalAlign); }
    int TextHorisontalAlignIndex() const { return m_horisontalAlign; }
    void SetTextHorisontalAlignIndex(int v);
    int TextVerticalAlignIndex() const { return m_verticalAlign; }
    // The value is stored unchecked; update() then asks for a repaint, as the old picture would
    // otherwise stay on the screen.
    void SetTextVerticalAlignIndex(int v) { m_verticalAlign = v; update(); }
    bool IsDown() const { return m_down; }

    // Height from the header text, less half a line.
    void FitHeightToText();
    QRect GetTextRect() const;
    QRect TextExtent() const { return m_textExtent; }
    void Click();

    // Hands out the widget itself, so the pointer is good just as long as the control lives.
    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return 0; }
    int Execute(quint8 command, TObject* param) override;

    void PaintInto(QPainter& painter, int mode) override;
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    void Loaded() override;
    void SetComponentName(const QString& name) override;

protected:
    void PaintControl(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int HalfLine() const;
    QString JoinedText() const;
    int QtAlignment() const;

    quint32 m_command = 0;
    bool m_buttonFace = false;
    QStringList m_headerText;
    bool m_parentFont = false;
    bool m_parentShowHint = false;
    int m_horisontalAlign = ehHorisontalLeft;
    int m_verticalAlign = ehVerticalTop;
    IDuzoViewBridgePtr m_bridge;
    QRect m_textExtent;
    bool m_down = false;
};
