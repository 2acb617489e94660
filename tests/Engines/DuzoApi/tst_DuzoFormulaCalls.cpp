/*
 * Checks that a formula field follows the field it depends on when its answer comes from an
 * external function. init registers the functions and the number rules, then builds a session in
 * mode 0 with one root and one BP instance. The test writes F1 as text and reads F2 back as a
 * truth value. cleanup undoes the process-wide registrations.
 */
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoApi/StandardExternalFunctions.h"
#include "System/Base/MessageService.h"

#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

// A formula of the in-process core that calls a standard external function: the call goes
// through the session and the dispatcher, and the answer becomes the computed value.
class TstDuzoFormulaCalls : public QObject
{
    Q_OBJECT

    IDuzoAddressPtr At(const QString& text)
    {
        TBinPathObj path;
        return path.SetFromText(text) ? NewDuzoAddressFromBinPath(path, true) : nullptr;
    }

private slots:
    void init()
    {
        RegisterStandardExternalFunctions();
        // Stand-in number rules: eleven digits are valid.
        SetSsnNormalizer([](QString& number, int) { return number.size() == 11 && number.toLongLong() > 0; });
        // The paths in the test name root 0, so the numbering must not carry on from an earlier
        // test.
        TRootIdManager::Reset();
        TDuzoInterface& session = GetDuzoInterface(0);
        DuzoInProcessCore(session)->LoadSchemaText(vntest::FixtureText("duzo/checked.dzs"));
        int root = -1;
        QVERIFY(TRootIdManager::CreateRoot(QString(), root));
        TBinMsgArgObj create;
        QVERIFY(create.Path().SetFromText("0 BP"));
        create.Path().Inst = 1;
        QVERIFY(session.Execute(cmdCreateForm, create));
    }
    void cleanup()
    {
        FreeDuzoInterface();
        UnregisterStandardExternalFunctions();
        SetSsnNormalizer({});
    }

    void pnrOkAnswersTheFormula()
    {
        const IDuzoAddressPtr number = At("0 BP 1 sid1 F1 value");
        const IDuzoAddressPtr checked = At("0 BP 1 sid1 F2 value");
        QVERIFY(number && checked);
        QVERIFY(!IsDuzoTrue(*checked));
        // Eleven characters that read as 1019010046, above zero, so the rule accepts them; the
        // seven of "0101901" fail on length.
        QVERIFY(SetDuzoValueText(*number, "01019010046"));
        QVERIFY(IsDuzoTrue(*checked));
        // F2 got its value by computation, not by a write, and so stays unlocked.
        QVERIFY(!IsDuzoValueLocked(*checked));
        QVERIFY(SetDuzoValueText(*number, "0101901"));
        QVERIFY(!IsDuzoTrue(*checked));
        QVERIFY(DuzoInProcessCore(GetDuzoInterface())->TraceLines().isEmpty());
    }
};

VN_TEST_CLASS(TstDuzoFormulaCalls);
#include "tst_DuzoFormulaCalls.moc"
