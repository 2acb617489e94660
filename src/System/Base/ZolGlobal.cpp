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
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

namespace {

QString ProgramFile()
{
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
    m_shortVersion = vn::ShortStringText(version, 6);
}

void TZOLGlobal::SetInstallationData(std::unique_ptr<TZOLInstallationData> data)
{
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

// The numeric parts of a version text; a first part of two digits is a year of the 1900s.
QList<int> VersionTextParts(const QString& text)
{
    QList<int> parts;
    for (const QString& part : text.trimmed().split(u'.')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        parts.append(ok ? n : 0);
    }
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
        const int p = i < x.size() ? x[i] : 0;
        const int q = i < y.size() ? y[i] : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}
