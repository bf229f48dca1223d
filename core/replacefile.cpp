// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "replacefile.h"

#include "descriptorwriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Links followed before a name counts as a loop, as the kernel counts them.
constexpr int MaxLinkDepth = 40;

FileError errorOf(int errorNumber)
{
    return fileErrorFromErrno(errorNumber, FileError::WriteFailed);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file a name finally stands for, every symbolic link followed. A link
// that names no file is not written through, as cp refuses it: it could
// make a file anywhere the link's maker chose.
FileError followLinks(QByteArray &path)
{
    for (int depth = 0; depth <= MaxLinkDepth; ++depth) {
        struct stat info
        {
        };
        if (::lstat(path.constData(), &info) != 0)
            return errno == ENOENT && depth == 0 ? FileError::None : errorOf(errno);
        if (!S_ISLNK(info.st_mode))
            return FileError::None;
        QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 4095) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            return n < 0 ? errorOf(errno) : FileError::WriteFailed;
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return FileError::SymlinkLoop;
}

// The mode bits, not the caller's rights: a file nobody may write stays
// read-only also for a user who could override that.
bool isReadOnly(const QByteArray &path, const struct stat &info)
{
    return !(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || ::access(path.constData(), W_OK) != 0;
}

mode_t modeOfNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Closes a descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now, for the error a close can report (NFS reports a full disk there).
    FileError close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || errno == EINTR ? FileError::None : errorOf(errno);
    }

private:
    int m_fd;
};

// Runs `write` into the descriptor and brings every byte to the disk.
FileError writeAll(Descriptor &fd, const std::function<bool(QIODevice &)> &write)
{
    DescriptorWriter out(fd.get());
    const bool written = write(out);
    if (!out.finish())
        return out.failure();
    if (!written)
        return FileError::WriteFailed;
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        return errorOf(errno);
    return fd.close();
}

// The new bytes first, whole, then over the old ones: a picture that cannot
// be made, or a disk without room for it, leaves the file untouched.
FileError writeInPlace(const QByteArray &path, const std::function<bool(QIODevice &)> &write)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !write(buffer))
            return FileError::WriteFailed;
    }
    Descriptor fd(::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return errorOf(errno);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return FileError::NotRegularFile;
    struct statvfs disk
    {
    };
    if (bytes.size() > info.st_size && ::fstatvfs(fd.get(), &disk) == 0
        && qint64(disk.f_bavail) * qint64(disk.f_frsize) < bytes.size() - info.st_size)
        return FileError::NoSpace;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags != -1)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    DescriptorWriter out(fd.get());
    if (out.write(bytes) != bytes.size() || !out.finish())
        return out.failure() != FileError::None ? out.failure() : FileError::WriteFailed;
    if (::ftruncate(fd.get(), bytes.size()) != 0 || ::fsync(fd.get()) != 0)
        return errorOf(errno);
    return fd.close();
}

FileError replace(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    if (fileName.isEmpty() || isWildcardName(fileName))
        return FileError::InvalidName;
    QByteArray path = QFile::encodeName(fileName);
    if (const FileError error = followLinks(path); error != FileError::None)
        return error;
    struct stat info
    {
    };
    const bool exists = ::stat(path.constData(), &info) == 0;
    if (!exists && errno != ENOENT)
        return errorOf(errno);
    // Only regular files are replaced: a folder, a FIFO or a device such as
    // /dev/null would be swapped for a regular file by the final rename.
    if (exists && !S_ISREG(info.st_mode))
        return FileError::NotRegularFile;
    if (exists && isReadOnly(path, info))
        return FileError::ReadOnly;

    QByteArray temporary = folderOf(path) + "/.orvane-XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        const int why = errno;
        if (exists && (why == EACCES || why == EPERM))
            return writeInPlace(path, write);
        return why == ENOENT ? FileError::NoFolder : errorOf(why);
    }
    // The new file takes the old one's permissions and, where the caller
    // may give it, its owner; a new name gets what the umask allows.
    if (exists) {
        ::fchmod(fd.get(), info.st_mode & 07777);
        // Only root may give a file away; anyone else keeps it as their own.
        const bool givenAway = info.st_uid != ::geteuid() || info.st_gid != ::getegid();
        if (givenAway && ::fchown(fd.get(), info.st_uid, info.st_gid) != 0) {}
    } else {
        ::fchmod(fd.get(), modeOfNewFile());
    }
    FileError error = writeAll(fd, write);
    if (error == FileError::None && ::rename(temporary.constData(), path.constData()) != 0)
        error = errorOf(errno);
    if (error != FileError::None)
        ::unlink(temporary.constData());
    return error;
}

} // namespace

bool isWildcardName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

FileResult replaceFile(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    return {replace(fileName, write)};
}
