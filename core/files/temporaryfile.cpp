// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "temporaryfile.h"

#include "writetesthooks.h"

#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array EndingSignals{SIGTERM, SIGINT, SIGHUP};

// The names to remove, read by the signal handler without a lock: a slot's
// name is written before it is marked used.
struct Slot
{
    std::atomic<bool> used{false};
    int folder = AT_FDCWD;
    char name[PATH_MAX]{};
};
std::array<Slot, 16> removals;

std::mutex handlersLock;
int guardsAlive = 0;
std::array<bool, EndingSignals.size()> installed{};

extern "C" void removeAndEnd(int signalNumber)
{
    // Only async-signal-safe calls from here on.
    for (Slot &slot : removals)
        if (slot.used.load(std::memory_order_acquire))
            ::unlinkat(slot.folder, slot.name, 0);
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &fallback, nullptr);
    // Blocked while this handler runs: delivered, and ending the process,
    // as soon as it returns.
    ::raise(signalNumber);
}

void installHandlers()
{
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        struct sigaction current
        {
        };
        if (::sigaction(EndingSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction ours
        {
        };
        ours.sa_handler = removeAndEnd;
        sigfillset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        installed[i] = ::sigaction(EndingSignals[i], &ours, nullptr) == 0;
    }
}

void removeHandlers()
{
    for (std::size_t i = 0; i < EndingSignals.size(); ++i) {
        if (!installed[i])
            continue;
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        ::sigaction(EndingSignals[i], &fallback, nullptr);
        installed[i] = false;
    }
}

QByteArray hiddenName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = ".orvane-";
    for (int i = 0; i < 8; ++i)
        name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return name;
}

// An unnamed file is linked through /proc; without it (some sandboxes) a
// written file could not be given a name, so none is made unnamed.
bool canLinkUnnamedFiles()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

} // namespace

RemovedOnSignal::RemovedOnSignal(int folder, const QByteArray &name)
{
    if (name.size() >= PATH_MAX)
        return;
    const std::lock_guard lock(handlersLock);
    for (std::size_t i = 0; i < removals.size(); ++i) {
        Slot &slot = removals[i];
        if (slot.used.load(std::memory_order_relaxed))
            continue;
        slot.folder = folder;
        std::memcpy(slot.name, name.constData(), size_t(name.size()) + 1);
        slot.used.store(true, std::memory_order_release);
        m_slot = int(i);
        break;
    }
    if (m_slot >= 0 && guardsAlive++ == 0)
        installHandlers();
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (m_slot < 0)
        return;
    const std::lock_guard lock(handlersLock);
    removals[std::size_t(m_slot)].used.store(false, std::memory_order_release);
    if (--guardsAlive == 0)
        removeHandlers();
}

bool WriteTestHooks::noUnnamedFiles = false;

TemporaryFile::TemporaryFile(int folder)
    : m_folder(::fcntl(folder, F_DUPFD_CLOEXEC, 0))
{
    if (!m_folder.isOpen()) {
        m_openError = errno;
        return;
    }
    if (canLinkUnnamedFiles()) {
        if (WriteTestHooks::noUnnamedFiles)
            errno = EOPNOTSUPP;
        else
            m_fd = FileDescriptor(::openat(m_folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (m_fd.isOpen())
            return;
        // Other errors say what a named file would meet too; old kernels
        // answer EISDIR or EINVAL for a flag they do not know.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_openError = errno;
            return;
        }
    }
    m_openError = makeNamed();
}

// A hidden name of its own from the start, as mkstemp makes one, but in the folder held open.
int TemporaryFile::makeNamed()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = hiddenName();
        // Guarded before it exists, so no moment is left unguarded.
        auto guard = std::make_unique<RemovedOnSignal>(m_folder.get(), name);
        m_fd = FileDescriptor(
            ::openat(m_folder.get(), name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (m_fd.isOpen()) {
            m_name = name;
            m_guard = std::move(guard);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

TemporaryFile::~TemporaryFile()
{
    if (!m_name.isEmpty())
        ::unlinkat(m_folder.get(), m_name.constData(), 0);
}

int TemporaryFile::giveName()
{
    if (!m_name.isEmpty())
        return 0;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = hiddenName();
        // Guarded before it exists, so no moment is left unguarded.
        auto guard = std::make_unique<RemovedOnSignal>(m_folder.get(), name);
        if (::linkat(AT_FDCWD, self.constData(), m_folder.get(), name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_name = name;
            m_guard = std::move(guard);
            return 0;
        }
        const int why = errno;
        if (why != EEXIST)
            return why;
    }
    return EEXIST;
}

int TemporaryFile::moveOver(const QByteArray &target)
{
    if (const int why = giveName(); why != 0)
        return why;
    if (::renameat(m_folder.get(), m_name.constData(), m_folder.get(), target.constData()) != 0)
        return errno;
    m_name.clear();
    m_guard.reset();
    return 0;
}
