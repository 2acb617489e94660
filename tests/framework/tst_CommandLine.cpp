/*
 * Feeds hand-written parameter lists to the command-line classes and compares the parsed answers,
 * mostly through tables in which one row is one start of the program. Rows reach a getter by name
 * through a map of closures, and each closure builds its own parameter object from the row's list.
 * Forward switches work differently: they gather in static state of TCommandLineParameters until
 * they are taken, so that state is freed after each test. Tests that look for files create them in
 * a temporary folder.
 */
#include "common/TestSupport.h"
#include "framework/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <type_traits>

namespace {

using CommandLineGetter = std::function<QString(const QStringList&)>;

// Wraps a getter so that it fits one table column: the closure takes a parameter list and gives
// back text. The class is deduced from the member pointer, so getters of both parameter classes
// can be passed.
template <typename Parameters, typename Result>
CommandLineGetter AskCommandLine(Result (Parameters::*getter)() const)
{
    return [getter](const QStringList& parameters) {
        const Parameters command(parameters);
        // The choice has to be made at compile time: with a plain if the lambda of a bool getter
        // would have two return types, QString and bool, and would not compile.
        if constexpr (std::is_same_v<Result, bool>)
            return QString((command.*getter)() ? "yes" : "no");
        else
            return (command.*getter)();
    };
}

// The keys are the texts used in the getter column of getters_data. A row can only name a getter
// that has an entry here, as at() throws for an unknown key.
const std::map<QString, CommandLineGetter>& CommandLineGetters()
{
    using P = TCommandLineParameters;
    using D = TDuzoCommandLineParameters;
    static const std::map<QString, CommandLineGetter> getters = {
        {"AI", AskCommandLine(&P::GetAI)},           {"User", AskCommandLine(&P::GetUser)},         {"DI", AskCommandLine(&P::GetDI)},
        {"Document", AskCommandLine(&P::GetDocument)}, {"NewFile", AskCommandLine(&P::GetNewFile)}, {"Client", AskCommandLine(&P::GetClient)},
        {"PE", AskCommandLine(&P::GetPE)},           {"Respite", AskCommandLine(&P::GetRespite)},   {"RRId", AskCommandLine(&P::GetRRId)},
        {"SE", AskCommandLine(&P::GetSE)},           {"ST", AskCommandLine(&P::GetST)},             {"Password", AskCommandLine(&P::GetPassword)},
        {"WinKlient", AskCommandLine(&P::HasWinKlient)}, {"SF", AskCommandLine(&D::GetSF)},         {"HasV", AskCommandLine(&D::HasV)},
        {"V", AskCommandLine(&D::GetV)},
    };
    return getters;
}

// Creates the file, or empties one that exists; the destructor of QFile closes it. A relative path
// is resolved against the current directory, so userName changes directory before it calls this.
void WriteEmptyCommandLineFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(path));
}

} // namespace

class TstCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every data row. It drops forward switches that a failed forwardText
    // may leave behind, which the next test would otherwise receive.
    void cleanup() { FreeCommandLines(); }

    // With takeRest the value is what follows the switch, otherwise the whole parameter. A
    // parameter that starts with the exclusion text is passed over even if it also starts with the
    // switch.
    void findSwitch_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("switchText");
        QTest::addColumn<QString>("exclusion");
        QTest::addColumn<bool>("takeRest");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");
        QTest::newRow("rest after the switch") << QStringList{"/Uanna"} << "/U" << "" << true << true << "anna";
        QTest::newRow("whole parameter without takeRest") << QStringList{"/Uanna"} << "/U" << "" << false << true
                                                          << "/Uanna";
        QTest::newRow("letter case ignored, value kept as given")
            << QStringList{"/uAnna"} << "/U" << "" << true << true << "Anna";
        QTest::newRow("lower-case switch") << QStringList{"/PE202112"} << "/pe" << "" << true << true << "202112";
        QTest::newRow("first match wins") << QStringList{"x", "/C1", "/C2"} << "/C" << "" << true << true << "1";
        QTest::newRow("/V is a prefix of /VmDebug") << QStringList{"/VmDebug"} << "/V" << "" << true << true
                                                   << "mDebug";
        // Matching is by prefix alone, so the longer switch answers for the shorter one:
        // "/PE202112" without its first two characters is "E202112". The next row shows how the
        // exclusion prevents this.
        QTest::newRow("/P is a prefix of /PE") << QStringList{"/PE202112", "/Psecret"} << "/P" << "" << true << true
                                               << "E202112";
        QTest::newRow("exclusion skips /PE") << QStringList{"/PE202112", "/Psecret"} << "/P" << "/PE" << true
                                             << true << "secret";
        QTest::newRow("/debug never /D") << QStringList{"/debug", "/Dx.vtr"} << "/D" << "/debug" << true << true
                                         << "x.vtr";
        QTest::newRow("exclusion in any case") << QStringList{"/DEBUG"} << "/D" << "/debug" << true << false << "";
        QTest::newRow("switch in the middle is no match") << QStringList{"x/Uola"} << "/U" << "" << true << false
                                                          << "";
        QTest::newRow("no parameters") << QStringList{} << "/U" << "" << true << false << "";
    }
    void findSwitch()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, switchText);
        QFETCH(QString, exclusion);
        QFETCH(bool, takeRest);
        QFETCH(bool, found);
        QFETCH(QString, value);
        // Filled beforehand so that the rows without a match prove that FindSwitch empties the
        // result and does not merely leave it alone.
        QString result = QStringLiteral("left over");
        QCOMPARE(TCommandLineParameters(parameters).FindSwitch(switchText, result, exclusion, takeRest), found);
        QCOMPARE(result, value);
    }

    void getters_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("value");
        const QStringList periodFirst{"/PE202112", "/Psecret"};
        const QStringList passwordFirst{"/Psecret", "/PE202112"};
        QTest::newRow("password after the period") << periodFirst << "Password" << "secret";
        QTest::newRow("password before the period") << passwordFirst << "Password" << "secret";
        // With no other /P parameter the one starting with /PE is used after all: "/PEagle" minus
        // "/P" leaves "Eagle", so a password that begins with E still works.
        QTest::newRow("a lone period still answers the password") << QStringList{"/PEagle"} << "Password"
                                                                  << "Eagle";
        QTest::newRow("no password") << QStringList{"/Uola"} << "Password" << "";
        QTest::newRow("period after the password") << passwordFirst << "PE" << "202112";
        QTest::newRow("period before the password") << periodFirst << "PE" << "202112";
        // Without the exclusion of /debug this would be a document named "ebugger".
        QTest::newRow("/debug is no document") << QStringList{"/debugger"} << "Document" << "";
        QTest::newRow("document after /debug, quotes removed")
            << QStringList{"/DEBUG", "/D\"/home/ola/my \"g\".vtr\""} << "Document" << "/home/ola/my g.vtr";
        // Text before the first quote and after the second is dropped: x, rest and z are all lost.
        QTest::newRow("new file between the first two quotes") << QStringList{"/NFx\"Ny fil\"rest\"z\""}
                                                               << "NewFile" << "Ny fil";
        QTest::newRow("new file without quotes") << QStringList{"/NFplain"} << "NewFile" << "plain";
        // With fewer than two quotes there is no pair to read between, so the whole rest is taken
        // and the single quote removed.
        QTest::newRow("new file with one quote") << QStringList{"/NF\"open"} << "NewFile" << "open";
        QTest::newRow("user in any case") << QStringList{"/uola"} << "User" << "ola";
        QTest::newRow("client") << QStringList{"/c12345"} << "Client" << "12345";
        QTest::newRow("respite") << QStringList{"/RESPITE7"} << "Respite" << "7";
        QTest::newRow("hand-over id") << QStringList{"/r_r_id=abc"} << "RRId" << "=abc";
        QTest::newRow("SE") << QStringList{"/SEx"} << "SE" << "x";
        QTest::newRow("ST") << QStringList{"/STy"} << "ST" << "y";
        QTest::newRow("DI") << QStringList{"/#di=5"} << "DI" << "5";
        QTest::newRow("AI") << QStringList{"/#AI=6"} << "AI" << "6";
        QTest::newRow("client-program start") << QStringList{"/winklient"} << "WinKlient" << "yes";
        QTest::newRow("no client-program start") << QStringList{"/WIN"} << "WinKlient" << "no";
        QTest::newRow("SF upper-cased") << QStringList{"/SFabc"} << "SF" << "ABC";
        QTest::newRow("V from /VmDebug, upper-cased") << QStringList{"/VmDebug"} << "V" << "MDEBUG";
        QTest::newRow("/VmDebug counts as /V") << QStringList{"/VmDebug"} << "HasV" << "yes";
        QTest::newRow("no /V") << QStringList{"/U"} << "HasV" << "no";
    }
    void getters()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, getter);
        QFETCH(QString, value);
        QCOMPARE(CommandLineGetters().at(getter)(parameters), value);
    }

    // A user name is accepted only from the first parameter, and only if it has no hyphen, slash
    // or backslash and is not the name of an existing file. The other rows give an empty name.
    void userName_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("userName");
        QTest::newRow("plain word upper-cased") << QStringList{"anna", "/PEagle"} << "ANNA";
        QTest::newRow("hyphen") << QStringList{"anna-b"} << "";
        QTest::newRow("slash") << QStringList{"/Uanna"} << "";
        QTest::newRow("backslash") << QStringList{"c:\\anna"} << "";
        QTest::newRow("existing file") << QStringList{"groupfile"} << "";
        QTest::newRow("only the first parameter counts") << QStringList{"/Uola", "anna"} << "";
        QTest::newRow("no parameters") << QStringList{} << "";
    }
    void userName()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, userName);
        QTemporaryDir dir;
        // The current directory belongs to the whole process. The bare name "groupfile" is found
        // only while the temporary folder is the current one.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        WriteEmptyCommandLineFile(QStringLiteral("groupfile"));
        const QString result = TCommandLineParameters(parameters).GetUserName();
        // Put back before the comparison, because a failing QCOMPARE returns at once and the
        // following tests would then run in a deleted folder.
        QDir::setCurrent(previous);
        QCOMPARE(result, userName);
    }

    // DIR stands for the temporary folder, which does not exist yet when the rows are built;
    // firstParamIsFile puts its path in.
    void firstParamIsFile_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("isFile");
        QTest::newRow("quoted path with a blank") << "\"DIR/my group.vtr\"" << true;
        QTest::newRow("plain path") << "DIR/my group.vtr" << true;
        QTest::newRow("missing file") << "DIR/other.vtr" << false;
        QTest::newRow("folder") << "DIR" << false;
        QTest::newRow("switch") << "/DDIR/my group.vtr" << false;
    }
    void firstParamIsFile()
    {
        QFETCH(QString, first);
        QFETCH(bool, isFile);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/my group.vtr");
        WriteEmptyCommandLineFile(path);
        QString fileName = QStringLiteral("left over");
        QCOMPARE(FirstParamIsFile(fileName, {first.replace(QStringLiteral("DIR"), dir.path()), "/Uola"}), isFile);
        QCOMPARE(fileName, isFile ? path : QString());
    }

    void firstParamIsFileWithoutParameters()
    {
        QString fileName;
        QVERIFY(!FirstParamIsFile(fileName, {}));
    }

    void automationStart_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<bool>("automation");
        QTest::newRow("alone") << QStringList{"-Embedding"} << true;
        QTest::newRow("any case, after others") << QStringList{"/Uola", "-embedding"} << true;
        QTest::newRow("inside another parameter") << QStringList{"/D-Embedding"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void automationStart()
    {
        QFETCH(QStringList, parameters);
        QFETCH(bool, automation);
        QCOMPARE(IsAutomationStart(parameters), automation);
    }

    // Forward switches collect as text, each with a leading blank. Taking them also clears them,
    // so the second take is empty.
    void forwardText()
    {
        TCommandLineParameters::AddForwardUser(QStringLiteral("ANNA"));
        TCommandLineParameters::AddForwardDocument(QStringLiteral("x.vtr"));
        // A false adds nothing to the text; the true further down adds the switch with an empty
        // quoted value.
        TCommandLineParameters::AddForwardAppConnectionStart(false);
        QCOMPARE(TCommandLineParameters::TakeForwardSwitches(), QStringLiteral(" /U\"ANNA\" /D\"x.vtr\""));
        QCOMPARE(TCommandLineParameters::TakeForwardSwitches(), QString());

        TCommandLineParameters::AddForwardUser(QStringLiteral("ANNA"));
        TCommandLineParameters::AddForwardDocument(QStringLiteral("x.vtr"));
        // Added after the user and the document, yet it comes first in the expected text, so the
        // text does not follow the order of the calls.
        TCommandLineParameters::AddForwardValue(QStringLiteral("v"));
        TCommandLineParameters::AddForwardAppConnectionStart(true);
        QCOMPARE(TCommandLineParameters::TakeForwardSwitches(),
                 QStringLiteral(" \"v\" /U\"ANNA\" /D\"x.vtr\" /AppConnectionStart\"\""));
        QCOMPARE(TCommandLineParameters::TakeForwardSwitches(), QString());
    }

    // The cleanup between tests relies on this: freeing the command lines also discards forward
    // switches that were not taken.
    void forwardTextClearedWithTheCommandLines()
    {
        TCommandLineParameters::AddForwardUser(QStringLiteral("ANNA"));
        FreeCommandLines();
        QCOMPARE(TCommandLineParameters::TakeForwardSwitches(), QString());
    }
};

VN_TEST_CLASS(TstCommandLine);
#include "tst_CommandLine.moc"
