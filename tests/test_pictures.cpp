// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "loadpicture.h"
#include "picture.h"
#include "picturefile.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include <zlib.h>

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

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Stops the whole program if Qt has no writer for the format, for instance when an image plugin is
// not installed. QVERIFY cannot serve here: it returns without a value, which a function that
// returns bytes does not allow.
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

// Lets each channel differ by up to 40, so 255 and 215 match but 255 and 214 do not; JPEG and the
// edges of drawn shapes change colours slightly. Alpha is not compared, so a caller that needs a
// transparent pixel has to check qAlpha itself.
bool near(QRgb a, QRgb b)
{
    const auto close = [](int u, int v) { return std::abs(u - v) <= 40; };
    return close(qRed(a), qRed(b)) && close(qGreen(a), qGreen(b)) && close(qBlue(a), qBlue(b));
}

// Builds the 14-byte file header and the 40-byte info header, 54 bytes together, for a picture of
// 24 bits a pixel. Only 16 zero bytes follow, whatever size the header claims, so even an enormous
// picture costs the test next to nothing.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray bytes("BM");
    // Append keeps the BM already in the array. The stream writes each integer at its own width,
    // so the casts set the layout of the header.
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(54) << quint32(0) << quint32(54);
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << quint32(0) << qint32(3780)
        << qint32(3780) << quint32(0) << quint32(0);
    return bytes + QByteArray(16, '\0');
}

// A 16-bit BMP of one row, uncompressed (5 bits a channel) or with the
// channel masks given.
QByteArray bmp16(const QList<quint16> &pixels, const QList<quint32> &masks = {})
{
    QByteArray bytes("BM");
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    // BMP rows are padded to a multiple of 4 bytes: three pixels take 6 bytes and give (6 + 3) / 4
    // * 4 = 8, four take 8 and stay at 8.
    const quint32 rowBytes = quint32(pixels.size() * 2 + 3) / 4 * 4;
    // The masks lie between the headers and the pixels, so three of them move the pixels from byte
    // 54 to byte 66.
    const quint32 offset = 54 + 4 * quint32(masks.size());
    out << quint32(offset + rowBytes) << quint32(0) << offset;
    out << quint32(40) << qint32(pixels.size()) << qint32(1) << quint16(1) << quint16(16)
        << quint32(masks.isEmpty() ? 0 : 3) << rowBytes << qint32(3780) << qint32(3780) << quint32(0) << quint32(0);
    for (const quint32 mask : masks)
        out << mask;
    for (const quint16 pixel : pixels)
        out << pixel;
    for (quint32 i = quint32(pixels.size()) * 2; i < rowBytes; ++i)
        out << quint8(0);
    return bytes;
}

QByteArray gzipped(const QByteArray &text)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("cannot start gzip");
    // deflateBound gives the largest size the output can have, so a single deflate call with
    // Z_FINISH can complete the stream. Anything but Z_STREAM_END below means that it did not.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(text.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        qFatal("cannot gzip");
    // Cuts off the unused zeros, which would otherwise follow the gzip stream as extra data.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A 20 x 10 drawing: red left half, blue right half.
const QByteArray TwoColourSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
    "<rect width=\"10\" height=\"10\" fill=\"#f00\"/><rect x=\"10\" width=\"10\" height=\"10\" fill=\"#00f\"/></svg>";

// An SVG drawing of 20 x 10 pixels whose left half is red and whose right
// half holds `element`, which refers to something outside the file.
QByteArray svgAround(const QByteArray &element, const QByteArray &prolog = {})
{
    // The prolog comes before the root element, where XML wants document types and style-sheet
    // instructions. The xlink prefix is declared here so that the element can use it. The red half
    // shows that the drawing itself was rendered.
    return prolog
        + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" "
          "height=\"10\">"
          "<rect width=\"10\" height=\"10\" fill=\"#f00\"/>"
        + element + "</svg>";
}

QByteArray fixtureBytes(const char *name)
{
    QFile f(fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(PictureKind)

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before all other tests, so decoding is set up before the first
    // picture is read.
    void initTestCase() { initialisePictureDecoding(); }

    // Every row gives two sample points. A second colour of QRgb(0) means that the pixel must be
    // fully transparent, not black.
    void decodesEveryKnownKind_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at1");
        QTest::addColumn<QRgb>("colour1");
        QTest::addColumn<QPoint>("at2");
        QTest::addColumn<QRgb>("colour2");

        const QImage picture = twoColours();
        // The samples at x = 2 and x = 17 stay well away from the seam at x = 10, where a lossy
        // format mixes red and blue.
        QTest::newRow("bmp") << encoded(picture, "BMP") << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5)
                             << Blue;
        QTest::newRow("ico") << encoded(picture.convertToFormat(QImage::Format_ARGB32), "ICO") << QSize(20, 10)
                             << QPoint(2, 5) << Red << QPoint(17, 5) << Blue;
        QTest::newRow("jpeg") << encoded(picture, "JPEG") << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5)
                              << Blue;
        for (const char *format : {"PNG", "WEBP", "TIFF"})
            QTest::newRow(format) << encoded(picture, format) << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5)
                                  << Blue;
        QTest::newRow("svg") << TwoColourSvg << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5) << Blue;
        QTest::newRow("svgz") << gzipped(TwoColourSvg) << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5) << Blue;
        // Without width and height the viewBox gives the size, 30 x 12. The rectangle ends at x =
        // 10, so (20, 5) is empty.
        QTest::newRow("svg sized by its viewBox")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 12\"><rect width=\"10\" "
                          "height=\"12\" fill=\"red\"/></svg>")
            << QSize(30, 12) << QPoint(2, 5) << Red << QPoint(20, 5) << QRgb(0);
        // With no viewBox either, the bounds of the drawing decide: the 6 x 4 rectangle fills the
        // picture, and (5, 3) is its last pixel.
        QTest::newRow("svg sized by its drawing") << QByteArray(
            "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"6\" height=\"4\" fill=\"red\"/></svg>")
                                                  << QSize(6, 4) << QPoint(1, 1) << Red << QPoint(5, 3) << Red;
        // Data inside the file is allowed, unlike the outside references in
        // svgReadsNothingOutsideTheFile. The 2 x 2 picture is scaled up to the right half.
        QTest::newRow("svg with an embedded png")
            << svgAround("<image x=\"10\" width=\"10\" height=\"10\" xlink:href=\"data:image/png;base64,"
                         + encoded(filled(QSize(2, 2), Blue), "PNG").toBase64() + "\"/>")
            << QSize(20, 10) << QPoint(2, 5) << Red << QPoint(17, 5) << Blue;

        const auto file = [](const char *name) {
            QFile f(fixture(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QTest::newRow("rle") << file("underlay.rle") << QSize(16, 8) << QPoint(2, 2) << Red << QPoint(12, 5) << Green;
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
        // near ignores alpha and would take opaque black for QRgb(0), so transparency has its own
        // check.
        if (colour2 == 0)
            QCOMPARE(qAlpha(picture.pixel(at2)), 0);
        else
            QVERIFY2(near(picture.pixel(at2), colour2), qPrintable(QString::number(picture.pixel(at2), 16)));
    }

    // A fill without a pen ends at its own edge, in either kind of
    // metafile: its colour inside (libwmf's edges lose a few hundredths of
    // their cover), nothing of it outside.
    void metafileFillsHaveSharpEdges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("fill");
        QTest::addColumn<QRgb>("colour");
        // QRect takes a position and a size: the red fill covers x from 20 to 79 and y from 20 to
        // 59.
        QTest::newRow("wmf") << QStringLiteral("underlay.wmf") << QRect(20, 20, 60, 40) << Red;
        QTest::newRow("emf") << QStringLiteral("underlay.emf") << QRect(24, 24, 48, 24) << Blue;
    }
    void metafileFillsHaveSharpEdges()
    {
        QFETCH(QString, name);
        QFETCH(QRect, fill);
        QFETCH(QRgb, colour);
        const QImage picture = decodePicture(fixtureBytes(name.toLatin1().constData()));
        QVERIFY(!picture.isNull());
        int blended = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                const auto off = [](int a, int b) { return std::abs(a - b) > 16; };
                // Inside the fill a pixel may lose up to 15 of its 255 alpha and be off by 16 in a
                // channel. Outside, the slightest alpha counts as wrong, because it would be a
                // blurred edge.
                const bool wrong = fill.contains(x, y) ? qAlpha(p) < 240 || off(qRed(p), qRed(colour))
                        || off(qGreen(p), qGreen(colour)) || off(qBlue(p), qBlue(colour))
                                                       : qAlpha(p) != 0;
                blended += wrong;
            }
        QCOMPARE(blended, 0);
    }

    // Colours no colour name has, in three bands, come out exactly.
    // 16-bit BMPs hold 4 to 6 bits a channel: their brightest value is the
    // brightest 8-bit one, and the steps between spread evenly.
    void sixteenBitBitmapsReachWhite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QRgb>>("colours");
        const QList<quint32> rgb565{0xf800, 0x07e0, 0x001f}, rgb444{0x0f00, 0x00f0, 0x000f};
        // 0x4210 holds 16 in each 5-bit channel, and 16 * 255 / 31 rounds to 132. 0x7c00 is the
        // full 31 in red alone.
        QTest::newRow("5 bits a channel")
            << bmp16({0x7fff, 0x0000, 0x4210, 0x7c00}) << QList<QRgb>{White, qRgb(0, 0, 0), qRgb(132, 132, 132), Red};
        // 0x8410 holds 16, 32 and 16. Green has 6 bits, so it becomes 32 * 255 / 63, rounded to
        // 130, while red and blue become 132.
        QTest::newRow("5, 6 and 5 bits") << bmp16({0xffff, 0x07e0, 0x8410}, rgb565)
                                         << QList<QRgb>{White, Green, qRgb(132, 130, 132)};
        // 0x0800 is a red of 8 out of 15, which gives 8 * 255 / 15 = 136.
        QTest::newRow("4 bits a channel") << bmp16({0x0fff, 0x0800}, rgb444) << QList<QRgb>{White, qRgb(136, 0, 0)};
    }
    void sixteenBitBitmapsReachWhite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QRgb>, colours);
        const QImage picture = decodePicture(bytes);
        // A picture that failed to decode has size 0 x 0, so this also catches a refusal.
        QCOMPARE(picture.size(), QSize(int(colours.size()), 1));
        // Setting the alpha bits leaves only the colour to compare, whatever alpha the decoder
        // gives to a format that has none.
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(picture.pixel(x, 0) | 0xff000000u, colours[x]);
    }

    void metafileColoursAreExact()
    {
        const QImage picture = loadPicture(fixture("colours.wmf"));
        QCOMPARE(picture.size(), QSize(90, 30));
        const QRgb bands[] = {qRgb(123, 45, 67), qRgb(64, 128, 255), qRgb(17, 204, 153)};
        // Samples the middle of each 30-pixel band, at x = 15, 45 and 75. fromRgba keeps the alpha
        // and QColor(QRgb) is opaque, so the bands must be opaque too.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QColor::fromRgba(picture.pixel(30 * i + 15, 15)), QColor(bands[i]));
    }

    void metafileDrawingFillsItsPlaceInTheFrame()
    {
        // Red from (20, 20) to (80, 60) of 100 x 80, nothing outside it.
        const QImage picture = loadPicture(fixture("underlay.wmf"));
        QVERIFY(!picture.isNull());
        // The first two samples lie just inside opposite corners, the other three just outside the
        // left, right and lower edges, so a drawing clearly shifted or scaled within its frame
        // misses at least one.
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

    void contentTellsTheKind_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PictureKind>("kind");
        const QImage picture = twoColours();
        QTest::newRow("png") << encoded(picture, "PNG") << PictureKind::Png;
        QTest::newRow("webp") << encoded(picture, "WEBP") << PictureKind::WebP;
        QTest::newRow("tiff, little-endian") << encoded(picture, "TIFF") << PictureKind::Tiff;
        // The lengths here and in the next row are given because the bytes contain NULs. Eight
        // bytes of header are enough, since only the kind is asked and nothing is decoded.
        QTest::newRow("tiff, big-endian") << QByteArray("MM\0*\0\0\0\x08", 8) << PictureKind::Tiff;
        // RIFF is a container for several formats; the four letters after the length tell them
        // apart, and WAVE is sound.
        QTest::newRow("riff, no webp") << QByteArray("RIFF\x04\0\0\0WAVE", 12) << PictureKind::Unknown;
        QTest::newRow("svg") << TwoColourSvg << PictureKind::Svg;
        // Much that may stand before the root element comes here at once: a byte-order mark,
        // blanks, a declaration, a comment with a > in it and a document type whose own comment
        // holds ]>. A search for the first > or ]> would end too early.
        QTest::newRow("svg after a prolog")
            << QByteArray("\xEF\xBB\xBF \r\n<?xml version=\"1.0\"?>\n<!-- made > by hand -->\n"
                          "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\" [ <!-- ]> --> ]>\n")
                + TwoColourSvg
            << PictureKind::Svg;
        QTest::newRow("svgz") << gzipped(TwoColourSvg) << PictureKind::CompressedSvg;
        QTest::newRow("xml of another kind") << QByteArray("<?xml version=\"1.0\"?><html/>") << PictureKind::Unknown;
        QTest::newRow("svg-like name") << QByteArray("<svgx/>") << PictureKind::Unknown;
        // A gzip header alone is not enough; the inflated text has to be an SVG drawing.
        QTest::newRow("gzip of text") << gzipped("3\r\n1\r\n2\r\n") << PictureKind::Unknown;
    }
    void contentTellsTheKind()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PictureKind, kind);
        QCOMPARE(pictureKindOf(bytes), kind);
    }

    // A reference to another file refuses the drawing; what Qt SVG ignores
    // anyway (@import rules, external document types, links) may stay.
    // Either way the blue picture, style sheet and drawing beside it never
    // show.
    void svgReadsNothingOutsideTheFile_data()
    {
        // An @ stands for the temporary folder; the test puts the real path in its place before
        // decoding. The loads column tells whether the drawing is shown without the outside part
        // or refused as a whole.
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("loads");
        QTest::newRow("image by absolute name")
            << svgAround("<image width=\"20\" height=\"10\" xlink:href=\"@/blue.png\"/>") << false;
        QTest::newRow("image by relative name")
            << svgAround("<image width=\"20\" height=\"10\" xlink:href=\"blue.png\"/>") << false;
        QTest::newRow("image by file address")
            << svgAround("<image width=\"20\" height=\"10\" xlink:href=\"file://@/blue.png\"/>") << false;
        QTest::newRow("image by web address")
            << svgAround("<image width=\"20\" height=\"10\" xlink:href=\"http://127.0.0.1:9/blue.png\"/>") << false;
        // This begins with a blank and the letters data but has no data: scheme, so it is a file
        // name like any other.
        QTest::newRow("image by name that starts with data")
            << svgAround("<image width=\"20\" height=\"10\" xlink:href=\" data/blue.png\"/>") << false;
        QTest::newRow("image under another prefix")
            << svgAround("<image width=\"20\" height=\"10\" href=\"blue.png\"/>") << false;
        // Base64 hides the inner @ from the replacement, but the inner drawing names an outside
        // file all the same. The references of embedded drawings therefore count too.
        QTest::newRow("embedded drawing that names a file") << svgAround(
            "<image width=\"20\" height=\"10\" xlink:href=\"data:image/svg+xml;base64,"
            + svgAround("<image width=\"20\" height=\"10\" xlink:href=\"@/blue.png\"/>").toBase64() + "\"/>")
                                                            << false;
        QTest::newRow("style-sheet instruction") << svgAround(
            "<rect x=\"10\" width=\"10\" height=\"10\"/>", "<?xml-stylesheet type=\"text/css\" href=\"@/blue.css\"?>")
                                                 << false;
        QTest::newRow("use of another file") << svgAround("<use xlink:href=\"@/other.svg#blue\"/>") << false;
        QTest::newRow("external entity") << svgAround("<text>&x;</text>",
                                                      "<!DOCTYPE svg [<!ENTITY x SYSTEM \"@/blue.css\">]>")
                                         << false;
        // If the style sheet were read, its rule would turn the unfilled rectangle on the right
        // blue.
        QTest::newRow("css import") << svgAround(
            "<style>@import url(\"@/blue.css\");</style><rect x=\"10\" width=\"10\" height=\"10\" fill=\"none\"/>")
                                    << true;
        QTest::newRow("xinclude") << svgAround(
            "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"@/other.svg\"/>")
                                  << false;
        QTest::newRow("external document type")
            << svgAround("", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"@/svg11.dtd\">") << true;
        QTest::newRow("link") << svgAround(
            "<a xlink:href=\"http://127.0.0.1:9/\"><rect x=\"10\" width=\"1\" height=\"1\" fill=\"none\"/></a>")
                              << true;
    }
    void svgReadsNothingOutsideTheFile()
    {
        QFETCH(QByteArray, svg);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        QVERIFY(filled(QSize(20, 10), Blue).save(dir.filePath(QStringLiteral("blue.png"))));
        // A failed QVERIFY in here returns from the lambda alone. The file closes when f goes out
        // of scope, before the drawing is decoded.
        const auto write = [&dir](const char *name, const QByteArray &bytes) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write("blue.css", "rect { fill: #00f }");
        write("other.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"blue\" width=\"20\" height=\"10\" "
              "fill=\"#00f\"/></svg>");
        write("svg11.dtd", "<!ENTITY x \"y\">");
        svg.replace("@", QFile::encodeName(dir.path()));
        const QString previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path())); // where relative names would lead
        const QImage picture = decodePicture(svg);
        // The folder is restored before the checks, because a failing QCOMPARE returns at once and
        // would leave the process in a folder that QTemporaryDir is about to remove.
        QDir::setCurrent(previousFolder);
        QCOMPARE(!picture.isNull(), loads);
        if (loads) {
            QCOMPARE(picture.size(), QSize(20, 10));
            QVERIFY(near(picture.pixel(2, 5), Red));
            // The right half has to be empty; blue here would come from one of the files beside
            // the drawing.
            QCOMPARE(qAlpha(picture.pixel(15, 5)), 0);
        }
    }

    // Nested entities would grow to gigabytes; they are refused before any
    // is expanded, so the refusal needs no more memory than the file.
    void svgEntitiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QByteArray entities;
        entities += "<!ENTITY a0 \"laughs laughs laughs laughs laughs laughs laughs laughs laughs laughs\">";
        // Each entity repeats the one before ten times. a0 has 10 words, a1 has 100, and a11 would
        // have 10 to the power of 12.
        for (int i = 1; i < 12; ++i)
            entities += QByteArray("<!ENTITY a") + QByteArray::number(i) + " \""
                + QByteArray("&a").append(QByteArray::number(i - 1)).append(";").repeated(10) + "\">";
        QTest::newRow("billion laughs") << svgAround("<text>&a11;</text>", "<!DOCTYPE svg [" + entities + "]>");
        // One harmless entity is refused as well, so it is the declaration that counts and not the
        // size it grows to.
        QTest::newRow("one plain entity") << svgAround("<text>&a;</text>", "<!DOCTYPE svg [<!ENTITY a \"b\">]>");
        QTest::newRow("parameter entity") << svgAround("", "<!DOCTYPE svg [<!ENTITY % a \"b\">]>");
        QTest::newRow("bomb in svgz") << gzipped(svgAround("<text>&a11;</text>", "<!DOCTYPE svg [" + entities + "]>"));
    }
    void svgEntitiesAreRefused()
    {
        QFETCH(QByteArray, svg);
        QVERIFY(decodePicture(svg).isNull());
    }

    // The totals of a drawing: each row at its limit loads, one past it is
    // refused before Qt SVG parses it.
    void svgTotalsAreBounded_data()
    {
        using namespace PictureLimits;
        QTest::addColumn<QByteArray>("atLimit");
        QTest::addColumn<QByteArray>("pastLimit");
        const auto repeated = [](const QByteArray &element, qint64 count) { return element.repeated(count); };
        // Stops are elements as well. With the five others in this drawing they have to stay
        // within MaxSvgElements, or the row at the limit would be refused for the wrong reason.
        const auto stops = [&](qint64 count) {
            return svgAround("<defs><linearGradient id=\"g\">" + repeated("<stop offset=\"1\"/>", count)
                             + "</linearGradient></defs><rect width=\"20\" height=\"10\" fill=\"url(#g)\"/>");
        };
        // The drawing's own <svg> and <rect> count too.
        QTest::newRow("elements") << svgAround(repeated("<g/>", MaxSvgElements - 2))
                                  << svgAround(repeated("<g/>", MaxSvgElements - 1));
        QTest::newRow("gradient stops") << stops(MaxSvgGradientStops) << stops(MaxSvgGradientStops + 1);
        // Blanks pad the path to exactly MaxSvgPathBytes, so the limit is reached without anything
        // to draw. The attribute is left open, and the row past the limit adds one blank before
        // closing it.
        const QByteArray path = "<path d=\"" + QByteArray("M0 0").leftJustified(MaxSvgPathBytes, ' ');
        QTest::newRow("path data") << svgAround(path + "\"/>") << svgAround(path + " \"/>");
        // All character data counts; a description needs no fonts here.
        const QByteArray text = "<desc>" + QByteArray(MaxSvgTextCharacters, 'a');
        QTest::newRow("text") << svgAround(text + "</desc>") << svgAround(text + "a</desc>");
        // Two embedded bitmaps, each within the picture limit, together
        // within or beyond it.
        const auto image = [](int height) {
            const QByteArray png = encoded(QImage(5000, height, QImage::Format_RGB32), "PNG");
            return "<image width=\"20\" height=\"10\" xlink:href=\"data:image/png;base64," + png.toBase64() + "\"/>";
        };
        // Two pictures of 5000 x 2500 make 25,000,000 pixels; one pixel row more in the second
        // makes 25,005,000.
        QTest::newRow("embedded pixels") << svgAround(image(2500) + image(2500))
                                         << svgAround(image(2500) + image(2501));
    }
    void svgTotalsAreBounded()
    {
        QFETCH(QByteArray, atLimit);
        QFETCH(QByteArray, pastLimit);
        QVERIFY(!decodePicture(atLimit).isNull());
        QVERIFY(decodePicture(pastLimit).isNull());
    }

    // A metafile with more records, or more text, than its SVG may hold is
    // refused before it is converted; the same with a few loads.
    void metafileWorkIsBounded_data()
    {
        using namespace PictureLimits;
        QTest::addColumn<QByteArray>("few");
        QTest::addColumn<QByteArray>("tooMany");
        const QByteArray wmf = fixtureBytes("underlay.wmf"), emf = fixtureBytes("underlay.emf");
        // Before the closing record: the last 6 bytes of a Windows
        // metafile, the last 20 of an enhanced one.
        const auto wmfWith = [&wmf](const QByteArray &record, qint64 count) {
            return QByteArray(wmf).insert(wmf.size() - 6, record.repeated(count));
        };
        const auto emfWith = [&emf](const QByteArray &record, qint64 count) {
            return QByteArray(emf).insert(emf.size() - 20, record.repeated(count));
        };
        const QByteArray setBkMode = QByteArray::fromHex("0400000002010100"); // WMF SetBkMode, transparent
        // The fixture's own records come on top of the MaxSvgElements inserted ones, which takes
        // the total past the limit.
        QTest::newRow("wmf records") << wmfWith(setBkMode, 1000) << wmfWith(setBkMode, MaxSvgElements);
        // Text would need fonts, which this test goes without: the few
        // stand in as records of another kind.
        const QByteArray textOut =
            QByteArray::fromHex("4200000021057800") + QByteArray(120, 'A') + QByteArray::fromHex("0a000a00");
        // A record has 132 bytes, 120 of them letters. Enough records to exceed twice the limit in
        // bytes therefore hold about 1.8 times the limit in letters.
        const qint64 texts = MaxSvgTextCharacters * 2 / textOut.size() + 1;
        // Both columns insert the same number of records, so the refusal comes from the text and
        // not from the record count.
        QTest::newRow("wmf text") << wmfWith(setBkMode, texts) << wmfWith(textOut, texts);
        const QByteArray emfSetBkMode = QByteArray::fromHex("120000000c00000001000000"); // EMR_SETBKMODE
        QTest::newRow("emf records") << emfWith(emfSetBkMode, 1000) << emfWith(emfSetBkMode, MaxSvgElements);
    }
    void metafileWorkIsBounded()
    {
        QFETCH(QByteArray, few);
        QFETCH(QByteArray, tooMany);
        QVERIFY(!decodePicture(few).isNull());
        QVERIFY(decodePicture(tooMany).isNull());
    }

    void refusesWhatIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("3\r\n10\r\n30\r\n-5\r\n20\r\n40\r\n60\r\n");
        QTest::newRow("empty") << QByteArray();
        const QByteArray png = encoded(twoColours(), "PNG");
        // The closing IEND chunk of a PNG takes 12 bytes, so the pixel data is still complete
        // here.
        QTest::newRow("png without its end") << png.chopped(12);
        QTest::newRow("png cut in its data") << png.left(png.size() / 2);
        QTest::newRow("huge png header") << fixtureBytes("huge.png");
        QTest::newRow("webp bomb") << fixtureBytes("huge.webp");
        const QByteArray webp = encoded(twoColours(), "WEBP");
        QTest::newRow("webp without its end") << webp.chopped(1);
        const QByteArray tiff = encoded(twoColours(), "TIFF");
        QTest::newRow("tiff without its end") << tiff.chopped(1);
        QTest::newRow("tiff cut in its pixels") << tiff.left(200);
        QTest::newRow("svg cut off") << TwoColourSvg.chopped(3);
        // Only the last byte of the gzip trailer is missing; the drawing itself would still
        // inflate.
        QTest::newRow("svgz cut off") << gzipped(TwoColourSvg).chopped(1);
        // Gzip allows several streams in a row, but here one file holds one drawing.
        QTest::newRow("svgz followed by more") << gzipped(TwoColourSvg) + gzipped(TwoColourSvg);
        QTest::newRow("svg too wide") << QByteArray(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"1\"/>");
        QTest::newRow("svg too large") << QByteArray(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 6000 6000\"/>");
        // 1e30 does not fit an int, and converting it to one would be undefined, so the size has
        // to be checked while it is still a floating-point number.
        QTest::newRow("svg beyond any size")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e30\" height=\"1e30\"/>");
        QTest::newRow("svgz inside svgz") << gzipped(gzipped(TwoColourSvg));
        // Inflates to more than a file may hold: refused as the inflated
        // text grows past the limit.
        QByteArray spaces(PictureLimits::MaxFileBytes, ' ');
        // The blanks go between the opening tag and the closing one, so the text is a well-formed
        // drawing and only its length is wrong. Blanks compress so well that the gzip data itself
        // stays small.
        QTest::newRow("svgz bomb") << gzipped(TwoColourSvg.left(TwoColourSvg.indexOf('>') + 1) + spaces + "</svg>");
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

    // A file is read up to its kind's limit: uncompressed kinds as large as
    // the largest picture's pixels, the others 64 MiB.
    void fileLimitFollowsTheKind_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        const QByteArray bmp("BM"), tiff("II*\0", 4), png("\x89PNG\r\n\x1a\n");
        using namespace PictureLimits;
        // Qt Test checks each value against the type of its column, so the limits must be qint64
        // like the column size.
        QTest::newRow("bmp at its limit") << bmp << MaxUncompressedFileBytes << true;
        QTest::newRow("bmp beyond it") << bmp << MaxUncompressedFileBytes + 1 << false;
        QTest::newRow("tiff at its limit") << tiff << MaxUncompressedFileBytes << true;
        QTest::newRow("png at its limit") << png << MaxFileBytes << true;
        QTest::newRow("png beyond it") << png << MaxFileBytes + 1 << false;
    }
    void fileLimitFollowsTheKind()
    {
        QFETCH(QByteArray, start);
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("picture")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(start), start.size());
        QVERIFY(file.resize(size)); // the rest a hole of zeros
        // An open QFile cannot be opened again, so it is closed before openPictureFile gets it.
        file.close();
        QVERIFY(openPictureFile(file, file.fileName()));
        // Only the reading is tested: a few magic bytes and zeros make no picture.
        QCOMPARE(readPictureFile(file).has_value(), read);
    }

    void refusesNamesThatNameNoPicture()
    {
        QTemporaryDir dir;
        QVERIFY(loadPicture(dir.filePath(QStringLiteral("missing.bmp"))).isNull());
        QVERIFY(loadPicture(dir.path()).isNull());
    }
};

// Runs without a QGuiApplication, so fonts cannot be used; the drawings above that have to load
// keep their text in a description, which is not rendered.
QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
