// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render as scripts use it: run as a process with an empty
// environment (no display, no Qt variables), its exit status, its one-line
// messages, and files written whole or not at all: links other users
// planted, signals mid-export, names that are bytes.

#include "outlinefile.h"
#include "smalldisk.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What one run of the renderer left behind. Both runners return a default Result when a run cannot
// be started, times out or is ended by a signal, so a test needs to compare just the status to
// notice that too.
struct Result
{
    // A process's exit code lies between 0 and 255, so -1 equals no status a test expects, and a
    // run without a normal end fails the first comparison.
    int status = -1;
    // Decoded text, for messages. renderWithBytes() does not catch standard output and leaves
    // `out` empty.
    QString out, err;
    QByteArray outBytes; // standard output as it came
};

// Waits for the run to end, for 60 seconds at most. On a timeout the default Result is returned,
// and QProcess's destructor kills the renderer that is still running. With an empty `folder` the
// renderer works in the test's own current folder, so relative names need a folder.
Result render(const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment()); // nothing at all: no DISPLAY, no QT_QPA_PLATFORM
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(ORVANE_RENDER_PATH), arguments);
    if (!process.waitForFinished(60000))
        return {};
    // Reading empties QProcess's buffer, so the bytes are read once and used twice: decoded for
    // the text checks and as they are for the picture checks, where decoding would damage binary
    // data.
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromLocal8Bit(out),
            QString::fromLocal8Bit(process.readAllStandardError()), out};
}

// Runs the renderer with arguments as bytes, exactly as given (QProcess
// would take them as text), in `folder`, with an empty environment.
Result renderWithBytes(const QList<QByteArray> &arguments, const QString &folder)
{
    // Owns the bytes that argv points into, so it has to outlive the execve() call and stay
    // unchanged once the pointers are taken. The program's own path comes first, as argv[0].
    QList<QByteArray> all{QByteArrayLiteral(ORVANE_RENDER_PATH)};
    all += arguments;
    std::vector<char *> argv;
    for (QByteArray &argument : all)
        argv.push_back(argument.data());
    // execve() finds the end of the arguments by this null pointer; the environment below is a
    // list holding nothing but its end.
    argv.push_back(nullptr);
    char *noEnvironment[] = {nullptr};
    // Encoded before the fork, so that the child makes nothing but plain system calls between
    // fork() and execve(). Allocating memory there could hang on a lock that another thread held
    // at the fork.
    const QByteArray where = QFile::encodeName(folder);
    // The pipe for standard error. Both ends close on exec, but the copy dup2() makes on
    // STDERR_FILENO stays open, so the renderer holds exactly one writing end, and reading ends
    // when it does.
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    // The child. When chdir() or execve() fails it leaves with 127, which matches no status
    // expected here. _exit() skips the exit handlers and buffered output that the child shares
    // with the test program.
    if (child == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        if (::chdir(where.constData()) == 0)
            ::execve(argv[0], argv.data(), noEnvironment);
        ::_exit(127);
    }
    ::close(errors[1]);
    // The parent's own writing end is closed by now. Were it still open, the loop below would wait
    // for an end of file that could not come.
    QByteArray err;
    char block[4096];
    // Read to the end before waitpid(): a renderer that wrote more than the pipe holds would
    // block, and waiting for it first would then hang both. After a failed fork there is no writer
    // left, and the first read() returns 0.
    for (ssize_t n; (n = ::read(errors[0], block, sizeof block)) > 0;)
        err.append(block, n);
    ::close(errors[0]);
    int status = 0;
    // A failed fork, a failed wait and an end by a signal all give the default Result with its
    // status of -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return {};
    return {WEXITSTATUS(status), QString(), QString::fromUtf8(err), QByteArray()};
}

// Runs `act` in a child that has become user and group 65534: another
// user on the machine. True when it returned true.
bool asAnotherUser(const std::function<bool()> &act)
{
    // The change of user cannot be undone, so it happens in a child and the test program stays
    // root. What `act` changes in memory is lost with the child; its files and its verdict remain.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: groups first, then the group id, then the user id, since a process
        // that has given up root may no longer change its groups. The chain stops at the first
        // failure, so `act` does not run with rights half given up.
        const bool done = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0
            && ::setresuid(65534, 65534, 65534) == 0 && act();
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    // The test for a positive pid comes first, because waitpid(-1) after a failed fork would wait
    // for whatever other child there is.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the process has a file of `folder` open, named or not.
bool hasAFileOpenIn(qint64 pid, const QString &folder)
{
    // Each entry in this folder is a symbolic link from a descriptor number to what it has open.
    // Once the process is gone the list is empty and the answer is false.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    // The closing slash keeps a folder such as /tmp/ab from matching files in /tmp/abc.
    const QByteArray inFolder = QFile::encodeName(folder) + '/';
    // QDir::System is needed to list links whose target does not exist under that name, such as
    // sockets and deleted or unnamed files.
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // Read as the kernel gives it: an unnamed file shows as "#inode (deleted)".
        char target[4096];
        // readlink() writes no closing zero, so its result is used as the length. It is -1 when
        // the descriptor was closed after the listing, and that entry is passed over.
        const ssize_t n = ::readlink(QFile::encodeName(descriptors.filePath(fd)).constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, n).startsWith(inFolder))
            return true;
    }
    return false;
}

// The small closed outline most tests draw: its fourth point repeats the first. It stays clear of
// the corner of the default canvas, where tests look for the sea's or the underlay's colour.
Outline triangle()
{
    Outline o;
    o.PointCount = 4;
    const int xs[] = {40, 300, 200, 40}, ys[] = {50, 80, 260, 50};
    // An Outline counts its points from index 1, hence the shift: xs[0] goes to PointX[1] and
    // xs[3] to PointX[4], which is PointCount.
    for (int i = 0; i < 4; ++i) {
        o.PointX[i + 1] = std::int16_t(xs[i]);
        o.PointY[i + 1] = std::int16_t(ys[i]);
    }
    return o;
}

// 200 points round the default canvas: 199 segments, 10 million lines at
// the most subdivisions.
Outline roundIsland()
{
    // As many points as an outline may have. A step of 0.0314 radians takes 200 points to 6.28,
    // just short of a full turn. x runs from 50 to 350 and y from 35 to 275, inside the 401 x 310
    // default canvas.
    Outline o;
    o.PointCount = 200;
    for (int i = 1; i <= 200; ++i) {
        o.PointX[i] = std::int16_t(200 + std::lround(150 * std::cos(i * 0.0314)));
        o.PointY[i] = std::int16_t(155 + std::lround(120 * std::sin(i * 0.0314)));
    }
    return o;
}

// A file that is missing or cannot be opened gives the same empty result as an empty one. Tests
// for which this matters also check that the bytes are not empty, or that the file exists.
QByteArray bytesOf(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. A failure ends the whole program through qFatal(), because a
// QVERIFY in a helper would return from the helper alone and let the test go on without its input.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

// The format a file's first bytes show.
QString formatOf(const QByteArray &bytes)
{
    // Tells the formats by content, not by name, so that a test can catch a file written in one
    // format under the extension of another.
    if (bytes.startsWith("BM"))
        return QStringLiteral("bmp");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("png");
    // An XML declaration alone could open other kinds of file, so the svg element has to be there
    // too.
    if (bytes.startsWith("<?xml") && bytes.contains("<svg"))
        return QStringLiteral("svg");
    if (bytes.startsWith("%PDF"))
        return QStringLiteral("pdf");
    // Also the answer for an empty or missing file and for the short texts tests use as old
    // contents, so "unknown" can mean that a file was left alone.
    return QStringLiteral("unknown");
}

// A PDF without its creation time, which differs between two runs.
QByteArray timeless(QByteArray pdf)
{
    // Matches the whole entry with its key, the date's digits and its time zone, for example
    // "+02'00'". A file without such an entry comes back unchanged, so every format can go through
    // here.
    static const QRegularExpression created(QStringLiteral("/CreationDate \\(D:[0-9Z+\\-']*\\)"));
    // Latin-1 maps each byte to one character and back, so the compressed streams of a PDF survive
    // the way through QString. UTF-8 would replace the bytes it finds invalid.
    const QString latin = QString::fromLatin1(pdf);
    return QString(latin).replace(created, QString()).toLatin1();
}

// The renderer's message is searched for exactly this list, so a format added to the renderer has
// to be added here in the same order and words.
const QString WrittenFormats = QStringLiteral("BMP, PNG, SVG, PDF and GeoJSON");

// A closed outline of long sides, whose straight first pieces lie far from
// the coast that replaces them.
Outline longSides()
{
    // Five points, the last equal to the first. The first side runs from 30,40 to 370,60, about
    // 340 pixels, so a straight piece left undeleted would show well away from the bumpy coast.
    Outline o;
    const int xs[] = {30, 370, 330, 60, 30}, ys[] = {40, 60, 280, 250, 40};
    o.PointCount = 5;
    for (int i = 0; i < 5; ++i) {
        o.PointX[i + 1] = std::int16_t(xs[i]);
        o.PointY[i + 1] = std::int16_t(ys[i]);
    }
    return o;
}

// The pixels not in `sea`, grown by `radius` pixels each way.
QList<bool> inkGrownBy(const QImage &image, QRgb sea, int radius)
{
    // One flag a pixel, row by row, so pixel (u, v) is at v * width + u. Callers index it the same
    // way, with the width of the image given here. The casts keep the product from being computed
    // as an int.
    QList<bool> near(qsizetype(image.width()) * image.height(), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Ink is whatever is not exactly the sea's colour, blended pixels included, so `sea`
            // has to be given as the image's own format holds it.
            if (image.pixel(x, y) == sea)
                continue;
            // Marks a square of 2 * radius + 1 pixels a side round the ink pixel, cut off at the
            // image's edges. A radius of 1 marks up to 9 pixels, and a corner pixel only 4.
            for (int v = std::max(0, y - radius); v <= std::min(image.height() - 1, y + radius); ++v)
                for (int u = std::max(0, x - radius); u <= std::min(image.width() - 1, x + radius); ++u)
                    near[qsizetype(v) * image.width() + u] = true;
        }
    return near;
}

} // namespace

// Qt Test calls initTestCase() first, and fills the rows of each test from the slot of the same
// name ending in _data. All tests share m_dir, and files stay there from one row and test to the
// next, so a test removes or rewrites the names it judges.
class TestRender : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The full path of island.map, written once by initTestCase(). Tests that run the renderer
    // inside m_dir reach the same file by its short name, so no test may change it.
    QString m_outline;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() keeps Qt Test from running the other tests, which could do
        // nothing without the folder and the outline.
        QVERIFY(m_dir.isValid());
        m_outline = path("island.map");
        QVERIFY(writeOutlineFile(m_outline, triangle()));
    }

    void rendersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("corner");
        // What a run without options and underlay gives: a canvas of 401 x 310 with a white sea.
        QTest::newRow("defaults") << QStringList() << QSize(401, 310) << qRgb(255, 255, 255);
        // The two colours differ in form on purpose: one has the leading # and capital letters,
        // the other neither.
        QTest::newRow("size and colours") << QStringList{QStringLiteral("--size"),        QStringLiteral("640x480"),
                                                         QStringLiteral("--sea-colour"),  QStringLiteral("#3060A0"),
                                                         QStringLiteral("--line-colour"), QStringLiteral("ffff00"),
                                                         QStringLiteral("--line-width"),  QStringLiteral("4")}
                                          << QSize(640, 480) << qRgb(0x30, 0x60, 0xa0);
    }
    void rendersWithoutDisplay()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QFETCH(QRgb, corner);
        const QString output = path("out.bmp");
        // Without this, a run that wrote nothing would be judged by the picture the row before
        // left.
        QFile::remove(output);
        const Result r = render(options + QStringList{m_outline, output});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QImage picture(output);
        QCOMPARE(picture.size(), size);
        // The outline's first point is at 40,50, so the corner shows the sea.
        QCOMPARE(picture.pixel(0, 0), corner);
        // Bytes 28 and 29 of a BMP hold the bits a pixel, low byte first: 0x18 is 24. The length
        // is given because the second byte is zero and would end a plain string.
        QCOMPARE(bytesOf(output).mid(28, 2), QByteArray("\x18\x00", 2)); // 24 bits a pixel
    }

    // The renderer is a program of the GUI-free libraries only.
    void linksNoWidgets()
    {
        // ldd lists the libraries that the renderer's libraries need as well, so a widget library
        // that came in through another one would show here.
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(ORVANE_RENDER_PATH)});
        QVERIFY(ldd.waitForFinished());
        const QByteArray libraries = ldd.readAllStandardOutput();
        // Guards the checks that follow: an empty list, from an ldd that failed, would pass all of
        // them.
        QVERIFY(libraries.contains("libQt6Gui"));
        QVERIFY(!libraries.contains("libQt6Widgets"));
        // Nor a decoder: orvane-decode decodes its underlays.
        for (const char *decoder : {"libwmf", "libemf2svg", "libQt6Svg"})
            QVERIFY2(!libraries.contains(decoder), decoder);
    }

    void sameInputSameBytes()
    {
        // Two runs with equal arguments but for the output's name. Other tests compare whole files
        // between runs, which means something only while equal input gives equal bytes.
        QVERIFY(render({m_outline, path("a.bmp")}).status == 0);
        QVERIFY(render({m_outline, path("b.bmp")}).status == 0);
        QCOMPARE(bytesOf(path("a.bmp")), bytesOf(path("b.bmp")));
    }

    // The same outline grown 60 times over gives one run's file, byte for
    // byte: the runs that repeat the one before add nothing.
    void runsOverRunsGiveOneRunsFile_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("PNG") << "png" << QStringList();
        QTest::newRow("SVG") << "svg" << QStringList();
        QTest::newRow("SVG with land") << "svg"
                                       << QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890")};
        // With a seed, each repeated outline has to get the very coast it got before. Were the
        // random numbers carried on from run to run, the sixty coasts would differ and the file
        // would grow.
        QTest::newRow("GeoJSON, seeded") << "geojson" << QStringList{QStringLiteral("--seed"), QStringLiteral("9")};
    }
    void runsOverRunsGiveOneRunsFile()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, options);
        const QString once = m_dir.filePath(QStringLiteral("once.") + output);
        const QString sixty = m_dir.filePath(QStringLiteral("sixty.") + output);
        QVERIFY(render(QStringList(options) << m_outline << once).status == 0);
        // The outline goes sixty times into one command, so the repeats meet within a single
        // process and a single map.
        QStringList runs = options;
        for (int i = 0; i < 60; ++i)
            runs << m_outline;
        QVERIFY(render(runs << sixty).status == 0);
        // Two empty files would be equal, so the first has to hold something.
        QVERIFY(!bytesOf(once).isEmpty());
        QVERIFY(bytesOf(once) == bytesOf(sixty));
    }

    // The coast's roughness: the defaults are today's coastline, a seed
    // always draws the same coast and another seed another one.
    void roughnessAndSeeds_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("same");
        // Naming the default values has to change nothing, which fixes them at a bump of 0.08 and
        // 101 subdivisions.
        QTest::newRow("the defaults named")
            << QStringList() << QStringList{"--bump", "0.08", "--subdivisions", "101"} << true;
        QTest::newRow("the same seed twice") << QStringList{"--seed", "7"} << QStringList{"--seed", "7"} << true;
        // 2 to the power of 64, less one: the largest number a seed of 64 bits can hold.
        // valuesMustBeWhole() checks that the next one is refused.
        QTest::newRow("the largest seed twice")
            << QStringList{"--seed", "18446744073709551615"} << QStringList{"--seed", "18446744073709551615"} << true;
        QTest::newRow("two seeds") << QStringList{"--seed", "7"} << QStringList{"--seed", "8"} << false;
        // Seed 0 is a seed like the others, not another way to ask for the unseeded coast.
        QTest::newRow("a seed or none") << QStringList{"--seed", "0"} << QStringList() << false;
        QTest::newRow("a larger bump") << QStringList{"--bump", "0.2"} << QStringList() << false;
        // The lowest share: a flat coast, which no seed can vary.
        QTest::newRow("no bump, seeded or not")
            << QStringList{"--bump", "0"} << QStringList{"--bump", "0", "--seed", "3"} << true;
        QTest::newRow("more subdivisions") << QStringList{"--subdivisions", "202"} << QStringList() << false;
        // Several options together repeat too, and a bump may be written without a digit before
        // the point.
        QTest::newRow("seeded, larger bump, twice")
            << QStringList{"--seed", "31", "--bump", ".3", "--subdivisions", "500"}
            << QStringList{"--seed", "31", "--bump", ".3", "--subdivisions", "500"} << true;
    }
    void roughnessAndSeeds()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(bool, same);
        QCOMPARE(render(first + QStringList{m_outline, path("first.png")}).status, 0);
        QCOMPARE(render(second + QStringList{m_outline, path("second.png")}).status, 0);
        // Whole files stand in for the pictures: the same pixels through the same PNG writer give
        // the same bytes, and a coast that differs in one pixel gives others.
        const QByteArray a = bytesOf(path("first.png")), b = bytesOf(path("second.png"));
        QVERIFY(!a.isEmpty());
        QCOMPARE(a == b, same);
    }

    // An enlargement is the 1x map's coastline, sharper: no ink of the
    // enlarged picture lies more than the line width from the 1x ink
    // scaled up (the erasers' leftovers would), and the 1x ink is there.
    void enlargementHasNoGhosts_data()
    {
        QTest::addColumn<QStringList>("options");
        // How far, in pixels of the 1x picture, ink of the enlargement may lie from ink of the 1x
        // picture.
        QTest::addColumn<int>("reach");
        QTest::newRow("width 1") << QStringList() << 1;
        QTest::newRow("width 3") << QStringList{"--line-width", "3"} << 3;
        // Larger bumps make the erasers cut holes into the 1x coast that
        // are a pixel wider than the line; the enlargement has no holes.
        QTest::newRow("width 1, rough") << QStringList{"--seed", "5", "--bump", "0.2"} << 2;
    }
    void enlargementHasNoGhosts()
    {
        QFETCH(QStringList, options);
        QFETCH(int, reach);
        // The enlargement's factor, used for the option, for the expected size and to bring the
        // large picture's pixels back to 1x, so all three change together.
        constexpr int Scale = 4;
        const QRgb sea = qRgb(255, 255, 255);
        const QString outline = path("long.map");
        QVERIFY(writeOutlineFile(outline, longSides()));
        QCOMPARE(render(options + QStringList{outline, path("one.png")}).status, 0);
        QCOMPARE(render(options + QStringList{"--scale", QString::number(Scale), outline, path("four.png")}).status, 0);
        // Both pictures are brought to one format, so that pixel() gives the sea as exactly the
        // value `sea` holds.
        const QImage one = QImage(path("one.png")).convertToFormat(QImage::Format_RGB32);
        const QImage four = QImage(path("four.png")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(four.size(), one.size() * Scale);

        // First direction: the 1x ink is widened by `reach`, and each ink pixel of the enlargement
        // has to fall into it.
        const QList<bool> nearOne = inkGrownBy(one, sea, reach);
        int ink = 0, far = 0;
        for (int y = 0; y < four.height(); ++y)
            for (int x = 0; x < four.width(); ++x) {
                if (four.pixel(x, y) == sea)
                    continue;
                ++ink;
                // Whole-number division finds the 1x pixel under an enlarged one: columns 0 to 3
                // belong to column 0, and 1603, the last of 4 * 401, belongs to 400.
                far += !nearOne[qsizetype(y / Scale) * one.width() + x / Scale];
            }
        // An empty enlargement would have no ink far from the coast either, so a fair amount of
        // ink is required before the next check counts.
        QVERIFY2(ink > 10000, qPrintable(QString::number(ink)));
        QVERIFY2(far == 0, qPrintable(QStringLiteral("%1 of %2 ink pixels far from the coast").arg(far).arg(ink)));

        // Each way: the 1x ink has ink of the enlargement beside it, but
        // for the dots the erasers leave at 1x too.
        const QImage shrunk = four.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QList<bool> nearFour = inkGrownBy(shrunk, sea, 1);
        int oneInk = 0, missing = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                if (one.pixel(x, y) != sea) {
                    ++oneInk;
                    missing += !nearFour[qsizetype(y) * one.width() + x];
                }
        // Less than 5 in 100 may be missing, in whole numbers: of 2000 ink pixels 99 may (9900 <
        // 10000) and 100 may not. A 1x picture without ink fails as well, since 0 is not below 0.
        QVERIFY2(missing * 100 < oneInk * 5, qPrintable(QStringLiteral("%1 of %2").arg(missing).arg(oneInk)));
    }

    void usageErrors_data()
    {
        // Each row is to be refused for its arguments alone. Some name outlines that do not exist,
        // such as "a": status 2 there, and not the 1 of a missing file, shows that the arguments
        // are judged before the files are opened.
        QTest::addColumn<QStringList>("arguments");
        const QString out = QStringLiteral("out.bmp");
        QTest::newRow("no files") << QStringList();
        QTest::newRow("one file") << QStringList{QStringLiteral("island.map")};
        QTest::newRow("land colour of seven digits")
            << QStringList{QStringLiteral("--land-colour"), QStringLiteral("1234567"), QStringLiteral("a"), out};
        QTest::newRow("format unknown") << QStringList{QStringLiteral("--format"), QStringLiteral("json"),
                                                       QStringLiteral("island.map"), out};
        QTest::newRow("thumbnail of two outlines") << QStringList{QStringLiteral("--thumbnail"), QStringLiteral("128"),
                                                                  QStringLiteral("a"), QStringLiteral("b"), out};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour"), QStringLiteral("1"),
                                                       QStringLiteral("island.map"), out};
        QTest::newRow("size without x") << QStringList{QStringLiteral("--size"), QStringLiteral("640"),
                                                       QStringLiteral("island.map"), out};
        // Read as a width of 0 and a height of 10; one side of zero is enough for a refusal.
        QTest::newRow("size zero") << QStringList{QStringLiteral("--size"), QStringLiteral("0x10"),
                                                  QStringLiteral("island.map"), out};
        QTest::newRow("colour of five digits")
            << QStringList{QStringLiteral("--sea-colour"), QStringLiteral("12345"), QStringLiteral("island.map"), out};
        QTest::newRow("colour not hex") << QStringList{QStringLiteral("--line-colour"), QStringLiteral("zzzzzz"),
                                                       QStringLiteral("island.map"), out};
        // This row and the next lie just outside the allowed widths of 1 to 10.
        QTest::newRow("width 0") << QStringList{QStringLiteral("--line-width"), QStringLiteral("0"),
                                                QStringLiteral("island.map"), out};
        QTest::newRow("width 11") << QStringList{QStringLiteral("--line-width"), QStringLiteral("11"),
                                                 QStringLiteral("island.map"), out};
        // The option comes last with nothing after it. Before the file names it would have taken
        // island.map as its value.
        QTest::newRow("value missing") << QStringList{QStringLiteral("island.map"), out, QStringLiteral("--size")};
        // The name out.bmp settles the format, so here an option is refused for the output it is
        // combined with. With PNG the same option is accepted.
        QTest::newRow("transparent sea in a BMP")
            << QStringList{QStringLiteral("--transparent-sea"), QStringLiteral("island.map"), out};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFile::remove(path("out.bmp"));
        // Run inside m_dir, since the rows use short names; an output made by mistake would land
        // where the last check looks.
        const Result r = render(arguments, m_dir.path());
        // Status 2 means that the command is at fault, 1 that a file or the machine let it down.
        // Scripts can tell the two apart, so a new error has to go to the right side.
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.startsWith(QStringLiteral("orvane-render: ")));
        QVERIFY(!QFile::exists(path("out.bmp")));
    }

    void helpAndVersion()
    {
        const Result version = render({QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        // The whole output is compared, so the number here has to be raised together with the
        // program's version.
        QCOMPARE(version.out, QStringLiteral("orvane-render 2.4.0\n"));
        QCOMPARE(render({QStringLiteral("-v")}).out, version.out);
        const Result help = render({QStringLiteral("-h")});
        QCOMPARE(help.status, 0);
        // This and the checks below tie the help text to the options and limits: a new option is
        // not noticed here until it is added to the list.
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: orvane-render [options] OUTLINE... OUTPUT")));
        for (const char *option : {"--size", "--underlay", "--format", "--sea-colour", "--line-colour", "--line-width",
                                   "--scale", "--transparent-sea", "--land-colour"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
        // What it writes and reads, and the limits.
        for (const char *text :
             {"BMP", "PNG", "SVG", "PDF", "WebP", "TIFF", "WMF", "EMF", "1 to 16384", "1 to 10", "1 to 16", "'-'"})
            QVERIFY2(help.out.contains(QLatin1String(text)), text);
    }

    // Each failure: status 1, one line naming the file, and no output made or changed.
    void failuresLeaveNoOutput_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("output");
        // The name the message has to show between single quotes: the outline for a fault in
        // reading, the output for a fault in writing.
        QTest::addColumn<QString>("named");
        QTest::newRow("missing outline") << QStringLiteral("missing.map") << QStringLiteral("out.bmp")
                                         << QStringLiteral("missing.map");
        QTest::newRow("damaged outline") << QStringLiteral("damaged.map") << QStringLiteral("out.bmp")
                                         << QStringLiteral("damaged.map");
        QTest::newRow("folder as outline")
            << QStringLiteral("folder") << QStringLiteral("out.bmp") << QStringLiteral("folder");
        // The outline is good, so the fault lies in writing alone; the folder is not to be made
        // for the user.
        QTest::newRow("output in a missing folder")
            << QStringLiteral("island.map") << QStringLiteral("nowhere/out.bmp") << QStringLiteral("nowhere/out.bmp");
        QTest::newRow("folder as output")
            << QStringLiteral("island.map") << QStringLiteral("folder") << QStringLiteral("folder");
        // The folder itself may be written to, so putting a new file in this one's place would
        // work. The file's own permissions have to stop the renderer all the same.
        QTest::newRow("read-only output")
            << QStringLiteral("island.map") << QStringLiteral("readonly.bmp") << QStringLiteral("readonly.bmp");
    }
    void failuresLeaveNoOutput()
    {
        QFETCH(QString, outline);
        QFETCH(QString, output);
        QFETCH(QString, named);
        QFile damaged(path("damaged.map"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A count of 3 calls for six more lines and just one follows, so the file is cut short.
        damaged.write("3\r\n10\r\n");
        damaged.close();
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        QFile readOnly(path("readonly.bmp"));
        QVERIFY(readOnly.open(QIODevice::WriteOnly));
        readOnly.write("old");
        readOnly.close();
        // The owner may now only read it. This comes after writing "old", the contents that have
        // to be there after the run.
        readOnly.setPermissions(QFileDevice::ReadOwner);
        QFile::remove(path("out.bmp"));

        const Result r = render({outline, output}, m_dir.path());
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(QLatin1Char('\'') + named + QLatin1Char('\'')), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("out.bmp")));
        QCOMPARE(bytesOf(path("readonly.bmp")), QByteArray("old"));
        // Given back so that the next row can open the file for writing again.
        readOnly.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The line says why the outline could not be read.
    void outlineFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << QStringLiteral("damaged.map")
                                 << QStringLiteral("not a valid outline file (the file ends before line 3; 3 points "
                                                   "need 7 lines)");
        // The file holds all 402 coordinates its count asks for, so the count above the limit is
        // the one thing to complain about.
        QTest::newRow("201 points") << QStringLiteral("201.map")
                                    << QStringLiteral("not a valid outline file (a count of 201 points is above the "
                                                      "limit of 200)");
        QTest::newRow("missing") << QStringLiteral("missing.map") << QStringLiteral("no such file");
        // This file opens, but reading from its start fails, because nothing is mapped at address
        // 0. It gives a read error without a broken disk. Being a full path, it is not looked up
        // in the test's folder.
        QTest::newRow("read error") << QStringLiteral("/proc/self/mem") << QStringLiteral("could not be read");
    }
    void outlineFailuresSayWhy()
    {
        QFETCH(QString, outline);
        QFETCH(QString, reason);
        writeFile(path("damaged.map"), "3\r\n10\r\n");
        writeFile(path("201.map"), "201\r\n" + QByteArray("1\r\n").repeated(402));
        const Result r = render({outline, QStringLiteral("out.bmp")}, m_dir.path());
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    }

    // The outline is good and the underlay exists, so the failure comes from decoding. The message
    // has to name the underlay and not the outline.
    void underlayThatIsNoPictureFails()
    {
        QFile text(path("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture here\n");
        text.close();
        const Result r = render({QStringLiteral("--underlay"), path("notes.txt"), m_outline, path("u.bmp")});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains(QStringLiteral("notes.txt")));
        QVERIFY(!QFile::exists(path("u.bmp")));
    }

    // A metafile's colours reach the map picture as the file gives them,
    // through the decoder process, the canvas and the export: libwmf alone
    // would give the nearest colour names, half transparent.
    void metafileUnderlayKeepsItsExactColours()
    {
        // An outline of no points draws no coast, so each pixel of the result comes from the
        // underlay, and without --size the canvas has the underlay's 90 x 30.
        writeFile(path("bands.map"), "0\r\n");
        const QString underlay = QStringLiteral(ORVANE_TEST_DATA_DIR "/colours.wmf");
        const Result r = render({QStringLiteral("--underlay"), underlay, path("bands.map"), path("bands.png")});
        QCOMPARE(r.status, 0);
        const QImage png(path("bands.png"));
        QCOMPARE(png.size(), QSize(90, 30));
        const QRgb bands[] = {qRgb(123, 45, 67), qRgb(64, 128, 255), qRgb(17, 204, 153)};
        // Each band is 30 pixels wide. The points lie near its two ends and in its middle, for the
        // last band at x = 62, 75 and 87, so a shifted or blurred border shows as well as a wrong
        // colour.
        for (int i = 0; i < 3; ++i) {
            for (const QPoint at : {QPoint(30 * i + 2, 2), QPoint(30 * i + 15, 15), QPoint(30 * i + 27, 27)})
                QCOMPARE(QColor(png.pixel(at)), QColor(bands[i]));
        }
    }

    // The format by --format whatever the name, else by the extension.
    void formats_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("format");
        QTest::newRow("png by --format, named .bmp") << QStringList{"--format", "png"} << "f.bmp"
                                                     << "png";
        QTest::newRow("svg by --format, no extension") << QStringList{"--format", "svg"} << "f"
                                                       << "svg";
        QTest::newRow("pdf by --format, named .dat") << QStringList{"--format", "pdf"} << "f.dat"
                                                     << "pdf";
        QTest::newRow("bmp by --format, named .png") << QStringList{"--format", "bmp"} << "f.png"
                                                     << "bmp";
        QTest::newRow("PNG by --format in capitals") << QStringList{"--format", "PNG"} << "f"
                                                     << "png";
        // Without --format the name .jpg is refused, as unwrittenFormatsAreRefused() checks. A
        // format given outright makes the name a mere name.
        QTest::newRow("--format names the format of a .jpg") << QStringList{"--format", "png"} << "f.jpg"
                                                             << "png";
        QTest::newRow(".PNG") << QStringList() << "f.PNG"
                              << "png";
        QTest::newRow(".Svg") << QStringList() << "f.Svg"
                              << "svg";
        QTest::newRow(".pdf") << QStringList() << "f.pdf"
                              << "pdf";
        // An extension that belongs to no known picture format falls back to BMP, as does a name
        // without one.
        QTest::newRow("any other name") << QStringList() << "f.dat"
                                        << "bmp";
    }
    void formats()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(QString, format);
        const QString name = m_dir.filePath(output);
        QFile::remove(name);
        const Result r = render(options + QStringList{m_outline, name});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(formatOf(bytesOf(name)), format);
    }

    // "-" writes to standard output exactly what the file would hold.
    void standardOutputHoldsTheFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        // The name "-" has no extension to go by, so standard output gets a BMP unless --format
        // says otherwise.
        QTest::newRow("BMP without --format") << QStringList() << "s.bmp"
                                              << "bmp";
        QTest::newRow("bmp") << QStringList{"--format", "bmp"} << "s.bmp"
                             << "bmp";
        QTest::newRow("png, transparent sea") << QStringList{"--format", "png", "--transparent-sea"} << "s.png"
                                              << "png";
        QTest::newRow("svg") << QStringList{"--format", "svg"} << "s.svg"
                             << "svg";
        QTest::newRow("pdf, scaled") << QStringList{"--format", "pdf", "--scale", "2"} << "s.pdf"
                                     << "pdf";
    }
    void standardOutputHoldsTheFile()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, format);
        const QString name = m_dir.filePath(file);
        QCOMPARE(render(options + QStringList{m_outline, name}).status, 0);
        // Run inside m_dir, so that a renderer which took "-" for a file name would leave that
        // file where the last check finds it.
        const Result piped = render(options + QStringList{m_outline, QStringLiteral("-")}, m_dir.path());
        QCOMPARE(piped.status, 0);
        QVERIFY2(piped.err.isEmpty(), qPrintable(piped.err));
        QCOMPARE(formatOf(piped.outBytes), format);
        // The PDF's creation time may differ between the two runs and is taken out; the other
        // formats pass through unchanged.
        QCOMPARE(timeless(piped.outBytes), timeless(bytesOf(name)));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("-"))));
    }

    // Names of pictures it does not write are a usage error naming what it writes.
    void unwrittenFormatsAreRefused_data()
    {
        QTest::addColumn<QString>("output");
        // Capitals and mixed case are included, as the extension is compared without regard to
        // case.
        for (const char *name : {"m.jpg", "m.jpeg", "m.gif", "m.webp", "m.tif", "m.tiff", "m.ico", "M.JPG", "m.TiFf"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void unwrittenFormatsAreRefused()
    {
        QFETCH(QString, output);
        const QString name = m_dir.filePath(output);
        const Result r = render({m_outline, name});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("orvane-render: ")), qPrintable(r.err));
        // The first line alone has to carry the list of formats; the hint after it does not count.
        QVERIFY2(r.err.section(QLatin1Char('\n'), 0, 0).contains(WrittenFormats), qPrintable(r.err));
        QVERIFY(!QFile::exists(name));
    }

    // Values are taken whole: a newline or blank around them is no value.
    void valuesMustBeWhole_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("sea colour, newline") << QStringList{"--sea-colour", "123456\n"};
        QTest::newRow("line colour, newline") << QStringList{"--line-colour", "#123456\n"};
        QTest::newRow("sea colour, blank") << QStringList{"--sea-colour", " 123456"};
        QTest::newRow("size, newline") << QStringList{"--size", "640x480\n"};
        QTest::newRow("width, newline") << QStringList{"--line-width", "4\n"};
        QTest::newRow("width, blank") << QStringList{"--line-width", " 4"};
        QTest::newRow("scale, plus") << QStringList{"--scale", "+2"};
        QTest::newRow("format, newline") << QStringList{"--format", "png\n"};
        QTest::newRow("format unknown") << QStringList{"--format", "jpeg"};
        QTest::newRow("bump, negative") << QStringList{"--bump", "-0.1"};
        // Just above the largest share, 0.5. The rows after it are forms that a general number
        // parser might take: an exponent, a decimal comma and "nan".
        QTest::newRow("bump, above a half") << QStringList{"--bump", "0.51"};
        QTest::newRow("bump, exponent") << QStringList{"--bump", "8e-2"};
        QTest::newRow("bump, decimal comma") << QStringList{"--bump", "0,08"};
        QTest::newRow("bump, not a number") << QStringList{"--bump", "nan"};
        QTest::newRow("bump, newline") << QStringList{"--bump", "0.08\n"};
        QTest::newRow("subdivisions 0") << QStringList{"--subdivisions", "0"};
        // One more than the 10100 subdivisions that other tests use as the most.
        QTest::newRow("subdivisions beyond the largest") << QStringList{"--subdivisions", "10101"};
        QTest::newRow("seed, negative") << QStringList{"--seed", "-1"};
        // 2 to the power of 64, one past the largest seed; it has to be refused and not wrap round
        // to 0.
        QTest::newRow("seed beyond 64 bits") << QStringList{"--seed", "18446744073709551616"};
        QTest::newRow("seed, blank") << QStringList{"--seed", " 5"};
        // Asks for GeoJSON in spite of the .png name, so that in the rows built on it the bounds
        // are the one fault.
        const QStringList geo{"--format", "geojson", "--geo-bounds"};
        QTest::newRow("geo bounds, three numbers") << geo + QStringList{"-10,35,30"};
        // The numbers are west, south, east and north, so this row puts the west edge at 30 and
        // the east edge at -10.
        QTest::newRow("geo bounds, west not below east") << geo + QStringList{"30,35,-10,60"};
        QTest::newRow("geo bounds, latitude beyond 90") << geo + QStringList{"-10,35,30,90.5"};
        QTest::newRow("geo bounds, longitude beyond 180") << geo + QStringList{"-181,35,30,60"};
        QTest::newRow("geo bounds, blank") << geo + QStringList{"-10, 35,30,60"};
        // Good bounds, but whole.png makes the output a PNG, which has no use for them.
        QTest::newRow("geo bounds, not GeoJSON") << QStringList{"--geo-bounds", "-10,35,30,60"};
    }
    void valuesMustBeWhole()
    {
        QFETCH(QStringList, options);
        const QString name = path("whole.png");
        const Result r = render(options + QStringList{m_outline, name});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 2); // the fault, then where to read more
        QVERIFY(!QFile::exists(name));
    }

    // The output may not be an input, whatever name or link leads to it.
    void outputThatIsAnInputIsRefused_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("input"); // "outline" or "underlay"
        QTest::newRow("the outline's own name") << "own.map"
                                                << "outline";
        // The path leads through "sub", which the test makes, as the system resolves ".." only
        // through a folder that exists.
        QTest::newRow("the outline, by another path") << "./sub/../own.map"
                                                      << "outline";
        QTest::newRow("a symbolic link to the outline") << "link-to-own.map"
                                                        << "outline";
        // A hard link is a full name of the same file, and no resolving of paths shows that. Only
        // the file's identity, its device and inode, gives it away.
        QTest::newRow("a hard link to the outline") << "hard-own.map"
                                                    << "outline";
        QTest::newRow("the underlay") << "under-own.png"
                                      << "underlay";
        QTest::newRow("the underlay, by another path") << "./under-own.png"
                                                       << "underlay";
    }
    void outputThatIsAnInputIsRefused()
    {
        QFETCH(QString, output);
        QFETCH(QString, input);
        QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
        const QString outline = path("own.map");
        // Written before the links are made: should writing put a new file in place of the old
        // one, a hard link from the row before would still lead to the old one.
        QVERIFY(writeOutlineFile(outline, triangle()));
        QImage picture(50, 40, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        QVERIFY(picture.save(path("under-own.png")));
        // QFile::link() and link() fail when the name is taken, so the links of the row before go
        // first.
        QFile::remove(path("link-to-own.map"));
        QVERIFY(QFile::link(QStringLiteral("own.map"), path("link-to-own.map")));
        QFile::remove(path("hard-own.map"));
        QCOMPARE(::link(QFile::encodeName(outline).constData(), QFile::encodeName(path("hard-own.map")).constData()),
                 0);
        const QByteArray outlineBefore = bytesOf(outline), underlayBefore = bytesOf(path("under-own.png"));

        // Every row gives both inputs, and the message has to say which of the two the output is.
        const Result r =
            render({QStringLiteral("--underlay"), QStringLiteral("under-own.png"), QStringLiteral("own.map"), output},
                   m_dir.path());
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(QStringLiteral("it is the ") + input), qPrintable(r.err));
        QCOMPARE(bytesOf(outline), outlineBefore);
        QCOMPARE(bytesOf(path("under-own.png")), underlayBefore);
        // The link must not have been replaced by a picture either, which the outline's unchanged
        // bytes would not show.
        QVERIFY(QFileInfo(path("link-to-own.map")).isSymLink());
    }

    // Refused before anything is drawn, with a line that names the fault:
    // an output that looks like an outline (the output name forgotten), and
    // a map beyond the line limit, with its cost. The file named last is
    // left as it was, or not made.
    void refusedBeforeDrawing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("untouched");
        // c.map is a real outline here; without the refusal the third island would be overwritten
        // by a picture of the other two.
        QTest::newRow("three outlines, no output")
            << QStringList{"a.map", "b.map", "c.map"} << "'c.map' looks like an outline: give the output name last"
            << "c.map";
        // new.MAP does not exist, so its extension alone is judged, in capitals too.
        QTest::newRow("an output named .MAP") << QStringList{"a.map", "new.MAP"} << "'new.MAP' looks like an outline"
                                              << "new.MAP";
        // Here the name says nothing, and the contents of the existing file give it away.
        QTest::newRow("an outline by another name")
            << QStringList{"a.map", "outline.txt"} << "'outline.txt' looks like an outline"
            << "outline.txt";
        // At 10100 subdivisions a segment costs 5 * 10100 - 1 = 50499 lines, so four islands of
        // 199 segments cost 4 * 199 * 50499 = 40197204. The same outline named again counts in
        // full.
        QTest::newRow("four islands at the most subdivisions")
            << QStringList{"--subdivisions", "10100", "round.map", "round.map", "round.map", "round.map", "four.bmp"}
            << "this map would draw 40197204 lines; the limit is 32000000: use fewer subdivisions or islands"
            << "four.bmp";
    }
    void refusedBeforeDrawing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QFETCH(QString, untouched);
        for (const char *name : {"a.map", "b.map", "c.map", "outline.txt"})
            QVERIFY(writeOutlineFile(path(name), triangle()));
        QVERIFY(writeOutlineFile(path("round.map"), roundIsland()));
        const QString kept = path(untouched.toLatin1().constData());
        const QByteArray before = bytesOf(kept);
        // Kept apart from the bytes, as a missing file and an empty one both read as nothing.
        const bool existed = QFile::exists(kept);

        const Result r = render(arguments, m_dir.path());
        QCOMPARE(r.status, 2);
        // Just the beginning is compared, since some rows give only the first part of the message.
        QVERIFY2(r.err.startsWith(QStringLiteral("orvane-render: ") + said), qPrintable(r.err));
        QCOMPARE(QFile::exists(kept), existed);
        QCOMPARE(bytesOf(kept), before);
    }

    // Memory running out ends with one line, never an abort: the canvas's
    // pixels, the record of the lines, and an enlarged picture, each within
    // an address space too small for it.
    void outOfMemoryIsOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // 16384 x 16384 pixels take 1 GiB at 4 bytes each, twice the limit set below.
        QTest::newRow("the canvas") << QStringList{"--size", "16384x16384", "a.map", "oom.bmp"};
        // Three islands cost 3 * 199 * 50499 = 30147903 lines, below the 32000000 at which the
        // command itself is refused. The run therefore gets as far as recording the lines and has
        // to fail there.
        QTest::newRow("the lines") << QStringList{"--subdivisions", "10100",     "round.map",
                                                  "round.map",      "round.map", "oom.bmp"};
        // The canvas of a million pixels fits. Its enlargement of 16000 x 16000 takes about 1 GB
        // at 4 bytes a pixel and does not.
        QTest::newRow("an enlarged picture") << QStringList{"--size", "1000x1000", "--scale", "16", "a.map", "oom.png"};
    }
    void outOfMemoryIsOneLine()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves far more address space than any limit here leaves");
#endif
        QFETCH(QStringList, arguments);
        QVERIFY(writeOutlineFile(path("a.map"), triangle()));
        QVERIFY(writeOutlineFile(path("round.map"), roundIsland()));
        const QString output = path(arguments.back().toLatin1().constData());
        QFile::remove(output);

        // Set up here and not through render(), which has no way to limit the renderer's memory.
        QProcess process;
        process.setProcessEnvironment(QProcessEnvironment());
        process.setWorkingDirectory(m_dir.path());
        // Runs in the child after the fork and before the program starts, so the limit holds for
        // the renderer and leaves the test program alone.
        process.setChildProcessModifier([] {
            const rlimit halfAGibibyte{rlim_t(512) << 20, rlim_t(512) << 20};
            ::setrlimit(RLIMIT_AS, &halfAGibibyte);
        });
        process.start(QStringLiteral(ORVANE_RENDER_PATH), arguments);
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // An allocation failure that nobody catches ends in abort(), which QProcess reports as a
        // crash and not as a normal exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.startsWith(QStringLiteral("orvane-render: out of memory")), qPrintable(err));
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY(!QFile::exists(output));
    }

    // A symbolic link as the output stays; the file it names is replaced.
    void symbolicLinkOutputIsWrittenThrough()
    {
        const QString target = path("real.png"), link = path("shown.png");
        writeFile(target, "old");
        QFile::remove(link);
        // The link's target is relative, so it is resolved from the link's own folder and not from
        // the renderer's.
        QVERIFY(QFile::link(QStringLiteral("real.png"), link));
        const Result r = render({m_outline, link});
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        // The old contents would show as "unknown", so this proves that the new picture reached
        // the file behind the link.
        QCOMPARE(formatOf(bytesOf(target)), QStringLiteral("png"));
    }

    // A loop of links is named as one, for each file it could stand for.
    void symbolicLinkLoopIsNamed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("outline") << QStringList{"loop-a", "out.bmp"};
        QTest::newRow("underlay") << QStringList{"--underlay", "loop-a", "island.map", "out.bmp"};
        QTest::newRow("output") << QStringList{"island.map", "loop-a"};
    }
    void symbolicLinkLoopIsNamed()
    {
        QFETCH(QStringList, arguments);
        QFile::remove(path("loop-a"));
        QFile::remove(path("loop-b"));
        // Two links that name each other. The first can be made before its target exists, because
        // a link's target is not looked at when it is made.
        QVERIFY(QFile::link(QStringLiteral("loop-b"), path("loop-a")));
        QVERIFY(QFile::link(QStringLiteral("loop-a"), path("loop-b")));
        const Result r = render(arguments, m_dir.path());
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        // The same words are expected whichever part the link plays, and loop-a is named, the name
        // the user gave, not loop-b.
        QVERIFY2(r.err.contains(QStringLiteral("'loop-a': too many levels of symbolic links")), qPrintable(r.err));
    }

    // A link another user planted in a shared, sticky folder is not
    // written through, as the kernel's protected-symlinks rule says; the
    // link is named. The writer's own link there is.
    void plantedLinkIsRefused_data()
    {
        QTest::addColumn<bool>("linkIsTheirs");
        QTest::addColumn<int>("status");
        QTest::newRow("another user's link") << true << 1;
        QTest::newRow("own link") << false << 0;
    }
    void plantedLinkIsRefused()
    {
        QFETCH(bool, linkIsTheirs);
        QFETCH(int, status);
        // Being root may not be enough: in some containers user 65534 cannot be taken on. A trial
        // run finds that out, and the test is then skipped instead of failing.
        if (::geteuid() != 0 || !asAnotherUser([] { return true; }))
            QSKIP("needs root, to act as another user");
        QTemporaryDir base;
        // QTemporaryDir makes a folder that its owner alone may enter, so others are let in;
        // otherwise the second user could not reach the shared folder inside it.
        QVERIFY(QFile::setPermissions(
            base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        const QString shared = base.filePath(QStringLiteral("shared")), keep = base.filePath(QStringLiteral("keep"));
        QVERIFY(QDir().mkdir(shared));
        // Open to all and sticky, as /tmp is. It is set with chmod() because the mode given when a
        // folder is made is cut by the umask.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        writeFile(keep, "keep");
        const QString link = QDir(shared).filePath(QStringLiteral("o.png"));
        const auto plant = [&] { return QFile::link(keep, link); };
        // Who runs `plant` is all that differs between the rows: the link belongs to the user who
        // made it, while its path and target are the same.
        QVERIFY(linkIsTheirs ? asAnotherUser(plant) : plant());
        const Result r = render({m_outline, link});
        QCOMPARE(r.status, status);
        // The text "keep" shows as "unknown", so the file behind the link has to be a picture
        // after success and no picture after a refusal.
        QCOMPARE(formatOf(bytesOf(keep)), status == 0 ? QStringLiteral("png") : QStringLiteral("unknown"));
        QVERIFY(QFileInfo(link).isSymLink());
        // The message names the link twice, and one arg() fills both places.
        if (status != 0)
            QCOMPARE(r.err,
                     QStringLiteral("orvane-render: cannot write '%1': the symbolic link '%1' was made by another "
                                    "user in a shared folder, not followed\n")
                         .arg(link));
    }

    // A signal that ends the renderer while it writes a large picture
    // leaves nothing beside the output.
    void signalMidExportLeavesNoTemporaryFile_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalMidExportLeavesNoTemporaryFile()
    {
        QFETCH(int, signalNumber);
        // A folder of its own, so that whatever turns up in it comes from this run.
        QTemporaryDir folder;
        QProcess process;
        process.setProcessEnvironment(QProcessEnvironment());
        // At 3 bytes a pixel the BMP is about 200 MB, large enough for the signal to arrive while
        // it is being written.
        process.start(QStringLiteral(ORVANE_RENDER_PATH),
                      {QStringLiteral("--size"), QStringLiteral("8192x8192"), m_outline,
                       folder.filePath(QStringLiteral("big.bmp"))});
        QVERIFY(process.waitForStarted());
        // Writing has begun once the renderer has a file of the folder open.
        QElapsedTimer waited;
        waited.start();
        // Two signs are watched for: an open file in the folder, which also finds one without a
        // name, and a listed file, hidden or not. After 30 seconds the wait ends so that a
        // renderer that writes nothing cannot hang the test.
        while (!hasAFileOpenIn(process.processId(), folder.path())
               && QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() && waited.elapsed() < 30000)
            QTest::qSleep(1);
        QVERIFY2(process.state() == QProcess::Running, "the picture was written before the signal could come");
        ::kill(pid_t(process.processId()), signalNumber);
        QVERIFY(process.waitForFinished(30000));
        // QProcess reports a crash when a signal ended the process. The renderer has to end by the
        // signal itself, so that a calling shell sees an interrupted program and not an ordinary
        // error.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        // Neither a temporary file nor part of big.bmp may remain. Hidden files are listed too, as
        // temporary names often begin with a dot.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }

    // A name is bytes: one that is not valid in the locale's encoding is
    // refused with a reason, never read or written under another name.
    void namesAreBytes_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("named");   // in the message, as it shows the bytes
        QTest::addColumn<QByteArray>("written"); // the file made, if any
        // The byte E9 is an accented e in Latin-1, but in UTF-8 it opens a sequence that the dot
        // after it breaks off. In these literals a hex escape takes in any hex digit that follows,
        // so the next character must not be one.
        QTest::newRow("outline caf\\xe9.map")
            << QList<QByteArray>{"caf\xe9.map", "o.bmp"} << 2 << QByteArray("'caf\\xe9.map'") << QByteArray();
        QTest::newRow("output out\\xe9.png")
            << QList<QByteArray>{"island.map", "out\xe9.png"} << 2 << QByteArray("'out\\xe9.png'") << QByteArray();
        QTest::newRow("underlay pic\\xe9.png") << QList<QByteArray>{"--underlay", "pic\xe9.png", "island.map", "o.bmp"}
                                               << 2 << QByteArray("'pic\\xe9.png'") << QByteArray();
        // Valid UTF-8 has to work although the empty environment names no locale. The file made is
        // looked up by these same bytes.
        QTest::newRow("UTF-8 names as given") << QList<QByteArray>{"caf\xc3\xa9.map", "sortie \xc3\xa9t\xc3\xa9.png"}
                                              << 0 << QByteArray() << QByteArray("sortie \xc3\xa9t\xc3\xa9.png");
    }
    void namesAreBytes()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, named);
        QFETCH(QByteArray, written);
        QTemporaryDir folder;
        const QByteArray here = QFile::encodeName(folder.path()) + '/';
        const QByteArray outline = bytesOf(m_outline);
        for (const QByteArray &name :
             {QByteArray("caf\xe9.map"), QByteArray("caf\xc3\xa9.map"), QByteArray("island.map")}) {
            // Made through open() with bytes, because QFile would encode a name from text. The
            // invalid name exists as a file, so its refusal cannot be put down to a missing file.
            // O_EXCL shows whether two of the names fall together on this file system.
            const int fd = ::open(here + name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0 && ::write(fd, outline.constData(), size_t(outline.size())) == outline.size());
            ::close(fd);
        }
        // The listing before the run is what the one afterwards is measured against, so an output
        // under a changed or unexpected name is noticed.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        const Result r = renderWithBytes(arguments, folder.path());
        QCOMPARE(r.status, status);
        QStringList after = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (!written.isEmpty()) {
            struct stat info
            {
            };
            // Asked for by its bytes, so no decoding can make a different name look right.
            QCOMPARE(::stat(here + written, &info), 0);
            // Takes out the expected new file, which has to be there exactly once; what is left
            // must equal the list from before the run.
            QVERIFY(after.removeAll(QFile::decodeName(written)) == 1);
        } else {
            QCOMPARE(r.err.count(QLatin1Char('\n')), 2); // the usage error and its hint
            QVERIFY2(r.err.contains(QString::fromLatin1(named)), qPrintable(r.err));
        }
        QCOMPARE(after, before);
    }

    // Done writing, the renderer ends at once: no library's teardown (Qt's
    // fonts over a fontconfig set-up that cannot be read) keeps it running.
    void endsRightAfterWriting()
    {
        const QString under = path("small-under.png");
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(qRgb(200, 10, 10));
        QVERIFY(picture.save(under));
        const QString output = path("after-fonts.png");
        QFile::remove(output);
        QProcess process;
        QProcessEnvironment environment;
        // /dev/zero has no end, so reading the font set-up from it does not finish by itself. It
        // is the one variable this environment holds.
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral("/dev/zero"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANE_RENDER_PATH), {QStringLiteral("--underlay"), under, m_outline, output});
        // The result is kept so that a renderer still running is killed before the check below can
        // leave the test.
        const bool ended = process.waitForFinished(30000);
        if (!ended)
            process.kill();
        QVERIFY2(ended, "still running 30 s after it was started");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // The canvas has the underlay's 20 x 20 and the outline's points lie beyond it, so the
        // corner shows the underlay and the picture was really finished.
        QCOMPARE(QImage(output).pixel(0, 0), qRgb(200, 10, 10));
    }

    // The cap on what is drawn holds for the size an underlay gives, and
    // a large underlay under a small canvas is not enlarged whole.
    void rasterCapWithAScaledUnderlay_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QSize>("size");
        // Only 16 x 16 pixels are asked for. Enlarging the whole underlay first would make 48000 x
        // 48000, so this row passes only if it is cut to the canvas.
        QTest::newRow("1x1 at 16 over 3000x3000")
            << QStringList{"--size", "1x1", "--scale", "16"} << 0 << QSize(16, 16);
        QTest::newRow("the underlay's size at 16") << QStringList{"--scale", "16"} << 2 << QSize();
        // 6 * 3000 is 18000 a side, refused; the next row's 15000 a side is allowed. The two hold
        // the cap from both sides.
        QTest::newRow("the underlay's size at 6") << QStringList{"--scale", "6"} << 2 << QSize();
        QTest::newRow("the underlay's size at 5") << QStringList{"--scale", "5"} << 0 << QSize(15000, 15000);
    }
    void rasterCapWithAScaledUnderlay()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QSize, size);
        const QString under = path("large-under.png");
        // Made by the first row that needs it and used again by the others, which do not change
        // it.
        if (!QFile::exists(under)) {
            QImage picture(3000, 3000, QImage::Format_RGB32);
            picture.fill(qRgb(10, 200, 30));
            QVERIFY(picture.save(under));
        }
        const QString output = path("capped.png");
        QFile::remove(output);
        const Result r = render(options + QStringList{QStringLiteral("--underlay"), under, m_outline, output});
        QCOMPARE(r.status, status);
        if (status != 0) {
            QVERIFY2(r.err.contains(QStringLiteral("too large to draw")), qPrintable(r.err));
            QVERIFY(!QFile::exists(output));
            return;
        }
        // size() takes the measurements from the file's header, so the picture of 15000 x 15000 is
        // judged without being decoded; at 4 bytes a pixel it would take 900 MB.
        QImageReader reader(output);
        QCOMPARE(reader.size(), size);
        if (size.width() < 100) {
            const QImage picture = reader.read();
            // The corner farthest from the origin: the underlay has to cover the enlarged canvas
            // to its end.
            QCOMPARE(picture.pixel(size.width() - 1, size.height() - 1), qRgb(10, 200, 30));
        }
    }

    // libtiff writes its warnings to standard error itself; a script still
    // reads one line.
    void libraryRemarksStayOffStandardError()
    {
        // The start of a little-endian TIFF. The length is given because the literal's own zero
        // byte belongs to the mark.
        QByteArray tiff("II*\0", 4);
        QDataStream out(&tiff, QIODevice::Append);
        // QDataStream writes the high byte first unless told otherwise, which would contradict the
        // mark just written.
        out.setByteOrder(QDataStream::LittleEndian);
        const QByteArray pixels(12, '\xff');
        // The directory's place in the file: 8 bytes of header and 12 of pixels put it at 20.
        out << quint32(8 + pixels.size());
        out.writeRawData(pixels.constData(), int(pixels.size()));
        // Each entry is a tag, a type and a value, with the tags ascending as TIFF asks. The strip
        // starts at 8, right after the header, and holds 12 bytes. The last two tags are there to
        // make libtiff remark on them.
        const quint16 entries[][3] = {{256, 3, 2}, {257, 3, 2}, {258, 3, 8},  {259, 3, 1},   {262, 3, 2},   {273, 4, 8},
                                      {277, 3, 1}, {278, 3, 2}, {279, 4, 12}, {40000, 3, 7}, {50000, 99, 0}};
        out << quint16(std::size(entries));
        for (const auto &[tag, type, value] : entries)
            out << tag << type << quint32(1) << quint32(value); // one channel of RGB: refused
        // The offset of the next directory; zero ends the chain.
        out << quint32(0);
        writeFile(path("remarks.tif"), tiff);
        const Result r = render({QStringLiteral("--underlay"), path("remarks.tif"), m_outline, path("remarks.bmp")});
        QCOMPARE(r.status, 1);
        // All of standard error is compared, so a single line from the library beside the
        // renderer's own fails the test.
        QCOMPARE(
            r.err,
            QStringLiteral("orvane-render: cannot read underlay '%1': not a picture that can be read, or too large\n")
                .arg(path("remarks.tif")));
    }

    // A full disk: status 1, one line, the old file as it was, nothing left behind.
    void fullDiskKeepsTheExistingFile_data()
    {
        QTest::addColumn<QString>("name");
        // One row for each way of writing a file; "kept" without an extension is written as a BMP.
        for (const char *name : {"kept.bmp", "kept", "kept.png", "kept.svg", "kept.pdf"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void fullDiskKeepsTheExistingFile()
    {
        QFETCH(QString, name);
        const QString disk = path("disk");
        QDir(m_dir.path()).mkdir(QStringLiteral("disk"));
        const SmallDisk mounted(disk);
        if (!mounted.isMounted())
            QSKIP(SmallDisk::WhyNot);
        const QString kept = QDir(disk).filePath(name);
        // The order matters: the old file needs room, so it is written before the disk is filled.
        writeFile(kept, "old picture");
        fillDisk(disk);
        const Result r = render({QStringLiteral("--size"), QStringLiteral("800x600"), m_outline, kept});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QStringLiteral("orvane-render: cannot write '%1': no space left on the disk\n").arg(kept));
        QCOMPARE(bytesOf(kept), QByteArray("old picture"));
        // The file that filled the disk and the old picture are all there may be. Hidden files
        // count, so a temporary file left behind shows.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"filler", name}));
    }

    // Without --size the canvas takes the underlay's size, in every format
    // the program reads.
    void underlayGivesItsSize_data()
    {
        QTest::addColumn<QString>("format");
        for (const char *format : {"bmp", "png", "webp", "tiff", "svg"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }
    void underlayGivesItsSize()
    {
        QFETCH(QString, format);
        const QString under = path("under.") + format;
        // Written by hand, as QImage can save the other formats but not SVG.
        if (format == QLatin1String("svg")) {
            QFile svg(under);
            QVERIFY(svg.open(QIODevice::WriteOnly));
            svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"123\" height=\"77\">"
                      "<rect width=\"123\" height=\"77\" fill=\"#0ac81e\"/></svg>");
        } else {
            QImage picture(123, 77, QImage::Format_RGB32);
            picture.fill(qRgb(10, 200, 30));
            // A quality of 100 makes Qt's WebP writer lossless. A lower one could shift the
            // colour, which is compared exactly below.
            QVERIFY(picture.save(under, format.toLatin1().constData(), 100));
        }
        const Result plain = render({QStringLiteral("--underlay"), under, m_outline, path("u.bmp")});
        QCOMPARE(plain.status, 0);
        QVERIFY2(plain.err.isEmpty(), qPrintable(plain.err));
        const QImage out(path("u.bmp"));
        QCOMPARE(out.size(), QSize(123, 77));
        // Near the top right corner, above the coast, whose highest point lies at y = 50.
        QCOMPARE(out.pixel(120, 2), qRgb(10, 200, 30));
        // A canvas larger than the underlay, to show that --size wins and the underlay is not
        // stretched to it.
        QCOMPARE(render({QStringLiteral("--underlay"), under, QStringLiteral("--size"), QStringLiteral("200x100"),
                         m_outline, path("v.bmp")})
                     .status,
                 0);
        const QImage grown(path("v.bmp"));
        QCOMPARE(grown.size(), QSize(200, 100));
        // Beyond the underlay's 123 x 77 the sea shows, white by default, while the next point
        // still lies on the underlay.
        QCOMPARE(grown.pixel(199, 99), qRgb(255, 255, 255));
        QCOMPARE(grown.pixel(120, 2), qRgb(10, 200, 30));
    }

    // The vectors leave the sea out; the program's own export keeps it.
    void transparentSeaInVectors_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("svg") << QStringLiteral("svg");
        QTest::newRow("pdf") << QStringLiteral("pdf");
    }
    void transparentSeaInVectors()
    {
        QFETCH(QString, format);
        // An unusual colour, so that finding its code in the SVG means the sea and cannot come
        // from the white or the line's colour.
        const QStringList sea{QStringLiteral("--sea-colour"), QStringLiteral("1e46be")};
        const Result opaque = render(sea + QStringList{m_outline, path("opaque.") + format});
        QCOMPARE(opaque.status, 0);
        const Result clear =
            render(sea + QStringList{QStringLiteral("--transparent-sea"), m_outline, path("clear.") + format});
        QCOMPARE(clear.status, 0);
        QVERIFY2(clear.err.isEmpty(), qPrintable(clear.err));
        if (format == QLatin1String("svg")) {
            // The opaque file is searched as well: it proves that the sea is written in this form,
            // without which the search in the clear one would pass for any other spelling.
            QVERIFY(bytesOf(path("opaque.svg")).contains("fill=\"#1e46be\""));
            QVERIFY(!bytesOf(path("clear.svg")).contains("#1e46be"));
        } else {
            // The page's corner, through an independent renderer: the sea, or the blank page.
            for (const char *name : {"opaque", "clear"}) {
                // With -singlefile pdftoppm adds .png to the name it is given and no page number,
                // so opaque.pdf becomes opaque.png.
                QProcess pdftoppm;
                pdftoppm.start(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"),
                                m_dir.filePath(QLatin1String(name) + QStringLiteral(".pdf")), path(name)});
                QVERIFY(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0);
            }
            QCOMPARE(QImage(path("opaque.png")).pixel(1, 1), qRgb(0x1e, 0x46, 0xbe));
            // A PDF page has no colour of its own and pdftoppm draws on white, so white here means
            // that no sea was painted.
            QCOMPARE(QImage(path("clear.png")).pixel(1, 1), qRgb(255, 255, 255));
        }
    }
};

// A test program without a GUI application: it reads pictures with QImage, which needs no display,
// and the renderer runs as a process of its own.
QTEST_GUILESS_MAIN(TestRender)
#include "test_render.moc"
