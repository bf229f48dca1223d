// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The decoder process: a decoder that hangs, works for ever, takes all the
// memory or crashes costs a refusal within its limits; what it hands back
// is what the library decodes; its standard error stays apart; metafile
// text that would break out of its SVG element opens no other file.

#include "decoderprocess.h"
#include "picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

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

} // namespace

class TestDecoderProcess : public QObject
{
    Q_OBJECT

    // A short name: libwmf mangles texts of over 127 characters, and the
    // texts below name files in this folder.
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/dp-XXXXXX")};

    QString path(const QString &name) const { return folder.filePath(name); }
    QString written(const QString &name, const QByteArray &bytes) const
    {
        writeBytes(path(name), bytes);
        return path(name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY2(QFileInfo(testDecoder()).isExecutable(), qPrintable(testDecoder()));
    }
    void cleanup() { qunsetenv("ORVANE_DECODER_TEST"); }

    // Short limits, so that each row ends in a second or two.
    void misbehavingDecoderIsRefusedWithinItsLimits_data()
    {
        QTest::addColumn<QByteArray>("trigger");
        QTest::addColumn<int>("outcomes"); // a bit for each outcome that may come
        const auto either = [](std::initializer_list<DecoderOutcome> outcomes) {
            int bits = 0;
            for (const DecoderOutcome outcome : outcomes)
                bits |= 1 << int(outcome);
            return bits;
        };
        // A sanitized decoder is held by AddressSanitizer's memory limit,
        // which ends it with a failure status, or takes longer than the
        // processor limit to get there.
#if defined(__SANITIZE_ADDRESS__)
        const int outOfMemory = either({DecoderOutcome::Refused, DecoderOutcome::OverTime});
#else
        const int outOfMemory = either({DecoderOutcome::Crashed});
#endif
        QTest::newRow("waits for ever") << QByteArray("hang") << either({DecoderOutcome::OverTime});
        QTest::newRow("works for ever") << QByteArray("spin") << either({DecoderOutcome::OverTime});
        QTest::newRow("takes all the memory") << QByteArray("hog") << outOfMemory;
        QTest::newRow("crashes") << QByteArray("crash") << either({DecoderOutcome::Crashed});
    }
    void misbehavingDecoderIsRefusedWithinItsLimits()
    {
        QFETCH(QByteArray, trigger);
        QFETCH(int, outcomes);
        const QString picture = written(QStringLiteral("picture.png"), png(40, 30));
        qputenv("ORVANE_DECODER_TEST", trigger);
        DecoderLimits limits;
        limits.addressSpaceBytes = qint64(512) << 20;
        limits.cpuSeconds = 1;
        limits.wallMilliseconds = 2000;
        QElapsedTimer clock;
        clock.start();
        const DecodedPicture decoded = decodeInDecoderProcess(picture, testDecoder(), limits);
        // The limit and the time to end the process, not a measure of speed.
        QVERIFY2(clock.elapsed() < limits.wallMilliseconds + 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(outcomes & (1 << int(decoded.outcome)), qPrintable(QString::number(int(decoded.outcome))));
        QVERIFY(decoded.picture.isNull());
        // The same decoder, well behaved, decodes the same file.
        qunsetenv("ORVANE_DECODER_TEST");
        QCOMPARE(decodeInDecoderProcess(picture, testDecoder(), limits).picture.size(), QSize(40, 30));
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
