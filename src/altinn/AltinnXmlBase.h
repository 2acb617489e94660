#pragma once

#include "System/Base/XmlObject.h"

// What the Altinn documents' element classes share: their children looked up by class.
class TAltinnXmlBase : public TXmlObject
{
protected:
    template <class T>
    T* TypedChild(int index) const
    {
        return static_cast<T*>(FindChildOfClass(T::StaticClassInfo(), index));
    }
    template <class T>
    int TypedCount() const
    {
        return CountChildrenOfClass(T::StaticClassInfo());
    }
};
