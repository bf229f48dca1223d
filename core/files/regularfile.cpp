// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "regularfile.h"

#include "filedescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

// Rejects unusable names first, then opens the file and judges the descriptor itself, which passes
// to the caller's QFile only when everything succeeded.
FileError fileNameError(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (fileName.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return FileError::InvalidName;
    return FileError::None;
}

FileResult openRegularFileForReading(QFile &file, const QString &fileName)
{
    if (const FileError error = fileNameError(fileName); error != FileError::None)
        return {error};
    const QByteArray path = QFile::encodeName(fileName);
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return {fileErrorFromErrno(errno, FileError::ReadFailed)};
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {FileError::NotRegularFile};
    // O_NONBLOCK was needed for the opening alone; the QFile gets a descriptor with ordinary
    // blocking reads.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags != -1)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    // AutoCloseHandle makes the QFile the owner, so fd must let go, but only after this succeeds.
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {FileError::ReadFailed};
    fd.release(); // the file closes it now
    return {};
}
