#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class TProtoEngine;
class TVnRoot;
struct TUnpackFailure;
struct TZipStoredEntry;

// Document type of the group's yearbook notes (the sum notes under the statement rows).
constexpr std::uint8_t kDocTypeYearbookNotes = 29;

// What the group file needs of the yearbook-note engine, which the notes library makes: the
// bytes of its entry.
class IVnYearbookNotes
{
public:
    virtual ~IVnYearbookNotes() = default;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    // Makes ready on the caller's thread what SaveToStream reads; SaveToStream then only reads the
    // notes, and may run on another thread while the rest of the group is written.
    virtual void PrepareSave() = 0;
    virtual void SaveToStream(QIODevice& stream) = 0;
};

// The notes library installs the factory at start-up; the engine it makes is a TProtoEngine of
// type 29 that also implements IVnYearbookNotes.
using TYearbookNotesFactory = std::function<TProtoEngine*(TVnRoot& root)>;
TYearbookNotesFactory SetYearbookNotesFactory(TYearbookNotesFactory factory);

// The root's engine, or nullptr when none was made.
TProtoEngine* FindYearbookNotesDoc(const TVnRoot& root);
// Made and added on first use; nullptr while no factory is installed or the notes are refused.
TProtoEngine* GetYearbookNotesDoc(TVnRoot& root);
// The group's stored notes could not be read when it opened: the group is open without them and
// a save writes the stored bytes back unchanged.
bool YearbookNotesRefused(const TVnRoot& root);

// The entry "VnNotesArchiveEntry": without an installed factory (or for an empty entry) the read
// bytes are kept and written back unchanged; so are notes that cannot be read, which message
// 10763 reports while the rest of the group opens.
// The save writes no more than the open takes (NotesEntryBound): past it the save is refused
// with message 6171 before the file is replaced. Notes whose entry could not be unpacked at all
// (damaged, or larger than the bound) are kept as the file stored them: message 6172 (damaged) or
// 6174 (too large) says so when the group opens, and every save writes them back as they stand
// (StoredYearbookNotes). Where not even that could be read, message 6175 says at the open that a
// save loses them; the user's save asks first (ConfirmDroppingUnreadNotes), and any other save is
// refused with message 6173 rather than write the group without them.
void ReadYearbookNotesEntry(TVnRoot& root, QIODevice& stream, const QString& entryType);
void WriteYearbookNotesEntry(TVnRoot& root, QIODevice& stream, const QString& entryType);
// The same in two steps: what to write is decided on the caller's thread (raising what the save
// raises there), and the writer returned reads only the notes, so it may run on another thread.
// Notes kept as stored have no bytes to write here: ask StoredYearbookNotes first.
std::function<void(QIODevice& stream)> YearbookNotesEntryWriter(TVnRoot& root, const QString& entryType);
// The entry could not be unpacked; `failure` says why and holds it as stored.
void RefuseUnpackedYearbookNotes(TVnRoot& root, const QString& entryType, const TUnpackFailure& failure);
// The notes' entry as the file stored it, for a save to write as it stands; null unless the
// notes were refused so.
std::shared_ptr<const TZipStoredEntry> StoredYearbookNotes(const TVnRoot& root, const QString& entryType);

// Before the user's save: true when the save may go on. Notes that could not be read even as stored
// would be lost by it, so message 6176 asks first; Yes lets this and later saves go without them.
bool ConfirmDroppingUnreadNotes(TVnRoot& root);

// The most bytes of notes XML the group's open reads into memory and its save writes, 320 MB.
// Tests set a smaller bound to reach it with small groups; the previous bound is returned.
qint64 NotesEntryBound();
qint64 SetNotesEntryBound(qint64 bound);
