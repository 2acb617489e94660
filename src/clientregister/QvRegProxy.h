#pragma once

#include "clientregister/QvRegIntf.h"

#include <memory>

class TSoapTransport;

// The company-register service over SOAP (RPC/encoded, one action per operation name). Nothing in
// the program calls it yet; it carries the interface's calls for whoever does.
std::shared_ptr<IQvReg> CreateQvRegProxy(const QString& address, std::shared_ptr<TSoapTransport> transport = nullptr);
