// The group's currency table in its stored form. What was read is saved and must read back to the
// same currencies, units and rates.
#include "FuzzSupport.h"

#include "group/CurrencyTranslationForm.h"

#include <QBuffer>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "currency_table";

QString Dump(const TCurrencyTranslationForm& table)
{
    // The flag goes in by its own call; the four joined lists then go in together, so a %2 inside
    // a currency name stays plain text and is not filled in.
    return QStringLiteral("valid %1\nnames %2\nabbreviations %3\nunits %4\nrates %5\n")
        .arg(table.Valid())
        .arg(table.Names().join(u'|'), table.Abbreviations().join(u'|'), table.Units().join(u'|'),
             table.Rates().join(u'|'));
}

QByteArray Save(const TCurrencyTranslationForm& table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A refused save comes back as an empty array, the same result as a save that wrote no bytes;
    // the caller ends the run quietly on both.
    if (!table.SaveToStream(buffer))
        return {};
    return buffer.data();
}

bool Load(TCurrencyTranslationForm& table, QByteArray bytes)
{
    // QBuffer works on the array it is given, so the by-value copy must live until the load
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return table.LoadFromStream(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    TCurrencyTranslationForm first{TCurrencyTranslationForm::NoStandardFile{}};
    if (!Load(first, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QByteArray saved = Save(first);
    if (saved.isEmpty())
        return 0;
    // A fresh table, so nothing left over from the first load can hide a loss.
    TCurrencyTranslationForm second{TCurrencyTranslationForm::NoStandardFile{}};
    if (!Load(second, saved))
        Finding(kTarget, QStringLiteral("the saved table does not read"), Dump(first));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved table reads otherwise"), Dump(first), Dump(second));
    return 0;
}
