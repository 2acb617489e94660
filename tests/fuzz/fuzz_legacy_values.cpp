// The value records of one page of an older single-file document: two bytes of data format
// ("SeVer", little-endian), then the records. What was read is written in the current data format
// and read again; writing that must give the same bytes.
#include "FuzzSupport.h"

#include "framework/legacy/LegacyStream.h"
#include "framework/legacy/ListField.h"
#include "LegacyFieldPage.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QtEndian>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "legacy_values";

// One field of every class, and a list of every column class.
class FuzzPage : public TLegacyFieldPage
{
public:
    FuzzPage()
        : text(1), memo(2), number(3), toggle(4), date(5), button(6),
          rows({7, 8, 9, 10, 11}, 0), rowText(7, 0, &rows), rowNumber(8, 1, &rows), rowDate(9, 2, &rows),
          rowToggle(10, 3, &rows), rowButton(11, 4, &rows)
    {
        rows.ClearLines();
    }

    std::vector<TField*> Fields() override
    {
        return {&text, &memo, &number, &toggle, &date, &button, &rowText, &rowNumber, &rowDate, &rowToggle, &rowButton};
    }

    TTextField text;
    TLargeTextField memo;
    TRealField number;
    TToggleField toggle;
    TDateField date;
    TBtnField button;
    TListFieldCollection rows;
    TTextListfield rowText;
    TRealListfield rowNumber;
    TDateListfield rowDate;
    TToggleListfield rowToggle;
    TBtnListfield rowButton;
};

// False when the reader refused the bytes with its own error.
bool Read(FuzzPage& page, QByteArray bytes, int version)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        ReadLegacyValueRecords(buffer, version, page);
    } catch (const EInOutError&) {
        return false;
    }
    return true;
}

QByteArray Write(FuzzPage& page)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TLegacyWriter writer(buffer);
    WriteLegacyValueRecords(writer, page.Fields());
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    if (size < 2)
        return 0;
    const int version = qFromLittleEndian<quint16>(data);
    FuzzPage first;
    if (!Read(first, QByteArray(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2)), version))
        return 0;
    const QByteArray written = Write(first);
    FuzzPage second;
    if (!Read(second, written, kLegacyWriteVersion))
        Finding(kTarget, QStringLiteral("the written page does not read"), QString::fromLatin1(written.toHex()));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written page reads otherwise"), written, Write(second));
    return 0;
}
