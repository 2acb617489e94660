/*
 * Maps class types to creators in a small list searched from the front, and turns a type into a
 * readable name for error messages. A class must be registered before CreateModelManager is called
 * for it, and a second registration raises rather than replacing the first.
 */
#include "System/Base/modelview/ZolModelManagerFactory.h"

#include "platform/Exception.h"

#include <cstdlib>
#include <cxxabi.h>

QString ZOLClassName(const std::type_index& cls)
{
    int status = 0;
    char* name = abi::__cxa_demangle(cls.name(), nullptr, nullptr, &status);
    // When demangling fails, the raw type name is used, so a message still names the class in some
    // form.
    const QString result = QString::fromLatin1(status == 0 && name ? name : cls.name());
    // The demangler allocates its result with malloc, so the caller frees it; free accepts the
    // null left by a failure.
    std::free(name);
    // Without namespaces, as TObject::ClassName gives it.
    const qsizetype qualifierEnd = result.lastIndexOf(QStringLiteral("::"));
    // For "vn::TItem" the separator is found at 2, and the text from 4 on is "TItem".
    return qualifierEnd < 0 ? result : result.mid(qualifierEnd + 2);
}

int TZOLModelManagerFactory::IndexOf(TZOLModelManagerClass cls) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].cls == cls)
            return int(i);
    }
    return -1;
}

void TZOLModelManagerFactory::RegisterModelManager(TZOLModelManagerClass cls,
                                                   std::shared_ptr<IZOLModelManagerCreator> creator)
{
    if (IndexOf(cls) >= 0)
        throw Exception(
            QStringLiteral("Class %1 already registred in TZOLModelManagerFactory.RegisterModelManager")
                .arg(ZOLClassName(cls)));
    m_items.push_back({cls, std::move(creator)});
}

void TZOLModelManagerFactory::UnregisterModelManager(TZOLModelManagerClass cls)
{
    const int index = IndexOf(cls);
    if (index >= 0)
        m_items.erase(m_items.begin() + index);
}

std::shared_ptr<IZOLModelManager> TZOLModelManagerFactory::CreateModelManager(TZOLModelManagerClass cls)
{
    const int index = IndexOf(cls);
    if (index < 0)
        throw Exception(
            QStringLiteral("Class %1 not registred in TZOLModelManagerFactory").arg(ZOLClassName(cls)));
    // The registry keeps no reference to the new manager; the caller owns what the creator
    // returns.
    return m_items[size_t(index)].creator->CreateModelManager();
}

TZOLModelManagerFactory& GetZOLModelManagerFactory()
{
    static TZOLModelManagerFactory factory;
    return factory;
}
