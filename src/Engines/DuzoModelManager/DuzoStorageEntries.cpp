#include "Engines/DuzoModelManager/DuzoStorageEntries.h"

#include "Engines/DuzoApi/DcXml.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "System/Base/TempFiles.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "platform/Log.h"

#include <QDir>
#include <QRegularExpression>
#include <QUuid>

const QString kDuzoDataEntryType = QStringLiteral("DC_Data");
const QString kDcXmlEntryType = QStringLiteral("xmldcdata");
const QString kSaveDuzoRootCrcSetting = QStringLiteral("SaveDuzoRootCrc");
const QString kSaveDuzoAsXmlSetting = QStringLiteral("SaveDuzoAsXml");

TStorageFileStream::~TStorageFileStream()
{
    close();
    if (DeleteOnFree)
        QFile::remove(fileName());
}

QString NewDuzoTempFileName()
{
    // The run's own folder: a run that ends before it removes the file (killed, or crashed)
    // leaves it where the next start clears it.
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        throw EInOutError(QStringLiteral("No private temporary folder for the forms data"));
    return QDir(folder).filePath(QStringLiteral("duzo%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128)));
}

namespace {

// Removes a temporary file on every way out of a scope.
struct TempFileGuard
{
    explicit TempFileGuard(QString name) : fileName(std::move(name)) {}
    ~TempFileGuard()
    {
        if (!fileName.isEmpty())
            QFile::remove(fileName);
    }
    QString fileName;
};

std::unique_ptr<TStorageFileStream> OpenForReading(TempFileGuard& file)
{
    auto stream = std::make_unique<TStorageFileStream>(file.fileName);
    if (!stream->open(QIODevice::ReadOnly))
        throw EStorageException(QStringLiteral("Error saving forms."));
    stream->DeleteOnFree = true;
    file.fileName.clear(); // the stream deletes it from now on
    return stream;
}

TZOLStorageUnit& UnitOf(void* target)
{
    auto* unit = dynamic_cast<TZOLStorageUnit*>(static_cast<TObject*>(target));
    if (!unit)
        throw EStorageException(QStringLiteral("Forms engine data can only be read into a document"));
    return *unit;
}

} // namespace

// ---- write entry ----

QString TDuzoStorageWriteEntry::GetEntryType() const
{
    return kDuzoDataEntryType;
}

QString TDuzoStorageWriteEntry::GetDescription() const
{
    return QStringLiteral("Duzo data");
}

std::unique_ptr<QIODevice> TDuzoStorageWriteEntry::FirstStream(TWriteSettings& settings)
{
    TempFileGuard file(NewDuzoTempFileName());
    if (!settings.GetSetting(kSaveDuzoAsXmlSetting).isEmpty()) {
        {
            QFile out(file.fileName);
            if (!out.open(QIODevice::WriteOnly))
                throw EStorageException(QStringLiteral("Error saving forms."));
            TDuzoXmlStorage().WriteRoot(m_root, out);
        }
        return OpenForReading(file);
    }
    if (!GetDuzoInterface().SaveRoot(m_root, m_version, file.fileName) || !QFile::exists(file.fileName))
        throw EStorageException(QStringLiteral("Error saving forms."));
    return OpenForReading(file);
}

void TDuzoStorageWriteEntry::WriteInfo(vn::XmlNode info, TWriteSettings& settings)
{
    vn::XmlNode useXml = info.AppendElement(QStringLiteral("UseXml"));
    useXml.SetText(settings.GetSetting(kSaveDuzoAsXmlSetting).isEmpty() ? QStringLiteral("False")
                                                                         : QStringLiteral("True"));
}

void TDuzoStorageWriteEntry::WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType&,
                                           TWriteSettings& settings)
{
    if (!settings.GetSetting(kSaveDuzoRootCrcSetting).isEmpty())
        writeManager.GetMetaData().SetMetaData(QStringLiteral("RootCrc"), TRootIdManager::GetRootCrc(m_package));
}

// ---- read entries ----

std::unique_ptr<QIODevice> TDuzoStorageReadEntry::CreateStream(int, void*)
{
    auto stream = std::make_unique<TStorageFileStream>(NewDuzoTempFileName());
    // Until the entry reads it, a stream the reader frees takes its file along (a failed extraction).
    stream->DeleteOnFree = true;
    if (!stream->open(QIODevice::ReadWrite))
        throw EStorageException(QStringLiteral("Cannot create a temporary file for the forms data"));
    return stream;
}

void TDuzoStorageReadEntry::ReadStream(std::unique_ptr<QIODevice>& stream, int, void* target)
{
    auto* file = dynamic_cast<TStorageFileStream*>(stream.get());
    if (!file)
        return;
    TempFileGuard guard(file->fileName());
    file->DeleteOnFree = false;
    stream.reset(); // the file must be closed before the core opens it
    ReadFile(guard.fileName, target);
}

void TDuzoStorageReadEntry::ReadFile(const QString& fileName, void* target)
{
    const QString version = GetVersion(target);
    const int root = GetRootId(target);
    if (GetSaveAsXml(target)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EStorageException(QStringLiteral("Error reading forms."));
        try {
            TDuzoXmlStorage().ReadRoot(root, file);
        } catch (const vn::EXmlDomError& error) {
            // XML that cannot be read is a damaged document, which the container reports by name.
            throw ECorruptFileException(error.Message());
        }
        return;
    }
    QString text = version;
    TDuzoValuesLeftOut leftOut;
    if (!GetDuzoInterface().LoadRoot(root, text, fileName, &leftOut))
        throw EStorageException(QStringLiteral("Error reading forms."));
    if (leftOut.DamagedCount > 0) {
        // Damage in the file, not a change of the forms: the user hears which form and field.
        vn::LogLine(QStringLiteral("TDuzoStorageReadEntry.ReadFile: %1 values of the forms data are damaged and were "
                                   "left out; the first %2:")
                        .arg(leftOut.DamagedCount)
                        .arg(leftOut.DamagedListed.size()));
        QStringList named;
        for (const QString& value : leftOut.DamagedListed) {
            vn::LogLine(QStringLiteral("TDuzoStorageReadEntry.ReadFile: damaged %1").arg(value));
            named << DamagedValueName(value);
        }
        AddDamagedValuesOnLoad(named);
    }
    if (leftOut.Count == 0)
        return;
    // Form data saved by other forms: what they had no place for is gone from the document, so
    // the log keeps what it was, and the open tells the user how many.
    vn::LogLine(QStringLiteral("TDuzoStorageReadEntry.ReadFile: %1 values of forms data saved by version %2 were "
                               "left out; the first %3:")
                    .arg(leftOut.Count)
                    .arg(text)
                    .arg(leftOut.Listed.size()));
    for (const QString& value : leftOut.Listed)
        vn::LogLine(QStringLiteral("TDuzoStorageReadEntry.ReadFile: left out %1").arg(value));
    AddValuesLeftOutOnLoad(leftOut.Count);
}

QString DamagedValueName(const QString& leftOut)
{
    // "<address> (<reason>)", the address "BK1 1 sid1 F6 value" or "BK1 1 sid2 Rows 0 F20 value",
    // or for a form the forms do not have its instance, "BK9 1".
    const qsizetype open = leftOut.lastIndexOf(QStringLiteral(" ("));
    const QString address = open < 0 ? leftOut : leftOut.left(open);
    const QString reason = open < 0 ? QString() : leftOut.mid(open + 2).chopped(1);
    const QStringList words = address.split(u' ', Qt::SkipEmptyParts);
    const QString form = words.value(0).startsWith(u'B') ? words.value(0).mid(1) : words.value(0);
    QString name = QStringLiteral("skjema %1").arg(form);
    bool numbered = false;
    if (words.size() > 1 && (words[1].toInt(&numbered), numbered))
        name += QStringLiteral(" nr. %1").arg(words[1]);
    if (reason == QLatin1String("no such form"))
        return name + QStringLiteral(" (skjemaet finnes ikke)");
    static const QRegularExpression field(QStringLiteral("^F\\d+$"));
    for (const QString& word : words)
        if (field.match(word).hasMatch()) {
            name += QStringLiteral(", felt %1").arg(word);
            break;
        }
    if (reason == QLatin1String("written twice"))
        return name + QStringLiteral(" (skrevet to ganger; den første verdien står)");
    if (reason == QLatin1String("not of the field's type"))
        return name + QStringLiteral(" (verdien passer ikke feltets type)");
    return name + QStringLiteral(" (feltet finnes ikke)");
}

void TDuzoStorageReadEntry::Load(void* target)
{
    TStorageReadEntry::Load(target);
    TDuzoInterface& session = GetDuzoInterface();
    session.SetStateFlags(session.Flags() | dsfReadingData);
}

void TDuzoStorageReadEntry::EndLoad(void* target)
{
    TDuzoInterface& session = GetDuzoInterface();
    struct FlagScope
    {
        TDuzoInterface& session;
        ~FlagScope() { session.SetStateFlags(session.Flags() & ~quint16(dsfReadingData)); }
    };
    {
        FlagScope scope{session};
        TStorageReadEntry::EndLoad(target);
    }
    const QString package = GetPackageName(target);
    const int root = GetRootId(target);
    ResetDuzoPageStates(package, root);
    if (session.OnDataRead)
        session.OnDataRead(package, QString::number(root));
}

void TDuzoModelManagerStorageReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    if (!info)
        return;
    const vn::XmlNode useXml = info.ChildElement(QStringLiteral("UseXml"));
    if (useXml)
        m_useXml = useXml.Text().trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString TDuzoModelManagerStorageReadEntry::GetPackageName(void* target)
{
    return GetDuzoModelManager(UnitOf(target), true)->Package();
}

int TDuzoModelManagerStorageReadEntry::GetRootId(void* target)
{
    return GetDuzoModelManager(UnitOf(target), true)->Root();
}

QString TDuzoModelManagerStorageReadEntry::GetVersion(void* target)
{
    return GetDuzoModelManager(UnitOf(target), true)->Settings().Version;
}

bool TDuzoModelManagerStorageReadEntry::GetSaveAsXml(void* target)
{
    // What the file says decides; only an entry that does not say falls back to the setting.
    if (m_useXml >= 0)
        return m_useXml == 1;
    return GetDuzoModelManager(UnitOf(target), true)->Settings().SaveAsXml;
}

void TDcXmlReadEntry::ReadFile(const QString& fileName, void* target)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStorageException(QStringLiteral("Error reading forms."));
    QString version;
    // The reader logged why; a document opened without its forms data would lose them at the
    // next save.
    if (!TDcXmlFile().Load(GetRootId(target), file, version))
        throw ECorruptFileException(QStringLiteral("The forms data XML cannot be read."));
}

// ---- page states ----

void ResetDuzoPageStates(const QString& package, int root)
{
    TDuzoInterface& session = GetDuzoInterface();
    const auto instances = session.GetFormInstances(root, false);
    for (int i = 0; i < instances->Count(); ++i) {
        TBinMsgArgObj pages;
        pages.SetPath(&instances->Item(i).Address->GetBinPath());
        if (!session.GetChildren(pages))
            continue;
        for (int p = 0; p < pages.Params().Count(); ++p) {
            const TBinParamObj& page = pages.Params().Item(p);
            if (page.Meta.Kind != vn::duzo::akPage)
                continue;
            TDuzoAddress pageAddress(page.Meta.Path(), true);
            pageAddress.SetPackage(package);
            for (const QString& attribute : {QStringLiteral("PageIsVisible"), QStringLiteral("PageIsFocused")}) {
                const IDuzoAddressPtr flag = pageAddress.NewExtendWithAttribute(attribute, false);
                if (flag && IsDuzoTrue(*flag))
                    SetDuzoBoolean(*flag, false);
            }
        }
    }
}
