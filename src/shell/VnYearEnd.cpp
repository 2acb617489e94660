/*
 * Hands group figures over to the year-end program, starts the client-register program and writes
 * the group total as text. A transfer first writes its exports to new files in the hand-over
 * folder, then puts their names on the command line of the program it starts. Program locations
 * come from the machine registry; when a start fails, StartOrLookFor lets the user find the
 * program himself. Hand-over files outlive the run, and CleanHandOverFolder removes them by age.
 */
#include "shell/VnApp.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/FileDialogs.h"
#include "framework/TvBasic.h"
#include "group/VnConsolidatedDataXml.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "notes/VnNoteManager.h"
#include "platform/Launcher.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Text8.h"
#include "group/AcquisitionModule.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"
#include "tables/VnCashFlowRowManager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>

// The hand-over to the year-end program, the start of the client-register program and the text
// export of the group total.

namespace {

constexpr int kQuesFindYearEndProgram = 36;
constexpr int kQuesReplaceFile = 50;
constexpr int kQuesFindClientRegister = 55;
constexpr int kMsgExportTitle = 161;
constexpr int kMsgFindProgram = 186;
constexpr int kMsgYearEnd = 198;
constexpr int kMsgWriteFailed = 10012;
constexpr int kYearEndAnswerYes = 6;

const QString kYearEndKey = QStringLiteral("SOFTWARE\\Tarvesk\\Roderuzodurido\\Hevrik");
const QString kClientRegisterKey = QStringLiteral("SOFTWARE\\Tormelund Lavrenk\\Roderuzodurido");
const QString kNoYearEndFile = QStringLiteral(
    "Morselskapets harvedålsfil må importeres før overføring til Harvedål kan foretas. Import foretas i "
    "selskapsopplysninger på morselskapet.");
constexpr qint64 kHandOverDays = 7;

// An absent key and a failed read both give an empty string, the latter with a log line. Callers
// can therefore treat empty as "not set up" and need no exception handling.
QString MachineValue(const QString& key, const QString& name)
{
    try {
        vn::Registry registry(vn::RegistryHive::LocalMachine, true);
        return registry.OpenKeyReadOnly(key) ? registry.ReadString(name) : QString();
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("%1\\%2: %3").arg(key, name, e.Message()));
        return QString();
    }
}

bool StartIn(const QString& program, const QString& arguments, const QString& folder)
{
    // An empty path counts as a failed start without a log line, which sends StartOrLookFor
    // straight to its question.
    if (program.isEmpty())
        return false;
    try {
        // splitCommand takes text in quotes as part of one argument and drops the quotes:
        // /VNFile"a b.xml" arrives as the single argument /VNFilea b.xml.
        vn::Launcher::StartProgram(program, QProcess::splitCommand(arguments), folder);
        return true;
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("%1: %2").arg(program, e.Message()));
        return false;
    }
}

// Starts the program; when that fails the user is asked whether to look for it himself, and a
// program he picks is started in its own folder, until a start succeeds or he gives up.
void StartOrLookFor(const QString& program, const QString& arguments, const QString& folder, int question,
                    const QString& filter, const QString& title)
{
    if (StartIn(program, arguments, folder))
        return;
    // Kept outside the loop so that a folder chosen in one round is where the next round begins.
    QString pickFolder = folder;
    while (TvAskMsg(question, kTvButtonsYesNo, 0) == kYearEndAnswerYes) {
        QString name;
        // Cancelling the file dialog ends the search; the question is repeated only after a picked
        // program failed to start.
        if (!ExecuteOpenDialog(title, QString(), filter, name, pickFolder, 0, 0))
            return;
        const QString picked = QDir(pickFolder).filePath(name);
        if (StartIn(picked, arguments, QFileInfo(picked).absolutePath()))
            return;
    }
}

// A new file of the hand-over folder, kept after the run.
QString NewHandOverFile(const QString& prefix, const QString& extension)
{
    // QTemporaryFile does not create missing folders, so the folder has to exist before the file
    // is opened.
    QDir().mkpath(TVnApp::HandOverFolder());
    // Qt replaces the six X with characters that make the name unique and keeps the extension
    // after them, so repeated transfers do not overwrite each other's files.
    QTemporaryFile file(TVnApp::HandOverFolder() + prefix + QStringLiteral("XXXXXX") + extension);
    file.setAutoRemove(false);
    if (!file.open())
        throw EInOutError(QStringLiteral("%1: %2").arg(file.fileTemplate(), file.errorString()));
    // The file is closed when this function returns but stays on disk, empty, which reserves the
    // name until the export fills it.
    return file.fileName();
}

// QSaveFile writes beside the target and replaces it at commit. If the writer throws, commit is
// not reached and the target keeps its earlier content, so no half-written export appears under
// its name.
void WriteFileWith(const QString& fileName, const std::function<void(QIODevice&)>& write)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    write(file);
    if (!file.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

// Keeps a path with spaces together when StartIn splits the command line.
QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

QString TVnApp::HandOverFolder()
{
    // Ends in a slash because NewHandOverFile appends the file name directly.
    return GetWindowsTempPath() + QStringLiteral("handover/");
}

void TVnApp::CleanHandOverFolder(const QDateTime& now)
{
    const QDir folder(HandOverFolder());
    // daysTo counts calendar days, not periods of 24 hours: a file last changed on the 1st is kept
    // through the 8th (7 days) and goes from the 9th. Subfolders are not entered, and a missing
    // folder gives an empty list.
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (file.lastModified().daysTo(now) > kHandOverDays)
            QFile::remove(file.filePath());
}

// The four names come in the order n, c, r, b and share one type, so a swapped pair still
// compiles. With totals but no notes, and files named y, b, r and c, the result is: /VNFile"y"
// /VNExportB"b" /VNExportR"r" /VNExportC"c", with one space in front.
QString TVnApp::YearEndArguments(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                                 const QString& r, const QString& b, const QString& yearEndFile)
{
    QString text = yearEndFile.isEmpty() ? QStringLiteral(" ")
                                         : QStringLiteral(" /VNFile") + Quoted(yearEndFile) + u' ';
    if (writeTotals)
        text += QStringLiteral("/VNExportB") + Quoted(b) + QStringLiteral(" /VNExportR") + Quoted(r)
                + QStringLiteral(" /VNExportC") + Quoted(c);
    // The opening part already ends in a space, so a separator is needed only when the totals
    // stand in between.
    if (writeNotes)
        text += (writeTotals ? QStringLiteral(" ") : QString()) + QStringLiteral("/VNExportN") + Quoted(n);
    return text;
}

// Carries the same switches in the same order as YearEndArguments, but one to a line and without
// quotes, since these lines are not split at spaces. A new switch has to be added in both.
QStringList TVnApp::YearEndMacroLines(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                                      const QString& r, const QString& b, const QString& yearEndFile)
{
    QStringList lines;
    if (!yearEndFile.isEmpty())
        lines << QStringLiteral("/VNFile") + yearEndFile;
    if (writeTotals)
        lines << QStringLiteral("/VNExportB") + b << QStringLiteral("/VNExportR") + r << QStringLiteral("/VNExportC") + c;
    if (writeNotes)
        lines << QStringLiteral("/VNExportN") + n;
    return lines;
}

bool TVnApp::IsProgramRunning(const QString&)
{
    // The year-end program announces itself to no one on this desktop, so the hand-over always
    // starts it with its command line.
    return false;
}

void TVnApp::TransferToYearEnd()
{
    const QString yearEndFile = GetVnGlo().ParentYearEndFile;
    // Checked before the exports, so a refused transfer leaves no files behind.
    if (yearEndFile.isEmpty()) {
        ShowMsg(TZOLMessageKind::Error, 0, kNoYearEndFile);
        return;
    }
    QString n, c, r, b;
    // The exports must be finished first: this call fills in the names that the command line is
    // built from.
    WriteYearEndExports(true, false, n, c, r, b);
    if (IsProgramRunning(QStringLiteral("HEVRIK")))
        SendToYearEndProgram(true, false, n, c, r, b, yearEndFile);
    else
        StartYearEndProgram(true, false, n, c, r, b, yearEndFile);
}

// Each name is emptied first, so an export that was not asked for, or a missing group root, leaves
// an empty name. An export that cannot be written raises an exception, and the program is then not
// started.
void TVnApp::WriteYearEndExports(bool writeTotals, bool writeNotes, QString& n, QString& c, QString& r, QString& b)
{
    n.clear();
    c.clear();
    r.clear();
    b.clear();
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    const TBusyCursor busy;
    auto* cashFlow = dynamic_cast<TVnCashflowRowManager*>(root->CashFlowLayout());
    // Brought up to date before the export below writes it out.
    if (cashFlow)
        cashFlow->Recalculate();
    WithBothLayoutsUpdating(*root, [&] {
        if (writeTotals) {
            r = NewHandOverFile(QStringLiteral("VNR"), QStringLiteral(".xml"));
            WriteFileWith(r, [root](QIODevice& file) { WriteGroupConsolidatedData(root, file); });
            // The file is created even without a cash-flow layout; its name is then still handed
            // over, and the file is empty.
            c = NewHandOverFile(QStringLiteral("VNC"), QStringLiteral(".txt"));
            if (cashFlow)
                cashFlow->ExportToFile(c);
        }
        if (writeNotes) {
            // Without a note manager no file is made and n stays empty.
            if (TVnNoteManager* notes = GetVnNoteManager(*root)) {
                n = NewHandOverFile(QStringLiteral("VNN"), QStringLiteral(".zip"));
                notes->ExportNotes(n);
            }
        }
    });
}

void TVnApp::StartYearEndProgram(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                                 const QString& r, const QString& b, const QString& yearEndFile)
{
    const QString arguments = YearEndArguments(writeTotals, writeNotes, n, c, r, b, yearEndFile);
    // If the registry holds no program path, the first start fails at once and the user is asked
    // to find the program.
    StartOrLookFor(MachineValue(kYearEndKey, QStringLiteral("ExecPath")), arguments,
                   MachineValue(kYearEndKey, QStringLiteral("StartPath")), kQuesFindYearEndProgram,
                   QStringLiteral("Harvedål|Hevrik.exe"), TvGetMsgText(kMsgFindProgram) + TvGetMsgText(kMsgYearEnd));
}

void TVnApp::SendToYearEndProgram(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                                  const QString& r, const QString& b, const QString& yearEndFile)
{
    // The running program would take these lines as one message; no such link exists on this
    // desktop, and the files stay in the hand-over folder.
    const QStringList lines = YearEndMacroLines(writeTotals, writeNotes, n, c, r, b, yearEndFile);
    vn::LogLine(QStringLiteral("TVnApp.SendToYearEndProgram: ") + lines.join(u'|'));
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowPlainMessage(QStringLiteral("OpenLink failed"));
}

void TVnApp::OpenInYearEndProgram(const QString& yearEndFile)
{
    // With both switches off, the four export names are not used and the command line carries the
    // year-end file alone.
    StartYearEndProgram(false, false, QString(), QString(), QString(), QString(), yearEndFile);
}

void TVnApp::SendFileToYearEndProgram(const QString& yearEndFile)
{
    SendToYearEndProgram(false, false, QString(), QString(), QString(), QString(), yearEndFile);
}

void TVnApp::StartClientRegister()
{
    const QString folder = MachineValue(kClientRegisterKey, QStringLiteral("ProgPath"));
    // An unknown folder must give an empty path. A bare "Tkklient.exe" would count as something to
    // start, whereas an empty path leads directly to the question.
    const QString program = folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Tkklient.exe"));
    StartOrLookFor(program, QString(), folder, kQuesFindClientRegister, QStringLiteral("Tolmå|Bureau.exe"),
                   TvGetMsgText(kMsgFindProgram) + QStringLiteral("Klient"));
}

void TVnApp::ExportGroupTotalToText()
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    QString folder = GetTextImportFolder(true);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    QString name = DefaultExportFileName() + QStringLiteral(".txt");
    if (!ExecuteSaveDialog(TvGetMsgText(kMsgExportTitle), QStringLiteral("txt"), QStringLiteral("Tekstfil (*.txt)|*.txt"),
                           name, folder, 0, 0))
        return;
    const QString fileName = QDir(folder).filePath(name);
    // The question comes up only for an existing file; any answer but Yes ends the export with
    // that file unchanged.
    if (QFileInfo::exists(fileName) && TvAskMsgFmt(kQuesReplaceFile, {TvMsgParam(fileName)}, 0, kTvButtonsYesNo) != kYearEndAnswerYes)
        return;
    QStringList lines;
    // Balance rows come first, then income rows. They are collected before the file is opened, and
    // a layout without a fitting grid adds nothing.
    for (TVnRowManager* layout : {root->BalanceLayout(), root->IncomeLayout()})
        if (auto* grid = dynamic_cast<TGridManager*>(layout ? layout->GridManager() : nullptr))
            grid->WriteNonZeroRows(lines);
    // 8-bit text, as the program's other text files.
    QSaveFile file(fileName);
    // In text mode Qt turns each line feed into the platform's own line ending.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    // Once a write fails, the flag stays false and the remaining lines are skipped.
    for (const QString& line : lines)
        written = written && file.write(vn::ToText8(line + u'\n')) >= 0;
    // Commit is tried only if everything was written. Otherwise the QSaveFile is discarded and a
    // file already there keeps its old content.
    if (!written || !file.commit())
        TvShowMsg(QStringLiteral("F0000"), kMsgWriteFailed);
}
