// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "outline.h"
#include "picturerecord.h"
#include "subdivide.h"

#include <QImage>
#include <QRgb>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class CanvasRestore;

// The generation run's own state: the four things the abort/resume button,
// the timer and the ticks change, and the segment last handed over.
struct RunState
{
    // What the abort/resume button stands for.
    enum class Button { Abort, Resume };

    std::int16_t genPos = 0;
    SegmentValues segment;
    bool timerRunning = false;
    bool buttonShown = false;
    Button button = Button::Abort;

    bool inProgress() const { return timerRunning || buttonShown; }
};

// Up to about this many lines, the record redraws the picture within a few
// milliseconds; beyond, a run keeps its images.
inline constexpr std::size_t RedrawnLines = 20000;

// What a change applies itself to: the parts of the session a history may
// set back. The history hands a step back only on the canvas as the step
// left it (or, to do it again, as it found it): redraws outside any step
// are taken back first, so a change never has to look what it finds.
class StepTarget
{
public:
    virtual void putOutline(const Outline &outline, bool editItems) = 0;
    virtual void putRunState(const RunState &run) = 0;
    virtual const RunState &runState() const = 0;
    virtual CanvasRestore &canvas() = 0;
    // How many times the window has resized the canvas so far, and the
    // size it gave last.
    virtual std::uint64_t windowResizes() const = 0;
    virtual QSize windowSize() const = 0;

protected:
    ~StepTarget() = default;
};

// Where the lines drawn after a step begin: the picture's generation and
// the line's place. A run goes on drawing after later steps; their undo
// and redo redraw those lines as they would have been.
struct LinesSince
{
    std::uint64_t generation = 0;
    std::size_t from = 0;
};

// The kinds of change a step is made of. Each takes itself back (undo) and
// does itself again (redo) on the session, holding only what it needs;
// lines and pictures are held only while they are off the canvas, pictures
// shared, never copied.
namespace Change {

struct OutlineSet
{
    Outline before, after;
    bool itemsBefore = false, itemsAfter = false;
    void undo(StepTarget &t) const;
    void redo(StepTarget &t) const;
};

// The line colour; the coastline a run drew since takes the colour back too.
struct LineColour
{
    QRgb before = 0, after = 0;
    std::optional<LinesSince> since; // none where the step started the picture afresh
    void undo(StepTarget &t) const;
    void redo(StepTarget &t) const;
};

// The pen width, likewise for the run's later lines.
struct PenWidth
{
    int before = 1, after = 1;
    std::optional<LinesSince> since;
    void undo(StepTarget &t) const;
    void redo(StepTarget &t) const;
};

// Whether lines go into the persistent picture. A run's ticks switch it: what
// they left is taken when the run is taken back.
struct PersistentDrawing
{
    bool before = true, after = true;
    bool setByRun = false;
    void undo(StepTarget &t);
    void redo(StepTarget &t) const;
};

// The lines shown on screen only (the outline and the rubber band while a
// coastline is kept).
struct ScreenLines
{
    std::vector<RecordedLine> before, after;
    void undo(StepTarget &t) const;
    void redo(StepTarget &t) const;
};

// The canvas's size, which of all steps only loading an underlay changes:
// taking it back gives the size from before, doing it again the picture's,
// unless the window resized the canvas since the step was done (or taken
// back): the window's size then stays, unless, done again, the window gave
// it the size from before.
struct CanvasSize
{
    QSize before, after;
    std::uint64_t windowResizes = 0; // the window's count when the step was last done or taken back
    bool sized = true;               // the step, or its last redo, gave the canvas `after`
    bool givenBack = false;          // the last undo gave `before` back
    void undo(StepTarget &t);
    void redo(StepTarget &t);
};

// Where the persistent picture starts from.
struct PictureStart
{
    QRgb sea = 0;
    QImage underlay;
};

// Lines appended to the persistent picture from `since.from` on.
struct LinesAppended
{
    LinesSince since;
    PictureRecord::Tail drawn; // while undone
    void undo(StepTarget &t);
    void redo(StepTarget &t);
};

// The lines a run drew; over many lines, the images before and after them
// spare redrawing them all (null when not kept).
struct RunImages
{
    LinesAppended lines;
    QImage before, after;
    void undo(StepTarget &t);
    void redo(StepTarget &t);
};

// The persistent picture started afresh: a clear with persistent drawing on
// (the run's lines, if any, follow as a change of their own), or a new sea
// colour or underlay. A backdrop leaves the lines drawn on it since in place
// when it is taken back, under them the lines it wiped; a clear does not.
struct PictureRestarted
{
    std::uint64_t generationBefore = 0, generation = 0;
    PictureStart before, after;
    bool backdrop = false;
    std::optional<PictureRecord> wiped;      // while done, and for a backdrop taken back without the seam
    std::optional<PictureRecord::Seam> seam; // a backdrop taken back: where the wiped lines end
    // A clear taken back: the size its picture started at and the resizes
    // made since (the later lines cut by a smaller window stay cut).
    std::optional<PictureRecord> restartedAs;
    void undo(StepTarget &t);
    void redo(StepTarget &t);
};

// A run: its state before 地図化, and as it was when it was taken back
// (running, paused or finished).
struct Run
{
    RunState before, after;
    void undo(StepTarget &t);
    void redo(StepTarget &t) const;
};

using Any = std::variant<OutlineSet, LineColour, PenWidth, PersistentDrawing, ScreenLines, CanvasSize, LinesAppended,
                         RunImages, PictureRestarted, Run>;

} // namespace Change

// The picture and screen redraws outside any step (the rubber band, 描画開始,
// 描画終了, the outline shown again after an undo) left or started from:
// with persistent drawing on they start the picture afresh (`picture` is
// then the record, else there is none: the picture is the one the
// generation names), otherwise they change the lines on screen only.
struct ShownPicture
{
    std::optional<PictureRecord> picture;
    std::uint64_t generation = 0;
    std::vector<RecordedLine> screen;
    bool redrawn = false; // there were redraws since
};

// What the redraws did around a step. The history takes those after the
// step before back before it takes that step back, and the step begins on
// what they left when it is done again.
struct Redrawn
{
    ShownPicture start;      // as the step before left it
    ShownPicture begunOn;    // while taken back: as the step found it
    ShownPicture shownAfter; // while taken back: as the undo found it, given again by the redo
};

// One user step of a map session: its changes, in the order they act. Undo
// takes them back last first, redo does them again first to last.
struct MapStep
{
    std::vector<Change::Any> changes;
    Redrawn redrawn;

    bool isRun() const;
    void undo(StepTarget &t);
    void redo(StepTarget &t);
    // A run's images, kept only to spare redrawing; null when there are none.
    Change::RunImages *runImages();
    // About what the step holds now, counting each picture once in `pictures`.
    std::size_t bytes(std::vector<qint64> &pictures) const;
};

// Told of every user step of a session the moment it ends.
class MapStepListener
{
public:
    virtual ~MapStepListener() = default;
    virtual void stepTaken(std::unique_ptr<MapStep> step) = 0;
    // What a run given back before its first tick did until that tick,
    // after the run's step (always the latest): part of that step.
    virtual void stepExtended(std::unique_ptr<MapStep> step) = 0;
};
