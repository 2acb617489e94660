/*
 * Stands in for the view bridge and the control owner, so that controls can be tested without an
 * engine or a page. A test may fill Refused and PageAddress first, lets the control act, and then
 * reads Commands or Notified, where the entries lie in the order of the calls. Values written
 * through the bridge are dropped, so reading them back gives zero, false or empty text. Nothing
 * clears the lists between steps; a test that reuses an object has to do so itself or count on
 * from the earlier entries.
 */
#pragma once

#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"

#include <QStringList>

// A view bridge that records the commands it is handed and answers every other operation with
// nothing; HandleCommand refuses the commands listed in Refused.
class TRecordingBridge : public IDuzoViewBridge
{
public:
    // One call of HandleCommand, in the order of its parameters, since the entry is filled by
    // position.
    struct TCommand
    {
        quint16 Command;
        QString Name;
        // Keeps just whether an address came along, so the entry does not hold on to the address
        // object.
        bool HadAddress;
    };
    std::vector<TCommand> Commands;
    // Empty at first, which means that all commands are accepted.
    std::vector<quint16> Refused;
    // Null until a test sets it; GetPageAddress then hands out this same pointer.
    IDuzoAddressPtr PageAddress;

    bool HandleCommand(quint16 command, const QString& name, const IDuzoAddressPtr& address) override
    {
        // Recorded before the answer is worked out, so a refused command appears in the list as
        // well.
        Commands.push_back({command, name, address != nullptr});
        // True means handled. With Refused holding 12, command 12 gives false and command 13 gives
        // true.
        return std::find(Refused.begin(), Refused.end(), command) == Refused.end();
    }
    void GetPageAddress(IDuzoAddressPtr& address, QString& pageKey) override
    {
        address = PageAddress;
        // The same key as GetPageKey returns; the two have to change together, or a control would
        // see two different pages.
        pageKey = QStringLiteral("F1-1");
    }

    bool GetBoolean(const IControlDataHandle*) override { return false; }
    void SetBoolean(const IControlDataHandle*, bool) override {}
    int GetPageKind() override { return 0; }
    double GetDouble(const IControlDataHandle*) override { return 0; }
    QString GetDateText(const IControlDataHandle*, int) override { return {}; }
    QString GetDecodedText(const IControlDataHandle*) override { return {}; }
    QString GetEnclNo(const TBinParamObj&) override { return {}; }
    QString GetEnclCon(const TBinParamObj&) override { return {}; }
    int GetInteger(const IControlDataHandle*) override { return 0; }
    QString GetString(const IControlDataHandle*) override { return {}; }
    void UpdateFieldDisplay(const IControlDataHandle*, int, int, int) override {}
    // Reference parameters are left untouched here and in the other empty getters, so the caller
    // keeps the values it passed in.
    void GetPageTitle(bool&, QString&) override {}
    // Not a neutral answer, unlike most here: the bridge poses as one with an engine behind it.
    // The level below and the page number, page count and page key also have fixed values.
    bool IsEngineBridge() override { return true; }
    int GetBridgeLevel() override { return 7; }
    void GetTextLines(const IControlDataHandle*, QStringList&) override {}
    QString GetNumericChars() override { return {}; }
    // A null list, so a control that asks for field notes has to cope with there being none.
    TDuzoFieldNoteList* GetFieldNoteList() override { return nullptr; }
    // Adding, inserting and deleting rows all report failure, in line with the row count of 0.
    bool AddEndlessRow(IControlDataHandle*) override { return false; }
    bool InsertEndlessRow(const IControlDataHandle*) override { return false; }
    bool DeleteEndlessRow(const IControlDataHandle*, int) override { return false; }
    int GetRowCount(const IControlDataHandle*) override { return 0; }
    void SetCurrentRow(const IControlDataHandle*, qint16) override {}
    int GetCurrentRow(const IControlDataHandle*) override { return 0; }
    bool IsActivePage() override { return false; }
    void SetActivePage(bool) override {}
    void SetCurrentField(const IControlDataHandle*, int) override {}
    void SetString(const IControlDataHandle*, const QString&) override {}
    QString GetStringValue(const IControlDataHandle*) override { return {}; }
    void FieldChanged(int) override {}
    // There is no real bridge behind this one, so code that needs the concrete class cannot be
    // tested with it.
    TDuzoViewBridge* GetObject() override { return nullptr; }
    void FieldContextMenu(int) override {}
    int GetCurrentFieldNo() override { return 0; }
    int GetCurrentField(IDuzoAddressPtr&) override { return 0; }
    void GetCurrentFormId(IDuzoAddressPtr&, QString&) override {}
    int GetQueryPage() override { return 0; }
    void FindField() override {}
    void GetFocusedPage() override {}
    void GetFocusedModule() override {}
    int GotoQueryPage(int) override { return 0; }
    void LeavePage() override {}
    void HidePage() override {}
    int GetPageNo() override { return 1; }
    void SetPage(int) override {}
    QString GetPageKey() override { return QStringLiteral("F1-1"); }
    void SetPageAttributes(int, int) override {}
    void ShowPage() override {}
    void EnterPage() override {}
    void GetPageButtonsState(bool&, bool&) override {}
    void GetPageCaptions(QStringList&) override {}
    bool IsPageHidden(int) override { return false; }
    bool IsQueryDocument() override { return false; }
    QString GetFooterText() override { return {}; }
    bool FieldDoubleClick(int) override { return false; }
    int GetFirstPage() override { return 0; }
    int GetLastPage() override { return 0; }
    int GetAdjacentPage(int, bool) override { return 0; }
    IControlDataHandlePtr GetFormHandle() override { return nullptr; }
    int GetPageCount() override { return 1; }
    // The value is not recorded; a test can't tell from this object that a control has stored
    // something.
    void SetDouble(const IControlDataHandle*, double, bool) override {}
    void SetDate(const IControlDataHandle*, double, bool) override {}
    QString SetEncodedText(const IControlDataHandle*, const QString&) override { return {}; }
    void SetIntegerText(const IControlDataHandle*, const QString&) override {}
    void SetFieldText(const IControlDataHandle*, const QString&) override {}
    void BeginModal() override {}
    void EndModal(int, bool) override {}
    void ViewAttached() override {}
    void ViewDetached() override {}
    bool IsSameInstance(int, int) override { return false; }
    void PageCommand(int) override {}
};

// An owner that records the commands it is notified of.
class TRecordingOwner : public IControlOwner
{
public:
    std::vector<std::pair<int, int>> Notified; // command, integer parameter (or -1)
    int Notify(quint8 command, TObject* param) override
    {
        // The cast gives null both for a missing parameter and for one of another type. Both are
        // noted as -1, the same as an integer parameter that really holds -1.
        auto* integer = dynamic_cast<TIntegerObject*>(param);
        Notified.push_back({command, integer ? integer->Value : -1});
        return 0;
    }
    // Enabled at all times, so a control is never held back by its owner.
    bool IsEnabled() override { return true; }
};
