// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The decoder process: a decoder that hangs, works for ever, takes all the
// memory, crashes, lingers with its pipes closed or leaves a process behind
// costs a refusal within its limits, and leaves no process; an answer that
// lies is refused; once confined it can do none of the forbidden acts, and
// /proc shows it confined while it decodes; what it hands back is what the
// library decodes; its standard error stays apart; metafile text that
// would break out of its SVG element opens no other file.

#include "decoderlandlock.h"
#include "decodernamespaces.h"
#include "decoderprocess.h"
#include "picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <csignal>

#include <grp.h>
#include <sched.h>
#include <sys/wait.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

QByteArray fixture(const char *name)
{
    return fileBytes(QStringLiteral(ORVANE_TEST_DATA_DIR "/") + QLatin1String(name));
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 5, (x ^ y) * 3, 128 + (x & 127)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "PNG").write(image);
    return bytes;
}

// The test build of orvane-decode, beside this test.
QString testDecoder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvane-decode"));
}

// Inserts a record before the metafile's closing one; the decoder puts the
// header's sizes right itself.
QByteArray withWmfText(QByteArray wmf, const QByteArray &text)
{
    QByteArray record;
    QByteArray padded = text;
    if (padded.size() % 2)
        padded += ' ';
    const quint32 words = quint32(3 + 1 + padded.size() / 2 + 2);
    record.resize(4);
    qToLittleEndian<quint32>(words, record.data());
    record += QByteArray::fromHex("2105"); // TextOut
    record += char(text.size() & 0xFF);
    record += char(text.size() >> 8);
    record += padded;
    record += QByteArray::fromHex("0a000a00"); // y, x
    return wmf.insert(wmf.size() - 6, record);
}

QByteArray withEmfText(QByteArray emf, const QByteArray &text)
{
    const QString wide = QString::fromLatin1(text);
    QByteArray string(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
    if (string.size() % 4)
        string += QByteArray(2, '\0');
    const auto dword = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    const QByteArray bounds = dword(0) + dword(0) + dword(90) + dword(70);
    const quint32 stringAt = 76, dxAt = stringAt + quint32(string.size());
    QByteArray body = bounds + dword(1) + dword(0x3F800000) + dword(0x3F800000) // mode, scales
        + dword(10) + dword(40) + dword(quint32(wide.size())) + dword(stringAt) + dword(0) + bounds + dword(dxAt)
        + string;
    for (int i = 0; i < wide.size(); ++i)
        body += dword(8);
    const QByteArray record = dword(84) + dword(quint32(8 + body.size())) + body; // ExtTextOutW
    // The end record is the last 20 bytes of the fixture.
    return emf.insert(emf.size() - 20, record);
}

// The fields of /proc/PID/stat after the command's name: state, parent,
// process group, ...
QList<QByteArray> statFields(const QString &pid)
{
    const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

// The processes, zombies but for, in the process group.
QStringList processesInGroup(qint64 group)
{
    QStringList members;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group)
            members << pid;
    }
    return members;
}

// This test's children: the decoder while it runs.
QStringList childProcesses()
{
    QStringList found;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        if (const QList<QByteArray> fields = statFields(pid); fields.size() > 1 && fields[1] == self)
            found << pid;
    return found;
}

// The value of a "Name:\tvalue" line of /proc/PID/status.
QByteArray statusField(const QString &pid, const QByteArray &name)
{
    for (const QByteArray &line : fileBytes(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// A limit's soft and hard values and unit, from /proc/PID/limits.
QByteArray limitOf(const QByteArray &limits, const QByteArray &name)
{
    for (const QByteArray &line : limits.split('\n'))
        if (line.startsWith(name + ' '))
            return line.mid(name.size()).simplified();
    return {};
}

// "net:[4026531840]" and the like: the same text for the same namespace.
QByteArray namespaceOf(const QString &pid, const char *kind)
{
    char target[256];
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/ns/%2").arg(pid, QLatin1String(kind)));
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

// How far the decoder is confined: as the program starts it (whatever the
// kernel gives), in its namespaces (and Landlock), with Landlock but no
// namespaces, as where the kernel makes none, or by its filter and limits
// alone, as where the kernel has neither.
enum class Confinement { AsInstalled, Namespaces, Landlock, FilterOnly };

const char *nameOf(Confinement confinement)
{
    switch (confinement) {
    case Confinement::AsInstalled:
        return "as installed";
    case Confinement::Namespaces:
        return "in namespaces";
    case Confinement::Landlock:
        return "Landlock only";
    case Confinement::FilterOnly:
        break;
    }
    return "filter only";
}

DecoderLimits limitsFor(Confinement confinement)
{
    DecoderLimits limits;
    limits.namespaces = confinement == Confinement::Namespaces || confinement == Confinement::AsInstalled;
    limits.landlock = confinement != Confinement::FilterOnly;
    return limits;
}

// Whether the kernel makes the decoder's namespaces, tried in a child.
bool namespacesPossible()
{
    static const bool possible = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWIPC | CLONE_NEWNET | CLONE_NEWNS) == 0 ? 0 : 1);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return possible;
}

// Why the confinement cannot be tried here; empty when it can.
QString unavailable(Confinement confinement)
{
    if (confinement == Confinement::Namespaces && !namespacesPossible())
        return QStringLiteral("the kernel makes no user namespaces here: the Landlock rows stand in");
    if ((confinement == Confinement::Namespaces || confinement == Confinement::Landlock)
        && DecoderLandlock::abiVersion() == 0)
        return QStringLiteral("the kernel has no Landlock here: the filter-only rows stand in");
    return {};
}

// The processes, zombies but for, whose environment holds `variable`: the
// test decoder's and those it left, told apart by a tag of the test's.
QStringList processesWith(const QByteArray &variable)
{
    QStringList found;
    if (variable.isEmpty())
        return found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        if (fileBytes(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(variable)
            && statFields(pid).value(0) != "Z")
            found << pid;
    return found;
}

// A test run as root hands the user's files to the id the decoder then
// runs as: they are its user's, open to it but for its confinement, as a
// user's own files are to a decoder the user starts.
void handToDecodersUser(const QString &name)
{
    if (::geteuid() == 0 && ::chown(QFile::encodeName(name).constData(), UnprivilegedId, UnprivilegedId) != 0)
        qFatal("cannot hand %s over", qPrintable(name));
}

// A process of the test's own that waits to be killed; the decoder must
// not reach it. Under the id the decoder runs as, so that only its filter
// and namespaces keep it from the bystander, not the rule that a process
// may signal only its own user's.
class Bystander
{
public:
    Bystander()
        : m_pid(::fork())
    {
        if (m_pid != 0)
            return;
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(UnprivilegedId, UnprivilegedId, UnprivilegedId) != 0
                || ::setresuid(UnprivilegedId, UnprivilegedId, UnprivilegedId) != 0))
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ~Bystander()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Bystander(const Bystander &) = delete;
    Bystander &operator=(const Bystander &) = delete;
    pid_t pid() const { return m_pid; }
    bool alive() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid;
};

// The mounts of a process, from /proc/PID/mountinfo: where each is, its
// root in its file system and its options.
struct Mount
{
    QByteArray point, root, options;
};
QList<Mount> mountsOf(const QString &pid)
{
    QList<Mount> mounts;
    for (const QByteArray &line : fileBytes(QStringLiteral("/proc/%1/mountinfo").arg(pid)).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 5)
            mounts.append({fields[4], fields[3], fields[5]});
    }
    return mounts;
}

} // namespace

class TestDecoderProcess : public QObject
{
    Q_OBJECT

    // A short name: libwmf mangles texts of over 127 characters, and the
    // texts below name files in this folder.
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/dp-XXXXXX")};

    // Files of the user's outside the temporary folder (which the
    // decoder's view covers with its own root): beside this test.
    QTemporaryDir userFolder{QCoreApplication::applicationDirPath() + QStringLiteral("/user-XXXXXX")};

    QString path(const QString &name) const { return folder.filePath(name); }
    QString userFile(const QString &name) const { return userFolder.filePath(name); }
    QString written(const QString &name, const QByteArray &bytes) const
    {
        writeBytes(path(name), bytes);
        return path(name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY(userFolder.isValid());
        handToDecodersUser(userFolder.path());
        QVERIFY2(QFileInfo(testDecoder()).isExecutable(), qPrintable(testDecoder()));
    }
    void cleanup() { qunsetenv("ORVANE_DECODER_TEST"); }

    // Short limits, so that each row ends in a second or two; where the
    // processor limit is to end it, the clock's is ten times longer.
    void misbehavingDecoderIsRefusedWithinItsLimits_data()
    {
        QTest::addColumn<QByteArray>("trigger");
        QTest::addColumn<int>("outcomes"); // a bit for each outcome that may come
        QTest::addColumn<int>("wallMilliseconds");
        QTest::addColumn<bool>("byClock"); // the caller ended it when its time was up
        QTest::addColumn<Confinement>("confinement");
        const auto either = [](std::initializer_list<DecoderOutcome> outcomes) {
            int bits = 0;
            for (const DecoderOutcome outcome : outcomes)
                bits |= 1 << int(outcome);
            return bits;
        };
        const int overTime = either({DecoderOutcome::OverTime});
        // A sanitized decoder is held by AddressSanitizer's memory limit,
        // which aborts it, or takes longer than the processor limit to get
        // there.
#if defined(__SANITIZE_ADDRESS__)
        const int outOfMemory = either({DecoderOutcome::Crashed, DecoderOutcome::OverTime});
#else
        const int outOfMemory = either({DecoderOutcome::Crashed});
#endif
        const Confinement installed = Confinement::AsInstalled;
        QTest::newRow("waits for ever") << QByteArray("hang") << overTime << 2000 << true << installed;
        QTest::newRow("works for ever") << QByteArray("spin") << overTime << 10'000 << false << installed;
        QTest::newRow("takes all the memory") << QByteArray("hog") << outOfMemory << 10'000 << false << installed;
        QTest::newRow("crashes") << QByteArray("crash") << either({DecoderOutcome::Crashed}) << 2000 << false
                                 << installed;
        QTest::newRow("closes its pipes and lingers") << QByteArray("linger") << overTime << 2000 << true << installed;
        // What it left ends with it, its PID namespace's init; without one,
        // with its process group, when the caller's clock ends the wait
        // for the pipes it holds. It may make no session of its own.
        for (const Confinement confinement :
             {Confinement::Namespaces, Confinement::Landlock, Confinement::FilterOnly}) {
            const bool namespaces = confinement == Confinement::Namespaces;
            const int outcome = namespaces ? either({DecoderOutcome::Refused}) : overTime;
            QTest::addRow("leaves a process holding its pipes, %s", nameOf(confinement))
                << QByteArray("fork-early") << outcome << 2000 << true << confinement;
            QTest::addRow("leaves a process in a session of its own, %s", nameOf(confinement))
                << QByteArray("fork-early-session") << outcome << 2000 << true << confinement;
        }
    }
    void misbehavingDecoderIsRefusedWithinItsLimits()
    {
        QFETCH(QByteArray, trigger);
        QFETCH(int, outcomes);
        QFETCH(int, wallMilliseconds);
        QFETCH(bool, byClock);
        QFETCH(Confinement, confinement);
        if (const QString why = unavailable(confinement); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString picture = written(QStringLiteral("picture.png"), png(40, 30));
        // What it leaves behind is known by this in its environment.
        static int runs = 0;
        const QByteArray tag = QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(++runs);
        if (trigger.startsWith("fork-early"))
            trigger += ' ' + tag;
        qputenv("ORVANE_DECODER_TEST", trigger);
        DecoderLimits limits = limitsFor(confinement);
        limits.addressSpaceBytes = qint64(512) << 20;
        limits.cpuSeconds = 1;
        limits.wallMilliseconds = wallMilliseconds;
        QElapsedTimer clock;
        clock.start();
        const DecodedPicture decoded = decodeInDecoderProcess(picture, testDecoder(), limits);
        // The limit and the time to end the process, not a measure of speed.
        QVERIFY2(clock.elapsed() < limits.wallMilliseconds + 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(outcomes & (1 << int(decoded.outcome)), qPrintable(QString::number(int(decoded.outcome))));
        QVERIFY(decoded.picture.isNull());
        if (trigger == "spin") {
            QVERIFY2(decoded.endSignal == SIGXCPU || decoded.endSignal == SIGKILL,
                     qPrintable(QString::number(decoded.endSignal)));
        }
        if (decoded.outcome == DecoderOutcome::OverTime)
            QCOMPARE(decoded.stoppedByClock, byClock);
        // Nothing of it is left: not the decoder, not what it started. Killed
        // with its group, what it left may take a moment to end; in its PID
        // namespace it has ended with the decoder.
        QVERIFY(decoded.processId > 0);
        QCOMPARE(childProcesses(), QStringList());
        // Only what this run left holds its tag; whatever outlives a failure
        // is ended all the same.
        const QByteArray left = trigger.startsWith("fork-early") ? "ORVANE_DECODER_TEST=" + trigger : QByteArray();
        const auto endSurvivors = qScopeGuard([&left] {
            for (const QString &pid : processesWith(left))
                ::kill(pid_t(pid.toLongLong()), SIGKILL);
        });
        if (!left.isEmpty())
            QVERIFY2(decoded.errorOutput.startsWith("left a process"), decoded.errorOutput.constData());
        if (confinement == Confinement::Namespaces) {
            QCOMPARE(processesWith(left), QStringList());
            QCOMPARE(processesInGroup(decoded.processId), QStringList());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(processesWith(left), QStringList(), 10'000);
            QTRY_COMPARE_WITH_TIMEOUT(processesInGroup(decoded.processId), QStringList(), 10'000);
        }
        // The same decoder, well behaved, decodes the same file.
        qunsetenv("ORVANE_DECODER_TEST");
        QCOMPARE(decodeInDecoderProcess(picture, testDecoder(), limits).picture.size(), QSize(40, 30));
    }

    // Answers that break the protocol, each from a decoder that exits as
    // if all were well; the honest one shows the made-up answer is read.
    void lyingDecoderIsRefused_data()
    {
        QTest::addColumn<QByteArray>("trigger");
        QTest::addColumn<DecoderOutcome>("outcome");
        QTest::newRow("honest") << QByteArray("honest") << DecoderOutcome::Picture;
        QTest::newRow("wrong magic") << QByteArray("wrong-magic") << DecoderOutcome::Refused;
        QTest::newRow("header over the size cap") << QByteArray("over-cap") << DecoderOutcome::Refused;
        QTest::newRow("too few rows") << QByteArray("few-rows") << DecoderOutcome::Refused;
        QTest::newRow("wrong end mark") << QByteArray("wrong-end") << DecoderOutcome::Refused;
        QTest::newRow("bytes after the end mark") << QByteArray("extra-bytes") << DecoderOutcome::Refused;
    }
    void lyingDecoderIsRefused()
    {
        QFETCH(QByteArray, trigger);
        QFETCH(DecoderOutcome, outcome);
        qputenv("ORVANE_DECODER_TEST", trigger);
        const DecodedPicture decoded =
            decodeInDecoderProcess(written(QStringLiteral("picture.png"), png(8, 8)), testDecoder());
        QCOMPARE(decoded.outcome, outcome);
        QCOMPARE(decoded.picture.size(), outcome == DecoderOutcome::Picture ? QSize(4, 4) : QSize(0, 0));
    }

    // Each act a reader bug running code would try, once the decoder is
    // confined; in its namespaces, with Landlock alone as where the kernel
    // makes no namespaces, and with the filter alone as where it has
    // neither, which must then hold by itself. Reading what the user can is
    // closed only by the namespaces' view or Landlock (the README says so):
    // those rows are left out with the filter alone, as is the thread limit,
    // counted only in the decoder's own user namespace. In the targets,
    // CALLER stands for this test's process id, BYSTANDER for a process of
    // its own that the decoder must not reach.
    void confinedDecoderIsRefusedEachForbiddenAct_data()
    {
        QTest::addColumn<QByteArray>("act");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Confinement>("confinement");
        const QString secret = userFile(QStringLiteral("secret"));
        const QString socket = userFile(QStringLiteral("socket"));
        const QString created = userFile(QStringLiteral("created"));
        const QString bystander = QStringLiteral("BYSTANDER");
        for (const Confinement confinement :
             {Confinement::Namespaces, Confinement::Landlock, Confinement::FilterOnly}) {
            const char *mode = nameOf(confinement);
            const bool readsClosed = confinement != Confinement::FilterOnly;
            if (readsClosed) {
                QTest::addRow("read a file of the user's, %s", mode) << QByteArray("read") << secret << confinement;
                QTest::addRow("read the caller's command line, %s", mode)
                    << QByteArray("read") << QStringLiteral("/proc/CALLER/cmdline") << confinement;
                QTest::addRow("read the caller's environment, %s", mode)
                    << QByteArray("read") << QStringLiteral("/proc/CALLER/environ") << confinement;
                QTest::addRow("open the caller's memory, %s", mode)
                    << QByteArray("open") << QStringLiteral("/proc/CALLER/mem") << confinement;
            }
            if (confinement == Confinement::Namespaces)
                QTest::addRow("start 100 threads, %s", mode) << QByteArray("threads") << QString() << confinement;
            QTest::addRow("write a file of the user's, %s", mode) << QByteArray("write") << secret << confinement;
            QTest::addRow("truncate a file of the user's, %s", mode) << QByteArray("truncate") << secret << confinement;
            QTest::addRow("create a file, %s", mode) << QByteArray("create") << created << confinement;
            QTest::addRow("create a file in /tmp, %s", mode)
                << QByteArray("create") << QStringLiteral("/tmp/orvane-decode-was-here") << confinement;
            QTest::addRow("connect to a socket, %s", mode) << QByteArray("connect") << socket << confinement;
            QTest::addRow("open a network socket, %s", mode) << QByteArray("socket") << QString() << confinement;
            QTest::addRow("fork, %s", mode) << QByteArray("fork") << QString() << confinement;
            QTest::addRow("run a program, %s", mode) << QByteArray("exec") << QString() << confinement;
            QTest::addRow("signal the caller, %s", mode) << QByteArray("signal") << QString() << confinement;
            QTest::addRow("trace the caller, %s", mode) << QByteArray("trace") << QString() << confinement;
            QTest::addRow("kill another process by tgkill, %s", mode)
                << QByteArray("tgkill") << bystander << confinement;
            QTest::addRow("kill another process by a descriptor's signal, %s", mode)
                << QByteArray("fcntl-signal") << bystander << confinement;
            QTest::addRow("set a descriptor's O_ASYNC, %s", mode) << QByteArray("async") << QString() << confinement;
            QTest::addRow("clear its parent-death signal, %s", mode)
                << QByteArray("pdeathsig") << QString() << confinement;
        }
    }
    void confinedDecoderIsRefusedEachForbiddenAct()
    {
        QFETCH(QByteArray, act);
        QFETCH(QString, target);
        QFETCH(Confinement, confinement);
        if (const QString why = unavailable(confinement); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString secret = userFile(QStringLiteral("secret"));
        writeBytes(secret, "the user's secret\n");
        handToDecodersUser(secret);
        // A socket of the user's, listening.
        const QByteArray socketName = QFile::encodeName(userFile(QStringLiteral("socket")));
        ::unlink(socketName.constData());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketName.constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 1), 0);
        handToDecodersUser(QFile::decodeName(socketName));
        const auto closeListener = qScopeGuard([listener] { ::close(listener); });
        QFile::remove(userFile(QStringLiteral("created")));
        QFile::remove(QStringLiteral("/tmp/orvane-decode-was-here"));
        const Bystander bystander;
        QVERIFY(bystander.pid() > 0);
        target.replace(QStringLiteral("CALLER"), QString::number(::getpid()));
        target.replace(QStringLiteral("BYSTANDER"), QString::number(bystander.pid()));

        qputenv("ORVANE_DECODER_TEST", "try " + act + ' ' + QFile::encodeName(target));
        const DecodedPicture decoded = decodeInDecoderProcess(written(QStringLiteral("picture.png"), png(8, 8)),
                                                              testDecoder(), limitsFor(confinement));
        QVERIFY2(decoded.errorOutput.startsWith(act + ": refused"), decoded.errorOutput.constData());
        QCOMPARE(decoded.outcome, DecoderOutcome::Refused);
        QCOMPARE(fileBytes(secret), QByteArray("the user's secret\n"));
        QVERIFY(!QFileInfo::exists(userFile(QStringLiteral("created"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/orvane-decode-was-here")));
        QVERIFY(bystander.alive());
    }

    // While a slow picture decodes, /proc shows the decoder confined, its
    // mounts as planned: the view's folders, read-only, and of /proc its
    // own folder only; and the picture comes.
    void decoderIsConfinedWhileItDecodes_data()
    {
        QTest::addColumn<Confinement>("confinement");
        for (const Confinement confinement : {Confinement::Namespaces, Confinement::Landlock, Confinement::FilterOnly})
            QTest::newRow(nameOf(confinement)) << confinement;
    }
    void decoderIsConfinedWhileItDecodes()
    {
        QFETCH(Confinement, confinement);
        if (const QString why = unavailable(confinement); !why.isEmpty())
            QSKIP(qPrintable(why));
        const bool namespaces = confinement == Confinement::Namespaces;
        const QString picture = written(QStringLiteral("picture.png"), png(40, 30));
        qputenv("ORVANE_DECODER_TEST", "slow");
        // The caller's own secrets and tunables, which must not reach it.
        qputenv("ORVANE_SECRET_OF_THE_CALLER", "x");
        qputenv("LC_SECRET_OF_THE_CALLER", "x");
        qputenv("GLIBC_TUNABLES", "glibc.malloc.check=3");
        const auto unset = qScopeGuard([] {
            qunsetenv("ORVANE_SECRET_OF_THE_CALLER");
            qunsetenv("LC_SECRET_OF_THE_CALLER");
            qunsetenv("GLIBC_TUNABLES");
        });
        QStringList seen;
        QByteArray seccomp, noNewPrivileges, effective, environment, limits, workingFolder, userIds;
        QByteArray network, users, mounts, processes, ipc;
        QList<Mount> view;
        qint64 group = 0;
        QTimer::singleShot(1000, [&] {
            seen = childProcesses();
            if (seen.size() != 1)
                return;
            const QString &pid = seen.first();
            seccomp = statusField(pid, "Seccomp");
            noNewPrivileges = statusField(pid, "NoNewPrivs");
            effective = statusField(pid, "CapEff");
            userIds = statusField(pid, "Uid");
            environment = fileBytes(QStringLiteral("/proc/%1/environ").arg(pid));
            limits = fileBytes(QStringLiteral("/proc/%1/limits").arg(pid));
            workingFolder = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)));
            network = namespaceOf(pid, "net");
            users = namespaceOf(pid, "user");
            mounts = namespaceOf(pid, "mnt");
            processes = namespaceOf(pid, "pid");
            ipc = namespaceOf(pid, "ipc");
            view = mountsOf(pid);
            group = statFields(pid).value(2).toLongLong();
        });
        const DecodedPicture decoded = decodeInDecoderProcess(picture, testDecoder(), limitsFor(confinement));
        QCOMPARE(decoded.outcome, DecoderOutcome::Picture);
        QCOMPARE(decoded.picture.size(), QSize(40, 30));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().toLongLong(), decoded.processId);
        QCOMPARE(seccomp, QByteArray("2"));
        QCOMPARE(noNewPrivileges, QByteArray("1"));
        QCOMPARE(effective, QByteArray("0000000000000000"));
        QCOMPARE(group, decoded.processId);
        // Never root, which the limits do not hold and every file is open to.
        QVERIFY(!userIds.isEmpty());
        for (const QByteArray &id : userIds.simplified().split(' '))
            QVERIFY2(id != "0", userIds.constData());
        // The locale by name and the test's trigger only, and its own
        // tunable: no home, display, the caller's tunables or other.
        const QByteArrayList passed = {"LANG",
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
        for (const QByteArray &variable : environment.split('\0'))
            QVERIFY2(variable.isEmpty() || passed.contains(variable.left(variable.indexOf('=')))
                         || variable == "GLIBC_TUNABLES=glibc.malloc.hugetlb=1",
                     variable.constData());
        QVERIFY(environment.contains("GLIBC_TUNABLES=glibc.malloc.hugetlb=1"));
        QCOMPARE(limitOf(limits, "Max file size"), QByteArray("0 0 bytes"));
        QCOMPARE(limitOf(limits, "Max open files"), QByteArray("64 64 files"));
        const QString self = QString::number(::getpid());
        QVERIFY(!network.isEmpty());
        QCOMPARE(network != namespaceOf(self, "net"), namespaces);
        QCOMPARE(users != namespaceOf(self, "user"), namespaces);
        QCOMPARE(mounts != namespaceOf(self, "mnt"), namespaces);
        QCOMPARE(processes != namespaceOf(self, "pid"), namespaces);
        QCOMPARE(ipc != namespaceOf(self, "ipc"), namespaces);
        if (!namespaces) {
            QCOMPARE(workingFolder, QByteArray("/"));
            return;
        }
        QCOMPARE(limitOf(limits, "Max processes"), QByteArray("64 64 processes"));
        // Its view: each mount one of the plan's, or within /usr, read-only;
        // its /proc its own folder only.
        const QByteArrayList planned = {"/",
                                        "/usr",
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
        QVERIFY(view.size() > 2);
        bool ownProcess = false;
        for (const Mount &mount : view) {
            QVERIFY2(planned.contains(mount.point) || mount.point.startsWith("/usr/"), mount.point.constData());
            QVERIFY2(mount.options.split(',').contains("ro"), (mount.point + ' ' + mount.options).constData());
            if (mount.point == "/proc/self") {
                QCOMPARE(mount.root, '/' + QByteArray::number(decoded.processId));
                ownProcess = true;
            }
        }
        QVERIFY(ownProcess);
    }

    void decoderHandsBackWhatTheLibraryDecodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("png with alpha") << png(61, 17);
        QTest::newRow("gif") << fixture("underlay.gif");
        QTest::newRow("rle") << fixture("underlay.rle");
        QTest::newRow("wmf") << fixture("underlay.wmf");
        QTest::newRow("emf") << fixture("underlay.emf");
        QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
                                           "<circle cx=\"15\" cy=\"10\" r=\"8\" fill=\"#c84\"/>"
                                           "<text y=\"18\" font-size=\"9\">Ag</text></svg>");
    }
    void decoderHandsBackWhatTheLibraryDecodes()
    {
        QFETCH(QByteArray, bytes);
        const DecodedPicture decoded = decodeInDecoderProcess(written(QStringLiteral("picture"), bytes), testDecoder());
        QCOMPARE(decoded.outcome, DecoderOutcome::Picture);
        const QImage inProcess = decodePicture(bytes);
        QVERIFY(!inProcess.isNull());
        QCOMPARE(decoded.picture.convertToFormat(QImage::Format_ARGB32),
                 inProcess.convertToFormat(QImage::Format_ARGB32));
    }

    // Bitmaps whose pixels lie in the file uncompressed load up to the
    // pixel limit, through the decoder as the window and the renderer load
    // them: the largest the README names, and pictures larger than 64 MiB
    // as files whose JPEG would load.
    void largestUncompressedBitmapsLoad_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("the largest bmp, 16384 x 1525") << QSize(16384, 1525) << QByteArray("bmp");
        QTest::newRow("a 5000 x 4500 bmp") << QSize(5000, 4500) << QByteArray("bmp");
        QTest::newRow("a 5000 x 4500 uncompressed tiff") << QSize(5000, 4500) << QByteArray("tiff");
    }
    void largestUncompressedBitmapsLoad()
    {
        QFETCH(QSize, size);
        QFETCH(QByteArray, format);
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[x] = qRgb(x * 7, y, (x ^ y) & 0xff);
        }
        const QString file = path(QStringLiteral("large.") + QString::fromLatin1(format));
        QVERIFY(QImageWriter(file, format).write(picture));
        QVERIFY(QFileInfo(file).size() > 64 * 1024 * 1024);
        const DecodedPicture decoded = decodeInDecoderProcess(file, testDecoder());
        QFile::remove(file);
        QCOMPARE(decoded.outcome, DecoderOutcome::Picture);
        QVERIFY(decoded.picture.convertToFormat(QImage::Format_RGB32) == picture);
    }

    // orvane-render says why an underlay could not be read when the
    // decoder cannot be run, and where it looked for it; a decoder that is
    // there but cannot run (a script whose interpreter is missing, a
    // library that is) is named as such, with the reason, never the
    // picture called no picture.
    void rendererNamesAnUnusableDecoder_data()
    {
        QTest::addColumn<QString>("beside"); // what lies where orvane-render looks first
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QString() << QStringLiteral("is missing");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("is a folder");
        QTest::newRow("not executable") << QStringLiteral("file") << QStringLiteral("is not executable");
        QTest::newRow("a script without its interpreter")
            << QStringLiteral("script") << QStringLiteral(": No such file or directory");
        QTest::newRow("a missing library")
            << QStringLiteral("library")
            << QStringLiteral(
                   ": error while loading shared libraries: libemf2svX.so.1: cannot open shared object file");
    }
    void rendererNamesAnUnusableDecoder()
    {
        QFETCH(QString, beside);
        QFETCH(QString, reason);
        const QTemporaryDir installed;
        const QDir bin(installed.filePath(QStringLiteral("bin")));
        QVERIFY(QDir().mkpath(bin.path()));
        const QString renderer = bin.filePath(QStringLiteral("orvane-render"));
        QVERIFY(QFile::copy(QStringLiteral(ORVANE_RENDER_PATH), renderer));
        const QString decoder = bin.filePath(QStringLiteral("orvane-decode"));
        if (beside == QLatin1String("folder"))
            QVERIFY(bin.mkdir(QStringLiteral("orvane-decode")));
        else if (beside == QLatin1String("file"))
            writeBytes(decoder, fileBytes(testDecoder())); // not marked executable
        else if (beside == QLatin1String("script"))
            writeBytes(decoder, "#!/no/such/interpreter\n");
        else if (beside == QLatin1String("library")) // one library's name changed
            writeBytes(decoder, fileBytes(testDecoder()).replace("libemf2svg.so.1", "libemf2svX.so.1"));
        const bool runnable = beside == QLatin1String("script") || beside == QLatin1String("library");
        if (runnable)
            QVERIFY(QFile::setPermissions(
                decoder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        const QString outline = written(QStringLiteral("island.map"), "3\r\n1\r\n1\r\n5\r\n5\r\n9\r\n1\r\n");
        const QString underlay = written(QStringLiteral("underlay.png"), png(8, 8));
        QProcess render;
        render.start(renderer, {QStringLiteral("--underlay"), underlay, outline, path(QStringLiteral("out.png"))});
        QVERIFY(render.waitForFinished(30000));
        const QString message = QString::fromLocal8Bit(render.readAllStandardError());
        QCOMPARE(render.exitCode(), 1);
        if (runnable) {
            QVERIFY2(message.contains(QStringLiteral("the picture decoder cannot be run: ") + decoder + reason),
                     qPrintable(message));
        } else {
            QVERIFY2(message.contains(decoder + QLatin1Char(' ') + reason), qPrintable(message));
            // The program's own folder, where it is looked for next.
            const QString next =
                QDir::cleanPath(bin.filePath(QStringLiteral(ORVANE_DECODER_FROM_BIN "/orvane-decode")));
            QVERIFY2(message.contains(next + QStringLiteral(" is missing")), qPrintable(message));
        }
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.png"))));
    }

    // A BMP may store its top row first, saying so by a negative height.
    void topDownBitmapLoads()
    {
        QByteArray bmp("BM");
        QDataStream out(&bmp, QIODevice::Append);
        out.setByteOrder(QDataStream::LittleEndian);
        const QRgb top[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        const QRgb bottom[] = {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90)};
        out << quint32(54 + 24) << quint32(0) << quint32(54) << quint32(40) << qint32(3) << qint32(-2) << quint16(1)
            << quint16(32) << quint32(0) << quint32(24) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
        for (const QRgb *row : {top, bottom})
            for (int x = 0; x < 3; ++x)
                out << quint32(row[x]);
        const DecodedPicture decoded =
            decodeInDecoderProcess(written(QStringLiteral("top-down.bmp"), bmp), testDecoder());
        QCOMPARE(decoded.outcome, DecoderOutcome::Picture);
        QCOMPARE(decoded.picture.size(), QSize(3, 2));
        for (int x = 0; x < 3; ++x) {
            QCOMPARE(decoded.picture.pixel(x, 0) & 0xFFFFFF, top[x] & 0xFFFFFF);
            QCOMPARE(decoded.picture.pixel(x, 1) & 0xFFFFFF, bottom[x] & 0xFFFFFF);
        }
    }

    void refusalsAreRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no picture") << QByteArray("hello, world\n");
        QTest::newRow("cut off png") << png(20, 20).chopped(1);
        QTest::newRow("empty") << QByteArray();
    }
    void refusalsAreRefusals()
    {
        QFETCH(QByteArray, bytes);
        const DecodedPicture decoded = decodeInDecoderProcess(written(QStringLiteral("refused"), bytes), testDecoder());
        QCOMPARE(decoded.outcome, DecoderOutcome::Refused);
        QVERIFY(decoded.picture.isNull());
    }

    void errorOutputIsKeptApart()
    {
        qputenv("ORVANE_DECODER_TEST", "noise");
        const DecodedPicture decoded =
            decodeInDecoderProcess(written(QStringLiteral("noisy.png"), png(8, 8)), testDecoder());
        QCOMPARE(decoded.outcome, DecoderOutcome::Picture);
        QVERIFY(decoded.errorOutput.startsWith("orvane-decode test noise"));
        QVERIFY(decoded.errorOutput.size() <= 4096);
    }

    void noDecoderNoStart()
    {
        const QString picture = written(QStringLiteral("picture.png"), png(8, 8));
        QCOMPARE(decodeInDecoderProcess(picture, path(QStringLiteral("no-decoder"))).outcome,
                 DecoderOutcome::NotStarted);
        QCOMPARE(decodeInDecoderProcess(path(QStringLiteral("no such picture")), testDecoder()).outcome,
                 DecoderOutcome::NotStarted);
        QCOMPARE(decodeInDecoderProcess(folder.path(), testDecoder()).outcome, DecoderOutcome::NotStarted);
    }

    // The test's folder holds a picture, a style sheet and a FIFO; the
    // decoder must not open anything in it.
    void metafileTextOpensNoOtherFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray here = QFile::encodeName(folder.path());
        const QByteArray xlink = "xmlns:xlink=\"x\" xlink:href=\"" + here;
        const QByteArray image = "<image width=\"9\" height=\"9\" " + xlink + "/other.png\"/>";
        const QByteArray fifo = "<image width=\"9\" height=\"9\" " + xlink + "/fifo\"/>";
        const QByteArray sheet = "<?xml-stylesheet type=\"text/css\" href=\"" + here + "/sheet.css\"?>";
        const QByteArray wmf = fixture("underlay.wmf"), emf = fixture("underlay.emf");
        QTest::newRow("wmf text with <image>") << withWmfText(wmf, "</text>" + image + "<text>");
        QTest::newRow("wmf text with a FIFO <image>") << withWmfText(wmf, "</text>" + fifo + "<text>");
        QTest::newRow("wmf text with a style sheet") << withWmfText(wmf, "</text>" + sheet + "<text>");
        QTest::newRow("emf text closing CDATA with <image>")
            << withEmfText(emf, "]]></text>" + image + "<text><![CDATA[");
        QTest::newRow("emf text closing CDATA with a FIFO")
            << withEmfText(emf, "]]></text>" + fifo + "<text><![CDATA[");
        QTest::newRow("emf text with a style sheet") << withEmfText(emf, "]]>" + sheet + "<![CDATA[");
    }
    void metafileTextOpensNoOtherFile()
    {
        QFETCH(QByteArray, bytes);
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        writeBytes(path(QStringLiteral("other.png")), png(9, 9));
        writeBytes(path(QStringLiteral("sheet.css")), "text { fill: red }");
        ::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600);
        const QString metafile = written(QStringLiteral("text.metafile"), bytes);

        // Through the decoder process as the program runs it: a refusal or
        // a picture, within the limits.
        const DecodedPicture decoded = decodeInDecoderProcess(metafile, testDecoder());
        QVERIFY(decoded.outcome == DecoderOutcome::Picture || decoded.outcome == DecoderOutcome::Refused);

        // And under strace, every file it opens written down.
        const QString log = path(QStringLiteral("strace.log"));
        QProcess traced;
        traced.setStandardInputFile(metafile);
        traced.setStandardOutputFile(QProcess::nullDevice());
        traced.start(strace,
                     {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                      QStringLiteral("trace=open,openat,openat2,creat,stat,newfstatat,access"), testDecoder()});
        QVERIFY(traced.waitForFinished(30000));
        const QByteArray calls = fileBytes(log);
        QVERIFY(calls.contains("openat"));
        QVERIFY2(!calls.contains(QFile::encodeName(folder.path())), calls.constData());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    initialisePictureDecoding();
    TestDecoderProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_decoderprocess.moc"
