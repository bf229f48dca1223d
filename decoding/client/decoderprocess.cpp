// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decoderprocess.h"

#include "decoderlandlock.h"
#include "decodernamespaces.h"
#include "decoderprotocol.h"
#include "decoderstartfilter.h"
#include "inputguard.h"
#include "picturefile.h"
#include "picturekinds.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const QString DecoderName = QStringLiteral("orvane-decode");
constexpr qsizetype ErrorOutputKept = 4096;
constexpr int PipeBytes = 1 << 20;
constexpr rlim_t DecoderDescriptors = 64;
constexpr rlim_t DecoderThreads = 64;
// The decoder exits 0 or 1; this is the dynamic loader's, when it cannot
// load the decoder's libraries.
constexpr int DynamicLoaderFailed = 127;

// AddressSanitizer reserves terabytes of address space for its shadow
// memory, so a sanitized decoder is held by its own memory limit instead
// (set in orvane-decode) of the address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSpaceCanBeLimited = false;
#else
constexpr bool AddressSpaceCanBeLimited = true;
#endif
#else
constexpr bool AddressSpaceCanBeLimited = true;
#endif

// Only what decoding needs from the caller's environment: the locale,
// which picks the fonts as in the caller, each variable by its name, and
// for the test build of the decoder its misbehaviour (the installed one has
// none). Its heap goes in huge pages: a fresh process otherwise spends a
// tenth of a large picture's decoding in page faults. No home, display,
// session bus, paths or the caller's own tunables.
std::vector<QByteArray> decoderEnvironment()
{
    static const QByteArray Passed[] = {"LANG",
                                        "LANGUAGE",
                                        "LC_ALL",
                                        "LC_CTYPE",
                                        "LC_NUMERIC",
                                        "LC_TIME",
                                        "LC_COLLATE",
                                        "LC_MONETARY",
                                        "LC_MESSAGES",
                                        "LC_PAPER",
                                        "LC_NAME",
                                        "LC_ADDRESS",
                                        "LC_TELEPHONE",
                                        "LC_MEASUREMENT",
                                        "LC_IDENTIFICATION",
                                        "ORVANE_DECODER_TEST"};
    std::vector<QByteArray> environment;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0 && std::find(std::begin(Passed), std::end(Passed), entry.left(equals)) != std::end(Passed))
            environment.push_back(entry);
    }
    environment.push_back("GLIBC_TUNABLES=glibc.malloc.hugetlb=1");
    return environment;
}

// A picture of megabytes in memory of its own, in huge pages where the
// system gives them, so that filling it costs few page faults.
QImage pictureInHugePages(QSize size, QImage::Format format)
{
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    void *memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return {};
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    struct Mapping
    {
        void *memory;
        size_t bytes;
    };
    const auto unmap = [](void *info) {
        const auto *mapping = static_cast<Mapping *>(info);
        ::munmap(mapping->memory, mapping->bytes);
        delete mapping;
    };
    auto *mapping = new Mapping{memory, bytes};
    QImage picture(static_cast<uchar *>(memory), size.width(), size.height(), size.width() * 4, format, unmap, mapping);
    // A null image never calls its cleanup.
    if (picture.isNull())
        unmap(mapping);
    return picture;
}

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// One run of the decoder: its process (and its process group), the two
// pipes it answers on, and what has come back so far.
class DecoderRun
{
public:
    ~DecoderRun()
    {
        stop();
        closeDescriptor(m_output);
        closeDescriptor(m_errors);
        closeDescriptor(m_exitFd);
    }

    // False when the decoder could not be started; startProblem() then
    // says why, if the child got as far as to say.
    bool start(int pictureFd, int programFd, const QByteArray &program, const DecoderLimits &limits);
    const QString &startProblem() const { return m_startProblem; }
    // Reads what the decoder wrote to the pipe; false once it is at its end.
    bool readOutput();
    bool readErrors();
    // True once the decoder has ended (it is not yet reaped).
    bool checkExited();
    // Both pipes at their end and the process ended: nothing more to wait for.
    bool finished() const { return m_output < 0 && m_errors < 0 && m_exited; }
    int outputFd() const { return m_output; }
    int errorsFd() const { return m_errors; }
    // Readable once the decoder has ended; -1 where the kernel has no
    // process descriptors, and the end is then looked for on a short tick.
    int exitFd() const { return m_exitFd; }
    void killForTime()
    {
        m_overTime = true;
        stop();
        closeDescriptor(m_output);
        closeDescriptor(m_errors);
    }
    DecodedPicture result();

private:
    void stop();
    // An answer that breaks the protocol is no answer; the decoder is not
    // waited for any longer.
    bool failOutput()
    {
        m_broken = true;
        closeDescriptor(m_output);
        if (m_pid > 0)
            ::kill(-m_pid, SIGKILL);
        return false;
    }
    bool takeHeader();

    pid_t m_pid = -1;
    qint64 m_processId = 0;
    int m_status = 0;
    int m_output = -1, m_errors = -1, m_exitFd = -1;
    bool m_exited = false;
    DecoderProtocol::Header m_header;
    qsizetype m_headerBytes = 0;
    QImage m_picture;
    qsizetype m_pixelBytes = 0;
    quint32 m_end = 0;
    qsizetype m_endBytes = 0;
    bool m_broken = false, m_overTime = false;
    QByteArray m_errorOutput;
    QString m_startProblem;
};

// Where the child's start failed, told to the caller on the report pipe.
enum class StartStep : int { Descriptors = 1, Limits, View, Landlock, Ids, Filter, Run };

QString startStepName(int step)
{
    switch (StartStep(step)) {
    case StartStep::Descriptors:
        return QStringLiteral("handing over its descriptors");
    case StartStep::Limits:
        return QStringLiteral("setting its limits");
    case StartStep::View:
        return QStringLiteral("making its view of the file system");
    case StartStep::Landlock:
        return QStringLiteral("confining its reads with Landlock");
    case StartStep::Ids:
        return QStringLiteral("giving up root");
    case StartStep::Filter:
        return QStringLiteral("its start filter");
    case StartStep::Run:
        break;
    }
    return QStringLiteral("running it");
}

// All the child needs, made before the fork: after it, in a process with
// threads, only async-signal-safe calls are allowed.
struct ChildPlan
{
    int pictureFd, programFd, output, errors, report, go, parentFd;
    pid_t parent;
    char *const *argv;
    char *const *envp;
    rlimit memory, cpu, noCore, noFileBytes, descriptors, threads;
    const DecoderNamespaces *namespaces;
    const DecoderLandlock *landlock;
    const DecoderStartFilter *filter;
};

// Tells the caller which step failed and why, then ends.
[[noreturn]] void failStart(int report, StartStep step)
{
    const int failure[2] = {int(step), errno};
    [[maybe_unused]] const ssize_t written = ::write(report, failure, sizeof failure);
    ::_exit(127);
}

// The child, from the fork to the decoder: system calls only. In its
// namespaces (`inNamespaces`) it is its PID namespace's init.
[[noreturn]] void runChild(const ChildPlan &plan, bool inNamespaces)
{
    // Dies with its caller, from before it waits for it on.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    char go = 0;
    if (::read(plan.go, &go, 1) != 1)
        ::_exit(127);
    // The caller may have ended before the death signal was set: its
    // parent is then another (outside namespaces), or its process
    // descriptor says it ended (within them, where the parent is not seen).
    if (!inNamespaces && ::getppid() != plan.parent)
        ::_exit(127);
    if (inNamespaces && plan.parentFd >= 0) {
        pollfd parent{plan.parentFd, POLLIN, 0};
        if (::poll(&parent, 1, 0) != 0)
            ::_exit(127);
    }
    // A group of its own, which the caller ends as a whole.
    ::setpgid(0, 0);
    // Its descriptors to their places: first out of the way of each other.
    int report = ::fcntl(plan.report, F_DUPFD_CLOEXEC, 10);
    if (report < 0)
        ::_exit(127);
    const int picture = ::fcntl(plan.pictureFd, F_DUPFD_CLOEXEC, 10);
    const int output = ::fcntl(plan.output, F_DUPFD_CLOEXEC, 10);
    const int errors = ::fcntl(plan.errors, F_DUPFD_CLOEXEC, 10);
    const int program = ::fcntl(plan.programFd, F_DUPFD_CLOEXEC, 10);
    if (picture < 0 || output < 0 || errors < 0 || program < 0 || ::dup2(picture, STDIN_FILENO) < 0
        || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(errors, STDERR_FILENO) < 0 || ::dup3(program, 3, O_CLOEXEC) < 0
        || ::dup3(report, 4, O_CLOEXEC) < 0)
        failStart(report, StartStep::Descriptors);
    report = 4;
    ::close_range(5, ~0U, 0);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (::setrlimit(RLIMIT_AS, &plan.memory) != 0 || ::setrlimit(RLIMIT_CPU, &plan.cpu) != 0
        || ::setrlimit(RLIMIT_CORE, &plan.noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &plan.noFileBytes) != 0
        || ::setrlimit(RLIMIT_NOFILE, &plan.descriptors) != 0)
        failStart(report, StartStep::Limits);
    if (inNamespaces ? !plan.namespaces->enter() : ::chdir("/") != 0)
        failStart(report, StartStep::View);
    if (plan.landlock && !plan.landlock->restrict(3))
        failStart(report, StartStep::Landlock);
    if (!dropRoot())
        failStart(report, StartStep::Ids);
    // Counted in its own user namespace, where it is alone and no longer
    // root: its threads. Outside one every process of the user counts, so
    // there only the filter keeps it from starting processes.
    if (inNamespaces && ::setrlimit(RLIMIT_NPROC, &plan.threads) != 0)
        failStart(report, StartStep::Limits);
    if (!plan.filter->load())
        failStart(report, StartStep::Filter);
    // Run through the descriptor: its name may be out of the new view.
    ::syscall(SYS_execveat, 3, "", plan.argv, plan.envp, AT_EMPTY_PATH);
    failStart(report, StartStep::Run);
}

// Said once a run of the program, on its standard error, where the decoder
// was to have its namespaces and the kernel made none.
void sayOnceWithoutNamespaces(bool landlock)
{
    static std::atomic_flag said;
    if (said.test_and_set())
        return;
    std::fputs(landlock
                   ? "orvane: this system gives the picture decoder no namespaces of its own: it sees the caller's "
                     "file system and processes, its reads confined by Landlock to the system's libraries "
                     "and fonts\n"
                   : "orvane: this system gives the picture decoder neither namespaces of its own nor "
                     "Landlock: it can read every file you can (it can still write, send or start nothing)\n",
               stderr);
}

bool DecoderRun::start(int pictureFd, int programFd, const QByteArray &program, const DecoderLimits &limits)
{
    int output[2], errors[2], report[2], go[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return false;
    const auto closeBoth = [](int(&pipe)[2]) {
        closeDescriptor(pipe[0]);
        closeDescriptor(pipe[1]);
    };
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        closeBoth(output);
        return false;
    }
    if (::pipe2(report, O_CLOEXEC) != 0) {
        closeBoth(output);
        closeBoth(errors);
        return false;
    }
    if (::pipe2(go, O_CLOEXEC) != 0) {
        closeBoth(output);
        closeBoth(errors);
        closeBoth(report);
        return false;
    }
    char *const argv[] = {const_cast<char *>(program.constData()), nullptr};
    std::vector<QByteArray> environment = decoderEnvironment();
    std::vector<char *> envp;
    for (QByteArray &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const rlim_t addressSpace = AddressSpaceCanBeLimited ? rlim_t(limits.addressSpaceBytes) : RLIM_INFINITY;
    const std::optional<DecoderNamespaces> namespaces =
        limits.namespaces ? std::optional<DecoderNamespaces>(std::in_place) : std::nullopt;
    const std::optional<DecoderLandlock> landlock =
        limits.landlock ? std::optional<DecoderLandlock>(std::in_place) : std::nullopt;
    // Made once: the same program for every decoder.
    static const DecoderStartFilter filter;
    const int parentFd = namespaces ? int(::syscall(SYS_pidfd_open, ::getpid(), 0)) : -1;
    const ChildPlan plan{pictureFd,
                         programFd,
                         output[1],
                         errors[1],
                         report[1],
                         go[0],
                         parentFd,
                         ::getpid(),
                         argv,
                         envp.data(),
                         {addressSpace, addressSpace},
                         // The soft limit sends SIGXCPU (which its namespace's init
                         // does not take), the hard one a second later SIGKILL.
                         {rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1},
                         {0, 0},
                         // It writes no file at all, and needs few descriptors: its
                         // three, the libraries and fonts it opens, its threads'
                         // wake-ups.
                         {0, 0},
                         {DecoderDescriptors, DecoderDescriptors},
                         {DecoderThreads, DecoderThreads},
                         namespaces ? &*namespaces : nullptr,
                         landlock && landlock->possible() ? &*landlock : nullptr,
                         &filter};

    pid_t pid = -1;
    if (namespaces && namespaces->possible()) {
        // A clone, not a fork: the namespaces are made with the child, which
        // alone is in them. Like fork, it goes on in a copy of this stack.
        pid = pid_t(::syscall(SYS_clone, SIGCHLD | DecoderNamespaces::CloneFlags, nullptr, nullptr, nullptr, 0));
        if (pid == 0)
            runChild(plan, true);
        if (pid > 0 && !namespaces->mapIds(pid)) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
            pid = -1;
        }
    }
    const bool inNamespaces = pid > 0;
    if (namespaces && !inNamespaces)
        sayOnceWithoutNamespaces(plan.landlock != nullptr);
    if (pid < 0) {
        pid = ::fork();
        if (pid == 0)
            runChild(plan, false);
    }
    closeDescriptor(output[1]);
    closeDescriptor(errors[1]);
    closeDescriptor(report[1]);
    closeDescriptor(go[0]);
    if (parentFd >= 0)
        ::close(parentFd);
    if (pid < 0) {
        closeBoth(output);
        closeBoth(errors);
        closeBoth(report);
        closeBoth(go);
        return false;
    }
    // Also from this side, so that the group is there before it is ended.
    ::setpgid(pid, pid);
    m_pid = pid;
    m_processId = pid;
    m_output = output[0];
    m_errors = errors[0];
    // The child goes on once its ids are mapped; its report pipe closes
    // when it runs the decoder, or brings the step that failed.
    [[maybe_unused]] const ssize_t sent = ::write(go[1], "g", 1);
    closeDescriptor(go[1]);
    int failure[2] = {0, 0};
    qsizetype got = 0;
    for (;;) {
        pollfd reported{report[0], POLLIN, 0};
        const int ready = ::poll(&reported, 1, limits.wallMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // its time is up: the wait ends it
        const ssize_t read = ::read(report[0], reinterpret_cast<char *>(failure) + got, sizeof failure - size_t(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += read;
        if (got == qsizetype(sizeof failure))
            break;
    }
    closeDescriptor(report[0]);
    if (got == qsizetype(sizeof failure) && inNamespaces && StartStep(failure[0]) == StartStep::View) {
        // Namespaces made, but no view in them (a container that refuses
        // the mounts): started again without them, as where none are made.
        stop();
        closeDescriptor(m_output);
        closeDescriptor(m_errors);
        m_exited = false;
        sayOnceWithoutNamespaces(plan.landlock != nullptr);
        DecoderLimits without = limits;
        without.namespaces = false;
        return start(pictureFd, programFd, program, without);
    }
    if (got == qsizetype(sizeof failure)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(failure[1]));
        m_startProblem = StartStep(failure[0]) == StartStep::Run
            ? QStringLiteral("the picture decoder cannot be run: %1: %2").arg(QFile::decodeName(program), reason)
            : QStringLiteral("the picture decoder cannot be confined: %1: %2").arg(startStepName(failure[0]), reason);
        stop();
        return false;
    }
    m_exitFd = int(::syscall(SYS_pidfd_open, pid, 0));
    // A picture is megabytes: a larger pipe saves most of the turns
    // between the two processes. Where the system allows less, the pipe
    // stays as it is.
    ::fcntl(m_output, F_SETPIPE_SZ, PipeBytes);
    ::fcntl(m_output, F_SETFL, O_NONBLOCK);
    ::fcntl(m_errors, F_SETFL, O_NONBLOCK);
    return true;
}

bool DecoderRun::checkExited()
{
    if (m_exited || m_pid <= 0)
        return true;
    siginfo_t info{};
    // WNOWAIT: the decoder stays a zombie, its process group id taken,
    // until stop() has ended the rest of the group.
    if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid)
        m_exited = true;
    return m_exited;
}

bool DecoderRun::takeHeader()
{
    const QSize size(int(qMin<quint32>(m_header.width, INT_MAX)), int(qMin<quint32>(m_header.height, INT_MAX)));
    const auto format = QImage::Format(m_header.format);
    if (m_header.magic != DecoderProtocol::Magic || !isSafePictureSize(size)
        || !DecoderProtocol::isHandedBackFormat(format))
        return false;
    m_picture = pictureInHugePages(size, format);
    return !m_picture.isNull() && m_picture.bytesPerLine() == qsizetype(size.width()) * 4;
}

bool DecoderRun::readOutput()
{
    if (m_output < 0)
        return false;
    // Anything after the end mark is read into this, to be refused.
    char extra;
    for (;;) {
        char *into;
        qsizetype room;
        if (m_headerBytes < qsizetype(sizeof m_header)) {
            into = reinterpret_cast<char *>(&m_header) + m_headerBytes;
            room = qsizetype(sizeof m_header) - m_headerBytes;
        } else if (m_pixelBytes < m_picture.sizeInBytes()) {
            into = reinterpret_cast<char *>(m_picture.bits()) + m_pixelBytes;
            room = m_picture.sizeInBytes() - m_pixelBytes;
        } else if (m_endBytes < qsizetype(sizeof m_end)) {
            into = reinterpret_cast<char *>(&m_end) + m_endBytes;
            room = qsizetype(sizeof m_end) - m_endBytes;
        } else {
            into = &extra;
            room = 1;
        }
        const ssize_t got = ::read(m_output, into, size_t(room));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN) // EWOULDBLOCK on Linux too
            return true;
        if (got < 0)
            return failOutput();
        if (got == 0) {
            closeDescriptor(m_output);
            return false;
        }
        if (m_headerBytes < qsizetype(sizeof m_header)) {
            m_headerBytes += got;
            if (m_headerBytes == qsizetype(sizeof m_header) && !takeHeader())
                return failOutput();
        } else if (m_pixelBytes < m_picture.sizeInBytes()) {
            m_pixelBytes += got;
        } else if (m_endBytes < qsizetype(sizeof m_end)) {
            m_endBytes += got;
        } else {
            return failOutput();
        }
    }
}

bool DecoderRun::readErrors()
{
    if (m_errors < 0)
        return false;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(m_errors, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN) // EWOULDBLOCK on Linux too
            return true;
        if (got <= 0) {
            closeDescriptor(m_errors);
            return false;
        }
        // Kept only as far as it helps to tell what happened.
        m_errorOutput.append(chunk, qMin<qsizetype>(got, ErrorOutputKept - m_errorOutput.size()));
    }
}

void DecoderRun::stop()
{
    if (m_pid <= 0)
        return;
    // The whole group: whatever the decoder started ends with it. Its
    // zombie keeps the group's id from being taken by another meanwhile.
    // A decoder that has ended keeps its exit status.
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {}
    m_pid = -1;
    m_exited = true;
}

DecodedPicture DecoderRun::result()
{
    stop();
    DecodedPicture decoded;
    decoded.errorOutput = m_errorOutput;
    decoded.processId = m_processId;
    decoded.endSignal = WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
    decoded.stoppedByClock = m_overTime;
    // The end mark is read only once every pixel is in.
    const bool whole = !m_broken && m_headerBytes == qsizetype(sizeof m_header) && !m_picture.isNull()
        && m_endBytes == qsizetype(sizeof m_end) && m_end == DecoderProtocol::EndMark;
    if (m_overTime) {
        decoded.outcome = DecoderOutcome::OverTime;
    } else if (m_broken) {
        // Ended by the caller for its answer.
        decoded.outcome = DecoderOutcome::Refused;
    } else if (WIFSIGNALED(m_status)) {
        const int signal = WTERMSIG(m_status);
        // SIGKILL unasked comes from the processor limit's hard end.
        decoded.outcome = signal == SIGXCPU || signal == SIGKILL ? DecoderOutcome::OverTime : DecoderOutcome::Crashed;
    } else if (WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0 && whole) {
        decoded.outcome = DecoderOutcome::Picture;
        decoded.picture = m_picture;
    } else if (WIFEXITED(m_status) && WEXITSTATUS(m_status) == DynamicLoaderFailed) {
        // The decoder never ran: the dynamic loader said why on its
        // standard error (a missing library, a wrong one).
        decoded.outcome = DecoderOutcome::NotStarted;
        const QByteArray said = m_errorOutput.left(m_errorOutput.indexOf('\n')).trimmed();
        decoded.problem =
            QStringLiteral("the picture decoder cannot be run: %1")
                .arg(said.isEmpty() ? QStringLiteral("it ended at its start") : QString::fromLocal8Bit(said));
    } else {
        decoded.outcome = DecoderOutcome::Refused;
    }
    return decoded;
}

// The pointer's busy shape while the decoder is waited for, in a program
// with windows, whichever way the wait ends.
class BusyCursor
{
public:
    BusyCursor()
        : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_shown;
};

// How often the end of a decoder is looked for where the kernel gives no
// process descriptor to wait on.
constexpr int ExitTickMilliseconds = 20;

// Waits in the caller's event loop, the user's input held back, until the
// decoder has answered and ended or its time is up.
void waitInEventLoop(DecoderRun &run, int wallMilliseconds)
{
    QEventLoop loop;
    const UserInputGuard guard;
    const BusyCursor busy;
    const auto endIfFinished = [&run, &loop] {
        if (run.finished())
            loop.quit();
    };
    QSocketNotifier output(run.outputFd(), QSocketNotifier::Read);
    QSocketNotifier errors(run.errorsFd(), QSocketNotifier::Read);
    QObject::connect(&output, &QSocketNotifier::activated, &loop, [&] {
        if (!run.readOutput())
            output.setEnabled(false);
        endIfFinished();
    });
    QObject::connect(&errors, &QSocketNotifier::activated, &loop, [&] {
        if (!run.readErrors())
            errors.setEnabled(false);
        endIfFinished();
    });
    std::optional<QSocketNotifier> exited;
    QTimer exitTick;
    const auto lookForExit = [&] {
        if (run.checkExited()) {
            if (exited)
                exited->setEnabled(false);
            exitTick.stop();
        }
        endIfFinished();
    };
    if (run.exitFd() >= 0) {
        exited.emplace(run.exitFd(), QSocketNotifier::Read);
        QObject::connect(&*exited, &QSocketNotifier::activated, &loop, lookForExit);
    } else {
        QObject::connect(&exitTick, &QTimer::timeout, &loop, lookForExit);
        exitTick.start(ExitTickMilliseconds);
    }
    QTimer clock;
    clock.setSingleShot(true);
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        output.setEnabled(false);
        errors.setEnabled(false);
        if (exited)
            exited->setEnabled(false);
        run.killForTime();
        loop.quit();
    });
    clock.start(wallMilliseconds);
    loop.exec();
}

qint64 millisecondsNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Waits without an event loop, for callers that have none.
void waitBlocking(DecoderRun &run, int wallMilliseconds)
{
    const qint64 deadline = millisecondsNow() + wallMilliseconds;
    while (!run.finished()) {
        const qint64 left = deadline - millisecondsNow();
        if (left <= 0) {
            run.killForTime();
            return;
        }
        // A descriptor of -1 is passed over by poll.
        pollfd fds[3] = {{run.outputFd(), POLLIN, 0}, {run.errorsFd(), POLLIN, 0}, {-1, POLLIN, 0}};
        if (!run.checkExited())
            fds[2].fd = run.exitFd();
        const int timeout =
            run.exitFd() >= 0 || run.checkExited() ? int(left) : int(qMin<qint64>(left, ExitTickMilliseconds));
        if (::poll(fds, 3, timeout) < 0 && errno != EINTR) {
            run.killForTime();
            return;
        }
        if (fds[0].revents)
            run.readOutput();
        if (fds[1].revents)
            run.readErrors();
    }
}

QString executableDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

namespace {

// Where the decoder is looked for, in order.
QStringList decoderProgramPlaces()
{
    const QDir here(executableDirectory());
    const QString beside = here.absoluteFilePath(DecoderName);
    const QString programFolder =
        QDir::cleanPath(here.absoluteFilePath(QStringLiteral(ORVANE_PROGRAM_DIR_FROM_BINDIR "/") + DecoderName));
    return beside == programFolder ? QStringList{beside} : QStringList{beside, programFolder};
}

bool isUsableProgram(const QFileInfo &program)
{
    return program.isFile() && program.isExecutable();
}

} // namespace

QString decoderProgramPath()
{
    const QStringList places = decoderProgramPlaces();
    for (const QString &place : places)
        if (isUsableProgram(QFileInfo(place)))
            return place;
    return places.last();
}

QString decoderProgramProblem()
{
    const QStringList places = decoderProgramPlaces();
    QStringList problems;
    for (const QString &place : places) {
        const QFileInfo program(place);
        if (isUsableProgram(program))
            return {};
        if (!program.exists())
            problems << QStringLiteral("%1 is missing").arg(place);
        else if (program.isDir())
            problems << QStringLiteral("%1 is a folder").arg(place);
        else if (!program.isFile())
            problems << QStringLiteral("%1 is not a regular file").arg(place);
        else
            problems << QStringLiteral("%1 is not executable").arg(place);
    }
    return QStringLiteral("the picture decoder cannot be run: ") + problems.join(QStringLiteral(", "));
}

DecodedPicture decodeInDecoderProcess(const QString &fileName, const QString &program, const DecoderLimits &limits)
{
    if (!isUsableProgram(QFileInfo(program)))
        return {};
    QFile file;
    if (const FileResult opened = openPictureFile(file, fileName); !opened) {
        DecodedPicture failed;
        failed.fileError = opened.error;
        return failed;
    }
    // The decoder holds each kind to its own limit.
    if (file.size() > PictureLimits::MaxAnyFileBytes)
        return {};
    const QByteArray programName = QFile::encodeName(program);
    const int programFd = ::open(programName.constData(), O_PATH | O_CLOEXEC);
    if (programFd < 0)
        return {};
    DecoderRun run;
    const bool started = run.start(file.handle(), programFd, programName, limits);
    ::close(programFd);
    file.close();
    if (!started) {
        DecodedPicture failed;
        failed.problem = run.startProblem();
        return failed;
    }
    if (QCoreApplication::instance())
        waitInEventLoop(run, limits.wallMilliseconds);
    else
        waitBlocking(run, limits.wallMilliseconds);
    return run.result();
}

QImage loadPictureApart(const QString &fileName)
{
    return decodeInDecoderProcess(fileName, decoderProgramPath()).picture;
}
