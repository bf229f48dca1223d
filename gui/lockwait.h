// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "replacefile.h"

// While one lives, a write of the window's thread that waits for another
// program's lock on its file waits in the event loop: the timer ticks and
// the window paints, the user's input is held back as while the decoder
// runs, and the cursor shows that the program is busy.
class WaitForLocksInEventLoop
{
public:
    WaitForLocksInEventLoop();
    ~WaitForLocksInEventLoop();
    WaitForLocksInEventLoop(const WaitForLocksInEventLoop &) = delete;
    WaitForLocksInEventLoop &operator=(const WaitForLocksInEventLoop &) = delete;

private:
    LockWaiter m_previous;
};
