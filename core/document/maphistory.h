// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "mapstep.h"

#include <cstddef>
#include <memory>
#include <vector>

class MapSession;

// The undo history of a map session, attached to it from outside: it keeps
// the steps the session hands out, each with only what it changed, and hands
// them back to take them back or to do them again. At most StepLimit steps
// and ByteLimit bytes are kept; the oldest go first. A session without one
// keeps nothing of its steps.
//
// Not a QUndoStack: its commands are pushed and redone at once, while a
// session's step is known only when its command ends (a run's at its first
// tick), has already acted, and is handed over whole. The byte limit and
// trimming the images that only spare redrawing have no place there
// either; what QUndoStack would add (clean state, macros, a view) the
// program does not use.
class MapHistory : public MapStepListener
{
public:
    static constexpr int StepLimit = 100;
    static constexpr std::size_t ByteLimit = std::size_t(256) << 20;
    // Of which the images kept to take runs back or do them again quickly.
    static constexpr std::size_t ImageLimit = std::size_t(48) << 20;

    explicit MapHistory(MapSession &session);
    ~MapHistory() override;
    MapHistory(const MapHistory &) = delete;
    MapHistory &operator=(const MapHistory &) = delete;

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < int(m_steps.size()); }
    int count() const { return int(m_steps.size()); }
    // How many steps are done.
    int index() const { return m_done; }
    // Each takes back or does again one step; without one they do nothing.
    void undo();
    void redo();
    // What the kept steps hold, every picture once.
    std::size_t bytes() const;

    void stepTaken(std::unique_ptr<MapStep> step) override;
    void stepExtended(std::unique_ptr<MapStep> step) override;

private:
    void trim();
    void trimImages();

    MapSession &m_session;
    std::vector<std::unique_ptr<MapStep>> m_steps;
    int m_done = 0;
};
