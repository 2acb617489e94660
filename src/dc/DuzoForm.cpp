/*
 * Connects one form instance of a root with the data-entry monitor and the engine. Construction
 * copies the form record and looks up the instance's value path, which later identifies the
 * instance in requests, history entries and overview queries. View events make the form's root
 * current, and showing a visible page also records it in the history. The text methods convert
 * between what the user types and what the engine stores.
 */
#include "dc/DuzoForm.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "framework/PlatForm.h"
#include "framework/TvBasic.h"
#include "dc/DcApplication.h"
#include "dc/DcDocumentNavigator.h"
#include "platform/Exception.h"
#include "platform/Text8.h"
#include "System/Base/modelview/ZolNavigator.h"

TDuzoForm::TDuzoForm(int rootId, int instance, const TDuzoFormData* form)
    : TProtoDCForm(form ? std::max(form->PageCount(), 1) : 1, 0), m_rootId(rootId), m_instance(instance)
{
    if (!form)
        throw Exception(QStringLiteral("072052"));
    m_form = *form;
    // Zeroed before the lookup, because a missing engine or an unknown instance leaves the path as
    // it is here.
    m_path.Words.fill(0);
    TDcValueInfo info;
    if (TProtoDcApi* api = TProtoDcApi::Instance();
        api && api->LocateValueShort(rootId, m_form.FormId, instance, QString(), -1, QString(), QString(), info))
        m_path = info.Path;
    SetDocType(kDocTypeDcForm);
}

QString TDuzoForm::PageName(int pageNo) const
{
    return m_form.FormId + u'-' + QString::number(pageNo);
}

QByteArray TDuzoForm::FormDefinition() const
{
    return vn::EncodeShortString(m_form.FormId, kMaxFormNameLength);
}

std::uint16_t TDuzoForm::InstanceNo() const
{
    // Only the low 16 bits count: 0x00010005 gives 5. A path that was not found gives 0, whatever
    // instance the constructor received.
    return std::uint16_t(m_path.Words[3] & 0xFFFF);
}

void TDuzoForm::RegisterNavigator()
{
    AddToNavigator(FormValue());
}

std::unique_ptr<TZOLNavigatorItem> TDuzoForm::CreateNavigator(int page)
{
    return std::make_unique<TDcDocumentNavigator>(m_rootId, page, InstanceNo(), m_form.FormId);
}

void TDuzoForm::AddToNavigator(int page)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    // The item is created only when there is a list to take it over; without one the call does
    // nothing.
    if (app && app->NavigatorList())
        app->NavigatorList()->Add(CreateNavigator(page));
}

void TDuzoForm::HandleFormCommand(int, TMessage& message)
{
    if (message.Msg != kWmCommand || message.WParam != kCommand5284)
        return;
    if (TDcBinApi* api = DcBinApi()) {
        TRequestRecord record;
        record.Kind = kRequestKindPath;
        record.RootId = m_rootId;
        record.Argument = std::int32_t(message.LParam);
        record.Path = &m_path;
        api->PostPathRequest(kRequestFormPath, nullptr, &record, 0);
    }
    // The command counts as handled even when there is no engine interface to send the request to.
    MarkCommandHandled(message);
}

bool TDuzoForm::SelectOwnRoot()
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app && app->SetCurrentRoot(m_rootId);
}

void TDuzoForm::PageShown(int pageNo, bool, bool)
{
    SelectOwnRoot();
    const TDuzoPageData* page = GetDuzoPackageData().FindPageByName(PageName(pageNo));
    // A page name unknown to the package is treated like a hidden page and leaves no history
    // entry.
    if (page && page->Hidden == 0)
        AddToNavigator(pageNo);
}

bool TDuzoForm::ViewEvent25(int)
{
    return SelectOwnRoot();
}

bool TDuzoForm::ViewEvent27(int)
{
    return SelectOwnRoot();
}

int TDuzoForm::QueryOverviewId()
{
    TDcBinApi* api = DcBinApi();
    return api ? api->GetQueryOverviewId(m_path) : -1;
}

bool TDuzoForm::AcceptsForm()
{
    IDcApplication* app = DcApplication();
    IDcFormCaptions* captions = app ? app->FormCaptions() : nullptr;
    return IsQueryDocument() && captions && captions->AcceptsQueryForm(m_form.FormId);
}

bool TDuzoForm::SetIntegerText(const TValuePath& path, const QString& text)
{
    const QString digits = TvRemoveSpaces(text);
    if (digits.isEmpty())
        return DcSetUndefined(path);
    bool ok = false;
    const int value = digits.toInt(&ok);
    // "1 200" is stored as 1200; "12a" or a number too large for int fails before the engine is
    // touched.
    return ok && DcSetInteger(path, value);
}

bool TDuzoForm::SetInstanceListText(const TValuePath& path, const QString& text, QString& shown)
{
    const bool stored = DcSetString(path, u'[' + NormalizeInstanceRange(text) + u']');
    // Read back whether or not storing succeeded, so after a refusal the caller shows the value
    // still held. A list normalised to "1,3-5" is stored as "[1,3-5]" and shown without brackets.
    shown = NormalizeInstanceRange(StripSquareBrackets(DcGetName(path)));
    return stored;
}

QString TDuzoForm::GetIntegerText(const TBinParamObj& parameter)
{
    return parameter.Value.ValueType == vn::duzo::vtInteger ? QString::number(parameter.GetAsInteger()) : QString();
}

QString TDuzoForm::GetInstanceListText(const TBinParamObj& parameter)
{
    if (parameter.Value.ValueType != vn::duzo::vtString)
        return QString();
    return NormalizeInstanceRange(StripSquareBrackets(parameter.Value.Text));
}
