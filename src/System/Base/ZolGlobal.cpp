/*
 * Holds the process-wide program data and a few helpers around it. GetZOLGlobal creates the single
 * instance on demand, and its constructor fills in the program folder and version text, while
 * application code, short version and installation data are set afterwards by the caller.
 * IsDebugMode reads the Linux process status, and CompareReleaseTexts splits both texts into
 * numbers and compares them part by part.
 */
#include "System/Base/ZolGlobal.h"

#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "platform/Lcid.h"
#include "platform/Text8.h"

#include <QStringList>
#include <QCoreApplication>
#include <QFile>

#include <cstring>

bool TZOLInstallationData::IsDebugMode() const
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The kernel reports the process id of an attached tracer here, 0 meaning none. "TracerPid:"
    // is ten characters long, hence mid(10).
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

namespace {

QString ProgramFile()
{
    // applicationFilePath needs an existing application object; before that the /proc link names
    // the running program.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                        : QStringLiteral("/proc/self/exe");
}

std::unique_ptr<TZOLGlobal>& Instance()
{
    static std::unique_ptr<TZOLGlobal> instance;
    return instance;
}

} // namespace

TZOLGlobal::TZOLGlobal()
    : m_installationData(std::make_unique<TZOLInstallationData>())
    , m_language(vn::kLcidNorwegian)
    , m_programFolder(vn::ProgramDir() + u'/')
    , m_versionInfo(std::make_unique<TVersionInfo>(ProgramFile()))
{
    m_versionText = m_versionInfo->GetVersionText();
}

TZOLGlobal::~TZOLGlobal() = default;

void TZOLGlobal::SetApplicationCode(const QString& code)
{
    m_applicationCode = vn::ShortStringText(code, 2);
}

void TZOLGlobal::SetShortVersion(const QString& version)
{
    // Whole: "2021.10" cut to six characters would read as "2021.1".
    m_shortVersion = vn::ShortStringText(version);
}

void TZOLGlobal::SetInstallationData(std::unique_ptr<TZOLInstallationData> data)
{
    // Null puts the default object back, so InstallationData() can dereference without a check.
    // References taken from it earlier end here.
    m_installationData = data ? std::move(data) : std::make_unique<TZOLInstallationData>();
}

TZOLGlobal& GetZOLGlobal()
{
    auto& instance = Instance();
    if (!instance)
        instance = std::make_unique<TZOLGlobal>();
    return *instance;
}

void FreeZOLGlobal()
{
    Instance().reset();
}

void TPacketBuff::Setbuff(TPacketBuff& buffer, const void* source, int size)
{
    // The check comes before the copy, so a refused call leaves the buffer as it was. Bytes beyond
    // size keep their earlier content; call Clear first where that matters.
    if (size > kDataSize)
        throw EArgumentError(QStringLiteral("TPacketBuff.Setbuff called with too large buffer size"));
    if (size > 0)
        std::memcpy(buffer.Data, source, size_t(size));
}

void TPacketBuff::Clear(TPacketBuff& buffer)
{
    std::memset(buffer.Data, 0, sizeof buffer.Data);
}

TPacketBuff& PacketBuff()
{
    static TPacketBuff buffer;
    return buffer;
}

namespace {

// The numeric parts of a version text, each the number its leading digits make ("2a" is 2, a
// part without digits 0); a first part of two digits is a year of the 1900s.
QList<int> VersionTextParts(const QString& text)
{
    QList<int> parts;
    for (const QString& part : text.trimmed().split(u'.')) {
        const QString trimmed = part.trimmed();
        qsizetype digits = 0;
        // Nine digits at most keep toInt within the int range.
        while (digits < trimmed.size() && digits < 9 && trimmed.at(digits).isDigit() && trimmed.at(digits).unicode() < 128)
            ++digits;
        parts.append(digits > 0 ? trimmed.left(digits).toInt() : 0);
    }
    // "98.4" has its dot at index 2 and becomes 1998, 4. A text without a dot gives index -1 and
    // qualifies too, so "98" is 1998.
    if (!parts.isEmpty() && parts[0] >= 0 && parts[0] < 100 && text.trimmed().indexOf(u'.') <= 2)
        parts[0] += 1900;
    return parts;
}

} // namespace

int CompareReleaseTexts(const QString& a, const QString& b)
{
    const QList<int> x = VersionTextParts(a);
    const QList<int> y = VersionTextParts(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        // Missing parts count as 0: "2021.1" equals "2021.1.0", and "2021.10" is above "2021.9".
        const int p = i < x.size() ? x[i] : 0;
        const int q = i < y.size() ? y[i] : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}
