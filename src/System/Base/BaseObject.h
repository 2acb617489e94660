#pragma once

#include "platform/Exception.h"

#include <QString>
#include <typeinfo>

// A class name without namespaces ("TIntegerObject", "EDcEngineException"), as error texts show it.
QString ClassNameOf(const std::type_info& type);

// Root of the objects that the program's owning lists hold and free, and that are passed where
// "some object" is expected (list items, notification arguments, tree-node data). Lists that own
// their items delete them through this class, so every such item needs the virtual destructor.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    // The dynamic class name without namespaces ("TIntegerObject"), as error texts show it.
    QString ClassName() const;
};

// Errors of list operations (bad index, overflow, refused duplicates).
VN_DECLARE_EXCEPTION(EListError, Exception);
