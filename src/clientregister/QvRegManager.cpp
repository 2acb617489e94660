/*
 * Downloads the start page's calendar and information XML and builds the addresses and cache path
 * for the current country and product. Both downloads pass through DownloadXml, which goes by way
 * of a temporary file of fixed name, so they have to run one after another. An empty text tells
 * the caller that nothing usable arrived. One manager object serves the program; Instance answers
 * null until CreateInstance or SetInstance has supplied it.
 */
#include "clientregister/QvRegManager.h"

#include "System/Base/FileUtils.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/MakerAddresses.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "platform/Log.h"
#include "platform/Text8.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const char* const kQvRegProductFolders[] = {"Invalid", "Pelmar", "Hevrik", "Corvanje", "Vermada", "Quintel", "Tolmå", "Vantrel"};
const char* const kQvRegCountryCodes[] = {"NO", "SE", "DK"};

std::unique_ptr<TQvRegManager>& QvRegManagerInstance()
{
    static std::unique_ptr<TQvRegManager> manager;
    return manager;
}

QString WithTrailingSlash(const QString& address)
{
    // An empty address stays empty instead of becoming "/", so callers can still recognise a
    // missing setting.
    return address.isEmpty() || address.endsWith(u'/') ? address : address + u'/';
}

// The text of a downloaded XML file: UTF-8 unless its declaration names another encoding, which
// the repository's files write in Windows-1252.
QString QvRegXmlText(const QByteArray& bytes)
{
    static const QRegularExpression encoding(QStringLiteral("^<\\?xml[^>]*encoding=[\"']([^\"']+)"));
    // The declaration stands at the very start, so 200 bytes are enough to find it. Without a
    // match the capture is empty, which selects UTF-8 below.
    const QString declared = encoding.match(QString::fromLatin1(bytes.left(200))).captured(1).toLower();
    if (declared.isEmpty() || declared == QLatin1String("utf-8"))
        return QString::fromUtf8(bytes);
    return vn::FromText8(bytes);
}

} // namespace

TQvRegManager::~TQvRegManager() = default;

QString TQvRegManager::GetWebServer() const
{
    return WithTrailingSlash(MakerAddress(TMakerAddress::QvRegWebServer));
}

QString TQvRegManager::GetCountryCode() const
{
    const int index = GetCountryIndex();
    // Index 1 gives "SE"; an index outside the table gives an empty string.
    return index >= 0 && index < 3 ? QString::fromLatin1(kQvRegCountryCodes[index]) : QString();
}

QString TQvRegManager::GetProductFolder() const
{
    const int index = GetProductIndex();
    // Decoded as UTF-8 because one of the folder names contains a non-ASCII letter.
    return index >= 0 && index < 8 ? QString::fromUtf8(kQvRegProductFolders[index]) : QString();
}

QString TQvRegManager::GetCacheFolder(bool create) const
{
    const QString folder = GetSpecialFolder(CSIDL_LOCAL_APPDATA) + QStringLiteral("Marvion Dessek ") + GetCountryCode()
                           + u'/' + GetProductFolder();
    // Without `create` the path is only computed and the disk is left alone.
    if (create)
        QDir().mkpath(folder);
    return folder;
}

QString TQvRegManager::DownloadXml(const QString& url, const std::atomic_bool* cancel) const
{
    const QString temporary = GetWindowsTempPath() + QStringLiteral("sptmp");
    // A file left by an earlier call would otherwise pass for the new download when this one
    // fails.
    QFile::remove(temporary);
    DownloadUrlToFile(url, temporary, THttpCallKind::Page, cancel);
    if (!QFile::exists(temporary))
        return QString();
    if (!IsXmlFile(temporary)) {
        QFile::remove(temporary);
        return QString();
    }
    QFile file(temporary);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QvRegXmlText(file.readAll()).split(u'\n');
    // A text ending in a line feed splits into one empty item too many. Dropping it makes "a\r\nb"
    // and "a\r\nb\r\n" both come out as "a\nb\n".
    if (lines.last().isEmpty())
        lines.removeLast();
    QString text;
    for (const QString& line : lines)
        text += (line.endsWith(u'\r') ? line.chopped(1) : line) + u'\n';
    return text;
}

QString TQvRegManager::StartPageBase() const
{
    return WithTrailingSlash(MakerAddress(TMakerAddress::StartPageBase));
}

QString TQvRegManager::GetCalendarXml(const std::atomic_bool* cancel) const
{
    const QString base = StartPageBase();
    if (base.isEmpty()) {
        vn::LogLine(QStringLiteral("TQvRegManager.GetCalendarXml: no start-page repository is set up."));
        return QString();
    }
    const QString country = base + GetCountryCode() + u'/';
    const QString product = DownloadXml(country + GetProductFolder() + QStringLiteral("/Calendar.xml"), cancel);
    // The country's general calendar is the fallback when the product has none. A cancelled
    // download is empty as well, so the flag is checked to avoid starting a second one.
    if (!product.isEmpty() || (cancel && cancel->load()))
        return product;
    return DownloadXml(country + QStringLiteral("Calendar.xml"), cancel);
}

QString TQvRegManager::GetInformationXml(const std::atomic_bool* cancel) const
{
    const QString base = StartPageBase();
    if (base.isEmpty())
        return QString();
    // The path is country, product, then version, as in "SE/<product>/<version>.xml"; unlike the
    // calendar, there is no fallback to the country level.
    return DownloadXml(base + GetCountryCode() + u'/' + GetProductFolder() + u'/' + GetVersionText()
                       + QStringLiteral(".xml"),
                       cancel);
}

TQvRegManager* TQvRegManager::Instance()
{
    return QvRegManagerInstance().get();
}

void TQvRegManager::FreeInstance()
{
    QvRegManagerInstance().reset();
}

void TQvRegManager::SetInstance(std::unique_ptr<TQvRegManager> manager)
{
    // Destroys the previous manager, so pointers obtained from Instance before this call must not
    // be used afterwards.
    QvRegManagerInstance() = std::move(manager);
}

// The whole release text: cut to six characters, 2021.10 would ask for 2021.1's news.
QString TVnQvRegManager::GetVersionText() const
{
    return GetZOLGlobal().ShortVersion();
}

void TVnQvRegManager::CreateInstance()
{
    SetInstance(std::make_unique<TVnQvRegManager>());
}

// Looks only at the start of the first line, which is enough to turn away an HTML error page.
// Anything before the declaration, even a blank, gives false, as does a file that cannot be
// opened.
bool IsXmlFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.readLine().startsWith("<?xml version");
}
