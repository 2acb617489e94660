/*
 * Opens single-file documents and decides whether the program accepts them. OpenLegacyDocument
 * opens the stream, lets HeaderReader walk through the header in file order and fill the metadata,
 * and then has the application object or the default check judge the versions and the owner. Only
 * an accepted file leaves an open stream, which ReadLegacyPageValues can then use. Status 0 from
 * the header reader therefore means "go on to the version check", not yet "accepted". The minimum
 * version is shared by the whole process and should be set before documents are opened.
 */
#include "dc/LegacyDocument.h"

#include "framework/DefaultStorageManager.h"
#include "framework/FsFile.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/TvBasic.h"
#include "dc/DcApplication.h"
#include "framework/legacy/LegacyStream.h"
#include "framework/legacy/ProtoDocument.h"
#include "platform/Log.h"
#include "platform/Text8.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

constexpr int kLineLimit = 80;
constexpr int kLegacyStreamBuffer = 8192;
constexpr int kSecondLineWithSeVer = 32;
// One length byte and up to five characters; the description field below is built the same way,
// with 80.
constexpr int kOwnerFieldSize = 6;
constexpr int kDescriptionSize = 81;
constexpr int kOwnerCodeLength = 5;
constexpr int kMsgDecoderMissing = 10246;
constexpr int kMsgUnreadable = 10070;

QString g_minimumText = QLatin1String(kOldestDocumentVersion);
QString g_minimumDigit = QStringLiteral("0");

QString ProgramVersion()
{
    return GetZOLGlobal().ShortVersion();
}

// A length byte and that many characters, at most `limit`; false when the file ends first.
bool ReadShortLine(QIODevice& stream, int limit, QByteArray& line)
{
    char length = 0;
    // The length byte is compared unsigned, so 200 counts as 200 and not as a negative number. A
    // length above the limit is refused with only that byte consumed.
    if (!stream.getChar(&length) || uchar(length) > limit)
        return false;
    line = stream.read(uchar(length));
    return line.size() == uchar(length);
}

// Older documents ask the outside decoder for these data formats.
// Metadata values cannot hold line breaks or the character 0; a damaged header may.
QString MetaDataText(const QByteArray& bytes, vn::CodePage codePage)
{
    QString text = vn::FromText8(bytes, codePage);
    // Each such character becomes one blank, so the text keeps its length.
    for (QChar& c : text)
        if (c == u'\0' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

bool NeedsDecoder(int seVer)
{
    // Both ends belong to the range: 372 and 500 need the decoder, 371 and 501 do not.
    return seVer >= 372 && seVer <= 500;
}

void WriteDiagnosticFile(int seVer)
{
    const QString folder = vn::LogFolder();
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/legacy-%1.DBG").arg(QDateTime::currentMSecsSinceEpoch()));
    // A file that cannot be created is passed over silently, as the user has already had the
    // message.
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray separator("\x15\x15", 2);
    file.write(vn::EncodeShortString(QStringLiteral("InitRead fel 1")) + separator);
    char word[2];
    // Low byte first, whatever the machine: 400 is written as the bytes 144 and 1.
    qToLittleEndian<quint16>(quint16(seVer), word);
    file.write(QByteArray(word, 2) + separator);
    file.write(QByteArray(1, '\0') + separator);
    file.write(QByteArray(1, '\0') + separator);
}

// Holds references to the stream and the metadata, so both must outlive it. Each step reads on
// from where the last one stopped, so one reader serves one header. The unreadable flag tells a
// missing decoder from a plain unknown format, since both return the same status.
struct HeaderReader
{
    QIODevice& stream;
    TStorageMetaData& metaData;
    bool check;
    QString ownerCode;
    bool unreadable = false;

    // The status of the header; 0 hands over to the version check.
    int Read()
    {
        QByteArray line;
        if (!ReadShortLine(stream, kLineLimit, line) || !line.startsWith("Version "))
            return kOpenUnknownFormat;
        const QString text = QString::fromLatin1(line);
        // The release starts after the eight characters of "Version ". A leading 9 marks a year of
        // two digits: "Version 98.1" gives "1998.1", and "Version 2002.0" gives "2002.0".
        const QString fileVersion = text.size() > 8 && text.at(8) == u'9' ? QStringLiteral("19") + text.mid(8, 4)
                                                                         : text.mid(8, 6);
        metaData.SetMetaData(QStringLiteral("FileVersion"), fileVersion);
        // Stored before the early returns below, so that the version check finds a number even
        // when the header is not read further.
        metaData.SetMetaData(QStringLiteral("SeVer"), QStringLiteral("0"));
        // Outside the accepted releases the rest of the header is left unread. Returning 0 is
        // intended: DefaultCheckDocumentVersion repeats both comparisons and answers too new or
        // too old.
        if (CompareReleaseTexts(fileVersion, ProgramVersion()) > 0 || CompareReleaseTexts(fileVersion, LegacyMinimumVersion()) < 0)
            return kOpenAccepted;
        if (!ReadShortLine(stream, kLineLimit, line))
            return kOpenAccepted;
        int seVer = 0;
        // Only a second line of exactly 32 characters is followed by the data format word; with
        // another length the format stays 0. A word cut off by the end of the file also counts as
        // 0.
        if (line.size() == kSecondLineWithSeVer) {
            const QByteArray word = stream.read(2);
            seVer = word.size() == 2 ? qFromLittleEndian<quint16>(word.constData()) : 0;
            metaData.SetMetaData(QStringLiteral("SeVer"), QString::number(seVer));
        }
        if (check && NeedsDecoder(seVer)) {
            TvShowMsg(QStringLiteral("F1213"), kMsgDecoderMissing);
            unreadable = true;
            return kOpenUnknownFormat;
        }
        // These formats have six more bytes before the owner field; without the skip, owner and
        // description would be read from the wrong place.
        if (seVer >= 390)
            stream.skip(6);
        // For a newer format the owner and description are not read; the stored "SeVer" lets the
        // version check refuse the file.
        if (seVer > kLegacyHighestSeVer)
            return kOpenAccepted;
        return ReadOwnerAndDescription(seVer);
    }

    int ReadOwnerAndDescription(int seVer)
    {
        const QByteArray owner = stream.read(kOwnerFieldSize);
        if (owner.size() != kOwnerFieldSize)
            return kOpenUnknownFormat;
        // Formats below 506 hold their text in the DOS code page, later ones in the Windows one.
        const vn::CodePage ownerPage = seVer < 506 ? vn::CodePage::Dos865 : vn::CodePage::Windows1252;
        // A damaged length byte cannot reach past the field: 9 is cut to 5.
        const int ownerLength = std::min(int(uchar(owner.at(0))), kOwnerCodeLength);
        const QString password = MetaDataText(owner.mid(1, ownerLength), ownerPage).trimmed();
        const QByteArray description = stream.read(kDescriptionSize);
        if (description.size() != kDescriptionSize)
            return kOpenUnknownFormat;
        const QByteArray text = description.mid(1, uchar(description.at(0)));
        metaData.SetMetaData(QStringLiteral("Password"), password);
        // The description field holds several parts: the first two characters are the "DeklMode",
        // and the description proper starts at the eighth.
        metaData.SetMetaData(QStringLiteral("Description"), MetaDataText(text.mid(7), ownerPage));
        metaData.SetMetaData(QStringLiteral("DeklMode"), MetaDataText(text.left(2), ownerPage));
        // With an owner code present, the stream stays directly behind the description field.
        if (password.isEmpty())
            SkipExtendedHeader(stream, seVer);
        ownerCode = password.left(kOwnerCodeLength);
        return kOpenAccepted;
    }
};

} // namespace

void SetLegacyMinimumVersion(const QString& text, const QString& digit)
{
    g_minimumText = text;
    g_minimumDigit = digit;
}

QString LegacyMinimumVersion()
{
    // Text and digit are joined by a point, so "2002" and "0" give "2002.0", the form in which
    // file releases are compared.
    return g_minimumText + u'.' + g_minimumDigit;
}

int OpenLegacyDocument(const QString& fileName, std::unique_ptr<TGloBufStream>& stream, TStorageMetaData& metaData,
                       bool check)
{
    try {
        // Opened for reading without locking out others. Only EBufStream becomes a status here;
        // other exceptions reach the caller.
        stream = std::make_unique<TGloBufStream>(fileName, kLegacyStreamBuffer, fmOpenRead | fmShareDenyNone);
    } catch (const EBufStream& e) {
        return e.Code() == kFsAccessDenied ? kOpenAccessDenied : kOpenUnreadable;
    }
    HeaderReader reader{*stream, metaData, check, QString()};
    int status = reader.Read();
    if (reader.unreadable) {
        TvShowMsgFmt(QStringLiteral("F1212"), kMsgUnreadable, {TvMsgParam(fileName)});
        // The reader stored the data format before it gave up, so it can be taken from the
        // metadata.
        WriteDiagnosticFile(metaData.GetMetaData(QStringLiteral("SeVer")).toInt());
    }
    if (status == kOpenAccepted) {
        IDcApplication* app = DcApplication();
        status = app ? app->CheckDocumentVersion(metaData, reader.ownerCode)
                     : DefaultCheckDocumentVersion(metaData, reader.ownerCode);
    }
    if (status != kOpenAccepted) {
        // Closes the file and leaves the caller a null stream, while the metadata read so far
        // stays filled.
        stream.reset();
        return status;
    }
    // ReadLegacyPageValues takes the data format from the stream and not from the caller's
    // metadata, so it must be copied there.
    for (const QString& name : {QStringLiteral("FileVersion"), QStringLiteral("SeVer")})
        stream->MetaData().SetMetaData(name, metaData.GetMetaData(name));
    return status;
}

int ReadLegacyPageValues(TGloBufStream& stream, TProtoDocument& page)
{
    try {
        ReadLegacyValueRecords(stream, stream.MetaData().GetMetaData(QStringLiteral("SeVer")).toInt(), page);
    } catch (const EInOutError&) {
        vn::LogCaughtError(QStringLiteral("ReadLegacyPageValues"));
        return kOpenReadFailed;
    }
    return kOpenAccepted;
}

int CheckLegacyDocument(const QString& fileName, TStorageMetaData* metaData)
{
    TStorageMetaData read;
    std::unique_ptr<TGloBufStream> stream;
    const int status = OpenLegacyDocument(fileName, stream, read, false);
    // Copied whatever the status is, so the caller can show the release of a refused file too. The
    // stream closes on return.
    if (metaData)
        for (int i = 0; i < read.Count(); ++i)
            metaData->SetMetaData(read.NameAt(i), read.ValueAt(i));
    return status;
}

// The tests run in a fixed order and the first that fails gives the status, so a file that is too
// new and also has another owner answers too new. An empty application code or owner code skips
// its own test. Codes are compared without regard to case.
int DefaultCheckDocumentVersion(const TStorageMetaData& metaData, const QString& ownerCode)
{
    const TProtoPlatForm* app = TProtoPlatForm::Application();
    const QString ownCode = GetGloClass().GetAppCode();
    if (app && !app->ApplicationCode().isEmpty() && app->ApplicationCode().compare(ownCode, Qt::CaseInsensitive) != 0)
        return kOpenOtherApplication;
    const QString fileVersion = metaData.GetMetaData(QStringLiteral("FileVersion"));
    if (CompareReleaseTexts(fileVersion, ProgramVersion()) > 0 || metaData.GetMetaData(QStringLiteral("SeVer")).toInt() > kLegacyHighestSeVer)
        return kOpenTooNew;
    if (CompareReleaseTexts(fileVersion, LegacyMinimumVersion()) < 0)
        return kOpenTooOld;
    if (!ownerCode.isEmpty() && ownerCode.compare(GetGloClass().Password(), Qt::CaseInsensitive) != 0)
        return kOpenOtherOwner;
    return kOpenAccepted;
}

void SkipExtendedHeader(QIODevice& stream, int seVer)
{
    // Older formats have no such header, so nothing is consumed for them.
    if (seVer < 512)
        return;
    QByteArray text;
    // The lines are read only to move the stream forward; their text is thrown away.
    for (int i = 0; i < 4; ++i)
        ReadShortLine(stream, 255, text);
    // One byte and two dates.
    stream.skip(1 + 2 * 8);
}

void ShowOpenStatus(TProtoRoot*, int status)
{
    struct StatusMessage
    {
        int status;
        int message;
        const char* helpId;
    };
    static const StatusMessage kMessages[] = {
        {1, 10078, nullptr},  {2, 10079, "INFO_10079"}, {3, 10080, "INFO_10080"}, {4, 10081, "INFO_10081"},
        {5, 10082, "INFO_10082"}, {6, 10084, nullptr}, {7, 10085, nullptr},      {8, 10086, nullptr},
        {11, 10287, nullptr}, {12, 10289, "INFO_10289"}, {13, 10546, nullptr},   {14, 10075, nullptr},
        {16, 10663, nullptr}, {17, 10659, nullptr},     {19, 10660, nullptr},
    };
    // Handled apart from the table because its message needs the application title as a parameter.
    if (status == kOpenOtherApplication) {
        TvShowMsgFmtEx(QStringLiteral("I0000"), 10681, {TvMsgParam(ApplicationTitle())}, QStringLiteral("INFO_10681"));
        return;
    }
    for (const StatusMessage& entry : kMessages) {
        if (entry.status != status)
            continue;
        // Entries with a help id go out under "I0000" together with that id, those without under
        // "F0000". Status 4, for example, shows message 10081 with help "INFO_10081", while status
        // 0 is not in the table and shows nothing.
        if (entry.helpId)
            TvShowMsgEx(QStringLiteral("I0000"), entry.message, QString::fromLatin1(entry.helpId));
        else
            TvShowMsg(QStringLiteral("F0000"), entry.message);
        return;
    }
}
