// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decoderstartfilter.h"

#include <seccomp.h>

#include <cerrno>

#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Builds a seccomp program through libseccomp and keeps its raw instructions in m_program, which
// load() later hands to the kernel; a failed rule or export leaves m_program empty, and load()
// then returns false.
DecoderStartFilter::DecoderStartFilter()
{
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return;
    ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_NNP, 0);
    bool made = ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(setsid), 0) == 0
        && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(setpgid), 0) == 0;
    // The program as the kernel takes it, through a file in memory.
    const int fd = made ? ::memfd_create("decoder-start-filter", MFD_CLOEXEC) : -1;
    if (fd >= 0 && ::seccomp_export_bpf(filter, fd) == 0) {
        const off_t bytes = ::lseek(fd, 0, SEEK_END);
        // A sock_filter is 8 bytes, so 80 bytes make 10 instructions; an empty or ragged size is
        // not taken.
        if (bytes > 0 && bytes % off_t(sizeof(sock_filter)) == 0) {
            m_program.resize(size_t(bytes) / sizeof(sock_filter));
            if (::pread(fd, m_program.data(), size_t(bytes), 0) != bytes)
                m_program.clear();
        }
    }
    if (fd >= 0)
        ::close(fd);
    ::seccomp_release(filter);
}

// The filter binds the calling process at once, so a setpgid or setsid of its own must come before
// this.
bool DecoderStartFilter::load() const
{
    if (m_program.empty())
        return false;
    const sock_fprog program{static_cast<unsigned short>(m_program.size()),
                             const_cast<sock_filter *>(m_program.data())};
    // Without no_new_privs first, the kernel refuses a filter from a process lacking
    // CAP_SYS_ADMIN.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}
