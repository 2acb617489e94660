/*
 * Gives the form-data converter one object through which it reaches the framework's free field
 * procedures. TFeConvert passes page, instance and reference straight on, adding work of its own
 * only where a memo changes between bytes and text, a toggle becomes a number, or a row is added
 * to a reference. Operations without a root id depend on the current module, so SelectModule has
 * to succeed before them. The shared instance is reached through FeConvert.
 */
#include "dc/FeConvert.h"

#include "framework/ProtoForm.h"
#include "dc/FeFieldProcedures.h"
#include "dc/FeModule.h"
#include "dc/FePage.h"
#include "platform/Text8.h"

namespace {

// SetFeConvert only stores the pointer and deletes nothing, so the creator of the converter still
// owns it and must keep it alive while it is set.
TProtoFeConvert* g_feConvert = nullptr;

} // namespace

TProtoFeConvert* FeConvert()
{
    return g_feConvert;
}

void SetFeConvert(TProtoFeConvert* convert)
{
    g_feConvert = convert;
}

void TFeConvert::AdjustFieldRef(int page, int instance, int& kind, int& flags, int base, std::uint32_t rows,
                                std::uint32_t& ref)
{
    // Only the high word of rows counts: with base 1 and rows 0x00020005 the reference moves on by
    // 3 rows, and the 5 is ignored.
    ref += RowToFieldRef(base + int(rows >> 16));
    // Both tests use ref after the rows were added. An endless field that arrives without a row
    // but gains row 2 therefore keeps the caller's kind and flags.
    const bool endless = ::IsEndlessField(page, instance, ref);
    const bool hasRow = (ref >> 16) != 0;
    if (endless && !hasRow) {
        kind = 3;
        flags = 0;
    } else if (!endless && hasRow) {
        kind = 4;
        flags = 0;
    }
}

bool TFeConvert::HasField(int page, int instance, std::uint32_t ref) { return FeHasField(page, instance, ref); }
bool TFeConvert::IsEndless(int page, int instance, std::uint32_t ref) { return ::IsEndlessField(page, instance, ref); }
int TFeConvert::EnsureForm(const QString& formId, int instance, int kind) { return FeCreateForm(formId, instance, kind); }
bool TFeConvert::IsText(int page, int instance, std::uint32_t ref) { return FeFieldIsText(page, instance, ref); }
bool TFeConvert::IsMemo(int page, int instance, std::uint32_t ref) { return FeFieldIsMemo(page, instance, ref); }
bool TFeConvert::IsNumber(int page, int instance, std::uint32_t ref) { return FeFieldIsNumber(page, instance, ref); }
bool TFeConvert::IsToggle(int page, int instance, std::uint32_t ref) { return FeFieldIsToggle(page, instance, ref); }
bool TFeConvert::IsDate(int page, int instance, std::uint32_t ref) { return FeFieldIsDate(page, instance, ref); }
bool TFeConvert::HasFlag200(int page, int instance, std::uint32_t ref) { return FieldHasFlag200(page, instance, ref); }
QString TFeConvert::GetText(int page, int instance, std::uint32_t ref) { return FeGetText(page, instance, ref); }

void TFeConvert::SetText(int page, int instance, std::uint32_t ref, const QString& text)
{
    FeSetText(page, instance, ref, text);
}

// The leading :: picks the free procedure; without it the method would call itself without end.
// The same holds for GetMemoText, SetMemoText and NotifyRowDelete.
int TFeConvert::MemoLength(int page, int instance, std::uint32_t ref) { return ::MemoLength(page, instance, ref); }

QByteArray TFeConvert::GetMemo(int page, int instance, std::uint32_t ref, int size)
{
    // The cut is made after the conversion, so size counts bytes of the 8-bit text and not
    // characters of the memo.
    return vn::ToText8(::GetMemoText(page, instance, ref)).left(size);
}

QString TFeConvert::GetMemoText(int page, int instance, std::uint32_t ref) { return ::GetMemoText(page, instance, ref); }

void TFeConvert::SetMemo(int page, int instance, std::uint32_t ref, const QByteArray& text)
{
    ::SetMemoText(page, instance, ref, vn::FromText8(text));
}

void TFeConvert::SetMemoText(int page, int instance, std::uint32_t ref, const QString& text)
{
    ::SetMemoText(page, instance, ref, text);
}

bool TFeConvert::IsEmpty(int page, int instance, std::uint32_t ref) { return FeFieldIsEmpty(page, instance, ref); }
bool TFeConvert::HasValue(int page, int instance, std::uint32_t ref) { return FeFieldHasValue(page, instance, ref); }
void TFeConvert::AddToNumber(int page, int instance, std::uint32_t ref, double x) { FeAddNumber(page, instance, ref, x); }
void TFeConvert::SetNumber(int page, int instance, std::uint32_t ref, double x) { FeSetNumber(page, instance, ref, x); }
QString TFeConvert::GetFieldText(int page, int instance, std::uint32_t ref) { return FeGetFieldText(page, instance, ref); }

void TFeConvert::SetToggle(int page, int instance, std::uint32_t ref, bool value)
{
    FeSetToggle(page, instance, ref, value ? 1 : 0);
}

void TFeConvert::SetDate(int page, int instance, std::uint32_t ref, const TLegacyDate& date)
{
    FeSetDate(page, instance, ref, date);
}

void TFeConvert::NotifyRowDelete(int page, int instance, std::uint32_t ref) { ::NotifyRowDelete(page, instance, ref); }

void TFeConvert::MarkModuleModified(int rootId)
{
    // A root without a current module, or with one of another type, makes the cast null and
    // nothing is marked.
    if (auto* module = dynamic_cast<TResMod*>(CurrentModuleOf(rootId)))
        module->MarkModified();
}

void TFeConvert::SetShownNumberIn(int rootId, QChar letter, int page, int value, int instance)
{
    ::SetShownNumberIn(rootId, letter, page, value, instance);
}

void TFeConvert::SetFormFlagsOf(int rootId, const QString& formId, int instance, std::uint8_t value)
{
    ::SetFormFlagsOf(rootId, formId, instance, value);
}

void TFeConvert::SetToggleGroup(int page, int instance, std::uint32_t selected, const QByteArray& fieldSet)
{
    FeSetToggleGroup(page, instance, selected, fieldSet);
}

void TFeConvert::SetFieldFlag1(int page, int instance, std::uint32_t ref, bool value)
{
    FeSetFieldFlag1(page, instance, ref, value);
}

bool TFeConvert::SelectModule(int rootId, QChar letter) { return SelectRootAndModule(rootId, letter); }
