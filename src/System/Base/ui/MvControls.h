#pragma once

#include "System/Base/ui/MvBoundControl.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

class QBrush;
class QPainter;
class TStrMd;

// A check box on a TBoolMd (value and grey state) or on a TStrMd compared with ModelTrueText.
// A click writes first; slots connected to clicked after construction run after the write.
// Reading from the model never counts as a click.
class TMvCheckBox : public QCheckBox, public TMvBoundControl
{
    Q_OBJECT
public:
    explicit TMvCheckBox(QWidget* parent = nullptr);

    void UpdateModel() override { Write(); }

    // The texts a TStrMd takes for ticked and unticked.
    const QString& ModelTrueText() const { return m_modelTrueText; }
    void SetModelTrueText(const QString& text) { m_modelTrueText = text; }
    const QString& ModelFalseText() const { return m_modelFalseText; }
    void SetModelFalseText(const QString& text) { m_modelFalseText = text; }
    // For cell editors of a grid: the caption serves as the cell's label.
    bool UseCaptionAsLabelText() const { return m_useCaptionAsLabelText; }
    void SetUseCaptionAsLabelText(bool on) { m_useCaptionAsLabelText = on; }

    TMvNotifyEvent OnPostExit;

protected:
    void DoUpdateFromModel() override;
    void Write();
    // The user toggles between ticked and unticked; only the model makes the box grey.
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_modelTrueText;
    QString m_modelFalseText;
    bool m_useCaptionAsLabelText = false;
    bool m_updating = false;
};

enum TMemoOption { moDblClickShowEditForm = 0x1 };
Q_DECLARE_FLAGS(TMemoOptions, TMemoOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMemoOptions)

// A memo showing any value node and writing a TStrMd on leaving. A double click opens the text
// in the large editor.
class TMvMemo : public QPlainTextEdit, public TMvBoundControl
{
    Q_OBJECT
public:
    explicit TMvMemo(QWidget* parent = nullptr);

    void UpdateModel() override { Write(); }

    TMemoOptions Options() const { return m_options; }
    void SetOptions(TMemoOptions options) { m_options = options; }

    // The text of a TStrMd; empty for other nodes.
    static QString GetValueFromAddress(const TView* view, const QString& address);

protected:
    void DoUpdateFromModel() override;
    void Write();
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TMemoOptions m_options = moDblClickShowEditForm;
    // The text as shown from the model: leaving without a change writes nothing, so line breaks
    // the memo writes its own way do not count as an edit.
    QString m_shownText;
};

// A date picker with a calendar on a TDateMd, or on a TStrMd holding a short date text; written
// on leaving.
class TMvDateTimePicker : public QDateEdit, public TMvBoundControl
{
    Q_OBJECT
public:
    explicit TMvDateTimePicker(QWidget* parent = nullptr);

    void UpdateModel() override { Write(); }

    bool DrawButtonOnlyOnFocusedLine() const { return m_drawButtonOnlyOnFocusedLine; }
    void SetDrawButtonOnlyOnFocusedLine(bool on) { m_drawButtonOnlyOnFocusedLine = on; }

    // Empty for date 0, otherwise the short date.
    QString DisplayText(const TMd* node) const;

protected:
    void DoUpdateFromModel() override;
    void Write();
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_drawButtonOnlyOnFocusedLine = false;
};

// A button that can stand in a grid column; bound to nothing. In a cell it is drawn as a picture
// of itself.
class TMvButton : public QPushButton, public IMvControl
{
    Q_OBJECT
public:
    explicit TMvButton(QWidget* parent = nullptr);

    void ModelChanged(const std::shared_ptr<IObserverMessage>&) override {}
    void SetView(TView*) override {}
    void UpdateModel() override {}
    void UpdateModelIfFocused() override {}
    bool Focused() const override { return hasFocus(); }

    bool DrawButtonOnlyOnFocusedLine() const { return m_drawButtonOnlyOnFocusedLine; }
    void SetDrawButtonOnlyOnFocusedLine(bool on) { m_drawButtonOnlyOnFocusedLine = on; }
    // Fills the cell and draws the button 1 pixel inside it on the current row, or on every row
    // unless DrawButtonOnlyOnFocusedLine.
    void PaintCell(QPainter& painter, const QRect& cell, bool currentRow, const QBrush& brush);
    const QPixmap& Snapshot() const { return m_snapshot; }

private:
    QPixmap m_snapshot;
    bool m_drawButtonOnlyOnFocusedLine = false;
};

using TMvStrPickerBtnClick = std::function<void(QObject* sender, TStrMd* md)>;

// A text with a "..." button that lets a handler pick the value; the text is written only on
// request (UpdateModel), never on leaving.
class TMvStrPicker : public QWidget, public TMvBoundControl
{
    Q_OBJECT
public:
    explicit TMvStrPicker(QWidget* parent = nullptr);

    void UpdateModel() override;

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    int ButtonWidth() const;
    void SetButtonWidth(int width);
    QPushButton* Button() const { return m_button; }
    bool DrawButtonOnlyOnFocusedLine() const { return m_drawButtonOnlyOnFocusedLine; }
    void SetDrawButtonOnlyOnFocusedLine(bool on) { m_drawButtonOnlyOnFocusedLine = on; }

    // Called on a click of the button while bound, with the text node (none when it is
    // missing); not called for a node of another kind.
    TMvStrPickerBtnClick OnBtnClick;

    // Fills the cell, draws the text at 2, 2 and, on the current row or on every row unless
    // DrawButtonOnlyOnFocusedLine, a picture of the button at the cell's right edge.
    void PaintCell(QPainter& painter, const QRect& cell, const QString& text, bool currentRow, const QBrush& brush);

protected:
    void DoUpdateFromModel() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ButtonClick();

    QPushButton* m_button;
    QString m_caption;
    QPixmap m_buttonSnapshot;
    bool m_drawButtonOnlyOnFocusedLine = false;
};
