/*
 * Builds and runs the dialog for serious errors, with its hidden details, its printing and its way
 * out of the program. ShowSeriousErrorForm stores the text and runs the form; showEvent then
 * splits the text into the memo, and PrintLines reads it back from there. The details are
 * therefore filled in only once the form has been shown. The printer choice, the program's end and
 * the date go through replaceable callbacks. The form's height doubles as the record of whether
 * the details are open.
 */
#include "System/Base/ui/DCErrorMessageForm.h"

#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ui/ScreenCursor.h"
#include "System/Base/ui/UiElem.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

constexpr int kErrorFormWidth = 418;

// Reduces both captions of the details button to the bare word: "Details >>" and "<< Details" each
// give "Details".
QString WithoutArrows(QString caption)
{
    caption.remove(u'<');
    caption.remove(u'>');
    return caption.trimmed();
}

} // namespace

TDCErrorMessageForm::TDCErrorMessageForm(QWidget* owner)
    : TUiDlgForm(owner), m_label1(new QLabel(this)), m_label2(new QLabel(this)),
      m_quitButton(new QPushButton(QStringLiteral("&Quit"), this)),
      m_closeButton(new QPushButton(QStringLiteral("&Ignore"), this)),
      m_infoButton(new QPushButton(QStringLiteral("Details >>"), this)), m_memo(new QPlainTextEdit(this)),
      m_printButton(new QPushButton(QStringLiteral("&Print"), this))
{
    setObjectName(QStringLiteral("DCErrorMessageForm"));
    setWindowTitle(QStringLiteral("Serious error"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 8));

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setWordWrap(true);
    m_label1->setText(QStringLiteral("A serious error has occured in DC-part of the application.\n"
                                     "You should restart the application without saving any changes.\n"
                                     "If you choose to save use \"Save as\" and select a new filename."));
    m_label1->setGeometry(8, 8, kErrorFormWidth - 16, 56);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setWordWrap(true);
    m_label2->setText(QStringLiteral("Contact techsupport with an description on how the error occured. "
                                     "Please print the detailed information."));
    m_label2->setGeometry(8, 72, kErrorFormWidth - 16, 40);

    m_quitButton->setObjectName(QStringLiteral("QuitButton"));
    m_quitButton->setDefault(true);
    m_quitButton->setGeometry(kErrorFormWidth - 248, 136, 75, 25);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setGeometry(kErrorFormWidth - 165, 136, 75, 25);
    m_infoButton->setObjectName(QStringLiteral("InfoButton"));
    m_infoButton->setGeometry(kErrorFormWidth - 82, 136, 75, 25);

    // Below the collapsed form: Details makes them visible.
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo starts at 176, below the collapsed height of 173, and the print button ends at 309,
    // inside the expanded height of 316. Moving either means checking both heights.
    m_memo->setGeometry(8, 176, kErrorFormWidth - 16, 100);
    m_printButton->setObjectName(QStringLiteral("PrintButton"));
    m_printButton->setGeometry(8, 284, 75, 25);

    setTabOrder(m_quitButton, m_closeButton);
    setTabOrder(m_closeButton, m_infoButton);
    setTabOrder(m_infoButton, m_memo);
    setTabOrder(m_memo, m_printButton);

    connect(m_quitButton, &QPushButton::clicked, this, [this] { QuitButtonClick(); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_infoButton, &QPushButton::clicked, this, [this] { InfoButtonClick(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });

    // The defaults are set here, so a caller can replace them any time after construction. The
    // dialog is a child of this form and capturing this is sound as long as the form exists.
    ChoosePrinter = [this](QPrinter& printer) { return QPrintDialog(&printer, this).exec() == QDialog::Accepted; };
    TerminateApplication = [] { QCoreApplication::exit(0); };
    Today = [] { return QDate::currentDate(); };

    // InfoButtonClick compares the height with the two constants, so the form has to start at
    // exactly one of them.
    setFixedSize(kErrorFormWidth, kCollapsedHeight);
}

QStringList TDCErrorMessageForm::DetailLines(const QString& text)
{
    // "Error;line a;line b" gives "line a" and "line b". An empty text gives one empty line.
    const qsizetype first = text.indexOf(u';');
    return (first < 0 ? text : text.mid(first + 1)).split(u';');
}

void TDCErrorMessageForm::showEvent(QShowEvent* event)
{
    // Runs at each show, so a text set while the form is open does not appear until it is shown
    // again.
    m_memo->setPlainText(DetailLines(m_errorText).join(u'\n'));
    TUiDlgForm::showEvent(event);
}

void TDCErrorMessageForm::QuitButtonClick()
{
    // Closes the form with its own result before the program is asked to end. The callback is
    // tested first because calling an empty std::function throws.
    done(kQuitResult);
    if (TerminateApplication)
        TerminateApplication();
}

void TDCErrorMessageForm::InfoButtonClick()
{
    if (height() == kCollapsedHeight) {
        // The arrows are stripped before new ones are added, so they do not pile up with repeated
        // clicks.
        m_infoButton->setText(QStringLiteral("<< ") + WithoutArrows(m_infoButton->text()));
        setFixedHeight(kExpandedHeight);
    } else if (height() == kExpandedHeight) {
        m_infoButton->setText(WithoutArrows(m_infoButton->text()) + QStringLiteral(" >>"));
        setFixedHeight(kCollapsedHeight);
    }
}

void TDCErrorMessageForm::PrintButtonClick()
{
    QPrinter printer;
    // Without a callback, or when the choice is cancelled, nothing is printed.
    if (ChoosePrinter && ChoosePrinter(printer))
        PrintDetails(printer);
}

QStringList TDCErrorMessageForm::PrintLines() const
{
    // An emptied callback falls back to the system date.
    const QDate today = Today ? Today() : QDate::currentDate();
    QStringList lines{GetMessageText(10402), QString(), QString(),
                      GetMessageText(10404) + u' ' + today.toString(vn::FormatSettings::Current().ShortDateFormat),
                      GetMessageText(10405) + u' ' + GetZOLGlobal().ShortVersion()};
    const QString memo = m_memo->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is left out altogether.
    if (!memo.isEmpty())
        lines += memo.split(u'\n');
    return lines;
}

void TDCErrorMessageForm::PrintDetails(QPrinter& printer)
{
    // The printer is used as a text device: one line after the other, a new page when one is
    // full, with the memo's font.
    QPainter painter;
    if (!painter.begin(&printer))
        throw EInOutError(QStringLiteral("TDCErrorMessageForm.PrintButtonClick: the printer could not be opened"));
    // Tying the font to the printer makes the metrics below count in printer pixels instead of
    // screen pixels.
    painter.setFont(QFont(m_memo->font(), &printer));
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Starts at 0,0 because the painter's origin is the corner of the printable area, not of the
    // sheet; only the size of the page rectangle is used.
    const QRect area(0, 0, page.width(), page.height());
    int y = area.top();
    for (const QString& line : PrintLines()) {
        // The second condition keeps a line higher than the page from causing an empty page before
        // it. With a line height of 18, a spacing of 20 and a page height of 100, five lines fit:
        // the one at 80 ends at 98, within the bottom of 99.
        if (y + metrics.height() > area.bottom() && y > area.top()) {
            if (!printer.newPage())
                throw EInOutError(QStringLiteral("TDCErrorMessageForm.PrintButtonClick: the printer failed"));
            y = area.top();
        }
        // drawText takes the baseline here, so the ascent is added to the top of the line. A line
        // wider than the page is not wrapped.
        painter.drawText(area.left(), y + metrics.ascent(), line);
        y += metrics.lineSpacing();
    }
    // Ending the painter completes the print job, so a failure at this point is reported like one
    // at a page change.
    if (!painter.end())
        throw EInOutError(QStringLiteral("TDCErrorMessageForm.PrintButtonClick: the printer failed"));
}

void ShowSeriousErrorForm(const QString& text)
{
    TDCErrorMessageForm form(MainFormWidget());
    // Has to come before exec, which shows the form and so copies the text into the memo. The
    // modal result is not passed on to the caller.
    form.SetErrorText(text);
    form.exec();
}

void RegisterHandCursors()
{
    SetRegisteredCursor(1, Qt::PointingHandCursor);
    SetRegisteredCursor(2, Qt::OpenHandCursor);
    SetRegisteredCursor(3, Qt::ClosedHandCursor);
}

#include "moc_DCErrorMessageForm.cpp"
