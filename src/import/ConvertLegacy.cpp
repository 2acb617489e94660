#include "import/Convert.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoEvents.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "dc/FeConvert.h"
#include "import/ConvertStacks.h"

#include <QDate>

using namespace vn::duzo;

namespace {

// The engine connection as the converter uses it.
class TConvDuzoEngine : public IConvEngine
{
public:
    void BeginConversion(int root) override
    {
        if (IDuzoAddressPtr address = NewDuzoRootAddress(QString(), root))
            GetDuzoInterface().BeginConversion(address->GetBinPath());
    }
    void EndConversion(int root) override
    {
        if (IDuzoAddressPtr address = NewDuzoRootAddress(QString(), root))
            GetDuzoInterface().EndConversion(address->GetBinPath());
    }
    void SetConversionRunning(bool on) override
    {
        TDuzoInterface& session = GetDuzoInterface();
        session.SetStateFlags(on ? quint16(session.Flags() | dsfConversionRunning)
                                 : quint16(session.Flags() & ~dsfConversionRunning));
    }
    bool ReadingPartialData() override { return (GetDuzoInterface().Flags() & dsfCoreCreatesForms) != 0; }
    void TakeRenumberedInstance(int instance) override
    {
        TDuzoInterface& session = GetDuzoInterface();
        session.SetLastInstance(instance);
        session.SetStateFlags(quint16(session.Flags() & ~dsfCoreCreatesForms));
    }
    bool KnowsForm(const QString& formId) override { return GetDuzoPackageData().FindForm(formId) != nullptr; }
    bool IsEngineForm(const QString& formId) override
    {
        const TDuzoFormData* form = GetDuzoPackageData().FindForm(formId);
        return form && form->Kind != 1;
    }
    bool InstanceExists(int root, const QString& formId, int instance) override
    {
        return TDuzoForms::FormExists(QString(), root, formId, instance);
    }
    bool EnsureInstance(int root, const QString& formId, int instance) override
    {
        return TDuzoForms::CreateFormInstance(QString(), root, formId, instance);
    }
    int FreeInstanceNo(int root, const QString& formId) override
    {
        return TDuzoForms::GetFreeInstanceNo(QString(), root, formId);
    }
    int FieldType(const TConvTarget& target) override
    {
        IDuzoAddressPtr address = Address(target);
        return address ? GetDuzoInterface().GetFieldType(address->GetBinPath()) : -1;
    }
    bool ReadValue(const TConvTarget& target, TBinParamObj& value) override
    {
        IDuzoAddressPtr address = Address(target);
        std::unique_ptr<TBinMsgArgObj> answer = address ? QueryDuzoValue(*address) : nullptr;
        if (!answer || answer->Params().Count() == 0)
            return false;
        value = answer->Params().Item(0);
        return true;
    }
    bool WriteValue(const TConvTarget& target, const TBinParamObj& value) override
    {
        IDuzoAddressPtr address = Address(target);
        if (!address)
            return false;
        TBinMsgArgObj message;
        message.SetPath(&address->GetBinPath());
        message.Params().Add() = value;
        return GetDuzoInterface().Execute(cmdSetData, message);
    }
    void InjectEvent(const TConvTarget& target, const QString& name, const QString& argument) override
    {
        IDuzoAddressPtr address = Address(target);
        if (!address)
            return;
        if (argument.isEmpty())
            TDuzoEvents::InjectEvent(address.get(), name);
        else
            TDuzoEvents::InjectEventWithParam(address.get(), name, argument);
    }
    bool BinPath(const TConvTarget& target, TBinPathObj& path) override
    {
        IDuzoAddressPtr address = Address(target);
        if (!address)
            return false;
        path = address->GetBinPath();
        return true;
    }

private:
    static IDuzoAddressPtr Address(const TConvTarget& target)
    {
        try {
            const QString page = target.Page > 0 ? QStringLiteral("sid%1").arg(target.Page) : QString();
            if (target.EngineFieldId > 0) {
                IDuzoAddressPtr address = NewDuzoAddress(QString(), target.Root, target.FormId, false, QString(),
                                                         QString(), -1, QString(), QString(), QString(), target.Instance);
                if (address) {
                    address->GetBinPath().Attr = target.EngineFieldId;
                    address->GetBinPath().Row = target.Row;
                }
                return address;
            }
            const QString field = target.Field > 0 ? QStringLiteral("F%1").arg(target.Field) : QString();
            return NewDuzoAddress(QString(), target.Root, target.FormId, false, target.Attribute, field, target.Row,
                                  QString(), QString(), page, target.Instance);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
};

QString ConvLegacyText(int type, const QString& text, double number)
{
    switch (type) {
    case 4: return text.trimmed().isEmpty() || text == QLatin1String("0") ? QString() : QStringLiteral("X");
    case 64: return QString::number(number, 'f', 4).remove(u' ');
    default: return text;
    }
}

TLegacyDate ConvLegacyDate(const TZolDate& date)
{
    TLegacyDate legacy;
    if (date.IsValid())
        date.GetDateRec(legacy.Year, legacy.Month, legacy.Day);
    return legacy;
}

} // namespace

IConvEngine& DefaultConvEngine()
{
    static TConvDuzoEngine engine;
    return engine;
}

void TConvert::ConvertLegacyValue(QChar module, const QString& formId, const QString& text, double number,
                                  std::uint8_t valueFlags, int type, std::uint32_t field, int instance,
                                  std::int32_t pageKey, std::uint8_t page)
{
    if (SkipLegacyValue(type, valueFlags, number))
        return;
    TConvLookup rec;
    rec.ModuleLetter = std::uint8_t(module.unicode());
    rec.FormId = formId;
    rec.PageKey = pageKey;
    rec.PageByte = page;
    rec.Field = int(field & 0xFFFF);
    m_table.Lookup(rec);
    if (!rec.KeptForModule())
        return;
    const int root = m_rootId.toInt();
    const bool engineForm = Engine().IsEngineForm(rec.FormId);
    TProtoFeConvert* modules = Modules();
    TConvTarget target;
    target.Root = root;
    target.FormId = rec.FormId;
    target.Instance = instance;
    target.Page = rec.PageKey;
    target.Field = rec.Field;
    const int row = rec.RowChar > 0 ? rec.RowChar : int(field >> 16);
    target.Row = row > 0 ? row - 1 : -1;
    if (rec.EngineFieldId > 0)
        target.EngineFieldId = rec.EngineFieldId;
    if (engineForm) {
        if (!Engine().EnsureInstance(root, rec.FormId, instance))
            return;
        ApplyInstanceSettings(rec.FormId, QChar(rec.ModuleLetter), true, target, instance, rec.PageByte);
    } else {
        if (!modules)
            return;
        const int created = modules->EnsureForm(rec.FormId, instance, 5);
        if (created > 0)
            ReportError(1, QChar(rec.ModuleLetter), rec.Field, instance, rec.PageByte, rec.FormId);
        if (created != 0)
            return;
        ApplyInstanceSettings(rec.FormId, QChar(rec.ModuleLetter), false, target, instance, rec.PageByte);
    }
    std::uint32_t ref = std::uint32_t(rec.Field);
    if (!engineForm) {
        modules->SelectModule(root, QChar(rec.ModuleLetter));
        if (!modules->HasField(rec.PageByte, instance, ref)) {
            ReportError(2, QChar(rec.ModuleLetter), rec.Field, instance, rec.PageByte, rec.FormId);
            modules->SelectModule(root, module);
            return;
        }
        if (!rec.Has('p')) {
            int errorKind = 0;
            int valid = 1;
            modules->AdjustFieldRef(rec.PageByte, instance, errorKind, valid, rec.RowChar, field & 0xFFFF0000u, ref);
            if (errorKind == 3 || errorKind == 4) {
                ReportError(errorKind, QChar(rec.ModuleLetter), int(ref), instance, rec.PageByte, rec.FormId);
                modules->SelectModule(root, module);
                return;
            }
        }
    }
    if (!ValidateLegacyValue(rec))
        return;
    const QString value = ConvLegacyText(type, text, number);
    if (rec.Has('h') || rec.Has('i')) {
        std::array<std::int32_t, 5> path{-1, -1, -1, -1, -1};
        TBinPathObj bin;
        if (engineForm && Engine().BinPath(target, bin)) {
            const TDuzoPathRec r = bin.GetPathRec();
            path = {r.Root, r.Form, r.Attr, r.Inst, r.Row};
        }
        m_stack->PushEntry(m_rootId, engineForm ? 0 : rec.ModuleLetter, path, 'h', ref, instance, rec.PageByte);
    }
    if (rec.SpecialCode != 0) {
        bool postEval = false;
        if (!LegacySpecialCode(QChar(rec.ModuleLetter), rec.PageByte, target, postEval, value, rec.SpecialCode,
                               int(ref), instance))
            return;
    }
    if (engineForm)
        StoreLegacyEngineValue(target, rec, value, type);
    else
        StoreLegacyModuleValue(rec.PageByte, instance, ref, rec, value, type);
    if (!engineForm && modules)
        modules->SelectModule(root, module);
}

void TConvert::StoreLegacyEngineValue(const TConvTarget& target, const TConvLookup& rec, const QString& text, int type)
{
    if (rec.Has('j') || rec.Has('k')) {
        SetPeriod(target, rec, text);
        return;
    }
    const int fieldType = Engine().FieldType(target);
    TBinParamObj value;
    const double sign = rec.Has('m') ? -1.0 : 1.0;
    const bool adds = rec.Has('l') || rec.Has('m');
    TBinParamObj stored;
    const bool hasStored = adds && Engine().ReadValue(target, stored);
    if (fieldType >= ftInt && fieldType <= ftAmount) {
        double number = 0;
        ReadConvNumber(text, number);
        int result = ToInteger(number, target);
        if (adds)
            result = int((hasStored && stored.GetValueType() == vtInteger ? stored.GetAsInteger() : 0) + sign * result);
        value.SetAsInteger(result);
    } else if (fieldType >= ftDouble && fieldType <= ftCurrency) {
        double number = 0;
        ReadConvNumber(text, number);
        if (fieldType == ftPercent)
            number /= 100;
        if (adds)
            number = (hasStored && stored.GetValueType() == vtDouble ? stored.GetAsDouble() : 0) + sign * number;
        value.SetAsDouble(number);
    } else if (fieldType == ftDate) {
        value.SetAsEncoded(QStringLiteral("<<%1>>").arg(NormalizeDateText(text)));
    } else if (fieldType == ftSsn) {
        value.SetAsEncoded(QStringLiteral("<<%1>>").arg(text));
    } else if (fieldType == ftString) {
        const bool append = rec.Has('l') && hasStored && stored.GetValueType() == vtString
            && !stored.GetAsString().isEmpty();
        value.SetAsString(append ? stored.GetAsString() + u' ' + text : text);
    } else if (fieldType == ftBool) {
        const QString normal = QString(text).remove(u' ').toUpper();
        value.SetAsBoolean(!(normal.isEmpty() || normal == QLatin1String("NEJ")));
    } else if (fieldType == ftEncoded) {
        if (type != 1 && text.isEmpty())
            return;
        value.SetAsEncoded(text);
    } else {
        return;
    }
    Engine().WriteValue(target, value);
}

void TConvert::StoreLegacyModuleValue(int page, int instance, std::uint32_t field, const TConvLookup& rec,
                                      const QString& text, int type)
{
    TProtoFeConvert* modules = Modules();
    if (modules->IsText(page, instance, field) || modules->IsMemo(page, instance, field)) {
        if (rec.Has('n')) {
            if (m_stack->IsNotOnStack(m_rootId, rec.ModuleLetter, {-1, -1, -1, -1, -1}, 'n', field, instance,
                                      std::uint8_t(page)))
                m_stack->PushEntry(m_rootId, rec.ModuleLetter, {-1, -1, -1, -1, -1}, 'n', field, instance,
                                   std::uint8_t(page));
        } else if (rec.Has('p') || (modules->IsMemo(page, instance, field) && rec.Has('l'))) {
            const QString memo = modules->GetMemoText(page, instance, field);
            modules->SetMemoText(page, instance, field, memo.isEmpty() ? text : memo + u' ' + text);
        } else if (modules->IsText(page, instance, field)) {
            const bool append = rec.Has('l') && modules->HasValue(page, instance, field);
            modules->SetText(page, instance, field, append ? modules->GetText(page, instance, field) + u' ' + text : text);
        } else {
            modules->SetMemoText(page, instance, field, text);
        }
        Q_UNUSED(type);
    } else if (modules->IsNumber(page, instance, field)) {
        double number = 0;
        if (!ReadConvNumber(text, number)) {
            ReportError(5, QChar(rec.ModuleLetter), int(field), instance, page, rec.FormId);
            return;
        }
        if (modules->HasFlag200(page, instance, field))
            return;
        if (rec.Has('l'))
            modules->AddToNumber(page, instance, field, number);
        else if (rec.Has('m'))
            modules->AddToNumber(page, instance, field, -number);
        else
            modules->SetNumber(page, instance, field, number);
        if (number == 0)
            modules->SetFieldFlag1(page, instance, field, true);
    } else if (modules->IsToggle(page, instance, field)) {
        const QString normal = QString(text).remove(u' ').toUpper();
        modules->SetToggle(page, instance, field,
                           !normal.isEmpty() && normal != modules->GetFieldText(page, instance, field).toUpper());
    } else if (modules->IsDate(page, instance, field)) {
        TZolDate date;
        if (rec.Has('j') || rec.Has('k')) {
            QString from;
            QString to;
            NewPeriodFromEndDate(text, from, rec.Has('k'), to);
            TZolDate fromDate;
            TZolDate toDate;
            GetDateRules().ParseDate(fromDate, from);
            GetDateRules().ParseDate(toDate, to);
            modules->SetDate(page, instance, field, ConvLegacyDate(fromDate));
            modules->SetDate(page, instance, field + 1, ConvLegacyDate(toDate));
            if (rec.Has('k')) {
                QByteArray set(32, '\0');
                set[int((field - 2) & 0xFF) / 8] = char(set[int((field - 2) & 0xFF) / 8] | (1 << ((field - 2) & 7)));
                set[int((field - 1) & 0xFF) / 8] = char(set[int((field - 1) & 0xFF) / 8] | (1 << ((field - 1) & 7)));
                modules->SetToggleGroup(page, instance, from.isEmpty() ? field - 2 : field - 1, set);
            }
        } else if (GetDateRules().ParseDate(date, text)) {
            modules->SetDate(page, instance, field, ConvLegacyDate(date));
        }
    }
}
