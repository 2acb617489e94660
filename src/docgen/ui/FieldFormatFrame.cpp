/*
 * Translates between a format text and a set of input controls, going through a temporary
 * TFieldFormat in both directions. SetFormatText parses the text and fills the controls, and
 * GetFormatText builds a fresh format from the page of the selected type and returns its
 * description. The index of the type box serves as format kind and as page number alike, so the
 * three orders must stay the same. The click handlers keep the enabled states in step with the
 * check boxes, and SetFormatText runs them itself after loading. Validate is a separate step that
 * GetFormatText does not call.
 */
#include "docgen/ui/FieldFormatFrame.h"

#include "System/Base/MessageDialogs.h"
#include "docgen/FieldFormat.h"
#include "platform/FormatSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Builds the page shape that date and time share. The new line edit is handed back through the
// pointer reference, so the caller's member is set by the call, while the page owns the widget as
// its parent.
QWidget* FieldFormatDatePage(QWidget* parent, QLineEdit*& edit, const QString& help)
{
    auto* page = new QWidget(parent);
    auto* layout = new QFormLayout(page);
    edit = new QLineEdit(page);
    layout->addRow(QStringLiteral("Format:"), edit);
    layout->addRow(new QLabel(help, page));
    return page;
}

} // namespace

TFieldFormatFrame::TFieldFormatFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_typeRow = new QWidget(this);
    auto* typeLayout = new QFormLayout(m_typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    m_type = new QComboBox(m_typeRow);
    m_type->setObjectName(QStringLiteral("TypeFormatComboBox"));
    // The position of an item is the kind passed to SetKind and the page shown in m_pages. A new
    // type must be added at the same place in the items, the pages and the TFieldFormat kinds.
    m_type->addItems({QStringLiteral("Default"), QStringLiteral("Numeric"), QStringLiteral("Boolean"),
                      QStringLiteral("Date"), QStringLiteral("Time")});
    typeLayout->addRow(QStringLiteral("&Typeformat:"), m_type);
    layout->addWidget(m_typeRow);
    m_useDivisor = new QCheckBox(QStringLiteral("Use divisor on numeric fields"), this);
    layout->addWidget(m_useDivisor);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    // Default has nothing to set, but it needs this blank page so that Numeric lands on index 1,
    // Boolean on 2, Date on 3 and Time on 4.
    m_pages->addWidget(new QWidget(m_pages));
    auto* numeric = new QWidget(m_pages);
    auto* numericLayout = new QFormLayout(numeric);
    m_toText = new QCheckBox(QStringLiteral("&Show as text"), numeric);
    m_changeSign = new QCheckBox(QStringLiteral("&Change sign"), numeric);
    m_showZero = new QCheckBox(QStringLiteral("S&how zero"), numeric);
    numericLayout->addRow(m_toText);
    numericLayout->addRow(m_changeSign);
    numericLayout->addRow(m_showZero);
    auto* thousandRow = new QHBoxLayout;
    m_useThousand = new QCheckBox(QStringLiteral("Use"), numeric);
    m_thousand = new QLineEdit(numeric);
    // A separator is a single character, so the box itself cuts longer input, including text set
    // by SetFormatText.
    m_thousand->setMaxLength(1);
    thousandRow->addWidget(m_useThousand);
    thousandRow->addWidget(m_thousand);
    numericLayout->addRow(QStringLiteral("Thousand separator:"), thousandRow);
    m_decimal = new QLineEdit(numeric);
    m_decimal->setMaxLength(1);
    numericLayout->addRow(QStringLiteral("Decimal separator:"), m_decimal);
    m_minDecimals = new QSpinBox(numeric);
    m_maxDecimals = new QSpinBox(numeric);
    numericLayout->addRow(QStringLiteral("&Min decimals"), m_minDecimals);
    numericLayout->addRow(QStringLiteral("M&ax decimals"), m_maxDecimals);
    m_maxIfAny = new QCheckBox(QStringLiteral("Show max decimals if any decimals exist"), numeric);
    numericLayout->addRow(m_maxIfAny);
    m_pages->addWidget(numeric);

    auto* boolean = new QWidget(m_pages);
    auto* booleanLayout = new QFormLayout(boolean);
    m_trueText = new QLineEdit(boolean);
    m_falseText = new QLineEdit(boolean);
    booleanLayout->addRow(QStringLiteral("T&rue text:"), m_trueText);
    booleanLayout->addRow(QStringLiteral("&False text:"), m_falseText);
    m_pages->addWidget(boolean);
    m_pages->addWidget(FieldFormatDatePage(m_pages, m_dateFormat,
                                           QStringLiteral("%C = century, %Y = year, %M = month, %D = day")));
    m_pages->addWidget(FieldFormatDatePage(m_pages, m_timeFormat, QStringLiteral("%H = hours, %M = minutes")));

    // currentIndexChanged also fires when code changes the index, whereas clicked on the two boxes
    // below comes from the user and not from setChecked. SetFormatText therefore has to call those
    // handlers by itself.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { TypeFormatComboBoxChange(); });
    connect(m_toText, &QCheckBox::clicked, this, [this] { ToTextCheckBoxClick(); });
    connect(m_useThousand, &QCheckBox::clicked, this, [this] { UseThousendCheckBoxClick(); });
}

void TFieldFormatFrame::TypeFormatComboBoxChange()
{
    // An empty selection has index -1 and is shown as page 0, the blank one.
    m_pages->setCurrentIndex(std::max(0, m_type->currentIndex()));
}

// Shown as text, a number takes none of the other numeric options, so they are all disabled
// together.
void TFieldFormatFrame::ToTextCheckBoxClick()
{
    const bool enabled = !m_toText->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_changeSign, m_showZero, m_thousand, m_useThousand,
                                                            m_decimal, m_minDecimals, m_maxDecimals, m_maxIfAny})
        control->setEnabled(enabled);
    // The loop has just enabled the thousands box regardless of its "Use" check box, so its state
    // is worked out again here. When disabling, there is nothing to correct.
    if (enabled)
        UseThousendCheckBoxClick();
}

void TFieldFormatFrame::UseThousendCheckBoxClick()
{
    // The second condition keeps the box disabled while "Show as text" has switched off the "Use"
    // check box, even if that is still checked.
    m_thousand->setEnabled(m_useThousand->isChecked() && m_useThousand->isEnabled());
}

// Hiding the type row takes away only the choice: the kind read from the text is still selected
// and comes back from GetFormatText.
void TFieldFormatFrame::SetFormatText(const QString& formatText, bool showTypeSelection)
{
    m_typeRow->setVisible(showTypeSelection);
    // The system separators go in first, so a format that is not numeric, or is shown as text,
    // still leaves usable values in these boxes. Validate looks at the decimal box whatever the
    // type is.
    const vn::FormatSettings& system = vn::FormatSettings::Current();
    m_thousand->setText(QString(system.ThousandSeparator));
    m_decimal->setText(QString(system.DecimalSeparator));
    const TFieldFormat format(formatText);
    // A kind beyond fkTime has no item in the box and is shown as Time, the last one.
    m_type->setCurrentIndex(std::min<int>(format.Kind(), TFieldFormat::fkTime));
    m_useDivisor->setChecked(format.UseDivisor());
    switch (format.Kind()) {
    case TFieldFormat::fkNumber:
        m_toText->setChecked(format.ToText());
        if (!format.ToText()) {
            m_showZero->setChecked(format.ShowZero());
            m_changeSign->setChecked(format.ChangeSign());
            m_thousand->setText(format.ThousandSeparator());
            // There is no separate flag in the format: an empty separator means that none is used.
            // The line above has then also replaced the system separator with an empty text.
            m_useThousand->setChecked(!format.ThousandSeparator().isEmpty());
            m_decimal->setText(format.DecimalSeparator());
            // The spin boxes have Qt's default range of 0 to 99, and setValue clamps to it, so a
            // format with 120 decimals would show 99.
            m_minDecimals->setValue(format.MinDecimals());
            m_maxDecimals->setValue(format.MaxDecimals());
            m_maxIfAny->setChecked(format.MaxDecimalsIfAny());
        }
        break;
    case TFieldFormat::fkBoolean:
        m_trueText->setText(format.TrueText());
        m_falseText->setText(format.FalseText());
        break;
    case TFieldFormat::fkDate:
        m_dateFormat->setText(format.Pattern());
        break;
    case TFieldFormat::fkTime:
        m_timeFormat->setText(format.Pattern());
        break;
    default:
        break;
    }
    // setCurrentIndex emits nothing when the index stays the same, so the page is set here in any
    // case.
    TypeFormatComboBoxChange();
    ToTextCheckBoxClick();
    UseThousendCheckBoxClick();
}

QString TFieldFormatFrame::GetFormatText() const
{
    TFieldFormat format;
    // No selection, index -1, is stored as kind 0, the same fallback that the page switch uses.
    format.SetKind(std::uint8_t(std::max(0, m_type->currentIndex())));
    format.SetUseDivisor(m_useDivisor->isChecked());
    // Just the page of the chosen kind is read. What was typed on another page is left out of the
    // result, though it stays in its controls.
    switch (format.Kind()) {
    case TFieldFormat::fkNumber:
        format.SetToText(m_toText->isChecked());
        // With "Show as text" on, the remaining numeric options keep the values of a newly made
        // TFieldFormat, whatever the disabled controls contain.
        if (!format.ToText()) {
            format.SetShowZero(m_showZero->isChecked());
            format.SetChangeSign(m_changeSign->isChecked());
            QString thousand = m_useThousand->isChecked() ? m_thousand->text() : QString();
            // Some locales group digits with a no-break space, which looks like a plain space in
            // the box. It is stored as U+0020, so both spellings give the same format text.
            thousand.replace(QChar(0x00A0), u' ');
            format.SetThousandSeparator(thousand);
            format.SetDecimalSeparator(m_decimal->text().left(1));
            format.SetMinDecimals(m_minDecimals->value());
            format.SetMaxDecimals(m_maxDecimals->value());
            format.SetMaxDecimalsIfAny(m_maxIfAny->isChecked());
        }
        break;
    case TFieldFormat::fkBoolean:
        format.SetTrueText(m_trueText->text());
        format.SetFalseText(m_falseText->text());
        break;
    case TFieldFormat::fkDate:
        format.SetPattern(m_dateFormat->text());
        break;
    case TFieldFormat::fkTime:
        format.SetPattern(m_timeFormat->text());
        break;
    default:
        break;
    }
    return format.GetDescription();
}

bool TFieldFormatFrame::Validate()
{
    if (m_toText->isChecked())
        return true;
    QString error;
    // The texts are not trimmed, because a space is a valid separator. Only the first failure is
    // reported, the thousands box before the decimal one.
    if (m_useThousand->isChecked() && m_thousand->text().isEmpty())
        error = QStringLiteral("Invalid thousend separator");
    else if (m_decimal->text().isEmpty())
        error = QStringLiteral("Invalid decimal separator");
    else
        return true;
    // Without a dialog service the input is still refused, just without a message.
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowPlainMessage(error);
    return false;
}

#include "moc_FieldFormatFrame.cpp"
