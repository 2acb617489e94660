/*
 * Packs an event name and its arguments into one binary message and has the engine execute it as
 * the inject-event command. The two shorter calls only build an argument list and pass it on, so
 * the name travels as the first parameter and a text as the second. The caller gets back what
 * Execute returns.
 */
#include "Engines/DuzoModelManager/DuzoEvents.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoCore/DuzoProtocol.h"

namespace {

void AddArgument(TBinParamList& params, const QVariant& argument)
{
    // The exact stored type decides, with no widening or narrowing: a 64-bit or an unsigned 32-bit
    // number ends in the default branch.
    switch (argument.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar: params.Add().SetAsInteger(argument.toInt()); return;
    case QMetaType::Float:
    case QMetaType::Double: params.Add().SetAsDouble(argument.toDouble()); return;
    case QMetaType::QString: params.Add().SetAsString(argument.toString()); return;
    case QMetaType::Bool: params.Add().SetAsBoolean(argument.toBool()); return;
    default: throw EDuzoException(QStringLiteral("Invalid type in TDuzoEvents.InjectEventWithParams"));
    }
}

} // namespace

bool TDuzoEvents::InjectEvent(const IDuzoAddress* address, const QString& name)
{
    return InjectEventWithParams(address, {name});
}

bool TDuzoEvents::InjectEventWithParam(const IDuzoAddress* address, const QString& name, const QString& text)
{
    return InjectEventWithParams(address, {name, text});
}

bool TDuzoEvents::InjectEventWithParams(const IDuzoAddress* address, const QVariantList& arguments)
{
    if (!address)
        return false;
    TBinMsgArgObj message;
    message.SetPath(&address->GetBinPath());
    for (const QVariant& argument : arguments)
        AddArgument(message.Params(), argument);
    return GetDuzoInterface().Execute(vn::duzo::cmdInjectEvent, message);
}
