// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decodernamespaces.h"

#include <algorithm>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The new root is built on an empty file system mounted over this folder,
// in the new mount namespace only; the caller's /tmp is not touched.
constexpr char Root[] = "/tmp";

// All the decoder reads: its libraries and Qt's plugins (/usr, and the
// library folders where they are not links into it), the library cache,
// the fonts, their configuration and its links, the font caches, and its
// own process's files (the sanitizers read their memory maps there), and
// whether the system gives huge pages (the C library looks before it puts
// the heap in them). Of /proc only the decoder's own folder: a fresh mount
// of its PID namespace's /proc would hide the other processes too, but
// shows the whole system's files (/proc/sys, the memory and load of all),
// and where no PID namespace can be made there is no such mount to make.
const char *const Shown[] = {"/usr",
                             "/lib",
                             "/lib64",
                             "/lib32",
                             "/libx32",
                             "/etc/ld.so.cache",
                             "/etc/fonts",
                             "/etc/alternatives",
                             "/var/cache/fontconfig",
                             "/proc/self",
                             "/sys/kernel/mm/transparent_hugepage"};

unsigned long mountFlagsOf(const QByteArray &path)
{
    struct statvfs status
    {
    };
    if (::statvfs(path.constData(), &status) != 0)
        return 0;
    const std::pair<unsigned long, unsigned long> flags[] = {
        {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    unsigned long kept = 0;
    for (const auto &[statFlag, mountFlag] : flags)
        if (status.f_flag & statFlag)
            kept |= mountFlag;
    return kept;
}

bool writeText(const QByteArray &path, const QByteArray &text)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray();
}

} // namespace

DecoderNamespaces::DecoderNamespaces()
{
    struct stat root
    {
    };
    m_possible = ::lstat(Root, &root) == 0 && S_ISDIR(root.st_mode);
    if (!m_possible)
        return;
    // The decoder keeps its own user and group ids, the only ones an
    // unprivileged process may map. Root maps itself, to make the view,
    // and the unprivileged id the decoder then takes.
    const auto same = [](unsigned id) { return QByteArray::number(id) + ' ' + QByteArray::number(id) + " 1\n"; };
    m_userMap = same(::geteuid());
    m_groupMap = same(::getegid());
    if (::geteuid() == 0) {
        m_userMap += same(UnprivilegedId);
        m_groupMap += same(UnprivilegedId);
        m_denyGroups = false;
    }
    for (const char *path : Shown)
        plan(path);
}

void DecoderNamespaces::planFolders(const QByteArray &path)
{
    if (path.isEmpty())
        return;
    const QByteArray target = Root + path;
    const bool planned = std::any_of(m_steps.begin(), m_steps.end(), [&](const Step &step) {
        return step.kind == Step::Folder && step.target == target;
    });
    if (planned)
        return;
    planFolders(parentOf(path));
    m_steps.push_back({Step::Folder, target, {}, 0});
}

void DecoderNamespaces::plan(const QByteArray &path)
{
    struct stat status
    {
    };
    // /proc/self is a link to the process's own folder, which is the
    // child's only once it is bound there.
    if (path == "/proc/self") {
        planFolders(path);
        m_steps.push_back({Step::Bind, Root + path, path, mountFlagsOf(path)});
        return;
    }
    if (::lstat(path.constData(), &status) != 0)
        return;
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target)
            return;
        planFolders(parentOf(path));
        m_steps.push_back({Step::Link, Root + path, QByteArray(target, length), 0});
    } else if (S_ISDIR(status.st_mode)) {
        planFolders(path);
        m_steps.push_back({Step::Bind, Root + path, path, mountFlagsOf(path)});
    } else if (S_ISREG(status.st_mode)) {
        planFolders(parentOf(path));
        m_steps.push_back({Step::EmptyFile, Root + path, {}, 0});
        m_steps.push_back({Step::Bind, Root + path, path, mountFlagsOf(path)});
    }
}

std::span<const char *const> decoderViewPaths()
{
    return Shown;
}

bool DecoderNamespaces::mapIds(pid_t child) const
{
    const QByteArray folder = "/proc/" + QByteArray::number(child) + '/';
    // Needed before an unprivileged group map, and absent on kernels that
    // do without; root keeps setgroups, to drop its own groups.
    if (m_denyGroups)
        writeText(folder + "setgroups", "deny");
    return writeText(folder + "uid_map", m_userMap) && writeText(folder + "gid_map", m_groupMap);
}

bool dropRoot()
{
    if (::geteuid() != 0)
        return true;
    // Raw calls: the C library's would ask the caller's other threads, of
    // which this copy has none, to change theirs too.
    const gid_t id = UnprivilegedId;
    return ::syscall(SYS_setgroups, 0, nullptr) == 0 && ::syscall(SYS_setresgid, id, id, id) == 0
        && ::syscall(SYS_setresuid, id, id, id) == 0;
}

bool DecoderNamespaces::enter() const
{
    if (!m_possible)
        return false;
    // Nothing mounted from here on reaches the caller's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", Root, "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0)
        return false;
    for (const Step &step : m_steps) {
        const char *target = step.target.constData();
        switch (step.kind) {
        case Step::Folder:
            if (::mkdir(target, 0755) != 0)
                return false;
            break;
        case Step::EmptyFile: {
            const int fd = ::open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
            break;
        }
        case Step::Link:
            if (::symlink(step.source.constData(), target) != 0)
                return false;
            break;
        case Step::Bind:
            if (::mount(step.source.constData(), target, nullptr, MS_BIND | MS_REC, nullptr) != 0
                || ::mount(nullptr, target, nullptr,
                           MS_BIND | MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | step.keptFlags, nullptr)
                    != 0)
                return false;
            break;
        }
    }
    // The new root in place of the old, which is then let go of entirely.
    if (::chdir(Root) != 0 || ::syscall(SYS_pivot_root, ".", ".") != 0 || ::umount2(".", MNT_DETACH) != 0
        || ::chdir("/") != 0)
        return false;
    return ::mount(nullptr, "/", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}
