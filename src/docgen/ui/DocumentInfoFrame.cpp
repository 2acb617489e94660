/*
 * Edits a document info node through a form, and lets the user pick excluded document kinds in a
 * separate dialog. The factory builds the frame and loads the node into it; from then on edits
 * touch the widgets and a modified flag, and SaveNode writes them back. The page settings live in
 * a nested frame with a modified flag of its own, so loading, saving and the modified state all
 * pass through both. Load must come before SaveNode or the XBRL button, because both work on the
 * node it stores.
 */
#include "docgen/ui/DocumentInfoFrame.h"

#include "System/Base/TextConvert.h"
#include "docgen/DgdStream.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/PageSettingsFrame.h"
#include "docgen/ui/XbrlDefinitionEditForm.h"
#include "docgen/xbrl/XbrlProject.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Maps mode 0 to checked, 1 to unchecked and any other mode to partly checked and disabled, so the
// user can't overwrite a mode the box has no state for. Visibility is separate: with option 2 and
// mode 1 the box is hidden, yet still set to unchecked, so reading it back gives 1 again.
void LoadNoPageBreakBox(QCheckBox* box, int optionByte, int pageBreakMode)
{
    box->setTristate(true);
    box->setVisible(optionByte == 0 || (optionByte == 2 && pageBreakMode == 0));
    box->setEnabled(pageBreakMode == 0 || pageBreakMode == 1);
    box->setCheckState(pageBreakMode == 0 ? Qt::Checked : pageBreakMode == 1 ? Qt::Unchecked : Qt::PartiallyChecked);
}

// Inverse of LoadNoPageBreakBox. A partly checked box returns the mode passed in, so a node loaded
// with mode 2 is saved with 2.
int ReadNoPageBreakBox(const QCheckBox* box, int pageBreakMode)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 0;
    case Qt::Unchecked:
        return 1;
    default:
        return pageBreakMode;
    }
}

TDocumentInfoFrame::TDocumentInfoFrame(QWidget* owner) : TIdBaseFrame(owner)
{
    auto* layout = new QVBoxLayout(this);
    auto* main = new QFormLayout;
    m_title = new QLineEdit(this);
    main->addRow(QStringLiteral("Title:"), m_title);
    layout->addLayout(main);
    m_commentPanel = new QWidget(this);
    auto* commentLayout = new QFormLayout(m_commentPanel);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    m_comment = new QPlainTextEdit(m_commentPanel);
    m_comment->setMaximumHeight(70);
    commentLayout->addRow(QStringLiteral("Comment:"), m_comment);
    layout->addWidget(m_commentPanel);
    m_templatePanel = new QWidget(this);
    auto* templateLayout = new QFormLayout(m_templatePanel);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_preCompile = new QLineEdit(m_templatePanel);
    m_postCompile = new QLineEdit(m_templatePanel);
    m_kinds = new QPlainTextEdit(m_templatePanel);
    m_kinds->setMaximumHeight(70);
    m_helpTopic = new QLineEdit(m_templatePanel);
    m_xbrlButton = new QPushButton(QStringLiteral("Select XBRL element"), m_templatePanel);
    templateLayout->addRow(QStringLiteral("Pre compile event:"), m_preCompile);
    templateLayout->addRow(QStringLiteral("Post compile event:"), m_postCompile);
    templateLayout->addRow(QStringLiteral("Document kinds:"), m_kinds);
    templateLayout->addRow(QStringLiteral("Help topic id:"), m_helpTopic);
    templateLayout->addRow(QString(), m_xbrlButton);
    layout->addWidget(m_templatePanel);
    m_pageSettings = new TDGDPageSettingsFrame(this);
    m_pageSettings->OnChange = [this] { MarkModified(); };
    layout->addWidget(m_pageSettings);
    m_noPageBreak = new QCheckBox(QStringLiteral("No pagebreak"), this);
    m_noPageBreak->setContentsMargins(17, 0, 0, 0);
    layout->addWidget(m_noPageBreak);
    layout->addStretch();
    // These signals also fire when code sets the text, so Load marks the frame modified while it
    // fills the fields and has to clear the flag at the end.
    for (QLineEdit* edit : {m_title, m_preCompile, m_postCompile, m_helpTopic})
        connect(edit, &QLineEdit::textChanged, this, [this] { MarkModified(); });
    for (QPlainTextEdit* memo : {m_comment, m_kinds})
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { MarkModified(); });
    connect(m_noPageBreak, &QCheckBox::stateChanged, this, [this] { MarkModified(); });
    connect(m_xbrlButton, &QPushButton::clicked, this, [this] { SelectXbrlElementClick(); });
}

// Keeps the pointer, not a copy, so the node must stay alive while the frame can still save. All
// fields are filled, even those in panels hidden below, because SaveNode writes every one of them
// back.
void TDocumentInfoFrame::Load(TTreeNodeDocumentInfoData* node, int optionByte)
{
    m_node = node;
    m_title->setText(node->GetTitle());
    const QStringList comment = node->GetComment();
    m_comment->setPlainText(comment.join(u'\n'));
    m_kinds->setPlainText(node->GetDocumentKinds().join(u'\n'));
    m_preCompile->setText(node->GetPreCompileEvent());
    m_postCompile->setText(node->GetPostCompileEvent());
    m_helpTopic->setText(node->GetHelpTopic());
    LoadNoPageBreakBox(m_noPageBreak, optionByte, node->GetPageBreakMode());
    // A node without a stream counts as not being in template mode.
    const bool templateMode = node->GetStream() && node->GetStream()->TemplateMode();
    m_templatePanel->setVisible(templateMode);
    m_title->setReadOnly(!templateMode);
    m_comment->setReadOnly(!templateMode);
    // Outside template mode the comment is read-only, so its panel appears only when there is text
    // to read.
    m_commentPanel->setVisible(templateMode || !comment.isEmpty());
    m_pageSettings->Load(node);
    // The value definitions are edited against a registered taxonomy project only.
    const TXbrlProject* project = GetXbrlProject();
    m_xbrlButton->setVisible(project != nullptr);
    bool taxonomyLoaded = false;
    // Without a project the loop doesn't run; otherwise one archive with a taxonomy is enough to
    // enable the button.
    for (int i = 0; project && i < project->ArchiveCount(); ++i)
        taxonomyLoaded = taxonomyLoaded || !project->Archive(i)->Taxonomies.empty();
    m_xbrlButton->setEnabled(taxonomyLoaded);
    // Must stay last: the setters above have already marked the frame modified.
    SetModified(false);
}

bool TDocumentInfoFrame::GetModified() const
{
    return TIdBaseFrame::GetModified() || m_pageSettings->Modified();
}

// Only clearing is passed down. Setting the flag marks this frame alone, which is enough because
// GetModified accepts either flag.
void TDocumentInfoFrame::SetModified(bool value)
{
    TIdBaseFrame::SetModified(value);
    if (!value)
        m_pageSettings->SetModified(false);
}

// The dialog works on the node's own definitions slot instead of a widget, and SaveNode later
// calls StoreXbrlValueDefs for it.
void TDocumentInfoFrame::SelectXbrlElementClick()
{
    TXbrlProject* project = GetXbrlProject();
    if (project && EditXbrlValueDefinitions(*project, m_node->XbrlValueDefsSlot(), false, false, this))
        MarkModified();
}

void TDocumentInfoFrame::SaveNode()
{
    // A bad margin must refuse the save before anything stored is dropped.
    m_pageSettings->CheckEdits();
    // Read before the content is cleared, since a partly checked box falls back on the mode the
    // node still holds.
    const int pageBreakMode = ReadNoPageBreakBox(m_noPageBreak, m_node->GetPageBreakMode());
    m_node->Content().RemoveChildren();
    m_node->SetTitle(m_title->text());
    const QString comment = m_comment->toPlainText();
    // Splitting an empty text would give a list with one empty line, and Load would then show the
    // comment panel for a comment without text.
    m_node->SetComment(comment.isEmpty() ? QStringList() : comment.split(u'\n'));
    QStringList kinds = m_kinds->toPlainText().split(u'\n');
    // Drops empty lines, so "A", a blank line and "B" are stored as two kinds.
    kinds.removeAll(QString());
    m_node->SetDocumentKinds(kinds);
    m_node->SetPreCompileEvent(m_preCompile->text());
    m_node->SetPostCompileEvent(m_postCompile->text());
    m_node->SetHelpTopic(m_helpTopic->text());
    m_pageSettings->Save();
    m_node->SetPageBreakMode(pageBreakMode);
    m_node->StoreXbrlValueDefs();
    m_node->NotifyViews();
    m_node->IncrementVersion();
    // Cleared before Changed(), so whatever that call triggers finds the frame unmodified.
    SetModified(false);
    m_node->Changed();
}

TExcludedDocumentKindsForm::TExcludedDocumentKindsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Excluded document kinds"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_noExcluded = buttons->addButton(QStringLiteral("No excluded"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An action-role button triggers neither accepted nor rejected, so it closes the dialog
    // itself, with a code that differs from both of those results.
    connect(m_noExcluded, &QPushButton::clicked, this, [this] { done(QDialogButtonBox::YesRole + 100); });
    layout->addWidget(buttons);
}

// Takes the excluded kinds in commaText and replaces them there; on cancel it returns false and
// leaves the text alone. After OK the text holds only names offered in kinds, in list order: with
// "A,X" and the kinds A and B, accepting at once leaves A.
bool ShowExcludedKindsDialog(QString& commaText, const QStringList& kinds)
{
    TExcludedDocumentKindsForm form;
    const QStringList excluded = ParseCommaText(commaText);
    for (const QString& kind : kinds) {
        auto* item = new QListWidgetItem(kind, form.KindsList());
        // The item must already belong to the list, as selection is kept by the list. Matching
        // ignores case, but the spelling from kinds is what gets written back.
        item->setSelected(excluded.contains(kind, Qt::CaseInsensitive));
    }
    const int result = form.exec();
    if (result == QDialog::Accepted) {
        QStringList selected;
        for (int i = 0; i < form.KindsList()->count(); ++i) {
            if (form.KindsList()->item(i)->isSelected())
                selected << form.KindsList()->item(i)->text();
        }
        commaText = CommaText(selected);
        return true;
    }
    if (result == QDialog::Rejected)
        return false;
    // Only the "No excluded" button gets here; it clears the text whatever is selected in the
    // list.
    commaText.clear();
    return true;
}

// Throws std::bad_cast when the node is of another type. The frame is deleted before the exception
// goes on, so no half-loaded frame stays behind in the owner.
TIdBaseFrame* CreateDocumentInfoFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters)
{
    auto* frame = new TDocumentInfoFrame(owner);
    try {
        frame->Load(&dynamic_cast<TTreeNodeDocumentInfoData&>(node), parameters.NodeSettingsOption);
    } catch (...) {
        delete frame;
        throw;
    }
    return frame;
}

#include "moc_DocumentInfoFrame.cpp"
