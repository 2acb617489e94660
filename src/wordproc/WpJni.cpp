/*
 * Runs a report compile and serves the data calls the compiler makes meanwhile. CompileFile
 * registers the data provider under a new handle, passes that number to the compiler with the
 * other arguments, and removes the registration when the compiler returns or raises. The callbacks
 * turn the handle back into the provider and the address text into an address, then forward the
 * call.
 */
#include "wordproc/WpJni.h"

#include "System/Base/ZolDate.h"
#include "docgen/FieldFormat.h"
#include "platform/FormatSettings.h"
#include "System/Data/DataProvider.h"
#include "System/Data/ZolAddressManager.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WpReportCompiler.h"

namespace {

// Null stands for the package compiler, which CompileFile puts in when it makes the call.
TWpCompilerFunction& WpCompilerSlot()
{
    static TWpCompilerFunction compiler = nullptr;
    return compiler;
}

// The pointer is borrowed from the registration and must not be kept beyond the callback. Null
// means an unknown handle or a registration without a provider.
IDataProvider* WpProviderOf(qint64 handle)
{
    TWpData* data = GetWpDataList().Find(qint32(handle));
    return data ? data->Provider.get() : nullptr;
}

TZolAddressRef WpAddressOf(const QString& text)
{
    return GetZolAddressManager().AddressFromXml(text);
}

} // namespace

// The counter is raised before use, so the first handle is 1 and 0 never names a registration.
// Items are held by pointer, so a TWpData keeps its address when the vector grows during a nested
// compile.
qint32 TWpDataList::Register(TWordProcessorModelManager* manager, std::shared_ptr<IDataProvider> provider)
{
    auto data = std::make_unique<TWpData>();
    data->Handle = ++m_counter;
    data->Manager = manager;
    data->Provider = std::move(provider);
    m_items.push_back(std::move(data));
    return m_counter;
}

// An unknown handle is ignored.
void TWpDataList::Unregister(qint32 handle)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->Handle == handle) {
            m_items.erase(it);
            return;
        }
    }
}

// The result stays valid until its handle is unregistered.
TWpData* TWpDataList::Find(qint32 handle) const
{
    for (const auto& data : m_items) {
        if (data->Handle == handle)
            return data.get();
    }
    return nullptr;
}

TWpDataList& GetWpDataList()
{
    static TWpDataList list;
    return list;
}

qint32 TReportCompilerAPI::FoldOptions(quint8 options)
{
    // For example, 0xE5 has bits 0, 2, 5, 6 and 7 set; the mask keeps bits 0 and 2, which gives 5.
    return qint32(options & 0x1F);
}

// The separators are read at each call, so a change of the current format settings reaches the
// next compile that passes no formats of its own.
QString TReportCompilerAPI::DefaultFieldFormats()
{
    const vn::FormatSettings& settings = vn::FormatSettings::Current();
    TFieldFormat format;
    format.SetShowZero(true);
    format.SetChangeSign(false);
    format.SetDecimalSeparator(QString(settings.DecimalSeparator));
    format.SetThousandSeparator(QString(settings.ThousandSeparator));
    format.SetMaxDecimals(2);
    format.SetMinDecimals(2);
    format.SetTrueText(QStringLiteral("true"));
    format.SetFalseText(QStringLiteral("false"));
    return format.WriteDefaultFormats(QStringLiteral("%M-%D-%C%Y"), QStringLiteral("%H:%M"));
}

bool TReportCompilerAPI::CompileFile(TObject* modelManager, const QString& sourceFile, const QString& targetFile,
                                     quint8 options, qint32 rootId, const QString& text, qint32 number,
                                     const QString& fieldFormats, std::shared_ptr<IDataProvider> provider,
                                     qint32 idNumber, bool useSumAddress)
{
    auto* manager = dynamic_cast<TWordProcessorModelManager*>(modelManager);
    // Checked before anything is registered, so this exception leaves nothing to undo.
    if (!manager)
        RaiseInvalidCast();
    TWpDataList& list = GetWpDataList();
    const qint32 handle = list.Register(manager, std::move(provider));
    // Filling the arguments is inside the try as well: an exception from DefaultFieldFormats also
    // has to remove the handle.
    try {
        TWpCompileArguments arguments;
        arguments.SourceFile = sourceFile;
        arguments.TargetFile = targetFile;
        arguments.Options = FoldOptions(options);
        arguments.RootId = rootId;
        arguments.Text = text;
        arguments.Number = number;
        arguments.FieldFormats = fieldFormats.isEmpty() ? DefaultFieldFormats() : fieldFormats;
        arguments.Handle = handle;
        arguments.IdNumber = idNumber;
        arguments.UseSumAddress = useSumAddress;
        // The slot is read at call time, so a replacement set by SetCompiler applies from the next
        // compile on.
        const TWpCompilerFunction compiler = WpCompilerSlot() ? WpCompilerSlot() : &WpCompilePackage;
        compiler(arguments);
    } catch (...) {
        list.Unregister(handle);
        throw;
    }
    list.Unregister(handle);
    return true;
}

void TReportCompilerAPI::SetCompiler(TWpCompilerFunction compiler)
{
    WpCompilerSlot() = compiler;
}

namespace wpcallbacks {

void BeginSectionCA(qint64 handle, const QString& address)
{
    if (IDataProvider* provider = WpProviderOf(handle))
        provider->BeginSection(WpAddressOf(address));
}

void InitSectionDataCA(qint64 handle, const QString& text1, const QString& text2)
{
    if (IDataProvider* provider = WpProviderOf(handle))
        provider->AddSectionData(text1, text2);
}

void EndSectionCA(qint64 handle)
{
    if (IDataProvider* provider = WpProviderOf(handle))
        provider->EndSection();
}

void NextCA(qint64 handle)
{
    if (IDataProvider* provider = WpProviderOf(handle))
        provider->LoopNext();
}

// Without a provider the answer is true, not false, so that a loop waiting for the end stops at
// once instead of running on.
bool EolCA(qint64 handle)
{
    IDataProvider* provider = WpProviderOf(handle);
    return !provider || provider->LoopEof();
}

int ValueTypeCA(qint64 handle, const QString& address)
{
    IDataProvider* provider = WpProviderOf(handle);
    // The mask drops bit 7 of the data type, so 0x83 is reported as 3.
    return provider ? provider->GetDataType(WpAddressOf(address)) & 0x7F : 0;
}

// setCounts is passed on unchanged; without a provider nothing is counted and the answer is false.
bool AnythingInCA(qint64 handle, const QString& address, bool setCounts)
{
    IDataProvider* provider = WpProviderOf(handle);
    return provider && provider->IsDefined(WpAddressOf(address), setCounts);
}

bool ValueAsBooleanCA(qint64 handle, const QString& address)
{
    IDataProvider* provider = WpProviderOf(handle);
    return provider && provider->GetBoolean(WpAddressOf(address));
}

qint64 ValueAsIntegerCA(qint64 handle, const QString& address)
{
    IDataProvider* provider = WpProviderOf(handle);
    // The step through qint32 keeps the result in the signed 32-bit range: 4294967301, which is
    // 2^32 + 5, would come out as 5.
    return provider ? qint64(qint32(provider->GetInteger(WpAddressOf(address)))) : 0;
}

double ValueAsFloatCA(qint64 handle, const QString& address)
{
    IDataProvider* provider = WpProviderOf(handle);
    return provider ? provider->GetFloat(WpAddressOf(address)) : 0.0;
}

QString ValueAsStringCA(qint64 handle, const QString& address)
{
    IDataProvider* provider = WpProviderOf(handle);
    return provider ? provider->GetString(WpAddressOf(address)) : QString();
}

QString ValueAsDateTimeCA(qint64 handle, const QString& address)
{
    IDataProvider* provider = WpProviderOf(handle);
    return provider ? WpDateText(provider->GetDateTime(WpAddressOf(address))) : QString();
}

// Zero, negative and invalid dates are filtered out before formatting. 5 March 2024 gives
// "2024-3-5", so the texts do not sort by date.
QString WpDateText(double dateTime)
{
    TZolDate date;
    date.SetFromDateTime(dateTime);
    if (date.AsDateTime() == 0 || date.AsDateTime() < 0 || !date.IsValid())
        return QString();
    return QStringLiteral("%1-%2-%3").arg(date.GetYear()).arg(int(date.Month)).arg(int(date.Day));
}

} // namespace wpcallbacks
