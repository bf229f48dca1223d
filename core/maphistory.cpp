// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "maphistory.h"

#include "mapsession.h"
#include "picturereplay.h"

#include <QUndoCommand>

#include <algorithm>
#include <set>

namespace {

// Up to this many lines the record redraws the image in a few milliseconds,
// so the state keeps the lines only: a step of drawing before the first run
// then costs bytes, not a whole image.
constexpr std::size_t ReplayedLines = 4000;

bool sameOutline(const Outline &a, const Outline &b)
{
    // The coordinates are compared whole, not just up to PointCount, so a difference in a slot
    // past the last point counts as a change too.
    return a.PointCount == b.PointCount && a.PointX == b.PointX && a.PointY == b.PointY;
}

} // namespace

// Only the first lineCount lines are copied, because a later state may have appended its own lines
// to the shared buffer.
PictureRecord MapState::record() const
{
    PictureRecord r{startSize, sea, underlay, {}, resizes};
    if (lines)
        r.lines.assign(lines->begin(), lines->begin() + std::ptrdiff_t(lineCount));
    return r;
}

class MapHistory::Command : public QUndoCommand
{
public:
    Command(MapHistory &history, std::shared_ptr<const MapState> before,
            std::shared_ptr<const MapState> after = nullptr)
        : m_history(history)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override
    {
        if (!m_history.m_muted)
            m_history.apply(m_before);
    }

    // The step itself has already happened when the command is pushed.
    void redo() override
    {
        // QUndoStack::push() calls redo() at once, while a new command's m_after is still null.
        // The first call therefore only sets the flag, and later ones apply the state.
        if (m_pushed && !m_history.m_muted)
            m_history.apply(m_after);
        m_pushed = true;
    }

    MapHistory &m_history;
    std::shared_ptr<const MapState> m_before;
    std::shared_ptr<const MapState> m_after; // null while the command is open
    bool m_pushed = false;
};

MapHistory::MapHistory(MapSession &session)
    : m_session(session)
{
    // Qt accepts a limit only while the stack is empty, so it is set here, before the first push.
    m_stack.setUndoLimit(StepLimit);
}

MapHistory::~MapHistory() = default;

MapHistory::Step::Step(MapHistory &history, Kind kind)
    : m_history(history)
    , m_kind(kind)
{
    // Only the outermost step takes a snapshot; nested ones just raise the depth, so one "before"
    // covers them all.
    if (m_history.m_depth++ == 0)
        m_history.m_before = m_history.capture();
}

MapHistory::Step::~Step()
{
    if (--m_history.m_depth > 0)
        return;
    std::shared_ptr<const MapState> before = std::move(m_history.m_before);
    // Returning here leaves the previous command open, so it goes on taking in what follows.
    if (m_kind == IfChanged && !m_history.differs(*before))
        return;
    // The state at the start of this step is also the end of the previous one. It must be stored
    // before m_open is pointed at the new command.
    m_history.closeOpenCommand(before);
    auto *command = new Command(m_history, before);
    // The stack owns the command from here on and deletes any undone steps above it; m_open only
    // borrows the pointer.
    m_history.m_stack.push(command);
    m_history.m_open = command;
    m_history.trim();
}

std::shared_ptr<const MapState> MapHistory::capture()
{
    const ImageCanvas &canvas = m_session.canvas();
    const QImage &image = canvas.persistentImage();
    const PictureRecord &record = canvas.record();

    auto state = std::make_shared<MapState>();
    state->outline = m_session.outline();
    state->editItemsEnabled = m_session.editItemsEnabled();
    state->persistentDrawing = canvas.persistentDrawing();
    state->lineColour = canvas.lineColour();
    state->penWidth = canvas.penWidth();
    state->startSize = record.startSize;
    state->sea = record.sea;
    state->underlay = record.underlay;
    state->resizes = record.resizes;

    const std::size_t n = record.lines.size();
    state->lineCount = n;
    const MapState *last = m_last.get();
    // Compares both line lists at the same indices; the caller must make sure that each holds at
    // least "to" lines.
    const auto sharesPrefix = [&](std::size_t from, std::size_t to) {
        return std::equal(record.lines.begin() + std::ptrdiff_t(from), record.lines.begin() + std::ptrdiff_t(to),
                          last->lines->begin() + std::ptrdiff_t(from));
    };
    if (last && last->lines && image.cacheKey() == m_lastImageKey && last->lineCount == n) {
        // Nothing was painted since: the record is the one kept last time.
        state->lines = last->lines;
    } else if (last && last->lines && last->lineCount <= n && sharesPrefix(0, last->lineCount)) {
        std::vector<RecordedLine> &buffer = *last->lines;
        if (buffer.size() == last->lineCount) {
            buffer.insert(buffer.end(), record.lines.begin() + std::ptrdiff_t(last->lineCount), record.lines.end());
            state->lines = last->lines;
        } else if (buffer.size() >= n && sharesPrefix(last->lineCount, n)) {
            state->lines = last->lines;
        }
    }
    // The record was reset or went another way than the buffer, so this state needs its own copy.
    if (!state->lines)
        state->lines = std::make_shared<std::vector<RecordedLine>>(record.lines);

    // At 4000 lines without a resize the image stays null and apply() replays the record; at 4001,
    // or after any resize, it is kept.
    if (n > ReplayedLines || !record.resizes.empty())
        state->image = image;
    m_last = state;
    m_lastImageKey = image.cacheKey();
    return state;
}

// The image is checked against m_lastImageKey, not against s, so s has to be the state capture()
// took last. Cache keys spare a comparison of pixels.
bool MapHistory::differs(const MapState &s) const
{
    const ImageCanvas &canvas = m_session.canvas();
    const PictureRecord &record = canvas.record();
    return !sameOutline(s.outline, m_session.outline()) || s.editItemsEnabled != m_session.editItemsEnabled()
        || s.persistentDrawing != canvas.persistentDrawing() || s.lineColour != canvas.lineColour()
        || s.penWidth != canvas.penWidth() || canvas.persistentImage().cacheKey() != m_lastImageKey
        || s.lineCount != record.lines.size() || s.sea != record.sea
        || s.underlay.cacheKey() != record.underlay.cacheKey() || s.underlay.isNull() != record.underlay.isNull();
}

void MapHistory::apply(const std::shared_ptr<const MapState> &state)
{
    m_session.restoreOutline(state->outline, state->editItemsEnabled);
    ImageCanvas &canvas = m_session.canvas();
    canvas.setLineColour(state->lineColour);
    canvas.setPenWidth(state->penWidth);
    PictureRecord record = state->record();
    // The replay has to come before the next line, which moves the record away.
    const QImage image = state->image.isNull() ? replayRecord(record) : state->image;
    canvas.restore(image, std::move(record));
    canvas.setPersistentDrawing(state->persistentDrawing);
    // The restored state becomes the base for the next capture(), which can then share its line
    // buffer.
    m_last = state;
    m_lastImageKey = image.cacheKey();
    // Shown as ending drawing would redraw it, on screen only, so the
    // restored image stays as it was kept.
    if (m_session.drawMode()) {
        canvas.setPersistentDrawing(false);
        canvas.clear();
        m_session.redrawOutline();
        canvas.setPersistentDrawing(state->persistentDrawing);
    }
}

void MapHistory::closeOpenCommand(const std::shared_ptr<const MapState> &after)
{
    if (m_open)
        m_open->m_after = after;
    m_open = nullptr;
}

void MapHistory::undo()
{
    if (!canUndo())
        return;
    if (m_open) {
        // An open command has no "after" yet, so the present state is taken before the undo
        // overwrites it; redo() needs it. Trimming keeps at least one command, so there is still
        // one to undo.
        closeOpenCommand(capture());
        trim();
    }
    m_stack.undo();
}

void MapHistory::redo()
{
    if (canRedo())
        m_stack.redo();
}

std::size_t MapHistory::bytes() const
{
    std::set<qint64> images;
    std::set<const void *> held;
    std::size_t total = 0;
    const auto addImage = [&](const QImage &image) {
        if (!image.isNull() && images.insert(image.cacheKey()).second)
            total += std::size_t(image.sizeInBytes());
    };
    const auto addState = [&](const std::shared_ptr<const MapState> &s) {
        // One command's "after" is often the next one's "before": three such commands hold six
        // pointers to four states, and each state is counted once.
        if (!s || !held.insert(s.get()).second)
            return;
        total += sizeof(MapState) + s->resizes.capacity() * sizeof(PictureRecord::Resize);
        addImage(s->image);
        addImage(s->underlay);
        if (s->lines && held.insert(s->lines.get()).second)
            total += s->lines->capacity() * sizeof(RecordedLine);
    };
    for (int i = 0; i < m_stack.count(); ++i) {
        const auto *c = static_cast<const Command *>(m_stack.command(i));
        addState(c->m_before);
        addState(c->m_after);
    }
    // The last state may belong to no command, as after a step that changed nothing, yet it still
    // holds memory.
    addState(m_last);
    return total;
}

// QUndoStack only drops steps by count; for bytes the stack is built again
// without its oldest steps, the commands muted meanwhile.
void MapHistory::trim()
{
    // The newest step stays even if it alone exceeds ByteLimit.
    if (m_stack.count() < 2 || bytes() <= ByteLimit)
        return;
    struct Entry
    {
        std::shared_ptr<const MapState> before, after;
        bool open;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < m_stack.count(); ++i) {
        const auto *c = static_cast<const Command *>(m_stack.command(i));
        entries.push_back({c->m_before, c->m_after, c == m_open});
    }
    // Steps are recorded and closed only at the top of the stack, so every
    // kept step is done and the oldest one can go.
    m_muted = true;
    // Clearing deletes the commands, so their states were copied out first and m_open must not
    // keep its old pointer.
    m_stack.clear();
    m_open = nullptr;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        auto *command = new Command(*this, entries[i].before, entries[i].after);
        m_stack.push(command);
        if (entries[i].open)
            m_open = command;
    }
    m_muted = false;
    // Each pass drops one step, so this repeats until the rest fits or a single step is left.
    trim();
}
