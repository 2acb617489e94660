/*
 * Keeps the older framework's process-wide values in one lazily created TGloClass object. Setters
 * for fields with a fixed width pass their text through Fixed before storing it, while version,
 * folders, user name and application code go to the global object behind GetZOLGlobal, so no
 * second copy exists here. GetGloClass creates the object on demand, which also records the start
 * date and sets the program folder; FreeGloClass destroys it together with every value it holds.
 */
#include "framework/GloClass.h"

#include "System/Base/FileUtils.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/Text8.h"

#include <memory>

namespace {

// A short-string field of the older formats: at most `width` bytes of Windows-1252.
QString Fixed(const QString& text, int width)
{
    return vn::ShortStringText(text, width);
}

// A function-local static is constructed on first use, so the holder is ready however early
// another source file asks for it.
std::unique_ptr<TGloClass>& Instance()
{
    static std::unique_ptr<TGloClass> instance;
    return instance;
}

} // namespace

TGloClass::TGloClass(const QDateTime& now)
{
    // Writes to the shared global object, so creating a new instance after FreeGloClass also
    // replaces a program folder set in the meantime.
    SetProgramFolder(GetModuleFolder());
    const QDate date = now.date();
    m_startYear = quint16(date.year());
    m_startMonth = quint16(date.month());
    m_startDay = quint16(date.day());
    m_startYearText = Fixed(QString::number(date.year()), 4);
    m_startMonthText = TwoDigits(date.month());
    m_startDayText = TwoDigits(date.day());
    // Built from the padded parts, so the fifth of March 2021 gives "2021-03-05", exactly the ten
    // bytes allowed.
    m_startDateText = Fixed(m_startYearText + u'-' + m_startMonthText + u'-' + m_startDayText, 10);
    // 14:35 gives 14 * 60 + 35 = 875; the highest value, 1439, fits easily into 16 bits.
    m_startMinutes = quint16(now.time().hour() * 60 + now.time().minute());
}

QString TGloClass::GetAppCode() const
{
    return GetZOLGlobal().ApplicationCode();
}

void TGloClass::SetAppCode(const QString& code)
{
    GetZOLGlobal().SetApplicationCode(Fixed(code, 2));
}

QString TGloClass::GetVersion() const
{
    return GetZOLGlobal().ShortVersion();
}

void TGloClass::SetVersion(const QString& version)
{
    GetZOLGlobal().SetShortVersion(version);
}

QString TGloClass::GetProgramFolder() const
{
    return GetZOLGlobal().ProgramFolder();
}

void TGloClass::SetProgramFolder(const QString& folder)
{
    GetZOLGlobal().SetProgramFolder(folder);
}

QString TGloClass::GetStartFolder() const
{
    return GetZOLGlobal().StartFolder();
}

void TGloClass::SetStartFolder(const QString& folder)
{
    GetZOLGlobal().SetStartFolder(folder);
}

QString TGloClass::GetAppState() const
{
    // Cut on reading as well, because the global user name can also be set without passing through
    // SetAppState.
    return Fixed(GetZOLGlobal().UserName(), 18);
}

void TGloClass::SetAppState(const QString& state)
{
    GetZOLGlobal().SetUserName(Fixed(state, 18));
}

QString TGloClass::GetTempFolder() const
{
    // The leading "::" is needed: without it the name would resolve to this member, which would
    // call itself without end.
    return ::GetTempFolder();
}

TProtoConvert* TGloClass::GetActiveConversion() const
{
    return GetZOLGlobal().RunningConversion();
}

void TGloClass::ReadUseEnter()
{
    // Any value other than 0 turns the switch on.
    m_useEnter = ReadInitAppInteger(QStringLiteral("UseEnter"), 1, false) != 0;
}

void TGloClass::SetRespiteValue(const QString& value)
{
    // Longer text is cut without notice, here and in the setters below; a caller that needs to
    // know must compare the stored value with its own.
    m_respiteValue = Fixed(value, 80);
}

void TGloClass::SetHandOverId(const QString& value)
{
    m_handOverId = Fixed(value, 80);
}

void TGloClass::SetClientId(const QString& value)
{
    m_clientId = Fixed(value, 80);
}

void TGloClass::SetSeValue(const QString& value)
{
    m_seValue = Fixed(value, 80);
}

void TGloClass::SetPeValue(const QString& value)
{
    m_peValue = Fixed(value, 80);
}

void TGloClass::SetStValue(const QString& value)
{
    m_stValue = Fixed(value, 80);
}

void TGloClass::SetCommandLineUser(const QString& value)
{
    // Same width as the user name in SetAppState, so the value passes from here to there without a
    // further cut.
    m_commandLineUser = Fixed(value, 18);
}

void TGloClass::SetCommandLinePassword(const QString& value)
{
    m_commandLinePassword = Fixed(value, 80);
}

void TGloClass::SetDiValue(const QString& value)
{
    m_diValue = Fixed(value, 80);
}

void TGloClass::SetAiValue(const QString& value)
{
    m_aiValue = Fixed(value, 80);
}

void TGloClass::SetSfValue(const QString& value)
{
    m_sfValue = Fixed(value, 18);
}

void TGloClass::SetPassword(const QString& value)
{
    // Text compared with Password() must be cut to the same five bytes first, or a longer entry
    // would never match.
    m_password = Fixed(value, 5);
}

TGloClass& GetGloClass()
{
    auto& instance = Instance();
    // Creation takes no lock, so the first call has to finish before other threads may call.
    if (!instance)
        instance = std::make_unique<TGloClass>();
    return *instance;
}

void FreeGloClass()
{
    // References obtained from GetGloClass earlier are invalid after this, including those to its
    // strings and its instance lock.
    Instance().reset();
}
