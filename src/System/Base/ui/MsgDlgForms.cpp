/*
 * Builds and runs the message and question forms with fixed pixel geometry instead of layouts. The
 * constructor places icon, memos and check box for three lines of text, Setup then fills them,
 * removes the space of an unused check box and centres the buttons, and the first show enlarges
 * the form to fit longer texts. The base class drives these steps, while the derived forms create
 * their buttons and decide in LayOutButtons which are shown and which is the default. A question
 * form takes its button set through SetButtons, which has to come before Setup.
 */
#include "System/Base/ui/MsgDlgForms.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kFormWidth = 420;
constexpr int kMemoLeft = 56;
// 420 - 56 - 12 = 352 pixels: the memo starts right of the icon and leaves a margin of 12.
constexpr int kMemoWidth = kFormWidth - kMemoLeft - 12;
constexpr int kMemoLines = 3;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;

// Makes a read-only text field that looks like a label but still lets the user select and copy the
// text. The parent owns it.
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setFrameStyle(QFrame::NoFrame);
    // Without a margin the lines fill the memo's height exactly, which the line count in GrowMemo
    // relies on.
    memo->document()->setDocumentMargin(0);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, text below the last visible line cannot be reached until GrowMemo
    // makes room.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setBackgroundVisible(false);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    return memo;
}

} // namespace

// Splits "App   1234  [56]" into the tag "1234" and the bracket number "[56]": the three spaces
// are found at 3, the two before the bracket at 10, so the tag is 10 - 3 - 3 = 4 characters from
// 6. Without three spaces both results are empty; without a bracket the tag runs to the end.
void ParseMessageCaption(const QString& caption, QString& tag, QString& bracketNumber)
{
    tag.clear();
    bracketNumber.clear();
    const qsizetype start = caption.indexOf(QLatin1String("   "));
    if (start < 0)
        return;
    const qsizetype bracket = caption.indexOf(QLatin1String("  ["), start + 3);
    tag = bracket < 0 ? caption.mid(start + 3) : caption.mid(start + 3, bracket - start - 3);
    if (bracket >= 0)
        bracketNumber = caption.mid(bracket + 2);
}

TBaseMsgDlgForm::TBaseMsgDlgForm(bool withDetail, QWidget* owner) : TUiDlgForm(owner)
{
    BuildControls(withDetail);
}

// Stacks the controls from top to bottom, with y as the next free position. At a line height of 16
// and no detail, the text memo ends at 56, the check box starts at 68 and the form is 137 high.
void TBaseMsgDlgForm::BuildControls(bool withDetail)
{
    const int lh = LineHeight();
    m_iconLabel = new QLabel(this);
    m_iconLabel->setGeometry(QRect(IconPosition(), QSize(32, 32)));
    m_tagLabel = new QLabel(this);
    m_tagLabel->setObjectName(QStringLiteral("TagLabel"));
    m_tagLabel->setToolTip(LangText(QStringLiteral("Internal messagenumber")));
    m_tagLabel->setGeometry(4, 44, 48, lh + 2);
    m_tagLabel->setAlignment(Qt::AlignHCenter);
    int y = 8;
    m_textMemo = MakeMemo(this, "TextMemo");
    m_textMemo->setGeometry(kMemoLeft, y, kMemoWidth, kMemoLines * lh);
    y += kMemoLines * lh + 8;
    if (withDetail) {
        m_actionLabel = new QLabel(LangText(QStringLiteral("Action:")), this);
        m_actionLabel->setGeometry(kMemoLeft, y, kMemoWidth, lh + 2);
        y += lh + 4;
        m_detailMemo = MakeMemo(this, "DetailMemo");
        m_detailMemo->setGeometry(kMemoLeft, y, kMemoWidth, kMemoLines * lh);
        y += kMemoLines * lh + 8;
    }
    // Keeps the check box below the tag label, which starts at 44 and can reach lower than a
    // single text memo: with a line height of 16, 68 wins over 64.
    y = std::max(y, 44 + lh + 8);
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("CheckBox"));
    m_checkBox->setGeometry(kMemoLeft, y, kMemoWidth, lh + 8);
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) { m_ticked = on; });
    y += lh + 16;
    setFixedSize(kFormWidth, y + kButtonHeight + 12);
}

// Every height in the form is a multiple of this value, so the memos hold whole lines of the
// form's font.
int TBaseMsgDlgForm::LineHeight() const
{
    const QFontMetrics metrics(font());
    return metrics.height() + metrics.leading();
}

// Buttons are later placed from left to right in the order of these calls. A modalResult of 0
// leaves the form open on a click, which Print and Help need; the caller connects those itself.
QPushButton* TBaseMsgDlgForm::AddButton(const QString& text, int modalResult)
{
    auto* button = new QPushButton(text, this);
    // Push buttons in a dialog are auto-default otherwise, and a focused one would take Enter from
    // the chosen default button.
    button->setAutoDefault(false);
    button->resize(kButtonWidth, kButtonHeight);
    if (modalResult != 0)
        connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
    m_buttons.push_back(button);
    return button;
}

// Asks isHidden() and not isVisible(), because before the form is shown no child counts as
// visible, even if it was not hidden.
std::vector<QPushButton*> TBaseMsgDlgForm::VisibleButtons() const
{
    std::vector<QPushButton*> visible;
    for (QPushButton* button : m_buttons)
        if (!button->isHidden())
            visible.push_back(button);
    return visible;
}

// Needs the final height and the final choice of visible buttons. Three buttons of 80 with gaps of
// 8 take 256 of 420 pixels, so they start at 82, 170 and 258.
void TBaseMsgDlgForm::CentreButtons()
{
    const auto visible = VisibleButtons();
    int total = 0;
    for (QPushButton* button : visible)
        total += button->width();
    int x = (width() - total - kButtonGap * (int(visible.size()) - 1)) / 2;
    const int y = height() - kButtonHeight - 10;
    for (QPushButton* button : visible) {
        button->move(x, y);
        x += button->width() + kButtonGap;
    }
}

// Call once per form: without a check box each call would take its height off again. The kind has
// to be stored before KindCaption is asked, and the kind caption before SetCaption builds the
// window title.
void TBaseMsgDlgForm::Setup(TDialogKind kind, const QString& caption, const QString& text, const QString& detail,
                            bool ticked, bool offer, const QString& helpTopic)
{
    m_kind = kind;
    m_ticked = ticked;
    m_offer = offer;
    m_helpTopic = helpTopic;
    m_kindCaption = KindCaption();
    SetDetailText(detail);
    SetMainText(text);
    m_checkBox->setText(LangText(kind == dkQuestion ? QStringLiteral("&Don't ask me again")
                                                    : QStringLiteral("&Don't show this message again")));
    m_checkBox->setChecked(ticked);
    m_checkBox->setVisible(offer);
    if (!offer) {
        // The + 1 leaves the check box itself in place and moves up only what starts below it. The
        // form then shrinks by the same amount.
        MoveBelow(m_checkBox->y() + 1, -m_checkBox->height());
        setFixedHeight(height() - m_checkBox->height());
    }
    LoadIcon();
    SetCaption(caption);
    // Decides which buttons are hidden, so it has to precede the centring, which counts only the
    // others.
    LayOutButtons();
    CentreButtons();
}

void TBaseMsgDlgForm::SetMainText(const QString& text)
{
    m_mainText = text;
    m_textMemo->setPlainText(text);
}

// The text is kept even when the form has no detail memo, since Print passes it on.
void TBaseMsgDlgForm::SetDetailText(const QString& text)
{
    m_detailText = text;
    if (m_detailMemo)
        m_detailMemo->setPlainText(text);
}

QString TBaseMsgDlgForm::KindCaption() const
{
    switch (m_kind) {
    case dkQuestion: return LangText(QStringLiteral("Question"));
    case dkWarning: return LangText(QStringLiteral("Warning"));
    case dkInformation: return LangText(QStringLiteral("Information"));
    case dkMessage: break;
    }
    return LangText(QStringLiteral("Message"));
}

void TBaseMsgDlgForm::LoadIcon()
{
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxCritical;
    if (m_kind == dkWarning)
        icon = QStyle::SP_MessageBoxWarning;
    else if (m_kind == dkInformation)
        icon = QStyle::SP_MessageBoxInformation;
    else if (m_kind == dkQuestion)
        icon = QStyle::SP_MessageBoxQuestion;
    m_iconLabel->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
}

// The caption's first part is not shown; the tag goes to the label under the icon and the title
// starts with the kind. The bracket number appears only in debug mode, as in "Warning [56]".
void TBaseMsgDlgForm::SetCaption(const QString& caption)
{
    m_fullCaption = caption;
    ParseMessageCaption(caption, m_tag, m_bracketNumber);
    if (!GetZOLGlobal().InstallationData().IsDebugMode())
        m_bracketNumber.clear();
    m_tagLabel->setText(m_tag);
    setWindowTitle(m_bracketNumber.isEmpty() ? m_kindCaption : m_kindCaption + u' ' + m_bracketNumber);
}

bool TBaseMsgDlgForm::CanPrint() const
{
    const IMessagePrinter* printer = GetMessagePrinter();
    return printer && printer->CanPrint();
}

// Without a printer nothing happens. The title goes along, so the printout tells the kind of
// message.
void TBaseMsgDlgForm::Print()
{
    IMessagePrinter* printer = GetMessagePrinter();
    if (!printer)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    printer->PrintMessage(windowTitle(), m_mainText, m_detailText);
    QApplication::restoreOverrideCursor();
}

void TBaseMsgDlgForm::ShowHelp()
{
    ShowHelpTopic(m_helpTopic);
}

// Moves the controls that start at y or lower by dy. Only direct children count; otherwise the
// viewports inside the memos would be shifted within them too.
void TBaseMsgDlgForm::MoveBelow(int y, int dy)
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->y() >= y)
            child->move(child->x(), child->y() + dy);
}

// Enlarges a memo whose wrapped text needs more lines than it shows, and the form with it; it
// never shrinks one. A null memo, as in a form without detail, is ignored.
void TBaseMsgDlgForm::GrowMemo(QPlainTextEdit* memo)
{
    if (!memo)
        return;
    const int lh = LineHeight();
    const QFontMetrics metrics(memo->font());
    const int width = memo->viewport()->width() > 0 ? memo->viewport()->width() : memo->width();
    // The rectangle is as wide as the memo and practically endless downwards, so its height is
    // what the wrapped text needs.
    const QRect needed = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, memo->toPlainText());
    // Rounds up to whole lines: 80 pixels at a line spacing of 16 give 5 lines. A memo showing 3
    // then grows by 32 pixels.
    const int lines = std::max(1, (needed.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing());
    const int visible = memo->height() / lh;
    if (lines <= visible)
        return;
    const int extra = (lines - visible) * lh;
    // Uses the memo's old bottom edge, so this has to happen before the resize.
    MoveBelow(memo->y() + memo->height(), extra);
    memo->resize(memo->width(), memo->height() + extra);
    setFixedHeight(height() + extra);
}

// Grows the memos at the first show only, so showing the form again does not repeat the
// adjustment. AdjustOnShow comes after both memos have grown.
void TBaseMsgDlgForm::showEvent(QShowEvent* event)
{
    if (!m_grown) {
        m_grown = true;
        GrowMemo(m_textMemo);
        GrowMemo(m_detailMemo);
        AdjustOnShow();
    }
    TUiDlgForm::showEvent(event);
}

// Plain F1 is handled here and goes no further; F1 with a modifier and other keys go to the base
// class.
void TBaseMsgDlgForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return;
    }
    TUiDlgForm::keyPressEvent(event);
}

// Close reports kMrOk, while Print and Help act without ending the dialog.
TMsgDlgForm::TMsgDlgForm(QWidget* owner, bool withDetail) : TBaseMsgDlgForm(withDetail, owner)
{
    m_close = AddButton(LangText(QStringLiteral("&Close")), kMrOk);
    m_print = AddButton(LangText(QStringLiteral("&Print")), 0);
    m_help = AddButton(LangText(QStringLiteral("&Help")), 0);
    connect(m_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(m_help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TMsgDlgForm::LayOutButtons()
{
    m_close->setDefault(true);
    // Print is only disabled without a usable printer and keeps its place; Help disappears without
    // a topic, and the centring closes the gap.
    m_print->setEnabled(CanPrint());
    m_help->setHidden(m_helpTopic.isEmpty());
}

// Creates the buttons of all question kinds at once; LayOutButtons later hides those the chosen
// kind does not use.
TQuestionDlgForm::TQuestionDlgForm(QWidget* owner, bool withDetail) : TBaseMsgDlgForm(withDetail, owner)
{
    m_yes = AddButton(LangText(QStringLiteral("&Yes")), kMrYes);
    m_no = AddButton(LangText(QStringLiteral("&No")), kMrNo);
    m_ok = AddButton(LangText(QStringLiteral("OK")), kMrOk);
    m_cancel = AddButton(LangText(QStringLiteral("Cancel")), kMrCancel);
    m_help = AddButton(LangText(QStringLiteral("&Help")), 0);
    connect(m_help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

// Only stores the values; they take effect in Setup, so a later call would not change the form.
void TQuestionDlgForm::SetButtons(TZOLQuestionButtons buttons, int defaultButton)
{
    m_buttonsKind = buttons;
    m_defaultButton = defaultButton;
}

QPushButton* TQuestionDlgForm::Button(int modalResult) const
{
    switch (modalResult) {
    case kMrYes: return m_yes;
    case kMrNo: return m_no;
    case kMrOk: return m_ok;
    case kMrCancel: return m_cancel;
    default: return nullptr;
    }
}

QString TQuestionDlgForm::KindCaption() const
{
    return LangText(QStringLiteral("Question"));
}

void TQuestionDlgForm::LoadIcon()
{
    TBaseMsgDlgForm::LoadIcon();
    // findChild gives the first label created, which is the icon label made at the start of
    // BuildControls; a label created before it would get the icon instead.
    if (m_buttonsKind == TZOLQuestionButtons::Ok)
        findChild<QLabel*>()->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
}

// The base class has to run first, because it sets the title that a question with OK alone
// replaces by the application title.
void TQuestionDlgForm::SetCaption(const QString& caption)
{
    TBaseMsgDlgForm::SetCaption(caption);
    TagLabel()->hide();
    if (m_buttonsKind == TZOLQuestionButtons::Ok)
        setWindowTitle(ApplicationTitle());
}

void TQuestionDlgForm::LayOutButtons()
{
    using B = TZOLQuestionButtons;
    const bool yesNo = m_buttonsKind == B::YesNo || m_buttonsKind == B::YesNoCancel;
    m_yes->setVisible(yesNo);
    m_no->setVisible(yesNo);
    m_ok->setVisible(m_buttonsKind == B::OkCancel || m_buttonsKind == B::Ok);
    m_cancel->setVisible(m_buttonsKind == B::YesNoCancel || m_buttonsKind == B::OkCancel);
    m_help->setHidden(m_helpTopic.isEmpty());
    QPushButton* chosen = nullptr;
    switch (m_defaultButton) {
    case 1: chosen = m_yes; break;
    case 2: chosen = m_no; break;
    case 3: chosen = m_ok; break;
    case 4: chosen = m_cancel; break;
    // Any other number, such as 0, picks Yes where it is shown and OK otherwise.
    default: chosen = yesNo ? m_yes : m_ok; break;
    }
    // Leaves exactly one default button; it also gets the focus, so Enter and Space both press it.
    for (QPushButton* button : m_buttons)
        button->setDefault(button == chosen);
    if (chosen)
        chosen->setFocus();
    // Without a Cancel button the title bar offers no close button either, so the user has to pick
    // an answer.
    if (m_cancel->isHidden())
        setWindowFlag(Qt::WindowCloseButtonHint, false);
}

// Cancel is tested first, so a Yes/No/Cancel question ends with Cancel and not with No. done()
// makes the answer the result of exec().
void TQuestionDlgForm::reject()
{
    // Escape answers Cancel where there is one, OK on a plain OK question and No on a Yes/No
    // question: every question can be left with the answer that goes no further.
    if (!m_cancel->isHidden())
        done(kMrCancel);
    else if (m_buttonsKind == TZOLQuestionButtons::Ok)
        done(kMrOk);
    else if (!m_no->isHidden())
        done(kMrNo);
}

#include "moc_MsgDlgForms.cpp"
