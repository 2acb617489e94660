/*
 * Shows a document's text in a read-only browser control and answers the requests sent to it as
 * platform messages. A message passes through WndProc to HandleNotification, which sets the text,
 * reports whether there is any, or prints it; what it does not take goes on to the base class.
 * SetText fills the control and lays links over the addresses that DetectLinks finds, and a click
 * on one ends in OpenLink. Both constructors share Build, and RegisterInfoMonitor supplies the
 * function that picks between them.
 */
#include "shell/InfoMonitor.h"

#include "framework/ProtoRoot.h"
#include "framework/SeRoot.h"
#include "dc/InfoDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "platform/Launcher.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Web, mail and file addresses: a scheme or "www.", then everything up to a blank or a quote. A
// closing full stop, comma or bracket ends the sentence, not the address.
const QRegularExpression& AddressPattern()
{
    // The long run of characters is greedy and takes closing punctuation with it, then gives back
    // one character at a time until the last one is allowed by the second class. Punctuation
    // inside an address therefore stays. The pattern is static, so it is built once.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:(?:https?|ftp|file)://|mailto:|www\.)[^\s<>"']*[^\s<>"'.,;:!?)\]])"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
} // namespace

TInfoMonitor::TInfoMonitor(QWidget* owner, TProtoGroup* document) : TProtoMonitor(owner, QStringLiteral("InfoMonitor"))
{
    Build(document);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setWindowState(Qt::WindowMaximized);
}

TInfoMonitor::TInfoMonitor(QWidget* owner, TProtoGroup* document, QWidget* host)
    : TProtoMonitor(owner, nullptr, QStringLiteral("InfoMonitor"), host)
{
    Build(document);
}

// Creates the text control and the menu before SetGroup attaches the document, because the message
// handlers use m_text without testing it for null.
void TInfoMonitor::Build(TProtoGroup* document)
{
    setObjectName(QStringLiteral("InfoMonitor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("InfoText"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setReadOnly(true);
    // Left on, the browser would load a clicked address into itself and replace the text. The
    // anchorClicked signal comes either way and leads to OpenLink.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_text);
    connect(m_text, &QTextBrowser::anchorClicked, this, &TInfoMonitor::OpenLink);
    // The context menu event of a scrolling control arrives at its viewport, so the filter has to
    // sit there and not on the control itself.
    m_text->viewport()->installEventFilter(this);
    setFocusProxy(m_text);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu"));
    m_printMenu = m_menu->addAction(QStringLiteral("&Print"));
    m_printMenu->setObjectName(QStringLiteral("PrintMenu"));
    connect(m_printMenu, &QAction::triggered, this, &TInfoMonitor::PrintText);
    m_menu->addSeparator();
    m_copyMenu = m_menu->addAction(QStringLiteral("&Copy"));
    m_copyMenu->setObjectName(QStringLiteral("CopyMenu"));
    m_copyMenu->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    m_copyMenu->setEnabled(false);
    connect(m_copyMenu, &QAction::triggered, m_text, &QTextBrowser::copy);
    m_selectAllMenu = m_menu->addAction(QStringLiteral("&Mark all"));
    m_selectAllMenu->setObjectName(QStringLiteral("SelectAllMenu"));
    m_selectAllMenu->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    connect(m_selectAllMenu, &QAction::triggered, this, [this] {
        m_text->setFocus();
        m_text->selectAll();
    });

    SetGroup(document);
    if (TProtoInfoDocument* info = Document())
        setWindowTitle(info->Name());
}

TProtoInfoDocument* TInfoMonitor::Document() const
{
    // Null when there is no group or the group is of another kind; callers test for it.
    return dynamic_cast<TProtoInfoDocument*>(Group());
}

QList<TInfoMonitor::TTextLink> TInfoMonitor::DetectLinks(const QString& text)
{
    QList<TTextLink> links;
    QRegularExpressionMatchIterator matches = AddressPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString address = match.captured();
        const bool bare = address.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
        // Start and Length describe the address as it stands in the text. Only the target gets the
        // scheme, so for a bare address it is seven characters longer than the marked range.
        links << TTextLink{match.capturedStart(), match.capturedLength(),
                           bare ? QStringLiteral("http://") + address : address};
    }
    return links;
}

void TInfoMonitor::SetText(const QString& text)
{
    m_text->clear();
    if (text.isEmpty())
        return;
    // The text stays plain; only the addresses found in it become links.
    m_text->setPlainText(text);
    for (const TTextLink& link : DetectLinks(text)) {
        QTextCursor cursor(m_text->document());
        cursor.setPosition(int(link.Start));
        // KeepAnchor turns the move into a selection from the start of the address to its end, and
        // the format below applies to that selection.
        cursor.setPosition(int(link.Start + link.Length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(link.Target);
        format.setFontUnderline(true);
        format.setForeground(m_text->palette().link());
        // Merging changes only the anchor, underline and colour set here and keeps the rest of the
        // character format.
        cursor.mergeCharFormat(format);
    }
}

void TInfoMonitor::PrintText()
{
    // Print belongs to the derived class, so a document that is not a TInfoDocument prints
    // nothing.
    if (auto* info = dynamic_cast<TInfoDocument*>(Document()))
        info->Print(m_text->toPlainText());
}

void TInfoMonitor::OpenLink(const QUrl& url)
{
    // Only web and mail addresses leave the program; the launcher refuses and logs the rest.
    vn::Launcher::OpenWebAddress(url.toString());
}

void TInfoMonitor::ShowContextMenu(const QPoint& globalPosition)
{
    // Nothing else updates this entry when the selection changes, so it is set at each opening.
    // The popup call returns at once, without waiting for a choice.
    m_copyMenu->setEnabled(m_text->textCursor().hasSelection());
    m_menu->popup(globalPosition);
}

bool TInfoMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text->viewport() && event->type() == QEvent::ContextMenu) {
        ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Swallowing the event keeps the browser's own context menu from opening as well.
        return true;
    }
    return TProtoMonitor::eventFilter(watched, event);
}

void TInfoMonitor::focusInEvent(QFocusEvent* event)
{
    TProtoMonitor::focusInEvent(event);
    m_text->setFocus();
}

bool TInfoMonitor::HandleNotification(TMessage& message)
{
    // LParam is a pointer to the request record, but only under this message number, so the number
    // is tested before the cast.
    if (message.Msg != kPlatformRequestMessage || !message.LParam)
        return false;
    const auto& record = *reinterpret_cast<const TRequestRecord*>(message.LParam);
    if (!MatchesTarget(record, kRequestKindText))
        return false;
    // A record without a group counts as addressed to this document. The has-text and print
    // requests depend on this; the set-text request does not consult it.
    const bool ownDocument = !record.Group || record.Group == Group();
    switch (CommandId(message)) {
    case kInfoSetText:
        SetText(record.Text ? *record.Text : QString());
        // The flag is taken from the control after the change, so a missing or empty text reports
        // false.
        if (TProtoInfoDocument* info = Document())
            info->SetHasText(!m_text->document()->isEmpty());
        message.Result = 1;
        return true;
    case kInfoHasText:
        if (!ownDocument)
            return false;
        message.Result = m_text->document()->isEmpty() ? 0 : 1;
        return true;
    case kInfoPrint:
        if (!ownDocument)
            return false;
        PrintText();
        message.Result = 1;
        return true;
    default:
        return false;
    }
}

void TInfoMonitor::WndProc(TMessage& message)
{
    if (HandleNotification(message))
        return;
    // The copy command is taken only while the text has the focus; otherwise the base class gets
    // it.
    if (message.Msg == kWmCommand && CommandId(message) == kCommandEditCopy && m_text->hasFocus()) {
        m_text->copy();
        return;
    }
    TProtoMonitor::WndProc(message);
}

int TInfoMonitor::Exec(QWidget*)
{
    // The window manager runs the modal loop; the monitor only blocks the other windows.
    setWindowModality(Qt::ApplicationModal);
    // Modality has to be set before the window is shown, as Qt ignores a change on a visible
    // window until it is shown again. The call returns 0 straight away, so a caller cannot wait
    // here for the window to close.
    show();
    return 0;
}

void RegisterInfoMonitor()
{
    RegisterMonitorClass(kDocTypeInfoDocument, {[](TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
                                                    -> TProtoMonitor* {
        // A host means a docked monitor; without one the window stands alone and opens maximised.
        if (host)
            return new TInfoMonitor(owner, document, host);
        return new TInfoMonitor(owner, document);
    }});
}

#include "moc_InfoMonitor.cpp"
