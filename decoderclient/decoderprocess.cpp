// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decoderprocess.h"

#include "decoderprotocol.h"
#include "inputguard.h"
#include "picturefile.h"
#include "picturekinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const QString DecoderName = QStringLiteral("orvane-decode");
constexpr qsizetype ErrorOutputKept = 4096;
constexpr int PipeBytes = 1 << 20;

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

// The caller's environment (the locale picks the fonts, as in the caller),
// with the decoder's heap in huge pages: a fresh process otherwise spends a
// tenth of a large picture's decoding in page faults.
std::vector<QByteArray> decoderEnvironment()
{
    static const QByteArray Tunables = "GLIBC_TUNABLES=";
    std::vector<QByteArray> environment;
    QByteArray tunables = Tunables + "glibc.malloc.hugetlb=1";
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (entry.startsWith(Tunables))
            tunables = entry + ":glibc.malloc.hugetlb=1";
        else
            environment.push_back(entry);
    }
    environment.push_back(tunables);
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

// One run of the decoder: its process, the two pipes it answers on, and
// what has come back so far.
class DecoderRun
{
public:
    ~DecoderRun()
    {
        stop();
        closeDescriptor(m_output);
        closeDescriptor(m_errors);
    }

    bool start(int pictureFd, const QByteArray &program, const DecoderLimits &limits);
    // Reads what the decoder wrote to the pipe; false once it is at its end.
    bool readOutput();
    bool readErrors();
    bool finished() const { return m_output < 0 && m_errors < 0; }
    int outputFd() const { return m_output; }
    int errorsFd() const { return m_errors; }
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
            ::kill(m_pid, SIGKILL);
        return false;
    }
    bool takeHeader();

    pid_t m_pid = -1;
    int m_status = 0;
    int m_output = -1, m_errors = -1;
    int m_cpuSeconds = 0;
    DecoderProtocol::Header m_header;
    qsizetype m_headerBytes = 0;
    QImage m_picture;
    qsizetype m_pixelBytes = 0;
    quint32 m_end = 0;
    qsizetype m_endBytes = 0;
    bool m_broken = false, m_overTime = false;
    QByteArray m_errorOutput;
};

bool DecoderRun::start(int pictureFd, const QByteArray &program, const DecoderLimits &limits)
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
    const pid_t parent = ::getpid();
    m_cpuSeconds = limits.cpuSeconds;

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (::dup2(pictureFd, STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0
            || ::dup2(errors[1], STDERR_FILENO) < 0)
            ::_exit(127);
        ::close_range(3, ~0U, 0);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &cpu) != 0
            || ::setrlimit(RLIMIT_CORE, &noCore) != 0)
            ::_exit(127);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(errors[1]);
    if (pid < 0) {
        ::close(output[0]);
        ::close(errors[0]);
        return false;
    }
    m_pid = pid;
    m_output = output[0];
    m_errors = errors[0];
    // A picture is megabytes: a larger pipe saves most of the turns
    // between the two processes. Where the system allows less, the pipe
    // stays as it is.
    ::fcntl(m_output, F_SETPIPE_SZ, PipeBytes);
    ::fcntl(m_output, F_SETFL, O_NONBLOCK);
    ::fcntl(m_errors, F_SETFL, O_NONBLOCK);
    return true;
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
            // Anything after the end mark is no part of an answer.
            char extra;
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
    // Both pipes at their end means the decoder has exited, or is about to;
    // either way nothing it does from here on is waited for.
    if (!finished() || m_broken)
        ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {}
    m_pid = -1;
}

DecodedPicture DecoderRun::result()
{
    stop();
    DecodedPicture decoded;
    decoded.errorOutput = m_errorOutput;
    const bool whole = !m_broken && m_headerBytes == qsizetype(sizeof m_header) && !m_picture.isNull()
        && m_pixelBytes == m_picture.sizeInBytes() && m_endBytes == qsizetype(sizeof m_end)
        && m_end == DecoderProtocol::EndMark;
    if (m_overTime) {
        decoded.outcome = DecoderOutcome::OverTime;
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

// Waits in the caller's event loop, the user's input held back.
void waitInEventLoop(DecoderRun &run, int wallMilliseconds)
{
    QEventLoop loop;
    const UserInputGuard guard;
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
    QTimer clock;
    clock.setSingleShot(true);
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        output.setEnabled(false);
        errors.setEnabled(false);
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
        pollfd fds[2] = {{run.outputFd(), POLLIN, 0}, {run.errorsFd(), POLLIN, 0}};
        if (::poll(fds, 2, int(left)) < 0 && errno != EINTR) {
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

QString decoderProgramPath()
{
    const QDir here(executableDirectory());
    const QString beside = here.absoluteFilePath(DecoderName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(here.absoluteFilePath(QStringLiteral(ORVANE_PROGRAM_DIR_FROM_BINDIR "/") + DecoderName));
}

DecodedPicture decodeInDecoderProcess(const QString &fileName, const QString &program, const DecoderLimits &limits)
{
    if (!QFileInfo(program).isExecutable())
        return {};
    QFile file;
    if (const FileResult opened = openPictureFile(file, fileName); !opened) {
        DecodedPicture failed;
        failed.fileError = opened.error;
        return failed;
    }
    if (file.size() > PictureLimits::MaxFileBytes)
        return {};
    DecoderRun run;
    if (!run.start(file.handle(), QFile::encodeName(program), limits))
        return {};
    file.close();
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
