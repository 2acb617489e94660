/*
 * Reads, writes and searches the descriptions that template zips keep in their metadata entry. A
 * concrete constructor runs Start, which either clears the way for a new file or calls the virtual
 * ReadMetadata; that opens the zip through CheckZipOpen, parses the entry and fills the metadata,
 * plus the language lists for a group. FindTemplateFiles opens the candidates one after another,
 * keeps a clone of each description that passes TemplateKept, and sorts the list. RelinkTemplate
 * builds on that search to find the current place of a document's template.
 */
#include "docgen/Templates.h"

#include "System/Base/FileUtils.h"
#include "System/Base/TextConvert.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/storage/ZipFile.h"

#include <QBuffer>
#include <QCollator>
#include <QFile>
#include <algorithm>
#include <set>

namespace {

const QString kTemplateMetadataEntry = QStringLiteral("metadata.xml");
// Written into new descriptions and also the highest version ReadFrom accepts, so one change here
// moves both. The comparison is by text: "1.0.10" would rank below "1.0.2".
const QString kTemplateFileVersion = QStringLiteral("1.0.0");
// A description is a few kilobytes; a larger entry is no description.
constexpr qint64 kTemplateMetadataMaxSize = 16 * 1024 * 1024;

// Control characters and blanks cut at both ends, as the comma-text values are trimmed.
QString TemplateTrim(const QString& text)
{
    // The range shrinks from both ends. For a text of blanks alone the first loop brings begin up
    // to end, the second does nothing, and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// The value of the first "key=..." item of a parsed comma text; found false when none names it.
QString TemplateLawValue(const QStringList& items, const QString& key, bool& found)
{
    for (const QString& item : items) {
        // Items without "=" are passed over. Only the first "=" separates, so "a=b=c" has the key
        // "a" and the value "b=c". Keys match without regard to case.
        const qsizetype equals = item.indexOf(u'=');
        if (equals >= 0 && item.left(equals).compare(key, Qt::CaseInsensitive) == 0) {
            // Reported apart from the value, because "key=" is found with an empty value, which
            // TemplatePairMet treats quite differently from a missing key.
            found = true;
            return item.mid(equals + 1);
        }
    }
    found = false;
    return QString();
}

// Decides one requirement in steps: a blank or "*" requirement is met by any law; otherwise the
// law must name the key; a blank or "*" value in the law then accepts everything; otherwise the
// two "|" lists must share a part. With the law "Lang=en | fr", the requirement "de|fr" is met
// through "fr", while "de" is not.
bool TemplatePairMet(const QStringList& law, const QString& key, const QString& values)
{
    const QString wanted = TemplateTrim(values);
    if (wanted.isEmpty() || wanted == QLatin1String("*"))
        return true;
    bool found = false;
    const QString own = TemplateTrim(TemplateLawValue(law, key, found));
    // This test must come before the one for a blank value: a missing key also yields an empty
    // text, and would otherwise count as accepting everything.
    if (!found)
        return false;
    if (own.isEmpty() || own == QLatin1String("*"))
        return true;
    QStringList ownParts = own.split(u'|');
    for (QString& part : ownParts)
        part = TemplateTrim(part);
    // The requirement's parts are taken as they stand: "b " does not meet "b".
    const QStringList wantedParts = values.split(u'|');
    // One common part is enough. Unlike the keys, the parts are compared with regard to case, so
    // "EN" does not meet "en".
    return std::any_of(wantedParts.begin(), wantedParts.end(),
                       [&](const QString& part) { return ownParts.contains(part, Qt::CaseSensitive); });
}

// Whatever is not the single-template kind opens as a group, so callers must rule out other values
// first, as FindTemplateFiles does. The file is opened as an existing one, and the constructor
// raises when its description cannot be read.
std::unique_ptr<TTemplateFileBase> OpenTemplateOfKind(quint8 kind, const QString& fileName)
{
    if (kind == kTemplateFileKind)
        return std::make_unique<TTemplateFile>(fileName, false);
    return std::make_unique<TTemplateGroup>(fileName, false);
}

bool TemplateKept(const TTemplateMetadata& metadata, const QString& templateType, const QString& minimumAppVersion,
                  const QString& requirements)
{
    if (metadata.TemplateType != templateType)
        return false;
    // The minimum version concerns user templates; templates in another state pass whatever their
    // version. An equal version is kept, and an empty minimum switches the test off.
    if (!minimumAppVersion.isEmpty() && metadata.State == tsUser && CompareReleaseTexts(metadata.AppVersion, minimumAppVersion) < 0)
        return false;
    return TemplateMeetsRequirements(metadata.LawOfTemplate, requirements);
}

} // namespace

// ---- TTemplateMetadata ----

TTemplateMetadata::TTemplateMetadata(quint8 kind, const QString& fileName)
    : CreationDate(vn::NowDateTime()), m_kind(kind), m_fileName(fileName)
{
}

// Clone relies on this list, so a field added to the class must be added here too, or the results
// of FindTemplateFiles will lack it.
void TTemplateMetadata::Assign(const TTemplateMetadata& other)
{
    State = other.State;
    Name = other.Name;
    BasedOnName = other.BasedOnName;
    Description = other.Description;
    TemplateType = other.TemplateType;
    AppVersion = other.AppVersion;
    LawOfTemplate = other.LawOfTemplate;
    CreationDate = other.CreationDate;
    LongDescription = other.LongDescription;
}

std::unique_ptr<TTemplateMetadata> TTemplateMetadata::Clone() const
{
    // The constructor supplies kind and file name, which Assign leaves alone. It also sets the
    // creation date to now, which Assign then replaces with the source's date.
    auto copy = std::make_unique<TTemplateMetadata>(m_kind, m_fileName);
    copy->Assign(*this);
    return copy;
}

void TTemplateMetadata::WriteTo(const TXMLMetadataType& element) const
{
    // The setters add the elements in the order they are first set.
    element.SetFilename(m_fileName);
    element.SetFileVersion(kTemplateFileVersion);
    element.SetName(Name);
    // The element is left out when there is no base template.
    if (!BasedOnName.isEmpty())
        element.SetBasedOnName(BasedOnName);
    element.SetDescription(Description);
    element.SetLongDescription(LongDescription);
    element.SetState(State);
    element.SetTemplateType(TemplateType);
    element.SetAppVersion(AppVersion);
    element.SetLawOfTemplate(LawOfTemplate);
    element.SetCreationDate(CreationDate);
}

// The version is tested before any field is changed, so a description from a newer program leaves
// the object as it was.
void TTemplateMetadata::ReadFrom(const TXMLMetadataType& element, bool withFileName)
{
    // Ordinal comparison: "1.0.1", "2" and "10.0.0" are newer, "0.9" and "" are not.
    if (element.FileVersion() > kTemplateFileVersion)
        throw ETemplateError(QStringLiteral("The template is made in a never version."));
    // ReadMetadata passes false here: the object must keep the path it was opened with, since
    // CheckZipOpen uses it, and not the one recorded when the description was written.
    if (withFileName)
        m_fileName = element.Filename();
    Name = element.Name();
    BasedOnName = element.BasedOnName();
    State = element.State();
    Description = element.Description();
    LongDescription = element.LongDescription();
    TemplateType = element.TemplateType();
    AppVersion = element.AppVersion();
    LawOfTemplate = element.LawOfTemplate();
    CreationDate = element.CreationDate();
}

QByteArray TTemplateMetadata::SaveToBytes() const
{
    const TXMLMetadataType element = NewTemplateMetadata();
    WriteTo(element);
    return element.Document()->Save(vn::XmlEncoding::Utf8, true);
}

void TTemplateMetadata::SaveToStream(QIODevice& stream) const
{
    stream.write(SaveToBytes());
}

void TTemplateMetadata::LoadFromStream(QIODevice& stream, bool withFileName)
{
    ReadFrom(LoadTemplateMetadata(stream.readAll()), withFileName);
}

// ---- TTemplateFileBase ----

TTemplateFileBase::TTemplateFileBase(quint8 kind, const QString& fileName, bool createNew)
    : m_metadata(kind, fileName), m_createNew(createNew)
{
}

// The zip is opened on demand, so there may be none to close.
TTemplateFileBase::~TTemplateFileBase()
{
    if (m_zip)
        m_zip->Close();
}

// Called from the concrete constructors and not from the base one, because ReadMetadata is
// virtual: while the base constructor runs, the derived override cannot be reached yet.
void TTemplateFileBase::Start()
{
    const QString& fileName = m_metadata.FileName();
    // For a new file the old one is deleted at once, and a failed deletion raises with the
    // system's reason. No description is read; the zip itself is created later, by the first
    // CheckZipOpen.
    if (m_createNew) {
        QFile file(fileName);
        if (file.exists() && !file.remove())
            throw EInOutError(file.errorString());
        return;
    }
    if (!ReadMetadata())
        throw ETemplateError(QStringLiteral("The file \"%1\" is not a template file").arg(fileName));
}

void TTemplateFileBase::CheckZipOpen()
{
    if (m_zip)
        return;
    if (m_metadata.FileName().isEmpty())
        throw ETemplateError(QStringLiteral("TTemplateFileBase.CheckZipOpen: Filename not set."));
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(m_metadata.FileName(), !m_createNew);
    // Stored only after Open has succeeded. If Open raises, m_zip stays null and the next call
    // tries again instead of working on an unopened zip.
    m_zip = std::move(zip);
}

void TTemplateFileBase::ExtractFile(const QString& entryName, QIODevice& stream)
{
    CheckZipOpen();
    m_zip->ExtractToStream(stream, entryName);
    stream.seek(0);
}

void TTemplateFileBase::ExtractToFile(const QString& entryName, const QString& fileName)
{
    QFile file(fileName);
    // Truncating removes the rest of a longer file that had this name.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create the file \"%1\". %2").arg(fileName, file.errorString()));
    ExtractFile(entryName, file);
}

QByteArray TTemplateFileBase::MetadataBytes()
{
    // Opens the zip itself, since Start reaches this point from a constructor, before anything
    // else has done so.
    CheckZipOpen();
    return m_zip->ExtractToBytes(kTemplateMetadataEntry, kTemplateMetadataMaxSize);
}

// ---- TTemplateFile ----

TTemplateFile::TTemplateFile(const QString& fileName, bool createNew)
    : TTemplateFileBase(kTemplateFileKind, fileName, createNew)
{
    Start();
}

bool TTemplateFile::ReadMetadata()
{
    try {
        // The false return covers a zip that cannot be opened, a missing entry and bad XML alike;
        // Start turns it into one ETemplateError that names the file.
        Metadata().ReadFrom(LoadTemplateMetadata(MetadataBytes()), false);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TTemplateFile::WriteMetadata(QIODevice& stream)
{
    Metadata().SaveToStream(stream);
}

// ---- TTemplateGroup ----

TTemplateGroup::TTemplateGroup(const QString& fileName, bool createNew)
    : TTemplateFileBase(kTemplateGroupKind, fileName, createNew)
{
    Start();
}

// The languages are gathered in a local list and moved into the member at the end. As the member
// is cleared first, a failed read leaves the group without languages, never with half of them. The
// metadata fields, however, are filled before the languages are read.
bool TTemplateGroup::ReadMetadata()
{
    m_languages.clear();
    try {
        const TXMLGrouptemplateType group = LoadGroupTemplate(MetadataBytes());
        Metadata().ReadFrom(group.Metadata(), false);
        std::vector<std::unique_ptr<TLanguage>> languages;
        const TXMLLanguagesType languageList = group.Languages();
        for (int i = 0; i < languageList.Count(); ++i) {
            const TXMLLanguageType element = languageList.Language(i);
            auto language = std::make_unique<TLanguage>();
            language->Code = element.Lang();
            language->Text = element.Text();
            const TXMLTemplatesType templates = element.Templates();
            for (int j = 0; j < templates.Count(); ++j) {
                const TXMLTemplateType item = templates.Template(j);
                auto file = std::make_unique<TFileMetadata>();
                file->Name = item.Name();
                file->File = item.File();
                file->Title = item.Title();
                file->Category = item.Category();
                file->ChangedByAppVersion = item.ChangedByAppVersion();
                file->Guid = QUuid::fromString(item.Guid());
                // A text that is no GUID parses to the null GUID, just as the written-out null
                // GUID does. Comparing the text tells them apart: the zeros are accepted, while an
                // empty or malformed text makes the whole group unreadable.
                if (file->Guid.isNull() && item.Guid() != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
                    return false;
                file->PureWordProcessor = item.Purewp();
                language->Templates.push_back(std::move(file));
            }
            languages.push_back(std::move(language));
        }
        m_languages = std::move(languages);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Mirrors ReadMetadata field by field, so an addition to one belongs in the other as well.
void TTemplateGroup::WriteMetadata(QIODevice& stream)
{
    const TXMLGrouptemplateType group = NewGroupTemplate();
    Metadata().WriteTo(group.Metadata());
    const TXMLLanguagesType languageList = group.Languages();
    for (const auto& language : m_languages) {
        const TXMLLanguageType element = languageList.Add();
        element.SetLang(language->Code);
        element.SetText(language->Text);
        const TXMLTemplatesType templates = element.Templates();
        for (const auto& file : language->Templates) {
            const TXMLTemplateType item = templates.Add();
            item.SetName(file->Name);
            item.SetFile(file->File);
            item.SetTitle(file->Title);
            item.SetCategory(file->Category);
            item.SetChangedByAppVersion(file->ChangedByAppVersion);
            // Braces are part of the stored form. A null GUID is written as zeros in braces,
            // exactly the text ReadMetadata accepts for it.
            item.SetGuid(file->Guid.toString(QUuid::WithBraces).toUpper());
            item.SetPurewp(file->PureWordProcessor);
        }
    }
    stream.write(group.Save());
}

// ---- searching ----

bool TemplateMeetsRequirements(const QString& lawOfTemplate, const QString& requirements)
{
    const QStringList law = ParseCommaText(lawOfTemplate);
    for (const QString& pair : ParseCommaText(requirements)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = equals >= 0 ? pair.left(equals) : pair;
        // A requirement without "=" gets an empty value, which TemplatePairMet counts as met even
        // when the law lacks the key.
        const QString values = equals >= 0 ? pair.mid(equals + 1) : QString();
        if (!TemplatePairMet(law, key, values))
            return false;
    }
    return true;
}

void FindTemplateFiles(const QString& folders, const QString& mask, const QString& templateType,
                       const QString& minimumAppVersion, TTemplateMetadataList& result, quint8 kind,
                       const QString& requirements)
{
    // Without this test an unknown kind would be opened as a group. The result list is left
    // untouched.
    if (kind != kTemplateFileKind && kind != kTemplateGroupKind)
        return;
    // Each folder once, in order without regard to case.
    QStringList visit;
    std::set<QString> seen;
    for (const QString& folder : folders.split(u';')) {
        // The first spelling of a folder is the one visited, and empty parts are dropped:
        // "C:\A\;c:\a\;;D:\B\" visits "C:\A\" and "D:\B\".
        if (!folder.isEmpty() && seen.insert(folder.toCaseFolded()).second)
            visit << folder;
    }
    std::sort(visit.begin(), visit.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    for (const QString& folder : visit) {
        QStringList names;
        FindFiles(folder, mask, QString(), false, false, names);
        for (const QString& name : names) {
            std::unique_ptr<TTemplateMetadata> metadata;
            try {
                // The opened template is a temporary that closes its zip at the end of this
                // statement. The description belongs to it, hence the clone. Folder and name are
                // simply joined, so the folder must end in a delimiter.
                metadata = OpenTemplateOfKind(kind, folder + name)->Metadata().Clone();
            } catch (const Exception&) {
                // One unreadable file must not end the search for the others.
                continue;
            }
            if (TemplateKept(*metadata, templateType, minimumAppVersion, requirements))
                result.push_back(std::move(metadata));
        }
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts the whole list, including entries the caller had in it before. Being stable, it keeps
    // equal descriptions in the order in which they were found.
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
        if (a->State != b->State)
            return a->State < b->State;
        return collator.compare(a->Description, b->Description) < 0;
    });
}

TTemplateRelink RelinkTemplate(const QString& folders, const TTemplateMetadata& metadata)
{
    TTemplateRelink result;
    const QFileInfo remembered(metadata.FileName());
    // absolutePath has no trailing delimiter, so "C:\T" is found inside the list entry "C:\T\".
    // Both sides are upper-cased, and native separators are used to match the way the folders are
    // written.
    const QString folder = QDir::toNativeSeparators(remembered.absolutePath()).toUpper();
    if (!folders.isEmpty() && folders.toUpper().contains(folder) && remembered.exists()) {
        result.stillThere = true;
        return result;
    }
    if (folders.isEmpty())
        return result;
    TTemplateMetadataList found;
    // The search keeps the extension, type and kind of the remembered template. The empty version
    // and requirements switch those two tests off.
    FindTemplateFiles(folders, QStringLiteral("*.") + remembered.suffix(), metadata.TemplateType, QString(), found,
                      metadata.Kind(), QString());
    // The names form the outer loop, so a template with the document's own template name wins over
    // one with the base name, even if the latter comes earlier in the list. Among equal names the
    // first in sorted order is taken.
    for (const QString& name : {metadata.Name, metadata.BasedOnName}) {
        for (const auto& candidate : found) {
            if (candidate->Name == name) {
                result.fileName = candidate->FileName();
                return result;
            }
        }
    }
    return result;
}
