// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "outline.h"
#include "picturerecord.h"
#include "subdivide.h"

#include <QImage>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// What one user step of a map session changed, enough to take it back and to
// do it again, like a command with do and undo. Only the parts the step
// changed are there. Lines and pictures are held only while they are off the
// canvas: a step that is done holds what it wiped, one that is undone what it
// drew; pictures are shared, never copied.
struct MapStep
{
    template <typename T>
    using Change = std::optional<std::pair<T, T>>; // before, after

    struct OutlineChange
    {
        Outline before, after;
        bool itemsBefore = false, itemsAfter = false;
    };
    std::optional<OutlineChange> outline;
    Change<QRgb> lineColour;
    Change<int> penWidth;
    // Whether lines go into the persistent picture (a run switches it).
    Change<bool> persistentDrawing;

    // Where the persistent picture starts from, before and after the step.
    struct PictureStart
    {
        QRgb sea = 0;
        QImage underlay;
    };

    // The persistent picture. A step either adds lines to it from `from` on,
    // or starts it afresh (a new sea colour, an underlay, a clear with
    // persistent drawing on) and then adds lines from the start.
    struct PictureChange
    {
        // The pictures before and after the step; the same unless it restarted.
        std::uint64_t generationBefore = 0, generation = 0;
        std::size_t from = 0;
        bool restarted = false;
        // A sea colour or an underlay leaves the lines drawn after it in place
        // when it is taken back; a run or a clear takes them away.
        bool keepsLaterLines = false;
        bool isRun = false;
        PictureStart before, after;
        // Done: what the restart wiped. Undone, for a step that keeps later
        // lines: the wiped lines and resizes put back under the later ones.
        std::optional<PictureRecord> wiped;
        std::size_t wipedLines = 0, wipedResizes = 0;
        bool joinedByResize = false;
        QSize afterStartSize;
        // Undone: the lines the step drew, and for a run the image they made,
        // so doing it again need not draw them all.
        std::vector<RecordedLine> drawn;
        QImage imageAfter;
        std::size_t linesAfterUndo = 0;
        // The persistent image before a run that lies over many lines, so
        // taking it back need not redraw them all; null when not kept.
        QImage imageBefore;
    };
    std::optional<PictureChange> picture;

    // The lines shown on screen only (the outline and the rubber band while
    // a coastline is kept).
    Change<std::vector<RecordedLine>> screen;

    // A run: its state before the make-map command, and as it was when it
    // was taken back (running, paused or finished).
    struct RunChange
    {
        RunState before, after;
    };
    std::optional<RunChange> run;
    // Taking a step back stops a run in progress; doing it again restarts it.
    std::optional<RunState> stoppedRun;

    // About what the step holds now, counting each picture once in `pictures`.
    std::size_t bytes(std::vector<qint64> &pictures) const;
};

// Told of every user step of a session the moment it ends.
class MapStepListener
{
public:
    virtual ~MapStepListener() = default;
    virtual void stepTaken(std::unique_ptr<MapStep> step) = 0;
};
