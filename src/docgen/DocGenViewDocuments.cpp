/*
 * Keeps the installed document access of the structure view in one static pointer, null until set
 * and not owned here.
 */
#include "docgen/DocGenViewDocuments.h"

namespace {

IDocGenViewDocuments*& DocGenViewDocumentsSlot()
{
    static IDocGenViewDocuments* documents = nullptr;
    return documents;
}

} // namespace

void SetDocGenViewDocuments(IDocGenViewDocuments* documents)
{
    DocGenViewDocumentsSlot() = documents;
}

IDocGenViewDocuments* GetDocGenViewDocuments()
{
    return DocGenViewDocumentsSlot();
}
