// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "regularfile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens the name as a raw descriptor, checks that descriptor with fstat and hands it to `file`;
// until the handover succeeds, every failure path must close it here.
FileResult openRegularFileForReading(QFile &file, const QString &fileName)
{
    if (fileName.isEmpty())
        return {FileError::InvalidName};
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {fileErrorFromErrno(errno, FileError::ReadFailed)};
    struct stat info
    {
    };
    // A failed fstat also counts as not regular.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {FileError::NotRegularFile};
    }
    // Non-blocking mode was needed only for the open, so reads get a descriptor without it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // From here closing `file` closes the descriptor too.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {FileError::ReadFailed};
    }
    return {};
}
