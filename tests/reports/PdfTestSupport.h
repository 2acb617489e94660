#pragma once

#include "common/RecordingMessages.h"
#include "reports/PdfDialogs.h"
#include "reports/PdfExportSettings.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>
#include <memory>

// What a poppler tool answered: its exit code and standard output.
struct PdfToolAnswer
{
    int ExitCode = -1;
    QString Output;
};

// Runs pdfinfo or pdftotext ("-" as the output of pdftotext is added by the caller).
inline PdfToolAnswer RunPdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    PdfToolAnswer answer;
    if (!process.waitForFinished(30000))
        return answer;
    answer.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    answer.Output = QString::fromUtf8(process.readAllStandardOutput());
    return answer;
}

inline PdfToolAnswer PdfInfo(const QString& file, const QStringList& options = {})
{
    return RunPdfTool(QStringLiteral("pdfinfo"), options + QStringList{file});
}

inline PdfToolAnswer PdfToText(const QString& file, const QStringList& options = {})
{
    return RunPdfTool(QStringLiteral("pdftotext"), options + QStringList{QStringLiteral("-layout"), file,
                                                                           QStringLiteral("-")});
}

// One "Key: value" line of pdfinfo's output, the value trimmed.
inline QString PdfInfoValue(const QString& output, const QString& key)
{
    for (const QString& line : output.split(u'\n')) {
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// The desktop's folders and variables for one test, so the user's desktop never answers which
// program reads PDF files; with a reader installed, the default application for PDF files is a
// desktop entry whose program writes its argument into a file. Also the settings store and a
// message recorder. Everything is put back when the object goes.
class PdfDesktop
{
public:
    explicit PdfDesktop(bool withReader)
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                 "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"}) {
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
            qunsetenv(name);
        }
        const QString root = m_root.path();
        for (const char* folder : {"config", "configdirs", "data/applications", "datadirs"})
            QDir(root).mkpath(QLatin1String(folder));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/configdirs")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/datadirs")));
        if (withReader)
            InstallReader();
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        SetMessageHandler(Messages);
    }
    ~PdfDesktop()
    {
        SetMessageHandler(nullptr);
        TZOLSettings::FreeInstance();
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    PdfDesktop(const PdfDesktop&) = delete;
    PdfDesktop& operator=(const PdfDesktop&) = delete;

    // The file the reader's program writes its argument into.
    QString OpenedRecord() const { return m_root.filePath(QStringLiteral("opened.txt")); }
    QString ReaderProgram() const { return m_root.filePath(QStringLiteral("reader")); }
    QString Folder() const { return m_root.path(); }

    std::shared_ptr<vntest::RecordingMessages> Messages = std::make_shared<vntest::RecordingMessages>();

    // Makes the test program the desktop's default application for files of the MIME type too.
    void InstallDefaultProgram(const QString& mimeType)
    {
        const QString entry = QStringLiteral("vantrel-test-%1.desktop").arg(qHash(mimeType));
        WriteFile(m_root.filePath(QStringLiteral("data/applications/") + entry),
                  "[Desktop Entry]\nType=Application\nName=Test program\nExec=" + QFile::encodeName(ReaderProgram())
                      + " %f\nMimeType=" + mimeType.toUtf8() + ";\n");
        QFile list(m_root.filePath(QStringLiteral("config/mimeapps.list")));
        const bool fresh = !list.exists();
        if (list.open(QIODevice::Append))
            list.write((fresh ? QByteArray("[Default Applications]\n") : QByteArray()) + mimeType.toUtf8() + '='
                       + entry.toUtf8() + '\n');
    }

private:
    void InstallReader()
    {
        WriteFile(ReaderProgram(), "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(OpenedRecord()) + "'\n");
        QFile(ReaderProgram()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteFile(m_root.filePath(QStringLiteral("data/applications/vantrel-test-reader.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Test reader\nExec=" + QFile::encodeName(ReaderProgram())
                      + " %f\nMimeType=application/pdf;\n");
        WriteFile(m_root.filePath(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\napplication/pdf=vantrel-test-reader.desktop\n");
    }
    static void WriteFile(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    QTemporaryDir m_root;
    std::map<const char*, std::optional<QByteArray>> m_saved;
};

// PDF dialogs that show nothing: the save dialog answers as the test set, after giving the
// settings the name the test chose (or leaving theirs).
class ScriptedPdfDialogs : public IPdfDialogs
{
public:
    ScriptedPdfDialogs() { SetPdfDialogs(this); }
    ~ScriptedPdfDialogs() override { SetPdfDialogs(nullptr); }
    ScriptedPdfDialogs(const ScriptedPdfDialogs&) = delete;
    ScriptedPdfDialogs& operator=(const ScriptedPdfDialogs&) = delete;

    bool ExecuteSavePdfDialog(TPdfExportSettings& settings, const QString&, bool showPostActions) override
    {
        SaveDialogNames << settings.FileName;
        PostActionsShown = showPostActions;
        if (!ChosenFile.isEmpty())
            settings.FileName = ChosenFile;
        return SaveAnswer;
    }
    bool ExecutePdfSettingsDialog(TPdfExportSettings&, bool) override { return false; }
    std::unique_ptr<QObject> CreatePdfExportMethodFrame() override { return nullptr; }

    QStringList SaveDialogNames;
    QString ChosenFile;
    bool SaveAnswer = true;
    bool PostActionsShown = true;
};
