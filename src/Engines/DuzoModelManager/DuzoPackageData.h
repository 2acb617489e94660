#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class IZipFile;
class QBuffer;

// The form package: the read-only file that tells the program side which pages make up each form,
// their names, captions and layouts, and the endless groups. The file is the application code
// followed by "DuzoData.dat", a zip archive of four tables and one component stream per page.
//
// Every table is a 32-bit little-endian record count and the records; texts are a 32-bit length
// and that many Windows-1252 bytes.

VN_DECLARE_EXCEPTION(EDuzoPackageError, Exception);

extern const QString kDuzoPackageFileSuffix; // "DuzoData.dat"
extern const QString kDuzoPageTableEntry;    // "PgTabl.arr"
extern const QString kDuzoFormTableEntry;    // "Forms.Arr"
extern const QString kDuzoTargetTableEntry;  // "Target.Arr"
extern const QString kDuzoEndlessTableEntry; // "Endl.Arr"

// Reads the little-endian fields of a table; every read checks the bytes left, so a damaged count
// or length fails instead of reading past the data.
class TDuzoTableReader
{
public:
    explicit TDuzoTableReader(const QByteArray& data) : m_data(data) {}
    uint8_t ReadByte();
    uint16_t ReadWord();
    int32_t ReadInt();
    QString ReadText();
    // A record count or list length: not negative and not more than the bytes left could hold.
    int ReadCount(int minimumRecordSize);
    qsizetype Remaining() const { return m_data.size() - m_pos; }

private:
    const QByteArray& Take(qsizetype size);
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    QByteArray m_taken;
};

// Appends the same fields; the form compiler writes the tables with it.
class TDuzoTableWriter
{
public:
    void WriteByte(uint8_t value) { m_data.append(char(value)); }
    void WriteWord(uint16_t value);
    void WriteInt(int32_t value);
    void WriteText(const QString& text);
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

struct TDuzoPageData
{
    uint8_t PageNo = 0;
    QString PageName;
    uint8_t FormNo = 0;
    uint8_t Hidden = 0;
    QString FormId;
    uint16_t FieldCount = 0;
    QString Caption;
    QString Description;

    void Read(TDuzoTableReader& reader);
    void Write(TDuzoTableWriter& writer) const;
};

using TPages = std::vector<uint8_t>;

struct TDuzoFormData
{
    uint8_t P1 = 0;
    uint8_t FormNo = 0; // P2
    uint16_t P3 = 0;
    uint8_t P4 = 0;
    int32_t P5 = 0, P6 = 0, P7 = 0, P8 = 0, P9 = 0;
    uint8_t P10 = 0;
    int32_t P11 = 0;
    uint8_t P12 = 0;
    TPages Pages; // P13: page numbers in display order
    uint16_t Kind = 0; // P14: 1 = no engine form
    uint8_t P15 = 0;
    uint16_t P16 = 0;
    QString FormId; // P17
    uint16_t P18 = 0;
    QString Caption; // P19

    int PageCount() const { return int(Pages.size()); }
    // 1-based position of the page in Pages; 0 when the form does not list it.
    int PagePosition(uint8_t pageNo) const;
    // Page records of the open package that belong to this form, hidden ones only when asked.
    int CountPages(bool includeHidden) const;

    void Read(TDuzoTableReader& reader);
    void Write(TDuzoTableWriter& writer) const;
};

// One 5-byte record of the target table.
struct TDuzoTargetRec
{
    uint8_t LinkCount = 0;
    uint8_t Operation = 0;
    uint8_t PageNo = 0;
    uint16_t FieldNo = 0;
};
using TDuzoTargetArr = std::vector<TDuzoTargetRec>;

using TEndlessFields = std::vector<uint16_t>;

struct TDuzoEndlessData
{
    uint16_t GroupFlags = 0;
    TEndlessFields Fields;
    uint16_t GroupValue = 0;
    uint8_t FormNo = 0;
    uint8_t PageNo = 0;
    uint8_t EndlessNo = 0;

    int ColumnCount() const { return int(Fields.size()); }

    void Read(TDuzoTableReader& reader);
    void Write(TDuzoTableWriter& writer) const;
};

// The package of the process (GetDuzoPackageData), opened once at start-up.
class TDuzoPackageData
{
public:
    TDuzoPackageData();
    ~TDuzoPackageData();
    TDuzoPackageData(const TDuzoPackageData&) = delete;
    TDuzoPackageData& operator=(const TDuzoPackageData&) = delete;

    // Close, then opens folder + appCode + "DuzoData.dat" and reads its four tables. A table that
    // cannot be read raises "Error reading from <file>. (<entry>)" and leaves the package closed.
    void Open(const QString& folder, const QString& appCode);
    void Close();
    bool IsOpen() const { return m_storage != nullptr; }
    IZipFile* Storage() const { return m_storage.get(); }

    const TDuzoFormData* FindForm(const QString& formId) const;
    const TDuzoPageData* FindPage(uint8_t formNo, uint8_t pageNo) const;
    const TDuzoPageData* FindPageByName(const QString& pageName) const;
    QString GetPageCaption(const QString& pageName) const;
    const TDuzoEndlessData* FindEndless(uint8_t formNo, uint8_t pageNo, uint8_t endlessNo) const;
    // Raises EArgumentError for an index outside the table.
    const TDuzoTargetRec& GetTarget(int index) const;

    // The page's component stream ("DFM/" + page name upper-cased), positioned at 0; raises
    // "TDuzoPackageData.GetDFMStream: Page "<name>" does not exist." when it cannot be read.
    std::unique_ptr<QBuffer> GetDFMStream(const QString& pageName) const;
    std::unique_ptr<QBuffer> GetFieldStream(const QString& pageName) const;
    // "DQQ/" + upper-cased (file name of name + ".dqq"); left at its end, as the zip layer wrote it.
    std::unique_ptr<QBuffer> GetQueryStream(const QString& name) const;

    const std::vector<std::unique_ptr<TDuzoPageData>>& Pages() const { return m_pages; }
    const std::vector<std::unique_ptr<TDuzoFormData>>& Forms() const { return m_forms; }
    const TDuzoTargetArr& Targets() const { return m_targets; }
    const std::vector<std::unique_ptr<TDuzoEndlessData>>& EndlessGroups() const { return m_endless; }

private:
    QByteArray ReadEntry(const QString& entry) const;
    void ReadTables();
    std::unique_ptr<QBuffer> PageStream(const QString& folder, const QString& pageName, const char* operation) const;

    std::unique_ptr<IZipFile> m_storage;
    std::vector<std::unique_ptr<TDuzoPageData>> m_pages;
    std::vector<std::unique_ptr<TDuzoFormData>> m_forms;
    TDuzoTargetArr m_targets;
    std::vector<std::unique_ptr<TDuzoEndlessData>> m_endless;
};

TDuzoPackageData& GetDuzoPackageData();
// Frees the package (program end, tests); the next GetDuzoPackageData makes an empty one.
void FreeDuzoPackageData();
