// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb White = qRgb(255, 255, 255);

QString fixture(const char *name)
{
    return QStringLiteral(ORVANE_TEST_DATA_DIR "/") + QLatin1String(name);
}

// A 20 x 10 picture: red left half, blue right half.
QImage twoColours()
{
    QImage image(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < 10 ? Red : Blue);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot write %s", format);
    return bytes;
}

bool near(QRgb a, QRgb b)
{
    const auto close = [](int u, int v) { return std::abs(u - v) <= 40; };
    return close(qRed(a), qRed(b)) && close(qGreen(a), qGreen(b)) && close(qBlue(a), qBlue(b));
}

QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray bytes("BM");
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(54) << quint32(0) << quint32(54);
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << quint32(0)
        << qint32(3780) << qint32(3780) << quint32(0) << quint32(0);
    return bytes + QByteArray(16, '\0');
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryKnownKind_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at1");
        QTest::addColumn<QRgb>("colour1");
        QTest::addColumn<QPoint>("at2");
        QTest::addColumn<QRgb>("colour2");

        const QImage picture = twoColours();
        QTest::newRow("bmp") << encoded(picture, "BMP") << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5)
                             << Blue;
        QTest::newRow("ico") << encoded(picture.convertToFormat(QImage::Format_ARGB32), "ICO") << QSize(20, 10)
                             << QPoint(2, 5) << Red << QPoint(17, 5) << Blue;
        QTest::newRow("jpeg") << encoded(picture, "JPEG") << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5)
                              << Blue;

        const auto file = [](const char *name) {
            QFile f(fixture(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QTest::newRow("rle") << file("underlay.rle") << QSize(16, 8) << QPoint(2, 2) << Red << QPoint(12, 5)
                             << Green;
        QTest::newRow("gif") << file("underlay.gif") << QSize(16, 8) << QPoint(3, 1) << Red << QPoint(3, 6) << Blue;
        // The metafiles keep their frames: the margins around the drawing
        // stay part of the picture, transparent.
        QTest::newRow("wmf") << file("underlay.wmf") << QSize(100, 80) << QPoint(50, 40) << Red << QPoint(10, 10)
                             << QRgb(0);
        QTest::newRow("emf") << file("underlay.emf") << QSize(96, 72) << QPoint(48, 36) << Blue << QPoint(10, 10)
                             << QRgb(0);
    }
    void decodesEveryKnownKind()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QPoint, at1);
        QFETCH(QRgb, colour1);
        QFETCH(QPoint, at2);
        QFETCH(QRgb, colour2);
        QVERIFY(!bytes.isEmpty());
        const QImage picture = decodePicture(bytes);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), size);
        QVERIFY2(near(picture.pixel(at1), colour1), qPrintable(QString::number(picture.pixel(at1), 16)));
        if (colour2 == 0)
            QCOMPARE(qAlpha(picture.pixel(at2)), 0);
        else
            QVERIFY2(near(picture.pixel(at2), colour2), qPrintable(QString::number(picture.pixel(at2), 16)));
    }

    void metafileDrawingFillsItsPlaceInTheFrame()
    {
        // Red from (20, 20) to (80, 60) of 100 x 80, nothing outside it.
        const QImage picture = loadPicture(fixture("underlay.wmf"));
        QVERIFY(!picture.isNull());
        QVERIFY(near(picture.pixel(21, 21), Red));
        QVERIFY(near(picture.pixel(78, 58), Red));
        QCOMPARE(qAlpha(picture.pixel(18, 40)), 0);
        QCOMPARE(qAlpha(picture.pixel(82, 40)), 0);
        QCOMPARE(qAlpha(picture.pixel(50, 62)), 0);
    }

    void kindIsTakenFromTheContent()
    {
        QTemporaryDir dir;
        const QString misnamed = dir.filePath(QStringLiteral("photo.jpg"));
        QFile f(misnamed);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encoded(twoColours(), "BMP"));
        f.close();
        QCOMPARE(pictureKindOf(encoded(twoColours(), "BMP")), PictureKind::Bitmap);
        QCOMPARE(loadPicture(misnamed).size(), QSize(20, 10));
    }

    void refusesWhatIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("3\r\n10\r\n30\r\n-5\r\n20\r\n40\r\n60\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("png") << encoded(twoColours(), "PNG");
        QTest::newRow("bmp magic only") << QByteArray("BM");
        QTest::newRow("huge bmp header") << bmpHeader(30000, 30000);
        QTest::newRow("wide bmp header") << bmpHeader(20000, 1);
        QTest::newRow("truncated jpeg") << encoded(twoColours(), "JPEG").left(40);
        QByteArray wmf = [] {
            QFile f(fixture("underlay.wmf"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QTest::newRow("truncated wmf") << wmf.left(30);
        QByteArray hugeFrame = wmf;
        hugeFrame[14] = 1; // one unit an inch: 1500 x 1200 inches
        hugeFrame[15] = 0;
        QTest::newRow("huge wmf frame") << hugeFrame;
        QByteArray emf = [] {
            QFile f(fixture("underlay.emf"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QTest::newRow("truncated emf") << emf.left(60);
        QByteArray emptyFrame = emf;
        emptyFrame.replace(32, 4, QByteArray(4, '\0')); // right edge 0
        QTest::newRow("emf without frame") << emptyFrame;
    }
    void refusesWhatIsNoPicture()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(decodePicture(bytes).isNull());
    }

    void refusesNamesThatNameNoPicture()
    {
        QTemporaryDir dir;
        QVERIFY(loadPicture(dir.filePath(QStringLiteral("missing.bmp"))).isNull());
        QVERIFY(loadPicture(dir.path()).isNull());
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
