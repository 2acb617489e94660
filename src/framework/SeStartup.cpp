/*
 * Turns the parameters of a program start into values in the global record and prepares what a
 * later start passes to a running copy. ParseStartupCommandLine has to fill the record first,
 * because ReadStartFolder looks at the document stored there. HandOverLines writes lines that
 * ReadHandedOverLines reads back, and both use DocumentOf to recognise a document switch. The
 * helpers at the end reach the current root through the application object and give a neutral
 * answer while there is none.
 */
#include "framework/SeStartup.h"

#include "framework/ClientRegisterConnection.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kStartDir = QStringLiteral("StartDir");

bool NamesExistingFile(const QString& parameter)
{
    // isFile is false for a folder, so a folder path stays among the switches; a relative name is
    // looked up from the current folder.
    return !parameter.isEmpty() && QFileInfo(parameter).isFile();
}

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// "/D" value of one parameter or line, quotes removed; false when it is no document switch.
bool DocumentOf(const QString& parameter, QString& document)
{
    const TCommandLineParameters one(QStringList{parameter});
    document = one.GetDocument();
    // A bare "/D" with no value still counts as the switch, so as a handed-over line it sets an
    // empty document.
    return !document.isEmpty() || parameter.compare(QStringLiteral("/D"), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList SwitchParameters(const QStringList& parameters)
{
    QStringList switches;
    for (const QString& parameter : parameters) {
        if (!NamesExistingFile(parameter))
            switches << parameter;
    }
    return switches;
}

void ParseStartupCommandLine(TGloClass& glo, const QStringList& parameters, TVorakConnectionBase* connection)
{
    const TVorakCommandLineParameters all(parameters);
    const TVorakCommandLineParameters switches(SwitchParameters(parameters));
    const TDuzoCommandLineParameters engineSwitches(switches.Parameters());
    QString firstFile;
    const bool firstIsFile = FirstParamIsFile(firstFile, parameters);
    // A quoted file name is the document, not a user.
    glo.SetCommandLineUser(firstIsFile ? QString() : all.GetUserName());
    glo.SetHandOverId(switches.GetRRId());
    glo.SetRespiteValue(switches.GetRespite());
    glo.SetClientProgramStart(switches.HasWinKlient());
    glo.SetClientId(switches.GetClient());
    glo.SetCommandLinePassword(switches.GetPassword());
    glo.SetPeValue(switches.GetPE());
    glo.SetSeValue(switches.GetSE());
    glo.SetStValue(switches.GetST());
    glo.SetDiValue(switches.GetDI());
    glo.SetAiValue(switches.GetAI());
    glo.SetNewFileName(switches.GetNewFile());
    const QString document = switches.GetDocument();
    glo.SetDocumentFile(document.isEmpty() ? firstFile : document);
    glo.SetEmbeddedStart(IsAutomationStart(parameters));
    glo.SetSfValue(engineSwitches.GetSF());
    glo.SetVGiven(engineSwitches.HasV());
    glo.SetVValue(engineSwitches.GetV());
    if (!connection)
        return;
    // The login is read back from the record, so the record must be filled before this point and
    // both hold the same cut text.
    if (!glo.CommandLineUser().isEmpty())
        connection->SetLogin(glo.CommandLineUser(), glo.CommandLinePassword());
    else
        connection->SetLogin(glo.GetAppState(), glo.Password());
}

// Example: a start without a document in /home/u stores that folder; a later start with a document
// from /tmp still answers /home/u/ while that folder exists.
QString ReadStartFolder(const TGloClass& glo)
{
    const QString current = QDir::currentPath();
    if (glo.DocumentFile().isEmpty()) {
        WriteInitAppString(kStartDir, current, false);
        return WithTrailingSlash(current);
    }
    const QString stored = ReadInitAppString(kStartDir, current, false);
    return WithTrailingSlash(!stored.isEmpty() && QFileInfo(stored).isDir() ? stored : current);
}

bool IsNetworkInstallation(const QString& applicationCode)
{
    const TZOLGlobal& global = GetZOLGlobal();
    // The parts are joined without a separator, so ProgramFolder has to end with one.
    const vn::IniFile ini(global.ProgramFolder() + applicationCode + QStringLiteral("MASTER.INI"));
    qint32 value = 0;
    // Text that does not parse as an integer counts as no network, just as 0 does.
    return ParseSettingsInteger(ini.ReadString(QStringLiteral("Common"), QStringLiteral("IsNetworkActive"), QString()),
                                value) &&
           value != 0;
}

void ReadHandedOverLines(TGloClass& glo, const QStringList& lines)
{
    // Client id, SE value and new file name are not cleared here, so they keep their earlier
    // values unless a line sets them.
    glo.SetDocumentFile(QString());
    glo.SetPeValue(QString());
    glo.SetStValue(QString());
    glo.SetDiValue(QString());
    glo.SetAiValue(QString());
    // After "/D" and "/NF", in this order; the first a line begins with applies to it.
    using Setter = void (TGloClass::*)(const QString&);
    static const std::pair<const char*, Setter> kValueSwitches[] = {
        {"/C", &TGloClass::SetClientId},  {"/SE", &TGloClass::SetSeValue},   {"/PE", &TGloClass::SetPeValue},
        {"/ST", &TGloClass::SetStValue},  {"/#DI=", &TGloClass::SetDiValue}, {"/#AI=", &TGloClass::SetAiValue}};
    for (const QString& raw : lines) {
        qsizetype start = 0;
        while (start < raw.size() && raw[start].isSpace())
            ++start;
        const QString line = raw.mid(start);
        const TCommandLineParameters one(QStringList{line});
        QString value;
        if (DocumentOf(line, value)) {
            glo.SetDocumentFile(value);
            continue;
        }
        if (one.FindSwitch(QStringLiteral("/NF"), value, QString(), true)) {
            glo.SetNewFileName(one.GetNewFile());
            continue;
        }
        // A line sets at most one value, and one that matches no switch changes nothing. When two
        // lines carry the same switch, the later one wins.
        for (const auto& [switchText, set] : kValueSwitches) {
            if (one.FindSwitch(QLatin1String(switchText), value, QString(), true)) {
                (glo.*set)(value);
                break;
            }
        }
    }
}

// Paths are made absolute because the running copy may have another current folder. Started in
// /home/u with the existing file a.xml and with /PEx, the lines are /D/home/u/a.xml and /PEx. An
// explicit "/D" path comes after the first file and replaces it when read, the same precedence as
// in ParseStartupCommandLine.
QStringList HandOverLines(const QStringList& parameters)
{
    QStringList lines;
    QString firstFile;
    if (FirstParamIsFile(firstFile, parameters))
        lines << QStringLiteral("/D") + QFileInfo(firstFile).absoluteFilePath();
    const qsizetype rest = lines.isEmpty() ? 0 : 1;
    for (qsizetype i = rest; i < parameters.size(); ++i) {
        const QString& parameter = parameters[i];
        QString document;
        if (NamesExistingFile(parameter))
            continue;
        // A bare "/D" has no path to complete and is passed on as it stands.
        if (DocumentOf(parameter, document) && !document.isEmpty())
            lines << QStringLiteral("/D") + QFileInfo(document).absoluteFilePath();
        else
            lines << parameter;
    }
    return lines;
}

bool IsQuitState()
{
    return GetGloClass().GetAppState() == kAppStateQuit;
}

bool SelectRootById(int rootId)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app && app->SetCurrentRoot(rootId);
}

int CurrentRootId()
{
    TProtoRoot* root = CurrentRoot();
    return root ? root->RootId() : -1;
}

TProtoRoot* CurrentRoot()
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app ? app->CurrentRoot() : nullptr;
}

TProtoRoot* FindRootById(int rootId)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app ? app->FindRoot(rootId) : nullptr;
}
