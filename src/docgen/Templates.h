#pragma once

#include "System/Base/DateTimeValue.h"
#include "docgen/TemplateXml.h"
#include "platform/Exception.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class IZipFile;
class QIODevice;

// A template file that cannot be read, or a description from a newer program.
VN_DECLARE_EXCEPTION(ETemplateError, Exception);

// The kinds of template zips: one template, or a description of several per language.
enum : quint8 { kTemplateFileKind = 0, kTemplateGroupKind = 1 };

// The description of one template or template group, kept in "metadata.xml" of its zip and copied
// into the documents made from it.
class TTemplateMetadata
{
public:
    // The creation date is now.
    TTemplateMetadata(quint8 kind, const QString& fileName);

    quint8 Kind() const { return m_kind; }
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    TTemplateState State = tsSystem;
    QString Name;
    QString BasedOnName;
    // The display name and sort key.
    QString Description;
    // The family of templates (style packages are "DgdStyleManager").
    QString TemplateType;
    QString AppVersion;
    // Comma text of key=values pairs that FindTemplateFiles checks requirements against.
    QString LawOfTemplate;
    TDateTime CreationDate = 0;
    // Lines joined by CR LF.
    QString LongDescription;

    // Every field but kind and file name.
    void Assign(const TTemplateMetadata& other);
    std::unique_ptr<TTemplateMetadata> Clone() const;

    // The "metadata" document, file name included.
    void SaveToStream(QIODevice& stream) const;
    QByteArray SaveToBytes() const;
    // Raises ETemplateError "The template is made in a never version." for a newer file version and
    // EConvertError for a creation date that is no date. The file name is taken from the document
    // only when withFileName is set.
    void LoadFromStream(QIODevice& stream, bool withFileName);

    void WriteTo(const TXMLMetadataType& element) const;
    void ReadFrom(const TXMLMetadataType& element, bool withFileName);

private:
    quint8 m_kind;
    QString m_fileName;
};

// One template listed by a template group.
struct TFileMetadata
{
    QString File;
    QString Name;
    QString Title;
    bool PureWordProcessor = false;
    QString ChangedByAppVersion;
    QString Category;
    QUuid Guid;
};

// The templates of a group in one language.
struct TLanguage
{
    QString Code;
    QString Text;
    std::vector<std::unique_ptr<TFileMetadata>> Templates;

    int Count() const { return int(Templates.size()); }
    TFileMetadata& Template(int index) const { return *Templates.at(size_t(index)); }
};

// A template zip opened on its file: reads its description and extracts its entries.
class TTemplateFileBase
{
public:
    virtual ~TTemplateFileBase();
    TTemplateFileBase(const TTemplateFileBase&) = delete;
    TTemplateFileBase& operator=(const TTemplateFileBase&) = delete;

    TTemplateMetadata& Metadata() { return m_metadata; }
    const TTemplateMetadata& Metadata() const { return m_metadata; }

    // False when the description cannot be read, whatever the reason.
    virtual bool ReadMetadata() = 0;
    virtual void WriteMetadata(QIODevice& stream) = 0;

    // Opens the zip on first use: shared for reading, exclusive when the file is made anew.
    void CheckZipOpen();
    // The entry's bytes into the stream, which is then rewound. A missing entry raises the zip's
    // "Entry %s does not exist.".
    void ExtractFile(const QString& entryName, QIODevice& stream);
    void ExtractToFile(const QString& entryName, const QString& fileName);

protected:
    TTemplateFileBase(quint8 kind, const QString& fileName, bool createNew);
    // Run by each concrete constructor: a new file replaces an old one of the name; an existing
    // one must have a readable description.
    void Start();
    // The "metadata.xml" document of the zip.
    QByteArray MetadataBytes();

private:
    TTemplateMetadata m_metadata;
    std::unique_ptr<IZipFile> m_zip;
    bool m_createNew;
};

class TTemplateFile : public TTemplateFileBase
{
public:
    // Raises ETemplateError "The file \"%s\" is not a template file" when the description cannot
    // be read.
    TTemplateFile(const QString& fileName, bool createNew);

    bool ReadMetadata() override;
    void WriteMetadata(QIODevice& stream) override;
};

class TTemplateGroup : public TTemplateFileBase
{
public:
    TTemplateGroup(const QString& fileName, bool createNew);

    bool ReadMetadata() override;
    void WriteMetadata(QIODevice& stream) override;

    int Count() const { return int(m_languages.size()); }
    TLanguage& Language(int index) const { return *m_languages.at(size_t(index)); }
    std::vector<std::unique_ptr<TLanguage>>& Languages() { return m_languages; }

private:
    std::vector<std::unique_ptr<TLanguage>> m_languages;
};

using TTemplateMetadataList = std::vector<std::unique_ptr<TTemplateMetadata>>;

// True when the law of a template (comma text of key=values) meets every requirement pair.
bool TemplateMeetsRequirements(const QString& lawOfTemplate, const QString& requirements);

// Adds to result the descriptions of the templates of the type in the ";"-separated folders (each
// ending in a path delimiter) whose file names match the mask: system templates before user ones,
// each by description. A user template older than the minimum version is left out, and so is
// every file that is no readable template of the kind.
void FindTemplateFiles(const QString& folders, const QString& mask, const QString& templateType,
                       const QString& minimumAppVersion, TTemplateMetadataList& result, quint8 kind,
                       const QString& requirements);

// Where a stored document's template is now. `stillThere` when its remembered file exists in one of
// the template folders; otherwise `fileName` is the template of the same name in the folders, else
// the one of the name it was based on, else empty. Without template folders nothing is searched,
// not even the current folder.
struct TTemplateRelink {
    bool stillThere = false;
    QString fileName;
};
TTemplateRelink RelinkTemplate(const QString& folders, const TTemplateMetadata& metadata);
