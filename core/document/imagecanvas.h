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

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    bool persistentDrawing() const override;
    QRgb lineColour() const override;
    void setLineColour(QRgb colour) override;
    QRgb seaColour() const override;
    void setLineRole(LineRole role) override;

    // Erases every line, the persistent image's too, leaving the new colour and the underlay.
    void setSeaColour(QRgb colour);
    int penWidth() const;
    void setPenWidth(int pixels);

    // A picture makes the canvas exactly as large as it (auto-size); a null
    // image removes the underlay. Either resets the persistent image.
    void setUnderlay(const QImage &picture);
    const QImage &underlay() const;

    // Growing keeps what was drawn and gives the new area the sea colour and
    // the underlay; shrinking crops.
    void resize(QSize size);
    QSize size() const;

    // The persistent image at the canvas's size, and what it was made of.
    const QImage &persistentImage() const;
    const PictureRecord &record() const;

    // The lines shown over the persistent image on screen only.
    const std::vector<RecordedLine> &screenLines() const;

    // Room for this many more persistent lines, as a run about to draw them knows.
    void reserveLines(std::size_t count);

    // Names the persistent picture: a reset starts a new generation, and
    // within one, lines are only added or taken from the end. A picture put
    // back takes the generation its caller gives it.
    std::uint64_t pictureGeneration() const;

signals:
    // The area to repaint, in canvas pixels; sent once the handler that drew has returned.
    void changed(const QRegion &area);
    void sizeChanged(QSize size);

private:
    // What only taking steps back and doing them again needs goes to the
    // surface straight from CanvasRestore.
    friend class CanvasRestore;

    void flush();

    // Everything the canvas holds, the held-back clear and the area still
    // to repaint, private to imagecanvas.cpp.
    class Surface;
    std::unique_ptr<Surface> m_surface;
    // The surface with a held-back clear carried out. The picture a reader
    // sees is the one after that clear either way; only how the surface
    // holds it changes, so the readers stay const and call this.
    Surface &settled() const;
};

// The canvas as a history sets it: what a step wiped, took out or drew is
// put back the way the change itself acts. Only the session makes one, for
// itself and the steps it applies; windows and views see the canvas const.
class CanvasRestore
{
public:
    const PictureRecord &record() const { return m_canvas.record(); }
    std::uint64_t generation() const { return m_canvas.pictureGeneration(); }
    const QImage &persistentImage() const { return m_canvas.persistentImage(); }
    bool persistentDrawing() const { return m_canvas.persistentDrawing(); }

    // The settings a step changed, put back; the lines drawn keep theirs.
    void setLineColour(QRgb colour) { m_canvas.setLineColour(colour); }
    void setPenWidth(int pixels) { m_canvas.setPenWidth(pixels); }
    void setPersistentDrawing(bool on) { m_canvas.setPersistentDrawing(on); }

    // Takes the persistent lines from `first` on out of the picture; the
    // canvas keeps its size. The image as it was before those lines, if
    // given and still of the size, spares redrawing the rest.
    PictureRecord::Tail takeLinesFrom(std::size_t first, const QImage &imageBefore = QImage());
    // Puts taken lines back where they were; the image they made, if given
    // and of the canvas's size, is used instead of drawing them.
    void putLinesBack(const PictureRecord::Tail &lines, const QImage &imageAfter = QImage());
    // Starts the persistent picture again from a record, redrawn at the
    // canvas's present size, the drawing at its top-left; returns the
    // record it replaces.
    PictureRecord restorePicture(PictureRecord record, std::uint64_t generation);
    // Changes the persistent lines from `first` on that `rewrite` says it
    // changed, and redraws the picture if any was.
    void rewriteLinesFrom(std::size_t first, const std::function<bool(RecordedLine &)> &rewrite);
    // Replaces the lines shown on screen only.
    void setScreenLines(std::vector<RecordedLine> lines);
    // A size a step gave the canvas, taken back or given again: where the
    // record's last entry is the resize that left that size, with no line
    // since, the entry goes and the picture is as it was before it (nothing
    // cropped); otherwise an ordinary resize.
    void resizeBack(QSize size);

private:
    // What only the session itself calls, around the steps: the changes
    // see the rest.
    friend class MapSession;
    // While on, the first reset of the persistent picture keeps what it
    // wiped, for takeWiped(); the old image goes anyway.
    void keepWiped(bool on);
    std::optional<PictureRecord> takeWiped();
    // Where the persistent lines from `first` on repeat, line for line, as
    // many lines just before them, on a canvas of one size, those earlier
    // lines leave the record: each lies wholly under its later twin (same
    // ends, colour and width, aliased), drawn after every line between
    // them, so the picture stays as it is, pixel for pixel. Returns how many
    // left (0 or the count from `first` on).
    std::size_t forgetRepeatedLines(std::size_t first);
    // Holds `picture` as the persistent image where it has exactly the
    // image's pixels, sharing it rather than keeping an equal copy.
    void sharePersistentImage(const QImage &picture);

    explicit CanvasRestore(ImageCanvas &canvas)
        : m_canvas(canvas)
    {
    }
    ImageCanvas &m_canvas;
};
