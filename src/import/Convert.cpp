/*
 * Runs the conversion of one older document: it registers itself as the running conversion, loads
 * the table, and opens a conversion in the forms engine that the destructor closes again. Special
 * codes met on values are not all settled at once; code 246 queues a post-evaluation event and
 * other codes go to a stack. FinishConversion works these off in a fixed order, stack, events,
 * then field notes. Engine and module access goes through replaceable static pointers shared by
 * all converters. Many virtual methods are plain defaults that a derived converter can replace.
 */
#include "import/Convert.h"

#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "System/Base/DateRules.h"
#include "System/Base/DecimalRounding.h"
#include "System/Base/ZolDate.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "framework/DebugWindowLog.h"
#include "dc/FeConvert.h"
#include "import/ConvertStacks.h"
#include "platform/FormatSettings.h"

#include <QDate>
#include <QTime>

using namespace vn::duzo;

namespace {

// Neither pointer is owned here; whoever sets one keeps the object alive until it is replaced.
IConvEngine* g_convEngine = nullptr;
TProtoFeConvert* g_convModules = nullptr;
bool g_convModulesSet = false;

// Indexed by error kind. The number of placeholders must match the arguments ReportError fills in
// for that kind.
const char* const kConvErrorTexts[] = {
    "",
    "Insufficient memory to create %1 %2",
    "Field doesn't exist on this page. Field:%1.%2. Page: %3.",
    "Row = 0 doesn't exist in endlessfield: (%1%2, %3).",
    "Row > 0 doesn't exist in field: (%1%2, %3).",
    "Invalid fieldtype. (%1, %2, %3, %4)",
    "Error in conversion currency to amount. (%1, %2, %3)",
};

// A field number of 65536 or more is written as its row, "," and the field.
QString ConvFieldText(int field)
{
    // Field 196613 is 3 * 65536 + 5 and gives "3,5".
    if (field >= 65536)
        return QStringLiteral("%1,%2").arg(field >> 16).arg(field & 0xFFFF);
    return QString::number(field);
}

QString ConvStripBrackets(QString text)
{
    text = text.trimmed();
    // Both marks must be there; a text with only one of them is returned just trimmed.
    if (text.startsWith(QLatin1String("<<")) && text.endsWith(QLatin1String(">>")))
        text = text.mid(2, text.size() - 4);
    return text;
}

bool ConvParseDate(const QString& text, QDate& date)
{
    TZolDate zol;
    // The date rules come first. The other date reader gets only what they cannot read, including
    // an empty text.
    if (!text.isEmpty() && GetDateRules().ParseDate(zol, text) && zol.IsValid()) {
        std::uint16_t y = 0, m = 0, d = 0;
        zol.GetDateRec(y, m, d);
        date = QDate(y, m, d);
        return date.isValid();
    }
    return TryParseDuzoDate(text, date) && date.isValid();
}

QString ConvFormatRule3(const QDate& date)
{
    TZolDate zol;
    zol.SetDateRec(std::uint16_t(date.year()), std::uint16_t(date.month()), std::uint16_t(date.day()));
    return GetDateRules().FormatDate(zol, 3);
}

} // namespace

// ---- helpers ----

bool ReadConvNumber(const QString& input, double& value)
{
    QString text;
    for (QChar c : input)
        if (c != u' ')
            text += c;
    // Set before any return, so an empty or refused text leaves 0 and not the caller's old value.
    value = 0;
    if (text.isEmpty())
        return true;
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    QString normal;
    for (QChar c : text) {
        if (c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E') {
            normal += c;
        } else if (c == format.ThousandSeparator || c == QChar(0x00A0)) {
            // Tested before the comma below: a comma is dropped where it is the current thousand
            // separator and becomes the decimal point elsewhere. "1 234,50" with a decimal comma
            // gives 1234.5.
            continue;
        } else if (c == format.DecimalSeparator || c == u',') {
            normal += u'.';
        } else {
            return false;
        }
    }
    bool ok = false;
    value = normal.toDouble(&ok);
    if (!ok)
        value = 0;
    return ok;
}

bool ConvDataVersionAccepted(const QString& dataVersion, const QString& minimumVersion)
{
    QString version = dataVersion;
    // "97.1" becomes "1997.1" and so compares correctly with versions that have a four-digit year.
    if (version.size() == 4)
        version.prepend(QLatin1String("19"));
    return CompareReleaseTexts(version, minimumVersion) >= 0;
}

TStoragePathObj TConvTarget::StoragePath() const
{
    TStoragePathObj path;
    path.Root = Root;
    path.Form = u'B' + FormId;
    path.Inst = Instance;
    // Page 0 and -1 both mean no page to the converter; the path knows only -1.
    path.Page = Page > 0 ? Page : -1;
    path.Row = Row;
    // A value node replaces field and attribute together: engine field id 12 gives field -1 and
    // attribute "#12".
    path.Field = EngineFieldId > 0 ? -1 : Field;
    path.Attr = EngineFieldId > 0 ? QStringLiteral("#%1").arg(EngineFieldId) : Attribute;
    return path;
}

QString TConvTarget::Text() const
{
    // Instance 2 of form X under root 1, with page 3, no row and field 7, reads "1 BX 2 sid3 F7
    // value".
    QString text = QStringLiteral("%1 B%2 %3").arg(Root).arg(FormId).arg(Instance);
    if (Page > 0)
        text += QStringLiteral(" sid%1").arg(Page);
    if (Row >= 0)
        text += QStringLiteral(" %1").arg(Row);
    if (EngineFieldId > 0)
        return text + QStringLiteral(" #%1").arg(EngineFieldId);
    return text + QStringLiteral(" F%1 %2").arg(Field).arg(Attribute);
}

// ---- TConvert ----

void TConvert::SetEngine(IConvEngine* engine)
{
    g_convEngine = engine;
}

IConvEngine& TConvert::Engine()
{
    return g_convEngine ? *g_convEngine : DefaultConvEngine();
}

void TConvert::SetModules(TProtoFeConvert* modules)
{
    g_convModules = modules;
    // Setting null returns to the program's own modules, since Modules then falls back to
    // FeConvert.
    g_convModulesSet = modules != nullptr;
}

TProtoFeConvert* TConvert::Modules()
{
    return g_convModulesSet ? g_convModules : FeConvert();
}

TConvert::TConvert(const QString& documentVersion, bool passVersion, const QString& rootId, const QString& tablePath,
                   const QString& minimumVersion)
    : m_minimumVersion(minimumVersion)
{
    GetZOLGlobal().SetRunningConversion(this);
    try {
        m_rootId = rootId;
        // Whole: "2021.10" cut to six characters would read as the older "2021.1".
        m_documentVersion = documentVersion;
        m_passVersion = passVersion;
        m_stack = std::make_unique<TLocalFldStack>(*this);
        m_table.Load(tablePath);
        // Needs the loaded table, and must come before the field notes are made because they take
        // the break flag it works out.
        m_table.SetPositions(m_documentVersion, GetZOLGlobal().ShortVersion());
        m_postEvents = std::make_unique<TPostCNVEventList>();
        m_fieldNotes = NewFieldNoteCnv(rootId, m_table.BreakBetween());
        m_renumberedInstance = 0;
        Engine().SetConversionRunning(true);
        Engine().BeginConversion(m_rootId.toInt());
        // From here on the engine's conversion must be ended, both in the handler below and in the
        // destructor.
        m_began = true;
        m_logOn = true;
    } catch (...) {
        // The destructor does not run when a constructor throws, so everything done so far is
        // undone here.
        if (m_began)
            Engine().EndConversion(m_rootId.toInt());
        Engine().SetConversionRunning(false);
        GetZOLGlobal().SetRunningConversion(nullptr);
        throw;
    }
}

TConvert::~TConvert()
{
    // An exception leaving a destructor would end the program, so engine failures are swallowed
    // and the clean-up goes on.
    try {
        if (m_began)
            Engine().EndConversion(m_rootId.toInt());
    } catch (...) {
    }
    // Released while the engine still counts the conversion as running and this object is still
    // registered.
    m_postEvents.reset();
    m_fieldNotes.reset();
    m_stack.reset();
    try {
        Engine().SetConversionRunning(false);
    } catch (...) {
    }
    // Another converter may have registered itself since; its entry must stay.
    if (GetZOLGlobal().RunningConversion() == this)
        GetZOLGlobal().SetRunningConversion(nullptr);
}

std::unique_ptr<TFieldNoteCnv> TConvert::NewFieldNoteCnv(const QString& rootId, bool breakFlag)
{
    return std::make_unique<TFieldNoteCnv>(rootId, breakFlag);
}

void TConvert::Log(const QString& text) const
{
    if (m_logOn)
        ConversionLog(text);
}

void TConvert::ReportError(int kind, QChar moduleLetter, int field, int instance, int page, const QString& formId)
{
    // Guards the index into the text table; other kinds show nothing.
    if (kind < 1 || kind > 6)
        return;
    const QString format = QString::fromLatin1(kConvErrorTexts[kind]);
    // A null letter, as ToInteger passes, becomes an empty text instead of a null character in the
    // message.
    const QString letter = moduleLetter.unicode() ? QString(moduleLetter) : QString();
    QString text;
    switch (kind) {
    case 1: text = format.arg(letter).arg(page); break;
    case 2: text = format.arg(ConvFieldText(field), letter).arg(page); break;
    case 3:
    case 4: text = format.arg(letter).arg(page).arg(ConvFieldText(field)); break;
    case 5: text = format.arg(formId).arg(instance).arg(page).arg(ConvFieldText(field)); break;
    default: text = format.arg(formId).arg(instance).arg(ConvFieldText(field)); break;
    }
    const QString second = kind == 6
        ? QStringLiteral("Currency-field can contain larger values than amount-fields. The fieldvalue is set to 0.")
        : QString();
    ShowMsg(TZOLMessageKind::Warning, 0, text, second);
}

// The default ignores the entry; a derived converter acts on the codes it knows.
void TConvert::HandleStackEntry(const TFldStackEntry&)
{
}

void TConvert::NewPeriodFromEndDate(const QString& text, QString& from, bool, QString& to)
{
    // Both texts stay empty when the date cannot be read.
    from.clear();
    to.clear();
    QDate end;
    if (!ConvParseDate(ConvStripBrackets(text), end))
        return;
    // An end of 2020-12-31 gives 2021-01-01 to 2021-12-31. For 29 February the new end falls on 28
    // February.
    from = ConvFormatRule3(end.addDays(1));
    to = ConvFormatRule3(end.addYears(1));
}

void TConvert::ApplyInstanceSettings(const QString& formId, QChar moduleLetter, bool isEngineForm,
                                     const TConvTarget& path, int instance, int page)
{
    // BeginLegacyInstance left these settings. A flag that came with enclosure number 0 is dropped
    // without being applied.
    if (m_pendingEnclosure != 0) {
        if (isEngineForm) {
            TConvTarget enclosure = path;
            // The enclosure belongs to the whole instance, so everything that narrows the target
            // to one value is taken off.
            enclosure.Page = -1;
            enclosure.Row = -1;
            enclosure.Field = -1;
            enclosure.EngineFieldId = -1;
            enclosure.Attribute = QStringLiteral("Enclosure");
            // A form without this attribute answers below 0 and is left alone.
            if (Engine().FieldType(enclosure) >= 0) {
                TBinParamObj value;
                value.SetAsInteger(m_pendingEnclosure);
                Engine().WriteValue(enclosure, value);
            }
        } else if (TProtoFeConvert* modules = Modules()) {
            modules->SetShownNumberIn(m_rootId.toInt(), moduleLetter, page, m_pendingEnclosure, instance);
            modules->SetFormFlagsOf(m_rootId.toInt(), formId, instance, m_pendingFlag);
        }
    }
    // Cleared even when nothing was written, so that the settings never reach a later instance.
    m_pendingEnclosure = 0;
    m_pendingFlag = 0;
}

bool TConvert::SkipLegacyValue(int type, std::uint8_t valueFlags, double number)
{
    // A zero of type 64 is skipped unless bit 1 of the flags is set: flags 0 or 2 skip it, flags 1
    // or 3 keep it.
    return type == 64 && number == 0 && (valueFlags & 1) == 0;
}

bool TConvert::ValidateLegacyValue(TConvLookup&)
{
    return true;
}

bool TConvert::LegacySpecialCode(QChar moduleLetter, int page, const TConvTarget& path, bool& postEval,
                                 const QString&, int code, int field, int instance)
{
    if (code == 246) {
        postEval = true;
        TBinPathObj bin;
        // Without a path no event is queued, yet the answer is the same false.
        if (Engine().BinPath(path, bin)) {
            const TDuzoPathRec rec = bin.GetPathRec();
            m_postEvents->Add({rec.Root, rec.Form, rec.Attr, rec.Inst, rec.Row});
        }
        return false;
    }
    // The five -1 values stand for no engine path; the module letter tells the entry's origin
    // instead.
    m_stack->PushEntry(m_rootId, std::uint8_t(moduleLetter.unicode()), {-1, -1, -1, -1, -1}, std::uint8_t(code),
                       std::uint32_t(field), instance, std::uint8_t(page));
    return true;
}

int TConvert::PassEngineAttribute(TBinMsgArgObj& message, const TStoragePathObj& record)
{
    const QString attribute = record.Attr;
    // Answered 0 without being stored anywhere. Attributes not settled in this method get 1.
    if (attribute.compare(QLatin1String("PageIsFocused"), Qt::CaseInsensitive) == 0
        || attribute.compare(QLatin1String("PageIsVisible"), Qt::CaseInsensitive) == 0)
        return 0;
    // A message without parameters must not be asked for its first one.
    const int type = message.Params().Count() > 0 ? message.Params().Item(0).GetValueType() : vtNothing;
    if (attribute.compare(QLatin1String("FieldNotes"), Qt::CaseInsensitive) == 0
        && (type == vtEncoded || type == vtString)) {
        const TBinParamObj& notes = message.Params().Item(0);
        // The notes are collected under the form id without its leading "B".
        m_fieldNotes->CollectInstanceNotes(record.Form.mid(1), record.Inst,
                                           type == vtEncoded ? notes.GetAsEncoded() : notes.GetAsString(), record.Page);
        return 0;
    }
    return 1;
}

bool TConvert::ValidateEngineValue(TConvLookup&)
{
    return true;
}

bool TConvert::EngineSpecialCode(int, const QString&, bool& postEval, bool&, TBinParamObj&, int code,
                                 const TConvTarget& path, int field, int page, int instance)
{
    TBinPathObj bin;
    // Stays all -1 when the target has no path. The entry or event is still queued then, unlike in
    // LegacySpecialCode.
    std::array<std::int32_t, 5> rec{-1, -1, -1, -1, -1};
    if (Engine().BinPath(path, bin)) {
        const TDuzoPathRec r = bin.GetPathRec();
        rec = {r.Root, r.Form, r.Attr, r.Inst, r.Row};
    }
    if (code == 246) {
        postEval = true;
        m_postEvents->Add(rec);
    } else {
        // Module letter 0 marks an entry from the engine side.
        m_stack->PushEntry(m_rootId, 0, rec, std::uint8_t(code), std::uint32_t(field), instance, std::uint8_t(page));
    }
    return true;
}

// By default a field the table does not list stays unmapped.
bool TConvert::MapUnlistedEngineField(TConvLookup&)
{
    return false;
}

void TConvert::FinishConversion()
{
    // Runs first so that events queued while the stack is worked off are still sent below.
    m_stack->ProcessAll();
    for (int i = 0; i < m_postEvents->Count(); ++i) {
        const auto& p = m_postEvents->At(i);
        TConvTarget target;
        target.Root = p[0];
        TBinPathObj bin;
        bin.SetPathRec({p[0], p[1], p[2], p[3], p[4]});
        // The version argument is empty unless the converter was made with passVersion.
        Engine().InjectEvent(target, QStringLiteral("evPostEval"), m_passVersion ? m_documentVersion : QString());
        Q_UNUSED(bin);
    }
    m_fieldNotes->Finish();
}

bool TConvert::BeginLegacyInstance(const QString&, int, int enclosureNumber, std::uint8_t flag)
{
    // Only remembered here; ApplyInstanceSettings uses them later. A second call before that
    // replaces the first.
    m_pendingEnclosure = enclosureNumber;
    m_pendingFlag = flag;
    return true;
}

int TConvert::ToInteger(double value, const TConvTarget& target)
{
    const double rounded = RoundHalfEven(0, value);
    // Tested after rounding, so 2147483647.4 still fits. The limits are symmetric: -2147483648 is
    // refused although an int could hold it.
    if (rounded > 2147483647.0 || rounded < -2147483647.0) {
        ReportError(6, QChar(), target.Field, target.Instance, target.Page, target.FormId);
        return 0;
    }
    return int(rounded);
}
