// The data API's life in the engine session: its hooks, and the operations the session calls.
#include "Engines/DuzoApi/DcBinApi.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "framework/ProtoWindowManager.h"
#include "framework/TvBasic.h"

#include "System/Base/ZolGlobal.h"

#include <QRegularExpression>

using namespace vn::duzo;

namespace {

// Connects the engine session to the data API object and turns what the session reports into calls
// on that object. The constructor installs lambdas that hold the object, and the destructor takes
// them out again, so the two must stay in step. Addresses arriving from the session become value
// paths before they reach the virtual methods. A newly created form first gets its ids and case
// links, then its root is told. While a conversion is active that bookkeeping is skipped and the
// conversion may answer questions itself. Engine errors leave as exceptions.
constexpr int kEngineErrorMessage = 10433;
// Asks the main window to refresh after the core changed form data.
constexpr std::uint16_t kCommandDataChanged = 5269;

} // namespace

TValuePath DcPathOf(const TBinPathObj& Path)
{
    // The order root, form, attribute, instance, row is a fixed layout: DcAddressOf reads the
    // words back by the same positions, and other code takes the root from word 0 and the instance
    // from word 3.
    TValuePath path;
    path.Words = {Path.Root, Path.Form, Path.Attr, Path.Inst, Path.Row};
    return path;
}

IDuzoAddressPtr DcAddressOf(const TValuePath& Path)
{
    const auto& w = Path.Words;
    return NewDuzoAddressFromRec(TDuzoPathRec{w[0], w[1], w[2], w[3], w[4]});
}

bool InjectDuzoEvent(const TBinPathObj& Path, const QString& EventName)
{
    TBinMsgArgObj message;
    message.SetPath(&Path);
    message.Params().Add().SetAsString(EventName);
    return GetDuzoInterface().Execute(cmdInjectEvent, message);
}

TDcBinApi* DcBinApi()
{
    return dynamic_cast<TDcBinApi*>(TProtoDcApi::Instance());
}

TDcBinApi::TDcBinApi()
{
    // The root mode is passed only here; the other calls in this code ask for the session without
    // one.
    InstallHooks(GetDuzoInterface(ReadDuzoRootMode()));
}

TDcBinApi::~TDcBinApi()
{
    // The session outlives the data API, unless the program is already ending.
    TDuzoInterface* session = FindDuzoInterface();
    // FindDuzoInterface can report that there is no session, which GetDuzoInterface, returning a
    // reference, cannot.
    if (!session)
        return;
    // These lambdas captured this object, so a call after its destruction would reach freed
    // memory. The plain slots hold one function and are cleared; the create and delete handlers
    // are removed by the handles kept from InstallHooks. A hook added there needs its counterpart
    // here.
    session->OnBeforeCall319 = nullptr;
    session->OnAfterCall319 = nullptr;
    session->OnConversion = nullptr;
    session->OnPreCreateForm = nullptr;
    session->OnError = nullptr;
    session->OnDataRead = nullptr;
    session->OnRequiredForms = nullptr;
    session->RemovePostCreateFormHandler(m_postCreateHandle);
    session->RemovePreDeleteFormHandler(m_preDeleteHandle);
    session->RemovePostDeleteFormHandler(m_postDeleteHandle);
    session->Observers().Remove(this);
}

void TDcBinApi::InstallHooks(TDuzoInterface& session)
{
    session.Observers().Add(this);
    session.OnBeforeCall319 = [this](int number) { BeforeCommand319(number); };
    session.OnAfterCall319 = [this](int number) { AfterCommand319(number); };
    session.OnConversion = [this](int kind, TBinMsgArgObj& message) { return ConversionQuestion(kind, message); };
    m_postCreateHandle = session.AddPostCreateFormHandler([this](const QString& formId, const IDuzoAddress& address) {
        FormCreated(formId, DcPathOf(address.GetBinPath()));
    });
    session.OnPreCreateForm = [this](const QString& formId, const IDuzoAddress& address) {
        return PreCreateFormQuery(formId, DcPathOf(address.GetBinPath()));
    };
    session.OnError = [this](int code, int command, const QString& text, const TBinMsgArgObj* bin,
                             const TStrToBinMsgArgObj* str) { EngineError(code, command, text, bin, str); };
    // The root arrives as text; one that is not a number reaches RootLoaded as 0.
    session.OnDataRead = [this](const QString&, const QString& root) { RootLoaded(root.toInt()); };
    session.OnRequiredForms = [this](const QString&, int, const QString& excludes, const TRequiredFormList& required) {
        // An empty list answers false without asking RequiredForms, so an override sees only lists
        // with at least one form.
        return required.Count() > 0 && RequiredForms(required, excludes);
    };
    m_preDeleteHandle = session.AddPreDeleteFormHandler([this](const IDuzoAddress& a) { BeforeDeleteForm(a); });
    m_postDeleteHandle = session.AddPostDeleteFormHandler([this](const IDuzoAddress& a) { AfterDeleteForm(a); });
}

void TDcBinApi::SetSessionFlag8(bool Value)
{
    TDuzoInterface& session = GetDuzoInterface();
    // Only one bit changes and the others are written back as read: flags 0x11 become 0x19 when
    // bit 0x08 is set, and 0x11 again when it is cleared.
    session.SetStateFlags(Value ? session.Flags() | dsfCoreCreatesForms : session.Flags() & ~quint16(dsfCoreCreatesForms));
}

void TDcBinApi::SetSessionFlag16(bool Value)
{
    TDuzoInterface& session = GetDuzoInterface();
    session.SetStateFlags(Value ? session.Flags() | dsfReadingOtherFile : session.Flags() & ~quint16(dsfReadingOtherFile));
}

void TDcBinApi::BeforeDeleteForm(const IDuzoAddress&)
{
}

void TDcBinApi::AfterDeleteForm(const IDuzoAddress&)
{
}

bool TDcBinApi::LocatePathParts(int RootId, const QString& FormId, int Instance, const QString& Page, int EndlessRow,
                                const QString& Field, const QString& Attribute, TValuePath& Path)
{
    TStrToBinMsgArgObj message;
    message.TextPath = MakeTextPath(QString(), QString::number(RootId), FormId, Attribute, Field, EndlessRow,
                                    QString(), QString(), Page, Instance);
    if (!GetDuzoInterface().Execute(cmdStrToBin, message)) {
        // A refused address must not leave the caller with its earlier path. LocateTextPath
        // differs: it hands out the path of the message even on failure.
        Path.Words.fill(0);
        return false;
    }
    Path = DcPathOf(message.Param.Meta.Path());
    return true;
}

bool TDcBinApi::BeginConversion(const TValuePath& Path)
{
    // The temporary address lives until the end of the whole expression, so its path can be used
    // during the call. Storing the path and dropping the address would not keep that guarantee.
    return GetDuzoInterface().BeginConversion(DcAddressOf(Path)->GetBinPath());
}

bool TDcBinApi::EndConversion(const TValuePath& Path)
{
    return GetDuzoInterface().EndConversion(DcAddressOf(Path)->GetBinPath());
}

bool TDcBinApi::EngineCall319(int Number, const TValuePath& Path)
{
    return GetDuzoInterface().Call319(Number, DcAddressOf(Path)->GetBinPath());
}

void TDcBinApi::AfterCommand319(int)
{
}

void TDcBinApi::BeforeCommand319(int)
{
}

bool TDcBinApi::RequiredForms(const TRequiredFormList&, const QString&)
{
    return true;
}

void TDcBinApi::FormCreated(const QString& FormName, const TValuePath& Path)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app || !Path.IsValid())
        return;
    // The ids and links are stored before the root announces the change, so views that read the
    // form on that notice find them in place.
    AfterFormCreated(Path, FormName.left(kMaxFormNameLength));
    if (TProtoRoot* root = app->FindRoot(Path.Words[0]))
        root->NotifyChanged(kRequestGroupChanged, nullptr);
}

bool TDcBinApi::PreCreateFormQuery(const QString&, const TValuePath&)
{
    return true;
}

bool TDcBinApi::IsFormExcluded(int RootId, const QString& FormId, QString& ExcludesText)
{
    return TDuzoForms::IsFormExcluded(QString(), RootId, FormId, ExcludesText);
}

QString TDcBinApi::GetRequiresText(int RootId, const QString& FormId, int Instance)
{
    QString text;
    TDuzoForms::GetRequiresText(QString(), RootId, FormId, text, Instance);
    return text;
}

bool TDcBinApi::LoadRootFromFile(int RootId, const QString& FileName, QString& Text)
{
    return GetDuzoInterface().LoadRoot(RootId, Text, FileName);
}

void TDcBinApi::RootLoaded(int)
{
}

void TDcBinApi::FillWithFieldNumber(const TValuePath& Path)
{
    // The number comes from the field word ("F12"); a path to the field itself stores into the
    // field's value, since only attributes hold values in the core.
    static const QRegularExpression fieldWord(QStringLiteral("^F(\\d+)$"));
    QStringList words = GetPathText(Path).split(u' ', Qt::SkipEmptyParts);
    TValuePath target = Path;
    QRegularExpressionMatch match = words.isEmpty() ? QRegularExpressionMatch() : fieldWord.match(words.last());
    if (match.hasMatch()) {
        // The last word is the field itself, as in "F12", so the number goes to its "value" child.
        // Without that child nothing is stored.
        if (!ChildPath(Path, QStringLiteral("value"), target))
            return;
    } else if (words.size() >= 2) {
        // The path may name an attribute of the field: with the last words "F12 value" the word
        // before the last gives 12, and the target stays the path as passed.
        match = fieldWord.match(words[words.size() - 2]);
    }
    if (!match.hasMatch())
        return;
    // The digits are kept as text beside the number, so "F007" stores 7 in an integer field but
    // "F007" in a string field.
    const QString digits = match.captured(1);
    const int number = digits.toInt();
    switch (FieldTypeOf(target) & 0x7F) {
    case ftInt:
    case ftAmount:
        SetInteger(target, number);
        break;
    case ftDouble:
    case ftShare:
    case ftCurrency:
        SetFloat(target, number);
        break;
    case ftPercent:
        // Percent fields hold fractions: F12 stores 0.12, which FormatByFieldType multiplies by
        // 100 to show 12.
        SetFloat(target, number / 100.0);
        break;
    case ftString:
        SetString(target, u'F' + digits);
        break;
    default:
        break;
    }
}

void TDcBinApi::EngineError(int Code, int Command, const QString& Detail, const TBinMsgArgObj* Bin,
                            const TStrToBinMsgArgObj* Str)
{
    IDcActiveFormView* view = DcActiveFormView();
    // The field number is 0 when there is no active view or the view is not an engine bridge.
    const int fieldNo = view && view->IsEngineBridge() ? view->CurrentFieldNo() : 0;
    const QString pathText = GetDuzoInterface().MessagePathText(Bin, Str);
    // The five values fill the message by position, so their order must match its text. The
    // exception leaves through the session's OnError call, and code after that call does not run.
    throw EDcEngineException(
        TvGetMsgTextFmt(kEngineErrorMessage, {Code, fieldNo, Command, pathText, Detail}));
}

void TDcBinApi::AfterFormCreated(const TValuePath& Path, const QString& FormName)
{
    if (GetGloClass().GetActiveConversion())
        return;
    EnsureDocumentIds(Path, FormName);
    LinkCaseChildren(Path, FormName);
}

bool TDcBinApi::ConversionQuestion(int Kind, TBinMsgArgObj& Message)
{
    TProtoConvert* conversion = GetGloClass().GetActiveConversion();
    if (!conversion)
        return true;
    auto* answer = dynamic_cast<IDcConversionAnswer*>(conversion);
    // A conversion that does not implement the answer interface counts as a yes, the same as no
    // conversion at all.
    return !answer || answer->HandleEngineNotification(Kind, Message);
}

void TDcBinApi::Notify(quint8 Kind, TBinMsgArgObj&)
{
    if (Kind != 5)
        return;
    if (TProtoPlatForm* app = TProtoPlatForm::Application())
        app->SendRequest(nullptr, kWmCommand, 0, kCommandDataChanged);
}
