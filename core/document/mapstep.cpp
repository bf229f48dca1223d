// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapstep.h"

#include "imagecanvas.h"

#include <algorithm>

namespace {

// Up to about this many lines, the record redraws the picture within a few
// milliseconds; beyond, a run keeps its images.
constexpr std::size_t RedrawnLines = 20000;

bool isRunPiece(LineRole role)
{
    return role == LineRole::StayingPiece || role == LineRole::ReplacedPiece;
}

// The lines a run drew since `since`, redrawn as `rewrite` says they would
// have been; nothing when the picture has started afresh since.
void rewriteSince(StepTarget &t, const LinesSince &since, const std::function<bool(RecordedLine &)> &rewrite)
{
    if (t.canvas().generation() == since.generation)
        t.canvas().rewriteLinesFrom(since.from, rewrite);
}

void recolourRunLines(StepTarget &t, const LinesSince &since, QRgb from, QRgb to)
{
    rewriteSince(t, since, [=](RecordedLine &l) {
        if (!isRunPiece(l.role) || l.colour != from)
            return false;
        l.colour = to;
        return true;
    });
}

void rewidenRunLines(StepTarget &t, const LinesSince &since, int from, int to)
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

PictureRecord freshPicture(QSize size, const Change::PictureStart &start)
{
    return PictureRecord{size, start.sea, start.underlay, {}, {}};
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
    t.canvas().canvas().setLineColour(before);
    recolourRunLines(t, since, after, before);
}

void LineColour::redo(StepTarget &t) const
{
    t.canvas().canvas().setLineColour(after);
    recolourRunLines(t, since, before, after);
}

void PenWidth::undo(StepTarget &t) const
{
    t.canvas().canvas().setPenWidth(before);
    rewidenRunLines(t, since, after, before);
}

void PenWidth::redo(StepTarget &t) const
{
    t.canvas().canvas().setPenWidth(after);
    rewidenRunLines(t, since, before, after);
}

void PersistentDrawing::undo(StepTarget &t)
{
    if (setByRun)
        after = t.canvas().canvas().persistentDrawing();
    t.canvas().canvas().setPersistentDrawing(before);
}

void PersistentDrawing::redo(StepTarget &t) const
{
    t.canvas().canvas().setPersistentDrawing(after);
}

void ScreenLines::undo(StepTarget &t) const
{
    if (t.canvas().canvas().screenLines() == after)
        t.canvas().setScreenLines(before);
    else
        t.reshow = true;
}

void ScreenLines::redo(StepTarget &t) const
{
    if (t.canvas().canvas().screenLines() == before)
        t.canvas().setScreenLines(after);
    else
        t.reshow = true;
}

void CanvasSize::undo(StepTarget &t)
{
    const QSize found = t.canvas().canvas().size();
    keptByUndo = found == after ? QSize() : found;
    if (found == after)
        t.canvas().resizeBack(before);
}

void CanvasSize::redo(StepTarget &t)
{
    const QSize found = t.canvas().canvas().size();
    if (found == before && found != keptByUndo)
        t.canvas().resizeBack(after);
    keptByUndo = QSize();
}

// The lines are the step's only while the picture is the one it drew them
// into: the rubber band with persistent drawing on starts it afresh.
void LinesAppended::undo(StepTarget &t)
{
    taken = t.canvas().generation() == since.generation && t.canvas().record().lines.size() >= since.from;
    if (taken)
        drawn = t.canvas().takeLinesFrom(since.from);
    else
        t.reshow = true;
}

void LinesAppended::redo(StepTarget &t)
{
    if (taken && t.canvas().generation() == since.generation && t.canvas().record().lines.size() == since.from)
        t.canvas().putLinesBack(drawn);
    else
        t.reshow = true;
    drawn = {};
    taken = false;
}

void RunImages::undo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    const bool ours = canvas.generation() == lines.since.generation && canvas.record().lines.size() >= lines.since.from;
    // The run's image is kept as it goes, for doing the run again; the canvas
    // starts a new image rather than paint over it.
    if (ours && canvas.record().lines.size() - lines.since.from > RedrawnLines)
        after = canvas.canvas().persistentImage();
    lines.taken = ours;
    if (ours)
        lines.drawn = canvas.takeLinesFrom(lines.since.from, before);
    else
        t.reshow = true;
    linesAfterUndo = canvas.record().lines.size();
}

void RunImages::redo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    if (lines.taken && canvas.generation() == lines.since.generation
        && canvas.record().lines.size() == lines.since.from) {
        // The image the run made is still right while nothing was drawn since.
        canvas.putLinesBack(lines.drawn, linesAfterUndo == lines.since.from ? after : QImage());
    } else {
        t.reshow = true;
    }
    lines.drawn = {};
    lines.taken = false;
    after = QImage();
}

void PictureRestarted::undo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    const bool ours = canvas.generation() == generation;
    redrawnSince = !ours;
    if (backdrop && ours && wiped) {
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
    PictureRecord prior = wiped ? std::move(*wiped) : freshPicture(canvas.canvas().size(), before);
    wiped.reset();
    seam.reset();
    PictureRecord replaced = canvas.restorePicture(std::move(prior), generationBefore);
    if (ours && replaced.lines.empty())
        restartedAs = std::move(replaced);
    t.reshow = t.reshow || !ours;
}

void PictureRestarted::redo(StepTarget &t)
{
    CanvasRestore &canvas = t.canvas();
    if (backdrop && seam && canvas.generation() == generationBefore) {
        // Split where the wiped lines end: they go back into the step.
        PictureRecord joined = canvas.record();
        PictureRecord later = joined.split(*seam, after.sea, after.underlay);
        recolourErasers(later.lines, before.sea, after.sea);
        seam.reset();
        wiped = std::move(joined);
        canvas.restorePicture(std::move(later), generation);
        return;
    }
    // Started afresh as the step started it, whatever the canvas showed
    // meanwhile; what it wipes keeps its own name, so the earlier steps'
    // changes can tell a picture 描画開始 or 描画終了 redrew from their own.
    seam.reset();
    PictureRecord fresh = restartedAs ? std::move(*restartedAs) : freshPicture(canvas.canvas().size(), after);
    restartedAs.reset();
    generationBefore = canvas.generation();
    wiped = canvas.restorePicture(std::move(fresh), generation);
    t.reshow = t.reshow || redrawnSince;
    redrawnSince = false;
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

void Shown::undo(StepTarget &t)
{
    redrawnSince = t.canvas().generation() != generation;
    t.reshow = t.reshow || redrawnSince;
}

void Shown::redo(StepTarget &t) const
{
    t.reshow = t.reshow || redrawnSince;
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
    if (startedOn)
        total += recordBytes(startedOn->record, pictures);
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
