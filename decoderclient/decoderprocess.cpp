// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decoderprocess.h"

#include "decodernamespaces.h"
#include "decoderprotocol.h"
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

#include <cerrno>
#include <csignal>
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
// which picks the fonts as in the caller, and for the test build of the
// decoder its misbehaviour (the installed one has none). Its heap goes in
// huge pages: a fresh process otherwise spends a tenth of a large
// picture's decoding in page faults. No home, display, session bus, paths
// or the caller's own tunables.
std::vector<QByteArray> decoderEnvironment()
{
    std::vector<QByteArray> environment;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (entry.startsWith("LANG=") || entry.startsWith("LANGUAGE=") || entry.startsWith("LC_")
            || entry.startsWith("ORVANE_DECODER_TEST="))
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

    bool start(int pictureFd, int programFd, const QByteArray &program, const DecoderLimits &limits);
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
};

bool DecoderRun::start(int pictureFd, int programFd, const QByteArray &program, const DecoderLimits &limits)
{
    int output[2], errors[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }
    // Everything the child needs is made before the fork: after it, in a
    // process with threads, only async-signal-safe calls are allowed.
    char *const argv[] = {const_cast<char *>(program.constData()), nullptr};
    std::vector<QByteArray> environment = decoderEnvironment();
    std::vector<char *> envp;
    for (QByteArray &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const rlim_t addressSpace = AddressSpaceCanBeLimited ? rlim_t(limits.addressSpaceBytes) : RLIM_INFINITY;
    const rlimit memory{addressSpace, addressSpace};
    // The soft limit sends SIGXCPU, the hard one a second later SIGKILL.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    const rlimit noCore{0, 0};
    // It writes no file at all, and needs few descriptors: its three, the
    // libraries and fonts it opens, its threads' wake-ups.
    const rlimit noFileBytes{0, 0};
    const rlimit descriptors{DecoderDescriptors, DecoderDescriptors};
    // Counted in its own user namespace, where it is alone: its threads.
    // Outside one every process of the user counts, so there only the
    // filter keeps it from starting processes.
    const rlimit threads{DecoderThreads, DecoderThreads};
    const std::optional<DecoderNamespaces> namespaces =
        limits.namespaces ? std::optional<DecoderNamespaces>(std::in_place) : std::nullopt;
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, which the caller ends as a whole.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (::dup2(pictureFd, STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0
            || ::dup2(errors[1], STDERR_FILENO) < 0 || ::dup3(programFd, 3, O_CLOEXEC) < 0)
            ::_exit(127);
        ::close_range(4, ~0U, 0);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &cpu) != 0
            || ::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &noFileBytes) != 0
            || ::setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
            ::_exit(127);
        if (namespaces && namespaces->enter()) {
            if (::setrlimit(RLIMIT_NPROC, &threads) != 0)
                ::_exit(127);
        } else if (::chdir("/") != 0) {
            ::_exit(127);
        }
        // Run through the descriptor: its name may be out of the new view.
        ::syscall(SYS_execveat, 3, "", argv, envp.data(), AT_EMPTY_PATH);
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(errors[1]);
    if (pid < 0) {
        ::close(output[0]);
        ::close(errors[0]);
        return false;
    }
    // Also from this side, so that the group is there before it is ended.
    ::setpgid(pid, pid);
    m_pid = pid;
    m_processId = pid;
    m_output = output[0];
    m_errors = errors[0];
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
    if (!started)
        return {};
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
