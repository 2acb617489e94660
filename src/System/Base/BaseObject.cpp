#include "System/Base/BaseObject.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

QString TObject::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

namespace {

QString DemangledClassName(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    // Without namespaces: "vn::TFoo" and "(anonymous namespace)::TFoo" both give "TFoo".
    const qsizetype templateStart = name.indexOf(u'<');
    const qsizetype qualifierEnd = name.left(templateStart < 0 ? name.size() : templateStart)
                                       .lastIndexOf(QStringLiteral("::"));
    return qualifierEnd < 0 ? name : name.mid(qualifierEnd + 2);
}

} // namespace

QString ClassNameOf(const std::type_info& type)
{
    // Demangling allocates and parses on every call, and a model's save names the class of every
    // node it writes: each thread keeps the names it worked out.
    thread_local std::unordered_map<std::type_index, QString> known;
    const auto [at, added] = known.try_emplace(std::type_index(type));
    if (added)
        at->second = DemangledClassName(type);
    return at->second;
}
