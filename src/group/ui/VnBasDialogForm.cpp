/*
 * Lets the user edit a group's base data, and save its layout as a template. ShowGroupBaseData
 * runs the dialog modally: Build creates the widgets, Fill loads them from the company list, the
 * acquisition module and the global file link, and OK has to pass CheckValues before the dialog
 * closes. Values then copies the fields into a plain record, which ApplyGroupBaseData writes to
 * the group and announces by broadcast. The group is not written to while the dialog is open, so
 * Cancel has nothing to undo. Choosing a new year takes another way out: the edits are dropped and
 * the job is queued.
 */
#include "group/ui/VnBasDialogForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/Edit.h"
#include "group/AcquisitionEdit.h"
#include "group/AcquisitionModule.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "group/VnRowManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString WithoutBlanks(QString text)
{
    // Only the ordinary space is removed, not tabs: "20240101 - 20241231" becomes
    // "20240101-20241231".
    return text.remove(u' ');
}

void SendYearChanged(IGroupRoot& root, TCompanyList& list, const QString& year, const TBasDialogServices& services)
{
    // The order matters: the parent's Period is written first, then the year bounds are set from
    // the list's period, and the record is built last so that it carries the values after all
    // these writes. Without a parent company no Period is written, but the bounds are still set
    // and the broadcast still goes out.
    if (TJuridicalPerson* parent = list.GetParentCompany())
        parent->Period = year;
    list.SetYearStart(list.GetPeriodStart());
    list.SetYearEnd(list.GetPeriodEnd());
    TbcUpdatedFYearRec rec{list.GetPeriodStart(), list.GetPeriodEnd(), list.GetYearStart(), list.GetYearEnd(), 0};
    // Only a yes gives 1. The answer travels in the record and does not stop the broadcast.
    rec.Confirm = AskGroupQuestion(337, year) == kGroupAnswerYes ? 1 : 0;
    TBroadcast::Send(&root, kbcUpdatedFYear, &rec);
    if (services.PeriodChanged)
        services.PeriodChanged();
}

void ApplyValues(IGroupRoot& root, const TBasDialogValues& values, const TBasDialogServices& services)
{
    TCompanyList* list = root.CompanyList();
    if (!list)
        return;
    // The year change goes first, so its broadcast is sent while the list still holds the old
    // previous-year values and the module its old state.
    if (values.YearChanged)
        SendYearChanged(root, *list, values.FinancialYear, services);
    // The text is cut at the first dash: "20230101-20231231" gives "20230101" and "20231231". An
    // empty previous year clears both ends. The comparison below has to stay ahead of the
    // assignments, or it would find no difference and the group would not be marked as modified.
    const QString lastStart = values.PreviousYear.isEmpty() ? QString() : values.PreviousYear.section(u'-', 0, 0);
    const QString lastEnd = values.PreviousYear.isEmpty() ? QString() : values.PreviousYear.section(u'-', 1);
    // The group is saved with these, so a change of them alone is a change of the group.
    if (lastStart != list->LastYearStart || lastEnd != list->LastYearEnd || values.FirstYear != list->FirstYear)
        list->SetModified(true);
    list->LastYearStart = lastStart;
    list->LastYearEnd = lastEnd;
    list->FirstYear = values.FirstYear;
    TAcquisitionModule* module = root.AcquisitionModule();
    const bool active = module && module->Active();
    // Index 0 is the entry Fill preselects and counts as no choice. An empty combo box has index
    // -1, which would pass as a choice if ReferenceEnabled were not tested as well. With the
    // module active and still ticked and index 2 chosen, the record holds 1, the chosen text and
    // 0, the last because the module state did not change.
    if (values.ModuleOn != active || (values.ReferenceEnabled && values.ReferenceIndex != 0)) {
        TbcFilePrefsChangeRec rec{values.ModuleOn ? uint8_t(1) : uint8_t(0), values.Reference,
                                  values.ModuleOn != active ? uint8_t(1) : uint8_t(0)};
        // Sent ahead of SetActive, so the module has not yet been switched when the broadcast
        // starts.
        TBroadcast::Send(&root, kbcFilePrefsChanged, &rec);
        if (module)
            module->SetActive(values.ModuleOn);
    }
}

} // namespace

void ApplyGroupBaseData(IGroupRoot& root, const TBasDialogValues& values, const TBasDialogServices& services)
{
    // All writes, questions and broadcasts run inside this one call, so the layouts are handled
    // once around the whole change and not once for each value.
    WithBothLayoutsUpdating(root, [&] { ApplyValues(root, values, services); });
}

// ---- the dialog ---------------------------------------------------------------------------------

TVnBasDialogForm::~TVnBasDialogForm()
{
    // The child edits are deleted later, by the QWidget base destructor, when this class's own
    // part is already gone. Their connections to its slots therefore have to be cut here, while
    // the object is still whole.
    DisconnectEditsFrom(*this);
}

TVnBasDialogForm::TVnBasDialogForm(IGroupRoot& root, TBasDialogServices services, QWidget* parent)
    : QDialog(parent), m_root(root), m_services(std::move(services))
{
    // Build has to come first, since Fill writes into the widgets it creates. The signals are thus
    // already connected while Fill runs, but textEdited and clicked do not fire on changes made by
    // code, so loading neither marks the year as changed nor asks the module question.
    Build();
    Fill();
}

void TVnBasDialogForm::Build()
{
    setWindowTitle(QStringLiteral("Basuppgifter för vantrolen"));
    HarvelinFileEdit = new QLineEdit(this);
    BureauFileCheckBox = new QCheckBox(QStringLiteral("Fil i Tormelund Tolmå"), this);
    CurrentFYearEdit = new QLineEdit(this);
    UnlockSpeedButton = new QToolButton(this);
    UnlockSpeedButton->setText(QStringLiteral("..."));
    UnlockSpeedButton->setToolTip(QStringLiteral("Låser upp fältet räkenskapsår"));
    CurrentPeriodEdit = new QLineEdit(this);
    LastFYearEdit = new QLineEdit(this);
    FirstFYearCheckBox = new QCheckBox(QStringLiteral("För&sta räkenskapsåret"), this);
    RefComboBox = new QComboBox(this);
    AmModuleOnCheckBox =
        new QCheckBox(QStringLiteral("&Uppdatering av vantroltablån från beräkningsmodulen är aktiverad."), this);
    ChangeYearButton = new QPushButton(QStringLiteral("&Nytt år..."), this);
    auto* grid = new QGridLayout;
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Harvelinsfil som är kopplad till aktuell vantrol:"), HarvelinFileEdit), 0, 0, 1, 3);
    grid->addWidget(HarvelinFileEdit, 1, 0, 1, 3);
    grid->addWidget(BureauFileCheckBox, 2, 0, 1, 3);
    grid->addWidget(label(QStringLiteral("&Räkenskapsår:"), CurrentFYearEdit), 3, 0);
    grid->addWidget(CurrentFYearEdit, 3, 1);
    grid->addWidget(UnlockSpeedButton, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Aktuell period:"), this), 4, 0);
    grid->addWidget(CurrentPeriodEdit, 4, 1);
    grid->addWidget(label(QStringLiteral("&Föregående räkenskapsår:"), LastFYearEdit), 5, 0);
    grid->addWidget(LastFYearEdit, 5, 1);
    grid->addWidget(FirstFYearCheckBox, 6, 1);
    grid->addWidget(label(QStringLiteral("&Jämförelseperiod:"), RefComboBox), 7, 0);
    grid->addWidget(RefComboBox, 7, 1);
    grid->addWidget(AmModuleOnCheckBox, 8, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    // A button with ActionRole triggers neither accepted nor rejected, so this one gets its own
    // connection below.
    buttons->addButton(ChangeYearButton, QDialogButtonBox::ActionRole);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    OkButton->setDefault(true);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TVnBasDialogForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(UnlockSpeedButton, &QToolButton::clicked, this, &TVnBasDialogForm::Unlock);
    // textEdited reports typing only, so the setText calls in Fill and CheckValues leave the flag
    // alone. Once set it stays set, even when the user types the old year back.
    connect(CurrentFYearEdit, &QLineEdit::textEdited, this, [this] {
        if (!CurrentFYearEdit->isReadOnly())
            YearChanged = true;
    });
    connect(FirstFYearCheckBox, &QCheckBox::toggled, this, [this](bool on) { LastFYearEdit->setEnabled(!on); });
    // Only switching on needs a confirmation; any answer but yes takes the tick away again.
    // setChecked does not emit clicked, so the question is not repeated.
    connect(AmModuleOnCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (on && isVisible() && AskGroupQuestion(181) != kGroupAnswerYes)
            AmModuleOnCheckBox->setChecked(false);
    });
    connect(HarvelinFileEdit, &QLineEdit::editingFinished, this, &TVnBasDialogForm::FileEditLeft);
    connect(ChangeYearButton, &QPushButton::clicked, this, [this] {
        // Calls the base accept directly and so skips CheckValues: the fields are not used on this
        // path, and a bad entry must not block it.
        NewYearChosen = true;
        QDialog::accept();
    });
}

bool TVnBasDialogForm::IsBureauFile(const QString& path) const
{
    // The callback is optional; when it is unset, or the path is empty, the file counts as not
    // being in the repository.
    return !path.isEmpty() && m_services.InBureauRepository && m_services.InBureauRepository(path);
}

void TVnBasDialogForm::Fill()
{
    Loading = true;
    TCompanyList* list = m_root.CompanyList();
    FilePath = GetVnGlo().ParentYearEndFile;
    const bool bureau = IsBureauFile(FilePath);
    BureauFileCheckBox->setChecked(bureau);
    // A bureau file is shown by name alone, so the field no longer holds a usable path. FilePath
    // keeps the full one, and ShowGroupBaseData writes that back on OK.
    HarvelinFileEdit->setText(bureau ? QFileInfo(FilePath).fileName() : FilePath);
    const bool bureauDocument = m_root.IsBureauDocument();
    ChangeYearButton->setEnabled(m_services.NewYearEnabled && !bureauDocument);
    UnlockSpeedButton->setEnabled(!bureauDocument);
    if (list) {
        // The names cross over here: the financial-year field shows the list's period, and the
        // current-period field shows the list's year bounds. SendYearChanged follows the same
        // pairing when it stores the typed year in the parent's Period.
        CurrentFYearEdit->setText(list->GetPeriodStart() + u'-' + list->GetPeriodEnd());
        CurrentPeriodEdit->setText(list->GetYearStart() + u'-' + list->GetYearEnd());
        if (!list->LastYearStart.isEmpty() && !list->LastYearEnd.isEmpty())
            LastFYearEdit->setText(list->LastYearStart + u'-' + list->LastYearEnd);
        FirstFYearCheckBox->setChecked(list->FirstYear);
    }
    // toggled fires only when the state changes, so an already unticked box sends no signal and
    // the field's state is set explicitly.
    LastFYearEdit->setEnabled(!FirstFYearCheckBox->isChecked());
    CurrentFYearEdit->setReadOnly(true);
    CurrentPeriodEdit->setReadOnly(true);
    RefComboBox->addItems(m_services.ReferencePeriods);
    RefComboBox->setEnabled(RefComboBox->count() > 0);
    if (RefComboBox->count() > 0)
        RefComboBox->setCurrentIndex(0);
    TAcquisitionModule* module = m_root.AcquisitionModule();
    AmModuleOnCheckBox->setChecked(module && module->Active());
    // The linked file is chosen elsewhere; here it is only shown.
    BureauFileCheckBox->setEnabled(false);
    HarvelinFileEdit->setReadOnly(true);
    HarvelinFileEdit->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    HarvelinFileEdit->setMinimumWidth(HarvelinFileEdit->sizeHint().width() + 24);
    Loading = false;
}

void TVnBasDialogForm::Unlock()
{
    // Unlocking lasts as long as the dialog, since the button is disabled and the field is not
    // locked again. Focus is set last, after the message, so that typing goes straight into the
    // year.
    CurrentFYearEdit->setReadOnly(false);
    UnlockSpeedButton->setEnabled(false);
    ShowGroupMessage(QStringLiteral("I4175"), 301);
    CurrentFYearEdit->setFocus();
}

void TVnBasDialogForm::FileEditLeft()
{
    const QString text = HarvelinFileEdit->text();
    BureauFileCheckBox->setChecked(IsBureauFile(text));
    // A folder also fails isFile, so its path is emptied like that of a missing file.
    if (!BureauFileCheckBox->isChecked() && !text.isEmpty() && !QFileInfo(text).isFile())
        HarvelinFileEdit->clear();
}

bool TVnBasDialogForm::CheckValues()
{
    const QString file = HarvelinFileEdit->text();
    // With the box ticked the field may hold a bare file name, which says nothing about where the
    // file is, so existence is tested only for an unticked box. The first failing check ends the
    // method and keeps the dialog open.
    if (!BureauFileCheckBox->isChecked() && !file.isEmpty() && !QFileInfo::exists(file)) {
        ShowGroupMessage(QStringLiteral("I4175"), 2387, file);
        return false;
    }
    QString year = WithoutBlanks(CurrentFYearEdit->text());
    // A year the user has not touched is not checked, so an old value in the group cannot block
    // OK. After a passed check the text is written back, so the field shows it without blanks.
    if (YearChanged && !year.isEmpty()) {
        if (!ValidatePeriodText(year, true)) {
            CurrentFYearEdit->setFocus();
            return false;
        }
        CurrentFYearEdit->setText(year);
    }
    QString previous = WithoutBlanks(LastFYearEdit->text());
    // Disabling the field does not empty it, so a previous year is checked and returned by Values
    // even while the first-year box is ticked.
    if (!previous.isEmpty()) {
        if (!ValidatePeriodText(previous, true)) {
            LastFYearEdit->setFocus();
            return false;
        }
        LastFYearEdit->setText(previous);
    }
    return true;
}

void TVnBasDialogForm::accept()
{
    if (CheckValues())
        QDialog::accept();
}

void TVnBasDialogForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("basuppgiftervantrol"));
        return;
    }
    // Other keys must go on to QDialog, which handles Escape and Enter.
    QDialog::keyPressEvent(event);
}

TBasDialogValues TVnBasDialogForm::Values() const
{
    TBasDialogValues values;
    values.FinancialYear = WithoutBlanks(CurrentFYearEdit->text());
    values.YearChanged = YearChanged;
    values.PreviousYear = WithoutBlanks(LastFYearEdit->text());
    values.FirstYear = FirstFYearCheckBox->isChecked();
    values.ModuleOn = AmModuleOnCheckBox->isChecked();
    values.ReferenceEnabled = RefComboBox->isEnabled();
    values.ReferenceIndex = RefComboBox->currentIndex();
    values.Reference = RefComboBox->currentText();
    return values;
}

void ShowGroupBaseData(IGroupRoot& root, const TBasDialogServices& services)
{
    TVnBasDialogForm form(root, services);
    if (form.exec() != QDialog::Accepted)
        return;
    if (form.NewYearChosen) {
        // The new year is only queued here, after the dialog has closed, and the return keeps the
        // field values from being applied.
        if (services.QueueNewYear)
            services.QueueNewYear();
        return;
    }
    ApplyGroupBaseData(root, form.Values(), services);
    const QString file = form.HarvelinFileEdit->text();
    // The link is updated in three ways: a bureau file gets back the full path kept in FilePath,
    // an empty field clears the link, and a path to an existing file replaces it. For any other
    // text the old link stays.
    if (form.BureauFileCheckBox->isChecked())
        GetVnGlo().ParentYearEndFile = form.FilePath;
    else if (file.isEmpty() || QFileInfo(file).isFile())
        GetVnGlo().ParentYearEndFile = file;
}

// ---- templates ----------------------------------------------------------------------------------

TSaveTemplateForm::TSaveTemplateForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Spara mall"));
    PathEdit = new QLineEdit(UserTemplateFolder(), this);
    FolderButton = new QToolButton(this);
    FolderButton->setText(QStringLiteral("..."));
    auto* pathLabel = new QLabel(QStringLiteral("&Sökväg:"), this);
    pathLabel->setBuddy(PathEdit);
    auto* note = new QLabel(QStringLiteral("Spara helst mallen i din dokument-mapp, inte i programkatalogen!"), this);
    auto* warning = new QLabel(QStringLiteral("OBS! LÄS DETTA! OBS!"), this);
    auto* check = new QLabel(QStringLiteral("Innan du sparar en ny mall, kolla att:"), this);
    auto* list = new QPlainTextEdit(this);
    list->setReadOnly(true);
    list->setPlainText(QStringLiteral("- vantrolen inte innehåller några företag\n"
                                      "- avsnittsindelningarna är de som nya vantroler ska få\n"
                                      "- raderna är kopplade till förvärv och konsolidering\n"
                                      "- mallen sparas för rätt standard (K3 eller inte) och indelning"));
    auto* row = new QHBoxLayout;
    row->addWidget(pathLabel);
    row->addWidget(PathEdit, 1);
    row->addWidget(FolderButton);
    auto* buttons = new QDialogButtonBox(this);
    SaveButton = buttons->addButton(QStringLiteral("Spara"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    SaveButton->setDefault(true);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(note);
    column->addWidget(warning);
    column->addWidget(check);
    column->addWidget(list);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FolderButton, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Spara mall"), PathEdit->text());
        // A cancelled folder dialog returns an empty string, and the path already entered is then
        // kept.
        if (!folder.isEmpty())
            PathEdit->setText(folder);
    });
}

bool SaveLayoutTemplate(IGroupRoot& root)
{
    TSaveTemplateForm form;
    if (form.exec() != QDialog::Accepted)
        return false;
    bool saved = false;
    // Reached only after the user has confirmed, so Cancel saves nothing. The returned text is
    // shown whatever the outcome, and the method's true means that the dialog was accepted.
    const QString text = SaveLayoutTemplateFile(root, form.PathEdit->text(), saved);
    QMessageBox::information(nullptr, QStringLiteral("Spara mall"), text);
    return true;
}

#include "moc_VnBasDialogForm.cpp"
