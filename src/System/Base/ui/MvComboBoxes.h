#pragma once

#include "System/Base/ui/MvBoundControl.h"

#include <QComboBox>

// Combo boxes bound to a node. Only the user's choice of an item writes (setting the current
// index from code never does); an editable combo box also writes on leaving.
class TBaseMvComboBox : public QComboBox, public TMvBoundControl
{
    Q_OBJECT
public:
    explicit TBaseMvComboBox(QWidget* parent = nullptr);

    void UpdateModel() override { Write(); }

    // Whether the open list widens to its longest item when the box is narrower.
    bool AdjustDropDownWidth() const { return m_adjustDropDownWidth; }
    void SetAdjustDropDownWidth(bool on) { m_adjustDropDownWidth = on; }
    // For cell editors of a grid: draw the drop-down button only on the current row.
    bool DrawButtonOnlyOnFocusedLine() const { return m_drawButtonOnlyOnFocusedLine; }
    void SetDrawButtonOnlyOnFocusedLine(bool on) { m_drawButtonOnlyOnFocusedLine = on; }
    // The width the open list needs for its longest item.
    int DropDownWidth() const;

    void showPopup() override;

    TMvNotifyEvent OnPostExit;

protected:
    virtual void Write() = 0;
    virtual void Enter() { UpdateFromModel(); }
    // After the ordinary handling of leaving: an editable box writes its text.
    virtual void Leave();
    // A typed character the kind refuses; the ordinary handling follows otherwise.
    virtual bool RefusesKey(const QKeyEvent*) const { return false; }
    // Selects the first item equal to the text, ignoring case; without one, none, unless the
    // selection is to be kept.
    void SelectText(const QString& text, bool keepWhenMissing);

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_adjustDropDownWidth = true;
    bool m_drawButtonOnlyOnFocusedLine = false;
};

// A TStrMd among the items (or typed, when editable).
class TStrMvComboBox : public TBaseMvComboBox
{
    Q_OBJECT
public:
    using TBaseMvComboBox::TBaseMvComboBox;

    QString DisplayText(const TMd* node) const;

    TConvertMdTextToUiTextEvent OnConvertMdTextToUiText;
    TConvertUiTextToMdTextEvent OnConvertUiTextToMdText;

protected:
    void DoUpdateFromModel() override;
    void Write() override;
};

// A TIntMd among integer items; a value no item shows keeps the selection.
class TIntMvComboBox : public TBaseMvComboBox
{
    Q_OBJECT
public:
    using TBaseMvComboBox::TBaseMvComboBox;

    bool AllowNeg() const { return m_allowNeg; }
    // Switched off, the text and every negative item become non-negative.
    void SetAllowNeg(bool on);
    bool ShowZero() const { return m_showZero; }
    void SetShowZero(bool on) { m_showZero = on; }
    bool ThousandSep() const { return m_thousandSep; }
    void SetThousandSep(bool on) { m_thousandSep = on; }
    // The longest number of digits an item may have; 0 for any.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    // Adds an integer item; EArgumentError for a text that is no integer, too long or negative
    // while AllowNeg is off.
    void AddItem(const QString& item);

    QString DisplayText(const TMd* node) const;

protected:
    void DoUpdateFromModel() override;
    void Write() override;
    void Enter() override;
    bool RefusesKey(const QKeyEvent* event) const override;

private:
    bool m_allowNeg = false;
    bool m_showZero = false;
    bool m_thousandSep = false;
    int m_maxLength = 0;
};

// A TBoolMd as the items FalseText and TrueText.
class TBooleanMvComboBox : public TBaseMvComboBox
{
    Q_OBJECT
public:
    explicit TBooleanMvComboBox(QWidget* parent = nullptr);

    const QString& FalseText() const { return m_falseText; }
    void SetFalseText(const QString& text);
    const QString& TrueText() const { return m_trueText; }
    void SetTrueText(const QString& text);

    QString DisplayText(const TMd* node) const;

protected:
    void DoUpdateFromModel() override;
    void Write() override;
    void Leave() override;

private:
    // The two items are always FalseText and TrueText, overwritten in place.
    void PutItems();

    QString m_falseText = QStringLiteral("false");
    QString m_trueText = QStringLiteral("true");
};
