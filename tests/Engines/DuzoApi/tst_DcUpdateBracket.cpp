#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"

#include <QTest>
#include <stdexcept>

#include "common/TestSupport.h"
#include "framework/FrameworkTestSupport.h"

using namespace vn::duzo;

namespace {

// Companies with a figure and the group's sum of them.
const char* const kUpdateBracketSchema = R"(duzoschema 1
form A #1 instances 1-99 {
  attribute V #2 Int
}
form G #2 {
  attribute Total #2 Int calc { sum(BA(*).V) }
}
)";

// Counts the announcements of the group's sum.
class UpdateBracketTotals : public INotifyAppObserver
{
public:
    int count = 0;
    void Notify(quint8 kind, TBinMsgArgObj& message) override
    {
        if (kind == 1 && message.Path().Form == 2 && message.Path().Attr == 2)
            ++count;
    }
};

} // namespace

// The program's update bracket of a root: it ends when the object goes, also when an exception
// leaves its scope, and leaves the session's mute and evaluation flags as it found them.
class TstDcUpdateBracket : public QObject
{
    Q_OBJECT

    std::unique_ptr<frametest::TestApp> m_app;
    std::unique_ptr<TDcBinApi> m_api;
    int m_rootId = -1;
    UpdateBracketTotals m_totals;

    IDuzoAddressPtr At(const QString& rest)
    {
        TBinPathObj path;
        return path.SetFromText(QStringLiteral("%1 %2").arg(m_rootId).arg(rest)) ? NewDuzoAddressFromBinPath(path, true)
                                                                                : nullptr;
    }
    void Create(const QString& form, int instance)
    {
        TBinMsgArgObj create;
        QVERIFY(create.Path().SetFromText(QStringLiteral("%1 B%2").arg(m_rootId).arg(form)));
        create.Path().Inst = instance;
        QVERIFY(GetDuzoInterface().Execute(cmdCreateForm, create));
    }
    void WriteCompanies(int from, int to)
    {
        for (int company = from; company <= to; ++company) {
            Create(QStringLiteral("A"), company);
            QVERIFY(SetDuzoInteger(*At(QStringLiteral("BA %1 V").arg(company)), 10 * company));
        }
    }

private slots:
    void init()
    {
        TRootIdManager::Reset();
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(QString::fromUtf8(kUpdateBracketSchema));
        m_app = TProtoPlatForm::Create<frametest::TestApp>();
        m_rootId = m_app->OpenNewRoot()->RootId();
        QVERIFY(TRootIdManager::CreateRoot(QString(), m_rootId));
        m_app->SetCurrentRoot(m_rootId);
        m_api = std::make_unique<TDcBinApi>();
        Create(QStringLiteral("G"), 1);
        m_totals.count = 0;
        GetDuzoInterface().Observers().Add(&m_totals);
    }
    void cleanup()
    {
        GetDuzoInterface().Observers().Remove(&m_totals);
        m_api.reset();
        m_app.reset();
        FreeDuzoInterface();
    }

    void anExceptionInsideStillEndsIt()
    {
        const quint16 before = GetDuzoInterface().Flags();
        try {
            TDcUpdateBracket bracket(m_rootId);
            QVERIFY(GetDuzoInterface().Flags() & dsfMuteMode);
            WriteCompanies(1, 3);
            throw std::runtime_error("the set-up failed half-way");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(m_totals.count, 1);
        QCOMPARE(GetDuzoInteger(*At("BG 1 Total")), 60);
        QCOMPARE(GetDuzoInterface().Flags(), before);
        // Closed: the next write announces the new sum at once.
        QVERIFY(SetDuzoInteger(*At("BA 1 V"), 0));
        QCOMPARE(m_totals.count, 2);
        QCOMPARE(GetDuzoInteger(*At("BG 1 Total")), 50);
    }

    // A bracket inside a conversion the program runs leaves the conversion muted, and the
    // engine computes at the outermost end.
    void nestedInsideAConversion()
    {
        QVERIFY(DcBeginConversion(m_rootId));
        {
            TDcUpdateBracket bracket(m_rootId);
            WriteCompanies(1, 2);
        }
        QVERIFY(GetDuzoInterface().Flags() & dsfMuteMode);
        QVERIFY(!(GetDuzoInterface().Flags() & dsfEvalOn));
        WriteCompanies(3, 4);
        QCOMPARE(m_totals.count, 0);
        QVERIFY(DcEndConversion(m_rootId));
        QCOMPARE(m_totals.count, 1);
        QCOMPARE(GetDuzoInteger(*At("BG 1 Total")), 100);
        QVERIFY(!(GetDuzoInterface().Flags() & dsfMuteMode));
    }

    // Without a data API nothing is sent and no session is made for it.
    void withoutADataApiNothingHappens()
    {
        m_api.reset();
        {
            TDcUpdateBracket bracket(m_rootId);
            WriteCompanies(1, 2);
        }
        QCOMPARE(m_totals.count, 2);
        QVERIFY(!(GetDuzoInterface().Flags() & dsfMuteMode));
    }
};

VN_TEST_CLASS(TstDcUpdateBracket);
#include "tst_DcUpdateBracket.moc"
