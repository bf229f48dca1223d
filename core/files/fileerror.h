// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// Why a file could not be read or written, as the system reported it, so
// that callers need not look at the file again to guess.
enum class FileError {
    None,
    InvalidName, // empty, or a wildcard name that stands for many files
    NoSuchFile,
    NoFolder,       // the folder of the name does not exist
    NotRegularFile, // a folder, FIFO, device or socket
    PermissionDenied,
    ReadOnly,           // the file takes no writes (its mode bits, or a running program's file)
    ReadOnlyFileSystem, // the file system holding it takes no writes
    SymlinkLoop,
    UntrustedLink, // another user's symbolic link in a shared folder (see outputpath.h)
    NoSpace,       // the disk or the user's quota is full
    Locked,        // another program held a lock on it for longer than a writer waits
    ReadFailed,
    WriteFailed,
    NotValid, // read whole, but not what the reader understands
};

// The outcome of reading or writing a file: true when it worked, else why not.
struct [[nodiscard]] FileResult
{
    FileResult(FileError why = FileError::None, QString link = {}) // NOLINT: {error} reads as the error
        : error(why)
        , refusedLink(std::move(link))
    {
    }

    FileError error = FileError::None;
    QString refusedLink; // with UntrustedLink: the link that was not followed

    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }
};

// The error an errno value stands for; `otherwise` for those without one of their own.
FileError fileErrorFromErrno(int errorNumber, FileError otherwise);

// A few words for a message line, such as "no such file".
QString fileErrorText(FileError error);
// The same, naming the link an UntrustedLink refused.
QString fileErrorText(const FileResult &result);
