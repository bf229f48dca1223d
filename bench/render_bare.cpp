// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The least a renderer must do, as a program of its own: start, read the
// outline, run the same SubdivideSegment calls on a bare image with one
// painter, write the BMP. bench_render sets orvane-render against it.

#include "canvasops.h"
#include "outlinefile.h"
#include "subdivide.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace {

class BareCanvas : public CanvasOps
{
public:
    explicit BareCanvas(QImage &image)
        : m_painter(&image)
    {
        m_painter.setClipRect(image.rect());
    }
    void clear() override {}
    void drawLine(double x1, double y1, double x2, double y2) override { drawLineInColour(x1, y1, x2, y2, m_line); }
    void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) override
    {
        m_painter.setPen(QColor::fromRgb(colour));
        m_painter.drawLine(QLineF(x1, y1, x2, y2));
    }
    void setPersistentDrawing(bool) override {}
    bool persistentDrawing() const override { return true; }
    QRgb lineColour() const override { return m_line; }
    void setLineColour(QRgb colour) override { m_line = colour; }
    QRgb seaColour() const override { return qRgb(255, 255, 255); }

private:
    QPainter m_painter;
    QRgb m_line = qRgb(0, 0, 0);
};

} // namespace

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
        BareCanvas canvas(image);
        SegmentValues seg;
        for (int g = 1; g < outline->PointCount; ++g) {
            seg = {double(outline->PointX[g]), outline->PointY[g], double(outline->PointX[g + 1]), outline->PointY[g + 1]};
            SubdivideSegment(seg, canvas);
        }
    }
    return image.save(QString::fromLocal8Bit(argv[2]), "BMP") ? 0 : 1;
}
