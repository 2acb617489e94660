#include "System/Base/VersionInfo.h"

#include "platform/Exception.h"
#include "platform/Lcid.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr qsizetype kFixedSize = 13 * 4;
// Files are searched for a version block only up to this size.
constexpr qint64 kMaxScannedFile = qint64(512) * 1024 * 1024;

uint16_t Word(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

uint32_t DWord(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}

qsizetype Align4(qsizetype at)
{
    return (at + 3) & ~qsizetype(3);
}

// One node of the version block: header (length, value length, type), key, value, children.
struct Node
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString key;
    qsizetype value = 0;
    qsizetype valueBytes = 0;
    qsizetype children = 0;
};

bool ReadNode(const QByteArray& b, qsizetype start, qsizetype limit, Node& node)
{
    if (start + 6 > limit)
        return false;
    const qsizetype length = Word(b, start);
    const qsizetype valueLength = Word(b, start + 2);
    const bool text = Word(b, start + 4) == 1;
    if (length < 6 || start + length > limit)
        return false;
    node.start = start;
    node.end = start + length;
    qsizetype at = start + 6;
    node.key.clear();
    while (at + 1 < node.end && Word(b, at) != 0) {
        node.key += QChar(Word(b, at));
        at += 2;
    }
    at = Align4(at + 2);
    node.value = at;
    node.valueBytes = std::min<qsizetype>(text ? valueLength * 2 : valueLength, std::max<qsizetype>(0, node.end - at));
    node.children = Align4(at + node.valueBytes);
    return true;
}

// The node at a path such as "\VarFileInfo\Translation"; "\" is the root.
bool FindNode(const QByteArray& b, const QString& path, Node& node)
{
    if (!ReadNode(b, 0, b.size(), node))
        return false;
    for (const QString& step : path.split(u'\\', Qt::SkipEmptyParts)) {
        Node child;
        bool found = false;
        for (qsizetype at = node.children; at < node.end && ReadNode(b, at, node.end, child); at = Align4(child.end)) {
            if (child.key.compare(step, Qt::CaseInsensitive) == 0) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
        node = child;
    }
    return true;
}

// The block inside a file: found by its key "VS_VERSION_INFO" in UTF-16.
QByteArray FindBlockInFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxScannedFile || file.size() == 0)
        return {};
    const uchar* map = file.map(0, file.size());
    if (!map)
        return {};
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(map), file.size());
    static const QByteArray key = QByteArray("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
    QByteArray block;
    for (qsizetype at = data.indexOf(key); at >= 6; at = data.indexOf(key, at + 1)) {
        const qsizetype start = at - 6;
        const qsizetype length = Word(data, start);
        if (length >= 6 + 32 && start + length <= data.size()) {
            block = QByteArray(data.constData() + start, length);
            break;
        }
    }
    file.unmap(const_cast<uchar*>(map));
    return block;
}

bool IsOwnProgram(const QString& fileName)
{
    const QString own = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(own).canonicalFilePath();
}

uint64_t MakeVersion(uint32_t ms, uint32_t ls)
{
    return (uint64_t(ms) << 32) | ls;
}

} // namespace

QString TVersionInfoBase::VersionToText(uint64_t version, bool shortForm)
{
    const int major = int((version >> 48) & 0xFFFF);
    const int minor = int((version >> 32) & 0xFFFF);
    const int release = int((version >> 16) & 0xFFFF);
    const int build = int(version & 0xFFFF);
    if (!shortForm)
        return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    if ((version & 0xFFFFFFFFu) > 65535)
        return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

uint64_t TVersionInfoBase::TextToVersion(const QString& input)
{
    QString text = input;
    text.replace(QStringLiteral("..."), QStringLiteral(".0.0."));
    text.replace(QStringLiteral(".."), QStringLiteral(".0."));
    if (text.startsWith(u'.') || text.count(u'.') > 3)
        return 0;
    for (const QChar c : text) {
        if (c != u'.' && (c < u'0' || c > u'9'))
            return 0;
    }
    const QStringList parts = text.split(u'.');
    uint64_t version = 0;
    for (int i = 0; i < parts.size() && i < 4; ++i) {
        if (parts[i].isEmpty())
            break; // a trailing "." ends the text
        bool ok = false;
        const uint value = parts[i].toUInt(&ok);
        if (!ok || value > 32767)
            return 0;
        version += uint64_t(value) << (16 * (3 - i));
    }
    return version;
}

TWin32VersionInfo::TWin32VersionInfo(const QString& fileName)
{
    if (IsOwnProgram(fileName))
        LoadOwnVersion();
    else
        LoadBlock(FindBlockInFile(fileName));
}

std::unique_ptr<TWin32VersionInfo> TWin32VersionInfo::FromBlock(const QByteArray& block)
{
    std::unique_ptr<TWin32VersionInfo> info(new TWin32VersionInfo);
    info->LoadBlock(block);
    return info;
}

void TWin32VersionInfo::LoadBlock(const QByteArray& block)
{
    Node root;
    if (block.isEmpty() || !ReadNode(block, 0, block.size(), root))
        return;
    m_block = block;
    m_loaded = true;
    if (root.valueBytes >= kFixedSize && DWord(block, root.value) == kFixedSignature)
        m_fixedInfo = root.value;
    Node translation;
    if (FindNode(block, QStringLiteral("\\VarFileInfo\\Translation"), translation)) {
        m_translations = translation.value;
        m_translationCount = int(translation.valueBytes / 4);
    }
}

// The program's own version is the one it was built with.
void TWin32VersionInfo::LoadOwnVersion()
{
    m_block.fill('\0', kFixedSize);
    char* p = m_block.data();
    const uint32_t ms = (uint32_t(VN_VERSION_MAJOR) << 16) | uint32_t(VN_VERSION_MINOR);
    const uint32_t ls = (uint32_t(VN_VERSION_RELEASE) << 16) | uint32_t(VN_VERSION_BUILD);
    qToLittleEndian<uint32_t>(kFixedSignature, p);
    qToLittleEndian<uint32_t>(0x00010000, p + 4);
    qToLittleEndian<uint32_t>(ms, p + 8);
    qToLittleEndian<uint32_t>(ls, p + 12);
    qToLittleEndian<uint32_t>(ms, p + 16);
    qToLittleEndian<uint32_t>(ls, p + 20);
    qToLittleEndian<uint32_t>(1, p + 36); // VFT_APP
    m_fixedInfo = 0;
    m_loaded = true;
}

uint32_t TWin32VersionInfo::Fixed(int dwordIndex) const
{
    if (!m_loaded || m_fixedInfo < 0)
        return 0;
    return DWord(m_block, m_fixedInfo + 4 * dwordIndex);
}

uint32_t TWin32VersionInfo::TranslationEntry(int index) const
{
    if (index < 0 || index >= m_translationCount)
        throw EArgumentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return DWord(m_block, m_translations + 4 * index);
}

uint64_t TWin32VersionInfo::GetFileVersion() const { return MakeVersion(Fixed(2), Fixed(3)); }
uint64_t TWin32VersionInfo::GetProductVersion() const { return MakeVersion(Fixed(4), Fixed(5)); }
uint32_t TWin32VersionInfo::GetFileFlags() const { return Fixed(7) & Fixed(6); }
uint32_t TWin32VersionInfo::GetFileOS() const { return Fixed(8); }
uint32_t TWin32VersionInfo::GetFileType() const { return Fixed(9); }
uint32_t TWin32VersionInfo::GetFileSubType() const { return Fixed(10); }
uint64_t TWin32VersionInfo::GetFileDate() const { return MakeVersion(Fixed(11), Fixed(12)); }

int TWin32VersionInfo::GetTranslationLanguage(int index) const
{
    return int(TranslationEntry(index) & 0xFFFF);
}

int TWin32VersionInfo::GetTranslationCodePage(int index) const
{
    return int(TranslationEntry(index) >> 16);
}

QString TWin32VersionInfo::GetTranslationLanguageName(int index) const
{
    const QString name = vn::LcidName(GetTranslationLanguage(index));
    if (name.isEmpty())
        return {};
    const QLocale locale(name);
    return QLocale::languageToString(locale.language()) + QStringLiteral(" (")
           + QLocale::territoryToString(locale.territory()) + u')';
}

QString TWin32VersionInfo::GetStringValueByBlock(const QString& name, const QString& block) const
{
    Node node;
    if (!m_loaded || !FindNode(m_block, QStringLiteral("\\StringFileInfo\\%1\\%2").arg(block, name), node))
        return {};
    QString value;
    for (qsizetype at = node.value; at + 1 < node.value + node.valueBytes && Word(m_block, at) != 0; at += 2)
        value += QChar(Word(m_block, at));
    return value;
}

QString TWin32VersionInfo::GetStringValueByLangCodePage(const QString& name, int language, int codePage) const
{
    return GetStringValueByBlock(name, QStringLiteral("%1%2").arg(language & 0xFFFF, 4, 16, QLatin1Char('0'))
                                           .arg(codePage & 0xFFFF, 4, 16, QLatin1Char('0')));
}

QString TWin32VersionInfo::GetStringValueByIndex(const QString& name, int index) const
{
    return GetStringValueByLangCodePage(name, GetTranslationLanguage(index), GetTranslationCodePage(index));
}

QString TWin32VersionInfo::GetStringValue(const QString& name) const
{
    if (!m_loaded || m_translationCount == 0)
        return {};
    return GetStringValueByIndex(name, 0);
}

TVersionInfo::TVersionInfo(const QString& fileName)
    : m_info(new TWin32VersionInfo(fileName))
{
}

QString TVersionInfo::GetVersionText() const
{
    if (!m_info->HasFixedInfo())
        return {};
    return TVersionInfoBase::VersionToText(m_info->GetProductVersion(), false);
}

QString GetFileVersionText(const QString& fileName, bool shortForm)
{
    const TWin32VersionInfo info(fileName);
    if (!info.HasFixedInfo())
        return {};
    return TVersionInfoBase::VersionToText(info.GetFileVersion(), shortForm);
}
