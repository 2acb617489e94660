/*
 * Reads switches out of a parameter list copied at construction and collects the text that passes
 * switches on. The switch getters all come down to FindSwitch, which compares upper-cased prefixes
 * and cuts the value from the matching parameter. The two process-wide instances are made on first
 * use and keep the parameters of that moment, so the application object must exist by then. The
 * forward text is shared by all objects and grows until TakeForwardSwitches or FreeCommandLines
 * empties it.
 */
#include "framework/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

namespace {

QString& CommandLineForwardText()
{
    static QString text;
    return text;
}

std::unique_ptr<TVorakCommandLineParameters>& VorakCommandLineInstance()
{
    static std::unique_ptr<TVorakCommandLineParameters> instance;
    return instance;
}

std::unique_ptr<TDuzoCommandLineParameters>& DuzoCommandLineInstance()
{
    static std::unique_ptr<TDuzoCommandLineParameters> instance;
    return instance;
}

// A directory of that name does not count, and a relative name is looked up in the current
// directory.
bool IsExistingCommandLineFile(const QString& name)
{
    return !name.isEmpty() && QFileInfo(name).isFile();
}

} // namespace

TCommandLineParameters::TCommandLineParameters()
    : m_parameters(ProgramParameters())
{
}

TCommandLineParameters::TCommandLineParameters(const QStringList& parameters)
    : m_parameters(parameters)
{
}

TCommandLineParameters::~TCommandLineParameters() = default;

bool TCommandLineParameters::FindSwitch(const QString& switchText, QString& value, const QString& exclusion,
                                        bool takeRest) const
{
    value.clear();
    const QString upperSwitch = switchText.toUpper();
    const QString upperExclusion = exclusion.toUpper();
    for (const QString& parameter : m_parameters) {
        const QString upper = parameter.toUpper();
        // Every text starts with the empty one, so without the first test a search with no
        // exclusion would skip all parameters. A skipped parameter does not end the search: a
        // "/Dfile" behind "/debug" is still found.
        if (!upperExclusion.isEmpty() && upper.startsWith(upperExclusion))
            continue;
        if (upper.startsWith(upperSwitch)) {
            // The cut is made in the parameter as typed, so the value keeps its case: "/uAbc"
            // searched for "/U" gives "Abc".
            value = takeRest ? parameter.mid(switchText.size()) : parameter;
            return true;
        }
    }
    return false;
}

QString TCommandLineParameters::RestOf(const QString& switchText) const
{
    QString value;
    FindSwitch(switchText, value, QString(), true);
    return value;
}

// Tells a bare switch from a missing one, which RestOf answers alike with an empty text.
bool TCommandLineParameters::HasSwitch(const QString& switchText) const
{
    QString value;
    return FindSwitch(switchText, value, QString(), true);
}

QString TCommandLineParameters::GetAI() const
{
    return RestOf(QStringLiteral("/#AI="));
}

QString TCommandLineParameters::GetUser() const
{
    return RestOf(QStringLiteral("/U"));
}

QString TCommandLineParameters::GetDI() const
{
    return RestOf(QStringLiteral("/#DI="));
}

QString TCommandLineParameters::GetDocument() const
{
    QString value;
    FindSwitch(QStringLiteral("/D"), value, QStringLiteral("/debug"), true);
    // Takes off the quotes that AddForwardDocument puts around the value when it comes from
    // forward text.
    value.remove(u'"');
    return value;
}

QString TCommandLineParameters::GetNewFile() const
{
    QString value = RestOf(QStringLiteral("/NF"));
    // Everything up to and including the first quote goes, then everything from the next one on.
    const qsizetype first = value.indexOf(u'"');
    // For example, x"a b"y becomes a b"y here and a b below. Without a quote the value stays
    // whole; with a single one all the text after it stays.
    if (first >= 0)
        value.remove(0, first + 1);
    const qsizetype next = value.indexOf(u'"');
    if (next >= 0)
        value.truncate(next);
    return value;
}

QString TCommandLineParameters::GetClient() const
{
    return RestOf(QStringLiteral("/C"));
}

QString TCommandLineParameters::GetPE() const
{
    return RestOf(QStringLiteral("/PE"));
}

QString TCommandLineParameters::GetRespite() const
{
    return RestOf(QStringLiteral("/RESPITE"));
}

QString TCommandLineParameters::GetRRId() const
{
    return RestOf(QStringLiteral("/R_R_ID"));
}

QString TCommandLineParameters::GetSE() const
{
    return RestOf(QStringLiteral("/SE"));
}

QString TCommandLineParameters::GetST() const
{
    return RestOf(QStringLiteral("/ST"));
}

QString TCommandLineParameters::GetPassword() const
{
    // "/P" is a prefix of "/PE": a period placed before the password must not be taken for it.
    QString value;
    // Succeeds for a bare "/P" too, with an empty password. The fallback is reached only when no
    // parameter but "/PE" ones begins with "/P"; a lone "/PE1" then gives "E1".
    if (FindSwitch(QStringLiteral("/P"), value, QStringLiteral("/PE"), true))
        return value;
    return RestOf(QStringLiteral("/P"));
}

bool TCommandLineParameters::HasWinKlient() const
{
    return HasSwitch(QStringLiteral("/WINKLIENT"));
}

QString TCommandLineParameters::GetUserName() const
{
    if (m_parameters.isEmpty())
        return QString();
    const QString& first = m_parameters.first();
    // The disk is asked last, only for a text without any of the three characters.
    if (first.contains(u'/') || first.contains(u'\\') || first.contains(u'-') || IsExistingCommandLineFile(first))
        return QString();
    return first.toUpper();
}

// Switches keep the order of the calls while bare values end up in reverse: user A, then value B,
// then value C give "C" "B" /U"A", each part with a blank before it.
void TCommandLineParameters::AddForwardSwitch(const QString& switchText, const QString& value)
{
    const QString quoted = u'"' + value + u'"';
    QString& text = CommandLineForwardText();
    if (switchText.isEmpty())
        text = u' ' + quoted + text;
    else
        text += u' ' + switchText + quoted;
}

void TCommandLineParameters::AddForwardUser(const QString& value)
{
    AddForwardSwitch(QStringLiteral("/U"), value);
}

void TCommandLineParameters::AddForwardDocument(const QString& value)
{
    AddForwardSwitch(QStringLiteral("/D"), value);
}

void TCommandLineParameters::AddForwardValue(const QString& value)
{
    AddForwardSwitch(QString(), value);
}

void TCommandLineParameters::AddForwardAppConnectionStart(bool add)
{
    if (add)
        AddForwardSwitch(QStringLiteral("/AppConnectionStart"), QString());
}

QString TCommandLineParameters::TakeForwardSwitches()
{
    QString text;
    // Handing out and emptying are one step, so a second call gets an empty text.
    text.swap(CommandLineForwardText());
    return text;
}

QString TDuzoCommandLineParameters::GetSF() const
{
    return RestOf(QStringLiteral("/SF")).toUpper();
}

bool TDuzoCommandLineParameters::HasV() const
{
    return HasSwitch(QStringLiteral("/V"));
}

QString TDuzoCommandLineParameters::GetV() const
{
    return RestOf(QStringLiteral("/V")).toUpper();
}

QStringList ProgramParameters()
{
    // The argument list belongs to the application object, so before that exists there is nothing
    // to read.
    if (!QCoreApplication::instance())
        return QStringList();
    return QCoreApplication::arguments().mid(1);
}

TVorakCommandLineParameters& VorakCommandLine()
{
    auto& instance = VorakCommandLineInstance();
    if (!instance)
        instance = std::make_unique<TVorakCommandLineParameters>();
    return *instance;
}

TDuzoCommandLineParameters& DuzoCommandLine()
{
    auto& instance = DuzoCommandLineInstance();
    if (!instance)
        instance = std::make_unique<TDuzoCommandLineParameters>();
    return *instance;
}

// References handed out by VorakCommandLine and DuzoCommandLine are invalid after this; the next
// call makes a new instance that reads the parameters again.
void FreeCommandLines()
{
    VorakCommandLineInstance().reset();
    DuzoCommandLineInstance().reset();
    CommandLineForwardText().clear();
}

bool FirstParamIsFile(QString& fileName, const QStringList& parameters)
{
    // Emptied first, so a false result never leaves an unchecked name with the caller.
    fileName.clear();
    if (parameters.isEmpty())
        return false;
    QString name = parameters.first();
    // A quoted path arrives with its quotes; at most the first two are removed.
    for (int i = 0; i < 2; ++i) {
        const qsizetype quote = name.indexOf(u'"');
        if (quote >= 0)
            name.remove(quote, 1);
    }
    if (!IsExistingCommandLineFile(name))
        return false;
    fileName = name;
    return true;
}

bool IsAutomationStart(const QStringList& parameters)
{
    // The whole parameter must match apart from case, unlike the prefix matching of the switches.
    return parameters.contains(QStringLiteral("-Embedding"), Qt::CaseInsensitive);
}
