// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Writing files and the reasons given when it cannot be done: the safe
// replace, the checking device, the streamed BMP and the readers' errors;
// links other users planted, in-place writes on small disks and beside a
// second writer, temporary names and signals, the paint hand-off's names.

#include "bmpfile.h"
#include "descriptorwriter.h"
#include "mapsession.h"
#include "outlinefile.h"
#include "painthandoff.h"
#include "regularfile.h"
#include "replacefile.h"
#include "smalldisk.h"
#include "temporaryfile.h"
#include "writetesthooks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// QFETCH and addColumn carry their values in a QVariant, which needs the enum declared as a
// metatype.
Q_DECLARE_METATYPE(FileError)

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with contents that are not empty to tell that it is there.
QByteArray bytesOf(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fixture that cannot be written ends the whole run through qFatal, since the comparisons made
// after it would mean nothing.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

// Each colour channel depends on the position in its own way, so swapped rows, columns or channels
// show up. Pixel (2, 1) is red 74, green 59 and blue 2 ^ 1 = 3. Alpha is 255 throughout.
QImage patterned(QSize size, QImage::Format format)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 37 % 256, y * 59 % 256, (x ^ y) % 256, 255));
    return image;
}

// The reference picture for the BMP test. The resolution goes into the BMP header, so it is fixed
// here instead of left to the image's default. The image is taken by value, and the caller's copy
// keeps its own format and resolution.
QByteArray writtenByQt(QImage image)
{
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image);
    return bytes;
}

constexpr uid_t Nobody = 65534;

// Runs `act` in a child process that has become user and group 65534, as
// another user on the machine; its answer is the child's exit status.
int asAnotherUser(const std::function<int()> &act)
{
    // The child shares no memory with the parent after the fork: what `act` changes in captured
    // variables is lost, and only the low eight bits of its answer come back.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: groups are dropped while the process is still root, and the user
        // last, because afterwards it may no longer change its groups. Setting real, effective and
        // saved ids leaves no way back to root. The child leaves by _exit, so the parent's exit
        // handlers and buffered output are not run a second time.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0
            || ::setresuid(Nobody, Nobody, Nobody) != 0)
            ::_exit(255);
        ::_exit(act());
    }
    // A failed fork, a failed wait or a child ended by a signal all give -1, a value no exit
    // status can have.
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Being root is not enough, as a container may not map user 65534. A trial child makes the switch
// and answers 0; a refused switch comes back as 255.
bool canBecomeAnotherUser()
{
    return ::geteuid() == 0 && asAnotherUser([] { return 0; }) == 0;
}

// `owner` is used as both user and group id, root by default. The explicit chmod gives the exact
// mode, which the umask would narrow if it were passed at creation.
void setMode(const QString &fileName, mode_t mode, uid_t owner = 0)
{
    const QByteArray name = QFile::encodeName(fileName);
    if (::chmod(name.constData(), mode) != 0 || ::lchown(name.constData(), owner, owner) != 0)
        qFatal("cannot set the mode of %s", name.constData());
}

// A file as the program's save, export or a plain replace writes it.
enum class Writer { Replace, Save, Export };

// Does one write by the chosen route and tells whether it succeeded. `result` is filled for
// Writer::Replace alone; the other two return before it is touched, so callers must not read a
// reason from it for them.
bool writeWith(Writer writer, const QString &fileName, FileResult *result = nullptr)
{
    MapSession session;
    session.resizeCanvas(QSize(40, 30));
    switch (writer) {
    case Writer::Save:
        return bool(session.saveOutline(fileName));
    case Writer::Export:
        return bool(session.exportPicture(fileName));
    case Writer::Replace:
        break;
    }
    FileResult written = replaceFile(fileName, [](QIODevice &out) { return out.write("new") == 3; });
    // The outcome is read before `written` is moved from, because its state after the move is not
    // to be relied on.
    const bool ok = written.ok();
    if (result)
        *result = std::move(written);
    return ok;
}

// Where a planted link points, and which name is written.
enum class Planted { File, Chain, Folder };

// What a write meets between its check and its use, or on its way.
enum class Hazard {
    FolderSwapped,     // a folder of the path swapped for a link once the walk is done
    StickyGroupFolder, // a teammate's link in a sticky folder only the group may write (1770)
    NoUnnamedFiles,    // a file system without O_TMPFILE
    LockHeld,          // another program keeps a lock on the file
    LockReleased,      // another program lets its lock go soon
    ReadOnlyMount,     // the file system takes no writes
};

// Ids for the sticky-folder row: a team and two of its members.
constexpr uid_t Writer1 = 4321, Teammate = 4322;
constexpr gid_t Team = 4320;

// Runs `act` on a thread whose file-system ids are another user's (root's
// override of permissions goes with them), as the kernel judges links.
FileResult asTeamMember(const std::function<FileResult()> &act)
{
    FileResult result{FileError::WriteFailed};
    std::thread([&] {
        ::setfsgid(Team);
        ::setfsuid(Writer1);
        if (uid_t(::setfsuid(uid_t(-1))) == Writer1)
            result = act();
    }).join();
    return result;
}

// "new" written over the file, replaced or in place.
FileResult writeNew(const QString &fileName, bool inPlace)
{
    const auto write = [](QIODevice &out) { return out.write("new") == 3; };
    return inPlace ? writeFileInPlace(fileName, write) : replaceFile(fileName, write);
}

QStringList hiddenFilesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".orvane"));
}

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Planted)
Q_DECLARE_METATYPE(Hazard)

class TestFileWriting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder lives as long as the test object, so files made by one test or data row are still
    // there for the next. Tests that share names, such as "folder" and "loop-a", have to cope with
    // finding them.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    // Streamed row by row, the BMP is the bytes Qt's own writer makes.
    void bmpIsTheBitmapQtWrites_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("1x1") << QSize(1, 1) << QImage::Format_RGB32;
        // A BMP row is filled up to a multiple of four bytes: three 24-bit pixels take 9 bytes and
        // are padded to 12.
        QTest::newRow("3x2, rows padded") << QSize(3, 2) << QImage::Format_RGB32;
        QTest::newRow("401x310") << QSize(401, 310) << QImage::Format_RGB32;
        // The pattern's alpha is 255 everywhere, so dropping the alpha channel loses nothing and
        // both writers must still agree.
        QTest::newRow("ARGB32, opaque") << QSize(5, 7) << QImage::Format_ARGB32;
        QTest::newRow("RGB888, converted") << QSize(6, 3) << QImage::Format_RGB888;
    }
    void bmpIsTheBitmapQtWrites()
    {
        QFETCH(QSize, size);
        QFETCH(QImage::Format, format);
        const QImage image = patterned(size, format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(writeBmp(buffer, image));
        // The comparison covers the header and the row padding as well as the pixels.
        QCOMPARE(bytes, writtenByQt(image));
    }

    // Every reason the safe replace gives, and the old file kept.
    void replaceGivesItsReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileError>("error");
        // An empty name and a wildcard are refused for the name itself; the rows after them depend
        // on what the name leads to in the folder set up by the test.
        QTest::newRow("empty") << QString() << FileError::InvalidName;
        QTest::newRow("wildcard") << QStringLiteral("*.bmp") << FileError::InvalidName;
        QTest::newRow("folder") << QStringLiteral("folder") << FileError::NotRegularFile;
        QTest::newRow("device") << QStringLiteral("/dev/null") << FileError::NotRegularFile;
        QTest::newRow("link to a device") << QStringLiteral("to-null") << FileError::NotRegularFile;
        QTest::newRow("read-only") << QStringLiteral("read-only") << FileError::ReadOnly;
        QTest::newRow("missing folder") << QStringLiteral("nowhere/x") << FileError::NoFolder;
        QTest::newRow("a file as folder") << QStringLiteral("plain/x") << FileError::NoFolder;
        QTest::newRow("loop of links") << QStringLiteral("loop-a") << FileError::SymlinkLoop;
        QTest::newRow("link naming no file") << QStringLiteral("dangling") << FileError::NoSuchFile;
        QTest::newRow("the writer fails") << QStringLiteral("plain") << FileError::WriteFailed;
    }
    void replaceGivesItsReason()
    {
        QFETCH(QString, name);
        QFETCH(FileError, error);
        QDir dir(m_dir.path());
        // This runs again for every row. From the second row on, mkdir and link find their names
        // taken and return false, which is ignored because the earlier ones serve as well.
        dir.mkdir(QStringLiteral("folder"));
        writeBytes(path("plain"), "old");
        writeBytes(path("read-only"), "old");
        QFile::setPermissions(path("read-only"), QFile::ReadOwner);
        QFile::link(QStringLiteral("/dev/null"), path("to-null"));
        QFile::link(QStringLiteral("loop-b"), path("loop-a"));
        QFile::link(QStringLiteral("loop-a"), path("loop-b"));
        QFile::link(QStringLiteral("gone"), path("dangling"));
        // The empty name is passed on unchanged: joined to the folder it would name the folder
        // itself, and another reason would be tested. Absolute names such as /dev/null also stay
        // as they are.
        const QString full = name.isEmpty() || name.startsWith(QLatin1Char('/')) ? name : m_dir.filePath(name);
        // The callback writes its three bytes in either case. Only in the WriteFailed row does it
        // then answer false, so the replace has to be given up after data has already been
        // written.
        const bool writes = error != FileError::WriteFailed;
        const FileResult result =
            replaceFile(full, [writes](QIODevice &out) { return out.write("new") == 3 && writes; });
        QCOMPARE(result.error, error);
        // Both old files are checked in every row, whichever name was written.
        QCOMPARE(bytesOf(path("plain")), QByteArray("old"));
        QCOMPARE(bytesOf(path("read-only")), QByteArray("old"));
        // Writing to the dangling link must not create the file it points to.
        QVERIFY(!QFile::exists(path("gone")));
        // No temporary file may remain after a refusal. Its name starts with a dot, so the listing
        // has to include hidden files.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".orvane")),
                 QStringList());
    }

    // The link stays, the file it names gets the bytes, with its permissions.
    void replaceWritesThroughALink()
    {
        writeBytes(path("target"), "old");
        // Mode 0604, readable for others but not for the group, is one a new file would hardly get
        // by default, so finding it afterwards shows that it was carried over.
        QFile::setPermissions(path("target"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        // The link text is relative and is resolved from the link's own folder, not from the
        // current directory of the test.
        QFile::link(QStringLiteral("target"), path("link"));
        QVERIFY(replaceFile(path("link"), [](QIODevice &out) { return out.write("new") == 3; }));
        QVERIFY(QFileInfo(path("link")).isSymLink());
        QCOMPARE(bytesOf(path("target")), QByteArray("new"));
        // The mask comes to 0x7077. The digit left out depends on who asks, and the expected value
        // is 0x6004: read and write for the owner, read for others.
        const QFile::Permissions modeBits(0x7777 & ~0x0700); // owner, group, other; not the caller's own
        QCOMPARE(QFile::permissions(path("target")) & modeBits,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }

    // In a sticky, world-writable folder a link is followed only when the
    // writer or the folder's owner made it, as the kernel's
    // protected-symlinks rule says, whether or not the kernel enforces it.
    void plantedLinks_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<mode_t>("folderMode");
        QTest::addColumn<bool>("folderIsTheirs");
        QTest::addColumn<bool>("linkIsTheirs");
        QTest::addColumn<Planted>("planted");
        QTest::addColumn<bool>("followed");
        const std::pair<const char *, Writer> writers[] = {
            {"replace", Writer::Replace}, {"save", Writer::Save}, {"export", Writer::Export}};
        // Six cases for each of the three writers, 18 rows in all, so that save and export are
        // held to the same link rule as the plain replace.
        for (const auto &[name, writer] : writers) {
            QTest::addRow("%s: another user's link in a shared folder", name)
                << writer << mode_t(01777) << false << true << Planted::File << false;
            QTest::addRow("%s: own link in a shared folder", name)
                << writer << mode_t(01777) << false << false << Planted::File << true;
            QTest::addRow("%s: the folder owner's link", name)
                << writer << mode_t(01777) << true << true << Planted::File << true;
            QTest::addRow("%s: another user's link, folder not sticky", name)
                << writer << mode_t(0777) << false << true << Planted::File << true;
            // The name written is own/mine, a link in a private folder, which leads to shared/o,
            // the other user's link. Every link on the way has to be judged, not just the first.
            QTest::addRow("%s: own link to another user's planted one", name)
                << writer << mode_t(01777) << false << true << Planted::Chain << false;
            // Here the link is not the last part of the name: shared/d points to the folder `own`,
            // and shared/d/keep is written.
            QTest::addRow("%s: another user's link as a folder on the way", name)
                << writer << mode_t(01777) << false << true << Planted::Folder << false;
        }
    }
    void plantedLinks()
    {
        QFETCH(Writer, writer);
        QFETCH(mode_t, folderMode);
        QFETCH(bool, folderIsTheirs);
        QFETCH(bool, linkIsTheirs);
        QFETCH(Planted, planted);
        QFETCH(bool, followed);
        if (!canBecomeAnotherUser())
            QSKIP("needs root, to act as another user");
        QTemporaryDir base;
        // QTemporaryDir gives its folder to the owner alone; the other user has to pass through it
        // to plant a link in `shared`.
        setMode(base.path(), 0755);
        const QString own = base.filePath(QStringLiteral("own")), shared = base.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(own) && QDir().mkdir(shared));
        setMode(shared, folderMode, folderIsTheirs ? Nobody : 0);
        const QString keep = QDir(own).filePath(QStringLiteral("keep"));
        writeBytes(keep, "keep");
        const QString link = QDir(shared).filePath(planted == Planted::Folder ? "d" : "o");
        const QByteArray target = QFile::encodeName(planted == Planted::Folder ? own : keep);
        const QByteArray linkName = QFile::encodeName(link);
        // A link belongs to whoever creates it, so the same step runs either in the child as the
        // other user or directly in this process. It answers 0 for success, which suits both an
        // exit status and QCOMPARE.
        const auto plant = [&] { return ::symlink(target.constData(), linkName.constData()) == 0 ? 0 : 1; };
        QCOMPARE(linkIsTheirs ? asAnotherUser(plant) : plant(), 0);
        QString written = link;
        if (planted == Planted::Chain) {
            written = QDir(own).filePath(QStringLiteral("mine"));
            QVERIFY(QFile::link(link, written));
        } else if (planted == Planted::Folder) {
            written = QDir(link).filePath(QStringLiteral("keep"));
        }

        FileResult result;
        QCOMPARE(writeWith(writer, written, &result), followed);
        // `keep` must change exactly when the link is followed, so a write that reports failure
        // but has already touched the file is caught too.
        QCOMPARE(bytesOf(keep) == "keep", !followed);
        QVERIFY(QFileInfo(link).isSymLink());
        // The link is still the only entry in the shared folder: no temporary file was left there.
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(link).fileName()});
        // Only the replace hands back a reason. In the chain case too, the link named is the
        // planted one in `shared`, not the user's own link that led to it.
        if (writer == Writer::Replace && !followed) {
            QCOMPARE(result.error, FileError::UntrustedLink);
            QCOMPARE(result.refusedLink, link);
            QVERIFY(fileErrorText(result).contains(link));
        }
    }

    // What a write checked is what it uses: the folder the walk reached,
    // the links the kernel would follow, a named temporary file where no
    // unnamed one can be made, a lock it waits for only so long, a file
    // system that takes no writes named as such.
    void writesUseWhatTheyChecked_data()
    {
        QTest::addColumn<Hazard>("hazard");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<FileError>("error");
        QTest::newRow("folder swapped for a link after the walk, new file")
            << Hazard::FolderSwapped << false << false << FileError::None;
        QTest::newRow("folder swapped for a link after the walk, replaced file")
            << Hazard::FolderSwapped << true << false << FileError::None;
        QTest::newRow("folder swapped for a link after the walk, written in place")
            << Hazard::FolderSwapped << true << true << FileError::None;
        QTest::newRow("a teammate's link in a sticky group folder (1770)")
            << Hazard::StickyGroupFolder << true << false << FileError::None;
        QTest::newRow("no O_TMPFILE, new file") << Hazard::NoUnnamedFiles << false << false << FileError::None;
        QTest::newRow("no O_TMPFILE, replaced file") << Hazard::NoUnnamedFiles << true << false << FileError::None;
        QTest::newRow("a lock held past the deadline") << Hazard::LockHeld << true << true << FileError::Locked;
        QTest::newRow("a lock released in time") << Hazard::LockReleased << true << true << FileError::None;
        QTest::newRow("read-only mount, new name")
            << Hazard::ReadOnlyMount << false << false << FileError::ReadOnlyFileSystem;
        QTest::newRow("read-only mount, existing file")
            << Hazard::ReadOnlyMount << true << false << FileError::ReadOnlyFileSystem;
        QTest::newRow("read-only mount, existing file in place")
            << Hazard::ReadOnlyMount << true << true << FileError::ReadOnlyFileSystem;
    }
    void writesUseWhatTheyChecked()
    {
        QFETCH(Hazard, hazard);
        QFETCH(bool, exists);
        QFETCH(bool, inPlace);
        QFETCH(FileError, error);
        const bool needsRoot = hazard == Hazard::StickyGroupFolder || hazard == Hazard::ReadOnlyMount;
        if (needsRoot && ::geteuid() != 0)
            QSKIP("needs root, to act as another user or to mount a file system");
        QTemporaryDir base;
        setMode(base.path(), 0755);
        const QString folder = base.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = QDir(folder).filePath(QStringLiteral("out"));
        std::optional<SmallDisk> disk;
        if (hazard == Hazard::ReadOnlyMount) {
            disk.emplace(folder);
            if (!disk->isMounted())
                QSKIP(SmallDisk::WhyNot);
        }
        if (exists)
            writeBytes(name, "old");
        const QByteArray before = exists ? QByteArray("old") : QByteArray();
        const auto hooksOff = qScopeGuard([] {
            WriteTestHooks::afterWalk = nullptr;
            WriteTestHooks::noUnnamedFiles = false;
        });

        FileResult result{FileError::WriteFailed};
        QString written = name; // where the new bytes must be, if anywhere
        switch (hazard) {
        case Hazard::FolderSwapped: {
            // Another user's folder of the same shape, with a file to lose.
            const QString victim = base.filePath(QStringLiteral("victim"));
            QVERIFY(QDir().mkpath(victim + QStringLiteral("/b")));
            writeBytes(victim + QStringLiteral("/b/out"), "victim's");
            setMode(victim, 0700);
            const QByteArray a = QFile::encodeName(base.filePath(QStringLiteral("a")));
            const QByteArray moved = a + ".checked";
            const QByteArray victimName = QFile::encodeName(victim);
            bool swapped = false;
            WriteTestHooks::afterWalk = [&] {
                swapped = ::rename(a.constData(), moved.constData()) == 0
                    && ::symlink(victimName.constData(), a.constData()) == 0;
            };
            result = writeNew(name, inPlace);
            QVERIFY(swapped);
            QCOMPARE(bytesOf(victim + QStringLiteral("/b/out")), QByteArray("victim's"));
            QCOMPARE(QDir(victim + QStringLiteral("/b")).entryList(QDir::Files | QDir::Hidden), QStringList{"out"});
            // Where the check said, or nowhere.
            written = QFile::decodeName(moved) + QStringLiteral("/b/out");
            if (!result.ok())
                QCOMPARE(bytesOf(written), before);
            break;
        }
        case Hazard::StickyGroupFolder: {
            // The team's folder: sticky, but only the team may write in it.
            const QString team = base.filePath(QStringLiteral("team")), own = base.filePath(QStringLiteral("own"));
            QVERIFY(QDir().mkdir(team) && QDir().mkdir(own));
            setMode(team, 01770);
            QCOMPARE(::lchown(QFile::encodeName(team).constData(), 0, Team), 0);
            setMode(own, 0755, Writer1);
            written = QDir(own).filePath(QStringLiteral("out"));
            writeBytes(written, "old");
            setMode(written, 0644, Writer1);
            const QString link = QDir(team).filePath(QStringLiteral("out"));
            QVERIFY(QFile::link(written, link));
            QCOMPARE(::lchown(QFile::encodeName(link).constData(), Teammate, Team), 0);
            result =
                asTeamMember([&] { return replaceFile(link, [](QIODevice &out) { return out.write("new") == 3; }); });
            QVERIFY(QFileInfo(link).isSymLink());
            break;
        }
        case Hazard::NoUnnamedFiles: {
            WriteTestHooks::noUnnamedFiles = true;
            QStringList whileWritten;
            result = replaceFile(name, [&](QIODevice &out) {
                whileWritten = hiddenFilesOf(folder);
                return out.write("new") == 3;
            });
            QCOMPARE(whileWritten.size(), 1); // named from the start
            break;
        }
        case Hazard::LockHeld:
        case Hazard::LockReleased: {
            QFile holder(name);
            QVERIFY(holder.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(holder.handle(), LOCK_EX), 0);
            std::promise<FileResult> promise;
            std::future<FileResult> done = promise.get_future();
            std::thread writer([&] { promise.set_value(writeNew(name, inPlace)); });
            if (hazard == Hazard::LockReleased) {
                QTest::qSleep(200); // the writer has begun to ask, on all but the busiest machine
                ::flock(holder.handle(), LOCK_UN);
            } else if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                ::flock(holder.handle(), LOCK_UN);
                writer.join();
                QFAIL("the write waited for the lock without a deadline");
            }
            result = done.get();
            writer.join();
            break;
        }
        case Hazard::ReadOnlyMount:
            QVERIFY(disk->makeReadOnly());
            result = writeNew(name, inPlace);
            break;
        }
        QCOMPARE(result.error, error);
        QCOMPARE(bytesOf(written), result.ok() ? QByteArray("new") : before);
        QCOMPARE(hiddenFilesOf(QFileInfo(written).path()), QStringList());
        // The words the renderer prints after the output's name.
        if (error == FileError::Locked)
            QCOMPARE(fileErrorText(result), QStringLiteral("another program holds the file"));
        if (error == FileError::ReadOnlyFileSystem)
            QCOMPARE(fileErrorText(result), QStringLiteral("the file system is read-only"));
    }

    // Where the folder takes no new file, the old file is overwritten in
    // place: only after room for every new byte is reserved, counting the
    // blocks the file has, not its length (a sparse file's holes are none).
    void inPlaceWriteKeepsTheOldFileWhole_data()
    {
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<int>("newLength");
        QTest::addColumn<FileError>("error");
        // The new 3,000,000 bytes are fewer than the old length of 3,200,000, so a check by length
        // would let them through. Only 32,768 bytes of the old file are stored, and the whole disk
        // has 1 MiB.
        QTest::newRow("sparse old file, no room for its holes") << true << 3000000 << FileError::NoSpace;
        QTest::newRow("sparse old file, room for the new one") << true << 60000 << FileError::None;
        // The new bytes need no more than the blocks the old file already holds, so a lack of free
        // room must not refuse them.
        QTest::newRow("as long as the old one, on a full disk") << false << 200000 << FileError::None;
        QTest::newRow("longer than the room") << false << 400000 << FileError::NoSpace;
    }
    void inPlaceWriteKeepsTheOldFileWhole()
    {
        QFETCH(bool, sparse);
        QFETCH(int, newLength);
        QFETCH(FileError, error);
        if (!canBecomeAnotherUser())
            QSKIP("needs root, to act as another user");
        QTemporaryDir base;
        setMode(base.path(), 0755);
        const QString disk = base.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(disk));
        // Declared after `base`, so it is destroyed first, while the folder it is mounted on still
        // exists.
        const SmallDisk mounted(disk, QStringLiteral("1m"));
        if (!mounted.isMounted())
            QSKIP(SmallDisk::WhyNot);
        // This has to follow the mount: the mode then belongs to the root of the mounted file
        // system and not to the folder it covers.
        setMode(disk, 0755); // takes no new file from the other user
        const QString kept = QDir(disk).filePath(QStringLiteral("keep.bmp"));
        QByteArray old(200000, 'o');
        if (sparse) { // 3.2 MB long, 32 KB of it on the disk
            // The array is what reading the file must give: 16,384 bytes of h, 3,167,232 zeros and
            // 16,384 bytes of t. On the disk the zeros come from seeking past them, which leaves a
            // hole that takes no blocks.
            old = QByteArray(16384, 'h') + QByteArray(3200000 - 32768, '\0') + QByteArray(16384, 't');
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old.left(16384)) == 16384 && f.seek(old.size() - 16384)
                    && f.write(old.right(16384)) == 16384);
        } else {
            writeBytes(kept, old);
        }
        // The other user owns the file and may write to it, but may not add a name beside it,
        // which forces the in-place way.
        setMode(kept, 0644, Nobody);
        // Filled only once the old file has its blocks, so that what it holds is not part of the
        // room left.
        fillDisk(disk, 100000);
        const QByteArray fresh(newLength, 'n');
        // The error travels back as the child's exit status and is turned into a FileError again
        // below.
        const int status = asAnotherUser([&] {
            return int(replaceFile(kept, [&](QIODevice &out) { return out.write(fresh) == fresh.size(); }).error);
        });
        QCOMPARE(FileError(status), error);
        // Compared as a bool, so a failure does not print contents of up to 3.2 MB.
        QCOMPARE(bytesOf(kept) == (error == FileError::None ? fresh : old), true);
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"filler", "keep.bmp"}));
    }

    // A second in-place writer waits for the first one's lock, then writes
    // its file whole: never a mix of both.
    void inPlaceWritersTakeTurns_data()
    {
        QTest::addColumn<int>("secondLength");
        QTest::newRow("second one longer") << 3000000;
        // Shorter than the 2,000,000 bytes already there, so the file has to be cut to the new
        // length or the first writer's tail would remain.
        QTest::newRow("second one shorter") << 500000;
    }
    void inPlaceWritersTakeTurns()
    {
        QFETCH(int, secondLength);
        const QString name = path("turns.bmp");
        writeBytes(name, QByteArray(2000000, 'a'));
        const QByteArray first(2000000, 'f'), second(secondLength, 's');
        QFile firstWriter(name);
        QVERIFY(firstWriter.open(QIODevice::ReadWrite));
        // An flock lock belongs to the open file, not to the process. The second writer opens the
        // name for itself and is therefore held up, although it is a thread of the same program.
        QCOMPARE(::flock(firstWriter.handle(), LOCK_EX), 0);
        QCOMPARE(firstWriter.write(first.left(1000000)), 1000000);
        // QFile buffers what it is given; without the flush the first half might not be in the
        // file when it is read midway.
        QVERIFY(firstWriter.flush());

        // Starts as a failure, so None at the end shows that the thread has stored its answer.
        FileResult result{FileError::WriteFailed};
        std::thread secondWriter([&] {
            result = writeFileInPlace(name, [&](QIODevice &out) { return out.write(second) == second.size(); });
        });
        QTest::qSleep(500); // long enough for a writer that does not wait
        // The lock is advisory and does not stop a plain read. The file should now hold a million
        // f and then a million of the old a, with no s yet.
        const QByteArray midway = bytesOf(name);
        QCOMPARE(firstWriter.write(first.mid(1000000)), 1000000);
        QVERIFY(firstWriter.flush());
        ::flock(firstWriter.handle(), LOCK_UN);
        firstWriter.close();
        // The thread writes `result` with no other synchronisation, so it may be read only after
        // the join.
        secondWriter.join();
        QVERIFY(midway == first.left(1000000) + QByteArray(1000000, 'a'));
        QCOMPARE(result.error, FileError::None);
        QVERIFY(bytesOf(name) == second);
    }

    // The hidden name a temporary file has where it cannot be unnamed goes
    // with the signal that ends the program; a signal the program handles
    // itself stays its own.
    void temporaryNamesGoWithTheSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("handledByTheProgram");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGINT") << SIGINT << false;
        QTest::newRow("SIGHUP") << SIGHUP << false;
        QTest::newRow("SIGTERM handled by the program") << SIGTERM << true;
    }
    void temporaryNamesGoWithTheSignal()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, handledByTheProgram);
        const QString name = path(".orvane-signalled");
        writeBytes(name, "half");
        const FileDescriptor folder(::open(QFile::encodeName(m_dir.path()).constData(), O_PATH | O_CLOEXEC));
        const pid_t child = ::fork();
        if (child == 0) {
            // As a program starts: the test library's own handlers set aside.
            std::signal(signalNumber, SIG_DFL);
            if (handledByTheProgram)
                std::signal(signalNumber, [](int) {});
            const RemovedOnSignal guard(folder.get(), QByteArrayLiteral(".orvane-signalled"));
            ::raise(signalNumber);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(WIFSIGNALED(status), !handledByTheProgram);
        if (!handledByTheProgram)
            QCOMPARE(WTERMSIG(status), signalNumber);
        QCOMPARE(QFile::exists(name), handledByTheProgram);
        QFile::remove(name);
    }

    // A replace where the file system allows it: no name at all while the
    // file is written, one only for the rename.
    void temporaryFileIsUnnamedWhileWritten()
    {
        QTemporaryDir folder;
        const FileDescriptor where(::open(QFile::encodeName(folder.path()).constData(), O_PATH | O_CLOEXEC));
        TemporaryFile temporary(where.get());
        QCOMPARE(temporary.openError(), 0);
        QCOMPARE(::write(temporary.descriptor().get(), "new", 3), ssize_t(3));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(temporary.moveOver("done"), 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"done"});
        QCOMPARE(bytesOf(folder.filePath(QStringLiteral("done"))), QByteArray("new"));
    }

    // The hand-off's cache folder by the XDG rule: relative settings ignored.
    void paintHandOffCacheFolder_data()
    {
        QTest::addColumn<QByteArray>("cacheHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("expected"); // "~" for the user database's home
        const QString app = QLatin1Char('/') + QCoreApplication::applicationName();
        QTest::newRow("absolute XDG_CACHE_HOME") << QByteArray("/c/cache") << QByteArray("/h") << "/c/cache" + app;
        // A relative XDG_CACHE_HOME counts as unset, so HOME with .cache added takes its place.
        // When HOME is relative too, as in the last row, the user database decides.
        QTest::newRow("relative XDG_CACHE_HOME") << QByteArray("cache") << QByteArray("/h") << "/h/.cache" + app;
        QTest::newRow("relative HOME") << QByteArray() << QByteArray("h") << "~/.cache" + app;
        QTest::newRow("both relative") << QByteArray("cache") << QByteArray("h") << "~/.cache" + app;
    }
    void paintHandOffCacheFolder()
    {
        QFETCH(QByteArray, cacheHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME"), oldHome = qgetenv("HOME");
        // A failed check returns from the test at once, so the restoring is left to a scope guard,
        // which runs on that way out too.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_CACHE_HOME", oldCache);
            qputenv("HOME", oldHome);
        });
        qputenv("XDG_CACHE_HOME", cacheHome);
        qputenv("HOME", home);
        // getpwuid returns storage that a later call may overwrite, so the home folder is copied
        // into `expected` before the tested function runs.
        const struct passwd *user = ::getpwuid(::getuid());
        QVERIFY(user);
        expected.replace(QLatin1Char('~'), QDir::cleanPath(QFile::decodeName(user->pw_dir)));
        QCOMPARE(::paintHandOffCacheFolder(), QDir::cleanPath(expected));
    }

    // Pbrush passes the picture as a name, never as an option.
    void pbrushPassesANameNeverAnOption_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QByteArray>("arguments");
        // Each argument is printed in its own brackets, which shows where one ends and the next
        // begins. An absolute name gets no prefix.
        QTest::newRow("kolourpaint, absolute") << "kolourpaint"
                                               << "/p/orvane.bmp" << QByteArray("[--][/p/orvane.bmp]");
        QTest::newRow("kolourpaint, like an option") << "kolourpaint"
                                                     << "-x.bmp" << QByteArray("[--][./-x.bmp]");
        QTest::newRow("gimp") << "gimp"
                              << "--batch.bmp" << QByteArray("[--][./--batch.bmp]");
        // With no "--" to end the options, the "./" in front is what keeps -v.bmp from being read
        // as one.
        QTest::newRow("mtpaint, no --") << "mtpaint"
                                        << "-v.bmp" << QByteArray("[./-v.bmp]");
        QTest::newRow("xdg-open, no --") << "xdg-open"
                                         << "-x.bmp" << QByteArray("[./-x.bmp]");
    }
    void pbrushPassesANameNeverAnOption()
    {
        QFETCH(QString, program);
        QFETCH(QString, picture);
        QFETCH(QByteArray, arguments);
        QTemporaryDir bin;
        const QString standIn = bin.filePath(program);
        // The script takes the painting program's name and prints its arguments. It needs nothing
        // but the shell's own syntax and printf, as PATH will hold this one folder alone.
        writeBytes(standIn, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
        QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::ExeOwner));
        QProcess pbrush;
        // A fresh environment is empty, so PATH is the only variable set and painting programs
        // installed on the machine are not found through it.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), bin.path());
        pbrush.setProcessEnvironment(environment);
        // The shell is named by its full path because the PATH given to the process does not
        // contain it.
        pbrush.start(QStringLiteral("/bin/sh"), {QStringLiteral(ORVANE_PBRUSH_PATH), picture});
        QVERIFY(pbrush.waitForFinished(10000));
        QCOMPARE(pbrush.exitCode(), 0);
        QCOMPARE(pbrush.readAllStandardOutput(), arguments);
    }

    // A writer that ignores what its device answers still fails the file.
    void aFullDeviceFailsEveryLaterWrite()
    {
        // The kernel answers every write to /dev/full with "no space left", so a full disk can be
        // had without root or a mount.
        const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            QSKIP("no /dev/full here");
        DescriptorWriter out(fd);
        // The answer is dropped on purpose. The failure has to stay recorded in the device, so
        // that the later write gives -1 and finish() reports it as well.
        out.write(QByteArray(3 << 20, 'x')); // more than one block: written at once
        QCOMPARE(out.failure(), FileError::NoSpace);
        QCOMPARE(out.write("more"), qint64(-1));
        QVERIFY(!out.finish());
        ::close(fd);
    }

    void readersGiveTheirReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileError>("error");
        QTest::newRow("missing") << QStringLiteral("missing.map") << FileError::NoSuchFile;
        QTest::newRow("folder") << QStringLiteral("folder") << FileError::NotRegularFile;
        QTest::newRow("loop of links") << QStringLiteral("loop-a") << FileError::SymlinkLoop;
        // An ordinary, readable file: the refusal can come only from what is in it, unlike the
        // other failing rows, where the name or the kind of file decides.
        QTest::newRow("damaged") << QStringLiteral("damaged.map") << FileError::NotValid;
        QTest::newRow("wildcard") << QStringLiteral("*.map") << FileError::InvalidName;
        QTest::newRow("good") << QStringLiteral("good.map") << FileError::None;
    }
    void readersGiveTheirReason()
    {
        QFETCH(QString, name);
        QFETCH(FileError, error);
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        QFile::link(QStringLiteral("loop-b"), path("loop-a"));
        QFile::link(QStringLiteral("loop-a"), path("loop-b"));
        writeBytes(path("damaged.map"), "3\r\n10\r\n");
        writeBytes(path("good.map"), "1\r\n5\r\n6\r\n");
        // No row expects WriteFailed, so a reader that leaves the error unset fails even the good
        // row.
        FileError read = FileError::WriteFailed;
        const std::optional<Outline> outline = readOutlineFile(m_dir.filePath(name), &read);
        QCOMPARE(read, error);
        // An outline must come back exactly when there is no error, so neither a partial result
        // nor a silent failure passes.
        QCOMPARE(outline.has_value(), error == FileError::None);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display and
// applicationName() has a value for the cache folder rows.
QTEST_GUILESS_MAIN(TestFileWriting)
#include "test_filewriting.moc"
