// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "imagecanvas.h"

#include "picturereplay.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

namespace {

// A run reserves the room for its lines at once. Room of tens of megabytes
// (thousands of subdivisions a segment) is asked to come in huge pages,
// where the system gives them: otherwise every hundredth line recorded
// waits for a fresh page.
void adviseHugePages(const void *data, std::size_t bytes)
{
    constexpr std::size_t LargeRoom = std::size_t(16) << 20;
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    if (bytes < LargeRoom)
        return;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(HugePage - 1);
    if (from < to)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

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

class ImageCanvas::Surface
{
public:
    explicit Surface(ImageCanvas &canvas)
        : m_canvas(canvas)
    {
        m_record.startSize = m_size;
    }
    ~Surface() { endPainter(); }

    void clear();
    // A line in the canvas's pen width and role.
    void drawLine(double x1, double y1, double x2, double y2, QRgb colour);
    bool persistentDrawing() const { return m_persistent; }
    void setPersistentDrawing(bool on);
    QRgb lineColour() const { return m_lineColour; }
    void setLineColour(QRgb colour) { m_lineColour = colour; }
    void setLineRole(LineRole role) { m_lineRole = role; }
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int pixels) { m_penWidth = pixels; }
    QRgb seaColour() const { return m_seaColour; }
    void setSeaColour(QRgb colour);
    const QImage &underlay() const { return m_underlay; }
    void setUnderlay(const QImage &picture);
    QSize size() const { return m_size; }
    void resize(QSize size);
    void reserveLines(std::size_t count)
    {
        const std::size_t needed = m_record.lines.size() + count;
        if (needed <= m_record.lines.capacity())
            return;
        // Runs one after another on a canvas kept between them (the
        // renderer's islands) each reserve their own lines: room grown by
        // half again at least copies the record a few times in all, not
        // once a run.
        const RecordedLine *before = m_record.lines.data();
        m_record.lines.reserve(std::max(needed, m_record.lines.capacity() + m_record.lines.capacity() / 2));
        if (m_record.lines.data() != before)
            adviseHugePages(m_record.lines.data(), m_record.lines.capacity() * sizeof(RecordedLine));
    }
    std::uint64_t generation() const { return m_generation; }

    // Carries out a held-back clear; the readers below show what is
    // there once it is settled.
    void settle();
    // Ends the open painter, so its last lines reach the image.
    const QImage &image();
    const PictureRecord &record() const { return m_record; }
    const std::vector<RecordedLine> &screenLines() const { return m_screen; }

    void keepWiped(bool on);
    std::optional<PictureRecord> takeWiped();
    PictureRecord::Tail takeLinesFrom(std::size_t first, const QImage &imageBefore);
    void putLinesBack(const PictureRecord::Tail &lines, const QImage &imageAfter);
    PictureRecord restorePicture(PictureRecord record, std::uint64_t generation);
    void rewriteLinesFrom(std::size_t first, const std::function<bool(RecordedLine &)> &rewrite);
    void setScreenLines(std::vector<RecordedLine> lines);
    void resizeBack(QSize size);
    std::size_t forgetRepeatedLines(std::size_t first);
    void sharePersistentImage(const QImage &picture);

    QRegion takeDirtyArea();

private:
    void addLine(const RecordedLine &line);
    void paintPersistent(const RecordedLine &line);
    void resetPersistentImage();
    void settlePersistent();
    void settleScreen();
    void restoreArea(const QRegion &area);
    void replayAll();
    void endPainter();
    void markDirty(const RecordedLine &line);
    void markDirty(const QRegion &area);
    void markAllDirty() { markDirty(QRegion(QRect(QPoint(0, 0), m_size))); }
    void queueFlush();
    void newGeneration() { m_generation = ++m_lastGeneration; }

    ImageCanvas &m_canvas;
    QSize m_size;
    QRgb m_lineColour = qRgb(0, 0, 0);
    QRgb m_seaColour = qRgb(255, 255, 255);
    int m_penWidth = 1;
    bool m_persistent = true;
    LineRole m_lineRole = LineRole::Other;
    QImage m_underlay;

    QImage m_image;
    PictureRecord m_record;
    std::vector<RecordedLine> m_screen;
    std::uint64_t m_generation = 0;
    std::uint64_t m_lastGeneration = 0;

    // What the first reset wipes, kept while a history asks for it.
    bool m_keepWiped = false;
    std::optional<PictureRecord> m_wiped;

    // A held-back clear: the lines before it, and how many of them the
    // lines after it have repeated so far.
    bool m_persistentPending = false;
    std::vector<RecordedLine> m_persistentBefore;
    bool m_screenPending = false;
    std::vector<RecordedLine> m_screenBefore;

    // One painter kept open across a burst of persistent lines.
    LinePainter m_painter;

    // What to repaint: bounds of ordinary drawing plus exact areas of
    // lines taken out.
    bool m_dirty = false;
    double m_dirtyLeft = 0, m_dirtyTop = 0, m_dirtyRight = 0, m_dirtyBottom = 0;
    int m_dirtyMargin = 0;
    QRegion m_dirtyRegion;
    bool m_flushQueued = false;
};

ImageCanvas::ImageCanvas(QObject *parent)
    : QObject(parent)
    , m_surface(std::make_unique<Surface>(*this))
{
}

ImageCanvas::~ImageCanvas() = default;

void ImageCanvas::Surface::endPainter()
{
    m_painter.end();
}

void ImageCanvas::clear()
{
    m_surface->clear();
}

void ImageCanvas::Surface::clear()
{
    settle();
    // Old screen lines go in any case; persistent ones only with persistent drawing on.
    m_screenPending = true;
    m_screenBefore.swap(m_screen);
    m_screen.clear();
    if (m_persistent) {
        if (m_record.resizes.empty()) {
            if (m_keepWiped && !m_wiped)
                m_wiped = m_record;
            newGeneration();
            m_persistentPending = true;
            m_persistentBefore.swap(m_record.lines);
            m_record.lines.clear();
        } else {
            // The old lines alone no longer tell the picture: start afresh.
            resetPersistentImage();
            markAllDirty();
        }
    }
    queueFlush();
}

void ImageCanvas::drawLine(double x1, double y1, double x2, double y2)
{
    m_surface->drawLine(x1, y1, x2, y2, m_surface->lineColour());
}

void ImageCanvas::drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour)
{
    m_surface->drawLine(x1, y1, x2, y2, colour);
}

void ImageCanvas::Surface::drawLine(double x1, double y1, double x2, double y2, QRgb colour)
{
    addLine({x1, y1, x2, y2, colour, std::uint8_t(m_penWidth), m_lineRole});
}

void ImageCanvas::Surface::addLine(const RecordedLine &line)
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

void ImageCanvas::Surface::paintPersistent(const RecordedLine &line)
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
    m_surface->setPersistentDrawing(on);
}

void ImageCanvas::Surface::setPersistentDrawing(bool on)
{
    if (on == m_persistent)
        return;
    settle();
    // The painter stays open: a run switches this twice a segment, and
    // whoever reads the image ends it first.
    m_persistent = on;
}

bool ImageCanvas::persistentDrawing() const
{
    return m_surface->persistentDrawing();
}

QRgb ImageCanvas::lineColour() const
{
    return m_surface->lineColour();
}

void ImageCanvas::setLineColour(QRgb colour)
{
    m_surface->setLineColour(colour);
}

QRgb ImageCanvas::seaColour() const
{
    return m_surface->seaColour();
}

void ImageCanvas::setLineRole(LineRole role)
{
    m_surface->setLineRole(role);
}

int ImageCanvas::penWidth() const
{
    return m_surface->penWidth();
}

void ImageCanvas::setPenWidth(int pixels)
{
    m_surface->setPenWidth(pixels);
}

const QImage &ImageCanvas::underlay() const
{
    return m_surface->underlay();
}

QSize ImageCanvas::size() const
{
    return m_surface->size();
}

void ImageCanvas::reserveLines(std::size_t count)
{
    m_surface->reserveLines(count);
}

void ImageCanvas::Surface::settle()
{
    settlePersistent();
    settleScreen();
}

// The old persistent lines that were not drawn again leave the picture:
// their area gets the sea colour, the underlay and the lines that stay.
void ImageCanvas::Surface::settlePersistent()
{
    if (!m_persistentPending)
        return;
    m_persistentPending = false;
    bool tooMuch = false;
    const QRegion area = areaOfLines(m_persistentBefore, m_record.lines.size(), m_size, tooMuch);
    m_persistentBefore.clear();
    if (tooMuch) {
        replayAll();
        markAllDirty();
        return;
    }
    restoreArea(area);
    markDirty(area);
}

void ImageCanvas::Surface::settleScreen()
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
void ImageCanvas::Surface::restoreArea(const QRegion &area)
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
void ImageCanvas::Surface::replayAll()
{
    endPainter();
    m_image = QImage(); // the old pixels go first, so two images never coexist
    m_image = replayRecord(m_record);
}

void ImageCanvas::Surface::resetPersistentImage()
{
    endPainter();
    if (m_keepWiped && !m_wiped) {
        m_wiped = std::move(m_record);
        if (m_persistentPending)
            m_wiped->lines = std::move(m_persistentBefore);
    }
    newGeneration();
    m_persistentPending = false;
    m_persistentBefore.clear();
    // An image of the size that no one else holds is painted over where it
    // lies: a fresh 8 MB mapping costs more in page faults than the fill.
    if (m_image.size() == m_size && m_image.isDetached() && !m_size.isEmpty()) {
        m_image.fill(QColor::fromRgb(m_seaColour));
        if (!m_underlay.isNull()) {
            QPainter painter(&m_image);
            painter.drawImage(0, 0, m_underlay);
        }
    } else {
        m_image = canvasBaseImage(m_size, m_seaColour, m_underlay);
    }
    m_record = PictureRecord{m_size, m_seaColour, m_underlay, {}, {}};
}

void ImageCanvas::setSeaColour(QRgb colour)
{
    m_surface->setSeaColour(colour);
}

void ImageCanvas::Surface::setSeaColour(QRgb colour)
{
    settle();
    m_seaColour = colour;
    resetPersistentImage();
    m_screen.clear();
    markAllDirty();
}

void ImageCanvas::setUnderlay(const QImage &picture)
{
    m_surface->setUnderlay(picture);
}

void ImageCanvas::Surface::setUnderlay(const QImage &picture)
{
    settle();
    // What is wiped is kept as it was, before the picture's size crops it.
    if (m_keepWiped && !m_wiped) {
        m_wiped = std::move(m_record);
        m_record = PictureRecord{m_size, m_seaColour, m_underlay, {}, {}};
    }
    m_underlay = picture;
    if (!picture.isNull())
        resize(picture.size());
    resetPersistentImage();
    m_screen.clear();
    markAllDirty();
}

void ImageCanvas::resize(QSize size)
{
    m_surface->resize(size);
}

void ImageCanvas::Surface::resize(QSize size)
{
    size = size.expandedTo(QSize(0, 0));
    if (size == m_size)
        return;
    settle();
    endPainter();
    m_image = resizedCanvasImage(m_image, size, m_seaColour, m_underlay);
    m_size = size;
    if (m_record.lines.empty() && m_record.resizes.empty())
        m_record.startSize = size; // nothing drawn yet: the same as starting at this size
    else
        m_record.resizes.push_back({m_record.lines.size(), size});
    emit m_canvas.sizeChanged(size);
    markAllDirty();
}

ImageCanvas::Surface &ImageCanvas::settled() const
{
    m_surface->settle();
    return *m_surface;
}

const QImage &ImageCanvas::persistentImage() const
{
    return settled().image();
}

const QImage &ImageCanvas::Surface::image()
{
    endPainter();
    return m_image;
}

const PictureRecord &ImageCanvas::record() const
{
    return settled().record();
}

const std::vector<RecordedLine> &ImageCanvas::screenLines() const
{
    return settled().screenLines();
}

std::uint64_t ImageCanvas::pictureGeneration() const
{
    return m_surface->generation();
}

void CanvasRestore::keepWiped(bool on)
{
    m_canvas.m_surface->keepWiped(on);
}

void ImageCanvas::Surface::keepWiped(bool on)
{
    m_keepWiped = on;
    if (!on)
        m_wiped.reset();
}

std::optional<PictureRecord> CanvasRestore::takeWiped()
{
    return m_canvas.m_surface->takeWiped();
}

std::optional<PictureRecord> ImageCanvas::Surface::takeWiped()
{
    std::optional<PictureRecord> wiped = std::move(m_wiped);
    m_wiped.reset();
    return wiped;
}

PictureRecord::Tail CanvasRestore::takeLinesFrom(std::size_t first, const QImage &imageBefore)
{
    return m_canvas.m_surface->takeLinesFrom(first, imageBefore);
}

PictureRecord::Tail ImageCanvas::Surface::takeLinesFrom(std::size_t first, const QImage &imageBefore)
{
    settle();
    if (first >= m_record.lines.size())
        return m_record.takeTail(first);
    const bool resizedSince = std::any_of(m_record.resizes.begin(), m_record.resizes.end(),
                                          [&](const PictureRecord::Resize &r) { return r.beforeLine > first; });
    PictureRecord::Tail taken = m_record.takeTail(first);
    if (!imageBefore.isNull() && imageBefore.size() == m_size && !resizedSince) {
        endPainter();
        m_image = imageBefore;
        markAllDirty();
        return taken;
    }
    // A few lines are taken out where they lay; many are faster redrawn whole.
    bool tooMuch = !m_record.resizes.empty();
    const QRegion area = tooMuch ? QRegion() : areaOfLines(taken.lines, 0, m_size, tooMuch);
    if (tooMuch) {
        replayAll();
        markAllDirty();
    } else {
        restoreArea(area);
        markDirty(area);
    }
    return taken;
}

void CanvasRestore::putLinesBack(const PictureRecord::Tail &lines, const QImage &imageAfter)
{
    m_canvas.m_surface->putLinesBack(lines, imageAfter);
}

void ImageCanvas::Surface::putLinesBack(const PictureRecord::Tail &lines, const QImage &imageAfter)
{
    settle();
    const bool resizedAmong = !lines.resizeOffsets.empty();
    if (!imageAfter.isNull() && imageAfter.size() == m_size) {
        endPainter();
        m_record.putTail(lines);
        m_image = imageAfter;
        markAllDirty();
        return;
    }
    if (resizedAmong) {
        // The lines lay under resizes made since: the record redrawn crops them as they were.
        m_record.putTail(lines);
        replayAll();
        markAllDirty();
        return;
    }
    m_record.lines.reserve(m_record.lines.size() + lines.lines.size());
    for (const RecordedLine &line : lines.lines)
        paintPersistent(line);
}

void CanvasRestore::rewriteLinesFrom(std::size_t first, const std::function<bool(RecordedLine &)> &rewrite)
{
    m_canvas.m_surface->rewriteLinesFrom(first, rewrite);
}

void ImageCanvas::Surface::rewriteLinesFrom(std::size_t first, const std::function<bool(RecordedLine &)> &rewrite)
{
    settle();
    bool changed = false;
    for (std::size_t i = first; i < m_record.lines.size(); ++i)
        changed = rewrite(m_record.lines[i]) || changed;
    if (!changed)
        return;
    replayAll();
    markAllDirty();
}

PictureRecord CanvasRestore::restorePicture(PictureRecord record, std::uint64_t generation)
{
    return m_canvas.m_surface->restorePicture(std::move(record), generation);
}

PictureRecord ImageCanvas::Surface::restorePicture(PictureRecord record, std::uint64_t generation)
{
    settle();
    endPainter();
    const QSize size = m_size;
    m_generation = generation;
    PictureRecord replaced = std::exchange(m_record, std::move(record));
    m_seaColour = m_record.sea;
    m_underlay = m_record.underlay;
    m_size = m_record.finalSize();
    replayAll();
    resize(size);
    markAllDirty();
    return replaced;
}

void CanvasRestore::resizeBack(QSize size)
{
    m_canvas.m_surface->resizeBack(size);
}

void ImageCanvas::Surface::resizeBack(QSize size)
{
    settle();
    const auto &resizes = m_record.resizes;
    const QSize earlier = resizes.size() > 1 ? resizes[resizes.size() - 2].size : m_record.startSize;
    if (resizes.empty() || resizes.back().beforeLine != m_record.lines.size() || earlier != size || size.isEmpty()) {
        resize(size);
        return;
    }
    m_record.resizes.pop_back();
    m_size = size;
    replayAll();
    emit m_canvas.sizeChanged(size);
    markAllDirty();
}

void CanvasRestore::setScreenLines(std::vector<RecordedLine> lines)
{
    m_canvas.m_surface->setScreenLines(std::move(lines));
}

void ImageCanvas::Surface::setScreenLines(std::vector<RecordedLine> lines)
{
    settle();
    bool tooMuch = false;
    QRegion area = areaOfLines(m_screen, 0, m_size, tooMuch);
    area += tooMuch ? QRegion() : areaOfLines(lines, 0, m_size, tooMuch);
    m_screen = std::move(lines);
    if (tooMuch)
        markAllDirty();
    else
        markDirty(area);
}

std::size_t CanvasRestore::forgetRepeatedLines(std::size_t first)
{
    return m_canvas.m_surface->forgetRepeatedLines(first);
}

std::size_t ImageCanvas::Surface::forgetRepeatedLines(std::size_t first)
{
    settle();
    std::vector<RecordedLine> &lines = m_record.lines;
    const std::size_t n = first < lines.size() ? lines.size() - first : 0;
    if (n == 0 || first < n)
        return 0;
    const std::size_t earlier = first - n;
    // A resize among them would have cropped the two copies differently.
    if (std::any_of(m_record.resizes.begin(), m_record.resizes.end(),
                    [&](const PictureRecord::Resize &r) { return r.beforeLine > earlier; }))
        return 0;
    const auto from = lines.begin() + std::ptrdiff_t(earlier), to = lines.begin() + std::ptrdiff_t(first);
    if (!std::equal(from, to, to))
        return 0;
    lines.erase(from, to);
    return n;
}

void CanvasRestore::sharePersistentImage(const QImage &picture)
{
    m_canvas.m_surface->sharePersistentImage(picture);
}

void ImageCanvas::Surface::sharePersistentImage(const QImage &picture)
{
    settle();
    endPainter();
    if (picture.size() == m_image.size() && picture.format() == m_image.format() && picture == m_image)
        m_image = picture;
}

void ImageCanvas::Surface::markDirty(const RecordedLine &line)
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

void ImageCanvas::Surface::markDirty(const QRegion &area)
{
    if (!area.isEmpty())
        m_dirtyRegion += area;
    queueFlush();
}

void ImageCanvas::Surface::queueFlush()
{
    // A burst of hundreds of lines asks for one repaint, not one per line.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(&m_canvas, &ImageCanvas::flush, Qt::QueuedConnection);
    }
}

QRegion ImageCanvas::Surface::takeDirtyArea()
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
    return area & QRect(QPoint(0, 0), m_size);
}

void ImageCanvas::flush()
{
    const QRegion area = m_surface->takeDirtyArea();
    if (!area.isEmpty())
        emit changed(area);
}
