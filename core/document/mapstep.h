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

// What a change applies itself to: the parts of the session a history may
// set back. `reshow` is set by a change that did not find the canvas as it
// left it (the rubber band redrew it meanwhile): the session then shows
// the outline again as its drawing mode does.
class StepTarget
{
public:
    virtual void putOutline(const Outline &outline, bool editItems) = 0;
    virtual void putRunState(const RunState &run) = 0;
    virtual const RunState &runState() const = 0;
    virtual CanvasRestore &canvas() = 0;
    bool reshow = false;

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
    LinesSince since;
    void undo(StepTarget &t) const;
    void redo(StepTarget &t) const;
};

// The pen width, likewise for the run's later lines.
struct PenWidth
{
    int before = 1, after = 1;
    LinesSince since;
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
// taking it back gives the size from before while the canvas still has the
// picture's, doing it again the picture's while it has the size from
// before (a window that resized the canvas meanwhile keeps its size). A
// window that gave it the size from before ahead of the undo keeps it too:
// redo right after that undo leaves the canvas as the undo found it.
struct CanvasSize
{
    QSize before, after;
    QSize keptByUndo; // the size the last undo found and kept; empty where it gave `before` back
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
    bool taken = false;        // the undo found them and took them off the canvas
    void undo(StepTarget &t);
    void redo(StepTarget &t);
};

// The lines a run drew; over many lines, the images before and after them
// spare redrawing them all (null when not kept).
struct RunImages
{
    LinesAppended lines;
    QImage before, after;
    std::size_t linesAfterUndo = 0;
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
    // The undo found another picture (描画終了 redrew it): done again, the
    // outline is shown again on the fresh picture as that redraw showed it.
    bool redrawnSince = false;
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

// The picture a step that drew nothing left: 描画開始 and 描画終了 redraw the
// outline, and with persistent drawing on that starts the picture afresh.
// Found so, the step's undo shows the outline as it then is, and its redo
// shows it again as the redraw after it did.
struct Shown
{
    std::uint64_t generation = 0;
    bool redrawnSince = false;
    void undo(StepTarget &t);
    void redo(StepTarget &t) const;
};

using Any = std::variant<OutlineSet, LineColour, PenWidth, PersistentDrawing, ScreenLines, CanvasSize, LinesAppended,
                         RunImages, PictureRestarted, Run, Shown>;

} // namespace Change

// The picture a step began on, while persistent drawing was on and it held
// few lines: a redraw outside any step (the rubber band, 描画開始, 描画終了)
// may have started it afresh. Done again on such a picture, the step
// begins on these lines again, under this name, at the canvas's present size.
struct StartPicture
{
    std::uint64_t generation = 0;
    PictureRecord record;
};

// One user step of a map session: its changes, in the order they act. Undo
// takes them back last first, redo does them again first to last.
struct MapStep
{
    std::vector<Change::Any> changes;
    std::optional<StartPicture> startedOn;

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
