#include "import/Convert.h"

#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "System/Base/MessageService.h"
#include "import/ConvertStacks.h"

using namespace vn::duzo;

namespace {

bool ConvIsIntegerType(int type)
{
    return type >= ftInt && type <= ftAmount;
}

bool ConvIsFloatType(int type)
{
    return type >= ftDouble && type <= ftCurrency;
}

QString ConvEncodedItems(const QString& text)
{
    QString items = text.trimmed();
    if (items.startsWith(u'[') && items.endsWith(u']'))
        items = items.mid(1, items.size() - 2);
    return items.trimmed();
}

} // namespace

// Converts one engine value to the type of the field it goes to (the table of parameter type
// against target type); answers 1 when the core is to store the parameter, 0 when it is not.
class TConvEngineValue
{
public:
    TConvEngineValue(TConvert& converter, TBinParamObj& parameter, const TConvTarget& target, const TConvLookup& rec)
        : m_converter(converter), m_param(parameter), m_target(target), m_rec(rec)
    {
    }

    int Run(int targetType);

private:
    bool Adds() const { return m_rec.Has('l') || m_rec.Has('m'); }
    double Sign() const { return m_rec.Has('m') ? -1.0 : 1.0; }
    int Integer(double value);
    void SetInteger(double value);
    void SetFloat(double value);
    bool Stored(TBinParamObj& value) { return TConvert::Engine().ReadValue(m_target, value); }
    int Store(const TBinParamObj& value);
    int FromInteger(int targetType, double value, bool rounded);
    int FromBoolean(int targetType);
    int FromString(int targetType);
    int FromEncoded(int targetType);

    TConvert& m_converter;
    TBinParamObj& m_param;
    const TConvTarget& m_target;
    const TConvLookup& m_rec;
};

int TConvEngineValue::Integer(double value)
{
    return m_converter.ToInteger(value, m_target);
}

void TConvEngineValue::SetInteger(double value)
{
    int result = Integer(value);
    TBinParamObj stored;
    if (Adds() && Stored(stored) && stored.GetValueType() == vtInteger) {
        result = int(stored.GetAsInteger() + Sign() * result);
        m_param.SetLocked(1);
    } else if (Adds()) {
        result = int(Sign() * result);
        m_param.SetLocked(1);
    }
    m_param.SetAsInteger(result);
}

void TConvEngineValue::SetFloat(double value)
{
    TBinParamObj stored;
    if (Adds()) {
        double base = 0;
        if (Stored(stored) && (stored.GetValueType() == vtDouble || stored.GetValueType() == vtInteger))
            base = stored.GetValueType() == vtDouble ? stored.GetAsDouble() : stored.GetAsInteger();
        value = base + Sign() * value;
        m_param.SetLocked(1);
    }
    m_param.SetAsDouble(value);
}

int TConvEngineValue::Store(const TBinParamObj& value)
{
    TConvert::Engine().WriteValue(m_target, value);
    return 0;
}

int TConvEngineValue::FromInteger(int targetType, double value, bool rounded)
{
    if (ConvIsIntegerType(targetType))
        SetInteger(value);
    else if (targetType == ftBool)
        m_param.SetAsBoolean(value > 0);
    else if (ConvIsFloatType(targetType))
        SetFloat(value);
    else if (targetType >= ftString && targetType <= ftSsn)
        m_param.SetAsString(rounded ? DuzoFloatToStr(value) : QString::number(qint64(value)));
    else if (targetType == ftEncoded)
        m_param.SetNothing();
    return 1;
}

int TConvEngineValue::FromBoolean(int targetType)
{
    const bool on = m_param.GetAsBoolean();
    if (ConvIsIntegerType(targetType))
        m_param.SetAsInteger(on ? 1 : 0);
    else if (ConvIsFloatType(targetType))
        m_param.SetAsDouble(on ? 1.0 : 0.0);
    else if (targetType != ftBool && targetType <= ftEncoded)
        m_param.SetNothing();
    return 1;
}

int TConvEngineValue::FromString(int targetType)
{
    const QString text = m_param.GetAsString();
    if (ConvIsIntegerType(targetType) || ConvIsFloatType(targetType)) {
        double value = 0;
        if (!ReadConvNumber(text, value)) {
            m_converter.ReportError(5, QChar(), m_target.Field, m_target.Instance, m_target.Page, m_target.FormId);
            value = 0;
        }
        if (ConvIsIntegerType(targetType))
            SetInteger(value);
        else
            SetFloat(value);
        return 1;
    }
    TBinParamObj value;
    switch (targetType) {
    case ftString: {
        TBinParamObj stored;
        if (m_rec.Has('l') && Stored(stored) && stored.GetValueType() == vtString && !stored.GetAsString().isEmpty()) {
            value.SetAsString(stored.GetAsString() + u' ' + text);
            return Store(value);
        }
        return 1;
    }
    case ftDate:
        value.SetAsString(NormalizeDateText(text));
        m_param.SetNothing();
        return Store(value);
    case ftSsn: {
        QString number = text;
        if (CheckSsn(number, 0)) {
            value.SetAsEncoded(QStringLiteral("<<%1>>").arg(number));
            Store(value);
        }
        return 0;
    }
    default: m_param.SetNothing(); return 1;
    }
}

int TConvEngineValue::FromEncoded(int targetType)
{
    const QString text = m_param.GetAsEncoded();
    TBinParamObj value;
    switch (targetType) {
    case ftString:
        m_param.SetNothing();
        if (text.isEmpty())
            return 1;
        value.SetAsString(DecodeEncoded(text));
        return Store(value);
    case ftDate:
        if (m_rec.Has('j') || m_rec.Has('k')) {
            m_converter.SetPeriod(m_target, m_rec, text);
            return 0;
        }
        return 1;
    case ftSsn: return 1;
    case ftEncoded: {
        TBinParamObj stored;
        if (m_rec.Has('l') && Stored(stored) && !ConvEncodedItems(stored.GetAsEncoded()).isEmpty()) {
            value.SetAsEncoded(QStringLiteral("[%1,%2]").arg(ConvEncodedItems(stored.GetAsEncoded()),
                                                             ConvEncodedItems(text)));
            return Store(value);
        }
        return 1;
    }
    default: m_param.SetNothing(); return 1;
    }
}

int TConvEngineValue::Run(int targetType)
{
    if (targetType < ftInt || targetType > ftEncoded)
        return 1;
    switch (m_param.GetValueType()) {
    case vtInteger: return FromInteger(targetType, m_param.GetAsInteger(), false);
    case vtDouble: return FromInteger(targetType, m_param.GetAsDouble(), true);
    case vtBoolean: return FromBoolean(targetType);
    case vtString: return FromString(targetType);
    case vtEncoded: return FromEncoded(targetType);
    default:
        if (Adds())
            return 0;
        m_param.SetNothing();
        return 1;
    }
}

// ---- notifications ----

bool TConvert::HandleEngineNotification(int kind, TBinMsgArgObj& message)
{
    if (message.Params().Count() == 0)
        return true;
    switch (kind) {
    case 0: return AnswerDoConvert(message);
    case 1: {
        TBinParamObj& param = message.Params().Item(0);
        if (!param.StoragePath())
            return true;
        TStoragePathObj record = *param.StoragePath();
        if (m_renumberedInstance != 0) {
            record.Inst = m_renumberedInstance;
            param.StoragePath()->Inst = m_renumberedInstance;
            message.Path().Inst = m_renumberedInstance;
        }
        Log(QStringLiteral("cmbDCSetData: root %1 %2 Mult %3 sid%4 row%5 group %6 F%7 %8")
                .arg(record.Root).arg(record.Form).arg(record.Inst).arg(record.Page).arg(record.Row)
                .arg(record.Group).arg(record.Field).arg(record.Attr));
        const QString attribute = record.Attr.toLower();
        int answer = 1;
        if ((attribute == QLatin1String("value") || attribute == QLatin1String("xxxvaluelist")) && record.Field > 0)
            answer = ConvertEngineValue(record, message, attribute == QLatin1String("xxxvaluelist"));
        else
            answer = PassEngineAttribute(message, record);
        return answer != 0;
    }
    case 2: {
        const int answer = AnswerCreateForm(message);
        m_fieldNotes->FormCreated();
        return answer != 0;
    }
    default: return true;
    }
}

bool TConvert::AnswerDoConvert(TBinMsgArgObj& message)
{
    const TBinParamObj& param = message.Params().Item(0);
    const QString version = param.GetValueType() == vtString ? param.GetAsString() : QString();
    const bool answer = ConvDataVersionAccepted(version, m_minimumVersion);
    Log(QStringLiteral("cmBNfDoConvert : %1 , result = %2").arg(version).arg(answer ? 1 : 0));
    return answer;
}

int TConvert::AnswerCreateForm(TBinMsgArgObj& message)
{
    const TBinParamObj& param = message.Params().Item(0);
    if (!param.StoragePath())
        return 1;
    const TStoragePathObj& path = *param.StoragePath();
    int instance = path.Inst;
    Log(QStringLiteral("cmbDCCreateForm : %1 %2").arg(path.Form).arg(instance));
    const int answer = FormCreationRule(path.Form.mid(1), path.Page, instance);
    Log(QStringLiteral("result = %1").arg(answer));
    return answer;
}

int TConvert::FormCreationRule(const QString& formId, int page, int& instance)
{
    if (m_table.BreakBetween())
        return 0;
    const int root = m_rootId.toInt();
    if (page > 0)
        return m_renumberedInstance == 0 && !m_table.ListsForm(formId, page) && Engine().KnowsForm(formId) ? 1 : 0;
    bool create = false;
    if (Engine().ReadingPartialData() && Engine().InstanceExists(root, formId, instance)) {
        instance = Engine().FreeInstanceNo(root, formId);
        m_renumberedInstance = instance;
        Engine().TakeRenumberedInstance(instance);
        create = true;
    } else {
        const int rule = m_table.FormCreation(formId);
        if (rule == 1)
            return 1;
        create = rule == 2;
    }
    if (create && Engine().KnowsForm(formId))
        Engine().EnsureInstance(root, formId, instance);
    return 0;
}

// ---- one engine value ----

int TConvert::ConvertEngineValue(const TStoragePathObj& record, TBinMsgArgObj& message, bool isValueList)
{
    TConvLookup rec;
    rec.FormId = record.Form.mid(1);
    rec.PageKey = record.Page;
    rec.Field = record.Field;
    m_table.Lookup(rec);
    bool kept = rec.KeptForEngine();
    if (kept && !isValueList)
        kept = ValidateEngineValue(rec);
    if (!kept && !MapUnlistedEngineField(rec)) {
        Log(QStringLiteral("result = 0"));
        return 0;
    }
    int answer = 1;
    if (!Engine().EnsureInstance(record.Root, rec.FormId, record.Inst))
        return answer;
    m_fieldNotes->MoveNotesOfValue(rec.FormId, record.Inst, rec.Field, record.Field, rec.PageKey);
    // A value whose place did not change is stored by the core as it came.
    if (rec.EngineFieldId == -1 && rec.FormId == record.Form.mid(1) && rec.PageKey == record.Page
        && rec.Field == record.Field && rec.RowChar == 0) {
        Log(QStringLiteral("result = %1").arg(answer));
        return answer;
    }
    TConvTarget target;
    target.Root = record.Root;
    target.FormId = rec.FormId;
    target.Instance = record.Inst;
    target.Page = rec.PageKey;
    target.Row = rec.RowChar > 0 ? rec.RowChar - 1 : record.Row;
    target.Field = rec.Field;
    target.Attribute = isValueList ? QStringLiteral("xxxvaluelist") : QStringLiteral("value");
    if (!isValueList && rec.EngineFieldId > 0)
        target.EngineFieldId = rec.EngineFieldId;
    bool postEval = false;
    TBinParamObj& param = message.Params().Item(0);
    if (!isValueList) {
        if (rec.SpecialCode != 0) {
            bool valid = true;
            EngineSpecialCode(target.Root, target.FormId, postEval, valid, param, rec.SpecialCode, target,
                              target.Field, target.Page, target.Instance);
        }
        answer = TConvEngineValue(*this, param, target, rec).Run(Engine().FieldType(target));
    }
    const TStoragePathObj targetPath = target.StoragePath();
    param.SetStoragePath(&targetPath);
    TBinPathObj bin;
    if (Engine().BinPath(target, bin))
        message.Path().SetPathRec(bin.GetPathRec());
    if (postEval)
        Engine().InjectEvent(target, QStringLiteral("evPreEval"), m_passVersion ? m_documentVersion : QString());
    Log(QStringLiteral("result = %1 (to binpath %2)").arg(answer).arg(target.Text()));
    return answer;
}

void TConvert::SetPeriod(const TConvTarget& target, const TConvLookup& rec, const QString& text)
{
    QString from;
    QString to;
    NewPeriodFromEndDate(text, from, rec.Has('k'), to);
    TConvTarget field = target;
    field.EngineFieldId = -1;
    auto writeDate = [&](int number, const QString& date) {
        field.Field = number;
        TBinParamObj value;
        if (date.isEmpty())
            value.SetNothing();
        else
            value.SetAsEncoded(QStringLiteral("<<%1>>").arg(NormalizeDateText(date)));
        Engine().WriteValue(field, value);
    };
    writeDate(target.Field, from);
    writeDate(target.Field + 1, to);
    if (!rec.Has('k'))
        return;
    auto writeCheck = [&](int number, bool on) {
        field.Field = number;
        TBinParamObj value;
        value.SetAsBoolean(on);
        Engine().WriteValue(field, value);
    };
    writeCheck(target.Field - 2, from.isEmpty());
    writeCheck(target.Field - 1, !from.isEmpty());
}
