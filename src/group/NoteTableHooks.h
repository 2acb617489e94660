#pragma once

#include <functional>

class QIODevice;
class TConsolidatedDataVantrolNoteXml;
class TProtoEngine;
class TVnRoot;

// Document type of the group's note tables.
constexpr int kNoteTableDocType = 30;

// What the group document needs of its note tables, which the notes library keeps: the group-file
// entry "ConsolidatedNotes" and the group notes the consolidated-data export hands on.
class IVnNoteTable
{
public:
    virtual ~IVnNoteTable() = default;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual void SaveToStream(QIODevice& stream) = 0;
    virtual int NoteCount() const = 0;
    virtual TConsolidatedDataVantrolNoteXml* GetNote(int index) const = 0;
    // The amount unit of the note tables, which follows the group statements' (0 kroner,
    // 1 thousands, 2 millions).
    virtual void SetValueScale(int scale) = 0;
    // Builds the group notes again from the companies' notes.
    virtual void Rebuild() = 0;
};

// Makes the note tables of a root as a child engine of type 30 that also is an IVnNoteTable; the
// notes library installs it at start-up. Returns the factory it replaced.
using TNoteTableFactory = std::function<TProtoEngine*(TVnRoot& root)>;
TNoteTableFactory SetNoteTableFactory(TNoteTableFactory factory);
bool HasNoteTableFactory();

// The root's note tables; nullptr when none was made. Get makes them on first use (nullptr while
// no factory is installed).
IVnNoteTable* FindNoteTable(const TVnRoot& root);
IVnNoteTable* GetNoteTable(TVnRoot& root);
