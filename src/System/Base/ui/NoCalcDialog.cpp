/*
 * Runs a calculator window whose buttons and typed keys end in the same key methods. A mouse click
 * reaches RunKey at once, while a typed or pasted key first waits in m_keyQueue and shows its
 * button pressed until FinishKeyFlash lets it act. The key methods edit the text in m_entry, and
 * OperatorKey turns that text into a number and folds it into m_accumulator using the operator
 * pressed before. m_showTotal decides which of the two is displayed, copied or transferred, so it
 * has to change together with m_entry. The toolbar must be built before the keypad, and both
 * before the keys are connected, because each step reads what the previous one made.
 */
#include "System/Base/ui/NoCalcDialog.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/TypedNumberText.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/CalculationView.h"
#include "System/Base/ui/UIHelpMethods.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace {

// Milliseconds a typed key stays pressed before it acts; pasted keys use the shorter time below.
constexpr int kNormalFlashTime = 100;
constexpr int kPasteFlashTime = 50;
// Width the window gains when the tape is shown, its margins included.
constexpr int kTapeWidth = 214;
// Keypad layout: a 16-pixel border, keys of 36 x 26 on a grid of 40 x 30.
constexpr int kBorder = 16;
constexpr int kKeyWidth = 36;
constexpr int kKeyHeight = 26;
constexpr int kGridX = 40;
constexpr int kGridY = 30;
constexpr int kDisplayHeight = 28;
constexpr int kKeysTop = kBorder + kDisplayHeight + 8;
constexpr int kWideKeyWidth = 64;
// 16 + 4 * 40 + 64 + 16 = 256: four grid columns, then the wide column.
constexpr int kKeypadWidth = kBorder + 4 * kGridX + kWideKeyWidth + kBorder;
// 52 + 5 * 30 + 4 + 16 = 222; the extra 4 is the gap that sets the bottom row of keys apart.
constexpr int kKeypadHeight = kKeysTop + 5 * kGridY + 4 + kBorder;
// Most characters an entry holds: 15, a leading "-" included; and fraction digits.
constexpr int kMaxEntryLength = 15;
constexpr int kMaxFractionDigits = 4;

QChar EntryDecimalSeparator()
{
    return vn::FormatSettings::Current().DecimalSeparator;
}

// The calculator's own message: what was typed or pasted reads as no figure.
constexpr int kMsgUnreadableFigure = 10875;

// The text tells the user that the earlier figure still stands, so call this before changing any
// calculator state, and return afterwards.
void SayUnreadable(const QString& text)
{
    ShowMsg(TZOLMessageKind::Warning, kMsgUnreadableFigure,
            QStringLiteral("«%1» er ikke et tall kalkulatoren kan lese.").arg(text.trimmed()),
            QStringLiteral("Kalkulatoren leser tall slik beløpsfeltene gjør: komma er desimaltegn, og mellomrom "
                           "eller punktum skiller tusener i grupper på tre (12.500 er tolv tusen fem hundre). Ett "
                           "punktum som ikke står foran nøyaktig tre sifre, eller som står etter en enkelt 0, er "
                           "desimaltegn (0.880 er 0,88). Tallet som stod der før, står."));
}

bool HasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The figure of an entry in the plain form ("-12500.5"): "0" where it holds no digit yet (empty
// after Clear or Back, or a lone "-"); false where its keys read as no figure.
bool EntryPlainText(const QString& entry, QString& plain)
{
    if (!HasDigit(entry)) {
        plain = QStringLiteral("0");
        return true;
    }
    return ReadTypedNumberText(entry, plain);
}

} // namespace

TNoCalcDialog::TNoCalcDialog(QWidget* owner) : QDialog(owner), m_keyFlashTime(kNormalFlashTime)
{
    // The window keeps the keyboard focus itself, since its buttons and tape refuse it; that is
    // how typed keys arrive in keyPressEvent.
    setObjectName(QStringLiteral("NoCalcDialog"));
    setWindowTitle(QStringLiteral("Kalkulator"));
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    setFocusPolicy(Qt::StrongFocus);
    m_flashTimer = new QTimer(this);
    // One shot per key: StartKeyFlash starts the timer again for each key in the queue.
    m_flashTimer->setSingleShot(true);
    connect(m_flashTimer, &QTimer::timeout, this, &TNoCalcDialog::FinishKeyFlash);
    BuildActions();
    BuildKeypad();
    m_tape = new TCalculationView(this);
    m_tape->setFocusPolicy(Qt::NoFocus);
    // Starts 8 pixels right of the keypad and is 214 - 8 - 16 = 190 wide, which leaves a 16-pixel
    // margin in the expanded window.
    m_tape->setGeometry(kKeypadWidth + 8, m_keypad->y() + kBorder, kTapeWidth - 8 - kBorder,
                        kKeypadHeight - 2 * kBorder);
    m_tape->hide();
    ConnectKeys();
    // ExpandCollapseTape takes a window exactly as wide as the keypad to mean that the tape is
    // hidden, so the two widths must start equal.
    setFixedSize(kKeypadWidth, m_keypad->y() + kKeypadHeight);
    TUIHelpMethods::CenterWindowOver(this, owner ? owner->window() : nullptr);
    ShowEntry();
}

TNoCalcDialog::~TNoCalcDialog() = default;

void TNoCalcDialog::BuildActions()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setFocusPolicy(Qt::NoFocus);
    const auto add = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                            const QIcon& icon) {
        auto* action = new QAction(icon, caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(caption);
        action->setShortcut(shortcut);
        // The shortcut works wherever the focus is inside this window.
        action->setShortcutContext(Qt::WindowShortcut);
        m_toolBar->addAction(action);
        return action;
    };
    m_copyAction = add("CopyAction", QStringLiteral("Kopier"), QKeySequence(Qt::CTRL | Qt::Key_C),
                       QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_pasteAction = add("PasteAction", QStringLiteral("Lim inn"), QKeySequence(Qt::CTRL | Qt::Key_V),
                        QIcon::fromTheme(QStringLiteral("edit-paste")));
    m_expandCollapseAction = add("ExpandCollapseAction", QStringLiteral("Vis/skjul tape"),
                                 QKeySequence(Qt::CTRL | Qt::Key_T), style()->standardIcon(QStyle::SP_ArrowRight));
    // The toolbar creates its buttons as actions are added, so this loop has to come after the
    // last add.
    for (QWidget* button : m_toolBar->findChildren<QWidget*>())
        button->setFocusPolicy(Qt::NoFocus);
    // The height is fixed here because BuildKeypad places the keypad directly below it.
    m_toolBar->setGeometry(0, 0, kKeypadWidth, m_toolBar->sizeHint().height());
}

// Columns and rows count from 0 on the key grid. Column 4 is the wide column and ignores the
// columns argument; elsewhere a key spanning 3 columns is 40 * 2 + 36 = 116 wide, gaps included.
QPushButton* TNoCalcDialog::AddButton(const QString& name, const QString& caption, int column, int row, int columns)
{
    auto* button = new QPushButton(caption, m_keypad);
    button->setObjectName(name);
    // Keys never take the focus: every typed key reaches the calculator.
    button->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise; this keeps any key from
    // becoming the dialog's default button.
    button->setAutoDefault(false);
    const int width = columns == 1 ? kKeyWidth : kGridX * (columns - 1) + kKeyWidth;
    button->setGeometry(kBorder + column * kGridX, kKeysTop + row * kGridY, column == 4 ? kWideKeyWidth : width,
                        kKeyHeight);
    // The name is the key by which Button finds it later, so names must be unique and match the
    // strings used in ConnectKeys and ButtonForCharacter.
    m_buttons.insert(name, button);
    return button;
}

void TNoCalcDialog::BuildKeypad()
{
    m_keypad = new QWidget(this);
    m_keypad->setObjectName(QStringLiteral("CalculatorPanel"));
    m_keypad->setGeometry(0, m_toolBar->height(), kKeypadWidth, kKeypadHeight);
    m_display = new QLabel(m_keypad);
    m_display->setObjectName(QStringLiteral("DisplayPanel"));
    m_display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 12));
    m_display->setGeometry(kBorder, kBorder, kKeypadWidth - 2 * kBorder, kDisplayHeight);
    static const char* const kDigitRows[] = {"789", "456", "123"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QChar digit = QLatin1Char(kDigitRows[row][column]);
            AddButton(QStringLiteral("Button") + digit, digit, column, row);
        }
    }
    AddButton(QStringLiteral("Button0"), QStringLiteral("0"), 0, 3);
    AddButton(QStringLiteral("DecimalButton"), EntryDecimalSeparator(), 1, 3);
    AddButton(QStringLiteral("PercentButton"), QStringLiteral("%"), 2, 3);
    AddButton(QStringLiteral("DivideButton"), QStringLiteral("/"), 3, 0);
    AddButton(QStringLiteral("MultiplyButton"), QStringLiteral("x"), 3, 1);
    AddButton(QStringLiteral("MinusButton"), QStringLiteral("-"), 3, 2);
    AddButton(QStringLiteral("PlusButton"), QStringLiteral("+"), 3, 3);
    AddButton(QStringLiteral("ClearButton"), QStringLiteral("&C"), 4, 0)->setToolTip(QStringLiteral("Slett (Del)"));
    AddButton(QStringLiteral("BackButton"), QStringLiteral("&Tilbake"), 4, 1)
        ->setToolTip(QStringLiteral("Slett siffer (Backspace)"));
    AddButton(QStringLiteral("ChangeSignButton"), QStringLiteral("+/-"), 4, 2);
    AddButton(QStringLiteral("EqualButton"), QStringLiteral("="), 4, 3);
    AddButton(QStringLiteral("TransferButton"), QStringLiteral("&Overfør"), 0, 4, 3)
        ->setToolTip(QStringLiteral("Overfør resultatet"));
    AddButton(QStringLiteral("CloseButton"), QStringLiteral("&Lukk"), 3, 4, 2)->setToolTip(QStringLiteral("Lukk kalkulatoren"));
    // Replaces the geometry from AddButton, which cannot span into the wide column: x = 136 and
    // width 104 end at 240, level with the right edge of the keys above.
    Button(QStringLiteral("CloseButton"))->setGeometry(kBorder + 3 * kGridX, kKeysTop + 4 * kGridY + 4,
                                                       kGridX + kWideKeyWidth, kKeyHeight);
    Button(QStringLiteral("TransferButton"))->move(kBorder, kKeysTop + 4 * kGridY + 4);
    for (char digit = '0'; digit <= '9'; ++digit) {
        QPalette palette = Button(QStringLiteral("Button") + QLatin1Char(digit))->palette();
        palette.setColor(QPalette::ButtonText, Qt::blue);
        Button(QStringLiteral("Button") + QLatin1Char(digit))->setPalette(palette);
    }
}

// Needs every button to exist already, since the names are looked up here and not at the time of
// the click.
void TNoCalcDialog::ConnectKeys()
{
    const auto onClick = [this](const QString& name, std::function<void()> work) {
        connect(Button(name), &QPushButton::clicked, this, [this, work] { RunKey(work); });
    };
    for (char digit = '0'; digit <= '9'; ++digit)
        onClick(QStringLiteral("Button") + QLatin1Char(digit), [this, digit] { DigitKey(QLatin1Char(digit)); });
    onClick(QStringLiteral("DecimalButton"), [this] { DecimalKey(); });
    onClick(QStringLiteral("EqualButton"), [this] { OperatorKey(coEqual); });
    onClick(QStringLiteral("PlusButton"), [this] { OperatorKey(coPlus); });
    onClick(QStringLiteral("MinusButton"), [this] { OperatorKey(coMinus); });
    onClick(QStringLiteral("MultiplyButton"), [this] { OperatorKey(coMultiply); });
    onClick(QStringLiteral("DivideButton"), [this] { OperatorKey(coDivide); });
    onClick(QStringLiteral("PercentButton"), [this] { OperatorKey(coPercent); });
    onClick(QStringLiteral("ChangeSignButton"), [this] { ChangeSignKey(); });
    onClick(QStringLiteral("BackButton"), [this] { BackKey(); });
    onClick(QStringLiteral("ClearButton"), [this] { ClearKey(); });
    // Close bypasses the queue: keys still waiting do not matter, because ShowCalculator hands
    // back nothing from a rejected dialog.
    connect(Button(QStringLiteral("CloseButton")), &QPushButton::clicked, this, &QDialog::reject);
    connect(Button(QStringLiteral("TransferButton")), &QPushButton::clicked, this, [this] {
        // Keys typed just before count; an entry that reads as no figure is not handed back.
        while (KeyFlashPending())
            FinishKeyFlash();
        QString plain;
        // A shown total is already a number; only a typed entry can fail to read as one.
        if (!m_showTotal && !EntryPlainText(m_entry, plain)) {
            SayUnreadable(m_entry);
            return;
        }
        accept();
    });
    connect(m_copyAction, &QAction::triggered, this, [this] { RunKey([this] { CopyResult(); }); });
    connect(m_pasteAction, &QAction::triggered, this, [this] { RunKey([this] { PasteNumber(); }); });
    connect(m_expandCollapseAction, &QAction::triggered, this, &TNoCalcDialog::ExpandCollapseTape);
}

// Gives nullptr for an unknown name.
QPushButton* TNoCalcDialog::Button(const QString& name) const
{
    return m_buttons.value(name);
}

void TNoCalcDialog::RunKey(const std::function<void()>& work)
{
    // Nothing may leave a Qt event handler: the error is shown as the application shows errors.
    try {
        work();
    } catch (const Exception& e) {
        ShowMsg(TZOLMessageKind::Error, 0, e.Message());
    } catch (const std::exception& e) {
        ShowMsg(TZOLMessageKind::Error, 0, QString::fromUtf8(e.what()));
    }
    // Runs after success and after a reported error alike. OperatorKey and ChangeSignKey rely on
    // it, as they do not update the display themselves.
    RefreshDisplay();
}

// ---- keys ----

void TNoCalcDialog::DigitKey(QChar digit)
{
    // A 0 typed before any other digit is not stored, so 0, 0, 7 leaves "7" and not "007". The
    // display shows "0" for an empty entry anyway.
    const bool bare = m_entry.isEmpty() || m_entry == u"-";
    if (digit != u'0' || !bare) {
        const qsizetype separator = m_entry.indexOf(EntryDecimalSeparator());
        const qsizetype points = m_entry.count(u'.');
        const qsizetype afterPoint = m_entry.size() - m_entry.lastIndexOf(u'.') - 1;
        // A lone point before four digits is the decimal mark; between thousands each group holds three.
        const bool full = m_decimalTyped ? m_entry.size() - separator - 1 >= kMaxFractionDigits
                          : points == 0  ? m_entry.size() >= kMaxEntryLength
                                         : EntryDigits() + (m_entry.startsWith(u'-') ? 1 : 0) >= kMaxEntryLength
                                              || afterPoint >= (points == 1 ? kMaxFractionDigits : 3);
        if (full) {
            TUIHelpMethods::Beep();
            return;
        }
        m_entry += digit;
    }
    // Switches the display from the total to the entry, so the first digit after an operator
    // starts a new figure.
    ShowEntry();
}

void TNoCalcDialog::DecimalKey()
{
    // A second press of the decimal key changes nothing and does not beep.
    if (!m_decimalTyped) {
        // After points the decimal comma ends groups of three ("1.234,5"); after another it reads as no figure.
        if (m_entry.contains(u'.') && (m_entry.endsWith(u'.') || !PointsGroupThousands())) {
            TUIHelpMethods::Beep();
            return;
        }
        m_decimalTyped = true;
        // A figure starting with the separator gets its zero: "," becomes "0," and "-," becomes
        // "-0,".
        if (m_entry.isEmpty() || m_entry == u"-")
            m_entry += u'0';
        m_entry += EntryDecimalSeparator();
    }
    ShowEntry();
}

void TNoCalcDialog::PointKey()
{
    // Here a point can only be the decimal mark, so the ordinary decimal key handles it.
    if (EntryDecimalSeparator() == u'.') {
        DecimalKey();
        return;
    }
    // Kept as typed and read with the figure: "12.500" is twelve thousand five hundred, "0.88" and
    // "12.5" their decimals. A point no figure could follow is refused as an extra digit is.
    if (m_decimalTyped || m_entry.endsWith(u'.') || (m_entry.contains(u'.') && !PointsGroupThousands())) {
        TUIHelpMethods::Beep();
        return;
    }
    if (m_entry.isEmpty() || m_entry == u"-")
        m_entry += u'0';
    m_entry += u'.';
    ShowEntry();
}

void TNoCalcDialog::MinusKey()
{
    // Before any figure (at the start, after Clear) a "-" is the sign of the figure typed after
    // it, as in a field: "-5" is minus five, not 0 - 5 waiting for its "=".
    if (m_entry.isEmpty() && m_pendingOperator == coNone && !m_showTotal) {
        m_entry = QStringLiteral("-");
        ShowEntry();
        return;
    }
    // Right after another operator the entry is empty, so this only replaces the pending operator:
    // 5, +, - leaves 5 waiting to be subtracted from.
    OperatorKey(coMinus);
}

// The code passed in is the operator just pressed; the one applied to the entry is
// m_pendingOperator, from the press before. So 2 + 3 x 4 = goes 2, then 2 + 3 = 5 when x is
// pressed, then 5 * 4 = 20 at "=".
void TNoCalcDialog::OperatorKey(std::uint8_t code)
{
    // Worked out first and kept only when it succeeds: an error leaves total, tape and pending
    // operator as they were.
    long double total = m_accumulator;
    QList<TCalculationView::TRow> rows;
    QString plain;
    if (!EntryPlainText(m_entry, plain)) {
        SayUnreadable(m_entry);
        return;
    }
    // With no entry there is no operand: the total stays and only the pending operator changes,
    // with a result row added for "=".
    if (!m_entry.isEmpty()) {
        const long double x = EntryValue();
        // The percentage is taken of the running total and replaces it, without applying the
        // pending operator: 200 + 10 % gives 200 * 10 / 100 = 20.
        if (code == coPercent) {
            rows.append({coPercent, x});
            total = total * x / 100;
            rows.append({coEqual, total});
        } else {
            switch (m_pendingOperator) {
            case coPlus: total += x; break;
            case coMinus: total -= x; break;
            case coMultiply: total *= x; break;
            case coDivide:
                // Floating-point division would give infinity or NaN and not throw, so zero is
                // tested explicitly; RunKey shows the error.
                if (x == 0)
                    throw EZeroDivide(QStringLiteral("Division by zero"));
                total /= x;
                break;
            case coPercent: break; // a number typed after a percentage is not used
            // Covers the first figure and a figure typed after "=": both start a new calculation,
            // dropping the old total.
            default: total = x; break;
            }
            // The tape pairs each operand with the operator that was applied to it, not with the
            // one just pressed.
            rows.append({m_pendingOperator, x});
        }
    }
    if (code == coEqual)
        rows.append({coEqual, total});
    // Also catches NaN. It must stay ahead of the assignments below, which are the point where the
    // result is kept.
    if (!std::isfinite(total))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    m_accumulator = total;
    for (const TCalculationView::TRow& row : rows)
        m_tape->AddRow(row.Code, row.Value);
    m_pendingOperator = code;
    // From here an empty entry with m_showTotal set means that the total is on display and the
    // next digit begins a new operand.
    m_entry.clear();
    m_decimalTyped = false;
    m_showTotal = true;
}

void TNoCalcDialog::BackKey()
{
    // With a total on display the entry is empty, so Back only switches the display to "0"; the
    // total and the pending operator remain.
    if (!m_entry.isEmpty()) {
        // Removing the separator lets the decimal key work again.
        if (m_entry.endsWith(EntryDecimalSeparator()))
            m_decimalTyped = false;
        m_entry.chop(1);
        // "0,5" goes back through "0," to an empty entry, not "0", so that the next digit does not
        // follow a stray zero.
        if (m_entry == QLatin1String("0"))
            m_entry.clear();
    }
    ShowEntry();
}

void TNoCalcDialog::ChangeSignKey()
{
    // Negates the total itself, leaving the pending operator and the tape alone. On an empty entry
    // the last branch gives "-", the sign of the figure typed next.
    if (m_showTotal)
        m_accumulator = -m_accumulator;
    else if (m_entry.startsWith(u'-'))
        m_entry.remove(0, 1);
    else
        m_entry.prepend(u'-');
}

void TNoCalcDialog::ClearKey()
{
    m_accumulator = 0;
    m_entry.clear();
    m_pendingOperator = coNone;
    m_decimalTyped = false;
    m_tape->Clear();
    ShowEntry();
}

void TNoCalcDialog::CopyResult()
{
    // The entry is copied as typed, without the thousand separators DisplayText may add.
    QApplication::clipboard()->setText(m_showTotal ? FloatToStr(double(m_accumulator)) : m_entry);
}

void TNoCalcDialog::PasteNumber()
{
    const QString text = QApplication::clipboard()->text();
    double value = 0;
    // Nothing pasted changes nothing; what reads as no figure is said, and the display stays.
    if (text.trimmed().isEmpty())
        return;
    if (!ReadTypedNumber(text, value)) {
        SayUnreadable(text);
        return;
    }
    // The keys of the figure read, not the characters pasted: "12.500" is twelve thousand five
    // hundred, as in an amount field, and its point no decimal key. A figure beyond the keys'
    // fifteen digits (written with an exponent) is not pasted.
    const QString figure = FloatToStr(std::fabs(value));
    if (figure.contains(u'E'))
        return;
    // Keys typed before the paste must act first; left in the queue they would run after ClearKey
    // and mix with the pasted digits.
    while (KeyFlashPending())
        FinishKeyFlash();
    // Set only after the queue is empty, because finishing an earlier paste puts the normal time
    // back.
    m_keyFlashTime = kPasteFlashTime;
    m_pasting = true;
    // A paste starts over: the total, the pending operator and the tape go as well as the entry.
    ClearKey();
    for (QChar character : figure) {
        if (QAbstractButton* button = ButtonForCharacter(character))
            PressKey(button);
    }
    if (value < 0)
        PressKey(Button(QStringLiteral("ChangeSignButton")));
    // Only when no key was queued; otherwise FinishKeyFlash ends the paste with the last key.
    if (!KeyFlashPending()) {
        m_pasting = false;
        m_keyFlashTime = kNormalFlashTime;
    }
}

void TNoCalcDialog::ExpandCollapseTape()
{
    // The window width is the only record of the tape's state: 256 is collapsed, 256 + 214 = 470
    // expanded.
    const bool show = width() == m_keypad->width();
    setFixedSize(width() + (show ? kTapeWidth : -kTapeWidth), height());
    m_toolBar->resize(width(), m_toolBar->height());
    m_tape->setVisible(show);
    m_expandCollapseAction->setIcon(style()->standardIcon(show ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
}

// ---- display and values ----

long double TNoCalcDialog::EntryValue() const
{
    // The figure the entry reads as, exactly in extended precision (all fifteen digits); an entry
    // that reads as no figure counts as 0.
    QString plain;
    if (!EntryPlainText(m_entry, plain))
        return 0;
    const bool negative = plain.startsWith(u'-');
    const bool signed_ = negative || plain.startsWith(u'+');
    // All digits are gathered as one whole number and divided once at the end, which avoids a
    // rounding at every fraction digit. "-12500.5" gives 125005 with one fraction digit, so 125005
    // / 10 = 12500.5, then negated.
    long double digits = 0;
    // -1 means no point met yet; a second point falls through to the return of 0.
    int fractionDigits = -1;
    bool any = false;
    for (qsizetype i = signed_ ? 1 : 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c == u'.' && fractionDigits < 0) {
            fractionDigits = 0;
        } else if (c >= u'0' && c <= u'9') {
            digits = digits * 10 + (c.unicode() - u'0');
            any = true;
            if (fractionDigits >= 0)
                ++fractionDigits;
        } else {
            return 0;
        }
    }
    if (!any)
        return 0;
    const long double value = digits / std::pow(10.0L, std::max(fractionDigits, 0));
    return negative ? -value : value;
}

bool TNoCalcDialog::PointsGroupThousands() const
{
    // "12.500.000": one to three digits, then groups of three.
    const QStringView body = QStringView(m_entry).mid(m_entry.startsWith(u'-') ? 1 : 0);
    // Meant for an entry without a decimal separator, which would count as part of the last group;
    // both callers check m_decimalTyped first. "12.500" passes, while "1234.500", "12.50" and
    // "12." do not.
    const QList<QStringView> groups = body.split(u'.');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups.at(i).size();
        if (i == 0 ? size < 1 || size > 3 : size != 3)
            return false;
    }
    return true;
}

int TNoCalcDialog::EntryDigits() const
{
    return int(std::count_if(m_entry.begin(), m_entry.end(), [](QChar c) { return c.isDigit(); }));
}

void TNoCalcDialog::ShowEntry()
{
    // Only the display changes over; m_accumulator keeps its value for the next operator.
    m_showTotal = false;
    RefreshDisplay();
}

QString TNoCalcDialog::DisplayText() const
{
    if (m_showTotal)
        return FormatCalcNumber(m_accumulator, -1, true);
    if (m_entry.isEmpty())
        return QStringLiteral("0");
    // Points typed are the user's own marks: the entry shows them as typed.
    const bool grouped = m_groupDigits && !m_entry.contains(u'.');
    return (grouped ? InsertThousandSeparators(m_entry) : m_entry).trimmed();
}

void TNoCalcDialog::RefreshDisplay()
{
    m_display->setText(DisplayText());
    // Paints at once, so each result is visible even when several keys are finished in one loop.
    m_display->repaint();
}

double TNoCalcDialog::TransferValue(QString& text) const
{
    double value = 0;
    if (m_showTotal) {
        value = double(m_accumulator);
        text = FormatCalcNumber(m_accumulator, -1, false);
    } else {
        // EntryValue gives 0 for an entry that cannot be read, which agrees with the "0" set as
        // its text below.
        value = double(EntryValue());
        // The figure read, in the plain form; an entry without digits hands back 0.
        if (!EntryPlainText(m_entry, text))
            text = QStringLiteral("0");
        if (text.startsWith(u'+'))
            text.remove(0, 1);
        return value;
    }
    // Only the total needs this, as the plain form of an entry already uses a point.
    text.replace(EntryDecimalSeparator(), u'.');
    return value;
}

// ---- typed keys ----

QAbstractButton* TNoCalcDialog::ButtonForCharacter(QChar character) const
{
    // isDigit also accepts digits of other scripts, and there are buttons only for 0 to 9.
    if (character.isDigit() && character.unicode() < 128)
        return Button(QStringLiteral("Button") + character);
    if (character == u',' || character == u'.' || character == EntryDecimalSeparator())
        return Button(QStringLiteral("DecimalButton"));
    switch (character.unicode()) {
    case u'%': return Button(QStringLiteral("PercentButton"));
    case u'*': return Button(QStringLiteral("MultiplyButton"));
    case u'+': return Button(QStringLiteral("PlusButton"));
    case u'-': return Button(QStringLiteral("MinusButton"));
    case u'/': return Button(QStringLiteral("DivideButton"));
    default: return nullptr;
    }
}

void TNoCalcDialog::keyPressEvent(QKeyEvent* event)
{
    QAbstractButton* button = nullptr;
    switch (event->key()) {
    case Qt::Key_Backspace: button = Button(QStringLiteral("BackButton")); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: button = Button(QStringLiteral("EqualButton")); break;
    case Qt::Key_Delete: button = Button(QStringLiteral("ClearButton")); break;
    default:
        if (event->text().size() == 1) {
            // Which a point or a "-" is, is decided when its turn comes, after the keys before it.
            const QChar character = event->text().at(0);
            if (character == u'.' && EntryDecimalSeparator() != u'.') {
                event->accept();
                // The button is only flashed; PointKey runs in place of its click, since a typed
                // point may also group thousands.
                PressKey(Button(QStringLiteral("DecimalButton")), [this] { PointKey(); });
                return;
            }
            if (character == u'-') {
                event->accept();
                PressKey(Button(QStringLiteral("MinusButton")), [this] { MinusKey(); });
                return;
            }
            button = ButtonForCharacter(character);
        }
        break;
    }
    if (!button) {
        // Keys the calculator does not use keep their QDialog meaning, such as Escape to close.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    PressKey(button);
}

// Keys act strictly in the order they were queued. An active timer means that a key is already
// flashing, and FinishKeyFlash will then start this one in its turn.
void TNoCalcDialog::PressKey(QAbstractButton* button, std::function<void()> work)
{
    m_keyQueue.append({button, std::move(work)});
    if (!m_flashTimer->isActive())
        StartKeyFlash();
}

// The queue must not be empty. The key stays in it while flashing, which is what KeyFlashPending
// reports.
void TNoCalcDialog::StartKeyFlash()
{
    QAbstractButton* button = m_keyQueue.first().Button;
    button->setDown(true);
    button->repaint();
    m_flashTimer->start(m_keyFlashTime);
}

void TNoCalcDialog::FinishKeyFlash()
{
    // Needed when called ahead of the timeout, as Transfer and paste do, or the old timeout would
    // cut short the next key's flash.
    m_flashTimer->stop();
    if (m_keyQueue.isEmpty())
        return;
    // Removed from the queue before it acts, so that it cannot be run a second time from within
    // its own work.
    const TQueuedKey key = m_keyQueue.takeFirst();
    key.Button->setDown(false);
    key.Button->repaint();
    if (key.Work)
        RunKey(key.Work);
    else
        key.Button->click();
    if (!m_keyQueue.isEmpty()) {
        StartKeyFlash();
    } else if (m_pasting) {
        // Keys typed during a paste join the same queue, so the normal flash time returns only
        // once those have acted too.
        m_pasting = false;
        m_keyFlashTime = kNormalFlashTime;
    }
}

// ---- the dialog ----

double ShowCalculator(bool& confirmed, QString& text, bool transferAllowed)
{
    // Made anew for each call, so no total or tape carries over from an earlier use.
    TNoCalcDialog dialog(QApplication::activeWindow());
    dialog.Button(QStringLiteral("TransferButton"))->setEnabled(transferAllowed);
    confirmed = dialog.exec() == QDialog::Accepted;
    // Cleared even when the user cancels, so the caller's earlier text does not pass for a result.
    text.clear();
    if (!confirmed)
        return 0;
    return dialog.TransferValue(text);
}

#include "moc_NoCalcDialog.cpp"
