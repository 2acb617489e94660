/*
 * Copies view options field by field; Clone goes through Assign, and copies share the pointed-to
 * QueryOverview.
 */
#include "Engines/DuzoModelManager/DuzoViewOptions.h"

void TDuzoViewOptions::Assign(const TDuzoViewOptions& source)
{
    if (&source != this)
        *this = source;
}

std::unique_ptr<TDuzoViewOptions> TDuzoViewOptions::Clone() const
{
    auto copy = std::make_unique<TDuzoViewOptions>();
    copy->Assign(*this);
    return copy;
}
