// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "maphistory.h"

#include "mapsession.h"

#include <iterator>
#include <utility>

MapHistory::MapHistory(MapSession &session)
    : m_session(session)
{
    m_session.setStepListener(this);
}

MapHistory::~MapHistory()
{
    m_session.setStepListener(nullptr);
}

void MapHistory::undo()
{
    m_session.endStep();
    if (!canUndo())
        return;
    m_session.takeBack(*m_steps[std::size_t(--m_done)]);
    trimImages();
}

void MapHistory::redo()
{
    // A run's step under way is a new one: it leaves nothing to do again,
    // and goes on until the run's first tick.
    if (m_session.runStepOpen() || !canRedo())
        return;
    ++m_done;
    m_session.giveBack(*m_steps[std::size_t(m_done - 1)], m_done == int(m_steps.size()));
    trimImages();
}

// A new step drops the steps that were taken back.
void MapHistory::stepTaken(std::unique_ptr<MapStep> step)
{
    m_steps.resize(std::size_t(m_done));
    m_steps.push_back(std::move(step));
    m_done = int(m_steps.size());
    trim();
}

void MapHistory::stepExtended(std::unique_ptr<MapStep> step)
{
    if (m_done == 0 || m_done != int(m_steps.size()))
        return stepTaken(std::move(step));
    auto &changes = m_steps.back()->changes;
    std::move(step->changes.begin(), step->changes.end(), std::back_inserter(changes));
    trim();
}

std::size_t MapHistory::bytes() const
{
    std::vector<qint64> pictures;
    std::size_t total = 0;
    for (const auto &step : m_steps)
        total += step->bytes(pictures);
    return total;
}

// The images only spare redrawing; those farthest from the present go
// first. Of the steps taken back only the next to be done again keeps its
// image: doing a run again draws no more than its own lines, while taking
// one back without its image redraws all the lines below it.
void MapHistory::trimImages()
{
    std::size_t images = 0;
    const auto keep = [&](QImage &image) {
        images += std::size_t(image.sizeInBytes());
        if (images > ImageLimit)
            image = QImage();
    };
    bool next = true;
    for (std::size_t i = std::size_t(m_done); i < m_steps.size(); ++i)
        if (Change::RunImages *run = m_steps[i]->runImages()) {
            if (!std::exchange(next, false))
                run->after = QImage();
            keep(run->after);
        }
    for (std::size_t i = std::size_t(m_done); i-- > 0;)
        if (Change::RunImages *run = m_steps[i]->runImages())
            keep(run->before);
}

// Steps are added only at the top, where every kept step is done, so the
// oldest can always go.
void MapHistory::trim()
{
    trimImages();
    while (m_steps.size() > std::size_t(StepLimit) || (m_steps.size() > 1 && bytes() > ByteLimit)) {
        m_steps.erase(m_steps.begin());
        --m_done;
    }
}
