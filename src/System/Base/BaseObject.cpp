#include "System/Base/BaseObject.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

QString TObject::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

QString ClassNameOf(const std::type_info& type)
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
