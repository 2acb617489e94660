#include "group/VnRoot.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "framework/TvBasic.h"
#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/ForeignCarry.h"
#include "group/GroupUtils.h"
#include "group/ResultatAvsInd.h"
#include "group/VnDcApi.h"
#include "group/VnShellHooks.h"
#include "platform/Log.h"

namespace {

constexpr int kNewPeriodStatusMessage = 153;

// What stays open while the group rolls over: the status message, the company list's and the two
// layouts' updates and the bulk change of the form data. Closing also refreshes what shows the
// period, announces the new group data (event 17) and marks the document modified, however the
// roll-over ended.
class TNewPeriodBracket
{
public:
    explicit TNewPeriodBracket(TVnRoot& root) : m_root(root)
    {
        TvShowStatusMsg(kNewPeriodStatusMessage);
        if (TCompanyList* list = root.FindCompanyList())
            list->BeginUpdate();
        if (root.GetBalanceLayout())
            root.GetBalanceLayout()->BeginUpdate();
        if (root.ResultLayout())
            root.ResultLayout()->BeginUpdate();
        if (root.RootId() >= 0)
            DcBeginConversion(root.RootId());
    }
    ~TNewPeriodBracket()
    {
        try {
            UpdateGroupCaption();
            if (IVnShellHooks* hooks = VnShellHooks())
                hooks->SetPeriodNotice(GetGroupPeriodText());
            if (m_root.RootId() >= 0)
                DcEndConversion(m_root.RootId());
            if (m_root.GetBalanceLayout())
                m_root.GetBalanceLayout()->EndUpdate();
            if (m_root.ResultLayout())
                m_root.ResultLayout()->EndUpdate();
            if (TCompanyList* list = m_root.FindCompanyList())
                list->EndUpdate();
            TBroadcast::Send(&m_root, kbcGroupDataChanged);
        } catch (const std::exception& error) {
            // A destructor must not throw: the roll-over's own failure is what the caller sees.
            vn::LogLine(QStringLiteral("TVnRoot.StartNewPeriod: closing failed: ") + QString::fromUtf8(error.what()));
        }
        TvHideStatusMsg();
        m_root.SetModified(true);
    }
    TNewPeriodBracket(const TNewPeriodBracket&) = delete;
    TNewPeriodBracket& operator=(const TNewPeriodBracket&) = delete;

private:
    TVnRoot& m_root;
};

} // namespace

bool TVnRoot::StartNewPeriod(const QString& data, bool dataIsPeriod, bool showList)
{
    TbcNewPeriodRec record;
    record.Kind = quint8(AskNewPeriodRecord(record, *this, data.isEmpty(), dataIsPeriod, data));
    if (record.Kind == 0)
        return false;
    // The rolled-over group is a new file: the next save asks for its name.
    UnlockDocumentFile();
    SetDocumentFileName(QString());
    // The year's cash flow becomes last year's column as it stands: it is worked out from the
    // worksheets now, before they roll over, whether or not its table was opened since they
    // changed.
    if (m_cashFlowLayout) {
        m_cashFlowLayout->Layout().BeginUpdate();
        m_cashFlowLayout->Layout().EndUpdate();
    }
    // The forms keep what they need of the year being closed, while they still compute it.
    if (record.Kind == 1) {
        CarryForeignCompanies(*this);
        if (TVnDcApi* api = VnDcApi())
            api->ConvertFormInstances(RootId(), TVnDcApi::kCloseYear);
    }
    {
        const TNewPeriodBracket bracket(*this);
        TBroadcast::Send(this, kbcNewPeriod, &record);
        if (TVnDcApi* api = VnDcApi()) {
            api->ConvertFormInstances(RootId(), record.Kind == 1 ? TVnDcApi::kConvertYear : TVnDcApi::kConvertPeriod);
        }
        AskActivateAcquisition(this);
    }
    if (showList) {
        if (IVnShellHooks* hooks = VnShellHooks())
            hooks->QueueAction(QStringLiteral("ShowCompanyListAction"));
    }
    return true;
}
