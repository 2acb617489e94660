#pragma once

// The program as a user starts it, with a group made by importing SIE files of the fixtures
// through the import action.

#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "import/ImportTestSupport.h"
#include "framework/ui/WindowManager.h"
#include "group/VnSettings.h"
#include "import/ui/ImportSieForm.h"
#include "shell/VnResourceDataModule.h"

#include <QDir>
#include <QFileDialog>
#include <QTableWidget>
#include <QTemporaryDir>

namespace shelltest {

// A picture of Widget into VANTREL_GRAB_DIR when it is set, to be looked at after the run.
inline void SaveLook(QWidget* widget, const QString& name)
{
    widget->grab().save(vntest::GrabPath(name));
}

// Imports the first row of the import dialog as long as it has one.
inline void ImportEveryRow(TImportSIEForm& form)
{
    while (form.ImportStringGrid()->rowCount() > 0 && form.ImportStringGrid()->item(0, 4)) {
        form.ImportStringGrid()->selectRow(form.ImportStringGrid()->rowCount() - 1);
        form.ImportButtonClick();
    }
    form.reject();
}

// A SIE file a test writes: its name and lines.
struct SieText
{
    QString Name;
    QStringList Lines;
};

struct ImportedGroup
{
    // Files: names of the fixtures; Written: files the test makes, imported after them;
    // Answers: the answers to the import's questions, in order (Yes to any beyond them).
    explicit ImportedGroup(const QStringList& files, const std::vector<SieText>& written = {},
                           const QList<int>& answers = {})
    {
        Recorder.Questions.Answers = answers;
        for (const QString& name : files)
            QFile::copy(importtest::SieFixturesDir() + u'/' + name, Sie.filePath(name));
        for (const SieText& file : written)
            importtest::WriteSieFile(Sie.path(), file.Name, file.Lines);
        App = TProtoPlatForm::Create<TVnApp>(QStringList{});
        // The group's requests to the shell (queued actions) reach the module, as in the program.
        RegisterShell();
        SetSieImportFolder(Sie.path() + u'/');
        RunQueue();
        vntest::WhenModal<TImportSIEForm>(ImportEveryRow);
        Imported = Run("ImportSIEAction");
        RunQueue();
        // From here on the group's questions are answered No unless a test scripts them.
        Recorder.Questions.DefaultAnswer = kGroupAnswerNo;
    }
    ~ImportedGroup()
    {
        App.reset();
        UnregisterShell();
    }
    ImportedGroup(const ImportedGroup&) = delete;
    ImportedGroup& operator=(const ImportedGroup&) = delete;

    bool Run(const char* action) { return Module.Action(QLatin1String(action))->Execute(); }
    // The idle passes until no queued action waits.
    void RunQueue()
    {
        for (bool done = false; !done;) {
            done = true;
            Module.ApplicationEventsIdle(done);
        }
    }
    TVnRoot* Root() const { return dynamic_cast<TVnRoot*>(App->CurrentRoot()); }
    // Saves the group as File through the save dialog, closes it and opens it again from the
    // recent-files list, as a user comes back to it; false when a step fails.
    bool SaveCloseAndReopen(const QString& file)
    {
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        if (!Run("SaveAction") || !Run("CloseAction") || Root() || !Run("MRUAction1"))
            return false;
        RunQueue();
        return true;
    }
    TWindowManager* Windows() const { return dynamic_cast<TWindowManager*>(App->WindowManager()); }

    importtest::ImportRecorder Recorder;
    QTemporaryDir Sie;
    GroupFileMessages Messages;
    std::unique_ptr<TVnApp> App;
    TVnResourceDataModule& Module = VnResourceDataModule();
    bool Imported = false;
};

} // namespace shelltest
