// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "picturereplay.h"

#include "vectorpicture.h"

#include <QPainter>

namespace {

// The part of the underlay that some canvas size of the record shows, enlarged:
// only that part, so that a large picture under a small canvas is never
// enlarged whole. Two pixels more on the right and below give the smooth
// scaler the neighbours it would have had in the whole picture.
QImage scaledUnderlay(const PictureRecord &record, int scale)
{
    QSize shown = record.startSize;
    for (const PictureRecord::Resize &resize : record.resizes)
        shown = shown.expandedTo(resize.size);
    const QRect part =
        QRect(QPoint(0, 0), record.underlay.size()).intersected(QRect(QPoint(0, 0), shown + QSize(2, 2)));
    if (part.isEmpty())
        return {};
    if (scale == 1)
        return record.underlay;
    return record.underlay.copy(part).scaled(part.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The canvas's drawing surface, enlarged: the persistent image and its one painter.
class ReplaySurface
{
public:
    ReplaySurface(const PictureRecord &record, int scale)
        : m_record(record)
        , m_scale(scale)
        , m_painter(scale)
    {
        if (!record.underlay.isNull())
            m_underlay = scaledUnderlay(record, scale);
        m_image = freshImage(record.startSize);
        beginPainter();
    }

    // What was drawn stays; new area takes the sea colour and the underlay.
    void resize(const QSize &size)
    {
        m_painter.end();
        m_image = resizedCanvasImage(m_image, size * m_scale, m_record.sea, m_underlay);
        beginPainter();
    }

    void draw(const RecordedLine &line)
    {
        if (m_painter.isActive())
            m_painter.draw(line);
    }

    QImage finish()
    {
        m_painter.end();
        return m_image;
    }

private:
    QImage freshImage(const QSize &size) const { return canvasBaseImage(size * m_scale, m_record.sea, m_underlay); }

    void beginPainter()
    {
        if (!m_image.isNull())
            m_painter.begin(&m_image);
    }

    const PictureRecord &m_record;
    const int m_scale;
    QImage m_underlay;
    QImage m_image;
    LinePainter m_painter;
};

} // namespace

QImage canvasBaseImage(QSize size, QRgb sea, const QImage &underlay)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.setDotsPerMeterX(MapLimits::DotsPerMetre);
    image.setDotsPerMeterY(MapLimits::DotsPerMetre);
    image.fill(QColor::fromRgb(sea));
    if (!underlay.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, underlay);
    }
    return image;
}

QImage resizedCanvasImage(const QImage &image, QSize size, QRgb sea, const QImage &underlay)
{
    QImage resized = canvasBaseImage(size, sea, underlay);
    if (!resized.isNull() && !image.isNull()) {
        QPainter p(&resized);
        p.drawImage(0, 0, image);
    }
    return resized;
}

QImage replayRecord(const PictureRecord &record, int scale)
{
    if (scale < MapLimits::SmallestScale || scale > MapLimits::LargestScale)
        return {};
    ReplaySurface surface(record, scale);
    std::size_t next = 0;
    const auto &lines = record.lines;
    for (const PictureRecord::Resize &resize : record.resizes) {
        for (; next < resize.beforeLine && next < lines.size(); ++next)
            surface.draw(lines[next]);
        surface.resize(resize.size);
    }
    for (; next < lines.size(); ++next)
        surface.draw(lines[next]);
    return surface.finish();
}

QImage enlargedVectorPicture(const PictureRecord &record, int scale)
{
    if (scale < MapLimits::SmallestScale || scale > MapLimits::LargestScale)
        return {};
    QImage image = canvasBaseImage(record.finalSize() * scale, record.sea, QImage());
    if (image.isNull())
        return {};
    QPainter painter(&image);
    // Smooth as the enlarged underlay always was; lines stay aliased.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paintVectorPicture(painter, record, vectorPicture(record), scale, false);
    painter.end();
    return image;
}
