// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render --thumbnail as a file manager runs it: the map fitted into a
// square PNG, the outline named by a path or a file:// URI, the thumbnail
// read through a descriptor the file manager opened before, a lock kept on
// it named, and a damaged outline leaving no picture behind, so the file
// manager shows its icon.

#include "outlinefile.h"
#include "sessionfixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using SessionFixture::outlineOf;

namespace {

// The renderer's exit status; `errors` gets what it printed on stderr.
int render(const QStringList &arguments, QString *errors = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment()); // file managers run thumbnailers without a display
    process.start(QStringLiteral(ORVANE_RENDER_PATH), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitCode();
}

QByteArray bytesOf(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool hasLine(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return true;
    return false;
}

} // namespace

class TestThumbnail : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString island; // inside the start canvas, with a blank and a non-ASCII letter in its name

    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        island = path(QStringLiteral("my île.map"));
        QVERIFY(writeOutlineFile(island, outlineOf({{40, 50}, {300, 80}, {360, 260}, {60, 240}, {40, 50}})));
    }

    // The thumbnail is the outline's coast fitted into the square: its ink
    // reaches across nearly the whole picture and the longer side is the
    // square's, a small map enlarged as a large one is shrunk.
    void fitsTheMapIntoTheSquare_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<int>("longerSide");
        const QList<QPoint> island{{40, 50}, {300, 80}, {360, 260}, {60, 240}, {40, 50}};
        QTest::newRow("256") << 256 << island << 256;
        QTest::newRow("128") << 128 << island << 128;
        QTest::newRow("larger than the map") << 512 << island << 512;
        QTest::newRow("a small outline, 256")
            << 256 << QList<QPoint>{{100, 100}, {140, 104}, {138, 140}, {102, 136}, {100, 100}} << 256;
        QTest::newRow("wide, 128") << 128 << QList<QPoint>{{40, 50}, {1700, 80}, {1650, 880}, {60, 860}, {40, 50}}
                                   << 128;
        QTest::newRow("tall, 64") << 64 << QList<QPoint>{{40, 50}, {300, 80}, {260, 1600}, {60, 1560}, {40, 50}} << 64;
        QTest::newRow("negative coordinates, 128")
            << 128 << QList<QPoint>{{-300, -200}, {250, -150}, {220, 200}, {-260, 180}, {-300, -200}} << 128;
        QTest::newRow("far from the origin, 128")
            << 128 << QList<QPoint>{{3000, 2000}, {3400, 2050}, {3350, 2300}, {3050, 2280}, {3000, 2000}} << 128;
    }

    void fitsTheMapIntoTheSquare()
    {
        QFETCH(int, side);
        QFETCH(QList<QPoint>, points);
        QFETCH(int, longerSide);
        const QString outline = path(QStringLiteral("fitted.map")), thumbnail = path(QStringLiteral("thumb.png"));
        QVERIFY(writeOutlineFile(outline, outlineOf(points)));
        QCOMPARE(render({QStringLiteral("--thumbnail"), QString::number(side), outline, thumbnail}), 0);
        QCOMPARE(bytesOf(thumbnail).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        const QImage got = QImage(thumbnail).convertToFormat(QImage::Format_RGB32);
        QRect extent;
        for (const QPoint &p : points)
            extent |= QRect(p, QSize(1, 1));
        QCOMPARE(std::max(got.width(), got.height()), longerSide);
        QRect ink;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) == qRgb(0, 0, 0))
                    ink |= QRect(x, y, 1, 1);
        // Fitted to the coast: no more than a narrow margin of sea around it.
        const double margin = 0.03 * std::max(got.width(), got.height()) + 1;
        QVERIFY2(got.width() - ink.width() <= 2 * margin && got.height() - ink.height() <= 2 * margin,
                 qPrintable(QStringLiteral("ink %1x%2 in %3x%4")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(got.width())
                                .arg(got.height())));
        QVERIFY(got.rect().contains(ink));
        QCOMPARE(got.pixel(0, 0), qRgb(255, 255, 255));
    }

    // However far the map is shrunk, the line is at least a pixel wide and
    // its darkest pixels are the line colour itself, not a grey of it.
    void linesAreAsDarkAsTheirColour_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("side");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("black, 128") << QStringList() << 128 << qRgb(0, 0, 0);
        QTest::newRow("blue-grey, 32") << QStringList{QStringLiteral("--line-colour"), QStringLiteral("203040")} << 32
                                       << qRgb(0x20, 0x30, 0x40);
        QTest::newRow("width 4 on a dark sea, 64")
            << QStringList{QStringLiteral("--line-width"),  QStringLiteral("4"),
                           QStringLiteral("--sea-colour"),  QStringLiteral("102030"),
                           QStringLiteral("--line-colour"), QStringLiteral("f0e0d0")}
            << 64 << qRgb(0xf0, 0xe0, 0xd0);
        QTest::newRow("with a size, 128")
            << QStringList{QStringLiteral("--size"), QStringLiteral("3000x2000")} << 128 << qRgb(0, 0, 0);
    }
    void linesAreAsDarkAsTheirColour()
    {
        QFETCH(QStringList, options);
        QFETCH(int, side);
        QFETCH(QRgb, colour);
        const QString outline = path(QStringLiteral("large.map")), thumbnail = path(QStringLiteral("dark.png"));
        QVERIFY(writeOutlineFile(outline, outlineOf({{40, 50}, {1700, 80}, {1750, 920}, {60, 860}, {40, 50}})));
        QCOMPARE(
            render(options + QStringList{QStringLiteral("--thumbnail"), QString::number(side), outline, thumbnail}), 0);
        const QImage got = QImage(thumbnail).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!got.isNull());
        const QRgb sea = got.pixel(0, 0);
        int exact = 0;
        QList<int> inkColumns(got.width(), 0);
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb p = got.pixel(x, y);
                QVERIFY(p == sea || p == colour); // aliased: nothing in between
                if (p == colour) {
                    ++exact;
                    ++inkColumns[x];
                }
            }
        // Top and bottom coast in nearly every column the coast spans: no gaps.
        const int spanned = int(std::count_if(inkColumns.begin(), inkColumns.end(), [](int n) { return n > 0; }));
        const int both = int(std::count_if(inkColumns.begin(), inkColumns.end(), [](int n) { return n >= 2; }));
        QVERIFY2(both > spanned * 0.9 && spanned > got.width() / 2,
                 qPrintable(QStringLiteral("%1 of %2").arg(both).arg(spanned)));
        QVERIFY(exact > got.width());
    }

    // Enlarged, a line keeps its width in pixels: a small coast stays a
    // fine line across the square, not a smear as thick as the enlargement.
    void enlargedLinesStayFine_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("width 1") << 1;
        QTest::newRow("width 3") << 3;
    }
    void enlargedLinesStayFine()
    {
        QFETCH(int, width);
        const QString outline = path(QStringLiteral("small.map")), thumbnail = path(QStringLiteral("small.png"));
        QVERIFY(writeOutlineFile(outline, outlineOf({{100, 100}, {140, 104}, {138, 140}, {102, 136}, {100, 100}})));
        QCOMPARE(render({QStringLiteral("--line-width"), QString::number(width), QStringLiteral("--thumbnail"),
                         QStringLiteral("256"), outline, thumbnail}),
                 0);
        const QImage got = QImage(thumbnail).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(std::max(got.width(), got.height()), 256);
        // The coast (its two copies close together) about as many pixels
        // as its length times the line's width, not six times as wide.
        QRect bounds;
        int ink = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) == qRgb(0, 0, 0)) {
                    ++ink;
                    bounds |= QRect(x, y, 1, 1);
                }
        const int perimeter = 2 * (bounds.width() + bounds.height());
        QVERIFY2(ink >= perimeter && ink <= 2.5 * width * perimeter,
                 qPrintable(QStringLiteral("%1 ink pixels along %2").arg(ink).arg(perimeter)));
    }

    // With a size or an underlay the canvas is part of the map: the
    // thumbnail shows all of it, the coast in its place there, not the
    // coast alone.
    void showsTheWholeCanvas_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QSize>("canvas");
        QTest::newRow("--size 3000x2000") << QStringLiteral("--size") << QSize(3000, 2000);
        QTest::newRow("--size 500x1000") << QStringLiteral("--size") << QSize(500, 1000);
        QTest::newRow("--underlay 1200x900") << QStringLiteral("--underlay") << QSize(1200, 900);
    }
    void showsTheWholeCanvas()
    {
        QFETCH(QString, option);
        QFETCH(QSize, canvas);
        QString value = QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height());
        if (option == QLatin1String("--underlay")) {
            value = path(QStringLiteral("underlay.png"));
            QImage underlay(canvas, QImage::Format_RGB32);
            underlay.fill(qRgb(0, 160, 0));
            QVERIFY(underlay.save(value));
        }
        const QString thumbnail = path(QStringLiteral("canvas.png"));
        QCOMPARE(render({option, value, QStringLiteral("--thumbnail"), QStringLiteral("256"), island, thumbnail}), 0);
        const QImage got = QImage(thumbnail).convertToFormat(QImage::Format_RGB32);
        const QSize expected = canvas.scaled(256, 256, Qt::KeepAspectRatio);
        QVERIFY2(std::abs(got.width() - expected.width()) <= 1 && std::abs(got.height() - expected.height()) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(got.width()).arg(got.height())));
        // The island (40..360, 50..260) where the canvas has it.
        const double scale = double(got.width()) / canvas.width();
        QRect ink;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) == qRgb(0, 0, 0))
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        const QRect expectedInk(QPoint(int(40 * scale), int(50 * scale)), QPoint(int(360 * scale), int(260 * scale)));
        const double bumps = 0.1 * 320 * scale + 2; // how far the coast may stray from the outline
        QVERIFY2(
            std::abs(ink.left() - expectedInk.left()) <= bumps && std::abs(ink.right() - expectedInk.right()) <= bumps
                && std::abs(ink.top() - expectedInk.top()) <= bumps
                && std::abs(ink.bottom() - expectedInk.bottom()) <= bumps,
            qPrintable(
                QStringLiteral("ink %1,%2 %3x%4").arg(ink.left()).arg(ink.top()).arg(ink.width()).arg(ink.height())));
        // The far corner is the canvas: the underlay, or the sea.
        const QRgb corner = got.pixel(got.width() - 1, got.height() - 1);
        QCOMPARE(corner, option == QLatin1String("--underlay") ? qRgb(0, 160, 0) : qRgb(255, 255, 255));
    }

    // File managers hand over a path or a file:// URI, percent-encoded.
    void readsAPathOrAFileUri()
    {
        const QString byPath = path(QStringLiteral("path.png")), byUri = path(QStringLiteral("uri.png"));
        const QString uri = QString::fromLatin1(QUrl::fromLocalFile(island).toEncoded());
        QVERIFY(uri.startsWith(QLatin1String("file:///")) && uri.contains(QLatin1String("%20")));
        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("256"), island, byPath}), 0);
        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("256"), uri, byUri}), 0);
        QVERIFY(!bytesOf(byPath).isEmpty());
        QCOMPARE(bytesOf(byUri), bytesOf(byPath));
    }

    // Every form of a local file URI file managers hand over reads the
    // file; one that would name another file, or none, is a usage error.
    void fileUris_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<int>("status");
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(island, "/"));
        QTest::newRow("file:///path") << "file://" + encoded << 0;
        QTest::newRow("file://localhost/path") << "file://localhost" + encoded << 0;
        QTest::newRow("file:/path") << "file:" + encoded << 0;
        QTest::newRow("FILE:// in capitals") << "FILE://" + encoded << 0;
        QTest::newRow("a NUL in the name") << "file://" + encoded + "%00.png" << 2;
        QTest::newRow("bytes that are not UTF-8") << "file://" + encoded + "%E9" << 2;
        QTest::newRow("a broken escape") << "file://" + encoded + "%G1" << 2;
        QTest::newRow("a query") << "file://" + encoded + "?x=1" << 2;
        QTest::newRow("file: and a relative name") << QStringLiteral("file:island.map") << 2;
    }
    void fileUris()
    {
        QFETCH(QString, uri);
        QFETCH(int, status);
        const QString byPath = path(QStringLiteral("by-path.png")), byUri = path(QStringLiteral("by-uri.png"));
        QFile::remove(byUri);
        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("128"), island, byPath}), 0);
        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("128"), uri, byUri}), status);
        if (status == 0)
            QCOMPARE(bytesOf(byUri), bytesOf(byPath));
        else
            QVERIFY(!QFile::exists(byUri));
    }

    // A file manager opens the thumbnail file before it runs the command
    // and reads it through that descriptor: the file is written in place,
    // the same file, cut to the new picture's length.
    void readThroughADescriptorOpenedBefore_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("empty, as the file manager makes it") << QByteArray();
        QTest::newRow("an older, longer picture") << QByteArray(300000, 'o');
    }
    void readThroughADescriptorOpenedBefore()
    {
        QFETCH(QByteArray, old);
        const QString thumbnail = path(QStringLiteral("opened-before.png"));
        QFile made(thumbnail);
        QVERIFY(made.open(QIODevice::WriteOnly | QIODevice::Truncate) && made.write(old) == old.size());
        made.close();
        const int fd = ::open(QFile::encodeName(thumbnail).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const auto closeIt = qScopeGuard([fd] { ::close(fd); });
        struct stat before
        {
        };
        QCOMPARE(::fstat(fd, &before), 0);

        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("128"), island, thumbnail}), 0);
        QByteArray read;
        char block[65536];
        for (ssize_t n; (n = ::pread(fd, block, sizeof block, off_t(read.size()))) > 0;)
            read.append(block, n);
        struct stat after
        {
        };
        QCOMPARE(::stat(QFile::encodeName(thumbnail).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(read, bytesOf(thumbnail));
        // The same picture a fresh file gets.
        const QString fresh = path(QStringLiteral("fresh.png"));
        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("128"), island, fresh}), 0);
        QCOMPARE(read, bytesOf(fresh));
        const QImage got = QImage::fromData(read, "PNG");
        QCOMPARE(std::max(got.width(), got.height()), 128);
        QVERIFY(hasLine(got, got.rect()));
    }

    // A lock another program keeps on the thumbnail file ends the render
    // after a few seconds, with the reason, the file as it was.
    void aLockKeptOnTheFileIsNamed()
    {
        const QString thumbnail = path(QStringLiteral("locked.png"));
        QFile holder(thumbnail);
        QVERIFY(holder.open(QIODevice::WriteOnly | QIODevice::Truncate) && holder.write("old") == 3 && holder.flush());
        QCOMPARE(::flock(holder.handle(), LOCK_EX), 0);
        QString errors;
        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("128"), island, thumbnail}, &errors), 1);
        QVERIFY2(errors.contains(QStringLiteral("another program holds the file")), qPrintable(errors));
        QCOMPARE(bytesOf(thumbnail), QByteArray("old"));
    }

    // A map drawn in a larger window shows whole, not cut at the start size.
    void showsTheWholeOutline()
    {
        const QString wide = path(QStringLiteral("wide.map")), thumbnail = path(QStringLiteral("wide.png"));
        QVERIFY(writeOutlineFile(wide, outlineOf({{20, 20}, {900, 40}, {880, 500}, {20, 20}})));
        QCOMPARE(render({QStringLiteral("--thumbnail"), QStringLiteral("256"), wide, thumbnail}), 0);
        const QImage got(thumbnail);
        QCOMPARE(got.width(), 256);
        QVERIFY(got.height() < 256);
        // The far corner at (880, 500) lies near the thumbnail's lower right.
        const QPoint corner(880 * got.width() / 991, 500 * got.width() / 991);
        QVERIFY(hasLine(got, QRect(corner - QPoint(4, 4), QSize(9, 9))));
    }

    // Nothing is written for what cannot be thumbnailed: a file manager then
    // falls back to its icon.
    void refusesWithoutOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        const QString damaged = path(QStringLiteral("damaged.map"));
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("3\r\n10\r\n20\r\nthirty\r\n");
        f.close();
        const QString t = QStringLiteral("--thumbnail");
        QTest::newRow("damaged outline") << QStringList{t, QStringLiteral("256"), damaged} << 1;
        QTest::newRow("missing outline") << QStringList{t, QStringLiteral("256"), path(QStringLiteral("none.map"))}
                                         << 1;
        QTest::newRow("other scheme") << QStringList{t, QStringLiteral("256"), QStringLiteral("sftp://host") + island}
                                      << 2;
        QTest::newRow("file URI of another host")
            << QStringList{t, QStringLiteral("256"), QStringLiteral("file://elsewhere") + island} << 2;
        QTest::newRow("size 0") << QStringList{t, QStringLiteral("0"), island} << 2;
        QTest::newRow("size too large") << QStringList{t, QStringLiteral("4097"), island} << 2;
        QTest::newRow("size not a number") << QStringList{t, QStringLiteral("big"), island} << 2;
        QTest::newRow("with --scale") << QStringList{QStringLiteral("--scale"), QStringLiteral("2"), t,
                                                     QStringLiteral("256"), island}
                                      << 2;
    }

    void refusesWithoutOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        const QString output = path(QStringLiteral("refused.png"));
        QCOMPARE(render(arguments << output), status);
        QVERIFY(!QFile::exists(output));
    }
};

QTEST_MAIN(TestThumbnail)
#include "test_thumbnail.moc"
