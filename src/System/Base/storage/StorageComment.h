#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class IMetaDataUtils;
class QIODevice;

namespace vn::storage {

// The comment of an end-of-central-directory record that ends exactly at the end of the archive,
// searched backwards in a window that doubles up to the largest possible record. Answers
// StorageStatus::NoEndRecord when none is found, NotContainer for an empty comment, Ok with the
// comment filled and, when recordAt is given, where the record begins. Raises EInOutError when the
// archive cannot be read.
quint8 FindEndRecordComment(QIODevice& archive, QByteArray& comment, qint64* recordAt = nullptr);

} // namespace vn::storage

// Sets the "Description" of a document file's metadata and changes nothing else in the file: only
// the archive comment that holds the metadata is written anew, through a file beside it and a
// rename, so the file is either the old one or the new one. The hooks (may be null) check the
// metadata as before a save replaces the file (password, check-out). False when the file already
// holds that description: nothing is written. Raises with the reason, in the form of
// vn::FileFailureText, when the file is missing, read-only, open in another program, no
// document, or the text cannot be stored there; the file is then as it was.
bool ChangeStorageDescription(const QString& fileName, const QString& description, IMetaDataUtils* hooks);
