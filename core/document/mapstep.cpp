// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapstep.h"

#include "imagecanvas.h"

#include <QtGlobal>

#include <algorithm>

namespace {

bool isRunPiece(LineRole role)
{
    return role == LineRole::StayingPiece || role == LineRole::ReplacedPiece;
}

// The lines a run drew since `since`, redrawn as `rewrite` says they would
// have been. The picture is the one they were drawn into: every restart
// since is a change of a later step or a redraw the history took back. A
// step that started the picture afresh has none: the lines drawn on the
// fresh picture are its own change's, taken back and put again whole.
void rewriteSince(StepTarget &t, const std::optional<LinesSince> &since,
                  const std::function<bool(RecordedLine &)> &rewrite)
{
    if (!since)
        return;
    Q_ASSERT(t.canvas().generation() == since->generation);
    t.canvas().rewriteLinesFrom(since->from, rewrite);
}

void recolourRunLines(StepTarget &t, const std::optional<LinesSince> &since, QRgb from, QRgb to)
{
    rewriteSince(t, since, [=](RecordedLine &l) {
        if (!isRunPiece(l.role) || l.colour != from)
            return false;
        l.colour = to;
        return true;
    });
}

void rewidenRunLines(StepTarget &t, const std::optional<LinesSince> &since, int from, int to)
{
    rewriteSince(t, since, [=](RecordedLine &l) {
        if (l.role == LineRole::Other || l.width != from)
            return false;
        l.width = std::uint8_t(to);
        return true;
    });
}

// The sea-coloured lines a run drew to erase pieces, in another sea colour.
void recolourErasers(std::vector<RecordedLine> &lines, QRgb from, QRgb to)
{
    for (RecordedLine &l : lines)
        if (l.role == LineRole::Eraser && l.colour == from)
            l.colour = to;
}

std::size_t pictureBytes(const QImage &picture, std::vector<qint64> &seen)
{
    if (picture.isNull() || std::find(seen.begin(), seen.end(), picture.cacheKey()) != seen.end())
        return 0;
    seen.push_back(picture.cacheKey());
    return std::size_t(picture.sizeInBytes());
}

std::size_t linesBytes(const std::vector<RecordedLine> &lines)
{
    return lines.capacity() * sizeof(RecordedLine);
}

std::size_t recordBytes(const PictureRecord &record, std::vector<qint64> &pictures)
{
    return linesBytes(record.lines) + record.resizes.capacity() * sizeof(PictureRecord::Resize)
        + pictureBytes(record.underlay, pictures);
}

} // namespace

namespace Change {

void OutlineSet::undo(StepTarget &t) const
{
    t.putOutline(before, itemsBefore);
}

void OutlineSet::redo(StepTarget &t) const
{
    t.putOutline(after, itemsAfter);
}

void LineColour::undo(StepTarget &t) const
{
    t.canvas().setLineColour(before);
    recolourRunLines(t, since, after, before);
}

void LineColour::redo(StepTarget &t) const
{
    t.canvas().setLineColour(after);
    recolourRunLines(t, since, before, after);
}

void PenWidth::undo(StepTarget &t) const
{
    t.canvas().setPenWidth(before);
    rewidenRunLines(t, since, after, before);
}

void PenWidth::redo(StepTarget &t) const
{
    t.canvas().setPenWidth(after);
    rewidenRunLines(t, since, before, after);
}

void PersistentDrawing::undo(StepTarget &t)
{
    if (setByRun)
        after = t.canvas().persistentDrawing();
    t.canvas().setPersistentDrawing(before);
}

void PersistentDrawing::redo(StepTarget &t) const
{
    t.canvas().setPersistentDrawing(after);
}

void ScreenLines::undo(StepTarget &t) const
{
    t.canvas().setScreenLines(before);
}

void ScreenLines::redo(StepTarget &t) const
{
    t.canvas().setScreenLines(after);
}

// Counted before the resize: a window that answers it with a size of its
// own has resized the canvas since the undo.
void CanvasSize::undo(StepTarget &t)
{
    givenBack = sized && t.windowResizes() == windowResizes;
    windowResizes = t.windowResizes();
    if (givenBack)
        t.canvas().resizeBack(before);
}

// A window that gave the canvas the size from before since the undo had
// it as the load found it: the load then gives it its size again.
void CanvasSize::redo(StepTarget &t)
{
    const bool resizedSince = t.windowResizes() != windowResizes;
    sized = (givenBack && !resizedSince) || (resizedSince && t.windowSize() == before);
    if (sized)
        t.canvas().resizeBack(after);
    windowResizes = t.windowResizes();
}

void LinesAppended::undo(StepTarget &t)
{
    Q_ASSERT(t.canvas().generation() == since.generation && t.canvas().record().lines.size() >= since.from);
    drawn = t.canvas().takeLinesFrom(since.from);
}

// A run that went on while the step was taken back drew after the lines
// before it: the step's lines go back after the run's, where the record
// now ends.
void LinesAppended::redo(StepTarget &t)
{
    Q_ASSERT(t.canvas().generation() == since.generation && t.canvas().record().lines.size() >= since.from);
    since.from = t.canvas().record().lines.size();
    t.canvas().putLinesBack(drawn);
    drawn = {};
}

void RunImages::undo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    Q_ASSERT(canvas.generation() == lines.since.generation && canvas.record().lines.size() >= lines.since.from);
    // The run's image is kept as it goes, for doing the run again; the canvas
    // starts a new image rather than paint over it.
    if (canvas.record().lines.size() - lines.since.from > RedrawnLines)
        after = canvas.persistentImage();
    lines.drawn = canvas.takeLinesFrom(lines.since.from, before);
    // Done again, the run finds this picture on the canvas and keeps it anew.
    before = QImage();
}

// The image the run made is still right unless a run taken back to no
// earlier than this one went on drawing meanwhile.
void RunImages::redo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    Q_ASSERT(canvas.generation() == lines.since.generation && canvas.record().lines.size() >= lines.since.from);
    const bool drawnSince = canvas.record().lines.size() != lines.since.from;
    lines.since.from = canvas.record().lines.size();
    if (lines.since.from > RedrawnLines)
        before = canvas.persistentImage();
    canvas.putLinesBack(lines.drawn, drawnSince ? QImage() : after);
    lines.drawn = {};
    after = QImage();
}

void PictureRestarted::undo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    Q_ASSERT(canvas.generation() == generation && wiped);
    if (backdrop) {
        // The wiped lines come back under those drawn since, as they lay; a
        // run's erasers since take the sea colour back.
        PictureRecord joined = std::move(*wiped);
        wiped.reset();
        PictureRecord later = canvas.record();
        recolourErasers(later.lines, after.sea, before.sea);
        seam = joined.join(later);
        canvas.restorePicture(std::move(joined), generationBefore);
        return;
    }
    PictureRecord prior = std::move(*wiped);
    wiped.reset();
    seam.reset();
    // The later changes took their lines back first: what is left is the
    // fresh picture, at the size it started at, with the resizes since.
    restartedAs = canvas.restorePicture(std::move(prior), generationBefore);
    // Without the room a run reserved in it for its lines.
    restartedAs->lines.shrink_to_fit();
    restartedAs->resizes.shrink_to_fit();
}

void PictureRestarted::redo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    Q_ASSERT(canvas.generation() == generationBefore && restartedAs.has_value() != seam.has_value());
    if (seam) {
        // Split where the wiped lines end: they go back into the step.
        PictureRecord joined = canvas.record();
        PictureRecord later = joined.split(*seam, after.sea, after.underlay);
        recolourErasers(later.lines, before.sea, after.sea);
        seam.reset();
        wiped = std::move(joined);
        canvas.restorePicture(std::move(later), generation);
        return;
    }
    PictureRecord fresh = std::move(*restartedAs);
    restartedAs.reset();
    wiped = canvas.restorePicture(std::move(fresh), generation);
}

void Run::undo(StepTarget &t)
{
    after = t.runState();
    // A timer running without its button was no run.
    RunState earlier = before;
    earlier.timerRunning = earlier.timerRunning && earlier.buttonShown;
    t.putRunState(earlier);
}

void Run::redo(StepTarget &t) const
{
    t.putRunState(after);
}

} // namespace Change

bool MapStep::isRun() const
{
    return std::any_of(changes.begin(), changes.end(),
                       [](const Change::Any &c) { return std::holds_alternative<Change::Run>(c); });
}

void MapStep::undo(StepTarget &t)
{
    for (auto c = changes.rbegin(); c != changes.rend(); ++c)
        std::visit([&](auto &change) { change.undo(t); }, *c);
}

void MapStep::redo(StepTarget &t)
{
    for (Change::Any &c : changes)
        std::visit([&](auto &change) { change.redo(t); }, c);
}

Change::RunImages *MapStep::runImages()
{
    for (Change::Any &c : changes)
        if (auto *images = std::get_if<Change::RunImages>(&c))
            return images;
    return nullptr;
}

std::size_t MapStep::bytes(std::vector<qint64> &pictures) const
{
    std::size_t total = sizeof(MapStep) + changes.capacity() * sizeof(Change::Any);
    for (const ShownPicture *shown : {&redrawn.start, &redrawn.begunOn, &redrawn.shownAfter}) {
        if (shown->picture)
            total += recordBytes(*shown->picture, pictures);
        total += linesBytes(shown->screen);
    }
    for (const Change::Any &c : changes) {
        if (const auto *screen = std::get_if<Change::ScreenLines>(&c))
            total += linesBytes(screen->before) + linesBytes(screen->after);
        else if (const auto *lines = std::get_if<Change::LinesAppended>(&c))
            total += linesBytes(lines->drawn.lines);
        else if (const auto *run = std::get_if<Change::RunImages>(&c))
            total += linesBytes(run->lines.drawn.lines) + pictureBytes(run->before, pictures)
                + pictureBytes(run->after, pictures);
        else if (const auto *restart = std::get_if<Change::PictureRestarted>(&c)) {
            total += pictureBytes(restart->before.underlay, pictures) + pictureBytes(restart->after.underlay, pictures);
            if (restart->wiped)
                total += recordBytes(*restart->wiped, pictures);
            if (restart->restartedAs)
                total += recordBytes(*restart->restartedAs, pictures);
        }
    }
    return total;
}
