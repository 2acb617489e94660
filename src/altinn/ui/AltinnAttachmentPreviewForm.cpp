/*
 * Shows an attachment in a modal window with a read-only document view. The form builds its frame,
 * loading an attachment puts a view into it, and the view reports closing keys back through a
 * callback that accepts the dialog. The view comes from a replaceable factory, with the
 * word-processor view as the default. The window's placement is kept in the settings between uses.
 */
#include "altinn/ui/AltinnAttachmentPreviewForm.h"

#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ZolSettingsForm.h"
#include "altinn/ui/AltinnSchemaTree.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "wordproc/ui/WpRichText.h"
#include "wordproc/ui/WpToolView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kAltinnPreviewSection = QStringLiteral("Altinn\\Preview");

// The document in the word-processor view, read-only and without its tool bar.
class AltinnWpDocumentView : public QObject, public IAltinnDocumentView
{
public:
    explicit AltinnWpDocumentView(QWidget* parent) : m_view(new TWpToolView(parent))
    {
        m_view->setObjectName(QStringLiteral("DocumentView"));
        m_view->WPToolBar->hide();
        // The editor has the focus while the document is shown, so key presses reach it before the
        // dialog; the filter catches them there.
        m_view->MainWPRichText->installEventFilter(this);
    }
    QWidget* Widget() override { return m_view; }
    void ShowDocument(const TAltinnAttachmentDocument& document) override
    {
        m_view->ShowReadOnlyHtml(document.RichText());
        m_view->MainWPRichText->setFocus();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && OnCloseKey) {
                OnCloseKey();
                // Returning true keeps the key from the editor as well. Without a callback these
                // keys are handled as usual.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TWpToolView* m_view;
};

TAltinnDocumentViewFactory& AltinnDocumentViewFactory()
{
    // Created on first use, so a factory can be set at any time; while it is empty the default
    // view is used.
    static TAltinnDocumentViewFactory factory;
    return factory;
}

} // namespace

void SetAltinnDocumentViewFactory(TAltinnDocumentViewFactory factory)
{
    AltinnDocumentViewFactory() = std::move(factory);
}

std::unique_ptr<IAltinnDocumentView> CreateAltinnDocumentView(QWidget* parent)
{
    if (AltinnDocumentViewFactory())
        return AltinnDocumentViewFactory()(parent);
    return std::make_unique<AltinnWpDocumentView>(parent);
}

TAltinnAttachmentPreviewForm::TAltinnAttachmentPreviewForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AltinnAttachmentPreviewForm"));
    setWindowTitle(QStringLiteral("Forhåndsvisning"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    FramePanel = new QWidget(this);
    FramePanel->setObjectName(QStringLiteral("FramePanel"));
    CloseButton = new QPushButton(QStringLiteral("&Lukk"), this);
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FramePanel, 1);
    layout->addWidget(CloseButton, 0, Qt::AlignRight);
    resize(700, 600);
    // Done after the resize, so that a stored placement can override the 700 by 600 default.
    if (TZOLSettings::IsInitialized())
        ReadFormPlacement(TZOLSettings::GetInstance(), kAltinnPreviewSection, this, false);
}

TAltinnAttachmentPreviewForm::~TAltinnAttachmentPreviewForm()
{
    if (TZOLSettings::IsInitialized())
        WriteFormPlacement(TZOLSettings::GetInstance(), kAltinnPreviewSection, this, false);
}

// Call it once per form: a second document would need another layout on FramePanel, and Qt allows
// a widget only one.
void TAltinnAttachmentPreviewForm::LoadAttachment(const TAttachment& attachment)
{
    setWindowTitle(QStringLiteral("Forhåndsvisning av ") + attachment.FileName);
    // An attachment without a document leaves the frame empty, under a title with its file name.
    if (!attachment.Document)
        return;
    m_view = CreateAltinnDocumentView(FramePanel);
    // Set before the document is shown, so the keys work as soon as the editor gets the focus.
    m_view->OnCloseKey = [this]() { accept(); };
    auto* layout = new QVBoxLayout(FramePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view->Widget());
    m_view->ShowDocument(*attachment.Document);
}

void ShowAttachmentPreview(const TAttachment& attachment)
{
    // The form lives on the stack, so its destructor stores the placement when this function
    // returns after the dialog has closed.
    TAltinnAttachmentPreviewForm form(AltinnDialogParent());
    form.LoadAttachment(attachment);
    form.exec();
}

#include "moc_AltinnAttachmentPreviewForm.cpp"
