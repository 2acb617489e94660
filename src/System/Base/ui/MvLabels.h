#pragma once

#include "System/Base/ui/MvBoundControl.h"

#include <QLabel>

// Labels that show a node of the model and never write.
class TBaseMvLabel : public QLabel, public TMvBoundControl
{
    Q_OBJECT
public:
    explicit TBaseMvLabel(QWidget* parent = nullptr);

    void UpdateModel() override {}
    void UpdateModelIfFocused() override {}
    bool Focused() const override { return false; }
};

// The value text of any value node.
class TMvLabel : public TBaseMvLabel
{
    Q_OBJECT
public:
    using TBaseMvLabel::TBaseMvLabel;

    static QString GetValueFromAddress(const TView* view, const QString& address);

protected:
    void DoUpdateFromModel() override;
};

// A TFloatMd with the label's decimals and zero rule.
class TNumericMvLabel : public TBaseMvLabel
{
    Q_OBJECT
public:
    using TBaseMvLabel::TBaseMvLabel;

    bool ShowZero() const { return m_format.ShowZero; }
    void SetShowZero(bool on);
    int MinDec() const { return m_format.MinDec; }
    void SetMinDec(int value);
    int MaxDec() const { return m_format.MaxDec; }
    void SetMaxDec(int value);
    bool ThousandSep() const { return m_format.ThousandSep; }
    void SetThousandSep(bool on);
    bool ShowMaxDecIfAnyDecimals() const { return m_format.ShowMaxDecIfAnyDecimals; }
    void SetShowMaxDecIfAnyDecimals(bool on) { m_format.ShowMaxDecIfAnyDecimals = on; }

    QString DisplayText(const TMd* node) const;
    // An integer or decimal node by FormatAmount with the given options, defined or not.
    static QString GetValueFromAddress(const TView* view, const QString& address, const TMvNumberFormat& format);

protected:
    void DoUpdateFromModel() override;

private:
    TMvNumberFormat m_format;
};
