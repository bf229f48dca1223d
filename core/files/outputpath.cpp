// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "outputpath.h"

#include "writetesthooks.h"

#include <QByteArrayList>

#include <cerrno>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before a name counts as a loop, as the kernel counts them.
constexpr int MaxLinks = 40;

// The folder a path walk has reached, as components without links in them.
class Folder
{
public:
    explicit Folder(bool absolute)
        : m_absolute(absolute)
    {
    }
    void restartAtRoot()
    {
        m_absolute = true;
        m_parts.clear();
    }
    void enter(const QByteArray &part) { m_parts.append(part); }
    // ".." of a folder without links is the folder above it by name.
    void leave()
    {
        if (!m_parts.isEmpty() && m_parts.last() != "..")
            m_parts.removeLast();
        else if (!m_absolute)
            m_parts.append(QByteArrayLiteral(".."));
    }
    QByteArray path() const
    {
        const QByteArray joined = m_parts.join('/');
        if (m_absolute)
            return '/' + joined;
        return joined.isEmpty() ? QByteArrayLiteral(".") : joined;
    }
    QByteArray child(const QByteArray &part) const
    {
        const QByteArray here = path();
        return here.endsWith('/') ? here + part : here + '/' + part;
    }

private:
    bool m_absolute;
    QByteArrayList m_parts;
};

QByteArrayList partsOf(const QByteArray &path)
{
    QByteArrayList parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    return parts;
}

uid_t fileSystemUser()
{
    // An invalid id changes nothing and returns the current one.
    return uid_t(::setfsuid(uid_t(-1)));
}

// The kernel's may_follow_link: a link is followed when its owner is the
// follower, when its folder is not both sticky and world-writable, or when
// the folder's owner made it. The folder is the one the walk holds open.
bool mayFollow(const struct stat &link, int folder)
{
    if (link.st_uid == fileSystemUser())
        return true;
    struct stat info
    {
    };
    if (::fstat(folder, &info) != 0)
        return false;
    if ((info.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return info.st_uid == link.st_uid;
}

FileError errorOf(int errorNumber)
{
    return fileErrorFromErrno(errorNumber, FileError::WriteFailed);
}

FileDescriptor openFolder(const char *name)
{
    return FileDescriptor(::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

std::function<void()> WriteTestHooks::afterWalk;

OutputPath resolveOutputPath(const QByteArray &name)
{
    OutputPath out;
    if (name.isEmpty() || name.endsWith('/')) {
        out.error = FileError::InvalidName; // a folder's name, not a file's
        return out;
    }
    // The descriptor is what the walk has checked; the name only says it.
    Folder folder(name.startsWith('/'));
    FileDescriptor here = openFolder(name.startsWith('/') ? "/" : ".");
    if (!here.isOpen()) {
        out.error = errorOf(errno);
        return out;
    }
    QByteArrayList left = partsOf(name);
    bool lastIsFromALink = false;
    int links = 0;
    while (!left.isEmpty()) {
        const QByteArray part = left.takeFirst();
        const bool last = left.isEmpty();
        if (part == "..") {
            // No link was left on the way here: the folder above by name.
            FileDescriptor above(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!above.isOpen()) {
                out.error = errorOf(errno);
                return out;
            }
            here = std::move(above);
            folder.leave();
            continue;
        }
        // The part itself, a link included: what is judged is what is used.
        FileDescriptor node(::openat(here.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info
        {
        };
        if (!node.isOpen() || ::fstat(node.get(), &info) != 0) {
            const int why = errno;
            if (why == ENOENT && last && !lastIsFromALink) {
                out.folder = std::move(here); // a new file
                out.leaf = part;
                return out;
            }
            // A link that names no file is not written through, as cp
            // refuses it: it could make a file anywhere the link's maker chose.
            if (why != ENOENT)
                out.error = errorOf(why);
            else
                out.error = lastIsFromALink ? FileError::NoSuchFile : FileError::NoFolder;
            return out;
        }
        if (S_ISLNK(info.st_mode)) {
            if (++links > MaxLinks) {
                out.error = FileError::SymlinkLoop;
                return out;
            }
            if (!mayFollow(info, here.get())) {
                out.error = FileError::UntrustedLink;
                out.refusedLink = folder.child(part);
                return out;
            }
            QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 4095) + 1, Qt::Uninitialized);
            const ssize_t n = ::readlinkat(node.get(), "", target.data(), size_t(target.size()));
            if (n <= 0 || n >= target.size()) {
                out.error = n < 0 ? errorOf(errno) : FileError::WriteFailed;
                return out;
            }
            target.truncate(n);
            if (target.startsWith('/')) {
                here = openFolder("/");
                if (!here.isOpen()) {
                    out.error = errorOf(errno);
                    return out;
                }
                folder.restartAtRoot();
            }
            if (last)
                lastIsFromALink = true;
            left = partsOf(target) + left;
            // A link to "/" or "." leaves a folder as the last part.
            if (left.isEmpty()) {
                out.error = FileError::NotRegularFile;
                return out;
            }
            continue;
        }
        if (last) {
            out.folder = std::move(here);
            out.leaf = part;
            out.exists = true;
            out.info = info;
            return out;
        }
        if (!S_ISDIR(info.st_mode)) {
            out.error = FileError::NoFolder;
            return out;
        }
        here = std::move(node);
        folder.enter(part);
    }
    // Only "." and ".." parts: a folder.
    out.error = FileError::NotRegularFile;
    return out;
}
