// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "mapsession.h"

// The session's canvas for tests that draw a picture straight onto it,
// outside any command; the program's windows see it only const.
struct MapSessionTestAccess
{
    static ImageCanvas &canvas(MapSession &session) { return session.m_canvas; }
};
