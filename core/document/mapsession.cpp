// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapsession.h"

#include "canvasexport.h"
#include "maplimits.h"
#include "outlinefile.h"
#include "rounding.h"

#include <algorithm>
#include <utility>

namespace {

bool sameOutline(const Outline &a, const Outline &b)
{
    return a.PointCount == b.PointCount && a.PointX == b.PointX && a.PointY == b.PointY;
}

} // namespace

// The session's parts as the history sets them back.
class MapSession::Target final : public StepTarget
{
public:
    explicit Target(MapSession &session)
        : m_session(session)
        , m_canvas(session.m_canvas)
    {
    }
    void putOutline(const Outline &outline, bool editItems) override { m_session.restoreOutline(outline, editItems); }
    void putRunState(const RunState &run) override { m_session.putRunState(run); }
    const RunState &runState() const override { return m_session.m_run; }
    CanvasRestore &canvas() override { return m_canvas; }
    std::uint64_t windowResizes() const override { return m_session.m_windowResizes; }
    QSize windowSize() const override { return m_session.m_windowSize; }

private:
    MapSession &m_session;
    CanvasRestore m_canvas;
};

// One user step, from its command's start to its end: what it changes is
// handed to the listener when it ends. Commands that call one another make
// one step, the outermost. A snapshot is taken when the step starts; its
// changes are the differences at its end.
class MapSession::Step
{
public:
    enum Kind {
        Ordinary,
        // A run: always a step. It ends at the run's first tick (or an undo
        // or redo), so that a clear or a step before that tick is part of it.
        Run,
        // A sea colour or an underlay: what the picture is drawn on.
        Backdrop,
    };

    // A step that `extends` goes on with the latest one.
    explicit Step(MapSession &session, Kind kind = Ordinary, bool extends = false)
        : m_session(session)
        , m_kind(kind)
        , m_extends(extends)
    {
        if (kind == Backdrop)
            ++session.m_loading;
        if (!session.m_listener)
            return;
        // Commands within a step, and steps made while a run waits for its
        // first tick, are part of the step under way: until that tick
        // persistent drawing is on, and what they and the redraws meanwhile
        // leave in the picture is what the run draws on.
        if (session.m_step) {
            m_size = session.m_canvas.size();
            return;
        }
        session.m_step = this;
        CanvasRestore canvas(session.m_canvas);
        // What the redraws since the last step wiped first is the gap's, not the step's.
        std::optional<PictureRecord> wiped = canvas.takeWiped();
        if (wiped && !session.m_gap.picture)
            session.m_gap.picture = std::move(wiped);
        canvas.keepWiped(false);
        session.m_undone = nullptr;
        const ImageCanvas &view = session.m_canvas;
        m_outline = session.m_outline;
        m_items = session.m_editItemsEnabled;
        m_lineColour = view.lineColour();
        m_penWidth = view.penWidth();
        m_persistent = view.persistentDrawing();
        m_size = view.size();
        m_start = {view.seaColour(), view.underlay()};
        m_generation = canvas.generation();
        m_lines = canvas.record().lines.size();
        m_screen = view.screenLines();
        m_run = session.m_run;
        // Over many lines, a run's taking back would redraw them all.
        if (kind == Run && m_lines > RedrawnLines)
            m_image = view.persistentImage();
        if (kind == Run)
            session.m_runStartImage = m_image;
        canvas.keepWiped(true);
    }

    ~Step()
    {
        if (m_kind == Backdrop)
            --m_session.m_loading;
        if (m_session.m_step != this) {
            // A load within the step: its size change, not the window's.
            Step *outer = m_session.m_step;
            const QSize size = m_session.m_canvas.size();
            if (outer && m_kind == Backdrop && m_size != size) {
                if (!outer->m_backdropSize)
                    outer->m_backdropSize = {m_size, size};
                outer->m_backdropSize->second = size;
                outer->m_backdropResizes = m_session.m_windowResizes;
            }
            return;
        }
        m_session.m_step = nullptr;
        std::unique_ptr<MapStep> step = changes();
        if (m_session.m_listener && step) {
            step->redrawn.start = std::move(m_session.m_gap);
            m_session.startGap();
        } else if (m_session.m_listener) {
            // Nothing changed: the redraws before go on to the next step.
            CanvasRestore(m_session.m_canvas).keepWiped(true);
        }
        if (step && m_kind != Run)
            m_session.m_runUndisturbed = false;
        if (step && m_session.m_listener && m_extends)
            m_session.m_listener->stepExtended(std::move(step));
        else if (step && m_session.m_listener)
            m_session.m_listener->stepTaken(std::move(step));
    }

    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

private:
    std::unique_ptr<MapStep> changes()
    {
        using namespace Change;
        CanvasRestore canvas(m_session.m_canvas);
        const ImageCanvas &view = m_session.m_canvas;
        std::optional<PictureRecord> wiped = canvas.takeWiped();
        canvas.keepWiped(false);
        // Lines the step drew before its first restart went with it: taken
        // back, the picture is the one the step began on.
        if (wiped && wiped->lines.size() > m_lines)
            wiped->takeTail(m_lines);
        const LinesSince now{canvas.generation(), canvas.record().lines.size()};

        auto step = std::make_unique<MapStep>();
        auto &c = step->changes;
        if (!sameOutline(m_outline, m_session.m_outline) || m_items != m_session.m_editItemsEnabled)
            c.push_back(OutlineSet{m_outline, m_session.m_outline, m_items, m_session.m_editItemsEnabled});
        // The run's later lines take a colour or width back only on the
        // picture the step began on.
        const std::optional<LinesSince> later = wiped ? std::nullopt : std::optional<LinesSince>(now);
        if (m_lineColour != view.lineColour())
            c.push_back(LineColour{m_lineColour, view.lineColour(), later});
        if (m_penWidth != view.penWidth())
            c.push_back(PenWidth{m_penWidth, view.penWidth(), later});
        // A run's ticks switch it; what they left is taken when the run is taken back.
        if (m_kind == Run || m_persistent != view.persistentDrawing())
            c.push_back(PersistentDrawing{m_persistent, view.persistentDrawing(), m_kind == Run});
        const bool restarted = wiped.has_value();
        if (restarted) {
            PictureRestarted restart;
            restart.generationBefore = m_generation;
            restart.generation = now.generation;
            restart.before = m_start;
            restart.after = {view.seaColour(), view.underlay()};
            restart.backdrop = m_kind == Backdrop;
            restart.wiped = std::move(wiped);
            c.push_back(std::move(restart));
        }
        // After the restart: taken back, the size goes first, so the later
        // lines are joined under the wiped ones as the smaller canvas left
        // them; done again, the picture is split first and the size given
        // to the later part alone.
        // Only a load gives the canvas a size; the window's resizes while a
        // run's step is open are no part of it.
        if (m_kind == Backdrop && m_size != view.size())
            c.push_back(CanvasSize{m_size, view.size(), m_session.m_windowResizes, true, false});
        else if (m_backdropSize)
            c.push_back(CanvasSize{m_backdropSize->first, m_backdropSize->second, m_backdropResizes, true, false});
        const LinesSince since{now.generation, restarted ? 0 : m_lines};
        if (m_kind == Run)
            c.push_back(RunImages{LinesAppended{since, {}}, restarted ? QImage() : std::move(m_image), QImage()});
        else if (now.from != since.from)
            c.push_back(LinesAppended{since, {}});
        if (!(m_screen == view.screenLines()))
            c.push_back(ScreenLines{std::move(m_screen), view.screenLines()});
        if (m_kind == Run)
            c.push_back(Change::Run{m_run, m_session.m_run});
        if (c.empty())
            return nullptr;
        return step;
    }

    MapSession &m_session;
    Kind m_kind;
    bool m_extends = false;
    std::optional<std::pair<QSize, QSize>> m_backdropSize; // what the loads within the step made of the size
    std::uint64_t m_backdropResizes = 0;                   // the window's count when the last of them ended
    Outline m_outline;
    bool m_items = false;
    QRgb m_lineColour = 0;
    int m_penWidth = 1;
    bool m_persistent = true;
    QSize m_size;
    Change::PictureStart m_start;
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

MapSession::~MapSession()
{
    m_listener = nullptr;
    m_openRun.reset();
}

void MapSession::endStep()
{
    if (m_openRun)
        m_openRun.reset();
}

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
    noteRedraw();
    m_canvas.clear();
    redrawOutline();
}

void MapSession::endDrawing()
{
    noteRedraw();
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
    noteRedraw();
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
    // The whole run is one step, open until its first tick; the later ticks'
    // lines are the run's too, whatever steps come between. A run started
    // before another's first tick takes its place within the same step.
    if (!m_openRun)
        m_openRun = std::make_unique<Step>(*this, Step::Run);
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
    setRunState(m_run.timerRunning, m_run.buttonShown, m_run.button);
}

void MapSession::tick()
{
    const int g = m_run.genPos;
    if (g == 1) {
        m_runFirstLine = m_canvas.record().lines.size();
        m_runUndisturbed = true;
    }
    // No segment starts at g: the outline had fewer than two points or was
    // shortened during the run. The run ends here as after its last segment,
    // and nothing beyond the outline is read.
    if (g < 1 || g + 1 > m_outline.PointCount) {
        // As every run ends: later clears keep what the runs drew.
        m_canvas.setPersistentDrawing(false);
        setRunState(false, false, m_run.button);
        endStep();
        return;
    }
    m_run.genPos = static_cast<std::int16_t>(g + 1);
    m_run.segment.SegX1 = m_outline.PointX[g];
    m_run.segment.SegY1 = m_outline.PointY[g];
    m_run.segment.SegX2 = m_outline.PointX[g + 1];
    m_run.segment.SegY2 = m_outline.PointY[g + 1];
    SubdivideSegment(m_run.segment, m_canvas, m_subdivision);
    if (m_run.genPos == m_outline.PointCount) {
        setRunState(false, false, m_run.button);
        forgetRepeatedRun();
    }
    endStep();
}

// Runs over runs of one outline cost nothing more: a run that drew again
// exactly what the run before it drew leaves the record only its own
// lines, and the picture as it was. Not where the outline ends on a
// segment of no length from its first point: the two copies' coasts would
// join into one that closes.
void MapSession::forgetRepeatedRun()
{
    const int n = m_outline.PointCount;
    const auto at = [this](int i) { return std::pair(m_outline.PointX[i], m_outline.PointY[i]); };
    const QImage start = std::exchange(m_runStartImage, QImage());
    if (!m_runUndisturbed || (at(n) == at(1) && at(n - 1) == at(1)))
        return;
    CanvasRestore canvas(m_canvas);
    const std::size_t forgotten = canvas.forgetRepeatedLines(m_runFirstLine);
    m_runFirstLine -= forgotten;
    // The picture is then the one the run started on, which the run's step
    // keeps: the canvas shares it instead of a copy of its own, so runs
    // over runs keep one picture between them.
    if (forgotten > 0 && !start.isNull())
        canvas.sharePersistentImage(start);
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
    const QSize before = m_canvas.size();
    m_canvas.resize(size);
    // What the window does while a load gives the canvas its size is the load's.
    if (m_canvas.size() != before && m_loading == 0) {
        ++m_windowResizes;
        m_windowSize = m_canvas.size();
    }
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
    if (listener != m_listener)
        endStep();
    m_listener = listener;
    if (m_listener)
        startGap();
    else
        CanvasRestore(m_canvas).keepWiped(false);
}

// The redraws since the last step, undo or redo begin here: the picture's
// first restart from now on keeps what it wiped.
void MapSession::startGap()
{
    CanvasRestore canvas(m_canvas);
    m_gap = {};
    m_gap.generation = canvas.generation();
    m_gap.screen = m_canvas.screenLines();
    canvas.keepWiped(false);
    canvas.keepWiped(true);
}

void MapSession::noteRedraw()
{
    if (!m_step)
        m_gap.redrawn = true;
}

// Takes back the redraws since the last step, undo or redo, so the canvas
// is as the history left it; returns what they showed.
ShownPicture MapSession::takeBackGap()
{
    CanvasRestore canvas(m_canvas);
    ShownPicture start = std::move(m_gap);
    m_gap = {};
    std::optional<PictureRecord> wiped = canvas.takeWiped();
    if (!start.picture)
        start.picture = std::move(wiped);
    canvas.keepWiped(false);
    ShownPicture shown{std::nullopt, canvas.generation(), m_canvas.screenLines(), start.redrawn};
    if (start.picture) {
        shown.picture = canvas.record();
        canvas.restorePicture(std::move(*start.picture), start.generation);
    }
    canvas.setScreenLines(std::move(start.screen));
    return shown;
}

// A run stays as it is, running or paused, for the undo and redo of any
// step but its own.
void MapSession::takeBack(MapStep &step)
{
    endStep();
    m_runUndisturbed = false;
    m_runStartImage = QImage();
    Redrawn &redrawn = step.redrawn;
    redrawn.shownAfter = takeBackGap();
    Target target(*this);
    step.undo(target);
    // The canvas is as the step found it, after the redraws before it:
    // those are taken back next, before the step before.
    CanvasRestore canvas(m_canvas);
    redrawn.begunOn = {std::nullopt, canvas.generation(), m_canvas.screenLines(), false};
    if (redrawn.start.picture)
        redrawn.begunOn.picture = canvas.record();
    m_gap = redrawn.start;
    // Kept either way: a redo right after this finds the step's picture
    // still on the canvas unless a redraw started another since.
    canvas.keepWiped(false);
    canvas.keepWiped(true);
    m_undone = &step;
    showAfterStep(redrawn.shownAfter.redrawn);
}

void MapSession::giveBack(MapStep &step, bool latest)
{
    endStep();
    m_runUndisturbed = false;
    m_runStartImage = QImage();
    CanvasRestore canvas(m_canvas);
    Redrawn &redrawn = step.redrawn;
    ShownPicture begunOn = std::exchange(redrawn.begunOn, {});
    std::optional<PictureRecord> wiped = canvas.takeWiped();
    if (std::exchange(m_undone, nullptr) == &step && !wiped) {
        // Right after its undo, on the picture it began on.
        m_gap = {};
        canvas.keepWiped(false);
    } else {
        if (!m_gap.picture)
            m_gap.picture = std::move(wiped);
        takeBackGap();
        if (begunOn.picture)
            canvas.restorePicture(std::move(*begunOn.picture), begunOn.generation);
    }
    canvas.setScreenLines(std::move(begunOn.screen));
    Target target(*this);
    step.redo(target);
    ShownPicture shown = std::exchange(redrawn.shownAfter, {});
    // The latest step, a run given back before its first tick, goes on
    // until that tick, as when the run was started: what it shows then is
    // part of it.
    if (latest && step.isRun() && m_run.inProgress() && m_run.genPos == 1) {
        startGap();
        m_openRun = std::make_unique<Step>(*this, Step::Run, true);
        showAfterStep(false);
        return;
    }
    // As the undo found it: the redraws after the step, done again.
    startGap();
    m_gap.redrawn = shown.redrawn;
    if (shown.picture) {
        canvas.keepWiped(false);
        m_gap.picture = canvas.record();
        canvas.restorePicture(std::move(*shown.picture), shown.generation);
    }
    canvas.setScreenLines(std::move(shown.screen));
    showAfterStep(false);
}

// While drawing, the screen shows what a mouse move at the pointer's last
// position shows (once the pointer has been over the canvas); otherwise,
// where redraws outside any step showed the outline, the outline as it is.
void MapSession::showAfterStep(bool redrawn)
{
    if (m_drawMode && m_pointer) {
        showAtPointer();
    } else if (redrawn) {
        noteRedraw();
        m_canvas.clear();
        redrawOutline();
    }
}
