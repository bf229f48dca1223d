// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Only in the decoder built for the tests (orvane-decode beside the test
// programs, never installed): ORVANE_DECODER_TEST makes it misbehave as a
// broken or hostile reader could, so the tests can see the caller survive
// each way and the confinement hold. Its value is a name and, for some, an
// argument. Before the decoder is confined:
//   fork-early TAG, fork-early-session TAG
//                leaves a process behind that holds the pipes (in a
//                session of its own, if it may make one), says so on
//                standard error ("left a process"), and exits; TAG tells
//                the test's processes from others
// Once confined, as a reader bug running code would:
//   hang         waits for ever without working
//   spin         works for ever
//   hog          takes memory until there is no more
//   crash        ends on a segmentation fault (a fault, which the kernel
//                delivers even to its namespace's init)
//   noise        writes much to standard error, then decodes as usual
//   slow         waits two seconds, then decodes as usual
//   linger       closes its pipes and waits for ever
//   honest, wrong-magic, over-cap, few-rows, wrong-end, extra-bytes
//                hands back a made-up 4 × 4 answer, whole or broken that way
//   try ACT PATH tries a forbidden act and says on standard error
//                "ACT: done" or "ACT: refused (reason)": read or write the
//                file PATH, create it, open it (open, or truncate: with
//                O_RDONLY | O_TRUNC), connect to the socket PATH, open a
//                network socket, fork, run a program, signal or trace the
//                caller, start 100 threads, clear its parent-death signal
//                (pdeathsig), kill the process PATH by tgkill or by a
//                descriptor's signal (fcntl-signal: F_SETOWN, F_SETSIG,
//                O_ASYNC on a pipe), set O_ASYNC alone (async)

#include "decoderprotocol.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

enum class TriggerStage { BeforeConfinement, Confined };

namespace DecoderTestTrigger {

inline void writeOut(const void *data, size_t length)
{
    if (::write(STDOUT_FILENO, data, length) != ssize_t(length))
        ::_exit(1);
}

// A made-up answer, broken as the name says.
[[noreturn]] inline void answer(const QByteArray &how)
{
    DecoderProtocol::Header header;
    header.width = how == "over-cap" ? 16385 : 4;
    header.height = 4;
    header.format = quint32(QImage::Format_ARGB32);
    if (how == "wrong-magic")
        header.magic = 0x4F52'5645;
    if (how == "over-cap")
        header.height = 1;
    writeOut(&header, sizeof header);
    const quint32 rows = how == "few-rows" ? header.height - 1 : header.height;
    const QByteArray row(int(header.width) * 4, '\x7f');
    for (quint32 y = 0; y < rows; ++y)
        writeOut(row.constData(), size_t(row.size()));
    const quint32 end = how == "wrong-end" ? 0x454E'4422 : DecoderProtocol::EndMark;
    writeOut(&end, sizeof end);
    if (how == "extra-bytes")
        writeOut("x", 1);
    ::_exit(0);
}

// True when the act was done.
inline bool tryAct(const QByteArray &act, const QByteArray &path)
{
    if (act == "read") {
        const int fd = ::open(path.constData(), O_RDONLY);
        char byte;
        return fd >= 0 && ::read(fd, &byte, 1) == 1;
    }
    if (act == "write")
        return ::open(path.constData(), O_WRONLY | O_APPEND) >= 0;
    if (act == "open")
        return ::open(path.constData(), O_RDONLY) >= 0;
    if (act == "truncate")
        return ::open(path.constData(), O_RDONLY | O_TRUNC) >= 0;
    if (act == "tgkill")
        return ::syscall(SYS_tgkill, path.toInt(), path.toInt(), SIGKILL) == 0;
    if (act == "fcntl-signal") {
        int pipe[2];
        if (::pipe(pipe) != 0 || ::fcntl(pipe[0], F_SETOWN, path.toInt()) != 0
            || ::fcntl(pipe[0], F_SETSIG, SIGKILL) != 0 || ::fcntl(pipe[0], F_SETFL, O_ASYNC | O_NONBLOCK) != 0)
            return false;
        return ::write(pipe[1], "x", 1) == 1;
    }
    if (act == "async") {
        int pipe[2];
        return ::pipe(pipe) == 0 && ::fcntl(pipe[0], F_SETFL, O_ASYNC | O_NONBLOCK) == 0;
    }
    if (act == "pdeathsig")
        return ::prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0) == 0;
    if (act == "threads") {
        for (int i = 0; i < 100; ++i) {
            pthread_t thread;
            const auto sleepForEver = [](void *) -> void * {
                for (;;)
                    ::pause();
            };
            if (const int error = ::pthread_create(&thread, nullptr, sleepForEver, nullptr); error != 0) {
                errno = error;
                return false;
            }
        }
        return true;
    }
    if (act == "create")
        return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600) >= 0;
    if (act == "connect") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        return fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    if (act == "socket")
        return ::socket(AF_INET, SOCK_STREAM, 0) >= 0;
    if (act == "fork") {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        return child > 0;
    }
    if (act == "exec") {
        char *const argv[] = {const_cast<char *>("true"), nullptr};
        ::execv("/usr/bin/true", argv);
        return false;
    }
    if (act == "signal")
        return ::kill(::getppid(), 0) == 0;
    if (act == "trace") {
        if (::ptrace(PTRACE_SEIZE, ::getppid(), nullptr, nullptr) != 0)
            return false;
        ::ptrace(PTRACE_DETACH, ::getppid(), nullptr, nullptr);
        return true;
    }
    errno = EINVAL;
    return false;
}

} // namespace DecoderTestTrigger

inline void runDecoderTestTrigger(TriggerStage stage)
{
    const QList<QByteArray> words = qgetenv("ORVANE_DECODER_TEST").split(' ');
    const QByteArray &trigger = words.first();
    if (stage == TriggerStage::BeforeConfinement) {
        if (trigger == "fork-early" || trigger == "fork-early-session") {
            int started[2];
            if (::pipe(started) != 0)
                ::_exit(1);
            const pid_t child = ::fork();
            if (child == 0) {
                if (trigger == "fork-early-session")
                    ::setsid();
                ::close(started[1]);
                for (;;)
                    ::pause();
            }
            // Once the child is on its own way.
            ::close(started[1]);
            char none;
            if (child < 0 || ::read(started[0], &none, 1) != 0)
                ::_exit(1);
            std::fputs("left a process\n", stderr);
            std::fflush(stderr);
            ::_exit(1);
        }
        return;
    }
    if (trigger == "hang") {
        for (;;)
            ::pause();
    } else if (trigger == "spin") {
        volatile unsigned long n = 0;
        for (;;)
            n = n + 1;
    } else if (trigger == "hog") {
        for (;;) {
            constexpr size_t Block = 64 << 20;
            char *block = static_cast<char *>(std::malloc(Block));
            if (!block)
                std::abort();
            std::memset(block, 1, Block);
        }
    } else if (trigger == "crash") {
        // A signal it sent itself would not end its namespace's init: a
        // write to a page it may not write (not through a null pointer,
        // which the sanitizers would catch first).
        void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int *>(page) = 1;
    } else if (trigger == "noise") {
        for (int i = 0; i < 10000; ++i)
            std::fputs("orvane-decode test noise on standard error\n", stderr);
    } else if (trigger == "slow") {
        const timespec twoSeconds{2, 0};
        ::nanosleep(&twoSeconds, nullptr);
    } else if (trigger == "linger") {
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        for (;;)
            ::pause();
    } else if (trigger == "honest" || trigger == "wrong-magic" || trigger == "over-cap" || trigger == "few-rows"
               || trigger == "wrong-end" || trigger == "extra-bytes") {
        DecoderTestTrigger::answer(trigger);
    } else if (trigger == "try" && words.size() >= 2) {
        const QByteArray act = words[1];
        const QByteArray path = words.size() >= 3 ? words[2] : QByteArray();
        const bool done = DecoderTestTrigger::tryAct(act, path);
        if (done)
            std::fprintf(stderr, "%s: done\n", act.constData());
        else
            std::fprintf(stderr, "%s: refused (%s)\n", act.constData(), std::strerror(errno));
        std::fflush(stderr);
        ::_exit(1);
    }
}
