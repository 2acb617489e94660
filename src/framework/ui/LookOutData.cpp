/*
 * Parses the byte array with a cursor that moves forward through texts and numbers.
 * ReadLookOutData nests two loops on it, folders outside and items inside, and both reads check
 * the remaining length before they take bytes.
 */
#include "framework/ui/LookOutData.h"

#include "platform/Exception.h"
#include "platform/Text8.h"

namespace {

class TLookOutReader
{
public:
    explicit TLookOutReader(const QByteArray& data) : m_data(data) {}

    QString ReadText()
    {
        const qsizetype end = m_data.indexOf('\0', m_pos);
        if (end < 0)
            Fail();
        const QString text = vn::FromText8(m_data.constData() + m_pos, end - m_pos);
        // Steps over the terminator too, so an empty text still uses one byte.
        m_pos = end + 1;
        return text;
    }

    std::uint16_t ReadNumber()
    {
        if (m_pos + 2 > m_data.size())
            Fail();
        // Unsigned bytes keep values from 0x80 up from sign-extending; 0x34 0x12 gives 0x1234.
        const auto low = std::uint8_t(m_data[m_pos]);
        const auto high = std::uint8_t(m_data[m_pos + 1]);
        m_pos += 2;
        return std::uint16_t(low | (high << 8));
    }

private:
    [[noreturn]] static void Fail()
    {
        throw EInOutError(QStringLiteral("ReadLookOutData: the look-out data ends too early"));
    }

    // A reference, so the array must outlive the reader.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

} // namespace

QList<TLookOutFolder> ReadLookOutData(const QByteArray& data)
{
    TLookOutReader reader(data);
    QList<TLookOutFolder> folders;
    for (QString name = reader.ReadText(); !name.isEmpty(); name = reader.ReadText()) {
        TLookOutFolder folder{name, {}};
        for (;;) {
            TLookOutItem item;
            item.Caption = reader.ReadText();
            item.BitmapName = reader.ReadText();
            item.CommandId = reader.ReadNumber();
            // An item lacking just one or two of the three is kept.
            if (item.Caption.isEmpty() && item.BitmapName.isEmpty() && item.CommandId == 0)
                break;
            folder.Items << item;
        }
        folders << folder;
    }
    return folders;
}
