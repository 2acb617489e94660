/*
 * Keeps one status window behind a static pointer shared by the free functions. ShowInfoWindow
 * creates it when needed, sets the text and paints it at once; CloseInfoWindow respects the
 * updating and closing flags, while FreeInfoWindow ignores them. The pointer is cleared before
 * those two delete the form, so InfoWindow cannot hand out a form that is being destroyed.
 */
#include "System/Base/ui/InfoForm.h"

#include "System/Base/MessageService.h"
#include "System/Base/ui/UIHelpMethods.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {
TInfoForm*& Current()
{
    static TInfoForm* form = nullptr;
    return form;
}
} // namespace

TInfoForm::TInfoForm(QWidget* owner) : TUiDlgForm(owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEnabled(false);
    setFont(QFont(QStringLiteral("Arial"), 8));
    setFixedSize(337, 121);
    auto* layout = new QVBoxLayout(this);
    m_infoLabel = new QLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_infoLabel);
}

void TInfoForm::showEvent(QShowEvent* event)
{
    TUiDlgForm::showEvent(event);
    // The first visible top-level window that is not a dialog counts as the main window; with
    // none, a null pointer is passed on.
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !qobject_cast<QDialog*>(w)) {
            main = w;
            break;
        }
    TUIHelpMethods::CenterFormOver(this, main);
}

void TInfoForm::UpdateWindow()
{
    show();
    // Painting happens immediately instead of waiting for the event loop, so the text appears even
    // when the caller goes straight on with long work.
    repaint();
}

TInfoForm* InfoWindow()
{
    return Current();
}

void ShowInfoWindow(const QString& text)
{
    // This is a reference to the shared pointer, so assigning to it changes what InfoWindow
    // answers.
    TInfoForm*& form = Current();
    if (!form) {
        form = new TInfoForm();
        form->SetRestoreCursor(false);
        form->SetBeingUpdated(true);
        const QString title = ApplicationTitle();
        form->setWindowTitle(title);
        if (form->windowTitle() != title) {
            delete form;
            form = nullptr;
            return;
        }
    }
    // While the flag is set, a CloseInfoWindow call leaves the form alone, so it cannot vanish
    // between these steps.
    form->SetBeingUpdated(true);
    form->InfoLabel()->setText(text);
    form->UpdateWindow();
    form->SetBeingUpdated(false);
}

void CloseInfoWindow()
{
    TInfoForm*& form = Current();
    if (!form || form->BeingUpdated() || form->BeingClosed())
        return;
    form->SetBeingClosed(true);
    // A copy is needed because form refers to the shared pointer, which the next line clears.
    TInfoForm* closing = form;
    form = nullptr;
    delete closing;
}

void FreeInfoWindow()
{
    TInfoForm* form = Current();
    Current() = nullptr;
    delete form;
}

#include "moc_InfoForm.cpp"
