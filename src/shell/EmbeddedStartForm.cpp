/*
 * Hosts the start page in a scroll area and connects its links, client actions and recent files to
 * the program. The constructor does all the wiring; afterwards the page calls back through the two
 * handlers set there. A link click is turned into a named action of the resource module, while a
 * recent file is opened through the application object.
 */
#include "shell/EmbeddedStartForm.h"

#include "System/Base/DateTimeValue.h"
#include "System/Base/ui/MRUFileList.h"
#include "clientregister/BureauFlags.h"
#include "shell/VnActions.h"
#include "shell/VnApp.h"
#include "shell/VnResourceDataModule.h"

#include <QFileInfo>
#include <QScrollArea>
#include <QVBoxLayout>

TEmbeddedStartForm::TEmbeddedStartForm(TVnResourceDataModule& module, QWidget* parent)
    : QWidget(parent), m_module(module), m_startPage(new TStartPageComponent(this))
{
    setObjectName(QStringLiteral("EmbeddedStartForm"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(14);
    setFont(arial);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_startPage->setObjectName(QStringLiteral("StartPage"));
    // The page's boxes need the frame's least size; on a smaller screen (800 x 600) the page
    // scrolls to them instead of cutting off the boxes at the right.
    m_startPage->setMinimumSize(m_startPage->size());
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("StartPageScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // The page grows with the window, but not below the minimum size set above; from there on the
    // scroll bars take over.
    scroller->setWidgetResizable(true);
    scroller->setWidget(m_startPage);
    column->addWidget(scroller);
    m_startPage->SetOnLinkClick(
        [this](TStartPageFrame*, TStartPageLink link, bool& handled) { StartPageLinkClick(link, handled); });
    m_startPage->Init({TStartPageLink::splNews, TStartPageLink::splWorkProcess, TStartPageLink::splHomepage,
                       TStartPageLink::splSupport, TStartPageLink::splTeamviewer, TStartPageLink::splSkatteetaten});
    QStringList clientActions{QStringLiteral("NewAction")};
    if (IsBureauUsed())
        clientActions << QStringLiteral("BureauFileListAction");
    clientActions << QStringLiteral("OpenAction") << QStringLiteral("FileListAction");
    // The list order is the order in which the actions are added. A name the module does not know
    // is skipped.
    for (const QString& name : clientActions) {
        if (TVnAction* action = module.Action(name))
            m_startPage->AddClientAction(action, 0);
    }
    m_startPage->SetOnOpenFile([this](int index) { StartPageOpenFile(index); });
}

void TEmbeddedStartForm::showEvent(QShowEvent* event)
{
    // The page moves to today's date at each showing, so a program left running overnight does not
    // stay on yesterday.
    QWidget::showEvent(event);
    m_startPage->GoToDate(vn::CurrentDate());
}

void TEmbeddedStartForm::StartPageLinkClick(TStartPageLink link, bool& handled)
{
    const char* name = link == TStartPageLink::splNews          ? "NoHjelpNyheterAction"
                       : link == TStartPageLink::splWorkProcess ? "NoHjelpArbeidsgangAction"
                                                                : nullptr;
    // Other links leave handled as the caller set it.
    if (!name)
        return;
    TVnAction* action = m_module.Action(QLatin1String(name));
    // A missing action counts as not handled, just like one whose Execute returns false.
    handled = action && action->Execute();
}

void TEmbeddedStartForm::StartPageOpenFile(int recentFileIndex)
{
    // The index comes from the page, so it is checked against the list as it is now, which may be
    // shorter or not exist at all.
    if (recentFileIndex < 0 || !MRUFileListExists() || recentFileIndex >= GetMRUFileList().Files().size())
        return;
    const QFileInfo file(GetMRUFileList().Files().at(recentFileIndex));
    TVnApp* app = CurrentVnApp();
    // Opening closes what is open: changes are offered for saving first.
    if (app && app->CloseDocumentQuery())
        app->OpenGroupFile(file.fileName(), file.absolutePath() + u'/', QString());
}

#include "moc_EmbeddedStartForm.cpp"
