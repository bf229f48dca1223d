// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "mapsession.h"

// The session's canvas for tests that draw a picture straight onto it,
// outside any command (the program's windows see it only const), and
// whether a run's step is still open.
struct MapSessionTestAccess
{
    static ImageCanvas &canvas(MapSession &session) { return session.m_canvas; }
    // A run's step is open until its first tick.
    static bool runStepOpen(const MapSession &session) { return session.m_openRun != nullptr; }
};
