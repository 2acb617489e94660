/*
 * Lets the group document use note tables it does not build itself: an installed factory makes
 * them, and the root keeps them as a child document.
 */
#include "group/NoteTableHooks.h"

#include "group/VnRoot.h"

namespace {
TNoteTableFactory& NoteTableFactory()
{
    // Created at the first call, so a factory can be installed even during static initialisation.
    static TNoteTableFactory factory;
    return factory;
}
} // namespace

TNoteTableFactory SetNoteTableFactory(TNoteTableFactory factory)
{
    TNoteTableFactory old = std::move(NoteTableFactory());
    NoteTableFactory() = std::move(factory);
    return old;
}

bool HasNoteTableFactory()
{
    return bool(NoteTableFactory());
}

IVnNoteTable* FindNoteTable(const TVnRoot& root)
{
    return dynamic_cast<IVnNoteTable*>(root.FindDocOfType(kNoteTableDocType));
}

IVnNoteTable* GetNoteTable(TVnRoot& root)
{
    if (IVnNoteTable* table = FindNoteTable(root))
        return table;
    if (!NoteTableFactory())
        return nullptr;
    TProtoEngine* engine = NoteTableFactory()(root);
    if (!engine)
        return nullptr;
    // As a child of the root, the engine is found by its document type on the next call, so no
    // second one is made.
    root.AddChild(engine);
    return dynamic_cast<IVnNoteTable*>(engine);
}
