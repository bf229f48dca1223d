// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The least a renderer must do, as a program of its own: start, read the
// outline, run the same SubdivideSegment calls on a bare image with one
// painter, write the BMP. bench_render sets orvane-render against it.

#include "barepaintercanvas.h"
#include "outlinefile.h"
#include "subdivide.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const std::optional<Outline> outline = readOutlineFile(QString::fromLocal8Bit(argv[1]));
    if (!outline)
        return 1;
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setClipRect(image.rect());
        BarePainterCanvas canvas(painter);
        SegmentValues seg;
        for (int g = 1; g < outline->PointCount; ++g) {
            seg = {double(outline->PointX[g]), outline->PointY[g], double(outline->PointX[g + 1]),
                   outline->PointY[g + 1]};
            SubdivideSegment(seg, canvas);
        }
    }
    return image.save(QString::fromLocal8Bit(argv[2]), "BMP") ? 0 : 1;
}
