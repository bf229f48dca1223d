// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the tests of the map's logic share: colours, outlines made from
// points, outline comparisons, pixel counts and a straightforward reference
// drawing of a canvas.

#include "imagecanvas.h"
#include "linedrawing.h"
#include "outline.h"
#include "picturerecord.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QTest>

#include <vector>

namespace SessionFixture {

inline const QRgb White = qRgb(255, 255, 255);
inline const QRgb Black = qRgb(0, 0, 0);
inline const QRgb Red = qRgb(255, 0, 0);
inline const QRgb Blue = qRgb(0, 0, 255);
inline const QRgb Green = qRgb(0, 160, 0);

// An outline of `points`; the slots above the count hold `leftover`.
inline Outline outlineOf(const QList<QPoint> &points, std::int16_t leftover = 0)
{
    Outline o;
    for (int i = 1; i <= Outline::Capacity; ++i) {
        o.PointX[i] = leftover;
        o.PointY[i] = leftover;
    }
    for (const QPoint &p : points) {
        ++o.PointCount;
        o.PointX[o.PointCount] = std::int16_t(p.x());
        o.PointY[o.PointCount] = std::int16_t(p.y());
    }
    return o;
}

// The same outline slot for slot, the slots above the count included: what
// a command that must change nothing leaves.
inline bool sameOutline(const Outline &a, const Outline &b)
{
    return a.PointCount == b.PointCount && a.PointX == b.PointX && a.PointY == b.PointY;
}

// The same points up to the count; what lies above it does not matter.
// What a file holds, and so what reading it gives back.
inline bool samePoints(const Outline &a, const Outline &b)
{
    if (a.PointCount != b.PointCount)
        return false;
    for (int i = 1; i <= a.PointCount; ++i)
        if (a.PointX[i] != b.PointX[i] || a.PointY[i] != b.PointY[i])
            return false;
    return true;
}

inline int countPixels(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

inline QImage checkerboard(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, (x + y) % 2 ? qRgb(0, 128, 0) : qRgb(0, 0, 200));
    return img;
}

// A canvas drawn the plain way: sea colour, the underlay at the top-left
// corner, then every line with one painter clipped to the image.
inline QImage referenceDrawing(QSize size, QRgb sea, const QImage &underlay, const std::vector<RecordedLine> &lines)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(sea));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!underlay.isNull())
        painter.drawImage(0, 0, underlay);
    painter.setClipRect(image.rect());
    for (const RecordedLine &l : lines) {
        painter.setPen(canvasPen(l.colour, l.width));
        painter.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
    }
    painter.end();
    return image;
}

// The persistent image with the lines shown on screen only drawn over it,
// as the Canvas widget shows it.
inline QImage shown(const ImageCanvas &c)
{
    QImage image = c.persistentImage().copy();
    QPainter painter(&image);
    painter.setClipRect(image.rect());
    for (const RecordedLine &l : c.screenLines()) {
        painter.setPen(canvasPen(l.colour, l.width));
        painter.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
    }
    return image;
}

// Outline files that open must refuse, as a "bytes" column of a data table.
inline void addDamagedOutlineRows()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("count 3, five more lines") << QByteArray("3\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    QTest::newRow("count 201") << QByteArray("201\r\n") + QByteArray("1\r\n").repeated(402);
    QTest::newRow("count -1") << QByteArray("-1\r\n");
    QTest::newRow("x 40000") << QByteArray("1\r\n40000\r\n1\r\n");
    QTest::newRow("y abc") << QByteArray("2\r\n1\r\n2\r\n3\r\nabc\r\n");
    QTest::newRow("empty file") << QByteArray();
}

// Files named on the command line, as "file" (empty: the name names no
// file) and the "count" of points the start-up load leaves.
inline void addStartUpFileRows()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::newRow("good file") << QByteArray("3\r\n20\r\n200\r\n200\r\n50\r\n50\r\n150\r\n") << 3;
    QTest::newRow("missing file") << QByteArray() << 0;
    QTest::newRow("damaged file") << QByteArray("3\r\n20\r\n200\r\n") << 0;
}

} // namespace SessionFixture
