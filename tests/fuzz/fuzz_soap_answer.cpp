// A SOAP answer of one of the program's Altinn services. The first byte picks the service and the
// operation, the rest is the answer. What was read is written with the program's SOAP writer, as
// the parameter of an operation that takes and gives the same type, and read back: both readings
// must hold the same value.
#include "FuzzSupport.h"

#include "altinn/AltinnServices.h"
#include "platform/Exception.h"
#include "platform/soap/SoapClient.h"

#include <QDateTime>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "soap_answer";

QString Dump(const TSoapValue& value, int depth = 0)
{
    const QString indent(depth * 2, u' ');
    QString text = indent + QStringLiteral("%1 nil=%2 text=%3 number=%4 real=%5 date=%6 bytes=%7\n")
                                .arg(int(value.kind))
                                .arg(value.nil)
                                .arg(value.text)
                                .arg(value.number)
                                .arg(value.real, 0, 'g', 9)
                                .arg(value.date.toString(Qt::ISODateWithMs), QString::fromLatin1(value.bytes.toHex()));
    if (const TRemotable* object = value.ObjectOrLent()) {
        const TSoapType& type = object->Type();
        for (int i = 0; i < int(type.members.size()); ++i) {
            if (!object->PresentAt(i))
                continue;
            text += indent + type.members[size_t(i)].name + QStringLiteral(":\n");
            text += Dump(object->ValueAt(i), depth + 1);
        }
    }
    for (const TSoapValue& item : value.items)
        text += Dump(item, depth + 1);
    return text;
}

std::shared_ptr<const TSoapContract> Contract(int index)
{
    switch (index % 6) {
    case 0: return SystemAuthenticationContract();
    case 1: return WorkflowContract();
    case 2: return IntermediaryInboundContract();
    case 3: return ReceiptContract();
    case 4: return PrefillContract();
    default: return SupportContract();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    if (size < 1)
        return 0;
    const std::shared_ptr<const TSoapContract> service = Contract(data[0] & 0x0F);
    const int operation = (data[0] >> 4) % int(service->operations.size());
    const TSoapOperation& op = service->operations[size_t(operation)];
    // The same service with one operation more, which takes the answer's type as its parameter.
    auto echoing = std::make_shared<TSoapContract>(*service);
    echoing->operations.push_back(SoapOperation(QStringLiteral("Echo"),
                                                {SoapParam(QStringLiteral("value"), op.resultKind, op.resultTypeName)},
                                                op.resultKind, op.resultTypeName));
    echoing->Link();
    const int echo = int(echoing->operations.size()) - 1;
    const TSoapProxy proxy(echoing, std::make_shared<TSoapTransport>());

    TSoapValue first;
    try {
        first = proxy.ReadAnswer(operation, QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    } catch (const Exception&) {
        return 0;
    }
    if (op.resultKind == TSoapKind::None)
        return 0;
    std::vector<TSoapValue> arguments;
    const QString dumped = Dump(first);
    arguments.push_back(std::move(first));
    const QByteArray written = proxy.Envelope(echo, arguments);
    TSoapValue second;
    try {
        second = proxy.ReadAnswer(echo, written);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the written value does not read: ") + e.Message(), QString::fromUtf8(written));
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written value reads otherwise"), dumped, Dump(second));
    return 0;
}
