#pragma once

#include "clientregister/TkTrulvek.h"

#include <memory>

namespace vn::localrpc {
class Endpoint;
}

// The client-register server over a local link. Objects are created by a call of interface
// "TkSrv020" whose operation is the creator class ("CoTkTrulvek023", "CoNatural_Person", ...) and
// whose result is the new object's handle; a call on an object names the object's interface and
// passes its handle first. Record objects travel as handles (0 for none). A failed call raises.
std::unique_ptr<ITkTrulvekServer> MakeTkTrulvekLinkServer(std::shared_ptr<vn::localrpc::Endpoint> link);

// The server named by the setting "RoderuZodurido"/"ClientRegisterServerName"; none when no name
// is set or no server of this user answers.
std::unique_ptr<ITkTrulvekServer> OpenTkTrulvekServer();
