#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

// The format part of the field dialogs: how a value is shown, edited as a format text whose
// first item is the type (Default, Numeric, Boolean, Date, Time).
class TFieldFormatFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TFieldFormatFrame(QWidget* parent = nullptr);

    void SetFormatText(const QString& formatText, bool showTypeSelection);
    QString GetFormatText() const;
    // An empty thousands box with "Use" checked, or an empty decimal box, is refused with a plain
    // message unless "Show as text" is checked.
    bool Validate();

    // Published handlers.
    void TypeFormatComboBoxChange();
    void ToTextCheckBoxClick();
    void UseThousendCheckBoxClick();

    QComboBox* TypeFormatComboBox() const { return m_type; }
    QCheckBox* ToTextCheckBox() const { return m_toText; }
    QCheckBox* UseThousendCheckBox() const { return m_useThousand; }
    QLineEdit* ThousendEdit() const { return m_thousand; }
    QLineEdit* DecimalEdit() const { return m_decimal; }
    QCheckBox* ShowZeroCheckBox() const { return m_showZero; }
    QSpinBox* MinDecimalsEdit() const { return m_minDecimals; }
    QSpinBox* MaxDecimalsEdit() const { return m_maxDecimals; }

private:
    QWidget* m_typeRow;
    QComboBox* m_type;
    QCheckBox* m_useDivisor;
    QStackedWidget* m_pages;
    QCheckBox* m_toText;
    QCheckBox* m_changeSign;
    QCheckBox* m_showZero;
    QCheckBox* m_useThousand;
    QLineEdit* m_thousand;
    QLineEdit* m_decimal;
    QSpinBox* m_minDecimals;
    QSpinBox* m_maxDecimals;
    QCheckBox* m_maxIfAny;
    QLineEdit* m_trueText;
    QLineEdit* m_falseText;
    QLineEdit* m_dateFormat;
    QLineEdit* m_timeFormat;
};
