#pragma once

#include "framework/ProtoForm.h"
#include "dc/RawRecords.h"
#include "System/Base/storage/StorageEntry.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class TFeModule;
class TFePage;

// The version this program writes into stored form records.
constexpr int kFormRecordWriteVersion = 1104;
// The form name that ends a module's form records.
inline const QString kEndOfFormRecords = QStringLiteral("ZZZZ");

// A form instance of a module as a raw form record with its instance, shown number and group.
class TRawForm : public TProtoForm
{
public:
    TRawForm(const TRawFormRecord& record, int instance, int capacity);

    const TRawFormRecord& FormRecord() const { return m_record; }
    QString FormId() const { return m_record.FormId(); }
    std::uint16_t InstanceNo() const override { return m_instance; }
    int ShownNumber() const { return m_shown; }
    std::uint8_t Group() const { return m_group; }
    void SetGroup(std::uint8_t group) { m_group = group; }
    std::uint8_t FormFlagsByte() const { return std::uint8_t(m_record.Bytes()[240]); }
    void SetFormFlags(std::uint8_t flags);
    // The record from the form id on.
    QByteArray FormDefinition() const override { return m_record.Bytes().mid(2); }
    QByteArray PageNumbers() const override { return m_record.PageList(); }
    void RegisterNavigator() override {}

protected:
    TRawFormRecord m_record;
    std::uint16_t m_instance;
    int m_shown = 0;
    std::uint8_t m_group = 0;
};

// A framework form: its pages in page-list order, stored as the entry "FE_FORM".
class TForm : public TRawForm, public IStorageWriteEntry
{
public:
    // Fails (nullptr) for a form id not in the package or a page that cannot be built.
    static std::unique_ptr<TForm> Create(int rootId, int shown, int instance, const QString& formId);
    ~TForm() override;

    // The page at the page number's position for this instance; nullptr otherwise.
    TFePage* GetPage(int pageNumber, int instance) const;
    TProtoPage* FindPage(std::uint8_t pageNo, int instance) override;
    // Pages in list order (a page number without page record has none).
    const std::vector<TFePage*>& Pages() const { return m_pages; }
    // Stores n; a record with an instance-number field shows it on the first page.
    void SetShownNumber(int shown);
    // The instance-number field keeps its value; every page is set again.
    void Recalculate();
    void AddToNavigator(int page) override;

    // The stored form record of version 1104; the stream is left at its end.
    void WriteRecord(QIODevice& stream);
    // The form body of a stored record: flags, the pages' fields and the end name.
    void ReadBody(QIODevice& stream, int seVer);
    // Remembered by FindPageInRoot.
    QString SearchKey;
    int SearchInstance = 0;

    QString GetEntryType() const override { return QStringLiteral("FE_FORM"); }
    QString GetDescription() const override { return QStringLiteral("FE Form Data"); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

protected:
    virtual void OnReadBody(QIODevice&, int) {}
    virtual void WriteExtra(QIODevice&) {}

private:
    TForm(const TRawFormRecord& record, int instance);

    std::vector<TFePage*> m_pages;
};

// ---- versioned form streams ----

// The name at the head of a form record: 19 bytes from 777, 16 from 512, else 5.
QString ReadFormName(QIODevice& stream, int seVer);
struct TFormRecordHeader
{
    QString FormId;
    int Instance = 0;
    int Shown = 0;
    int Group = 0;
    int Kind = 0;
    std::uint32_t Length = 0;
};
// The header after the name: instance, shown number, group (from 509), kind and length. A length
// beyond the bytes left raises the stream's read error.
TFormRecordHeader ReadFormRecordHeader(QIODevice& stream, int seVer, const QString& formId);
// One form record after its name into the module: a form of kind 1 or 2 in the package is found
// or created and reads its body; a record that cannot be placed is passed over by its length.
// False when a form had to be made and could not (reading stops).
bool ReadFormRecord(TFeModule& module, QIODevice& stream, int seVer, const QString& formId, bool convert);
// A whole stored form record (name first) into the module: 0 read, 12 (read failed) for a damaged
// or cut record, whose form is then not kept when the read made it.
int ReadStoredFormRecord(TFeModule& module, QIODevice& stream, int seVer, bool convert);

// ---- seeking in versioned streams ----

// A value record after its field number: type and flags, then the value (a number as a double, a
// text, a date as its six bytes, a toggle as 0 or 1); a memo is passed over and its length is the
// value.
struct TStoredFieldValue
{
    std::uint8_t Type = 0;
    std::uint8_t Flags = 0;
    QVariant Value;
};
TStoredFieldValue ReadFieldValue(QIODevice& stream, int seVer, int fieldNumber);
// After a page number: to just after the wanted field number, within the page; false at its end.
bool SeekField(QIODevice& stream, std::uint32_t fieldNumber, int seVer);
// At the start of a form body: to just after the wanted page number; false at the end of pages.
bool SeekPage(QIODevice& stream, int pageNumber, int seVer);
// The name and, unless it is "ZZZZ", the header of the next form record.
TFormRecordHeader ReadFormHeader(QIODevice& stream, int seVer);
// To the body of the record of the form and instance (instance 0: the first of the form, whose
// instance is given back); false when the records end first.
bool SeekForm(QIODevice& stream, const QString& formId, int& instance, int& group, int seVer);
// To the content of the block of the letter; false at the end of the block list (0x14), unless
// that end is what was sought.
bool SeekBlock(QIODevice& stream, char letter);
// Past the end of the block list, its three bytes and the query-overview and info-document
// blocks that may follow, to where the modules start; false when the block list does not end.
bool SeekModuleStart(QIODevice& stream, int seVer);
// Three bytes: a short string of up to two characters equal to the code, both upper-cased.
bool CheckSignature(QIODevice& stream, const QString& code);
