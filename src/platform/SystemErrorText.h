#pragma once

#include <QString>

class QFileDevice;

namespace vn {

// Why a file operation failed, from the system's error number, in the program's language and in
// small letters to follow a colon ("ingen tilgang"): the reasons a user can act on in words of
// their own, any other as the system gives it, with its number.
QString SystemErrorText(int error);

// Why an operation on File failed, as SystemErrorText says it where Qt's error tells the reason (a
// missing file, no access, no room); otherwise Qt's own text of the system's reason.
QString FileErrorText(const QFileDevice& file);

// What was done to a file when it failed, for the text that says so.
enum class FileAction
{
    Open,
    Create,
    Read,
    Write,
    Replace,
    Delete,
    CreateFolderIn,
};

// The text of a failed file operation: what failed, on which file or folder, and why
// ("Kan ikke lagre filen «/a/b.vtr»: disken er full"); without a reason it ends after the name.
QString FileFailureText(FileAction action, const QString& path, const QString& reason = QString());

} // namespace vn
