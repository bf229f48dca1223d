// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"
#include "imagecanvas.h"
#include "outline.h"
#include "subdivide.h"

#include <QObject>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class MapHistory;

// The whole document of one map: the outline and drawing mode, the
// generation run, colours, pen width, underlay and the canvas they are drawn
// on. Its methods are the program's commands, step by step; windows only
// show what it tells them and forward what the user does.
class MapSession : public QObject
{
    Q_OBJECT

public:
    // What the abort/resume button stands for.
    enum class RunButton { Abort, Resume };
    // What a left-button release did.
    enum class PointAdded { Ignored, Added, OutlineFull };

    explicit MapSession(QObject *parent = nullptr);
    ~MapSession() override;

    const Outline &outline() const { return m_outline; }
    bool drawMode() const { return m_drawMode; }
    bool editItemsEnabled() const { return m_editItemsEnabled; }
    ImageCanvas &canvas() { return m_canvas; }
    const ImageCanvas &canvas() const { return m_canvas; }

    // The generation run.
    std::int16_t genPos() const { return m_genPos; }
    bool timerRunning() const { return m_timerRunning; }
    bool runButtonShown() const { return m_runButtonShown; }
    RunButton runButton() const { return m_runButton; }

    // What the window's client area measures in its units since the last
    // open; empty while the units are pixels.
    std::optional<QSizeF> clientUnits() const { return m_clientUnits; }

    // --- Outline and drawing ---------------------------------------------
    void newOutline();
    void startDrawing();
    void endDrawing();
    void mouseMove(double x, double y);
    // button: 1 left, 2 right, 4 middle.
    PointAdded mouseUp(int button, double x, double y);
    void cancelOne();
    void connectFirstAndLast();
    void redrawOutline();

    // --- Generation run --------------------------------------------------
    void startRun();
    void tick();
    void abortOrResume();
    // Stops the run where it is, as closing the program does.
    void stopTimer();

    // --- Settings --------------------------------------------------------
    void setSeaColour(QRgb colour);
    void setLineColour(QRgb colour);
    void setPenWidth(int pixels);
    void resizeCanvas(QSize size);

    // --- Files and pictures ----------------------------------------------
    // Each returns false when the file could not be used; nothing changed then.
    bool saveOutline(const QString &fileName) const;
    // An empty name stands for no file chosen. On failure `error`, when
    // given, says why the file could not be read.
    bool openOutline(const QString &fileName, FileError *error = nullptr);
    // Opens and draws the outline named on the command line; silent.
    void loadAtStartup(const QString &fileName);
    // A decoded picture becomes the underlay; a null one (a file that could
    // not be read) changes nothing.
    bool setUnderlay(const QImage &picture);
    void clearUnderlay();
    bool exportPicture(const QString &fileName) const;

    // Puts back a whole outline as it was, with the edit items' state.
    void restoreOutline(const Outline &outline, bool editItemsEnabled);

    // --- History ---------------------------------------------------------
    // Each takes back or does again one step; a run in progress ends first.
    // Without a step to take they do nothing.
    void undo();
    void redo();
    MapHistory &history() { return *m_history; }

signals:
    void editItemsChanged(bool enabled);
    void runStateChanged();

private:
    void setEditItems(bool enabled);
    void setRunState(bool timerRunning, bool buttonShown, RunButton button);

    Outline m_outline;
    bool m_drawMode = false;
    bool m_editItemsEnabled = false;

    std::int16_t m_genPos = 0;
    SegmentValues m_segment;
    bool m_timerRunning = false;
    bool m_runButtonShown = false;
    RunButton m_runButton = RunButton::Abort;

    std::optional<QSizeF> m_clientUnits;
    ImageCanvas m_canvas;
    std::unique_ptr<MapHistory> m_history; // last: it goes first
};
