/*
 * Builds and reads byte images of forms and pages, in which values sit at fixed offsets. A Fill
 * clears the image, looks the form or page up in the package data and writes its values; the
 * getters decode the same offsets, so writer and reader must change together. The procedures at
 * the end combine the records: a page record yields its owner's form id, which in turn fills a
 * form record.
 */
#include "dc/RawRecords.h"

#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "platform/Text8.h"

#include <QtEndian>
#include <cstring>

namespace {

const char16_t kRawModuleLetters[] = u"\0BFGUSALKOCJRNHYQPTDZXME";
constexpr int kRawModuleCount = 24;

// A short string in a field of capacity characters plus its length byte.
void RawPutText(QByteArray& bytes, int offset, const QString& text, int capacity)
{
    // As many bytes are taken out as are put in, so the record keeps its size and the later
    // offsets stay put as long as the text fits its field.
    const QByteArray encoded = vn::EncodeShortString(text, capacity);
    bytes.replace(offset, encoded.size(), encoded);
}

QString RawGetText(const QByteArray& bytes, int offset, int capacity)
{
    // The unsigned cast keeps a length byte of 128 or more from turning negative, and the cap
    // stops the read at the field's end: a length byte of 200 in an 18-character field reads 18.
    const int length = qMin(int(std::uint8_t(bytes[offset])), capacity);
    return vn::FromText8(bytes.mid(offset + 1, length));
}

void RawPutWord(QByteArray& bytes, int offset, std::uint16_t value)
{
    qToLittleEndian<std::uint16_t>(value, bytes.data() + offset);
}

void RawPutInt(QByteArray& bytes, int offset, std::int32_t value)
{
    qToLittleEndian<std::int32_t>(value, bytes.data() + offset);
}

QString RawWithoutBlanks(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

void RawFillPage(QByteArray& bytes, const TDuzoPageData& page)
{
    bytes[0] = char(page.FormNo);
    RawPutText(bytes, 1, page.FormId, 18);
    RawPutText(bytes, 20, page.PageName, 22);
    bytes[43] = char(page.PageNo);
    RawPutWord(bytes, 44, page.FieldCount);
    RawPutText(bytes, 46, page.Description, 40);
    RawPutWord(bytes, 87, page.Hidden ? 2 : 1);
}

} // namespace

QChar ModuleLetterOfNumber(int number)
{
    // Bit 7 is dropped, so 0x81 gives index 1 and the letter B. The mask also makes a negative
    // number non-negative, so only the upper bound needs a check.
    const int index = number & 0x7F;
    return index < kRawModuleCount ? QChar(kRawModuleLetters[index]) : QChar();
}

int ModuleNumberOfLetter(QChar letter)
{
    for (int i = 0; i < kRawModuleCount; ++i) {
        if (QChar(kRawModuleLetters[i]) == letter)
            return i;
    }
    return 0;
}

// ---- TRawFormRecord ----

QByteArray TRawFormRecord::PageList() const
{
    return m_bytes.mid(23, qMin(int(Byte(22)), 200));
}

std::uint16_t TRawFormRecord::Word(int offset) const
{
    return qFromLittleEndian<std::uint16_t>(m_bytes.constData() + offset);
}

QString TRawFormRecord::Text(int offset) const
{
    return RawGetText(m_bytes, offset, offset == 257 ? 30 : 18);
}

bool TRawFormRecord::Fill(const QString& formId)
{
    // Cleared before the lookup, so a failed one leaves no values of an earlier form.
    m_bytes.fill('\0');
    const TDuzoFormData* form = GetDuzoPackageData().FindForm(RawWithoutBlanks(formId));
    if (!form)
        return false;
    RawPutWord(m_bytes, 0, form->Kind);
    RawPutText(m_bytes, 2, form->FormId, 18);
    m_bytes[21] = char(form->FormNo);
    // The list has room for 200 bytes, offsets 23 to 222; one more would run into the count at
    // 223.
    const int pages = qMin(int(form->Pages.size()), 200);
    m_bytes[22] = char(pages);
    for (int i = 0; i < pages; ++i)
        m_bytes[23 + i] = char(form->Pages[size_t(i)]);
    m_bytes[223] = char(pages);
    m_bytes[224] = char(form->P12);
    RawPutWord(m_bytes, 225, form->P18);
    RawPutInt(m_bytes, 227, form->P9);
    m_bytes[231] = char(form->P1);
    RawPutWord(m_bytes, 232, form->P3);
    RawPutWord(m_bytes, 234, form->P16);
    RawPutInt(m_bytes, 236, form->P7);
    m_bytes[240] = char(form->P10);
    RawPutInt(m_bytes, 241, form->P8);
    RawPutInt(m_bytes, 245, form->P6);
    RawPutInt(m_bytes, 249, form->P11);
    RawPutInt(m_bytes, 253, form->P5);
    RawPutText(m_bytes, 257, form->Caption, 30);
    m_bytes[288] = char(form->P15);
    m_bytes[289] = char(form->P4);
    return true;
}

// ---- TRawPageRecord ----

QString TRawPageRecord::OwnerFormId() const
{
    return RawGetText(m_bytes, 1, 18);
}

QString TRawPageRecord::PageName() const
{
    return RawGetText(m_bytes, 20, 22);
}

std::uint16_t TRawPageRecord::FieldCount() const
{
    return qFromLittleEndian<std::uint16_t>(m_bytes.constData() + 44);
}

QString TRawPageRecord::SecondText() const
{
    return RawGetText(m_bytes, 46, 40);
}

std::uint16_t TRawPageRecord::Visibility() const
{
    return qFromLittleEndian<std::uint16_t>(m_bytes.constData() + 87);
}

bool TRawPageRecord::Fill(const QString& pageName)
{
    m_bytes.fill('\0');
    const TDuzoPageData* page = GetDuzoPackageData().FindPageByName(RawWithoutBlanks(pageName));
    if (page)
        RawFillPage(m_bytes, *page);
    return page != nullptr;
}

bool TRawPageRecord::Fill(std::uint8_t pageNumber, std::uint8_t moduleNumber)
{
    m_bytes.fill('\0');
    // FindPage takes the module number first, the reverse of this method's parameters. Both are
    // bytes, so swapping them would still compile.
    const TDuzoPageData* page = GetDuzoPackageData().FindPage(moduleNumber, pageNumber);
    if (page)
        RawFillPage(m_bytes, *page);
    return page != nullptr;
}

// ---- procedures ----

bool GetRawFormRecord(const QString& formId, TRawFormRecord& record)
{
    return record.Fill(formId);
}

bool GetRawPageRecord(const QString& pageName, TRawPageRecord& record)
{
    return record.Fill(pageName);
}

int PageNumberInForm(const QString& pageName)
{
    TRawPageRecord page;
    TRawFormRecord form;
    if (!page.Fill(pageName) || !form.Fill(page.OwnerFormId()))
        return 1;
    // indexOf gives -1 for a number that is not in the list, which becomes 0. With the pages 3, 5
    // and 9, page number 5 is found at index 1 and gives 2.
    return int(form.PageList().indexOf(char(page.PageNumber()))) + 1;
}

int NextSetMember(int position, const QByteArray& set)
{
    // Member m is bit m % 8 of byte m / 8: from position 9 the search starts at 10, which is bit 2
    // of byte 1. A position of -1 includes member 0, and a set shorter than 32 bytes ends the
    // search early.
    for (int member = qMax(position + 1, 0); member <= 255 && member / 8 < set.size(); ++member) {
        if (std::uint8_t(set[member / 8]) & (1u << (member % 8)))
            return member;
    }
    return 0;
}

QString AddDefaultInstanceSuffix(const QString& name)
{
    if (name.isEmpty())
        return name;
    // AB and AB- both become AB-1, while AB-2 stays as it is.
    const qsizetype dash = name.indexOf(u'-');
    QString result = name;
    if (dash < 0)
        result += QStringLiteral("-1");
    else if (dash == name.size() - 1)
        result += u'1';
    return result.left(22);
}

QString FormIdOfPageName(const QString& name)
{
    const QString given = name.left(22);
    const qsizetype dash = given.indexOf(u'-');
    if (dash < 0)
        return given.left(18);
    const qsizetype after = given.size() - dash - 1;
    // AB- is looked up as AB-11 and AB-2 as AB-21; with two or more characters after the dash the
    // name is looked up unchanged.
    const QString pageName = after == 0 ? given + QStringLiteral("11") : after == 1 ? given + u'1' : given;
    TRawPageRecord page;
    return (page.Fill(pageName) ? page.OwnerFormId() : given).left(18);
}

void BuildFormPacket(std::uint32_t message, std::uint32_t command, std::int32_t value, TFormCommandParam& out,
                     int instance, const QString& pageName, const QString& formId)
{
    // The command carries the packet's address, so the packet outlives the call; 512 bytes, as
    // the buffer the older programs shared.
    alignas(TFormPagePacket) static char buffer[512];
    static_assert(sizeof(TFormPagePacket) <= sizeof(buffer));
    auto* packet = reinterpret_cast<TFormPagePacket*>(buffer);
    // Assigned before the early returns, so the parameter points at the buffer even when the form
    // is unknown and an earlier packet is still in it. The next successful call overwrites the
    // packet for holders of older parameters too.
    out = {message, command, packet};
    TRawFormRecord record;
    if (formId.isEmpty()) {
        std::memset(buffer, 0, sizeof(buffer));
        return;
    }
    if (!GetRawFormRecord(formId, record))
        return;
    packet->Value = value;
    std::memcpy(packet->FormRecord, record.Bytes().constData(), TRawFormRecord::kSize);
    packet->Instance = std::uint16_t(instance);
    // The blanks fill all 22 characters, so nothing of a longer name from an earlier call remains
    // behind a short one.
    const QByteArray name = vn::EncodeShortString(pageName.left(22).leftJustified(22, u' '), 22);
    std::memcpy(packet->PageName, name.constData(), size_t(name.size()));
}
