// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "fileerror.h"

#include <cerrno>

// Maps errno values to FileError reasons, and those reasons to words for a message line. The
// caller passes its own fallback, so one table serves both directions: openRegularFileForReading
// gives ReadFailed, the writing code WriteFailed. The text for a whole FileResult falls back on
// the text for its bare error unless there is a refused link to name.
FileError fileErrorFromErrno(int errorNumber, FileError otherwise)
{
    switch (errorNumber) {
    // Zero names no failure, but the caller asks because something failed, so it gets its fallback
    // and not None.
    case 0:
        return otherwise;
    case ENOENT:
        return FileError::NoSuchFile;
    case ENOTDIR:
        return FileError::NoFolder;
    // ENXIO is also what a FIFO without a reader gives when opened for writing with O_NONBLOCK, as
    // writeInPlace does.
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return FileError::NotRegularFile;
    case EACCES:
    case EPERM:
        return FileError::PermissionDenied;
    case EROFS:
        return FileError::ReadOnlyFileSystem;
    case ETXTBSY:
        return FileError::ReadOnly;
    case ELOOP:
        return FileError::SymlinkLoop;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::NoSpace;
    case ENAMETOOLONG:
        return FileError::InvalidName;
    default:
        return otherwise;
    }
}

QString fileErrorText(FileError error)
{
    switch (error) {
    case FileError::None:
        return QStringLiteral("no error");
    case FileError::InvalidName:
        return QStringLiteral("not a usable file name");
    case FileError::NoSuchFile:
        return QStringLiteral("no such file");
    case FileError::NoFolder:
        return QStringLiteral("its folder does not exist");
    case FileError::NotRegularFile:
        return QStringLiteral("not a regular file");
    case FileError::PermissionDenied:
        return QStringLiteral("permission denied");
    case FileError::ReadOnly:
        return QStringLiteral("the file is read-only");
    case FileError::ReadOnlyFileSystem:
        return QStringLiteral("the file system is read-only");
    case FileError::SymlinkLoop:
        return QStringLiteral("too many levels of symbolic links");
    case FileError::UntrustedLink:
        return QStringLiteral("a symbolic link another user made in a shared folder, not followed");
    case FileError::NoSpace:
        return QStringLiteral("no space left on the disk");
    case FileError::Locked:
        return QStringLiteral("another program holds the file");
    case FileError::ReadFailed:
        return QStringLiteral("the file could not be read");
    case FileError::WriteFailed:
        return QStringLiteral("the file could not be written");
    case FileError::NotValid:
        return QStringLiteral("not a file of the expected kind");
    }
    // The switch has no default, so a compiler can warn about an enumerator without words; a value
    // outside the enum ends here with an empty string.
    return {};
}

QString fileErrorText(const FileResult &result)
{
    // An UntrustedLink that carries no name gets the general sentence, not one with empty quotes.
    if (result.error != FileError::UntrustedLink || result.refusedLink.isEmpty())
        return fileErrorText(result.error);
    // One message line: control characters in the name as escapes.
    QString shown;
    // A newline (10) becomes \x0a: base 16, padded to two digits with a zero.
    for (const QChar c : result.refusedLink)
        shown += c.unicode() < 0x20 || c.unicode() == 0x7f
            ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
            : QString(c);
    return QStringLiteral("the symbolic link '%1' was made by another user in a shared folder, not followed")
        .arg(shown);
}
