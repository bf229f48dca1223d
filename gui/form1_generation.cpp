// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The generation run: make map, the timer tick and the abort/resume button.
// The timer and the button follow the session's run state.

#include "form1.h"

#include "mapsession.h"

void Form1::run_Click()
{
    m_session->startRun();
}

void Form1::Timer1_Timer()
{
    m_session->tick();
}

void Form1::Command8_Click()
{
    m_session->abortOrResume();
}
