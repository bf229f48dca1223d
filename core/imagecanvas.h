// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "canvasops.h"
#include "linepainter.h"
#include "picturerecord.h"

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QSize>

#include <vector>

// The map's drawing surface without a window: a persistent image (sea
// colour, underlay and every line drawn while persistent drawing is on) and,
// over it, the lines shown on screen only. A view paints the image and then
// those lines; `changed` says which area to repaint.
//
// A clear followed by the same lines as before (the outline redrawn on every
// mouse move) costs only what really differs: the clear is held back, and
// while the new lines repeat the old ones nothing is drawn. At the first
// different line, or when the handler ends, the old lines that did not come
// again are taken out of the picture.
class ImageCanvas : public QObject, public CanvasOps
{
    Q_OBJECT

public:
    explicit ImageCanvas(QObject *parent = nullptr);
    ~ImageCanvas() override;

    // CanvasOps
    void clear() override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) override;
    void setPersistentDrawing(bool on) override;
    bool persistentDrawing() const override { return m_persistent; }
    QRgb lineColour() const override { return m_lineColour; }
    void setLineColour(QRgb colour) override { m_lineColour = colour; }
    QRgb seaColour() const override { return m_seaColour; }
    void setLineRole(LineRole role) override { m_lineRole = role; }

    // Erases every line, the persistent image's too, leaving the new colour and the underlay.
    void setSeaColour(QRgb colour);
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int pixels) { m_penWidth = pixels; }

    // A picture makes the canvas exactly as large as it (auto-size); a null
    // image removes the underlay. Either resets the persistent image.
    void setUnderlay(const QImage &picture);
    const QImage &underlay() const { return m_underlay; }

    // Growing keeps what was drawn and gives the new area the sea colour and
    // the underlay; shrinking crops.
    void resize(QSize size);
    QSize size() const { return m_size; }

    // The persistent image at the canvas's size, and what it was made of.
    const QImage &persistentImage() const;
    const PictureRecord &record() const;

    // The lines shown over the persistent image on screen only.
    const std::vector<RecordedLine> &screenLines() const;

    // Room for this many more persistent lines, as a run about to draw them knows.
    void reserveLines(std::size_t count);

    // Brings the image up to date now instead of at the end of the handler.
    void settle() const;

    // Puts back a persistent image with the record it was made of, as kept
    // by the history; the lines shown on screen only are dropped.
    void restore(const QImage &image, PictureRecord record);

signals:
    // The area to repaint, in canvas pixels; sent once the handler that drew has returned.
    void changed(const QRegion &area);
    void sizeChanged(QSize size);

private:
    void addLine(const RecordedLine &line);
    void paintPersistent(const RecordedLine &line);
    void resetPersistentImage();
    void settlePersistent() const;
    void settleScreen() const;
    void restoreArea(const QRegion &area) const;
    void replayAll() const;
    void endPainter() const;
    void markDirty(const RecordedLine &line) const;
    void markDirty(const QRegion &area) const;
    void queueFlush() const;
    void flush();

    QSize m_size;
    QRgb m_lineColour = qRgb(0, 0, 0);
    QRgb m_seaColour = qRgb(255, 255, 255);
    int m_penWidth = 1;
    bool m_persistent = true;
    LineRole m_lineRole = LineRole::Other;
    QImage m_underlay;

    mutable QImage m_image;
    mutable PictureRecord m_record;
    mutable std::vector<RecordedLine> m_screen;

    // A held-back clear: the lines before it, and how many of them the
    // lines after it have repeated so far.
    mutable bool m_persistentPending = false;
    mutable std::vector<RecordedLine> m_persistentBefore;
    mutable bool m_screenPending = false;
    mutable std::vector<RecordedLine> m_screenBefore;

    // One painter kept open across a burst of persistent lines.
    mutable LinePainter m_painter;

    // What to repaint: bounds of ordinary drawing plus exact areas of
    // lines taken out.
    mutable bool m_dirty = false;
    mutable double m_dirtyLeft = 0, m_dirtyTop = 0, m_dirtyRight = 0, m_dirtyBottom = 0;
    mutable int m_dirtyMargin = 0;
    mutable QRegion m_dirtyRegion;
    mutable bool m_flushQueued = false;
};
