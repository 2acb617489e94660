/*
 * Shows a word-processor model's result file in an editor and writes it back. SetModel stores the
 * model, Activate and Reload bring its file into m_document, and Deactivate or a notification
 * saves it through SaveChanges. The flags m_loaded, m_readFailed and m_loading decide whether the
 * text may be written and whether a change counts as a hand edit. A second page edits headers and
 * footers, with the text not on show parked as RTF. The navigator finds a document again by its
 * ids, and the register functions at the end make the view available to the view manager.
 */
#include "wordproc/ui/WpToolView.h"

#include "System/Base/FileUtils.h"
#include "System/Base/MessageService.h"
#include "System/Base/SimpleObjects.h"
#include "System/Base/modelview/ZolEventManager.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/ui/ZolViewManager.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RtfReader.h"
#include "docgen/RtfWriter.h"
#include "docgen/WpSettings.h"
#include "platform/Log.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/older/WpOldRtf.h"
#include "wordproc/ui/WPToolViewCommands.h"
#include "wordproc/ui/WpPagePainter.h"
#include "wordproc/ui/WpRichText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace vn::richtext;

namespace {

constexpr int kWpViewNotAllowedMessage = 1258;
constexpr int kWpViewLockedMessage = 1259;
constexpr int kWpViewLeaveEditMessage = 1260;
constexpr int kWpViewUnlockMessage = 1261;

void WpViewShowMessage(int number)
{
    QString detail;
    QString text;
    GetMessageText(number, {}, -1, detail, text);
    ShowMsg(TZOLMessageKind::Information, number, text, detail);
}

// Any answer other than Yes counts as a refusal, so a dialog closed in another way changes
// nothing.
bool WpViewAskYes(int number)
{
    QString detail;
    QString text;
    GetMessageText(number, {}, -1, detail, text);
    return AskMsg(number, text, TZOLQuestionButtons::YesNo, detail) == TZOLAnswer::Yes;
}

// The editor of a header or footer under its bar: a label and the two first-page buttons.
QWidget* WpViewPartPanel(QWidget* parent, const QString& caption, TWpRichText* editor, QAction* editFirst,
                         QAction* useSpecial)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(caption, panel));
    for (QAction* action : {editFirst, useSpecial}) {
        auto* button = new QToolButton(panel);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(button);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(editor, 1);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return panel;
}

QAction* WpViewCheckAction(QObject* parent, const QString& name, const QString& caption, bool enabled)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setEnabled(enabled);
    return action;
}

} // namespace

TWpToolView::TWpToolView(QWidget* parent)
    : QWidget(parent), m_options(std::make_unique<TWordProcessorViewOptions>()),
      m_document(std::make_unique<TRtfDocument>())
{
    setObjectName(QStringLiteral("WpToolView"));
    setFocusPolicy(Qt::StrongFocus);
    // The painter is built on the object behind m_document, so Reload swaps new content into that
    // object and does not replace it.
    m_painter = std::make_unique<TWpPagePainter>(*m_document);
    // The four actions must exist before BuildHeaderFooterPage, which hands them to its buttons.
    // Editing the first page starts disabled until a special first page is switched on.
    UseSpecialHeaderFirstPageAction = WpViewCheckAction(this, QStringLiteral("UseSpecialHeaderFirstPageAction"),
                                                        QStringLiteral("Use special header for first page"), true);
    UseSpecialFooterFirstPageAction = WpViewCheckAction(this, QStringLiteral("UseSpecialFooterFirstPageAction"),
                                                        QStringLiteral("Use special footer for first page"), true);
    EditFirstPageHeaderAction =
        WpViewCheckAction(this, QStringLiteral("EditFirstPageHeaderAction"), QStringLiteral("Edit first page"), false);
    EditFirstPageFooterAction =
        WpViewCheckAction(this, QStringLiteral("EditFirstPageFooterAction"), QStringLiteral("Edit first page"), false);
    // The triggered signal comes from the user's clicks and not from setChecked, so the handlers
    // can change the check marks themselves without being called again.
    connect(UseSpecialHeaderFirstPageAction, &QAction::triggered, this, [this] { UseSpecialHeaderFirstPageActionExecute(); });
    connect(UseSpecialFooterFirstPageAction, &QAction::triggered, this, [this] { UseSpecialFooterFirstPageActionExecute(); });
    connect(EditFirstPageHeaderAction, &QAction::triggered, this, [this] { EditFirstPageHeaderActionExecute(); });
    connect(EditFirstPageFooterAction, &QAction::triggered, this, [this] { EditFirstPageFooterActionExecute(); });

    PageControl = new QStackedWidget(this);
    BuildEditorPage();
    BuildHeaderFooterPage();
    // The commands take the finished view, so they follow both editor pages and come before the
    // tool bar.
    m_commands = std::make_shared<TWPToolViewCommands>(*this);
    BuildToolBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(WPToolBar);
    layout->addWidget(PageControl, 1);
    BookmarkPopupMenu = new QMenu(this);
    BookmarkPopupMenu->setObjectName(QStringLiteral("BookmarkPopupMenu"));
    GetZOLEventManager().AddListener(ekWordProcessorView, this);
    ShowEditorPage();
}

TWpToolView::~TWpToolView()
{
    // The view leaves the event manager first, so no event reaches it while it is being taken
    // apart. SetModel(nullptr, nullptr) then saves an active document, which still needs the
    // editors, the commands and m_document.
    GetZOLEventManager().RemoveListenerFromAll(this);
    m_listeners.clear();
    SetModel(nullptr, nullptr);
    // The editors go before the document their main editor shows.
    delete PageControl;
    // HeaderFooterPageShown tests this pointer, so it must not keep pointing at the deleted
    // widget.
    PageControl = nullptr;
}

void TWpToolView::BuildEditorPage()
{
    m_editorPage = new QWidget(PageControl);
    ReadOnlyPanel = new QWidget(m_editorPage);
    ReadOnlyPanel->setObjectName(QStringLiteral("ReadOnlyPanel"));
    AllowEditingCheckBox = new QCheckBox(QStringLiteral("Enable document for editing"), ReadOnlyPanel);
    AllowEditingCheckBox->setObjectName(QStringLiteral("AllowEditingCheckBox"));
    AllowEditingCheckBox->setToolTip(QStringLiteral("Enables the chosen document for editing"));
    connect(AllowEditingCheckBox, &QCheckBox::clicked, this, [this] { AllowEditingCheckBoxClick(); });
    auto* panelLayout = new QHBoxLayout(ReadOnlyPanel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(AllowEditingCheckBox);
    panelLayout->addStretch(1);

    MainWPRichText = new TWpRichText(m_editorPage);
    MainWPRichText->setObjectName(QStringLiteral("MainWPRichText"));
    // The editor shows the body that m_document owns and does not own it itself; that is why the
    // destructor deletes the editors early.
    MainWPRichText->setDocument(&m_document->Body());
    MainWPRichText->SetPagePainter(m_painter.get());
    ConnectEditor(MainWPRichText);
    // Only the main editor gets a handler for locked keys and for context clicks, so the header
    // and footer editors keep Qt's own context menu.
    MainWPRichText->OnLockedKey = [this](QKeyEvent* event) { return LockedKey(event); };
    MainWPRichText->OnContextClick = [this](const QPoint& position) { PopupBookmarkMenu(position); };
    connect(MainWPRichText, &QTextEdit::cursorPositionChanged, this, [this] { CaretMoved(); });
    // The signal also fires while a document is being loaded; Idle sorts those cases out with
    // m_loading.
    connect(MainWPRichText, &QTextEdit::textChanged, this, [this] { Idle(); });

    auto* layout = new QVBoxLayout(m_editorPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ReadOnlyPanel);
    layout->addWidget(MainWPRichText, 1);
    PageControl->addWidget(m_editorPage);
}

void TWpToolView::BuildHeaderFooterPage()
{
    m_headerFooterPage = new QWidget(PageControl);
    auto* splitter = new QSplitter(Qt::Vertical, m_headerFooterPage);
    // The editors are created under the splitter and move into their panels when WpViewPartPanel
    // adds them to its layout. They get no page painter and work on documents of their own.
    HeaderWPRichText = new TWpRichText(splitter);
    HeaderWPRichText->setObjectName(QStringLiteral("HeaderWPRichText"));
    FooterWPRichText = new TWpRichText(splitter);
    FooterWPRichText->setObjectName(QStringLiteral("FooterWPRichText"));
    splitter->addWidget(WpViewPartPanel(splitter, QStringLiteral(" Header   "), HeaderWPRichText,
                                        EditFirstPageHeaderAction, UseSpecialHeaderFirstPageAction));
    splitter->addWidget(WpViewPartPanel(splitter, QStringLiteral(" Footer   "), FooterWPRichText,
                                        EditFirstPageFooterAction, UseSpecialFooterFirstPageAction));
    ConnectEditor(HeaderWPRichText);
    ConnectEditor(FooterWPRichText);
    auto* layout = new QVBoxLayout(m_headerFooterPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 0, Qt::AlignTop);
    splitter->setFixedHeight(260);
    PageControl->addWidget(m_headerFooterPage);
}

void TWpToolView::ConnectEditor(TWpRichText* editor)
{
    editor->OnLockedInput = [this] { ShowLockedMessage(); };
    // m_commands is still null when this is connected in the constructor; the handler reads it
    // only when an editor gets the focus. The active editor is kept as 0 for the main text, 1 for
    // the header and 2 for the footer.
    editor->OnFocusIn = [this, editor] {
        m_activeEditor = editor == MainWPRichText ? 0 : editor == HeaderWPRichText ? 1 : 2;
        m_commands->SetCurrentEditor(editor);
    };
}

IWPViewCommands& TWpToolView::Commands() const
{
    return *m_commands;
}

void TWpToolView::ShowIn(QWidget* parent)
{
    ShowViewControl(this, parent);
}

void TWpToolView::HideView()
{
    HideViewControl(this);
}

TObject* TWpToolView::GetModel()
{
    return m_model;
}

namespace {

// Documents of the older word processor are shown converted from their own file, read-only: the
// file is kept byte for byte.
bool WpViewShowsOlderDocument(const TWordProcessorModel* model)
{
    return model && model->EditorKind == 2;
}

} // namespace

// Passing null for both detaches the view. Options of the expected type are cloned, so the view
// owns its copy. Null options with a model keep the present ones, while options of another type or
// a null model bring back the defaults.
void TWpToolView::SetModel(TObject* model, TObject* options)
{
    // The old document is saved while m_model still points at it; after the switch its text would
    // go into the new model's file.
    if (m_model)
        Deactivate(0);
    SwitchViewModel(this, m_model, model);
    m_model = dynamic_cast<TWordProcessorModel*>(model);
    // The editor still holds the former text until the next Reload, and clearing m_loaded keeps
    // SaveChanges from writing it into the new model's file.
    m_loaded = false;
    m_readFailed = false;
    if (auto* given = dynamic_cast<TWordProcessorViewOptions*>(options))
        m_options = given->Clone();
    else if (options || !model)
        m_options = std::make_unique<TWordProcessorViewOptions>();
    m_painter->SetWatermark(m_model ? &m_model->Watermark() : nullptr);
}

void TWpToolView::Activate()
{
    // Updating and loading happen only on the change from inactive to active, so a second call
    // does not replace text being edited. A model of Kind 0 is not updated, and its file is loaded
    // only when it has content.
    if (!m_active && m_model) {
        if (m_model->Kind != 0)
            m_model->Update();
        if (WpViewShowsOlderDocument(m_model) || (m_model->Kind == 0 && GetFileSizeOf(m_model->ResultFile()) > 0))
            Reload(false);
    }
    m_active = true;
    // The focus is set from the event loop, once the widget has had a chance to be shown. With
    // this as context object the call is dropped if the view is destroyed before then.
    if (!m_options->Hidden)
        QTimer::singleShot(0, this, [this] {
            if (MainWPRichText->isVisible())
                MainWPRichText->setFocus();
        });
    // The caption lives on the stack, so listeners may use it only during the call.
    TStringObject caption(m_model ? m_model->Title : QString());
    NotifyEventListeners(m_listeners, 1, &caption);
    // Comes after the loading above, because the lock depends on m_readFailed.
    ApplyReadOnlyState();
    // The navigator is created only when a listener is there to receive it. Without a storage unit
    // its unit id is -1.
    if (!m_options->Hidden && m_model && !m_listeners.empty()) {
        TZOLStorageUnit* unit = m_model->Manager() ? m_model->Manager()->GetStorageUnit() : nullptr;
        NotifyEventListeners(m_listeners, 2, new TNavigator(unit ? unit->Id() : -1, m_model->DocumentId(), *m_options));
    }
}

void TWpToolView::Deactivate(int32_t)
{
    // Saving depends on m_active, so a second call in a row, or SetModel on a view never
    // activated, writes nothing.
    if (m_active)
        SaveChanges();
    m_active = false;
}

// Returns true also when there is nothing to write; false means only that the result file could
// not be opened. It does not look at the modified flag, so callers that care must test it
// themselves.
bool TWpToolView::SaveChanges()
{
    // An editor that never showed the result must not write its emptiness over it.
    if (!m_model || !m_loaded || m_readFailed || WpViewShowsOlderDocument(m_model))
        return true;
    // The header and footer editors work on documents of their own, so that mode is left before
    // m_document is turned into RTF.
    if (HeaderFooterPageShown())
        m_commands->SetHeaderFooterMode(false);
    QFile file(m_model->ResultFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        vn::LogLine(QStringLiteral("TWpToolView.SaveChanges: cannot write %1").arg(m_model->ResultFile()));
        return false;
    }
    file.write(WriteRtf(*m_document));
    return true;
}

void TWpToolView::AddEventListener(IZOLEventListener* listener)
{
    m_listeners.push_back(listener);
}

void TWpToolView::RemoveEventListener(IZOLEventListener* listener)
{
    std::erase(m_listeners, listener);
}

// Events 0 and 1 read and set the modified flag through the box, and without a box they do
// nothing. The store-and-update event writes true into the box once the document has been loaded
// again, and leaves it untouched when there is no model.
void TWpToolView::Notify(TObject*, int32_t event, TObject* data)
{
    auto* box = dynamic_cast<TWpBooleanBox*>(data);
    switch (event) {
    case 0:
        if (box)
            box->Value = MainWPRichText->document()->isModified();
        break;
    case 1:
        if (box)
            MainWPRichText->document()->setModified(box->Value);
        break;
    case kWpNotifyStoreAndUpdate:
        if (!m_model)
            break;
        // Hand edits reach the result file first: an update that leaves the result alone must
        // not throw them away when the view loads the file again.
        if (m_loaded && MainWPRichText->document()->isModified()) {
            // The model learns of the edit before the update runs, since Reload clears the
            // editor's modified flag at the end.
            m_model->SetModified(true);
            SaveChanges();
        }
        m_model->Update();
        Reload(true);
        if (box)
            box->Value = true;
        break;
    default:
        break;
    }
}

void TWpToolView::Notify(uint8_t kind, TObject* data)
{
    const auto* event = dynamic_cast<const TWordProcessorViewEvent*>(data);
    if (kind != ekWordProcessorView || !event || event->Kind != 2)
        return;
    // An event without a manager is meant for every view; otherwise only views whose model belongs
    // to that manager save.
    if (!event->Manager || (m_model && m_model->Manager() == event->Manager))
        SaveChanges();
}

// Reads into a local document and swaps it in only after reading has ended, so the editor never
// shows a half-read file. With postProcess set, the headings and section starts are tidied too,
// which alters the text.
void TWpToolView::Reload(bool postProcess)
{
    if (!m_model)
        return;
    QFile file(m_model->ResultFile());
    TRtfDocument loaded;
    QString failure;
    if (WpViewShowsOlderDocument(m_model)) {
        try {
            ReadWpOldDocument(m_model->OlderFile(), loaded);
        } catch (const std::exception& error) {
            // A failed conversion is logged without setting m_readFailed. The older file is not at
            // risk, because SaveChanges leaves such documents alone.
            vn::LogLine(QStringLiteral("TWpToolView.Reload: %1").arg(QString::fromUtf8(error.what())));
        }
    } else if (file.open(QIODevice::ReadOnly)) {
        // An empty file gives an empty document and is no failure, and the same goes for a file
        // that does not exist. Only a file that exists but cannot be opened or parsed sets
        // failure.
        const QByteArray rtf = file.readAll();
        try {
            if (!rtf.isEmpty())
                ReadRtf(rtf, loaded);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    } else if (file.exists()) {
        failure = file.errorString();
    }
    // A document whose file could not be read is shown empty and locked: writing the empty view
    // back would destroy the only copy of a hand-edited document.
    m_readFailed = !failure.isEmpty();
    if (m_readFailed) {
        vn::LogLine(QStringLiteral("TWpToolView.Reload: %1: %2").arg(m_model->ResultFile(), failure));
        ShowMsg(TZOLMessageKind::Error, 0,
                QStringLiteral("The document \"%1\" could not be read: %2\nIt is opened read-only and will not be saved.")
                    .arg(m_model->Title, failure),
                m_model->ResultFile());
    }
    // Setting and changing the document makes the editor emit textChanged. While m_loading is set,
    // Idle ignores it, so loading does not mark the model as edited by hand.
    m_loading = true;
    // The former content moves into the local document and ends with this method, so the editor is
    // given the current body straight away.
    m_document->Swap(loaded);
    MainWPRichText->setDocument(&m_document->Body());
    m_loaded = true;
    m_painter->ApplyPageBreaks();
    MainWPRichText->ApplyPageLayout();
    if (postProcess) {
        const int caret = MainWPRichText->textCursor().position();
        m_painter->KeepHeadingsWithTables();
        DropEmptyParagraphsBeforeSections();
        QTextCursor restored(&m_document->Body());
        // The steps above may shorten the text, so the caret is limited to the last valid
        // position: a caret at 120 in a body of 100 characters goes to 99.
        restored.setPosition(qMin(caret, m_document->Body().characterCount() - 1));
        MainWPRichText->setTextCursor(restored);
    }
    // Clears the mark left by the steps above, so only later edits count as changes. It must come
    // before m_loading is reset.
    MainWPRichText->document()->setModified(false);
    m_loading = false;
}

// Detaching the model first saves the document shown so far. With no model left, SaveChanges and
// Idle return at once, so the HTML is never written to a result file.
void TWpToolView::ShowReadOnlyHtml(const QString& html)
{
    SetModel(nullptr, nullptr);
    m_loading = true;
    m_document->Body().setHtml(html);
    MainWPRichText->ApplyPageLayout();
    MainWPRichText->document()->setModified(false);
    m_loading = false;
    ReadOnlyPanel->hide();
    MainWPRichText->SetLocked(true);
}

// Removes one empty paragraph in front of each section start, and only when the model allows
// editing. Several empty paragraphs in a row lose just the last of them.
void TWpToolView::DropEmptyParagraphsBeforeSections()
{
    if (!m_model || !m_model->IdInfo.AllowEditing)
        return;
    QTextDocument& body = m_document->Body();
    const int caret = MainWPRichText->textCursor().position();
    // Starts at the second block because the first has no predecessor to remove.
    for (QTextBlock block = body.begin().next(); block.isValid(); block = block.next()) {
        const QTextBlock previous = block.previous();
        // A block's length includes its separator, so an empty paragraph has length 1.
        if (!block.blockFormat().hasProperty(kSectionStart) || previous.length() > 1)
            continue;
        QTextCursor cursor(previous);
        // The cursor stands at the start of the empty paragraph, so the character deleted is its
        // separator and the paragraph disappears.
        cursor.deleteChar();
    }
    QTextCursor restored(&body);
    restored.setPosition(qMin(caret, body.characterCount() - 1));
    MainWPRichText->setTextCursor(restored);
}

// Only models of Kind 4 and 5 can show the editing panel and take their lock from AllowEditing.
// For the others the panel is hidden and only documents of the older word processor are locked.
void TWpToolView::ApplyReadOnlyState()
{
    if (m_model && (m_model->Kind == 4 || m_model->Kind == 5)) {
        ReadOnlyPanel->setVisible(m_options->ShowEditingLock);
        m_silentCheck = true;
        AllowEditingCheckBox->setChecked(m_model->IdInfo.AllowEditing);
        m_silentCheck = false;
        MainWPRichText->SetLocked(!AllowEditingCheckBox->isChecked());
    } else {
        ReadOnlyPanel->hide();
        MainWPRichText->SetLocked(WpViewShowsOlderDocument(m_model));
    }
    // Stands after both branches because a failed read overrides whatever they decided: the text
    // is locked and the box cannot unlock it.
    AllowEditingCheckBox->setEnabled(!m_readFailed);
    if (m_readFailed)
        MainWPRichText->SetLocked(true);
}

// The box has already changed when the click arrives, so its state is what the user asks for.
// After a refusal it is set back, with m_silentCheck raised so that the change is not taken for
// another click.
void TWpToolView::AllowEditingCheckBoxClick()
{
    if (!m_model || m_silentCheck)
        return;
    const bool checked = AllowEditingCheckBox->isChecked();
    if (!WpViewAskYes(checked ? kWpViewUnlockMessage : kWpViewLeaveEditMessage)) {
        m_silentCheck = true;
        AllowEditingCheckBox->setChecked(!checked);
        m_silentCheck = false;
        return;
    }
    m_model->IdInfo.AllowEditing = checked;
    ApplyReadOnlyState();
    // Locking the document again updates the model; unlocking leaves the model's result as it is.
    if (!checked)
        m_model->Update();
}

void TWpToolView::ShowLockedMessage()
{
    // While m_silentLock is set, refused input stays refused but brings up no message.
    if (m_silentLock)
        return;
    WpViewShowMessage(m_options->ShowEditingLock ? kWpViewLockedMessage : kWpViewNotAllowedMessage);
}

// On a locked text these four keys open the bookmark menu just below the caret. Returning true
// ends the key there, so the locked message does not appear as well; any other key goes back to
// the editor's own checks.
bool TWpToolView::LockedKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        break;
    default:
        return false;
    }
    BuildBookmarkMenu(false);
    const QRect caret = MainWPRichText->cursorRect();
    PopupBookmarkMenu(MainWPRichText->viewport()->mapToGlobal(caret.bottomLeft()));
    return true;
}

void TWpToolView::CaretMoved()
{
    const QTextCursor cursor = MainWPRichText->textCursor();
    const QTextBlock current = cursor.block();
    int line = 0;
    // A block without laid-out lines still counts as one, so the number does not fall short before
    // the layout is complete.
    for (QTextBlock block = current.document()->begin(); block.isValid() && block != current; block = block.next())
        line += qMax(1, block.lineCount());
    if (const QTextLayout* layout = current.layout()) {
        const QTextLine here = layout->lineForTextPosition(cursor.positionInBlock());
        line += here.isValid() ? here.lineNumber() : 0;
    }
    m_options->CaretMoved(m_painter->PageOfPosition(cursor.position()) + 1, m_painter->PageCount(), line + 1,
                          cursor.positionInBlock() + 1);
}

void TWpToolView::Idle()
{
    // Only a change made by hand to a loaded document passes: not loading, not HTML shown without
    // a model, and not a signal that leaves the document unmodified.
    if (m_loading || !m_loaded || !m_model || !MainWPRichText->document()->isModified())
        return;
    m_model->SetResultEdited(true);
    m_model->SetModified(true);
}

void TWpToolView::ShowEditorPage()
{
    PageControl->setCurrentWidget(m_editorPage);
}

void TWpToolView::ShowHeaderFooterPage()
{
    PageControl->setCurrentWidget(m_headerFooterPage);
}

bool TWpToolView::HeaderFooterPageShown() const
{
    return PageControl && PageControl->currentWidget() == m_headerFooterPage;
}

// The action has already changed when this runs. The editor therefore still holds the other text,
// which is parked as RTF before the wanted one is loaded; the reverse order would lose it.
void TWpToolView::SwitchFirstPage(TWpRichText* editor, QAction* editFirst, QByteArray& allPages, QByteArray& firstPage)
{
    if (editFirst->isChecked()) {
        allPages = WpTextToRtf(*editor->document());
        WpTextFromRtf(firstPage, *editor->document());
    } else {
        firstPage = WpTextToRtf(*editor->document());
        WpTextFromRtf(allPages, *editor->document());
    }
}

void TWpToolView::UseSpecialFirstPage(TWpRichText* editor, QAction* editFirst, QAction* useSpecial,
                                      QByteArray& allPages)
{
    // Changing the special first page ends first-page editing. setChecked does not emit triggered,
    // so SwitchFirstPage does not run and the text for all pages is loaded here.
    if (editFirst->isChecked()) {
        editFirst->setChecked(false);
        WpTextFromRtf(allPages, *editor->document());
    }
    editFirst->setEnabled(useSpecial->isChecked());
}

void TWpToolView::EditFirstPageHeaderActionExecute()
{
    SwitchFirstPage(HeaderWPRichText, EditFirstPageHeaderAction, AllPagesHeader, FirstPageHeader);
}

void TWpToolView::EditFirstPageFooterActionExecute()
{
    SwitchFirstPage(FooterWPRichText, EditFirstPageFooterAction, AllPagesFooter, FirstPageFooter);
}

void TWpToolView::UseSpecialHeaderFirstPageActionExecute()
{
    UseSpecialFirstPage(HeaderWPRichText, EditFirstPageHeaderAction, UseSpecialHeaderFirstPageAction, AllPagesHeader);
}

void TWpToolView::UseSpecialFooterFirstPageActionExecute()
{
    UseSpecialFirstPage(FooterWPRichText, EditFirstPageFooterAction, UseSpecialFooterFirstPageAction, AllPagesFooter);
}

void TWpToolView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The main editor is not visible while the header and footer page is shown, so the focus is
    // not taken away from there.
    if (MainWPRichText->isVisible() && MainWPRichText->isEnabled())
        MainWPRichText->setFocus();
}

void TWpToolView::wheelEvent(QWheelEvent* event)
{
    // A wheel event the editor does not use can travel up to its parents and arrive here again;
    // the flag stops that from repeating without end.
    if (m_inWheel)
        return;
    m_inWheel = true;
    QApplication::sendEvent(MainWPRichText->viewport(), event);
    m_inWheel = false;
    event->accept();
}

// Keeps ids and a copy of the options instead of pointers, so a navigator may outlive the view and
// the model it was made from.
TWpToolView::TNavigator::TNavigator(int unitId, int documentId, const TWordProcessorViewOptions& options)
    : m_unitId(unitId), m_documentId(documentId), m_options(options.Clone())
{
}

TWpToolView::TNavigator::~TNavigator() = default;

// Looks the model up anew on each call and gives null when the unit, its manager or the document
// is no longer found; IsValid and Navigate both rest on that.
TWordProcessorModel* TWpToolView::TNavigator::FindModel() const
{
    TZOLStorageUnit* unit = GetZOLStorageUnitManager().FindStorageUnit(m_unitId);
    auto manager = unit ? unit->FindModelManager<TWordProcessorModelManager>() : nullptr;
    return manager ? manager->FindModel(m_documentId) : nullptr;
}

bool TWpToolView::TNavigator::IsValid()
{
    return FindModel() != nullptr;
}

// Compares the unit and the document only, so two navigators with different view options still
// count as the same place.
bool TWpToolView::TNavigator::IsSamePlace(TViewNavigator* other)
{
    const auto* place = dynamic_cast<TNavigator*>(other);
    return place && place->m_unitId == m_unitId && place->m_documentId == m_documentId;
}

void TWpToolView::TNavigator::Navigate(TZOLViewManager* viewManager)
{
    TWordProcessorModel* model = FindModel();
    if (!model || !viewManager)
        return;
    TWordProcessorModelManager* manager = model->Manager();
    // The manager hands out the model interface by index, so the model's index is searched for
    // first. If it is not in the list, nothing is shown.
    for (int i = 0; manager && i < manager->GetModelCount(); ++i) {
        if (manager->GetModel(i) == model) {
            viewManager->ShowModelView(manager->GetModelIntf(i), m_options.get());
            return;
        }
    }
}

void RegisterWpToolView()
{
    SetWordProcessorViewCreator(TWpViewKind::RichText,
                                [](TZOLViewManager*, TWordProcessorModel&, const TWordProcessorViewOptions*,
                                   IZOLView* currentView) -> IZOLView* {
                                    // A view of this kind that is already there is used again for
                                    // the next model; otherwise a new one is created without a
                                    // parent.
                                    if (dynamic_cast<TWpToolView*>(currentView))
                                        return currentView;
                                    return new TWpToolView;
                                });
}

void UnregisterWpToolView()
{
    // An empty creator takes the place of the one set by RegisterWpToolView.
    SetWordProcessorViewCreator(TWpViewKind::RichText, {});
}

#include "moc_WpToolView.cpp"
