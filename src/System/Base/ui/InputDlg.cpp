/*
 * Runs a modal one-line input dialog in which either a plain edit or an editable history list
 * takes the text. InputDialog prepares the box, buttons and prompt, calls the observer, and then
 * runs the dialog. OK goes through accept, where validation may rewrite the text or keep the
 * dialog open. Only a confirmed text reaches the caller's value and the history. The history kind
 * decides the box both when preparing it and when reading it, so the two must agree.
 */
#include "System/Base/ui/InputDlg.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/HistoryStore.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::function<void(TInputDlg&)>& Observer()
{
    static std::function<void(TInputDlg&)> observer;
    return observer;
}

// The constructor lays out a one-line prompt with these sizes, and FitPrompt measures growth
// against the same height.
constexpr int kPromptWidth = 233;
constexpr int kPromptHeight = 14;

} // namespace

// An empty function removes the observer, since InputDialog tests it before calling.
void SetInputDialogObserver(std::function<void(TInputDlg& dialog)> observer) { Observer() = std::move(observer); }

TInputDlg::TInputDlg(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(LangText(QStringLiteral("Input")));
    setFont(QFont(QStringLiteral("Arial"), 8));
    m_inputLabel = new QLabel(this);
    m_inputLabel->setObjectName(QStringLiteral("InputLabel"));
    m_inputLabel->setWordWrap(true);
    m_inputLabel->setGeometry(8, 8, kPromptWidth, kPromptHeight);
    m_inputEdit = new QLineEdit(this);
    m_inputEdit->setObjectName(QStringLiteral("InputEdit"));
    m_inputEdit->setGeometry(8, 28, kPromptWidth + 80, 22);
    m_inputComboBox = new QComboBox(this);
    m_inputComboBox->setObjectName(QStringLiteral("InputComboBox"));
    m_inputComboBox->setEditable(true);
    // Without a completer, typed text is not completed from a history entry the user did not
    // choose.
    m_inputComboBox->setCompleter(nullptr);
    // Enter must not add the text to the list; InputDialog records it only after confirmation.
    m_inputComboBox->setInsertPolicy(QComboBox::NoInsert);
    // Both boxes share one place, because only one of them is shown.
    m_inputComboBox->setGeometry(m_inputEdit->geometry());
    m_okButton = new QPushButton(LangText(QStringLiteral("OK")), this);
    m_cancelButton = new QPushButton(LangText(QStringLiteral("Cancel")), this);
    m_helpButton = new QPushButton(LangText(QStringLiteral("&Help")), this);
    m_okButton->setDefault(true);
    const int y = 60;
    m_okButton->setGeometry(80, y, 75, 25);
    m_cancelButton->setGeometry(160, y, 75, 25);
    m_helpButton->setGeometry(240, y, 75, 25);
    m_helpButton->hide();
    connect(m_okButton, &QPushButton::clicked, this, &TInputDlg::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &TInputDlg::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(m_helpTopic); });
    setFixedSize(kPromptWidth + 96, y + 35);
}

QString TInputDlg::CurrentText() const
{
    return m_historyKind != 0 ? m_inputComboBox->currentText() : m_inputEdit->text();
}

void TInputDlg::accept()
{
    if (m_validation) {
        QString text = CurrentText();
        const bool ok = m_validation(text);
        // The text is written back even when validation refuses it, so the user sees any
        // correction and continues from there.
        if (m_historyKind != 0)
            m_inputComboBox->setEditText(text);
        else
            m_inputEdit->setText(text);
        if (!ok)
            return;
    }
    QDialog::accept();
}

void TInputDlg::reject()
{
    // isHidden tells whether Cancel was hidden explicitly; isVisible would also be false while the
    // dialog itself is not shown.
    if (!m_cancelButton->isHidden())
        QDialog::reject();
}

void TInputDlg::keyPressEvent(QKeyEvent* event)
{
    // Only F1 without Shift, Ctrl or Alt opens help, and the key is then not passed on.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        ShowHelpTopic(m_helpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

void PrepareInputBox(TInputDlg& dialog, const QString& value, int flags, int historyKind, int maxLength)
{
    if (historyKind != 0) {
        dialog.InputEdit()->hide();
        if (IHistoryStore* store = GetHistoryStore())
            dialog.InputComboBox()->addItems(store->HistoryTexts(historyKind));
        // Filling an empty list selects its first entry, so the initial value has to be set after
        // the items.
        dialog.InputComboBox()->setEditText(value);
        if (maxLength > 0)
            dialog.InputComboBox()->lineEdit()->setMaxLength(maxLength);
    } else {
        dialog.InputComboBox()->hide();
        dialog.InputEdit()->setText(value);
        // A limit set after the text also cuts an initial value that is too long.
        if (maxLength > 0)
            dialog.InputEdit()->setMaxLength(maxLength);
        if (flags & kInputPassword)
            dialog.InputEdit()->setEchoMode(QLineEdit::Password);
    }
}

// The Help button stays hidden, so OK and Cancel close up to the right; without Cancel OK takes
// the rightmost place and the window cannot be closed from its title bar.
void ArrangeButtons(TInputDlg& dialog, int flags)
{
    // Both places are read before any button moves. With x positions 80, 160 and 240 for OK,
    // Cancel and Help, OK goes to 160 and Cancel to 240; without Cancel, OK goes to 240.
    const QPoint cancelPlace = dialog.CancelButton()->pos();
    const QPoint helpPlace = dialog.HelpButton()->pos();
    dialog.OKButton()->move(cancelPlace);
    dialog.CancelButton()->move(helpPlace);
    if (flags & kInputNoCancel) {
        dialog.OKButton()->move(helpPlace);
        dialog.CancelButton()->hide();
        dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
}

// Makes room for a wrapped prompt, so the prompt text must already be set. A prompt needing 42
// pixels is 28 over the usual 14: the box moves from 28 to 56, the buttons from 60 to 88, and the
// dialog grows from 95 to 123. Hidden controls move too, which keeps the layout consistent.
void FitPrompt(TInputDlg& dialog)
{
    QLabel* label = dialog.InputLabel();
    const int height = label->heightForWidth(label->width());
    if (height <= kPromptHeight)
        return;
    const int extra = height - kPromptHeight;
    label->resize(label->width(), height);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.InputEdit(), dialog.InputComboBox(), dialog.OKButton(),
                                                       dialog.CancelButton(), dialog.HelpButton()})
        w->move(w->x(), w->y() + extra);
    dialog.setFixedHeight(dialog.height() + extra);
}

} // namespace

bool InputDialog(const QString& caption, const QString& prompt, QString& value, int flags,
                 TInputValidation validation, int historyKind, int maxLength)
{
    TCallbackHelp adapter(std::move(validation));
    TInputDlg dialog;
    PrepareInputBox(dialog, value, flags, historyKind, maxLength);
    // The lambda holds a reference to the adapter, which is declared before the dialog and so
    // outlives it.
    dialog.SetValidation([&adapter](QString& text) { return adapter.Validate(text); });
    dialog.SetHistoryKind(historyKind);
    dialog.setWindowTitle(caption);
    dialog.InputLabel()->setText(prompt);
    ArrangeButtons(dialog, flags);
    FitPrompt(dialog);
    // The observer runs last before exec, so it sees the dialog fully prepared.
    if (Observer())
        Observer()(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On cancel the function has already returned, leaving the caller's value and the history
    // untouched.
    value = dialog.CurrentText();
    AddHistoryTextOnce(historyKind, value);
    return true;
}

#include "moc_InputDlg.cpp"
