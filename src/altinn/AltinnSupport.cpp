/*
 * Gathers what a support request is made of: addresses read from the settings, the comment text, a
 * free name for a screenshot and a zip of the attachments. The public functions keep no state and
 * do not call one another; the address readers share one settings helper.
 */
#include "altinn/AltinnSupport.h"

#include "altinn/AltinnExceptions.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/Text8.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSupportSection = QStringLiteral("Altinn\\Support");

QString SupportSetting(const QString& name)
{
    QString value;
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(kSupportSection, name, value, false, QString());
    // Trimming makes a setting of blanks count as unset, which the fallback from the developer
    // recipient relies on.
    return value.trimmed();
}

} // namespace

QString AltinnSupportRecipient()
{
#ifdef VANTREL_DEVELOPER_BUILD
    const QString developer = SupportSetting(QStringLiteral("Developer Recipient"));
    if (!developer.isEmpty())
        return developer;
#endif
    return SupportSetting(QStringLiteral("Recipient"));
}

QString AltinnSupportPrivacyAddress()
{
    return SupportSetting(QStringLiteral("Privacy"));
}

QString AltinnSupportComment(const QString& memo, const QString& context)
{
    QString comment = vn::FromText8(memo.toUtf8());
    if (!comment.isEmpty())
        comment += QStringLiteral("\r\n\r\n");
    return comment + context;
}

QString AltinnScreenshotFileName(const QString& folder)
{
    const QDir dir(folder);
    QString name = dir.filePath(QStringLiteral("Screenshoot.bmp"));
    // Nothing is created here, so the caller must write the file before asking for another name.
    // With the first two names taken the result is "Screenshoot 3.bmp".
    for (int number = 2; QFileInfo::exists(name); ++number)
        name = dir.filePath(QStringLiteral("Screenshoot %1.bmp").arg(number));
    return name;
}

QByteArray AltinnSupportZip(const QStringList& files)
{
    QStringList existing;
    for (const QString& file : files) {
        // Folders are dropped here as well as missing files.
        if (QFileInfo(file).isFile())
            existing << file;
    }
    if (existing.isEmpty())
        return {};
    try {
        const std::unique_ptr<IMemoryZipFile> zip = CreateMemoryZipFile();
        zip->AddFiles(existing);
        return zip->Bytes();
    } catch (const Exception& error) {
        throw EAltinnSupportException(QStringLiteral("En feil oppsto under behandling av vedlegg: ") + error.Message());
    }
}
