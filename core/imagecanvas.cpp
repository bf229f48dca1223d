// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "imagecanvas.h"

#include "picturereplay.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace {

// Beyond these, taking lines out one area at a time costs more than
// redrawing everything.
constexpr std::size_t MostLinesTakenOut = 256;
constexpr int MostAreasTakenOut = 96;

// The pixels a line may touch, as a few rectangles along it, so a long
// diagonal does not stand for the whole box it spans. Clamped to just
// outside the canvas, so far-off points stay in integer range.
QRegion areaOf(const RecordedLine &l, QSize canvas)
{
    if (!hasFiniteEnds(l))
        return {};
    const int m = lineMargin(l.width);
    const auto clampX = [&](double x) { return std::clamp(x, double(-m), double(canvas.width() + m)); };
    const auto clampY = [&](double y) { return std::clamp(y, double(-m), double(canvas.height() + m)); };
    const double length = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
    const int pieces = std::clamp(int(std::ceil(length / 32)), 1, 64);
    QRegion area;
    for (int i = 0; i < pieces; ++i) {
        const double t0 = double(i) / pieces;
        const double t1 = double(i + 1) / pieces;
        const double ax = clampX(l.x1 + (l.x2 - l.x1) * t0), ay = clampY(l.y1 + (l.y2 - l.y1) * t0);
        const double bx = clampX(l.x1 + (l.x2 - l.x1) * t1), by = clampY(l.y1 + (l.y2 - l.y1) * t1);
        const QPoint topLeft(int(std::floor(std::min(ax, bx))) - m, int(std::floor(std::min(ay, by))) - m);
        const QPoint bottomRight(int(std::ceil(std::max(ax, bx))) + m, int(std::ceil(std::max(ay, by))) + m);
        area += QRect(topLeft, bottomRight);
    }
    return area;
}

// The area of the lines from `from` on, or nothing when that would be too
// many pieces to be worth it (`tooMuch` is then set).
QRegion areaOfLines(const std::vector<RecordedLine> &lines, std::size_t from, QSize canvas, bool &tooMuch)
{
    tooMuch = lines.size() - from > MostLinesTakenOut;
    QRegion area;
    for (std::size_t i = from; i < lines.size() && !tooMuch; ++i) {
        area += areaOf(lines[i], canvas);
        tooMuch = area.rectCount() > MostAreasTakenOut;
    }
    return tooMuch ? QRegion() : area & QRect(QPoint(0, 0), canvas);
}

} // namespace

ImageCanvas::ImageCanvas(QObject *parent)
    : QObject(parent)
{
    m_record.startSize = m_size;
}

ImageCanvas::~ImageCanvas()
{
    endPainter();
}

void ImageCanvas::endPainter() const
{
    m_painter.end();
}

void ImageCanvas::clear()
{
    settle();
    // Old screen lines go in any case; persistent ones only with persistent drawing on.
    m_screenPending = true;
    m_screenBefore.swap(m_screen);
    m_screen.clear();
    if (m_persistent) {
        if (m_record.resizes.empty()) {
            m_persistentPending = true;
            m_persistentBefore.swap(m_record.lines);
            m_record.lines.clear();
        } else {
            // The old lines alone no longer tell the picture: start afresh.
            resetPersistentImage();
            markDirty(QRegion(QRect(QPoint(0, 0), m_size)));
        }
    }
    queueFlush();
}

void ImageCanvas::drawLine(double x1, double y1, double x2, double y2)
{
    addLine({x1, y1, x2, y2, m_lineColour, std::uint8_t(m_penWidth), m_lineRole});
}

void ImageCanvas::drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour)
{
    addLine({x1, y1, x2, y2, colour, std::uint8_t(m_penWidth), m_lineRole});
}

void ImageCanvas::addLine(const RecordedLine &line)
{
    if (m_persistent) {
        settleScreen();
        if (m_persistentPending) {
            const std::size_t next = m_record.lines.size();
            if (next < m_persistentBefore.size() && m_persistentBefore[next] == line) {
                m_record.lines.push_back(line); // already in the picture
                return;
            }
            settlePersistent();
        }
        paintPersistent(line);
        return;
    }
    if (m_screenPending) {
        const std::size_t next = m_screen.size();
        if (next < m_screenBefore.size() && m_screenBefore[next] == line) {
            m_screen.push_back(line);
            return;
        }
        settleScreen();
    }
    m_screen.push_back(line);
    markDirty(line);
}

void ImageCanvas::paintPersistent(const RecordedLine &line)
{
    if (m_image.isNull())
        return;
    if (!m_painter.isActive())
        m_painter.begin(&m_image);
    m_painter.draw(line);
    m_record.lines.push_back(line);
    markDirty(line);
}

void ImageCanvas::setPersistentDrawing(bool on)
{
    if (on == m_persistent)
        return;
    settle();
    // The painter stays open: a run switches this twice a segment, and
    // whoever reads the image ends it first.
    m_persistent = on;
}

void ImageCanvas::reserveLines(std::size_t count)
{
    m_record.lines.reserve(m_record.lines.size() + count);
}

void ImageCanvas::settle() const
{
    settlePersistent();
    settleScreen();
}

// The old persistent lines that were not drawn again leave the picture:
// their area gets the sea colour, the underlay and the lines that stay.
void ImageCanvas::settlePersistent() const
{
    if (!m_persistentPending)
        return;
    m_persistentPending = false;
    bool tooMuch = false;
    const QRegion area = areaOfLines(m_persistentBefore, m_record.lines.size(), m_size, tooMuch);
    m_persistentBefore.clear();
    if (tooMuch) {
        replayAll();
        markDirty(QRegion(QRect(QPoint(0, 0), m_size)));
        return;
    }
    restoreArea(area);
    markDirty(area);
}

void ImageCanvas::settleScreen() const
{
    if (!m_screenPending)
        return;
    m_screenPending = false;
    bool tooMuch = false;
    const QRegion area = areaOfLines(m_screenBefore, m_screen.size(), m_size, tooMuch);
    m_screenBefore.clear();
    markDirty(tooMuch ? QRegion(QRect(QPoint(0, 0), m_size)) : area);
}

// One painter for every piece of the area; clipped to a piece, the lines
// set exactly the pixels they set when first drawn.
void ImageCanvas::restoreArea(const QRegion &area) const
{
    if (m_image.isNull() || area.isEmpty())
        return;
    endPainter();
    LinePainter painter;
    painter.begin(&m_image);
    for (const QRect &piece : area) {
        painter.setClip(piece);
        painter.painter().fillRect(piece, QColor::fromRgb(m_seaColour));
        if (!m_underlay.isNull())
            painter.painter().drawImage(0, 0, m_underlay);
        painter.drawMeeting(m_record.lines, piece);
    }
}

// Without resizes since the reset, the record replayed is the whole picture.
void ImageCanvas::replayAll() const
{
    endPainter();
    m_image = replayRecord(m_record);
}

void ImageCanvas::resetPersistentImage()
{
    endPainter();
    m_persistentPending = false;
    m_persistentBefore.clear();
    m_image = canvasBaseImage(m_size, m_seaColour, m_underlay);
    m_record = PictureRecord{m_size, m_seaColour, m_underlay, {}, {}};
}

void ImageCanvas::setSeaColour(QRgb colour)
{
    settle();
    m_seaColour = colour;
    resetPersistentImage();
    m_screen.clear();
    markDirty(QRegion(QRect(QPoint(0, 0), m_size)));
}

void ImageCanvas::setUnderlay(const QImage &picture)
{
    settle();
    m_underlay = picture;
    if (!picture.isNull())
        resize(picture.size());
    resetPersistentImage();
    m_screen.clear();
    markDirty(QRegion(QRect(QPoint(0, 0), m_size)));
}

void ImageCanvas::resize(QSize size)
{
    size = size.expandedTo(QSize(0, 0));
    if (size == m_size)
        return;
    settle();
    endPainter();
    QImage grown = canvasBaseImage(size, m_seaColour, m_underlay);
    if (!grown.isNull() && !m_image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_image);
    }
    m_image = grown;
    m_size = size;
    if (m_record.lines.empty() && m_record.resizes.empty())
        m_record.startSize = size; // nothing drawn yet: the same as starting at this size
    else
        m_record.resizes.push_back({m_record.lines.size(), size});
    emit sizeChanged(size);
    markDirty(QRegion(QRect(QPoint(0, 0), size)));
}

const QImage &ImageCanvas::persistentImage() const
{
    settle();
    endPainter();
    return m_image;
}

const PictureRecord &ImageCanvas::record() const
{
    settle();
    return m_record;
}

const std::vector<RecordedLine> &ImageCanvas::screenLines() const
{
    settle();
    return m_screen;
}

void ImageCanvas::restore(const QImage &image, PictureRecord record)
{
    settle();
    endPainter();
    m_image = image;
    m_record = std::move(record);
    m_seaColour = m_record.sea;
    m_underlay = m_record.underlay;
    m_screen.clear();
    if (image.size() != m_size) {
        m_size = image.size();
        emit sizeChanged(m_size);
    }
    markDirty(QRegion(QRect(QPoint(0, 0), m_size)));
}

void ImageCanvas::markDirty(const RecordedLine &line) const
{
    if (!hasFiniteEnds(line))
        return;
    const double left = std::min(line.x1, line.x2), right = std::max(line.x1, line.x2);
    const double top = std::min(line.y1, line.y2), bottom = std::max(line.y1, line.y2);
    if (!m_dirty) {
        m_dirty = true;
        m_dirtyLeft = left, m_dirtyTop = top, m_dirtyRight = right, m_dirtyBottom = bottom;
    } else {
        m_dirtyLeft = std::min(m_dirtyLeft, left), m_dirtyTop = std::min(m_dirtyTop, top);
        m_dirtyRight = std::max(m_dirtyRight, right), m_dirtyBottom = std::max(m_dirtyBottom, bottom);
    }
    m_dirtyMargin = std::max(m_dirtyMargin, lineMargin(line.width));
    queueFlush();
}

void ImageCanvas::markDirty(const QRegion &area) const
{
    if (!area.isEmpty())
        m_dirtyRegion += area;
    queueFlush();
}

void ImageCanvas::queueFlush() const
{
    // A burst of hundreds of lines asks for one repaint, not one per line.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(const_cast<ImageCanvas *>(this), &ImageCanvas::flush, Qt::QueuedConnection);
    }
}

void ImageCanvas::flush()
{
    m_flushQueued = false;
    settle();
    QRegion area = m_dirtyRegion;
    if (m_dirty) {
        const double m = m_dirtyMargin;
        const auto clampX = [&](double x) { return std::clamp(x, -m, m_size.width() + m); };
        const auto clampY = [&](double y) { return std::clamp(y, -m, m_size.height() + m); };
        area += QRect(QPoint(int(std::floor(clampX(m_dirtyLeft) - m)), int(std::floor(clampY(m_dirtyTop) - m))),
                      QPoint(int(std::ceil(clampX(m_dirtyRight) + m)), int(std::ceil(clampY(m_dirtyBottom) + m))));
    }
    m_dirty = false;
    m_dirtyMargin = 0;
    m_dirtyRegion = QRegion();
    area &= QRect(QPoint(0, 0), m_size);
    if (!area.isEmpty())
        emit changed(area);
}
