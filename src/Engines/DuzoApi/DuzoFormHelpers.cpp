// Value helpers on engine addresses, and the form operations of the deferred stack.
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"

using namespace vn::duzo;

// Uses the overload without an address, so deferred operations learn only whether the creation
// succeeded.
bool TDuzoFormOperations::CreateFormInstance(const QString& package, int root, const QString& formId, int instance)
{
    return TDuzoForms::CreateFormInstance(package, root, formId, instance);
}

bool TDuzoFormOperations::DeleteFormInstance(const QString& package, int root, const QString& formId, int instance)
{
    return TDuzoForms::DeleteFormInstance(package, root, formId, instance);
}

bool TDuzoFormOperations::FormExists(const QString& package, int root, const QString& formId, int instance)
{
    return TDuzoForms::FormExists(package, root, formId, instance);
}

int TDuzoFormOperations::GetFirstInstanceNo(const QString& package, int root, const QString& formId)
{
    return TDuzoForms::GetFirstInstanceNo(package, root, formId);
}

int TDuzoFormOperations::GetLastInstanceNo(const QString& package, int root, const QString& formId)
{
    return TDuzoForms::GetLastInstanceNo(package, root, formId);
}

// The new number comes before the old one; both are plain ints, so the compiler does not notice
// swapped arguments.
bool TDuzoFormOperations::ChangeInstanceNo(const QString& package, int root, const QString& formId, int newNo,
                                           int oldNo)
{
    return TDuzoForms::ChangeInstanceNo(package, root, formId, newNo, oldNo);
}

// Builds the new address by exchanging the last two words of the text path: of six words the first
// four stay, and for field 7 "F7" and the attribute follow. On failure newAddress is null,
// whatever it held before.
bool MakeFieldAttributeAddress(const IDuzoAddress* address, int fieldNo, IDuzoAddressPtr& newAddress,
                               const QString& attribute)
{
    newAddress = nullptr;
    if (!address)
        return false;
    QStringList words = address->GetBinPath().GetAsText().split(u' ', Qt::SkipEmptyParts);
    // At least one word must remain in front of the two that are replaced.
    if (words.size() <= 2)
        return false;
    words.resize(words.size() - 2);
    words << QStringLiteral("F%1").arg(fieldNo) << attribute;
    auto path = std::make_unique<TBinPathObj>();
    if (!path->SetFromText(words.join(u' ')))
        return false;
    newAddress = NewDuzoAddressFromBinPath(*path, true);
    return true;
}

namespace {

// The engine answers in the same message, so callers add parameters before this call and read the
// reply from the message afterwards.
bool Send(int command, const IDuzoAddress& address, TBinMsgArgObj& message)
{
    message.SetPath(&address.GetBinPath());
    return GetDuzoInterface().Execute(command, message);
}

// For commands whose reply is not needed; a null address gives false without reaching the session.
bool Send(int command, const IDuzoAddress* address)
{
    TBinMsgArgObj message;
    return address && Send(command, *address, message);
}

} // namespace

bool EndlessAddRow(IDuzoAddress* address)
{
    TBinMsgArgObj message;
    if (!address || !Send(cmdEndlessAddRow, *address, message))
        return false;
    // The reply's path carries the number of the added row. Only Row is taken over, and after a
    // failed command the address stays as it was.
    address->GetBinPath().Row = message.Path().Row;
    return true;
}

bool EndlessCommand307(const IDuzoAddress* address)
{
    return Send(cmdAddressOperation, address);
}

bool EndlessDeleteRow(const IDuzoAddress* address)
{
    return Send(cmdEndlessDeleteRow, address);
}

bool EndlessCommand309(const IDuzoAddress* address)
{
    return Send(cmdEndlessInsertRow, address);
}

bool IsTrueAt(const IDuzoAddress* address)
{
    return address && IsDuzoTrue(*address);
}

double GetDoubleAt(const IDuzoAddress* address)
{
    TBinMsgArgObj message;
    // A failed read and an empty reply also give 0, so the caller cannot tell them from a stored
    // zero.
    if (!address || !Send(cmdGetData, *address, message) || message.Params().Count() == 0)
        return 0;
    return message.Params().Item(0).GetAsDouble();
}

QString GetTextAt(const IDuzoAddress* address)
{
    TBinMsgArgObj message;
    // This return comes before the type check, so a failed read gives an empty text even for a
    // field type that would otherwise raise.
    if (!address || !Send(cmdGetData, *address, message) || message.Params().Count() == 0)
        return QString();
    const int fieldType = GetDuzoInterface().GetFieldType(address->GetBinPath());
    const TBinParamObj& value = message.Params().Item(0);
    if (fieldType == ftString)
        return value.Value.Text;
    // Both types hold their text enclosed, so the enclosure is taken off here and put back by
    // SetTextAt.
    if (fieldType == ftDate || fieldType == ftSsn)
        return DecodeEncoded(value.Value.Text);
    throw EDuzoGetDataException(QStringLiteral("GetXField called with adress to type %s"), DuzoFieldTypeName(fieldType));
}

bool SetBooleanAt(const IDuzoAddress* address, bool value)
{
    return address && SetDuzoBoolean(*address, value);
}

bool SetDoubleAt(const IDuzoAddress* address, double value)
{
    return address && SetDuzoFloat(*address, value);
}

bool SetTextAt(const IDuzoAddress* address, const QString& text)
{
    if (!address)
        return false;
    // The field's type, not the text, decides how the value is stored.
    const int fieldType = GetDuzoInterface().GetFieldType(address->GetBinPath());
    switch (fieldType) {
    case ftString:
        return SetDuzoString(*address, text);
    case ftDate:
    case ftSsn:
        // Tested before enclosing, since an empty text would otherwise be sent as an enclosed
        // empty value instead of Nothing.
        if (text.isEmpty())
            return SetDuzoNothing(*address);
        {
            TBinMsgArgObj message;
            TBinParamObj& param = message.Params().Add();
            param.Meta.Kind = akType;
            // The parameter carries the field's own type, which lets Date and Ssn share this
            // branch.
            param.Meta.Type().FieldType = quint8(fieldType);
            param.SetAsEncoded(EncloseEncoded(text));
            return Send(cmdSetData, *address, message);
        }
    // The text is passed on unchanged, even when empty; the caller supplies the encoded form.
    case ftEncoded:
        return SetDuzoEncodedDate(*address, text);
    default:
        // Raised before any data command is sent, so the field keeps its value.
        throw EDuzoSetDataException(QStringLiteral("SetXField called with adress to type %s"), DuzoFieldTypeName(fieldType));
    }
}
