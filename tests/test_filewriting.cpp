// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Writing files and the reasons given when it cannot be done: the safe
// replace, the checking device, the streamed BMP and the readers' errors.

#include "bmpfile.h"
#include "descriptorwriter.h"
#include "outlinefile.h"
#include "regularfile.h"
#include "replacefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(FileError)

namespace {

QByteArray bytesOf(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

QImage patterned(QSize size, QImage::Format format)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 37 % 256, y * 59 % 256, (x ^ y) % 256, 255));
    return image;
}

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

} // namespace

class TestFileWriting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    // Streamed row by row, the BMP is the bytes Qt's own writer makes.
    void bmpIsTheBitmapQtWrites_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("1x1") << QSize(1, 1) << QImage::Format_RGB32;
        QTest::newRow("3x2, rows padded") << QSize(3, 2) << QImage::Format_RGB32;
        QTest::newRow("401x310") << QSize(401, 310) << QImage::Format_RGB32;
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
        QCOMPARE(bytes, writtenByQt(image));
    }

    // Every reason the safe replace gives, and the old file kept.
    void replaceGivesItsReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileError>("error");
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
        dir.mkdir(QStringLiteral("folder"));
        writeBytes(path("plain"), "old");
        writeBytes(path("read-only"), "old");
        QFile::setPermissions(path("read-only"), QFile::ReadOwner);
        QFile::link(QStringLiteral("/dev/null"), path("to-null"));
        QFile::link(QStringLiteral("loop-b"), path("loop-a"));
        QFile::link(QStringLiteral("loop-a"), path("loop-b"));
        QFile::link(QStringLiteral("gone"), path("dangling"));
        const QString full = name.isEmpty() || name.startsWith(QLatin1Char('/')) ? name : m_dir.filePath(name);
        const bool writes = error != FileError::WriteFailed;
        const FileResult result =
            replaceFile(full, [writes](QIODevice &out) { return out.write("new") == 3 && writes; });
        QCOMPARE(result.error, error);
        QCOMPARE(bytesOf(path("plain")), QByteArray("old"));
        QCOMPARE(bytesOf(path("read-only")), QByteArray("old"));
        QVERIFY(!QFile::exists(path("gone")));
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".orvane")),
                 QStringList());
    }

    // The link stays, the file it names gets the bytes, with its permissions.
    void replaceWritesThroughALink()
    {
        writeBytes(path("target"), "old");
        QFile::setPermissions(path("target"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QFile::link(QStringLiteral("target"), path("link"));
        QVERIFY(replaceFile(path("link"), [](QIODevice &out) { return out.write("new") == 3; }));
        QVERIFY(QFileInfo(path("link")).isSymLink());
        QCOMPARE(bytesOf(path("target")), QByteArray("new"));
        const QFile::Permissions modeBits(0x7777 & ~0x0700); // owner, group, other; not the caller's own
        QCOMPARE(QFile::permissions(path("target")) & modeBits,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }

    // A writer that ignores what its device answers still fails the file.
    void aFullDeviceFailsEveryLaterWrite()
    {
        const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            QSKIP("no /dev/full here");
        DescriptorWriter out(fd);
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
        FileError read = FileError::WriteFailed;
        const std::optional<Outline> outline = readOutlineFile(m_dir.filePath(name), &read);
        QCOMPARE(read, error);
        QCOMPARE(outline.has_value(), error == FileError::None);
    }
};

QTEST_GUILESS_MAIN(TestFileWriting)
#include "test_filewriting.moc"
