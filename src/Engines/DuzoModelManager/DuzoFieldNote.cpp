/*
 * Converts a field note to and from its stored text and reads or writes the number of the field
 * behind it. The text has two levels of escaping: ItemsText escapes each line of the note, and
 * AsText escapes the joined lines again together with title and comment. Parse takes off the outer
 * level through SplitNoteText, and ReadItems the inner one. Field access goes through the note's
 * address and is chosen by the value class found there.
 */
#include "Engines/DuzoModelManager/DuzoFieldNote.h"

#include "Engines/DuzoApi/DuzoValues.h"
#include "platform/Currency.h"
#include "platform/Exception.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr int kValueClassInteger = 2;
constexpr int kValueClassFloat = 3;

QString Esc(QString text)
{
    // "#" has to be doubled first; the other way round, the "#" brought in for a quote would be
    // doubled too. The text a"b# becomes a#'b##.
    text.replace(u'#', QStringLiteral("##"));
    text.replace(u'"', QStringLiteral("#'"));
    return text;
}

QString EscItem(const QString& text)
{
    QString escaped;
    for (QChar c : text) {
        if (c == u',' || c == u'#')
            escaped += u'#';
        escaped += c;
    }
    return escaped;
}

// Splits at commas outside double quotes; "#" takes the next character literally ("'" after it
// stands for a double quote).
QStringList SplitNoteText(const QString& text)
{
    // Starts with one empty part, so parts.last() is valid from the first character on.
    QStringList parts(1);
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'#') {
            // An escaped character never reaches the tests below, so it neither toggles quoted nor
            // ends a part. A "#" at the very end is dropped.
            if (++i < text.size())
                parts.last() += text.at(i) == u'\'' ? QChar(u'"') : text.at(i);
        } else if (c == u'"') {
            quoted = !quoted;
            parts.last() += c;
        } else if (c == u',' && !quoted) {
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

QString Unquoted(const QString& part)
{
    const QString trimmed = part.trimmed();
    // SplitNoteText leaves the enclosing quotes in the part; they are cut here by position. A
    // missing part arrives as an empty string and stays empty.
    return trimmed.size() >= 2 ? trimmed.mid(1, trimmed.size() - 2) : QString();
}

} // namespace

QString DuzoNoteAmountText(double value)
{
    // QString's exponent has at least two digits; the runtime writes four with a sign.
    QString mantissa = QString::number(std::fabs(value), 'E', 14);
    // 1500 arrives as "1.50000000000000E+03": the mantissa is cut before the E, and the exponent 3
    // is padded to 0003, which gives " 1.50000000000000E+0003".
    const qsizetype e = mantissa.indexOf(u'E');
    const int exponent = mantissa.mid(e + 1).toInt();
    mantissa.truncate(e);
    return QStringLiteral("%1%2E%3%4")
        .arg(value < 0 ? QStringLiteral("-") : QStringLiteral(" "))
        .arg(mantissa, exponent < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(std::abs(exponent), 4, 10, QChar(u'0'));
}

TDuzoFieldNote::TDuzoFieldNote(const QString& text)
{
    Parse(text);
}

TDuzoFieldNote::TDuzoFieldNote(int fieldNo, IDuzoAddressPtr address) : m_address(std::move(address)), m_fieldNo(fieldNo)
{
}

bool TDuzoFieldNote::IsAmountField() const
{
    if (!m_address)
        return false;
    const int valueClass = GetDuzoValueClass(*m_address);
    return valueClass == kValueClassInteger || valueClass == kValueClassFloat;
}

double TDuzoFieldNote::GetFieldValue()
{
    if (!m_address)
        return 0;
    switch (GetDuzoValueClass(*m_address)) {
    case kValueClassInteger:
        return GetDuzoInteger(*m_address);
    case kValueClassFloat:
        return GetDuzoFloat(*m_address);
    default:
        return 0;
    }
}

void TDuzoFieldNote::SetFieldValue(double value)
{
    if (!m_address)
        return;
    const int valueClass = GetDuzoValueClass(*m_address);
    // Kept as a lambda because the write may be tried twice. Integer fields round halves to the
    // even neighbour: 2.5 is stored as 2, 3.5 as 4.
    const auto store = [&] {
        if (valueClass == kValueClassInteger)
            SetDuzoInteger(*m_address, qint32(vn::RoundHalfToEven(value)));
        else if (valueClass == kValueClassFloat)
            SetDuzoFloat(*m_address, value);
    };
    try {
        store();
    } catch (const Exception&) {
        // A field of a repeating row may be addressed through row 0 only.
        qint32& row = m_address->GetBinPath().Row;
        // row refers into the address itself, so changing it redirects the second store. The old
        // row is put back on both ways out, because the note goes on using this address; a failure
        // on row 0 still reaches the caller.
        const qint32 kept = row;
        row = 0;
        try {
            store();
        } catch (...) {
            row = kept;
            throw;
        }
        row = kept;
    }
}

void TDuzoFieldNote::ClearField()
{
    if (m_address)
        SetDuzoNothing(*m_address);
}

void TDuzoFieldNote::Assign(const IFieldNote& source)
{
    TFieldNote::Assign(source);
    if (const auto* other = dynamic_cast<const TDuzoFieldNote*>(&source); other && other != this) {
        // Each note holds its own address object; with a shared one, the row switch in
        // SetFieldValue would show through in the other note.
        m_address = other->m_address ? other->m_address->Clone() : nullptr;
        m_fieldNo = other->m_fieldNo;
    }
}

IFieldNotePtr TDuzoFieldNote::Clone() const
{
    auto copy = std::make_shared<TDuzoFieldNote>(m_fieldNo, m_address ? m_address->Clone() : nullptr);
    copy->Assign(*this);
    return copy;
}

QString TDuzoFieldNote::ItemsText() const
{
    QStringList items;
    for (int i = 0; i < ItemCount(); ++i) {
        const TFieldNoteItem& item = Item(i);
        // A line with only a text or only an amount is kept, the missing half being written as
        // empty text or zero, since ReadItems pairs the two by position.
        if (!item.Text.isEmpty() || item.Value != 0)
            items << EscItem(item.Text) + u',' + DuzoNoteAmountText(item.Value);
    }
    return items.join(u',');
}

QString TDuzoFieldNote::AsText() const
{
    if (IsEmpty())
        return {};
    // A line text a,b is a#,b after ItemsText and a##,b here. All five texts go in with one arg
    // call, so a "%3" inside a title is not taken for a placeholder.
    return QStringLiteral("(%1,\"%2\",\"%3\",\"%4\",\"%5\")")
        .arg(QString::number(m_fieldNo), Esc(Title()), Esc(ItemsText()), Esc(Comment()),
             Attached() ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TDuzoFieldNote::Parse(const QString& text)
{
    QString inner = text.size() >= 2 ? text.mid(1, text.size() - 2).trimmed() : QString();
    // Older notes have no flag and go along with the submission.
    bool hasFlag = false;
    for (const char* flag : {"\"True\"", "\"False\"", "\"0\"", "\"-1\""})
        hasFlag = hasFlag || inner.contains(QLatin1String(flag));
    // Appended as the fifth part, where the flag is read below.
    if (!hasFlag)
        inner += QStringLiteral(",\"True\"");
    const QStringList parts = SplitNoteText(inner);
    bool ok = false;
    m_fieldNo = parts.value(0).trimmed().toInt(&ok);
    if (!ok)
        m_fieldNo = 0;
    SetTitle(Unquoted(parts.value(1)));
    ReadItems(Unquoted(parts.value(2)));
    SetComment(Unquoted(parts.value(3)));
    const QString flag = Unquoted(parts.value(4));
    // AsText writes -1 or 0; True is accepted for texts in the older spelling.
    SetAttached(flag == u"-1" || flag == u"True");
}

// Commas alternate between ending a text and ending an amount, which inAmount tracks. "Rent#,
// May,1.5" gives the text "Rent, May" with the amount 1.5.
void TDuzoFieldNote::ReadItems(const QString& text)
{
    QString collected;
    QString itemText;
    bool inAmount = false;
    const auto addAmount = [&] {
        AddItem({itemText, collected.trimmed().toDouble()});
        collected.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'#') {
            // Only "##" and "#," stand for a character here; "#" before anything else is skipped
            // together with that character.
            if (i + 1 < text.size() && (text.at(i + 1) == u'#' || text.at(i + 1) == u','))
                collected += text.at(i + 1);
            ++i;
        } else if (c == u',') {
            if (inAmount) {
                addAmount();
            } else {
                itemText = collected;
                collected.clear();
            }
            inAmount = !inAmount;
        } else {
            collected += c;
        }
    }
    // A pending amount counts; a text left without its amount does not.
    if (inAmount)
        addAmount();
}
