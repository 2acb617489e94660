#pragma once

#include "clientregister/BureauFacades.h"

#include <QVariant>
#include <functional>
#include <memory>

namespace vn::localrpc {
class Endpoint;
}

// The facades reach the bureau server over a local link, one link per server object. A call
// names the interface and the operation's position in it ("IBureauBasicFacade", "9"); the
// arguments go in order, out arguments come back in the answer's argument list. A failed answer
// raises EOleException with the server's text.

inline const QString kBureauBasicInterface = QStringLiteral("IBureauBasicFacade");
inline const QString kBureauOperationInterface = QStringLiteral("IBureauOperationFacade");
inline const QString kBureauOperationStatusInterface = QStringLiteral("IBureauOperationStatusFacade");

// Opens a new link to a new server object; raises when there is none.
using BureauLinkOpener = std::function<std::unique_ptr<vn::localrpc::Endpoint>()>;

// A factory whose facades talk over the links `open` gives.
std::shared_ptr<IBureauFacadeFactory> MakeBureauLinkFacadeFactory(BureauLinkOpener open);
// The bureau server's local name from the settings ("RoderuZodurido"/"BureauServerName"); empty
// when none is set up.
QString BureauServerSocketName();

// How the objects travel: a map with "Kind" and "Fields"; "none" is an empty value.
QVariant BureauObjectToWire(const TBureauObject& object);
TBureauObject BureauObjectFromWire(const QVariant& value);
// The elements of the kind asked for; elements of another kind are skipped.
std::vector<TBureauObject> BureauListFromWire(const QVariant& value, const QString& kind);
QVariant BureauListToWire(const std::vector<TBureauObject>& objects);
TBureauObject BureauPersonSummaryObject(const TBureauPersonSummary& summary);
