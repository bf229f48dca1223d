// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decodersandbox.h"

#include <seccomp.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool dropCapabilities()
{
    // The bounding set needs CAP_SETPCAP to shrink; without it there is
    // nothing in it that matters, since no program can be run any more.
    for (int capability = 0; capability < 64; ++capability)
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2]{};
    if (::syscall(SYS_capset, &header, none) != 0)
        return false;
    __user_cap_data_struct now[2]{};
    if (::syscall(SYS_capget, &header, now) != 0)
        return false;
    for (const __user_cap_data_struct &set : now)
        if (set.effective || set.permitted || set.inheritable)
            return false;
    return true;
}

// What decoding needs, found by tracing the decoder over every kind of
// picture (bitmaps, Qt's plugins, drawings with text, metafiles), with and
// without the sanitizers. A call missing here fails with EPERM rather than
// ending the decoder, so a reader that wants more refuses the picture.
constexpr int Allowed[] = {
    // memory
    SCMP_SYS(brk), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise),
    SCMP_SYS(mincore), SCMP_SYS(membarrier), SCMP_SYS(get_mempolicy),
    // reading what the view shows, and the descriptors it holds
    SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(preadv), SCMP_SYS(preadv2), SCMP_SYS(lseek),
    SCMP_SYS(fstat), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(newfstatat), SCMP_SYS(statx), SCMP_SYS(statfs),
    SCMP_SYS(fstatfs), SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(faccessat2), SCMP_SYS(readlink),
    SCMP_SYS(readlinkat), SCMP_SYS(getdents64), SCMP_SYS(getcwd), SCMP_SYS(fadvise64), SCMP_SYS(close),
    SCMP_SYS(close_range), SCMP_SYS(dup), SCMP_SYS(dup2), SCMP_SYS(dup3),
    // the answer and the error text, on the pipes it was given; wake-ups
    // between its own threads
    SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(pipe), SCMP_SYS(pipe2), SCMP_SYS(eventfd), SCMP_SYS(eventfd2),
    SCMP_SYS(poll), SCMP_SYS(ppoll), SCMP_SYS(select), SCMP_SYS(pselect6), SCMP_SYS(epoll_create),
    SCMP_SYS(epoll_create1), SCMP_SYS(epoll_ctl), SCMP_SYS(epoll_wait), SCMP_SYS(epoll_pwait),
    // threads and time
    SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(get_robust_list), SCMP_SYS(rseq), SCMP_SYS(set_tid_address),
    SCMP_SYS(arch_prctl), SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity), SCMP_SYS(sched_getparam),
    SCMP_SYS(sched_getscheduler), SCMP_SYS(sched_get_priority_max), SCMP_SYS(sched_get_priority_min), SCMP_SYS(getcpu),
    SCMP_SYS(nanosleep), SCMP_SYS(clock_nanosleep), SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday), SCMP_SYS(time),
    // about itself
    SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(getppid), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid),
    SCMP_SYS(getegid), SCMP_SYS(getresuid), SCMP_SYS(getresgid), SCMP_SYS(getgroups), SCMP_SYS(getpgrp),
    SCMP_SYS(getrlimit), SCMP_SYS(getrusage), SCMP_SYS(uname), SCMP_SYS(sysinfo), SCMP_SYS(getrandom), SCMP_SYS(umask),
    // its own signals
    SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigpending),
    SCMP_SYS(rt_sigsuspend), SCMP_SYS(rt_sigtimedwait), SCMP_SYS(sigaltstack), SCMP_SYS(pause),
    SCMP_SYS(restart_syscall), SCMP_SYS(exit), SCMP_SYS(exit_group)};

// Descriptors are opened for reading only: nothing is created, truncated
// or written through a name.
constexpr scmp_datum_t WritingFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY);
// Arguments are ints; what lies above them in the register is no part of them.
constexpr scmp_datum_t IntBits = 0xFFFF'FFFF;

// The descriptor commands decoding uses (traced as above: only F_SETFD),
// and their plain neighbours. Never a descriptor's owner, signal, lease or
// notification, which make the kernel signal another process, nor a lock,
// which could hold up a writer of a system file.
constexpr int DescriptorCommands[] = {F_GETFD, F_SETFD, F_GETFL, F_DUPFD, F_DUPFD_CLOEXEC};

// Naming its threads (Qt, the sanitizers) and reading about itself; never
// its parent-death signal, dumpability, tracer or anything it sets.
constexpr int ProcessOptions[] = {PR_SET_NAME,         PR_GET_NAME,    PR_GET_DUMPABLE,
                                  PR_GET_NO_NEW_PRIVS, PR_GET_SECCOMP, PR_CAPBSET_READ};

void allowDescriptorCommands(scmp_filter_ctx filter)
{
    for (const int call : {SCMP_SYS(fcntl), SCMP_SYS(fcntl64)}) {
        for (const int command : DescriptorCommands)
            ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1,
                               SCMP_A1(SCMP_CMP_MASKED_EQ, IntBits, scmp_datum_t(command)));
        // Its status flags, but never O_ASYNC: a signal on each read.
        ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 2, SCMP_A1(SCMP_CMP_MASKED_EQ, IntBits, F_SETFL),
                           SCMP_A2(SCMP_CMP_MASKED_EQ, O_ASYNC, 0));
    }
    for (const int option : ProcessOptions)
        ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1,
                           SCMP_A0(SCMP_CMP_MASKED_EQ, IntBits, scmp_datum_t(option)));
}

bool installFilter()
{
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return false;
    // Threads started before this one (the sanitizers' own) get it too.
    // No new privileges was set on its own before, and is not left to the
    // library, so that the step stands for itself.
    if (::seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) != 0
        || ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_NNP, 0) != 0) {
        ::seccomp_release(filter);
        return false;
    }
    // Each rule only lets more through, so a rule this machine cannot
    // have (a call its architecture lacks) leaves the filter stricter.
    for (const int call : Allowed)
        ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0);
    allowDescriptorCommands(filter);
    const auto self = scmp_datum_t(::getpid());
    ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, WritingFlags, 0));
    ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, WritingFlags, 0));
    // Signals to itself only: raise() and abort() take tgkill.
    ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, IntBits, self));
    ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, IntBits, self));
    // Threads, never processes. clone3's flags lie in memory the filter
    // cannot see: it says the call does not exist, and the C library falls
    // back to clone.
    ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                       SCMP_A0(SCMP_CMP_MASKED_EQ, scmp_datum_t(CLONE_THREAD), scmp_datum_t(CLONE_THREAD)));
    ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0);
    // Limits may be read, not set.
    ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 1, SCMP_A2(SCMP_CMP_EQ, 0));
    // No terminal: a descriptor of one could push keys into it.
    ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOTTY), SCMP_SYS(ioctl), 0);
    const bool loaded = ::seccomp_load(filter) == 0;
    ::seccomp_release(filter);
    return loaded;
}

} // namespace

bool confineDecoder(const char **failedStep)
{
    if (!dropCapabilities()) {
        *failedStep = "dropping capabilities";
        return false;
    }
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        *failedStep = "no new privileges";
        return false;
    }
    if (!installFilter()) {
        *failedStep = "the system-call filter";
        return false;
    }
    return true;
}
