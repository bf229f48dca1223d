// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// What users and their files throw at the four file commands: huge files,
// names that are no regular files, names full of shell characters, targets
// that cannot be written, a full disk, oversized and cut-off pictures. Each
// command must answer with its own message box and leave the Outline, the
// Canvas and every existing file as they were; the start-up load stays
// silent.

#include "decoderprocess.h"
#include "filenaming.h"
#include "form4.h"
#include "guidriver.h"
#include "largestallocation.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"
#include "picture.h"
#include "sessionfixture.h"
#include "smalldisk.h"

#include <QBuffer>
#include <QCursor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <cstring>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using ModalAnswer::whenShown;

namespace {

using FileNaming::fileBytes;
using FileNaming::InvalidName;
using FileNaming::writeBytes;
using MainWindowFixture::canvasOf;
using MainWindowFixture::control;
using SessionFixture::sameOutline;

using FileNaming::PictureError;

// The decoder's wall-clock limit and some.
constexpr int DecoderPatienceMs = DecoderLimits().wallMilliseconds + 10'000;

enum class Command { Open, Save, Underlay, Export };

// Another program's lock on the file written: none, one it keeps, one it
// lets go once the window waits.
enum class Lock { None, Kept, LetGo };

struct CommandInfo
{
    QAction *entry;
    QString failureTitle, failureText;
};

CommandInfo infoOf(Command command, Form1 &w)
{
    switch (command) {
    case Command::Open:
        return {control<QAction>(w, "PicLoad"), QStringLiteral("File-Open"), InvalidName};
    case Command::Save:
        return {control<QAction>(w, "PicSave"), QStringLiteral("File-Save"), InvalidName};
    case Command::Underlay:
        return {control<QAction>(w, "sitae"), QStringLiteral("Fale-Open"), PictureError};
    case Command::Export:
        break;
    }
    return {control<QAction>(w, "mmbmp"), QStringLiteral("BMP-Save"), InvalidName};
}

QByteArray fixture(const char *name)
{
    return fileBytes(QStringLiteral(ORVANE_TEST_DATA_DIR "/") + QLatin1String(name));
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, format).write(image))
        qFatal("cannot write %s", format);
    return bytes;
}

// A picture with some detail, so that every kind has pixel data to cut.
QImage detailedPicture()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 4));
    return image;
}

// A large picture of one grey, which PNG packs into a few kilobytes and
// Qt's reader unpacks into a byte a pixel.
QByteArray oneColourPng(QSize size)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(qRgb(90, 90, 90));
    return encoded(image, "PNG");
}

const QByteArray DetailedSvg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" "
                               "height=\"48\"><rect width=\"64\" height=\"48\" fill=\"#48c\"/>"
                               "<circle cx=\"32\" cy=\"24\" r=\"20\" fill=\"#c84\"/></svg>";

// Bytes the process has read from files so far.
qint64 bytesReadByThisProcess()
{
    const QByteArray io = fileBytes(QStringLiteral("/proc/self/io"));
    for (const QByteArray &line : io.split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The kind of a file, and which device it is: a device or FIFO given as a
// target must still be one afterwards.
QString fileKind(const QString &fileName)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("mode %1 device %2").arg(info.st_mode, 0, 8).arg(info.st_rdev);
}

// Opens a FIFO for writing when a reader still waits on it after a few
// seconds, so that a reader which blocks shows as a failed test, not a hang.
class FifoRescue
{
public:
    explicit FifoRescue(const QString &fifo)
        : m_path(QFile::encodeName(fifo))
        , m_thread([this] { watch(); })
    {
    }
    ~FifoRescue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    bool hadToRescue() const { return m_rescued; }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(4), [this] { return m_done; }))
            return;
        // Succeeds only while a reader has the FIFO open or waits for it.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            m_rescued = true;
            ::close(fd);
        }
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};

// Sets aside, for this thread, root's power to write where the permissions
// say no, so that a folder without write permission refuses root too.
class WithoutPermissionOverride
{
public:
    WithoutPermissionOverride()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_saved, sizeof lowered);
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// What a failed command must leave as it was.
struct ProgramState
{
    Outline outline;
    QImage persistent, underlay;
    QSize canvasSize;

    static ProgramState of(Form1 &w)
    {
        return {w.mapSession().outline(), canvasOf(w).persistentImage(), canvasOf(w).underlay(),
                control<Canvas>(w, "Picture1")->size()};
    }
    bool operator==(const ProgramState &o) const
    {
        return sameOutline(outline, o.outline) && persistent == o.persistent && underlay == o.underlay
            && canvasSize == o.canvasSize;
    }
};

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Lock)

class TestHostileInputs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    Form1 *w = nullptr;

    QString path(const QString &name) const { return folder->filePath(name); }

    // A node of /dev/null, /dev/zero or /dev/full in the test's own folder,
    // so that a fault replaces that node and not the machine's; empty when
    // nodes cannot be made here.
    QString privateDevice(const QString &device) const
    {
        const int minor = device == QLatin1String("null") ? 3 : device == QLatin1String("zero") ? 5 : 7;
        const QString name = path(QStringLiteral("dev-") + device);
        if (::mknod(QFile::encodeName(name).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
            return {};
        return name;
    }

    // Runs a command through its menu entry, names `name` in the file-name
    // window and answers a message box with OK. The message box's title and
    // text, or empty strings when none showed.
    // The message may wait for the decoder's limits (decoderprocess.h).
    std::pair<QString, QString> run(Command command, const QString &name)
    {
        const FileNaming::Answers answers = FileNaming::nameFile(
            [&] {
                if (!GuiDriver::chooseMenuEntry(w->menuBar(), infoOf(command, *w).entry))
                    qWarning("the menu entry could not be reached");
            },
            name, DecoderPatienceMs);
        if (!answers.message)
            return {};
        return {answers.message->title, answers.message->text};
    }

    // The command fails with its own message and changes nothing.
    void expectRefused(Command command, const QString &name)
    {
        const ProgramState before = ProgramState::of(*w);
        const auto [title, text] = run(command, name);
        const CommandInfo info = infoOf(command, *w);
        QCOMPARE(title, info.failureTitle);
        QCOMPARE(text, info.failureText);
        QVERIFY2(ProgramState::of(*w) == before, "the Outline or the Canvas changed");
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each test starts with an outline drawn on the Canvas and a picture
    // under it, so that any change would show.
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        w = MainWindowFixture::shownMainWindow().release();
        QVERIFY(w);
        const QString underlay = path(QStringLiteral("underlay.gif"));
        writeBytes(underlay, fixture("underlay.gif"));
        QCOMPARE(run(Command::Underlay, underlay).first, QString());
        w->Form_Resize();
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        for (const QPoint p : {QPoint(20, 20), QPoint(120, 40), QPoint(60, 90)})
            GuiDriver::clickAt(control<Canvas>(*w, "Picture1"), p);
        QTest::mouseClick(control<QPushButton>(*w, "Command5"), Qt::LeftButton);
        QCOMPARE(w->mapSession().outline().PointCount, 3);
        QVERIFY(!canvasOf(*w).underlay().isNull());
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
        folder.reset();
    }

    void hugeFilesAreRefusedWithoutBeingRead_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QByteArray>("start"); // the rest of the 1 GB is zero bytes
        QTest::newRow("outline: 1 GB of zero bytes") << Command::Open << QByteArray();
        QTest::newRow("outline: a count, then one endless line") << Command::Open << QByteArray("3\r\n12");
        QTest::newRow("outline: one endless line of digits") << Command::Open << QByteArray(1 << 20, '7');
        QTest::newRow("picture: a 1 GB bitmap") << Command::Underlay << QByteArray("BM");
    }
    void hugeFilesAreRefusedWithoutBeingRead()
    {
        QFETCH(Command, command);
        QFETCH(QByteArray, start);
        const QString name = path(QStringLiteral("huge"));
        writeBytes(name, start);
        QFile sparse(name);
        QVERIFY(sparse.resize(qint64(1) << 30));
        const qint64 readBefore = bytesReadByThisProcess();
        expectRefused(command, name);
        const qint64 read = bytesReadByThisProcess() - readBefore;
        QVERIFY2(read < 4 << 20, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        QCOMPARE(QFileInfo(name).size(), qint64(1) << 30);
    }

    void namesOfNoRegularFileAreRefused_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("target"); // "fifo", "folder" or a device
        const std::pair<Command, const char *> commands[] = {{Command::Open, "open"},
                                                             {Command::Save, "save"},
                                                             {Command::Underlay, "underlay"},
                                                             {Command::Export, "export"}};
        for (const auto &[command, label] : commands)
            for (const char *target : {"fifo", "folder", "null", "zero", "full"})
                QTest::addRow("%s %s", label, target) << command << QString::fromLatin1(target);
    }
    void namesOfNoRegularFileAreRefused()
    {
        QFETCH(Command, command);
        QFETCH(QString, target);
        QString name;
        if (target == QLatin1String("fifo")) {
            name = path(QStringLiteral("a fifo.map"));
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        } else if (target == QLatin1String("folder")) {
            name = path(QStringLiteral("a folder.map"));
            QVERIFY(QDir().mkdir(name));
        } else {
            name = privateDevice(target);
            if (name.isEmpty() && (command == Command::Save || command == Command::Export))
                QSKIP("making a device node needs root; the machine's own devices are not risked as targets");
            if (name.isEmpty())
                name = QStringLiteral("/dev/") + target;
        }
        const QString kindBefore = fileKind(name);
        {
            std::optional<FifoRescue> rescue;
            if (target == QLatin1String("fifo"))
                rescue.emplace(name);
            expectRefused(command, name);
            QVERIFY2(!rescue || !rescue->hadToRescue(), "the command waited for a writer of the FIFO");
        }
        QCOMPARE(fileKind(name), kindBefore);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"underlay.gif"});
    }

    void startUpLoadOfNoRegularFileIsSilent_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero"); // only read
        QTest::newRow("1 GB file") << QStringLiteral("huge");
    }
    void startUpLoadOfNoRegularFileIsSilent()
    {
        QFETCH(QString, target);
        QString name = target;
        if (target == QLatin1String("fifo")) {
            name = path(QStringLiteral("start.map"));
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        } else if (target == QLatin1String("folder")) {
            name = folder->path();
        } else if (target == QLatin1String("huge")) {
            name = path(QStringLiteral("huge.map"));
            writeBytes(name, "5\r\n");
            QVERIFY(QFile(name).resize(qint64(1) << 30));
        }
        const auto noMessage = whenShown<QMessageBox>([](QMessageBox *box) { box->close(); });
        std::optional<FifoRescue> rescue;
        if (target == QLatin1String("fifo"))
            rescue.emplace(name);
        Form1 started(name);
        QVERIFY2(!rescue || !rescue->hadToRescue(), "the start-up load waited for a writer of the FIFO");
        started.show();
        QVERIFY(QTest::qWaitForWindowExposed(&started));
        QTest::qWait(30);
        QVERIFY(!noMessage->answered());
        QCOMPARE(started.mapSession().outline().PointCount, 0);
    }

    void namesWithShellAndNonAsciiCharactersArePlainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << QStringLiteral("  two  blanks  ");
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"");
        QTest::newRow("command substitution") << QStringLiteral("$(touch x)");
        QTest::newRow("backquotes") << QStringLiteral("`touch x`");
        QTest::newRow("pipe, semicolon, ampersand") << QStringLiteral("a|touch x;touch x&touch x");
        QTest::newRow("redirection and glob-free brackets") << QStringLiteral("<x >x [x] {x}");
        QTest::newRow("non-ASCII") << QStringLiteral("海岸線の地図 ÄÖÜ ß ✓");
        QTest::newRow("leading dash") << QStringLiteral("-rf x");
    }
    void namesWithShellAndNonAsciiCharactersArePlainNames()
    {
        QFETCH(QString, name);
        const QString previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path())); // where a shell would make "x"
        const QString map = path(name + QStringLiteral(".map"));
        const QString bmp = path(name + QStringLiteral(".bmp"));
        const Outline drawn = w->mapSession().outline();

        QCOMPARE(run(Command::Save, map), std::make_pair(QString(), QString()));
        QCOMPARE(fileBytes(map), QByteArray("3\r\n20\r\n120\r\n60\r\n20\r\n40\r\n90\r\n"));
        w->canall_Click();
        QCOMPARE(run(Command::Open, map), std::make_pair(QString(), QString()));
        QVERIFY(sameOutline(w->mapSession().outline(), drawn));

        QCOMPARE(run(Command::Export, bmp), std::make_pair(QString(), QString()));
        const QImage exported(bmp, "BMP");
        QCOMPARE(exported.size(), control<Canvas>(*w, "Picture1")->size());
        QCOMPARE(run(Command::Underlay, bmp), std::make_pair(QString(), QString()));
        QCOMPARE(canvasOf(*w).underlay().convertToFormat(QImage::Format_RGB32),
                 exported.convertToFormat(QImage::Format_RGB32));

        QDir::setCurrent(previousFolder);
        QStringList expected{QStringLiteral("underlay.gif"), QFileInfo(map).fileName(), QFileInfo(bmp).fileName()};
        expected.sort();
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    void readOnlyTargetsStayAsTheyWere_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("save") << Command::Save;
        QTest::newRow("export") << Command::Export;
    }
    void readOnlyTargetsStayAsTheyWere()
    {
        QFETCH(Command, command);
        const QString name = path(QStringLiteral("locked"));
        writeBytes(name, "1\r\n5\r\n5\r\n");
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        expectRefused(command, name);
        QCOMPARE(fileBytes(name), QByteArray("1\r\n5\r\n5\r\n"));
    }

    void fullDiskKeepsTheExistingFile_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("save") << Command::Save << QStringLiteral("kept");
        for (const char *suffix : {"", ".bmp", ".png", ".svg", ".pdf"})
            QTest::addRow("export%s", *suffix ? suffix : " (BMP)")
                << Command::Export << QStringLiteral("kept") + QLatin1String(suffix);
    }
    void fullDiskKeepsTheExistingFile()
    {
        QFETCH(Command, command);
        QFETCH(QString, name);
        const QString disk = path(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(disk));
        const SmallDisk mounted(disk);
        if (!mounted.isMounted())
            QSKIP(SmallDisk::WhyNot);
        const QString kept = QDir(disk).filePath(name);
        writeBytes(kept, "1\r\n5\r\n5\r\n");
        fillDisk(disk);
        expectRefused(command, kept);
        QCOMPARE(fileBytes(kept), QByteArray("1\r\n5\r\n5\r\n"));
        QStringList files = QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(files, (QStringList{"filler", name})); // no half-written file left
    }

    // A file the user may write, in a folder that takes no new file (a
    // shared file in someone else's folder): written in place, as an
    // existing file is emptied and overwritten.
    // Another program's lock on the file: waited for with the window alive
    // (its timers fire, the cursor shows it is busy), for a few seconds at most.
    void writableFileInAFolderThatTakesNoNewFile_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<Lock>("lock");
        QTest::newRow("save over it") << Command::Save << true << Lock::None;
        QTest::newRow("export over it") << Command::Export << true << Lock::None;
        QTest::newRow("save a new file") << Command::Save << false << Lock::None;
        QTest::newRow("export a new file") << Command::Export << false << Lock::None;
        QTest::newRow("save over it, locked for good") << Command::Save << true << Lock::Kept;
        QTest::newRow("export over it, locked for good") << Command::Export << true << Lock::Kept;
        QTest::newRow("save over it, the lock let go while waiting") << Command::Save << true << Lock::LetGo;
        QTest::newRow("export over it, the lock let go while waiting") << Command::Export << true << Lock::LetGo;
    }
    void writableFileInAFolderThatTakesNoNewFile()
    {
        QFETCH(Command, command);
        QFETCH(bool, exists);
        QFETCH(Lock, lock);
        const QString shared = path(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        const QString name = QDir(shared).filePath(QStringLiteral("common"));
        if (exists)
            writeBytes(name, QByteArray(100000, 'x')); // longer than the new file: it must be cut
        struct stat before
        {
        };
        ::stat(QFile::encodeName(name).constData(), &before);
        QFile holder(name);
        QTimer letGo;
        if (lock != Lock::None) {
            QVERIFY(holder.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(holder.handle(), LOCK_EX), 0);
        }
        if (lock == Lock::LetGo) {
            // Fires only where the window's wait runs its event loop.
            QObject::connect(&letGo, &QTimer::timeout, [&] {
                if (QGuiApplication::overrideCursor())
                    ::flock(holder.handle(), LOCK_UN);
            });
            letGo.start(20);
        }
        QVERIFY(QFile::setPermissions(shared, QFile::ReadOwner | QFile::ExeOwner));
        const auto writableAgain =
            qScopeGuard([&] { QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        const WithoutPermissionOverride lowered;
        const QByteArray probe = QFile::encodeName(QDir(shared).filePath(QStringLiteral("probe")));
        if (const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600); fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            QSKIP("the folder stays writable: root's override of permissions could not be set aside");
        }

        if (!exists) {
            expectRefused(command, name);
            QVERIFY(!QFile::exists(name));
            return;
        }
        if (lock == Lock::Kept) {
            expectRefused(command, name);
            QCOMPARE(fileBytes(name), QByteArray(100000, 'x'));
            QVERIFY(!QGuiApplication::overrideCursor());
            return;
        }
        QCOMPARE(run(command, name), std::make_pair(QString(), QString()));
        QVERIFY(!QGuiApplication::overrideCursor());
        struct stat after
        {
        };
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino); // the same file, not a new one
        if (command == Command::Save) {
            QCOMPARE(fileBytes(name), QByteArray("3\r\n20\r\n120\r\n60\r\n20\r\n40\r\n90\r\n"));
        } else {
            const QImage exported(name, "BMP");
            QCOMPARE(exported.size(), control<Canvas>(*w, "Picture1")->size());
            QCOMPARE(exported.convertToFormat(QImage::Format_RGB32),
                     canvasOf(*w).persistentImage().convertToFormat(QImage::Format_RGB32));
        }
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList{"common"});
    }

    // Pictures that claim more than they hold, or reach outside the file.
    void hugePicturesAreRefusedBeforeAnyPixel_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray header("BM");
        QDataStream out(&header, QIODevice::Append);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint32(54) << quint32(0) << quint32(54) << quint32(40) << qint32(60000) << qint32(60000) << quint16(1)
            << quint16(24) << quint32(0) << quint32(0) << qint32(3780) << qint32(3780) << quint32(0) << quint32(0);
        QTest::newRow("bitmap header claiming 60000 x 60000") << header + QByteArray(4096, '\x55');
        QTest::newRow("png header claiming 60000 x 60000") << fixture("huge.png");
        QTest::newRow("webp canvas claiming 60000 x 60000") << fixture("huge.webp");
        QByteArray entities("<!ENTITY a0 \"laughs laughs laughs laughs\">");
        for (int i = 1; i < 12; ++i)
            entities += "<!ENTITY a" + QByteArray::number(i) + " \""
                + ("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        QTest::newRow("svg entity bomb") << "<!DOCTYPE svg [" + entities + "]>"
                + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"><text>&a11;</text></svg>";
        // "@" stands for the test's folder, where init() leaves a picture.
        // Just over the pixel cap, yet under the limit Qt's readers hold
        // their own allocations to: only the decoders' own check of the
        // header keeps its pixels from being allocated.
        QTest::newRow("png of 5001 x 5000, over the pixel cap") << oneColourPng(QSize(5001, 5000));
        QTest::newRow("svg naming a picture beside it")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"16\" height=\"8\"><image width=\"16\" height=\"8\" "
                          "xlink:href=\"@/underlay.gif\"/></svg>");
    }
    void hugePicturesAreRefusedBeforeAnyPixel()
    {
        QFETCH(QByteArray, bytes);
        const QString name = path(QStringLiteral("huge.picture"));
        // Only in the drawings' text: a bitmap's bytes stay as they are.
        if (bytes.startsWith('<'))
            bytes.replace("@", QFile::encodeName(folder->path()));
        writeBytes(name, bytes);
        expectRefused(Command::Underlay, name);
        // The decoder process runs the library's decoding; here, where its
        // allocations are watched, the same decoding allocates no block
        // the size of the picture claimed.
        LargestAllocation::reset();
        QVERIFY(decodePicture(fileBytes(name)).isNull());
        if (LargestAllocation::isWatched())
            QVERIFY2(LargestAllocation::sinceReset() < std::size_t(16) << 20,
                     qPrintable(QStringLiteral("a block of %1 bytes").arg(LargestAllocation::sinceReset())));
    }

    void cutOffPicturesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("whole");
        const QImage picture = detailedPicture();
        const std::pair<const char *, QByteArray> kinds[] = {
            {"gif", fixture("underlay.gif")},
            {"jpeg", encoded(picture.convertToFormat(QImage::Format_RGB32), "JPEG")},
            {"ico", encoded(picture, "ICO")},
            {"wmf", fixture("underlay.wmf")},
            {"emf", fixture("underlay.emf")},
            {"bmp", encoded(picture.convertToFormat(QImage::Format_RGB32), "BMP")},
            {"rle", fixture("underlay.rle")},
            {"png", encoded(picture, "PNG")},
            {"webp", encoded(picture, "WEBP")},
            {"tiff", encoded(picture, "TIFF")},
            {"svg", DetailedSvg}};
        for (const auto &[kind, bytes] : kinds) {
            QTest::addRow("%s, half", kind) << bytes.left(bytes.size() / 2);
            QTest::addRow("%s, the last byte missing", kind) << bytes.chopped(1);
        }
    }
    void cutOffPicturesAreRefused()
    {
        QFETCH(QByteArray, whole);
        const QString name = path(QStringLiteral("cut off"));
        writeBytes(name, whole);
        expectRefused(Command::Underlay, name);
    }

    // A decoder that crashes, takes all the memory or works for ever (the
    // test build of orvane-decode beside this test does on request) costs
    // the message, within the decoder's limits, and nothing else; the next
    // picture loads.
    void brokenDecoderCostsOnlyTheMessage_data()
    {
        QTest::addColumn<QByteArray>("trigger");
        QTest::newRow("crash") << QByteArray("crash");
        QTest::newRow("all the memory") << QByteArray("hog");
        QTest::newRow("processor for ever") << QByteArray("spin");
    }
    void brokenDecoderCostsOnlyTheMessage()
    {
        QFETCH(QByteArray, trigger);
        const QString name = path(QStringLiteral("whole.gif"));
        writeBytes(name, fixture("underlay.gif"));
        qputenv("ORVANE_DECODER_TEST", trigger);
        expectRefused(Command::Underlay, name);
        qunsetenv("ORVANE_DECODER_TEST");
        w->mapSession().setUnderlay(QImage());
        QCOMPARE(run(Command::Underlay, name), std::make_pair(QString(), QString()));
        QVERIFY(!canvasOf(*w).underlay().isNull());
    }

    // While the decoder hangs until its time is up, the window paints and
    // Timer1 ticks a run, but clicks and keys reach no control; then the
    // message, with the outline and the underlay as they were.
    void waitingForAHangingDecoderKeepsTheWindowAlive()
    {
        const QString name = path(QStringLiteral("whole.gif"));
        writeBytes(name, fixture("underlay.gif"));
        const Outline outline = w->mapSession().outline();
        const QImage underlay = canvasOf(*w).underlay();
        int ticks = 0, ticksAtFirstLook = -1, ticksWhileWaiting = -1;
        bool clicked = false;
        std::optional<Qt::CursorShape> cursorWhileWaiting;
        connect(control<QTimer>(*w, "Timer1"), &QTimer::timeout, w, [&ticks] { ++ticks; });
        connect(control<QPushButton>(*w, "Command8"), &QPushButton::clicked, w, [&clicked] { clicked = true; });
        qputenv("ORVANE_DECODER_TEST", "hang");
        const FileNaming::Answers answers = FileNaming::nameFile(
            [&] {
                // The file-name window is answered at once; the run starts
                // and is looked at again while the decoder is waited for.
                QTimer::singleShot(300, w, [&] {
                    ticksAtFirstLook = ticks;
                    w->run_Click();
                });
                QTimer::singleShot(600, w, [&] {
                    ticksWhileWaiting = ticks - ticksAtFirstLook;
                    if (const QCursor *cursor = QGuiApplication::overrideCursor())
                        cursorWhileWaiting = cursor->shape();
                    QTest::mouseClick(control<QPushButton>(*w, "Command8"), Qt::LeftButton);
                    QTest::keyClick(w, Qt::Key_Escape);
                });
                GuiDriver::chooseMenuEntry(w->menuBar(), control<QAction>(*w, "sitae"));
            },
            name, DecoderPatienceMs);
        qunsetenv("ORVANE_DECODER_TEST");
        QVERIFY(answers.message);
        QCOMPARE(answers.message->title, QStringLiteral("Fale-Open"));
        QCOMPARE(answers.message->text, PictureError);
        QVERIFY2(ticksWhileWaiting > 0, "Timer1 stood still while the decoder was waited for");
        QVERIFY2(!clicked, "a click reached a control while the decoder was waited for");
        // The pointer shows the wait, and is itself again after.
        QCOMPARE(cursorWhileWaiting, std::optional(Qt::BusyCursor));
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(sameOutline(w->mapSession().outline(), outline));
        QCOMPARE(canvasOf(*w).underlay(), underlay);
    }

    // The whole files load: the refusals above come from the cut alone.
    void wholePicturesLoad()
    {
        const QImage picture = detailedPicture();
        for (const QByteArray &bytes :
             {fixture("underlay.gif"), encoded(picture.convertToFormat(QImage::Format_RGB32), "JPEG"),
              encoded(picture, "ICO"), fixture("underlay.wmf"), fixture("underlay.emf"),
              encoded(picture.convertToFormat(QImage::Format_RGB32), "BMP"), fixture("underlay.rle"),
              encoded(picture, "PNG"), encoded(picture, "WEBP"), encoded(picture, "TIFF"), DetailedSvg}) {
            const QString name = path(QStringLiteral("whole"));
            writeBytes(name, bytes);
            w->mapSession().setUnderlay(QImage());
            QCOMPARE(run(Command::Underlay, name), std::make_pair(QString(), QString()));
            QVERIFY(!canvasOf(*w).underlay().isNull());
            QVERIFY(!QGuiApplication::overrideCursor());
        }
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    initialisePictureDecoding();
    TestHostileInputs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hostile.moc"
