// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "outline.h"
#include "picturerecord.h"

#include <QImage>
#include <QUndoStack>

#include <cstddef>
#include <memory>
#include <vector>

class MapSession;

// What one step of the history changes and puts back: the outline with the
// edit items, the colours, the pen width, the persistent drawing switch and
// the persistent image with its record (sea colour and underlay included).
struct MapState
{
    Outline outline;
    bool editItemsEnabled = false;
    bool persistentDrawing = true;
    QRgb lineColour = 0;
    int penWidth = 1;

    // Null when the record redraws the image quickly; replayed on restore.
    QImage image;
    QSize startSize;
    QRgb sea = 0;
    QImage underlay;
    std::vector<PictureRecord::Resize> resizes;
    // The record's lines only ever grow between resets, so consecutive states
    // share one buffer and each knows how much of it is theirs.
    std::shared_ptr<std::vector<RecordedLine>> lines;
    std::size_t lineCount = 0;

    PictureRecord record() const;
};

// The undo history of a MapSession on a QUndoStack: one snapshot-based
// command a step, at most StepLimit steps and ByteLimit bytes of kept
// images and lines; the oldest steps go first.
//
// A command is pushed when a step has changed something. It stays open,
// taking in what follows it (the ticks of a run), until the next step begins
// or it is undone; then the state of that moment becomes its "after".
class MapHistory
{
public:
    static constexpr int StepLimit = 100;
    static constexpr std::size_t ByteLimit = std::size_t(256) << 20;

    explicit MapHistory(MapSession &session);
    ~MapHistory();

    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    int count() const { return m_stack.count(); }
    int index() const { return m_stack.index(); }
    void undo();
    void redo();
    // What the kept states hold: every image, underlay and line buffer once.
    std::size_t bytes() const;

    // Marks one command of the session as a step; nested steps are one.
    class Step
    {
    public:
        // A step that is recorded even when nothing has changed yet, as a
        // run whose ticks are still to come.
        enum Kind { IfChanged, Always };
        explicit Step(MapHistory &history, Kind kind = IfChanged);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        MapHistory &m_history;
        Kind m_kind;
    };

private:
    class Command;
    friend class Command;

    std::shared_ptr<const MapState> capture();
    bool differs(const MapState &state) const;
    void apply(const std::shared_ptr<const MapState> &state);
    void closeOpenCommand(const std::shared_ptr<const MapState> &after);
    void trim();

    MapSession &m_session;
    QUndoStack m_stack;
    Command *m_open = nullptr;
    bool m_muted = false;
    int m_depth = 0;
    std::shared_ptr<const MapState> m_before;
    // The last state taken or put back, with its image: a canvas image
    // still equal to it needs no new copy of the record.
    std::shared_ptr<const MapState> m_last;
    // Only the key: a copy of the image would make the canvas's next
    // painter copy all its pixels.
    qint64 m_lastImageKey = 0;
};
