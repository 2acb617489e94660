/*
 * Builds the print-tree branch of a document's field notes and prints it in one of two ways. With
 * the compact setting on, the folder node gathers its ticked children into one report and the
 * children return at once; with it off, the folder returns and the children print themselves. The
 * two Print methods therefore test the same flag in opposite senses and must change together. The
 * setting is loaded when the folder is made and saved once the options dialog is accepted.
 */
#include "reports/group/FieldNotePrintTree.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/ZolSettings.h"
#include "framework/FieldNotesModelManager.h"
#include "platform/Exception.h"
#include "reports/RendableReport.h"
#include "System/Data/DataProvider.h"
#include "reports/group/FieldNotePrint.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString kMainPrintSection = QStringLiteral("FieldNoteMainPrintSettings");
const QString kCompactKey = QStringLiteral("CompactPrintOut");

} // namespace

// Reads the section and key that Save writes; change them together, or a stored choice is no
// longer found.
void TFieldNoteMainPrintSettings::Load()
{
    CompactPrintOut = TZOLSettings::GetInstance().ReadBool(kMainPrintSection, kCompactKey, false, false);
}

void TFieldNoteMainPrintSettings::Save() const
{
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteSectionVersion(kMainPrintSection, false);
    settings.WriteBool(kMainPrintSection, kCompactKey, false, CompactPrintOut);
}

// Throws rather than doing nothing, so a caller that takes the list of a print run for a stored
// one is stopped instead of believing its notes were saved.
void TDummyFieldNoteList::Save()
{
    throw EArgumentError(QStringLiteral("TDummyFieldNoteList.Save: This should not be called."));
}

std::unique_ptr<TFieldNoteShowOptions> TDummyFieldNoteList::CreateShowOptions(const IFieldNotePtr&,
                                                                              const TFieldNotePrintEvent&,
                                                                              const TPrintFieldNoteHeader&)
{
    throw EArgumentError(QStringLiteral("TDummyFieldNoteList.CreateShowOptions: This should not be called."));
}

TFieldNotePrintNode::TFieldNotePrintNode(const QString& caption, IFieldNotePtr note, TZOLStorageUnit* unit,
                                         TPrintFieldNoteHeader onPrintFieldNoteHeader)
    : TPrintNode(caption, 0, false),
      Note(std::move(note)),
      StorageUnit(unit),
      OnPrintFieldNoteHeader(std::move(onPrintFieldNoteHeader))
{
}

// In compact mode the folder's report already carries this note, and printing it here as well
// would put it on paper twice. Under a parent of another type the cast gives null, and the note
// prints on its own.
void TFieldNotePrintNode::Print(bool preview)
{
    auto* main = dynamic_cast<TFieldNoteMainPrintNode*>(Parent);
    if ((main && main->Settings.CompactPrintOut) || Copies <= 0)
        return;
    auto report = MakeReport<TFieldNotesPrint>(StorageUnit, std::make_shared<TDataProvider>(), Note,
                                               OnPrintFieldNoteHeader);
    PrintOrPreviewFieldNoteReport(report, preview, Copies);
}

TFieldNoteMainPrintNode::TFieldNoteMainPrintNode(TZOLStorageUnit* unit, TPrintFieldNoteHeader onPrintFieldNoteHeader)
    : TPrintNode(kFieldNotesAllFieldNotes, 0, true),
      OnPrintFieldNoteHeader(std::move(onPrintFieldNoteHeader)),
      StorageUnit(unit)
{
    // The text is derived from the flag, so the settings have to be loaded first.
    Settings.Load();
    UpdateSettingsText();
}

// SettingsText is stored, not worked out on demand: call this after each change of
// CompactPrintOut, or the tree shows the old choice.
void TFieldNoteMainPrintNode::UpdateSettingsText()
{
    SettingsText = Settings.CompactPrintOut ? kFieldNotesCompactPrintout : kFieldNotesOnePerPage;
}

// A cancelled dialog leaves the settings, their text and the stored value as they were.
bool TFieldNoteMainPrintNode::EditSettings()
{
    if (!ExecuteFieldNotesPrintOptions(Settings))
        return false;
    UpdateSettingsText();
    Settings.Save();
    return true;
}

void TFieldNoteMainPrintNode::Print(bool preview)
{
    if (!Settings.CompactPrintOut)
        return;
    // The list is a member and still holds the notes of an earlier run; without the clearing, a
    // print after a preview would contain them twice.
    CompactList.Clear();
    for (int i = 0; i < Count(); ++i) {
        auto* node = dynamic_cast<TFieldNotePrintNode*>(Child(i));
        // A child's copy count serves only as its tick here. With child counts 1, 0 and 3 and a
        // folder count of 2, the report holds the first and third note once each and prints twice.
        if (node && node->Copies > 0)
            CompactList.Add(node->Note);
    }
    if (CompactList.Count() == 0)
        return;
    // The ticked notes print even when the folder itself was not ticked.
    if (Copies <= 0)
        Copies = 1;
    // The report refers to CompactList instead of copying it, so the list must stay unchanged
    // while the report is in use; a local list would be gone when this method returns.
    auto report = MakeReport<TFieldNotesPrintCompact>(StorageUnit, std::make_shared<TDataProvider>(), CompactList,
                                                      OnPrintFieldNoteHeader);
    PrintOrPreviewFieldNoteReport(report, preview, Copies);
}

TFieldnotesPrintOptionsForm::TFieldnotesPrintOptionsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Options print field notes"));
    auto* layout = new QVBoxLayout(this);
    // The widgets are made without a parent; the layouts give them one when they are added, and
    // the dialog then deletes them. The two radio buttons exclude each other because they share
    // the group box as parent.
    auto* box = new QGroupBox(QStringLiteral("Disposition"));
    auto* boxLayout = new QVBoxLayout(box);
    OnePerPageRadioButton = new QRadioButton(QStringLiteral("One field note per page"));
    CompactRadioButton = new QRadioButton(QStringLiteral("Compact print"));
    boxLayout->addWidget(OnePerPageRadioButton);
    boxLayout->addWidget(CompactRadioButton);
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"));
    ok->setDefault(true);
    for (QPushButton* button : {ok, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    const auto showHelp = [] { THelpSystem::ShowTopic(QStringLiteral("FieldNotesPrintOptions_DLG")); };
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, showHelp);
}

// The settings are written only after OK. Reading one button is enough, since the two exclude each
// other.
bool ExecuteFieldNotesPrintOptions(TFieldNoteMainPrintSettings& settings)
{
    TFieldnotesPrintOptionsForm form;
    (settings.CompactPrintOut ? form.CompactRadioButton : form.OnePerPageRadioButton)->setChecked(true);
    if (form.exec() != QDialog::Accepted)
        return false;
    settings.CompactPrintOut = form.CompactRadioButton->isChecked();
    return true;
}

std::unique_ptr<TFieldNoteMainPrintNode> BuildFieldNotePrintNode(TZOLStorageUnit* unit, TFieldNoteList* tableNotes)
{
    // The form notes of a document opened from a file are there before anything asked for the
    // field-notes manager, so they too make it; a document without notes makes none.
    std::unique_ptr<TFieldNoteListList> lists = unit ? CollectFieldNoteLists(*unit) : nullptr;
    // Decides whether the manager may be created for this tree. The table notes count too, though
    // they join the lists only further down.
    const bool hasNotes = (tableNotes && tableNotes->Count() > 0) || (lists && lists->Count() > 0);
    std::shared_ptr<TFieldNotesModelManager> manager = unit ? GetFieldNotesModelManager(*unit, hasNotes) : nullptr;
    // Without a manager there is no header handler to pass on, and the caller gets a folder with
    // no children, not null.
    if (!manager)
        return std::make_unique<TFieldNoteMainPrintNode>(unit, TPrintFieldNoteHeader());
    // A manager implies a unit, so the document's lists were collected above.
    auto main = std::make_unique<TFieldNoteMainPrintNode>(unit, manager->Settings().OnPrintFieldNoteHeader);
    if (tableNotes)
        lists->AddList(tableNotes, false);
    for (int i = 0; i < lists->Count(); ++i) {
        TFieldNoteList* list = lists->GetList(i);
        for (int n = 0; n < list->Count(); ++n) {
            const IFieldNotePtr note = list->GetNote(n);
            // Each node holds a clone, so editing the note after the tree is built does not change
            // what the node prints.
            main->Append(std::make_unique<TFieldNotePrintNode>(note->Caption() + QStringLiteral(" : ") + note->Title(),
                                                               note->Clone(), unit, main->OnPrintFieldNoteHeader));
        }
    }
    return main;
}

#include "moc_FieldNotePrintTree.cpp"
