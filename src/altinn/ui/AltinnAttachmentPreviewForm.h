#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class QWidget;
class TAltinnAttachmentDocument;
class TAttachment;

// The view that shows a generated attachment document read-only: the word-processor view unless
// another factory is installed.
class IAltinnDocumentView
{
public:
    virtual ~IAltinnDocumentView() = default;
    virtual QWidget* Widget() = 0;
    // Shows the document read-only and activates the view.
    virtual void ShowDocument(const TAltinnAttachmentDocument& document) = 0;
    // Runs when the user presses Enter or Escape in the text.
    std::function<void()> OnCloseKey;
};

using TAltinnDocumentViewFactory = std::function<std::unique_ptr<IAltinnDocumentView>(QWidget* parent)>;
// Installs the factory of the document view (empty: the built-in one).
void SetAltinnDocumentViewFactory(TAltinnDocumentViewFactory factory);
std::unique_ptr<IAltinnDocumentView> CreateAltinnDocumentView(QWidget* parent);

// "Forhåndsvisning": a generated attachment document of the send dialog.
class TAltinnAttachmentPreviewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnAttachmentPreviewForm(QWidget* parent = nullptr);
    ~TAltinnAttachmentPreviewForm() override;

    void LoadAttachment(const TAttachment& attachment);

    QWidget* FramePanel = nullptr;
    QPushButton* CloseButton = nullptr;
    IAltinnDocumentView* View() const { return m_view.get(); }

private:
    std::unique_ptr<IAltinnDocumentView> m_view;
};

void ShowAttachmentPreview(const TAttachment& attachment);
