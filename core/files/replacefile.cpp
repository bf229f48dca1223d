// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "replacefile.h"

#include "descriptorwriter.h"
#include "filedescriptor.h"
#include "outputpath.h"
#include "regularfile.h"
#include "temporaryfile.h"
#include "writetesthooks.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError errorOf(int errorNumber)
{
    return fileErrorFromErrno(errorNumber, FileError::WriteFailed);
}

// How long an in-place write waits for another program's lock on the
// file, and how often it asks.
constexpr std::chrono::milliseconds LockWait{3000};
constexpr std::chrono::milliseconds LockRetry{50};

// The mode bits, not the caller's rights: a file nobody may write stays
// read-only also for a user who could override that. A file that could be
// written but for its file system is told as that.
FileError readOnlyError(int folder, const QByteArray &leaf, const struct stat &info)
{
    if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return FileError::ReadOnly;
    if (::faccessat(folder, leaf.constData(), W_OK, 0) != 0)
        return errno == EROFS ? FileError::ReadOnlyFileSystem : FileError::ReadOnly;
    return FileError::None;
}

mode_t modeOfNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Runs `write` into the descriptor and brings every byte to the disk.
FileError writeAll(int fd, const std::function<bool(QIODevice &)> &write)
{
    DescriptorWriter out(fd);
    const bool written = write(out);
    if (!out.finish())
        return out.failure();
    if (!written)
        return FileError::WriteFailed;
    if (::fsync(fd) != 0 && errno != EINVAL)
        return errorOf(errno);
    return FileError::None;
}

// Blocks for `length` bytes from the file's start, holes included, before
// a byte is overwritten. The length stays; where the file system cannot
// reserve without writing (the C library then writes a zero into every
// block that reads as zero), a failure cuts the file back to its length.
FileError reserveRoom(int fd, qint64 length, off_t oldLength)
{
    if (length == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(length)) == 0)
        return FileError::None;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errorOf(errno);
    if (const int why = ::posix_fallocate(fd, 0, off_t(length)); why != 0) {
        if (::ftruncate(fd, oldLength) != 0) {}
        return errorOf(why);
    }
    return FileError::None;
}

thread_local LockWaiter lockWaiter;

int sleepBetweenTries(const std::function<int()> &tryLock, std::chrono::milliseconds retry,
                      std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int answer = tryLock();
    while (answer == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
        const timespec pause{0, std::chrono::nanoseconds(retry).count()};
        ::nanosleep(&pause, nullptr);
        answer = tryLock();
    }
    return answer;
}

// Another writer of this file finishes first, but any reader may take a
// lock and keep it: past the deadline the write gives up and says why.
FileError lockForWriting(int fd)
{
    const auto tryLock = [fd] {
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            if (errno != EINTR)
                return errno;
        return 0;
    };
    const int answer =
        lockWaiter ? lockWaiter(tryLock, LockRetry, LockWait) : sleepBetweenTries(tryLock, LockRetry, LockWait);
    if (answer == 0)
        return FileError::None;
    return answer == EWOULDBLOCK ? FileError::Locked : errorOf(answer);
}

// The new bytes first, whole, then over the old ones: a picture that cannot
// be made, or a disk without room for it, leaves the file untouched.
FileError writeInPlace(int folder, const QByteArray &leaf, const std::function<bool(QIODevice &)> &write)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !write(buffer))
            return FileError::WriteFailed;
    }
    // In the folder the walk checked; a link put there since is not followed.
    FileDescriptor fd(::openat(folder, leaf.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!fd.isOpen())
        return errorOf(errno);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return FileError::NotRegularFile;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags != -1)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    // Another writer of this file finishes first; its length is then the one to keep.
    if (const FileError error = lockForWriting(fd.get()); error != FileError::None)
        return error;
    if (::fstat(fd.get(), &info) != 0)
        return errorOf(errno);
    if (const FileError error = reserveRoom(fd.get(), bytes.size(), info.st_size); error != FileError::None)
        return error;
    DescriptorWriter out(fd.get());
    if (out.write(bytes) != bytes.size() || !out.finish())
        return out.failure() != FileError::None ? out.failure() : FileError::WriteFailed;
    if (::ftruncate(fd.get(), off_t(bytes.size())) != 0 || ::fsync(fd.get()) != 0)
        return errorOf(errno);
    // The lock goes with the descriptor.
    const int closed = fd.close();
    return closed == 0 ? FileError::None : errorOf(closed);
}

FileResult replace(const QString &fileName, const std::function<bool(QIODevice &)> &write, bool inPlace)
{
    if (const FileError error = fileNameError(fileName); error != FileError::None)
        return {error};
    const OutputPath output = resolveOutputPath(QFile::encodeName(fileName));
    if (output.error != FileError::None)
        return {output.error, QFile::decodeName(output.refusedLink)};
    if (WriteTestHooks::afterWalk)
        WriteTestHooks::afterWalk();
    // From here on only the folder's descriptor and the name in it.
    const int folder = output.folder.get();
    const QByteArray &leaf = output.leaf;
    const struct stat &info = output.info;
    // Only regular files are replaced: a folder, a FIFO or a device such as
    // /dev/null would be swapped for a regular file by the final rename.
    if (output.exists && !S_ISREG(info.st_mode))
        return {FileError::NotRegularFile};
    if (output.exists)
        if (const FileError error = readOnlyError(folder, leaf, info); error != FileError::None)
            return {error};
    if (output.exists && inPlace)
        return {writeInPlace(folder, leaf, write)};

    TemporaryFile temporary(folder);
    if (const int why = temporary.openError(); why != 0) {
        if (output.exists && (why == EACCES || why == EPERM))
            return {writeInPlace(folder, leaf, write)};
        return {why == ENOENT ? FileError::NoFolder : errorOf(why)};
    }
    const int fd = temporary.descriptor().get();
    // The new file takes the old one's permissions and, where the caller
    // may give it, its owner; a new name gets what the umask allows.
    if (output.exists) {
        ::fchmod(fd, info.st_mode & 07777);
        // Only root may give a file away; anyone else keeps it as their own.
        const bool givenAway = info.st_uid != ::geteuid() || info.st_gid != ::getegid();
        if (givenAway && ::fchown(fd, info.st_uid, info.st_gid) != 0) {}
    } else {
        ::fchmod(fd, modeOfNewFile());
    }
    if (const FileError error = writeAll(fd, write); error != FileError::None)
        return {error};
    if (const int why = temporary.giveName(); why != 0)
        return {errorOf(why)};
    if (const int why = temporary.descriptor().close(); why != 0)
        return {errorOf(why)};
    if (const int why = temporary.moveOver(leaf); why != 0)
        return {errorOf(why)};
    return {};
}

} // namespace

FileResult replaceFile(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    return replace(fileName, write, false);
}

FileResult writeFileInPlace(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    return replace(fileName, write, true);
}

LockWaiter setLockWaiter(LockWaiter waiter)
{
    return std::exchange(lockWaiter, std::move(waiter));
}
