// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapsession.h"

#include "maphistory.h"
#include "mapexport.h"
#include "maplimits.h"
#include "outlinefile.h"
#include "rounding.h"

#include <algorithm>

MapSession::MapSession(QObject *parent)
    : QObject(parent)
    , m_history(std::make_unique<MapHistory>(*this))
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
    m_timerRunning = timerRunning;
    m_runButtonShown = buttonShown;
    m_runButton = button;
    emit runStateChanged();
}

void MapSession::redrawOutline()
{
    RedrawOutline(m_outline, m_canvas);
}

void MapSession::newOutline()
{
    const MapHistory::Step step(*m_history);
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
    if (!m_drawMode)
        return;
    m_canvas.clear();
    const int n = m_outline.PointCount;
    if (n == 0)
        return;
    redrawOutline();
    m_canvas.drawLine(m_outline.PointX[n], m_outline.PointY[n], x, y);
}

MapSession::PointAdded MapSession::mouseUp(int button, double x, double y)
{
    const MapHistory::Step step(*m_history);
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
    const MapHistory::Step step(*m_history);
    if (m_outline.PointCount >= 2) {
        --m_outline.PointCount;
        redrawOutline();
    }
    if (m_outline.PointCount < 2)
        setEditItems(false);
}

void MapSession::connectFirstAndLast()
{
    const MapHistory::Step step(*m_history);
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
    const MapHistory::Step step(*m_history, m_outline.PointCount >= 2 ? MapHistory::Step::Always
                                                                      : MapHistory::Step::IfChanged);
    m_canvas.clear();
    m_runButtonShown = true;
    m_genPos = 1;
    // An earlier run left persistent drawing off, so the clear above kept its
    // coastline; the timer starts between off and on, and the run leaves
    // persistent drawing on until its first tick, as on a fresh canvas.
    m_canvas.setPersistentDrawing(false);
    m_timerRunning = true;
    m_canvas.setPersistentDrawing(true);
    // Each segment draws 404 lines in the line colour and 100 in the sea colour.
    if (m_outline.PointCount > 1)
        m_canvas.reserveLines(std::size_t(m_outline.PointCount - 1) * MapLimits::LinesPerSegment);
    setRunState(m_timerRunning, m_runButtonShown, m_runButton);
}

void MapSession::tick()
{
    const int g = m_genPos;
    // No segment starts at g: the outline had fewer than two points or was
    // shortened during the run. The run ends here as after its last segment,
    // and nothing beyond the outline is read.
    if (g < 1 || g + 1 > m_outline.PointCount) {
        setRunState(false, false, m_runButton);
        return;
    }
    m_genPos = static_cast<std::int16_t>(g + 1);
    m_segment.SegX1 = m_outline.PointX[g];
    m_segment.SegY1 = m_outline.PointY[g];
    m_segment.SegX2 = m_outline.PointX[g + 1];
    m_segment.SegY2 = m_outline.PointY[g + 1];
    SubdivideSegment(m_segment, m_canvas);
    if (m_genPos == m_outline.PointCount)
        setRunState(false, false, m_runButton);
}

void MapSession::abortOrResume()
{
    if (m_runButton == RunButton::Abort)
        setRunState(false, m_runButtonShown, RunButton::Resume);
    else
        setRunState(true, m_runButtonShown, RunButton::Abort);
}

void MapSession::stopTimer()
{
    if (m_timerRunning)
        setRunState(false, m_runButtonShown, m_runButton);
}

void MapSession::setSeaColour(QRgb colour)
{
    const MapHistory::Step step(*m_history);
    m_canvas.setSeaColour(colour);
}

void MapSession::setLineColour(QRgb colour)
{
    const MapHistory::Step step(*m_history);
    m_canvas.setLineColour(colour);
}

void MapSession::setPenWidth(int pixels)
{
    const MapHistory::Step step(*m_history);
    m_canvas.setPenWidth(std::clamp(pixels, MapLimits::SmallestPenWidth, MapLimits::LargestPenWidth));
}

void MapSession::resizeCanvas(QSize size)
{
    m_canvas.resize(size);
}

bool MapSession::saveOutline(const QString &fileName) const
{
    return writeOutlineFile(fileName, m_outline).ok();
}

bool MapSession::openOutline(const QString &fileName, FileError *error)
{
    const MapHistory::Step step(*m_history);
    if (!fileName.isEmpty()) {
        // The outline is replaced only by a whole good file.
        const std::optional<Outline> read = readOutlineFile(fileName, error);
        if (!read)
            return false;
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
    return true;
}

void MapSession::loadAtStartup(const QString &fileName)
{
    const MapHistory::Step step(*m_history);
    const std::optional<Outline> read = readOutlineFile(fileName);
    if (!read)
        return; // silent: the program starts with an empty outline
    m_outline = *read;
    endDrawing();
}

bool MapSession::setUnderlay(const QImage &picture)
{
    const MapHistory::Step step(*m_history);
    if (picture.isNull())
        return false;
    m_canvas.setUnderlay(picture);
    return true;
}

void MapSession::clearUnderlay()
{
    const MapHistory::Step step(*m_history);
    // Without an underlay there is nothing to clear, and the lines stay.
    if (!m_canvas.underlay().isNull())
        m_canvas.setUnderlay(QImage());
}

bool MapSession::exportPicture(const QString &fileName) const
{
    // The name's extension picks PNG, SVG or PDF; anything else is the BMP it always was.
    return writeMapPicture(fileName, m_canvas, pictureFormatForName(fileName), ExportOptions{}).ok();
}

void MapSession::restoreOutline(const Outline &outline, bool editItemsEnabled)
{
    m_outline = outline;
    setEditItems(editItemsEnabled);
}

void MapSession::undo()
{
    if (!m_history->canUndo())
        return;
    // The caption stays as it is, as at the end of a run.
    if (m_timerRunning || m_runButtonShown)
        setRunState(false, false, m_runButton);
    m_history->undo();
}

void MapSession::redo()
{
    if (!m_history->canRedo())
        return;
    if (m_timerRunning || m_runButtonShown)
        setRunState(false, false, m_runButton);
    m_history->redo();
}
