#pragma once

#include "System/Base/storage/StorageEntry.h"

#include <QFile>

// The document entries that hold the engine data of a document: "DC_Data" (the core's own file of
// the root, or form-data XML when "UseXml" says so) and "xmldcdata" (form-data XML).

extern const QString kDuzoDataEntryType;       // "DC_Data"
extern const QString kDcXmlEntryType;          // "xmldcdata"
extern const QString kSaveDuzoRootCrcSetting;  // "SaveDuzoRootCrc"
extern const QString kSaveDuzoAsXmlSetting;    // "SaveDuzoAsXml"

// A file stream that can delete its file when it is freed.
class TStorageFileStream : public QFile
{
public:
    explicit TStorageFileStream(const QString& fileName) : QFile(fileName) {}
    ~TStorageFileStream() override;
    bool DeleteOnFree = false;
};

// A fresh file name in the program's temporary folder (the run's own folder while a
// vn::TempSession lasts). Raises EInOutError when there is no private temporary folder.
QString NewDuzoTempFileName();

// A value of the forms data left out as damage, as the core lists it ("BK1 1 sid1 F6 value (written
// twice)"), in the user's words: the form, its instance and the field, and why ("skjema K1 nr. 1,
// felt F6 (skrevet to ganger; den første verdien står)").
QString DamagedValueName(const QString& leftOut);

// Writes the engine root of a document as one "DC_Data" entry.
class TDuzoStorageWriteEntry : public IStorageWriteEntry
{
public:
    TDuzoStorageWriteEntry(QString package, QString version, int root)
        : m_package(std::move(package)), m_version(std::move(version)), m_root(root) {}

    QString GetEntryType() const override;
    QString GetDescription() const override;
    bool HasStreams() override { return true; }
    // The root as form-data XML when "SaveDuzoAsXml" is set, else the core's own file; raises
    // "Error saving forms." when the core refuses. The file goes when the writer frees the stream.
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    // "UseXml": "True" or "False".
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    // The document metadata "RootCrc" when "SaveDuzoRootCrc" is set.
    void WriteChildren(IStorageWriteManager& writeManager, const TXMLEntryType& entryElement,
                       TWriteSettings& settings) override;

private:
    QString m_package;
    QString m_version;
    int m_root;
};

// The read side shared by "DC_Data" and "xmldcdata": the entry is extracted into a temporary file,
// read into the engine root the target names, and the file is deleted whatever happens.
class TDuzoStorageReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;

    // Marks the session as loading data.
    void Load(void* target) override;
    // Clears the mark, sets every visible or focused page of the root back, and tells the session.
    void EndLoad(void* target) override;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;
    std::unique_ptr<QIODevice> CreateStream(int fileNumber, void* target) override;

    virtual QString GetPackageName(void* target) = 0;
    virtual int GetRootId(void* target) = 0;
    virtual QString GetVersion(void* target) = 0;
    virtual bool GetSaveAsXml(void* target) = 0;

protected:
    // Reads the extracted file into the root.
    virtual void ReadFile(const QString& fileName, void* target);
};

// "DC_Data", answered from the target storage unit's forms-engine model manager (made when the
// unit has none). Whether the data are XML is what the file says ("UseXml"), not today's setting.
class TDuzoModelManagerStorageReadEntry : public TDuzoStorageReadEntry
{
public:
    using TDuzoStorageReadEntry::TDuzoStorageReadEntry;

    void ReadInfo(vn::XmlNode info) override;
    QString GetPackageName(void* target) override;
    int GetRootId(void* target) override;
    QString GetVersion(void* target) override;
    bool GetSaveAsXml(void* target) override;

private:
    int m_useXml = -1; // -1 when the entry does not say
};

// "xmldcdata": form-data XML read with TDcXmlFile into the unit's root.
class TDcXmlReadEntry : public TDuzoModelManagerStorageReadEntry
{
public:
    using TDuzoModelManagerStorageReadEntry::TDuzoModelManagerStorageReadEntry;

protected:
    void ReadFile(const QString& fileName, void* target) override;
};

// Resets "PageIsVisible" and "PageIsFocused" of every page of the root, so that no page of a
// freshly loaded document claims to be shown.
void ResetDuzoPageStates(const QString& package, int root);
