/*
 * Wraps a page settings frame in a modal dialog and carries a node's values through it: load,
 * edit, check on OK, save. The frame holds the edits and the modified flag, and its Save is called
 * only after the dialog was accepted with that flag set.
 */
#include "wordproc/ui/DGDPageSettingsForm.h"

#include "System/Base/ZolMessages.h"
#include "docgen/ui/PageSettingsFrame.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TDGDPageSettingsForm::TDGDPageSettingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DGDPageSettingsForm"));
    setWindowTitle(QStringLiteral("Page settings"));
    m_frame = new TDGDPageSettingsFrame(this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkClicked(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addWidget(buttons);
}

void TDGDPageSettingsForm::OkClicked()
{
    // CheckEdits reports a bad entry by raising, so accept() is reached only with edits that
    // passed; the Save that follows relies on this.
    try {
        m_frame->CheckEdits();
    } catch (const Exception& error) {
        ShowMsg(TZOLMessageKind::Error, 0, error.Message());
        return;
    }
    accept();
}

bool ExecuteDGDPageSettingsDialog(TTreeNodePageSettingsData* node)
{
    TDGDPageSettingsForm form(QApplication::activeWindow());
    form.Frame()->Load(node);
    // Cleared after Load, so that filling the edits cannot count as a change by the user.
    form.Frame()->SetModified(false);
    if (form.exec() != QDialog::Accepted || !form.Frame()->Modified())
        return false;
    form.Frame()->Save();
    return true;
}

#include "moc_DGDPageSettingsForm.cpp"
