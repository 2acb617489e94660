#pragma once

#include "System/Base/ui/MvBoundControl.h"

#include <QLineEdit>

class TDateMd;

// Single-line edits bound to a node. Every text change marks the edit modified and every
// refresh from the model clears the mark, so a write after entering without typing does nothing.
class TBaseMvEdit : public QLineEdit, public TMvBoundControl
{
    Q_OBJECT
public:
    explicit TBaseMvEdit(QWidget* parent = nullptr);

    bool Modified() const { return m_modified; }
    void UpdateModel() override { Write(); }

    // After leaving the edit, once the kind's own handling (its write included) is done.
    TMvNotifyEvent OnPostExit;

protected:
    // The kind's write.
    virtual void Write() = 0;
    // Entering: read the model. Leaving: the ordinary handling, then the write.
    virtual void Enter() { UpdateFromModel(); }
    virtual void Leave(QFocusEvent* event);
    // Puts a text read from the model; the edit is unmodified afterwards.
    void SetModelText(const QString& text);
    void PostExit();

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_modified = false;
};

// Any value node as text; writes a TStrMd. Enter writes.
class TStrMvEdit : public TBaseMvEdit
{
    Q_OBJECT
public:
    explicit TStrMvEdit(QWidget* parent = nullptr);

    // The value text of any value node, through OnConvertMdTextToUiText when assigned.
    QString DisplayText(const TMd* node) const;

    TConvertMdTextToUiTextEvent OnConvertMdTextToUiText;
    TConvertUiTextToMdTextEvent OnConvertUiTextToMdText;

protected:
    void DoUpdateFromModel() override;
    void Write() override;
    void keyPressEvent(QKeyEvent* event) override;
};

// What the integer and decimal edits share: only digits, the decimal separator and the sign can
// be typed, Enter writes, the minus key flips the sign of the number in place, and the thousands
// separators show only while the edit does not have the focus.
class TNumMvEdit : public TBaseMvEdit
{
    Q_OBJECT
public:
    explicit TNumMvEdit(QWidget* parent = nullptr);

    bool AllowNeg() const { return m_allowNeg; }
    // Switched off, a negative number in the text becomes its absolute value.
    void SetAllowNeg(bool on);
    bool ShowZero() const { return m_format.ShowZero; }
    void SetShowZero(bool on);
    bool ThousandSep() const { return m_format.ThousandSep; }
    void SetThousandSep(bool on);

protected:
    // The text of the node with the given thousands rule.
    virtual QString NumberText(const TMd* node, bool thousandSep) const = 0;
    // Whether the text reads as a number of the kind.
    bool ReadsAsNumber(const QString& text) const;
    // Refreshes the text unless the user is typing in it.
    void RefreshUnlessFocused();

    void DoUpdateFromModel() override;
    void Enter() override;
    void Leave(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    TMvNumberFormat m_format;

private:
    void TypeDecimalSeparator();
    void ToggleSign();

    bool m_allowNeg = true;
};

// A TIntMd; an empty text makes the node 0 and undefined.
class TIntMvEdit : public TNumMvEdit
{
    Q_OBJECT
public:
    explicit TIntMvEdit(QWidget* parent = nullptr);

    QString DisplayText(const TMd* node) const;

protected:
    QString NumberText(const TMd* node, bool thousandSep) const override;
    void Write() override;
};

// A TFloatMd, stored rounded half to even at MaxDec decimals.
class TFloatMvEdit : public TNumMvEdit
{
    Q_OBJECT
public:
    explicit TFloatMvEdit(QWidget* parent = nullptr);

    int MinDec() const { return m_format.MinDec; }
    void SetMinDec(int value);
    int MaxDec() const { return m_format.MaxDec; }
    void SetMaxDec(int value);
    bool ShowMaxDecIfAnyDecimals() const { return m_format.ShowMaxDecIfAnyDecimals; }
    void SetShowMaxDecIfAnyDecimals(bool on);

    QString DisplayText(const TMd* node) const;

protected:
    QString NumberText(const TMd* node, bool thousandSep) const override;
    void Write() override;
};

using TDateMvEditError = std::function<void(QObject* sender, TDateMd* md)>;

// A TDateMd in the short date format; written on leaving. A text that is no date puts the
// model's date back and goes to OnError, or is reported to the user.
class TDateMvEdit : public TBaseMvEdit
{
    Q_OBJECT
public:
    using TBaseMvEdit::TBaseMvEdit;

    QString DisplayText(const TMd* node) const;

    // Called with the date node (none when it is missing); not called for a node of another kind.
    TDateMvEditError OnError;

protected:
    void DoUpdateFromModel() override;
    void Write() override;
};
