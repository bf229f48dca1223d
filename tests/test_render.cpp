// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render as scripts use it: run as a process with an empty
// environment (no display, no Qt variables), its exit status, its one-line
// messages, and files written whole or not at all.

#include "outlinefile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result
{
    int status = -1;
    QString out, err;
};

Result render(const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment()); // nothing at all: no DISPLAY, no QT_QPA_PLATFORM
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(ORVANE_RENDER_PATH), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

Outline triangle()
{
    Outline o;
    o.PointCount = 4;
    const int xs[] = {40, 300, 200, 40}, ys[] = {50, 80, 260, 50};
    for (int i = 0; i < 4; ++i) {
        o.PointX[i + 1] = std::int16_t(xs[i]);
        o.PointY[i + 1] = std::int16_t(ys[i]);
    }
    return o;
}

QByteArray bytesOf(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_outline;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_outline = path("island.map");
        QVERIFY(writeOutlineFile(m_outline, triangle()));
    }

    void rendersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("corner");
        QTest::newRow("defaults") << QStringList() << QSize(401, 310) << qRgb(255, 255, 255);
        QTest::newRow("size and colours")
            << QStringList{QStringLiteral("--size"), QStringLiteral("640x480"), QStringLiteral("--sea-colour"),
                           QStringLiteral("#3060A0"), QStringLiteral("--line-colour"), QStringLiteral("ffff00"),
                           QStringLiteral("--line-width"), QStringLiteral("4")}
            << QSize(640, 480) << qRgb(0x30, 0x60, 0xa0);
    }
    void rendersWithoutDisplay()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QFETCH(QRgb, corner);
        const QString output = path("out.bmp");
        QFile::remove(output);
        const Result r = render(options + QStringList{m_outline, output});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QImage picture(output);
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.pixel(0, 0), corner);
        QCOMPARE(bytesOf(output).mid(28, 2), QByteArray("\x18\x00", 2)); // 24 bits a pixel
    }

    // The renderer is a program of the GUI-free libraries only.
    void linksNoWidgets()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(ORVANE_RENDER_PATH)});
        QVERIFY(ldd.waitForFinished());
        const QByteArray libraries = ldd.readAllStandardOutput();
        QVERIFY(libraries.contains("libQt6Gui"));
        QVERIFY(!libraries.contains("libQt6Widgets"));
    }

    void sameInputSameBytes()
    {
        QVERIFY(render({m_outline, path("a.bmp")}).status == 0);
        QVERIFY(render({m_outline, path("b.bmp")}).status == 0);
        QCOMPARE(bytesOf(path("a.bmp")), bytesOf(path("b.bmp")));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString out = QStringLiteral("out.bmp");
        QTest::newRow("no files") << QStringList();
        QTest::newRow("one file") << QStringList{QStringLiteral("island.map")};
        QTest::newRow("three files") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour"), QStringLiteral("1"), QStringLiteral("island.map"), out};
        QTest::newRow("size without x") << QStringList{QStringLiteral("--size"), QStringLiteral("640"), QStringLiteral("island.map"), out};
        QTest::newRow("size zero") << QStringList{QStringLiteral("--size"), QStringLiteral("0x10"), QStringLiteral("island.map"), out};
        QTest::newRow("colour of five digits") << QStringList{QStringLiteral("--sea-colour"), QStringLiteral("12345"), QStringLiteral("island.map"), out};
        QTest::newRow("colour not hex") << QStringList{QStringLiteral("--line-colour"), QStringLiteral("zzzzzz"), QStringLiteral("island.map"), out};
        QTest::newRow("width 0") << QStringList{QStringLiteral("--line-width"), QStringLiteral("0"), QStringLiteral("island.map"), out};
        QTest::newRow("width 11") << QStringList{QStringLiteral("--line-width"), QStringLiteral("11"), QStringLiteral("island.map"), out};
        QTest::newRow("value missing") << QStringList{QStringLiteral("island.map"), out, QStringLiteral("--size")};
        QTest::newRow("transparent sea in a BMP") << QStringList{QStringLiteral("--transparent-sea"), QStringLiteral("island.map"), out};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFile::remove(path("out.bmp"));
        const Result r = render(arguments, m_dir.path());
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.startsWith(QStringLiteral("orvane-render: ")));
        QVERIFY(!QFile::exists(path("out.bmp")));
    }

    void helpAndVersion()
    {
        const Result version = render({QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QStringLiteral("orvane-render 2.4.0\n"));
        QCOMPARE(render({QStringLiteral("-v")}).out, version.out);
        const Result help = render({QStringLiteral("-h")});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: orvane-render [options] OUTLINE OUTPUT")));
        for (const char *option : {"--size", "--underlay", "--sea-colour", "--line-colour", "--line-width"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
    }

    // Each failure: status 1, one line naming the file, and no output made or changed.
    void failuresLeaveNoOutput_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing outline") << QStringLiteral("missing.map") << QStringLiteral("out.bmp") << QStringLiteral("missing.map");
        QTest::newRow("damaged outline") << QStringLiteral("damaged.map") << QStringLiteral("out.bmp") << QStringLiteral("damaged.map");
        QTest::newRow("folder as outline") << QStringLiteral("folder") << QStringLiteral("out.bmp") << QStringLiteral("folder");
        QTest::newRow("output in a missing folder") << QStringLiteral("island.map") << QStringLiteral("nowhere/out.bmp") << QStringLiteral("nowhere/out.bmp");
        QTest::newRow("folder as output") << QStringLiteral("island.map") << QStringLiteral("folder") << QStringLiteral("folder");
        QTest::newRow("read-only output") << QStringLiteral("island.map") << QStringLiteral("readonly.bmp") << QStringLiteral("readonly.bmp");
    }
    void failuresLeaveNoOutput()
    {
        QFETCH(QString, outline);
        QFETCH(QString, output);
        QFETCH(QString, named);
        QFile damaged(path("damaged.map"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("3\r\n10\r\n");
        damaged.close();
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        QFile readOnly(path("readonly.bmp"));
        QVERIFY(readOnly.open(QIODevice::WriteOnly));
        readOnly.write("old");
        readOnly.close();
        readOnly.setPermissions(QFileDevice::ReadOwner);
        QFile::remove(path("out.bmp"));

        const Result r = render({outline, output}, m_dir.path());
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(QLatin1Char('\'') + named + QLatin1Char('\'')), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("out.bmp")));
        QCOMPARE(bytesOf(path("readonly.bmp")), QByteArray("old"));
        readOnly.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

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
        if (format == QLatin1String("svg")) {
            QFile svg(under);
            QVERIFY(svg.open(QIODevice::WriteOnly));
            svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"123\" height=\"77\">"
                      "<rect width=\"123\" height=\"77\" fill=\"#0ac81e\"/></svg>");
        } else {
            QImage picture(123, 77, QImage::Format_RGB32);
            picture.fill(qRgb(10, 200, 30));
            QVERIFY(picture.save(under, format.toLatin1().constData(), 100));
        }
        const Result plain = render({QStringLiteral("--underlay"), under, m_outline, path("u.bmp")});
        QCOMPARE(plain.status, 0);
        QVERIFY2(plain.err.isEmpty(), qPrintable(plain.err));
        const QImage out(path("u.bmp"));
        QCOMPARE(out.size(), QSize(123, 77));
        QCOMPARE(out.pixel(120, 2), qRgb(10, 200, 30));
        QCOMPARE(render({QStringLiteral("--underlay"), under, QStringLiteral("--size"), QStringLiteral("200x100"),
                         m_outline, path("v.bmp")})
                     .status,
                 0);
        const QImage grown(path("v.bmp"));
        QCOMPARE(grown.size(), QSize(200, 100));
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
        const QStringList sea{QStringLiteral("--sea-colour"), QStringLiteral("1e46be")};
        const Result opaque = render(sea + QStringList{m_outline, path("opaque.") + format});
        QCOMPARE(opaque.status, 0);
        const Result clear = render(sea + QStringList{QStringLiteral("--transparent-sea"), m_outline, path("clear.") + format});
        QCOMPARE(clear.status, 0);
        QVERIFY2(clear.err.isEmpty(), qPrintable(clear.err));
        if (format == QLatin1String("svg")) {
            QVERIFY(bytesOf(path("opaque.svg")).contains("fill=\"#1e46be\""));
            QVERIFY(!bytesOf(path("clear.svg")).contains("#1e46be"));
        } else {
            // The page's corner, through an independent renderer: the sea, or the blank page.
            for (const char *name : {"opaque", "clear"}) {
                QProcess pdftoppm;
                pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                             QStringLiteral("-singlefile"), m_dir.filePath(QLatin1String(name) + QStringLiteral(".pdf")),
                                                             path(name)});
                QVERIFY(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0);
            }
            QCOMPARE(QImage(path("opaque.png")).pixel(1, 1), qRgb(0x1e, 0x46, 0xbe));
            QCOMPARE(QImage(path("clear.png")).pixel(1, 1), qRgb(255, 255, 255));
        }
    }
};

QTEST_GUILESS_MAIN(TestRender)
#include "test_render.moc"
