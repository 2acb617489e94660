#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>

// The two fixed-size records the older framework copies out of the form package: the raw form
// record (290 bytes) and the raw page record (89 bytes), little-endian, texts as short strings in
// fields of fixed capacity. They are what stored form records and form commands carry.

// Module letters indexed by module number; number 0 has the letter NUL.
QChar ModuleLetterOfNumber(int number);
// The number of the first equal letter; 0 when the letter is not in the table.
int ModuleNumberOfLetter(QChar letter);

class TRawFormRecord
{
public:
    static constexpr int kSize = 290;
    TRawFormRecord() : m_bytes(kSize, '\0') {}

    const QByteArray& Bytes() const { return m_bytes; }
    bool IsEmpty() const { return m_bytes.count('\0') == kSize; }
    // 1 the form has no engine form, 7 a DC form.
    std::uint16_t FormKind() const { return Word(0); }
    QString FormId() const { return Text(2); }
    std::uint8_t ModuleNumber() const { return Byte(21); }
    // The page numbers in display order.
    QByteArray PageList() const;
    std::uint8_t PageCount() const { return Byte(223); }
    bool MultiInstance() const { return Byte(224) != 0; }
    std::uint16_t InstanceField() const { return Word(225); }
    // The set of creation kinds the form allows.
    std::uint16_t AllowedKinds() const { return Word(232); }
    std::uint8_t DefaultFormFlags() const { return Byte(240); }
    QString Caption() const { return Text(257); }

    // Fills the record from the package's form of that id (blanks removed, any case); all zero and
    // false when the package has no such form.
    bool Fill(const QString& formId);
    void SetByte(int offset, std::uint8_t value) { m_bytes[offset] = char(value); }

private:
    std::uint8_t Byte(int offset) const { return std::uint8_t(m_bytes[offset]); }
    std::uint16_t Word(int offset) const;
    QString Text(int offset) const;

    QByteArray m_bytes;
};

class TRawPageRecord
{
public:
    static constexpr int kSize = 89;
    TRawPageRecord() : m_bytes(kSize, '\0') {}

    const QByteArray& Bytes() const { return m_bytes; }
    std::uint8_t ModuleNumber() const { return std::uint8_t(m_bytes[0]); }
    QString OwnerFormId() const;
    QString PageName() const;
    std::uint8_t PageNumber() const { return std::uint8_t(m_bytes[43]); }
    std::uint16_t FieldCount() const;
    QString SecondText() const;
    // 2 for a hidden page, else 1.
    std::uint16_t Visibility() const;

    // Fills the record from the package's page of that name (blanks removed, any case).
    bool Fill(const QString& pageName);
    // From the package's page with that module (form) number and page number.
    bool Fill(std::uint8_t pageNumber, std::uint8_t moduleNumber);

private:
    QByteArray m_bytes;
};

// The record the open-form-page command (5265) points at.
#pragma pack(push, 1)
struct TFormPagePacket
{
    std::int32_t Value;
    char FormRecord[TRawFormRecord::kSize];
    std::uint16_t Instance;
    char PageName[23];
};
#pragma pack(pop)

// The parameter of a form command: message, command and the packet it points at.
struct TFormCommandParam
{
    std::uint32_t Message = 0;
    std::uint32_t Command = 0;
    const TFormPagePacket* Packet = nullptr;
};

// Prepares the open-form-page command in the one packet buffer of the program: cleared for an
// empty form id; for a form id of the package, the value, the form's raw record, the instance and
// the page name padded with blanks to 22 characters; an unknown form id leaves the buffer as it was.
void BuildFormPacket(std::uint32_t message, std::uint32_t command, std::int32_t value, TFormCommandParam& out,
                     int instance, const QString& pageName, const QString& formId);

bool GetRawFormRecord(const QString& formId, TRawFormRecord& record);
bool GetRawPageRecord(const QString& pageName, TRawPageRecord& record);
// The 1-based position of the page's number in its owner form's page list; 1 when the page or
// its form is not in the package; 0 when the list lacks the number.
int PageNumberInForm(const QString& pageName);
// The next member after position of a 256-element set held in 32 bytes; 0 when none up to 255.
int NextSetMember(int position, const QByteArray& set);
// "-1" behind a name without "-", "1" behind one whose last character is its first "-"; at most
// 22 characters.
QString AddDefaultInstanceSuffix(const QString& name);
// The form that owns a page name: the name completed to a page name of the package ("11" behind
// a bare "-", "1" behind one character after it) and looked up; the name itself when it has no
// "-" or no such page exists. At most 18 characters.
QString FormIdOfPageName(const QString& name);
