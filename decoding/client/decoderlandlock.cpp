// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decoderlandlock.h"

#include "decodernamespaces.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Rights newer than the system's headers, by the numbers the kernel gives
// them.
constexpr unsigned long long AccessFsTruncate = 1ULL << 14;
constexpr unsigned long long AccessFsIoctlDev = 1ULL << 15;

constexpr unsigned long long ReadFile = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr unsigned long long ReadDir = LANDLOCK_ACCESS_FS_READ_DIR;
constexpr unsigned long long Execute = LANDLOCK_ACCESS_FS_EXECUTE;

// Every right of the version, so that each is refused unless a rule gives it.
unsigned long long rightsOf(int abi)
{
    unsigned long long rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1; // version 1: execute ... make a link
    if (abi >= 2)
        rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rights |= AccessFsTruncate;
    if (abi >= 5)
        rights |= AccessFsIoctlDev;
    return rights;
}

} // namespace

int DecoderLandlock::abiVersion()
{
    const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version > 0 ? int(version) : 0;
}

DecoderLandlock::DecoderLandlock()
{
    const int abi = abiVersion();
    if (abi == 0)
        return;
    m_handled = rightsOf(abi);
    for (const char *path : decoderViewPaths())
        m_paths.emplace_back(path);
}

bool DecoderLandlock::restrict(int programFd) const
{
    if (!possible())
        return false;
    landlock_ruleset_attr ruleset{};
    ruleset.handled_access_fs = m_handled;
    const int rules = int(::syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0));
    if (rules < 0)
        return false;
    const auto allow = [&](int fd, unsigned long long access) {
        landlock_path_beneath_attr beneath{};
        beneath.allowed_access = access & m_handled;
        beneath.parent_fd = fd;
        return ::syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
    };
    // The decoder itself, run through its descriptor; the loader and the
    // libraries lie under the view's folders.
    bool made = allow(programFd, ReadFile | Execute);
    for (const QByteArray &path : m_paths) {
        const int fd = ::open(path.constData(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            continue; // not on this system, and not in the view either
        struct stat status
        {
        };
        const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
        // Programs and libraries run from the system's folders only.
        const bool programs = path.startsWith("/usr") || path.startsWith("/lib");
        made = made && allow(fd, folder ? ReadFile | ReadDir | (programs ? Execute : 0) : ReadFile);
        ::close(fd);
    }
    made =
        made && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    ::close(rules);
    return made;
}
