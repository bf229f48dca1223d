// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The decoder process: a decoder that hangs, works for ever, takes all the
// memory, crashes, lingers with its pipes closed or leaves a process behind
// costs a refusal within its limits, and leaves no process; an answer that
// lies is refused; once confined it can do none of the forbidden acts, and
// /proc shows it confined while it decodes; what it hands back is what the
// library decodes; its standard error stays apart; metafile text that
// would break out of its SVG element opens no other file.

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
        QTest::newRow("waits for ever") << QByteArray("hang") << overTime << 2000 << true;
        QTest::newRow("works for ever") << QByteArray("spin") << overTime << 10'000 << false;
        QTest::newRow("takes all the memory") << QByteArray("hog") << outOfMemory << 10'000 << false;
        QTest::newRow("crashes") << QByteArray("crash") << either({DecoderOutcome::Crashed}) << 2000 << false;
        QTest::newRow("closes its pipes and lingers") << QByteArray("linger") << overTime << 2000 << true;
        QTest::newRow("leaves a process holding its pipes") << QByteArray("fork-early") << overTime << 2000 << true;
    }
    void misbehavingDecoderIsRefusedWithinItsLimits()
    {
        QFETCH(QByteArray, trigger);
        QFETCH(int, outcomes);
        QFETCH(int, wallMilliseconds);
        QFETCH(bool, byClock);
        const QString picture = written(QStringLiteral("picture.png"), png(40, 30));
        qputenv("ORVANE_DECODER_TEST", trigger);
        DecoderLimits limits;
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
        // Nothing of it is left: not the decoder, not what it started.
        QVERIFY(decoded.processId > 0);
        QCOMPARE(processesInGroup(decoded.processId), QStringList());
        QCOMPARE(childProcesses(), QStringList());
        if (decoded.errorOutput.startsWith("left ")) {
            const QString left = QString::fromLatin1(decoded.errorOutput.mid(5).trimmed());
            const QList<QByteArray> fields = statFields(left);
            QVERIFY2(fields.size() < 1 || fields[0] == "Z", qPrintable(left + QStringLiteral(" is still there")));
        } else {
            QVERIFY(trigger != "fork-early");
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
    // confined; with and without its namespaces, since where the kernel
    // gives none the filter must hold alone. Without them it can still read
    // what the user can (the README says so): that row is left out there.
    void confinedDecoderIsRefusedEachForbiddenAct_data()
    {
        QTest::addColumn<QByteArray>("act");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("namespaces");
        const QString secret = userFile(QStringLiteral("secret"));
        const QString socket = userFile(QStringLiteral("socket"));
        const QString created = userFile(QStringLiteral("created"));
        for (const bool namespaces : {true, false}) {
            const char *mode = namespaces ? "in namespaces" : "filter only";
            if (namespaces)
                QTest::addRow("read a file of the user's, %s", mode) << QByteArray("read") << secret << namespaces;
            QTest::addRow("write a file of the user's, %s", mode) << QByteArray("write") << secret << namespaces;
            QTest::addRow("create a file, %s", mode) << QByteArray("create") << created << namespaces;
            QTest::addRow("create a file in /tmp, %s", mode)
                << QByteArray("create") << QStringLiteral("/tmp/orvane-decode-was-here") << namespaces;
            QTest::addRow("connect to a socket, %s", mode) << QByteArray("connect") << socket << namespaces;
            QTest::addRow("open a network socket, %s", mode) << QByteArray("socket") << QString() << namespaces;
            QTest::addRow("fork, %s", mode) << QByteArray("fork") << QString() << namespaces;
            QTest::addRow("run a program, %s", mode) << QByteArray("exec") << QString() << namespaces;
            QTest::addRow("signal the caller, %s", mode) << QByteArray("signal") << QString() << namespaces;
            QTest::addRow("trace the caller, %s", mode) << QByteArray("trace") << QString() << namespaces;
        }
    }
    void confinedDecoderIsRefusedEachForbiddenAct()
    {
        QFETCH(QByteArray, act);
        QFETCH(QString, target);
        QFETCH(bool, namespaces);
        const QString secret = userFile(QStringLiteral("secret"));
        writeBytes(secret, "the user's secret\n");
        // A socket of the user's, listening.
        const QByteArray socketName = QFile::encodeName(userFile(QStringLiteral("socket")));
        ::unlink(socketName.constData());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketName.constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 1), 0);
        const auto closeListener = qScopeGuard([listener] { ::close(listener); });
        QFile::remove(userFile(QStringLiteral("created")));
        QFile::remove(QStringLiteral("/tmp/orvane-decode-was-here"));

        qputenv("ORVANE_DECODER_TEST", "try " + act + ' ' + QFile::encodeName(target));
        DecoderLimits limits;
        limits.namespaces = namespaces;
        const DecodedPicture decoded =
            decodeInDecoderProcess(written(QStringLiteral("picture.png"), png(8, 8)), testDecoder(), limits);
        QVERIFY2(decoded.errorOutput.startsWith(act + ": refused"), decoded.errorOutput.constData());
        QCOMPARE(decoded.outcome, DecoderOutcome::Refused);
        QCOMPARE(fileBytes(secret), QByteArray("the user's secret\n"));
        QVERIFY(!QFileInfo::exists(userFile(QStringLiteral("created"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/orvane-decode-was-here")));
    }

    // While a slow picture decodes, /proc shows the decoder confined; and
    // the picture comes.
    void decoderIsConfinedWhileItDecodes_data()
    {
        QTest::addColumn<bool>("namespaces");
        QTest::newRow("in namespaces") << true;
        QTest::newRow("filter only") << false;
    }
    void decoderIsConfinedWhileItDecodes()
    {
        QFETCH(bool, namespaces);
        const QString picture = written(QStringLiteral("picture.png"), png(40, 30));
        qputenv("ORVANE_DECODER_TEST", "slow");
        qputenv("ORVANE_SECRET_OF_THE_CALLER", "x");
        const auto unset = qScopeGuard([] { qunsetenv("ORVANE_SECRET_OF_THE_CALLER"); });
        QStringList seen;
        QByteArray seccomp, noNewPrivileges, effective, environment, limits, workingFolder;
        QByteArray network, users, mounts;
        qint64 group = 0;
        QTimer::singleShot(1000, [&] {
            seen = childProcesses();
            if (seen.size() != 1)
                return;
            const QString &pid = seen.first();
            seccomp = statusField(pid, "Seccomp");
            noNewPrivileges = statusField(pid, "NoNewPrivs");
            effective = statusField(pid, "CapEff");
            environment = fileBytes(QStringLiteral("/proc/%1/environ").arg(pid));
            limits = fileBytes(QStringLiteral("/proc/%1/limits").arg(pid));
            workingFolder = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)));
            network = namespaceOf(pid, "net");
            users = namespaceOf(pid, "user");
            mounts = namespaceOf(pid, "mnt");
            group = statFields(pid).value(2).toLongLong();
        });
        DecoderLimits decoderLimits;
        decoderLimits.namespaces = namespaces;
        const DecodedPicture decoded = decodeInDecoderProcess(picture, testDecoder(), decoderLimits);
        QCOMPARE(decoded.outcome, DecoderOutcome::Picture);
        QCOMPARE(decoded.picture.size(), QSize(40, 30));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().toLongLong(), decoded.processId);
        QCOMPARE(seccomp, QByteArray("2"));
        QCOMPARE(noNewPrivileges, QByteArray("1"));
        QCOMPARE(effective, QByteArray("0000000000000000"));
        QCOMPARE(group, decoded.processId);
        // The locale and the test's trigger only: no home, display or other.
        for (const QByteArray &variable : environment.split('\0'))
            QVERIFY2(variable.isEmpty() || variable.startsWith("LANG") || variable.startsWith("LC_")
                         || variable.startsWith("GLIBC_TUNABLES=") || variable.startsWith("ORVANE_DECODER_TEST="),
                     variable.constData());
        QVERIFY(!environment.contains("ORVANE_SECRET_OF_THE_CALLER"));
        QCOMPARE(limitOf(limits, "Max file size"), QByteArray("0 0 bytes"));
        QCOMPARE(limitOf(limits, "Max open files"), QByteArray("64 64 files"));
        const QString self = QString::number(::getpid());
        QVERIFY(!network.isEmpty());
        QCOMPARE(network != namespaceOf(self, "net"), namespaces);
        QCOMPARE(users != namespaceOf(self, "user"), namespaces);
        QCOMPARE(mounts != namespaceOf(self, "mnt"), namespaces);
        if (namespaces) {
            QCOMPARE(limitOf(limits, "Max processes"), QByteArray("64 64 processes"));
        } else {
            QCOMPARE(workingFolder, QByteArray("/"));
        }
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
    // decoder cannot be run, and where it looked for it.
    void rendererNamesAnUnusableDecoder_data()
    {
        QTest::addColumn<QString>("beside"); // what lies where orvane-render looks first
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QString() << QStringLiteral("is missing");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("is a folder");
        QTest::newRow("not executable") << QStringLiteral("file") << QStringLiteral("is not executable");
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
        const QString outline = written(QStringLiteral("island.map"), "3\r\n1\r\n1\r\n5\r\n5\r\n9\r\n1\r\n");
        const QString underlay = written(QStringLiteral("underlay.png"), png(8, 8));
        QProcess render;
        render.start(renderer, {QStringLiteral("--underlay"), underlay, outline, path(QStringLiteral("out.png"))});
        QVERIFY(render.waitForFinished(30000));
        const QString message = QString::fromLocal8Bit(render.readAllStandardError());
        QCOMPARE(render.exitCode(), 1);
        QVERIFY2(message.contains(decoder + QLatin1Char(' ') + reason), qPrintable(message));
        // The program's own folder, where it is looked for next.
        const QString next = QDir::cleanPath(bin.filePath(QStringLiteral(ORVANE_DECODER_FROM_BIN "/orvane-decode")));
        QVERIFY2(message.contains(next + QStringLiteral(" is missing")), qPrintable(message));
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
