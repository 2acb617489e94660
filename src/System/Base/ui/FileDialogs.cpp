/*
 * Runs modal open and save dialogs on Qt's non-native QFileDialog. The public functions pack their
 * arguments into one request for RunFileDialog, which prepares the start folder, sets up the
 * dialog, waits for an acceptable path or a cancel, and then writes folder, name and filter index
 * back through the request's references. On cancel the caller's variables keep their values. Three
 * kinds share this path: Open and Save check lengths, SaveOnce takes the answer unchecked. A save
 * may create its missing start folder, and a guard object removes what the choice did not use.
 */
#include "System/Base/ui/FileDialogs.h"

#include "System/Base/FileUtils.h"
#include "System/Base/MessageService.h"
#include "System/Base/HistoryStore.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kMaxPath = 255;
const QString kLengthTag = QStringLiteral("V0247");

enum class TFileDialogKind { Open, Save, SaveOnce };

// Lives only for one RunFileDialog call: the three references point at the caller's variables and
// are written only after a path was chosen.
struct TFileDialogRequest
{
    TFileDialogKind Kind;
    QString Title;
    QString DefaultExtension;
    QString Filter;
    int& FilterIndex;
    QString& FileName;
    QString& Folder;
    int HistoryKind;
};

// Qt's own dialog would silently stay open on a name its file system cannot hold; this one lets
// the name through, so that the user is told why it is refused.
class TNameLengthFileDialog : public QFileDialog
{
public:
    void accept() override
    {
        const QString path = selectedFiles().value(0);
        const QFileInfo info(path);
        if (acceptMode() == AcceptSave && !path.isEmpty() && !info.exists()
            && info.fileName().size() > MaxFileNameLength(info.path())) {
            // Calling QDialog::accept directly skips QFileDialog's own checks and closes the
            // dialog as accepted. For Save, ChooseDialogPath then measures the name again and
            // warns; for SaveOnce the name goes back as typed.
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

void WarnNameLength(int number, qsizetype length, int limit)
{
    bool dontShow = false;
    ShowMessageByTag(kLengthTag, number, {QString::number(length), QString::number(limit)}, dontShow, false,
                     QString(), 1);
}

// The last extension with its dot, so "Konsern.vtr.xls" gives ".xls"; empty when there is none.
QString DialogExtension(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// Keeps the trailing slash. Without any slash lastIndexOf gives -1, so left(0) answers an empty
// folder.
QString DialogFolder(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

void OfferDialogHistory(QFileDialog& dialog, int historyKind)
{
    IHistoryStore* store = GetHistoryStore();
    if (historyKind == 0 || !store)
        return;
    const QStringList texts = store->HistoryTexts(historyKind);
    // This is the object name Qt gives the line edit of its own dialog, so SetUpFileDialog must
    // have turned the native dialog off before. If it is not found, the dialog simply works
    // without history.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (texts.isEmpty() || !edit)
        return;
    auto* completer = new QCompleter(texts, &dialog);
    // Unfiltered, so the popup lists all remembered texts whatever has been typed so far.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    edit->setCompleter(completer);
}

void SetUpFileDialog(QFileDialog& dialog, const TFileDialogRequest& request, const QString& folder)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(request.Title);
    dialog.setDefaultSuffix(request.DefaultExtension.startsWith(u'.') ? request.DefaultExtension.mid(1)
                                                                       : request.DefaultExtension);
    const QStringList filters = FileDialogNameFilters(request.Filter);
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1. A value outside the list, such as 0, leaves the dialog's own
    // default filter selected.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (request.Kind == TFileDialogKind::Open) {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    // Comes after setDirectory, because a name without a folder is resolved against the dialog's
    // current directory.
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    OfferDialogHistory(dialog, request.HistoryKind);
}

// Shows the dialog until a path passes the length checks; empty when cancelled.
QString ChooseDialogPath(QFileDialog& dialog, TFileDialogKind kind)
{
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QString path = dialog.selectedFiles().value(0);
        if (path.isEmpty())
            return {};
        if (kind == TFileDialogKind::SaveOnce)
            return path;
        // The name is checked before the whole path: a name that is too long ends the dialog,
        // while a path that is too long only brings it back.
        if (kind == TFileDialogKind::Save) {
            const QString name = QFileInfo(path).fileName();
            const int maxName = MaxFileNameLength(DialogFolder(path));
            if (name.size() > maxName) {
                WarnNameLength(10272, name.size(), maxName);
                // The empty path is what RunFileDialog takes as cancelled.
                return {};
            }
        }
        // Exactly 255 characters still pass; 256 bring the warning and another round of the loop.
        if (path.size() <= kMaxPath)
            return path;
        WarnNameLength(10247, path.size(), kMaxPath);
        dialog.setDirectory(DialogFolder(path));
    }
}

bool RunFileDialog(const TFileDialogRequest& request)
{
    // A folder not made yet: a save makes it while the dialog shows, an open starts above it.
    QString folder = request.Folder;
    // Expands a copy, so the caller's folder stays as it was if the user cancels.
    ExpandEnvVariable(folder);
    const bool save = request.Kind != TFileDialogKind::Open;
    // Declared before the dialog, so it is destroyed after it and the folders are removed only
    // once the dialog is gone. For an open it gets an empty string and makes nothing.
    TSaveDialogFolder made(save ? folder : QString());
    if (!save)
        folder = ExistingDialogFolder(folder);
    NormalizeFolderPath(folder);
    // Taken from the name that came in, before FileName is overwritten below; "Konsern.vtr" gives
    // ".VTR".
    const QString initialExtension = DialogExtension(request.FileName).toUpper();
    TNameLengthFileDialog dialog;
    SetUpFileDialog(dialog, request, folder);
    const QString path = ChooseDialogPath(dialog, request.Kind);
    if (path.isEmpty())
        return false;
    // Must run before the function returns, or the guard's destructor would try to remove the
    // folder the caller is about to write into.
    made.Chosen(path);
    QString name = QFileInfo(path).fileName();
    // The empty check matters: every name contains the empty string, so without it the repair
    // would cut the extension off any name when the initial name had none.
    if (request.Kind != TFileDialogKind::Open && !initialExtension.isEmpty())
        name = RepairDoubledExtension(name, initialExtension);
    const bool shortStrings = request.Kind != TFileDialogKind::SaveOnce;
    request.Folder = shortStrings ? DialogFolder(path).left(kMaxPath) : DialogFolder(path);
    request.FileName = shortStrings ? name.left(kMaxPath) : name;
    // Back to counting from 1: the third filter gives 3, and a filter that is not found gives -1 +
    // 1 = 0.
    request.FilterIndex = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    AddHistoryTextOnce(request.HistoryKind, path);
    return true;
}

} // namespace

// Walks up to the nearest existing path and then makes the missing folders downwards. With "/d"
// existing and "/d/x/y" wanted, above becomes "/d/x", "/d/x/y", and m_made ends as "/d/x/y",
// "/d/x", deepest first, the order the destructor needs.
TSaveDialogFolder::TSaveDialogFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QString missing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList above;
    while (!QFileInfo(missing).exists()) {
        above.prepend(missing);
        const QString parent = QFileInfo(missing).path();
        // The top has no parent but itself. If even that does not exist, nothing is made and the
        // loop ends.
        if (parent == missing)
            return;
        missing = parent;
    }
    for (const QString& path : above) {
        // After a failure the deeper folders cannot be made either; those already made stay listed
        // and are still removed later.
        if (!QDir().mkdir(path))
            break;
        m_made.prepend(path);
    }
}

TSaveDialogFolder::~TSaveDialogFolder()
{
    // Deepest first; a folder something else has meanwhile filled stays.
    for (const QString& path : std::as_const(m_made))
        QDir().rmdir(path);
}

void TSaveDialogFolder::Chosen(const QString& path)
{
    // The closing slash makes the prefix test compare whole folder names, so "/d/x2/" does not
    // count as lying in "/d/x". With "/d/x/y" and "/d/x" made and a file chosen in "/d/x", only
    // "/d/x" leaves the list and survives.
    const QString chosen = QDir::cleanPath(QFileInfo(path).absolutePath()) + u'/';
    m_made.erase(std::remove_if(m_made.begin(), m_made.end(),
                                [&chosen](const QString& made) { return chosen.startsWith(made + u'/'); }),
                 m_made.end());
}

QString ExistingDialogFolder(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(existing).isDir()) {
        const QString parent = QFileInfo(existing).path();
        // No existing folder up to the top: the text goes back unchanged.
        if (parent == existing)
            return folder;
        existing = parent;
    }
    // A folder that exists is returned just as it was passed in; only a replacement from above
    // gets the slash added.
    return existing == QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) ? folder : existing + u'/';
}

QStringList FileDialogNameFilters(const QString& filter)
{
    // A description may already name patterns in parentheses; the pattern part is what filters, so
    // it replaces them.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Descriptions and patterns alternate. "Konsernfil (*.vtr)|*.vtr;*.vtx" becomes "Konsernfil
    // (*.vtr *.vtx)", as Qt separates patterns by spaces. A last description without patterns is
    // dropped, and an empty filter gives an empty list.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        filters << description + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

QString RepairDoubledExtension(const QString& name, const QString& initialExtension)
{
    const QString own = DialogExtension(name);
    // The remembered extension is looked for anywhere in the name, ignoring case. A name that
    // already ends in it is left alone, so "Konsern.vtr" stays whole.
    if (!name.contains(initialExtension, Qt::CaseInsensitive) || own.compare(initialExtension, Qt::CaseInsensitive) == 0)
        return name;
    return name.left(name.size() - own.size());
}

bool ExecuteOpenDialog(const QString& title, const QString& defaultExtension, const QString& filter,
                       QString& fileName, QString& folder, int historyKind, int helpContext)
{
    // Starts on the first filter; the one the user picks is not reported back.
    int filterIndex = 1;
    return ExecuteOpenDialogEx(title, defaultExtension, filter, filterIndex, fileName, folder, historyKind,
                               helpContext);
}

bool ExecuteOpenDialogEx(const QString& title, const QString& defaultExtension, const QString& filter,
                         int& filterIndex, QString& fileName, QString& folder, int historyKind, int)
{
    return RunFileDialog({TFileDialogKind::Open, title, defaultExtension, filter, filterIndex, fileName, folder, historyKind});
}

bool ExecuteSaveDialog(const QString& title, const QString& defaultExtension, const QString& filter,
                       QString& fileName, QString& folder, int historyKind, int helpContext)
{
    int filterIndex = 1;
    return ExecuteSaveDialogEx(title, defaultExtension, filter, filterIndex, fileName, folder, historyKind,
                               helpContext);
}

bool ExecuteSaveDialogEx(const QString& title, const QString& defaultExtension, const QString& filter,
                         int& filterIndex, QString& fileName, QString& folder, int historyKind, int)
{
    return RunFileDialog({TFileDialogKind::Save, title, defaultExtension, filter, filterIndex, fileName, folder, historyKind});
}

bool TStdDialog::SaveFile(const QString& title, const QString& defaultExtension, QString& fileName, QString& folder,
                          int historyKind, int helpContext, const QString& filter)
{
    int filterIndex = 1;
    return SaveFileEx(title, defaultExtension, filterIndex, fileName, folder, historyKind, helpContext, filter);
}

bool TStdDialog::SaveFileEx(const QString& title, const QString& defaultExtension, int& filterIndex,
                            QString& fileName, QString& folder, int historyKind, int, const QString& filter)
{
    return RunFileDialog(
        {TFileDialogKind::SaveOnce, title, defaultExtension, filter, filterIndex, fileName, folder, historyKind});
}
