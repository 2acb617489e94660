/*
 * Builds and runs a modal question with a column of radio buttons and returns the index of the
 * chosen one. SelectOptionFromList makes a form, has Prepare lay it out and reads the selected
 * index after exec. No Qt layout is involved: the constructor places the widgets at fixed
 * coordinates, and Prepare adjusts them in relative steps through Grow. A click finds its index
 * through the button's object name, which ends in the option number.
 */
#include "System/Base/ui/RadioButtonSelectionForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/UIHelpMethods.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// AddRadioButton appends the option index to this prefix and RadioButtonClick cuts the prefix off
// again, so both must use the same text.
const QString kRadioButtonName = QStringLiteral("RadioButton");
const int kRadioButtonHeight = 17;

// A line along the top edge, as the dialog's separator above the buttons.
class TopLineBevel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Dark over light, one pixel each, gives an etched line; the rest of the widget's height
        // stays unpainted.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

QPushButton* NewButton(const QString& name, const QString& caption, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TRadioButtonsSelectionForm::TRadioButtonsSelectionForm(QWidget* owner)
    : QDialog(owner)
    , m_topTextLabel(new QLabel(this))
    , m_bevel(new TopLineBevel(this))
    , m_helpButton(NewButton(QStringLiteral("HelpButton"), QStringLiteral("&Help"), {230, 136, 75, 25}, this))
    , m_cancelButton(NewButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), {150, 136, 75, 25}, this))
    , m_okButton(NewButton(QStringLiteral("OKButton"), QStringLiteral("OK"), {70, 136, 75, 25}, this))
{
    setObjectName(QStringLiteral("RadioButtonsSelectionForm"));
    setWindowTitle(QStringLiteral("Select"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    resize(312, 167);
    m_topTextLabel->setObjectName(QStringLiteral("TopTextLabel"));
    m_topTextLabel->setGeometry(8, 11, 296, 18);
    m_topTextLabel->setWordWrap(true);
    m_topTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_bevel->setObjectName(QStringLiteral("Bevel1"));
    m_bevel->setGeometry(8, 126, 296, 13);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TRadioButtonsSelectionForm::SelectOption(const QString& caption, const QString& text, bool showCancel,
                                             const QString& helpTopic, int defaultIndex,
                                             std::initializer_list<QString> options)
{
    return SelectOptionFromList(caption, text, showCancel, helpTopic, defaultIndex, QStringList(options));
}

int TRadioButtonsSelectionForm::SelectOptionFromList(const QString& caption, const QString& text, bool showCancel,
                                                     const QString& helpTopic, int defaultIndex,
                                                     const QStringList& options)
{
    TRadioButtonsSelectionForm form;
    form.Prepare(caption, text, showCancel, helpTopic, defaultIndex, options);
    TUIHelpMethods::CenterWindowOver(&form, QApplication::activeWindow());
    return form.exec() == QDialog::Accepted ? form.m_selectedIndex : -1;
}

// Needs a fresh form and a single call: sizes change relative to the constructor's geometry, and
// radio buttons are appended to the list.
void TRadioButtonsSelectionForm::Prepare(const QString& caption, const QString& text, bool showCancel,
                                         const QString& helpTopic, int defaultIndex, const QStringList& options)
{
    setWindowTitle(caption);
    m_helpTopic = helpTopic;
    if (helpTopic.isEmpty()) {
        m_helpButton->hide();
        // OK must take Cancel's place before Cancel moves: OK goes from x 70 to 150, then Cancel
        // from 150 to 230.
        m_okButton->move(m_cancelButton->pos());
        m_cancelButton->move(m_helpButton->pos());
    }
    if (!showCancel) {
        m_cancelButton->hide();
        // Cancel may have moved above, so OK ends at x 230 without Help and at 150 with it.
        m_okButton->move(m_cancelButton->pos());
    }
    if (width() + 30 < m_topTextLabel->width())
        Grow(m_topTextLabel->width() + 30 - width(), 0);
    // Closes the gap first: 18 - 126 + 30 = -78, so the height drops from 167 to 89 and the bevel
    // rises to y 48. Each option then adds 20.
    Grow(0, m_topTextLabel->height() - m_bevel->y() + 30);
    for (int i = 0; i < options.size(); ++i)
        AddRadioButton(i, options.at(i));
    // From here extra height is for the question, so the options move down with the buttons. Set
    // earlier, the flag would let each new option shift those already placed.
    m_radioButtonsFollowBottom = true;
    m_selectedIndex = -1;
    // setChecked does not emit clicked, so the index is stored by hand; a default out of range
    // leaves -1.
    if (defaultIndex >= 0 && defaultIndex < m_radioButtons.size()) {
        m_radioButtons.at(defaultIndex)->setChecked(true);
        m_selectedIndex = defaultIndex;
    }
    // Measured after the options are added, because a long option widens the label and changes
    // where the question wraps.
    const int measured =
        fontMetrics().boundingRect(QRect(0, 0, m_topTextLabel->width(), 0), Qt::TextWordWrap, text).height();
    Grow(0, measured - m_topTextLabel->height() + 20);
    m_topTextLabel->resize(m_topTextLabel->width(), measured);
    m_topTextLabel->setText(text);
    // Comes last, since a fixed size would hold back the resize in Grow.
    setFixedSize(size());
}

void TRadioButtonsSelectionForm::AddRadioButton(int index, const QString& option)
{
    auto* radio = new QRadioButton(option, this);
    radio->setObjectName(kRadioButtonName + QString::number(index));
    // Never narrower than the style needs for the whole text.
    const int width = qMax(fontMetrics().horizontalAdvance(option) + kRadioButtonHeight + 5, radio->sizeHint().width());
    // With the label at y 11 and height 18, option 0 starts at y 21 and option 1 at 41; Prepare
    // later shifts them to make room for the question.
    radio->setGeometry(24, m_topTextLabel->y() + m_topTextLabel->height() + 20 * index - 8, width, kRadioButtonHeight);
    connect(radio, &QRadioButton::clicked, this, [this, radio] { RadioButtonClick(radio); });
    m_radioButtons.append(radio);
    Grow(0, 20);
    // The button must fit beside its left margin.
    if (this->width() < width + 30)
        Grow(width + 30 - this->width(), 0);
}

void TRadioButtonsSelectionForm::Grow(int dx, int dy)
{
    resize(width() + dx, height() + dy);
    m_topTextLabel->resize(m_topTextLabel->width() + dx, m_topTextLabel->height());
    m_bevel->setGeometry(m_bevel->x(), m_bevel->y() + dy, m_bevel->width() + dx, m_bevel->height());
    // The three buttons stay at the bottom right, below the question and the options.
    for (QPushButton* button : {m_helpButton, m_cancelButton, m_okButton})
        button->move(button->x() + dx, button->y() + dy);
    if (m_radioButtonsFollowBottom) {
        for (QRadioButton* radio : std::as_const(m_radioButtons))
            radio->move(radio->x(), radio->y() + dy);
    }
}

void TRadioButtonsSelectionForm::RadioButtonClick(const QRadioButton* button)
{
    // A name ending in 2 gives index 2; a tail that is not a number counts as no choice.
    bool ok = false;
    const int index = button->objectName().mid(kRadioButtonName.size()).toInt(&ok);
    m_selectedIndex = ok ? index : -1;
}

void TRadioButtonsSelectionForm::ShowHelp()
{
    ShowHelpTopic(m_helpTopic);
}

void TRadioButtonsSelectionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_okButton->setDefault(true);
    m_okButton->setFocus();
}

void TRadioButtonsSelectionForm::keyPressEvent(QKeyEvent* event)
{
    // isVisibleTo is false once Prepare has hidden the button, so F1 without a help topic goes on
    // to QDialog like other keys.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && m_helpButton->isVisibleTo(this)) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_RadioButtonSelectionForm.cpp"
