// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"
#include "imagecanvas.h"
#include "mapstep.h"
#include "outline.h"
#include "subdivide.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct MapSessionTestAccess;

// The whole document of one map: the outline and drawing mode, the
// generation run, colours, pen width, underlay and the canvas they are drawn
// on. Its methods are the program's commands, step by step; windows only
// show what it tells them and forward what the user does.
//
// Each command the user gives is a step. A listener, if there is one, gets
// what the step changed the moment it ends, and can hand it back to take the
// step back or to do it again; without one the session keeps nothing.
class MapSession : public QObject
{
    Q_OBJECT

public:
    using RunButton = RunState::Button;
    // What a left-button release did.
    enum class PointAdded { Ignored, Added, OutlineFull };

    explicit MapSession(QObject *parent = nullptr);
    ~MapSession() override;

    const Outline &outline() const { return m_outline; }
    bool drawMode() const { return m_drawMode; }
    bool editItemsEnabled() const { return m_editItemsEnabled; }
    // Windows and views only read it; it changes through commands and steps.
    const ImageCanvas &canvas() const { return m_canvas; }

    // The generation run.
    std::int16_t genPos() const { return m_run.genPos; }
    bool timerRunning() const { return m_run.timerRunning; }
    bool runButtonShown() const { return m_run.buttonShown; }
    RunButton runButton() const { return m_run.button; }
    const RunState &runState() const { return m_run; }
    // Where the lines of the latest run begin in the canvas's record.
    std::size_t runFirstLine() const { return m_runFirstLine; }

    // What the window's client area measures in its units since the last
    // open; empty while the units are pixels.
    std::optional<QSizeF> clientUnits() const { return m_clientUnits; }
    // Where the pointer last was over the canvas, if it has been.
    std::optional<QPointF> pointer() const { return m_pointer; }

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
    // How rough the next runs grow the coast; orvane-render's options.
    void setSubdivision(const SubdivisionParameters &parameters) { m_subdivision = parameters; }

    // --- Files and pictures ----------------------------------------------
    // Each says why when the file could not be used; nothing changed then.
    FileResult saveOutline(const QString &fileName) const;
    // An empty name stands for no file chosen, and succeeds.
    FileResult openOutline(const QString &fileName);
    // Opens and draws the outline named on the command line; silent.
    void loadAtStartup(const QString &fileName);
    // A decoded picture becomes the underlay; a null one (a file that could
    // not be read) changes nothing.
    bool setUnderlay(const QImage &picture);
    void clearUnderlay();
    FileResult exportPicture(const QString &fileName) const;

    // Puts back a whole outline as it was, with the edit items' state.
    void restoreOutline(const Outline &outline, bool editItemsEnabled);

    // --- Steps -----------------------------------------------------------
    // At most one listener; null for none.
    void setStepListener(MapStepListener *listener);
    // Puts back what the step changed as it was before it, or does it again;
    // a step is taken back only right after the later ones and done again
    // only right after the earlier ones. Taking a step back stops a run in
    // progress first. The canvas keeps its size, except where an underlay
    // load is taken back or done again; while drawing the screen then shows
    // what a mouse move at the pointer's last position shows.
    void takeBack(MapStep &step);
    // `latest`: no later step is kept to be done again after this one.
    void giveBack(MapStep &step, bool latest);
    // Hands out a run's step that is still open (a run's step ends at its
    // first tick); a history calls it before it looks at its steps.
    void endStep();
    bool runStepOpen() const { return m_openRun != nullptr; }

signals:
    void editItemsChanged(bool enabled);
    void runStateChanged();

private:
    // Tests that draw a picture straight onto the canvas define it.
    friend struct MapSessionTestAccess;

    class Step;
    class Target;

    void setEditItems(bool enabled);
    void setRunState(bool timerRunning, bool buttonShown, RunButton button);
    void putRunState(const RunState &state);
    void showAtPointer();
    void showAfterStep(bool redrawn);
    void noteRedraw();
    void startGap();
    ShownPicture takeBackGap();
    void forgetRepeatedRun();

    Outline m_outline;
    bool m_drawMode = false;
    bool m_editItemsEnabled = false;

    RunState m_run;
    SubdivisionParameters m_subdivision;
    std::size_t m_runFirstLine = 0;
    // No step was taken, back or again since the run's first tick: a run
    // that drew again what the run before it drew may then leave only its
    // own lines in the record, and the steps kept stay right.
    bool m_runUndisturbed = false;
    QImage m_runStartImage; // the picture the run's step keeps, while the run goes on

    std::optional<QSizeF> m_clientUnits;
    ImageCanvas m_canvas;
    // Where the pointer last moved over the canvas, while it has.
    std::optional<QPointF> m_pointer;

    // Counts the window's resizes of the canvas: a step's size stays the
    // window's once it resized the canvas since.
    std::uint64_t m_windowResizes = 0;
    QSize m_windowSize;
    int m_loading = 0; // sea colours and underlays under way

    MapStepListener *m_listener = nullptr;
    // The redraws outside any step since the last step, undo or redo: the
    // picture and screen they started from (the picture once known: a
    // restart since keeps what it wiped until a step or an undo takes it).
    ShownPicture m_gap;
    const MapStep *m_undone = nullptr; // the step the last history action took back, if it was the last
    Step *m_step = nullptr;            // the step under way, outermost
    std::unique_ptr<Step> m_openRun;   // a run's step until its first tick
};
