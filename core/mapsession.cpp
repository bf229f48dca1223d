// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapsession.h"

#include "mapexport.h"
#include "maplimits.h"
#include "outlinefile.h"
#include "rounding.h"

#include <algorithm>

namespace {

bool sameOutline(const Outline &a, const Outline &b)
{
    return a.PointCount == b.PointCount && a.PointX == b.PointX && a.PointY == b.PointY;
}

bool samePicture(const QImage &a, const QImage &b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a.cacheKey() == b.cacheKey());
}

// Up to about this many lines, the record redraws the picture within a
// few milliseconds.
constexpr std::size_t RedrawnLines = 20000;

template <typename T>
void keepChange(std::optional<std::pair<T, T>> &change, T before, T after)
{
    if (!(before == after))
        change.emplace(std::move(before), std::move(after));
}

} // namespace

// One user step, from its command's start to its end: what it changes is
// handed to the listener when it ends. Commands that call one another make
// one step, the outermost.
class MapSession::Step
{
public:
    enum Kind {
        Ordinary,
        // A run: always a step, even before its ticks have drawn anything.
        Run,
        // A sea colour or an underlay: what the picture is drawn on.
        Backdrop,
    };

    explicit Step(MapSession &session, Kind kind = Ordinary)
        : m_session(session)
        , m_kind(kind)
    {
        if (!session.m_listener || session.m_step)
            return;
        session.m_step = this;
        const ImageCanvas &canvas = session.m_canvas;
        m_outline = session.m_outline;
        m_items = session.m_editItemsEnabled;
        m_lineColour = canvas.lineColour();
        m_penWidth = canvas.penWidth();
        m_persistent = canvas.persistentDrawing();
        m_start = {canvas.seaColour(), canvas.underlay()};
        m_generation = canvas.pictureGeneration();
        m_lines = canvas.record().lines.size();
        m_screen = canvas.screenLines();
        m_run = session.m_run;
        // Over many lines, a run's taking back would redraw them all.
        if (kind == Run && m_lines > RedrawnLines)
            m_image = canvas.persistentImage();
        session.m_canvas.keepWiped(true);
    }

    ~Step()
    {
        if (m_session.m_step != this)
            return;
        m_session.m_step = nullptr;
        std::unique_ptr<MapStep> step = changes();
        if (step && m_session.m_listener)
            m_session.m_listener->stepTaken(std::move(step));
    }

    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

private:
    std::unique_ptr<MapStep> changes()
    {
        ImageCanvas &canvas = m_session.m_canvas;
        std::optional<PictureRecord> wiped = canvas.takeWiped();
        canvas.keepWiped(false);

        auto step = std::make_unique<MapStep>();
        bool changed = m_kind == Run;
        if (!sameOutline(m_outline, m_session.m_outline) || m_items != m_session.m_editItemsEnabled) {
            step->outline =
                MapStep::OutlineChange{m_outline, m_session.m_outline, m_items, m_session.m_editItemsEnabled};
            changed = true;
        }
        keepChange(step->lineColour, m_lineColour, canvas.lineColour());
        keepChange(step->penWidth, m_penWidth, canvas.penWidth());
        keepChange(step->persistentDrawing, m_persistent, canvas.persistentDrawing());
        // A run's ticks switch it; what they left is taken when the run is taken back.
        if (m_kind == Run)
            step->persistentDrawing.emplace(m_persistent, canvas.persistentDrawing());
        keepChange(step->screen, std::move(m_screen), canvas.screenLines());
        changed = changed || step->lineColour || step->penWidth || step->persistentDrawing || step->screen;

        const std::size_t lines = canvas.record().lines.size();
        const bool restarted = wiped.has_value();
        if (restarted || m_kind == Run || lines != m_lines || canvas.pictureGeneration() != m_generation) {
            MapStep::PictureChange picture;
            picture.generationBefore = m_generation;
            picture.generation = canvas.pictureGeneration();
            picture.restarted = restarted;
            picture.from = restarted ? 0 : m_lines;
            picture.keepsLaterLines = m_kind == Backdrop;
            picture.isRun = m_kind == Run;
            picture.before = m_start;
            picture.after = {canvas.seaColour(), canvas.underlay()};
            picture.wiped = std::move(wiped);
            if (!restarted)
                picture.imageBefore = std::move(m_image);
            step->picture = std::move(picture);
            changed = true;
        }
        if (m_kind == Run)
            step->run = MapStep::RunChange{m_run, m_session.m_run};
        return changed ? std::move(step) : nullptr;
    }

    MapSession &m_session;
    Kind m_kind;
    Outline m_outline;
    bool m_items = false;
    QRgb m_lineColour = 0;
    int m_penWidth = 1;
    bool m_persistent = true;
    MapStep::PictureStart m_start;
    std::uint64_t m_generation = 0;
    std::size_t m_lines = 0;
    std::vector<RecordedLine> m_screen;
    RunState m_run;
    QImage m_image;
};

MapSession::MapSession(QObject *parent)
    : QObject(parent)
{
}

MapSession::~MapSession() = default;

// The two edit items are always switched together; the window switches
// "最初と最後をつなげる" first, then "一つキャンセル".
void MapSession::setEditItems(bool enabled)
{
    m_editItemsEnabled = enabled;
    emit editItemsChanged(enabled);
}

void MapSession::setRunState(bool timerRunning, bool buttonShown, RunButton button)
{
    m_run.timerRunning = timerRunning;
    m_run.buttonShown = buttonShown;
    m_run.button = button;
    emit runStateChanged();
}

void MapSession::putRunState(const RunState &state)
{
    m_run = state;
    emit runStateChanged();
}

void MapSession::redrawOutline()
{
    RedrawOutline(m_outline, m_canvas);
}

void MapSession::newOutline()
{
    const Step step(*this);
    m_outline.PointCount = 0;
    m_canvas.clear();
    setEditItems(false);
}

void MapSession::startDrawing()
{
    if (m_outline.PointCount < 2)
        setEditItems(false);
    m_drawMode = true;
    m_canvas.clear();
    redrawOutline();
}

void MapSession::endDrawing()
{
    m_canvas.clear();
    redrawOutline();
    m_drawMode = false;
}

void MapSession::mouseMove(double x, double y)
{
    m_pointer = QPointF(x, y);
    if (m_drawMode)
        showAtPointer();
}

// The rubber band: the outline, and a line from its last point to the pointer.
void MapSession::showAtPointer()
{
    m_canvas.clear();
    const int n = m_outline.PointCount;
    if (n == 0)
        return;
    redrawOutline();
    if (m_pointer)
        m_canvas.drawLine(m_outline.PointX[n], m_outline.PointY[n], m_pointer->x(), m_pointer->y());
}

MapSession::PointAdded MapSession::mouseUp(int button, double x, double y)
{
    const Step step(*this);
    m_pointer = QPointF(x, y);
    if (!m_drawMode || button != 1)
        return PointAdded::Ignored;
    if (m_outline.isFull())
        return PointAdded::OutlineFull; // 200 points at most: nothing is added
    const int n = ++m_outline.PointCount;
    m_outline.PointX[n] = Rounding::toInt16Clamped(x);
    m_outline.PointY[n] = Rounding::toInt16Clamped(y);
    if (n == 1)
        return PointAdded::Added;
    m_canvas.drawLine(m_outline.PointX[n - 1], m_outline.PointY[n - 1], m_outline.PointX[n], m_outline.PointY[n]);
    setEditItems(true);
    return PointAdded::Added;
}

void MapSession::cancelOne()
{
    const Step step(*this);
    if (m_outline.PointCount >= 2) {
        --m_outline.PointCount;
        redrawOutline();
    }
    if (m_outline.PointCount < 2)
        setEditItems(false);
}

void MapSession::connectFirstAndLast()
{
    const Step step(*this);
    const int n = m_outline.PointCount;
    if (n == 0)
        return; // nothing to connect; no slot is touched
    m_outline.PointX[n] = m_outline.PointX[1];
    m_outline.PointY[n] = m_outline.PointY[1];
    redrawOutline();
}

void MapSession::startRun()
{
    // The whole run is one step: its ticks go into it until the next step.
    const Step step(*this, m_outline.PointCount >= 2 ? Step::Run : Step::Ordinary);
    m_canvas.clear();
    m_run.buttonShown = true;
    m_run.genPos = 1;
    // An earlier run left persistent drawing off, so the clear above kept its
    // coastline; the timer starts between off and on, and the run leaves
    // persistent drawing on until its first tick, as on a fresh canvas.
    m_canvas.setPersistentDrawing(false);
    m_run.timerRunning = true;
    m_canvas.setPersistentDrawing(true);
    if (m_outline.PointCount > 1)
        m_canvas.reserveLines(std::size_t(m_outline.PointCount - 1)
                              * MapLimits::linesPerSegment(m_subdivision.subdivisions));
    m_bumpVariation.reset();
    if (m_subdivision.seed)
        m_bumpVariation.emplace(*m_subdivision.seed);
    setRunState(m_run.timerRunning, m_run.buttonShown, m_run.button);
}

void MapSession::tick()
{
    const int g = m_run.genPos;
    // No segment starts at g: the outline had fewer than two points or was
    // shortened during the run. The run ends here as after its last segment,
    // and nothing beyond the outline is read.
    if (g < 1 || g + 1 > m_outline.PointCount) {
        setRunState(false, false, m_run.button);
        return;
    }
    m_run.genPos = static_cast<std::int16_t>(g + 1);
    m_run.segment.SegX1 = m_outline.PointX[g];
    m_run.segment.SegY1 = m_outline.PointY[g];
    m_run.segment.SegX2 = m_outline.PointX[g + 1];
    m_run.segment.SegY2 = m_outline.PointY[g + 1];
    SubdivideSegment(m_run.segment, m_canvas, m_subdivision, m_bumpVariation ? &*m_bumpVariation : nullptr);
    if (m_run.genPos == m_outline.PointCount)
        setRunState(false, false, m_run.button);
}

void MapSession::abortOrResume()
{
    if (m_run.button == RunButton::Abort)
        setRunState(false, m_run.buttonShown, RunButton::Resume);
    else
        setRunState(true, m_run.buttonShown, RunButton::Abort);
}

void MapSession::stopTimer()
{
    if (m_run.timerRunning)
        setRunState(false, m_run.buttonShown, m_run.button);
}

void MapSession::setSeaColour(QRgb colour)
{
    const Step step(*this, Step::Backdrop);
    m_canvas.setSeaColour(colour);
}

void MapSession::setLineColour(QRgb colour)
{
    const Step step(*this);
    m_canvas.setLineColour(colour);
}

void MapSession::setPenWidth(int pixels)
{
    const Step step(*this);
    m_canvas.setPenWidth(std::clamp(pixels, MapLimits::SmallestPenWidth, MapLimits::LargestPenWidth));
}

void MapSession::resizeCanvas(QSize size)
{
    m_windowSize = size;
    m_canvas.resize(size);
}

FileResult MapSession::saveOutline(const QString &fileName) const
{
    return writeOutlineFile(fileName, m_outline);
}

FileResult MapSession::openOutline(const QString &fileName)
{
    const Step step(*this);
    if (!fileName.isEmpty()) {
        // The outline is replaced only by a whole good file.
        FileError error = FileError::None;
        const std::optional<Outline> read = readOutlineFile(fileName, &error);
        if (!read)
            return {error};
        m_outline = *read;

        // Units: the client area measures the largest X across and the
        // largest Y down. The canvas keeps its pixels and its place. A
        // measure of 0 is no unit: the earlier units stay.
        std::int16_t largestX = 0, largestY = 0;
        for (int i = 1; i <= m_outline.PointCount; ++i) {
            largestX = std::max(largestX, m_outline.PointX[i]);
            largestY = std::max(largestY, m_outline.PointY[i]);
        }
        if (largestX > 0 && largestY > 0)
            m_clientUnits = QSizeF(largestX, largestY);
    }
    if (m_outline.PointCount < 2)
        setEditItems(false);
    return {};
}

void MapSession::loadAtStartup(const QString &fileName)
{
    // Not a step: the history begins after it.
    const std::optional<Outline> read = readOutlineFile(fileName);
    if (!read)
        return; // silent: the program starts with an empty outline
    m_outline = *read;
    endDrawing();
}

bool MapSession::setUnderlay(const QImage &picture)
{
    const Step step(*this, Step::Backdrop);
    if (picture.isNull())
        return false;
    m_canvas.setUnderlay(picture);
    return true;
}

void MapSession::clearUnderlay()
{
    const Step step(*this, Step::Backdrop);
    // Without an underlay there is nothing to clear, and the lines stay.
    if (!m_canvas.underlay().isNull())
        m_canvas.setUnderlay(QImage());
}

FileResult MapSession::exportPicture(const QString &fileName) const
{
    // The name's extension picks PNG, SVG or PDF; anything else is the BMP it always was.
    return writeMapPicture(fileName, m_canvas, pictureFormatForName(fileName), ExportOptions{});
}

void MapSession::restoreOutline(const Outline &outline, bool editItemsEnabled)
{
    m_outline = outline;
    setEditItems(editItemsEnabled);
}

void MapSession::setStepListener(MapStepListener *listener)
{
    m_listener = listener;
}

void MapSession::takeBack(MapStep &step)
{
    const RunState now = m_run;
    step.stoppedRun.reset();
    if (now.inProgress()) {
        // The caption stays as it is, as at the end of a run.
        setRunState(false, false, now.button);
        if (!step.run)
            step.stoppedRun = now;
    }
    if (step.outline)
        restoreOutline(step.outline->before, step.outline->itemsBefore);
    if (step.lineColour)
        m_canvas.setLineColour(step.lineColour->first);
    if (step.penWidth)
        m_canvas.setPenWidth(step.penWidth->first);
    if (step.persistentDrawing) {
        if (step.run)
            step.persistentDrawing->second = m_canvas.persistentDrawing();
        m_canvas.setPersistentDrawing(step.persistentDrawing->first);
    }
    bool reshow = false;
    if (step.picture) {
        const QSize size = m_canvas.size();
        reshow = !takeBackPicture(*step.picture);
        // A load taken back while the canvas has the picture's size gives
        // it the window's size again.
        const QImage &loaded = step.picture->after.underlay;
        if (!loaded.isNull() && !samePicture(loaded, step.picture->before.underlay) && size == loaded.size()
            && m_windowSize.isValid())
            m_canvas.resize(m_windowSize);
    }
    if (step.screen) {
        if (m_canvas.screenLines() == step.screen->second)
            m_canvas.setScreenLines(step.screen->first);
        else
            reshow = true;
    }
    if (step.run) {
        step.run->after = now;
        RunState before = step.run->before;
        before.timerRunning = before.timerRunning && before.buttonShown;
        before.button = now.button;
        putRunState(before);
    }
    if (m_drawMode)
        showAtPointer();
    else if (reshow)
        endDrawing();
}

void MapSession::giveBack(MapStep &step)
{
    if (step.outline)
        restoreOutline(step.outline->after, step.outline->itemsAfter);
    if (step.lineColour)
        m_canvas.setLineColour(step.lineColour->second);
    if (step.penWidth)
        m_canvas.setPenWidth(step.penWidth->second);
    if (step.persistentDrawing)
        m_canvas.setPersistentDrawing(step.persistentDrawing->second);
    bool reshow = false;
    if (step.picture) {
        reshow = !giveBackPicture(*step.picture);
        // Loading gives the canvas the picture's size, and so does doing it again.
        const QImage &loaded = step.picture->after.underlay;
        if (!loaded.isNull() && !samePicture(loaded, step.picture->before.underlay))
            m_canvas.resize(loaded.size());
    }
    if (step.screen) {
        if (m_canvas.screenLines() == step.screen->first)
            m_canvas.setScreenLines(step.screen->second);
        else
            reshow = true;
    }
    if (step.run)
        putRunState(step.run->after);
    else if (step.stoppedRun)
        putRunState(*step.stoppedRun);
    if (m_drawMode)
        showAtPointer();
    else if (reshow)
        endDrawing();
}

namespace {

PictureRecord freshPicture(QSize size, const MapStep::PictureStart &start)
{
    return PictureRecord{size, start.sea, start.underlay, {}, {}};
}

} // namespace

// The picture is the step's only while its generation is the canvas's: a
// clear made with persistent drawing on (the rubber band before a run) has
// started it afresh since, and what the step drew is gone already. A picture
// put back keeps its generation, so the steps before it find theirs.
bool MapSession::takeBackPicture(MapStep::PictureChange &p)
{
    const bool ours = m_canvas.pictureGeneration() == p.generation;
    // A run's image is kept as it goes, for doing the run again; the canvas
    // starts a new image rather than paint over it.
    const bool keepsImage = ours && p.isRun && !p.keepsLaterLines
        && m_canvas.record().lines.size() - std::min(p.from, m_canvas.record().lines.size()) > RedrawnLines;
    const QImage after = keepsImage ? m_canvas.persistentImage() : QImage();
    if (!p.restarted) {
        if (ours)
            p.drawn = m_canvas.takeLinesFrom(p.from, p.imageBefore);
    } else if (p.keepsLaterLines && ours && p.wiped) {
        // The wiped lines come back under those drawn since, as they lay.
        PictureRecord joined = std::move(*p.wiped);
        p.wiped.reset();
        const PictureRecord &later = m_canvas.record();
        p.wipedLines = joined.lines.size();
        p.wipedResizes = joined.resizes.size();
        p.afterStartSize = later.startSize;
        p.joinedByResize = joined.finalSize() != later.startSize;
        if (p.joinedByResize)
            joined.resizes.push_back({p.wipedLines, later.startSize});
        joined.lines.insert(joined.lines.end(), later.lines.begin(), later.lines.end());
        for (const PictureRecord::Resize &r : later.resizes)
            joined.resizes.push_back({r.beforeLine + p.wipedLines, r.size});
        m_canvas.restorePicture(std::move(joined), p.generationBefore);
    } else {
        PictureRecord before = p.wiped ? std::move(*p.wiped) : freshPicture(m_canvas.size(), p.before);
        p.wiped.reset();
        PictureRecord replaced = m_canvas.restorePicture(std::move(before), p.generationBefore);
        if (ours && !p.keepsLaterLines)
            p.drawn = std::move(replaced.lines);
    }
    p.imageAfter = after;
    p.linesAfterUndo = m_canvas.record().lines.size();
    return ours;
}

bool MapSession::giveBackPicture(MapStep::PictureChange &p)
{
    const bool ours = m_canvas.pictureGeneration() == p.generationBefore;
    // The image the run made is still right while nothing was drawn since.
    const bool unchanged = ours && m_canvas.record().lines.size() == p.linesAfterUndo;
    const QImage after = unchanged ? p.imageAfter : QImage();
    if (!p.restarted) {
        if (ours)
            m_canvas.putLinesBack(p.drawn, after);
    } else if (p.keepsLaterLines && ours && !p.wiped) {
        // Split where the wiped lines end: they go back into the step.
        const PictureRecord &joined = m_canvas.record();
        const auto k = std::ptrdiff_t(std::min(p.wipedLines, joined.lines.size()));
        const auto u = std::ptrdiff_t(std::min(p.wipedResizes, joined.resizes.size()));
        PictureRecord wiped{joined.startSize,
                            joined.sea,
                            joined.underlay,
                            {joined.lines.begin(), joined.lines.begin() + k},
                            {joined.resizes.begin(), joined.resizes.begin() + u}};
        PictureRecord later = freshPicture(p.afterStartSize, p.after);
        later.lines.assign(joined.lines.begin() + k, joined.lines.end());
        const auto laterResizes =
            std::min(joined.resizes.size(), std::size_t(u) + std::size_t(p.joinedByResize ? 1 : 0));
        for (auto r = joined.resizes.begin() + std::ptrdiff_t(laterResizes); r != joined.resizes.end(); ++r)
            later.resizes.push_back({r->beforeLine - std::min(r->beforeLine, std::size_t(k)), r->size});
        p.wiped = std::move(wiped);
        m_canvas.restorePicture(std::move(later), p.generation);
    } else {
        // The step's own lines come back on a fresh picture, whatever the
        // canvas showed meanwhile.
        p.wiped = m_canvas.restorePicture(freshPicture(m_canvas.size(), p.after), p.generation);
        if (!p.keepsLaterLines)
            m_canvas.putLinesBack(p.drawn, after);
    }
    p.drawn = {};
    p.imageAfter = QImage();
    return ours;
}
