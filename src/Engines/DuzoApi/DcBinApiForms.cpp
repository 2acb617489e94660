// The data API's formatting, form instances and the bookkeeping of newly created forms.
#include "Engines/DuzoApi/DcBinApi.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "framework/SeRoot.h"
#include "framework/TvBasic.h"
#include "framework/ValueRoutines.h"
#include "platform/FormatSettings.h"

#include <optional>

using namespace vn::duzo;

namespace {

// Formats field values as text, works on form instances through value paths, and completes newly
// created forms. Fields such as ids and case links are reached by name: the form's path is turned
// into text, the child's name is appended and the result is parsed back into a path. An id of -1
// stands for "none", whether the child is missing or holds that number, and the id steps fill in
// only such ids. Case parents then create their children and write the real instance numbers back
// into their own list. Requests to the platform and the listing of a data file's forms follow the
// same path layout.
constexpr int kOptionKeepZeros = 0x10;
constexpr std::uint8_t kDocumentKind = 5;
constexpr std::uint8_t kVlmKind = 7;
// Equal to kVlmKind in number only: this one goes to NewQovDocument and the other to NamedVlmId,
// so they can change separately.
constexpr std::uint8_t kQueryOverviewKind = 7;

QString FormatDateText(const QString& encoded, int dateFormat)
{
    // The decoded text is cut at the hyphens and its parts are passed on in the order found. A
    // missing or non-numeric part becomes 0, so an empty text sets the date record to 0, 0, 0.
    const QStringList fields = DecodeEncoded(encoded).split(u'-');
    TZolDate date;
    date.SetDateRec(std::uint16_t(fields.value(0).toUInt()), std::uint16_t(fields.value(1).toUInt()),
                    std::uint16_t(fields.value(2).toUInt()));
    return GetDateRules().FormatDate(date, dateFormat);
}

QString FixedText(double value, int decimals)
{
    QString text = FloatToTextDec(decimals, value);
    // The point is swapped for the user's decimal separator: with a comma set, "2.50" becomes
    // "2,50". Every point is replaced, so the text must not contain points that group digits.
    text.replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
    return text;
}

QString FormatByFieldType(const TBinParamObj& value, int width, bool keepZeros, int minimumDecimals, int decimals,
                          int options, int dateFormat)
{
    bool overflow = false;
    // The high bit of the type byte is masked off, so that a type carrying it still finds its
    // case.
    const int fieldType = value.Meta.Type().FieldType & 0x7F;
    switch (fieldType) {
    case ftDouble:
        // Plain doubles follow only the number of decimals; width, options, minimum decimals and
        // the zero setting have no effect on them.
        return FixedText(value.GetAsDouble(), decimals);
    case ftShare:
    case ftCurrency:
        return FormatAmountText(options, width, minimumDecimals, false, overflow, keepZeros, decimals,
                                value.GetAsDouble());
    case ftPercent:
        // The stored fraction is shown as a percentage, 0.125 as 12.5. The minimum is capped by
        // the decimals: with 1 decimal and a minimum of 2, the minimum passed on is 1.
        return FormatAmountText(options, width, qMin(decimals, minimumDecimals), false, overflow, keepZeros, decimals,
                                value.GetAsDouble() * 100);
    case ftDate:
        return FormatDateText(value.Value.Text, dateFormat);
    default:
        return DuzoParamText(value, fieldType, true);
    }
}

int ChildInteger(TDcBinApi& api, const TValuePath& path, const QString& name)
{
    TValuePath child;
    // A missing child and a stored -1 give the same answer, so callers that go on to write must
    // look for the child themselves.
    return api.ChildPath(path, name, child) ? api.GetInteger(child) : -1;
}

// The child's path, when the form has it.
std::optional<TValuePath> Child(TDcBinApi& api, const TValuePath& path, const QString& name)
{
    TValuePath child;
    if (!api.ChildPath(path, name, child))
        return std::nullopt;
    return child;
}

TSeRoot* RootOf(const TValuePath& path)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    // Null stands for several cases: no application object, an unset path, an unknown root, or a
    // root of another class. Callers test just the pointer.
    return app && path.IsValid() ? dynamic_cast<TSeRoot*>(app->FindRoot(path.Words[0])) : nullptr;
}

} // namespace

QString TDcBinApi::FormatValueShort(const TValuePath& Path, int Width, int Decimals, int Options, int DateFormat)
{
    return FormatValue(Path, Width, Options & kOptionKeepZeros, Decimals, Decimals, Options, DateFormat);
}

QString TDcBinApi::FormatValue(const TValuePath& Path, int Width, bool KeepTrailingZeros, int MinimumDecimals,
                               int Decimals, int Options, int DateFormat)
{
    const std::unique_ptr<TBinMsgArgObj> reply = QueryDuzoValue(*DcAddressOf(Path));
    // A refused query gives the empty text, which the caller cannot tell from a value that formats
    // to nothing.
    if (!reply)
        return QString();
    QString text = FormatByFieldType(reply->Params().Item(0), Width, KeepTrailingZeros, MinimumDecimals, Decimals,
                                     Options, DateFormat);
    // Some locales group digits with a no-break space; callers get a plain space instead, so
    // comparing or splitting the text works as expected.
    text.replace(QChar(0xA0), u' ');
    return text;
}

QString TDcBinApi::FormatValueText(const TValuePath& Path)
{
    return GetDuzoValueText(*DcAddressOf(Path), true);
}

int TDcBinApi::GetDocumentId(const TValuePath& Path)
{
    return ChildInteger(*this, Path, QStringLiteral("QDocumentID"));
}

int TDcBinApi::GetVlmId(const TValuePath& Path)
{
    return ChildInteger(*this, Path, QStringLiteral("QVLMID"));
}

int TDcBinApi::GetQueryOverviewId(const TValuePath& Path)
{
    return ChildInteger(*this, Path, QStringLiteral("QueryOverViewID"));
}

void TDcBinApi::EnsureDocumentIds(const TValuePath& Path, const QString& FormName)
{
    TSeRoot* root = RootOf(Path);
    if (!root)
        return;
    // AfterFormCreated does not come here during a conversion, but a direct caller can. Then the
    // lookup by document name is left out, while the VLM and query-overview steps still run.
    if (!GetGloClass().GetActiveConversion())
        SetDocumentIdByName(Path, FormName);
    SetVlmIdByName(Path);
    SetQueryOverviewId(Path, FormName);
}

void TDcBinApi::SetDocumentIdByName(const TValuePath& Path, const QString& FormName)
{
    TSeRoot* root = RootOf(Path);
    // An id already held is never overwritten.
    if (!root || GetDocumentId(Path) != -1)
        return;
    const auto name = Child(*this, Path, QStringLiteral("QDocumentName"));
    const QString text = name ? GetText(*name) : QString();
    // An empty name is not looked up. If the root answers 42 for a name, 42 is stored; if it
    // answers -1, the field stays as it was.
    const int id = text.isEmpty() ? -1 : root->NamedDocumentId(kDocumentKind, text, FormName);
    const auto target = Child(*this, Path, QStringLiteral("QDocumentID"));
    if (id != -1 && target)
        SetInteger(*target, id);
}

void TDcBinApi::SetVlmIdByName(const TValuePath& Path)
{
    TSeRoot* root = RootOf(Path);
    if (!root || GetVlmId(Path) != -1)
        return;
    const auto name = Child(*this, Path, QStringLiteral("QVLMName"));
    const QString text = name ? GetText(*name) : QString();
    // Works like the document lookup, except that the form name plays no part in finding the VLM.
    const int id = text.isEmpty() ? -1 : root->NamedVlmId(kVlmKind, text);
    const auto target = Child(*this, Path, QStringLiteral("QVLMID"));
    if (id != -1 && target)
        SetInteger(*target, id);
}

void TDcBinApi::SetQueryOverviewId(const TValuePath& Path, const QString& FormName)
{
    TSeRoot* root = RootOf(Path);
    // A form without the id child reads as -1 every time, so each further call makes another
    // document for it.
    if (!root || GetQueryOverviewId(Path) != -1)
        return;
    // Every new form gets its query-overview document, also one that cannot keep its id.
    const int id = root->NewQovDocument(kQueryOverviewKind, FormName);
    if (const auto target = Child(*this, Path, QStringLiteral("QueryOverViewID")))
        SetInteger(*target, id);
}

bool TDcBinApi::ParseCaseChildEntry(const QString& Entry, QString& Form, int& Instance)
{
    // For the entry ("AB",3) the quotes are at 1 and 4, which gives the form AB; the comma at 5
    // and the parenthesis at 7 enclose the instance 3.
    const qsizetype open = Entry.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : Entry.indexOf(u'"', open + 1);
    if (close < 0)
        return false;
    Form = Entry.mid(open + 1, close - open - 1);
    // The search starts at the closing quote, so a comma inside the form name is not taken for the
    // separator.
    const qsizetype comma = Entry.indexOf(u',', close);
    const qsizetype end = comma < 0 ? -1 : Entry.indexOf(u')', comma);
    bool ok = false;
    // Without a comma or parenthesis the instance is 0 and the result false, but Form has been set
    // by then. LinkCaseChildren relies on that.
    Instance = end < 0 ? 0 : Entry.mid(comma + 1, end - comma - 1).trimmed().toInt(&ok);
    return ok;
}

void TDcBinApi::LinkCaseChildren(const TValuePath& Path, const QString& FormName)
{
    if (GetGloClass().GetActiveConversion())
        return;
    const auto isParent = Child(*this, Path, QStringLiteral("QIsCaseParent"));
    // The list is looked up only when the parent flag exists and is true; a form that merely has a
    // child list is left alone.
    const auto childList = isParent && GetBool(*isParent) ? Child(*this, Path, QStringLiteral("QCaseChildList"))
                                                          : std::nullopt;
    if (!childList)
        return;
    const int root = Path.Words[0];
    QStringList items;
    SplitDuzoList(items, GetName(*childList), false, false);
    for (QString& item : items) {
        QString form;
        int instance = 0;
        // The result is not tested, because only the form name is used: an entry with an
        // unreadable instance still gets its child, under a free number.
        ParseCaseChildEntry(item, form, instance);
        TValuePath child;
        // The free number is asked for again on each round, after the earlier children exist, so
        // two entries of one form get different instances. An entry that fails here keeps its old
        // text in the list.
        if (form.isEmpty() || !CreateFormInstance(root, form, child, FreeInstanceNo(root, form)))
            continue;
        // The entry is rewritten in place with the instance really created: ("AB",1) becomes
        // ("AB",3) when 3 was the free number.
        item = QStringLiteral("(\"%1\",%2)").arg(form).arg(child.Instance());
        // The three link fields are optional and independent; a child form that lacks one still
        // gets the others.
        if (const auto flag = Child(*this, child, QStringLiteral("QIsCaseChild")))
            SetBoolean(*flag, true);
        if (const auto parent = Child(*this, child, QStringLiteral("QCaseParent")))
            SetString(*parent, FormName);
        if (const auto parentInstance = Child(*this, child, QStringLiteral("QCaseParentInstance")))
            SetInteger(*parentInstance, Path.Instance());
    }
    // The whole list is stored once at the end, in brackets, for example [("AB",3),("CD",1)], with
    // the untouched entries in their old places.
    SetString(*childList, u'[' + items.join(u',') + u']');
}

bool TDcBinApi::LocateTextPath(int RootId, const QString& FormId, int Instance, const QString& Page,
                               const QString& Group, const QString& Endless, int EndlessRow, const QString& Field,
                               const QString& Attribute, TValuePath& Path)
{
    TStrToBinMsgArgObj message;
    // MakeTextPath takes attribute before field and endless group before group, unlike this
    // method's own parameters. Most of them are strings, so the compiler would not notice two
    // swapped ones.
    message.TextPath = MakeTextPath(QString(), QString::number(RootId), FormId, Attribute, Field, EndlessRow, Endless,
                                    Group, Page, Instance);
    const bool ok = GetDuzoInterface().Execute(cmdStrToBin, message);
    Path = DcPathOf(message.Param.Meta.Path());
    return ok;
}

bool TDcBinApi::ParsePath(const QString& Text, TValuePath& Path)
{
    // The caller's path is replaced even when the text names no root, so the result must be tested
    // before the path is used.
    Path = DcPathOf(*TBinPathObj::CreateFromText(Text));
    return Path.IsValid();
}

bool TDcBinApi::ChildPath(const TValuePath& Path, const QString& ChildName, TValuePath& Child)
{
    const QString text = GetPathText(Path);
    // Cleared only after the text of Path has been read, so a caller may pass the same object for
    // both.
    Child.Clear();
    // An empty parent text stops here, since the child's name alone would otherwise be parsed as a
    // path of its own.
    return !text.isEmpty() && ParsePath(text + u' ' + ChildName, Child);
}

int TDcBinApi::FieldTypeOf(const TValuePath& Path)
{
    return GetDuzoInterface().GetFieldType(DcAddressOf(Path)->GetBinPath());
}

QString TDcBinApi::FormIdOfPath(const TValuePath& Path)
{
    const QStringList words = GetPathText(Path).split(u' ', Qt::SkipEmptyParts);
    // The first character of the second word is a prefix and is dropped: "FAB" gives "AB". A text
    // with fewer than three words gives no form id.
    return words.size() < 3 ? QString() : words[1].mid(1);
}

bool TDcBinApi::CreateFormInstance(int RootId, const QString& FormId, TValuePath& Path, int Instance)
{
    IDuzoAddressPtr address;
    // On failure the caller's path stays untouched, unlike in ParsePath and ChildPath;
    // FindFormAddress keeps the same rule.
    if (!TDuzoForms::CreateFormInstance(QString(), RootId, FormId, address, Instance))
        return false;
    Path = DcPathOf(address->GetBinPath());
    return true;
}

bool TDcBinApi::DeleteFormInstance(int RootId, const QString& FormId, int Instance)
{
    return TDuzoForms::DeleteFormInstance(QString(), RootId, FormId, Instance);
}

bool TDcBinApi::FormExists(int RootId, const QString& FormId, int Instance)
{
    return TDuzoForms::FormExists(QString(), RootId, FormId, Instance);
}

bool TDcBinApi::FindFormAddress(int RootId, const QString& FormId, int Instance, TValuePath& Path)
{
    IDuzoAddressPtr address;
    if (!TDuzoForms::FindFormAddress(QString(), RootId, FormId, address, Instance))
        return false;
    Path = DcPathOf(address->GetBinPath());
    return true;
}

void TDcBinApi::FormInstances(int RootId, const QString& FormId, TDuzoInstanceList& List)
{
    TDuzoForms::GetFormInstances(QString(), RootId, FormId, List);
}

int TDcBinApi::LastInstanceNo(int RootId, const QString& FormId)
{
    return TDuzoForms::GetLastInstanceNo(QString(), RootId, FormId);
}

int TDcBinApi::FreeInstanceNo(int RootId, const QString& FormId)
{
    return TDuzoForms::GetFreeInstanceNo(QString(), RootId, FormId);
}

QString TDcBinApi::ExcludesText(int RootId)
{
    return TDuzoForms::GetExcludesText(QString(), RootId);
}

std::intptr_t TDcBinApi::PostPathRequest(std::uint16_t Code, const TDcFieldAddress* Source,
                                         const TRequestRecord* Ready, int32_t Value)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app || (!Source && !Ready))
        return 0;
    TRequestRecord record;
    // Source wins when both are given, and Value is used only with it.
    if (Source) {
        const int root = Source->Path.Words[0];
        record.Kind = kRequestKindPath;
        // A root the application does not know is sent as -1, though the path itself still carries
        // its number.
        record.RootId = app->HasRoot(root) ? root : -1;
        record.Argument = Value;
        record.Path = &Source->Path;
        record.Data = Source->Data;
    } else {
        // The record is copied, so a receiver that writes into it does not change the caller's
        // own.
        record = *Ready;
    }
    // The receiver gets the address of a local record, valid only until this method returns, and
    // the path inside it belongs to the caller. Whoever handles the request must copy what it
    // wants to keep.
    return app->SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record), Code);
}

bool TDcBinApi::SetValueFromText(const TValuePath& Path, const QString& Text)
{
    return SetDuzoValueText(*DcAddressOf(Path), Text);
}

bool TDcBinApi::ListFileForms(int RootId, const QString& FileName, const QString& Text,
                              std::vector<TDcFormInstance>& List)
{
    TBinMsgArgObj message;
    message.Path().Root = RootId;
    // File name first, then text: the parameters are told apart by position alone.
    message.Params().Add().SetAsString(FileName);
    message.Params().Add().SetAsString(Text);
    const bool ok = GetDuzoInterface().Execute(cmdListFileForms, message);
    // The entries are read even when the command failed, and they are appended to List without
    // clearing it, so the caller must pass an empty list to get this file's forms alone.
    for (int i = 0; i < message.Params().Count(); ++i) {
        const TBinParamObj& param = message.Params().Item(i);
        // The same parameter list also carried the request's two texts; anything that is not an
        // instance is passed over.
        if (param.Meta.Kind != akInstance)
            continue;
        TDcFormInstance instance;
        // The storage path names the form also when this program no longer knows it.
        const TStoragePathObj* storage = param.StoragePath();
        // Both sources are cut to 18 characters. The storage form name loses its prefix character
        // first, so "FAB" is listed as "AB".
        instance.FormId = (storage ? storage->Form.mid(1) : TDuzoForms::FormIdFromTextPath(param.Meta.Path().GetAsText()))
                              .left(18);
        // Only the root and instance words are set, and the root is the one the caller asked for.
        // The form is known by FormId, so this path cannot be used as a full address.
        instance.Path.Words[0] = RootId;
        instance.Path.Words[3] = storage ? storage->Inst : param.Meta.Path().Inst;
        List.push_back(instance);
    }
    return ok;
}
