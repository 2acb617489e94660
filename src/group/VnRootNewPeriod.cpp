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
#include "System/Base/WorkProgress.h"
#include "platform/Log.h"

#include <optional>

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

// Keeps a layout's update open while it lives, so that what shows its figures keeps them as they
// were worked out when it began.
class TLayoutHeld
{
public:
    explicit TLayoutHeld(TRowManager* layout) : m_layout(layout)
    {
        if (m_layout)
            m_layout->BeginUpdate();
    }
    ~TLayoutHeld()
    {
        try {
            if (m_layout)
                m_layout->EndUpdate();
        } catch (const std::exception& error) {
            vn::LogLine(QStringLiteral("TVnRoot.StartNewPeriod: the cash flow failed: ") + QString::fromUtf8(error.what()));
        }
    }
    TLayoutHeld(const TLayoutHeld&) = delete;
    TLayoutHeld& operator=(const TLayoutHeld&) = delete;

private:
    TRowManager* m_layout;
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
    // The roll-over of a large group takes a while: the program stays painted and shows how far
    // it has come. It changes the group in place, so it runs to its end.
    const bool newYear = record.Kind == 1;
    // The table keeps the year's figures until its column has taken them: what rolls over first
    // (the carry of the foreign companies, the worksheets' columns) would have it work them again
    // with the new year's rates and balances. It works the new year once the roll is done.
    std::optional<TLayoutHeld> cashFlowHeld;
    std::optional<TWorkProgress> progress(std::in_place,
                                          newYear ? QStringLiteral("Nytt regnskapsår") : QStringLiteral("Ny periode"),
                                          TWorkCancel::NotOffered);
    {
        const TWorkProgressPart closing(0.2, newYear ? QStringLiteral("Avslutter året")
                                                     : QStringLiteral("Avslutter perioden"));
        // The year's cash flow becomes last year's column as it stands: it is worked out from the
        // worksheets now, before they roll over, whether or not its table was opened since they
        // changed.
        if (m_cashFlowLayout) {
            m_cashFlowLayout->Layout().BeginUpdate();
            m_cashFlowLayout->Layout().EndUpdate();
            cashFlowHeld.emplace(&m_cashFlowLayout->Layout());
        }
        // What the group carries of each foreign company, then what the forms keep of the year
        // being closed, are taken while the closing year still computes.
        if (newYear) {
            CarryForeignCompanies(*this);
            if (TVnDcApi* api = VnDcApi())
                api->ConvertFormInstances(RootId(), TVnDcApi::kCloseYear);
        }
    }
    {
        const TNewPeriodBracket bracket(*this);
        {
            // The company list, the worksheets and the notes each show their own part of it.
            const TWorkProgressPart moving(0.6, newYear ? QStringLiteral("Starter nytt regnskapsår")
                                                        : QStringLiteral("Starter ny periode"));
            TBroadcast::Send(this, kbcNewPeriod, &record);
        }
        if (TVnDcApi* api = VnDcApi()) {
            const TWorkProgressPart converting(1.0, QStringLiteral("Oppdaterer skjemaene"));
            api->ConvertFormInstances(RootId(), newYear ? TVnDcApi::kConvertYear : TVnDcApi::kConvertPeriod);
        }
        // A question is asked without the work's window over the program.
        if (!IsAcquisitionActive())
            progress.reset();
        AskActivateAcquisition(this);
    }
    cashFlowHeld.reset();
    progress.reset();
    if (showList) {
        if (IVnShellHooks* hooks = VnShellHooks())
            hooks->QueueAction(QStringLiteral("ShowCompanyListAction"));
    }
    return true;
}
