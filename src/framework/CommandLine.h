#pragma once

#include <QString>
#include <QStringList>

// The switches the client-register program, the forms-engine front end and the sibling programs
// pass on the command line ("/U", "/D", "/C", "/P", "/PE", ...), and the text built to pass
// switches on to another program.
//
// Switches match by prefix and without regard to case, as the peers spell them: "/C" also matches
// "/Cxyz", "/V" matches "/VmDebug", and the first matching parameter wins.
//
// The "/P" value is the user's client-register password: it is handed to the log-on only and must
// never reach a log, a message or the forward text.
class TCommandLineParameters
{
public:
    // The program's parameters 1 to N.
    TCommandLineParameters();
    // A copy of the given list (a forwarded command, or the parameters a start-up rule selected).
    explicit TCommandLineParameters(const QStringList& parameters);
    virtual ~TCommandLineParameters();

    const QStringList& Parameters() const { return m_parameters; }

    // Finds the first parameter that begins with switchText and not with exclusion (when one is
    // given). value is that parameter without the switch when takeRest is true, else the whole
    // parameter; it is cleared when nothing matches.
    bool FindSwitch(const QString& switchText, QString& value, const QString& exclusion, bool takeRest) const;

    QString GetAI() const;
    QString GetUser() const;
    QString GetDI() const;
    // "/D" with every double quote removed; a parameter beginning with "/debug" is never "/D".
    QString GetDocument() const;
    // "/NF" cut to the text between its first two double quotes.
    QString GetNewFile() const;
    QString GetClient() const;
    QString GetPE() const;
    QString GetRespite() const;
    QString GetRRId() const;
    QString GetSE() const;
    QString GetST() const;
    // "/P". A period switch "/PE..." is no password while a real "/P" parameter exists anywhere on
    // the line; only a lone "/PE" parameter still answers (its text after "/P"), as peers rely on.
    QString GetPassword() const;
    bool HasWinKlient() const;
    // Parameter 1 upper-cased when it holds none of "/", "\" and "-" and names no existing file;
    // else empty.
    QString GetUserName() const;

    // Forward text: with a switch, " " + switch + "\"value\"" is appended; with an empty switch the
    // bare " \"value\"" goes in front of everything already collected.
    static void AddForwardSwitch(const QString& switchText, const QString& value);
    static void AddForwardUser(const QString& value);
    static void AddForwardDocument(const QString& value);
    static void AddForwardValue(const QString& value);
    // Adds "/AppConnectionStart" (with an empty value) when add is true.
    static void AddForwardAppConnectionStart(bool add);
    // The collected text; the forward text is empty afterwards.
    static QString TakeForwardSwitches();

protected:
    // The value of the first parameter that begins with the switch; empty when none does.
    QString RestOf(const QString& switchText) const;
    bool HasSwitch(const QString& switchText) const;

private:
    QStringList m_parameters;
};

// The program's parameters as the client register's starters pass them.
class TVorakCommandLineParameters : public TCommandLineParameters
{
public:
    using TCommandLineParameters::TCommandLineParameters;
};

// The program's parameters as the forms-engine front end reads them.
class TDuzoCommandLineParameters : public TCommandLineParameters
{
public:
    using TCommandLineParameters::TCommandLineParameters;

    // "/SF", upper-cased.
    QString GetSF() const;
    bool HasV() const;
    // "/V", upper-cased.
    QString GetV() const;
};

// The program's parameters 1 to N (the program name left out).
QStringList ProgramParameters();

// The one instance of each, made from the program's parameters on first use.
TVorakCommandLineParameters& VorakCommandLine();
TDuzoCommandLineParameters& DuzoCommandLine();
// Frees both instances and clears the forward text; the end of the program and tests.
void FreeCommandLines();

// Parameter 1 with its first two double quotes removed, when that names an existing file.
bool FirstParamIsFile(QString& fileName, const QStringList& parameters = ProgramParameters());
// Started for automation: "-Embedding" is among the parameters.
bool IsAutomationStart(const QStringList& parameters = ProgramParameters());
